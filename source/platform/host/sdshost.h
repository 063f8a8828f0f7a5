/* The stand-in host's control interface, for the runner and for tests: load a
 * plug-in, invoke its commands, fire notifications, read the transcript.
 * C only, like sds.h: every caller has its own runtime. Texts are UTF-8 here;
 * the host converts them to what the plug-in gets (wide or ANSI 8-bit).
 */
#ifndef SDSHOST_H
#define SDSHOST_H

#include "sds.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Loads the plug-in DLL and calls its icrxEntryPoint with 1 (load). Answers
 * SDS_OK, or SDS_ERROR when the DLL or its entry point is missing. */
SDS_API int sdshost_load_module(const char* path);
/* icrxEntryPoint with 2 (unload), then no more notifications; the DLL is freed. */
SDS_API int sdshost_unload_module(void);
/* Whether a plug-in is loaded. */
SDS_API int sdshost_module_loaded(void);
/* Calls icrxEntryPoint with any code and packet; answers what it answers. */
SDS_API int sdshost_call_entry(unsigned int code);

/* Invokes a registered command by name ("c:qmk_rect2d", or without "c:"),
 * case-insensitively: sets the function code and calls the entry point with 5.
 * Answers the entry point's answer, or SDS_ERROR when no such command. */
SDS_API int sdshost_invoke(const char* name);
/* The same with any function code, registered or not. */
SDS_API int sdshost_invoke_code(int funcode);

/* Registered commands, in registration order. */
SDS_API int sdshost_command_count(void);
SDS_API const char* sdshost_command_name(int index); /* UTF-8, host-owned */
SDS_API int sdshost_command_code(int index);
/* Function code of a registered command, -1 when none. */
SDS_API int sdshost_find_command(const char* name);

/* Fires a notification now. Type 0 gets the text as a wide string, every other
 * type as an 8-bit ANSI string. Answers the callback's answer; SDS_OK with a
 * "dropped" line in the transcript when no callback is installed. */
SDS_API int sdshost_notify(int type, const char* text, intptr_t value);
/* Fires the notification from inside the next host call of that name that the
 * plug-in makes (for instance "sds_printf"), to test re-entrancy. */
SDS_API void sdshost_notify_during(const char* hostCall, int type, const char* text, intptr_t value);
/* Answer of the last notification fired from inside a host call. */
SDS_API int sdshost_last_nested_notify_answer(void);

/* The transcript: one line per event, "[kind] text". Host-owned text, valid
 * until the next call that changes the transcript. */
SDS_API const char* sdshost_transcript(void);
SDS_API void sdshost_clear_transcript(void);
/* Adds a line of the caller's own (for the runner's script echo). */
SDS_API void sdshost_log(const char* kind, const char* text);

/* Message boxes shown on the host's thread are answered at once with the next
 * queued answer (IDOK when none) and written to the transcript. */
SDS_API void sdshost_queue_messagebox_answer(int answer);

/* System variables. */
SDS_API void sdshost_set_sysvar_int(const char* name, int value);
SDS_API void sdshost_set_sysvar_string(const char* name, const char* value);

/* Whether a drawing view is open (sds_getviewhwnd answers a window). */
SDS_API void sdshost_set_drawing_open(int open);

/* Blocks handed out by sds_calloc / sds_newrb and not yet freed. */
SDS_API int sdshost_live_blocks(void);

#ifdef __cplusplus
}
#endif

#endif /* SDSHOST_H */
