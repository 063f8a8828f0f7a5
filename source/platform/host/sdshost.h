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
/* With tracing on, every host call the plug-in makes adds a line "[call] name",
 * sds_entmod_ex also "[entmod] list" with the list as it was given, and
 * sds_entmake and sds_entmakex "[entmake] list". */
SDS_API void sdshost_trace_calls(int on);

/* The transcript: one line per event, "[kind] text". Host-owned text, valid
 * until the next call that changes the transcript. */
SDS_API const char* sdshost_transcript(void);
SDS_API void sdshost_clear_transcript(void);
/* Adds a line of the caller's own (for the runner's script echo). */
SDS_API void sdshost_log(const char* kind, const char* text);

/* Message boxes shown on the host's thread are answered at once with the next
 * queued answer (IDOK when none) and written to the transcript. */
SDS_API void sdshost_queue_messagebox_answer(int answer);

/* Modal dialogs that a plug-in runs over a host window are answered in turn
 * by queued answers: "TEMPLATE STEP...", each step "ID=TEXT" (UTF-8; sets the
 * control's text), "click=ID" (clicks a button), then "ok" or "cancel". A
 * dialog of another template, one with no answer queued, or one still open
 * after its answer is cancelled and written to the transcript. SDS_ERROR when
 * the answer names no template or does not end with "ok" or "cancel". */
SDS_API int sdshost_queue_dialog(const char* answer);
/* Whether the host answers dialogs at all (on once an answer is queued); off,
 * they are left to the caller. */
SDS_API void sdshost_answer_dialogs(int on);
SDS_API int sdshost_pending_dialogs(void);
/* Every answer still queued (dialogs, prompts, message boxes), as script
 * words joined by ", "; *count (when given) receives how many. Host-owned. */
SDS_API const char* sdshost_pending_answers(int* count);

/* System variables. "ERRNO" is written only by the calls that a real host
 * writes it in, and keeps its value until one of them (or a plug-in) writes it
 * again: sds_entsel 52 after ENTER and 7 after a pick that hits nothing,
 * sds_entnext 8 when asked for the first entity of a drawing that has none
 * (the end of a walk leaves it as it was), sds_entmake, sds_entmakex and
 * sds_entmod_ex the database's error code when they refuse a list (sds_entmake
 * answering SDS_REJECT, the other two SDS_ERROR). A test sets it like any
 * variable. */
SDS_API void sdshost_set_sysvar_int(const char* name, int value);
/* Whether a plug-in may write "ERRNO" (hosts of one family let it; those of
 * the other answer SDS_ERROR and keep the value). Settable at first; kept
 * across drawings. */
SDS_API void sdshost_errno_read_only(int on);
SDS_API void sdshost_set_sysvar_string(const char* name, const char* value);

/* The folders (separated by ';', UTF-8) where sds_help looks for a file given
 * by a relative name after the current folder: the host's search path, then
 * its support path; both empty at first. As a real host, sds_help never looks
 * in the plug-in's own folder, and answers SDS_ERROR without telling the user
 * when the file is nowhere. */
SDS_API void sdshost_set_file_paths(const char* searchPath, const char* supportPath);

/* Whether a drawing view is open (sds_getviewhwnd answers a window). */
SDS_API void sdshost_set_drawing_open(int open);

/* The user's application-data folder as the shell reports it to the modules
 * of this process (CSIDL_APPDATA): FOLDER (UTF-8), or the shell's own answer
 * again with NULL. Other processes, and the prefix's registry, are not
 * touched: sessions side by side each have their own folder. */
SDS_API int sdshost_set_appdata_folder(const char* folder);

/* Blocks handed out by sds_calloc / sds_newrb and not yet freed. */
SDS_API int sdshost_live_blocks(void);

/* ---- The drawing, selection sets, input and commands --------------------- */

/* A fresh drawing: layer "0", style "Standard", line types "ByBlock", "ByLayer",
 * "Continuous", blocks "*Model_Space" and "*Paper_Space" (the entities' owners;
 * sds_tblsearch answers none for them, as a real host), dimension style
 * "Standard", the named-object dictionary holding "ACAD_GROUP". Also clears
 * selection sets, pick-first sets, queued input, forced answers and resets the
 * system variables. The transcript is kept. */
SDS_API void sdshost_reset_drawing(void);

/* Keeps a copy of the drawing and its system variables (restore 0), or puts
 * the kept copy in place of the drawing (restore 1), the system variables as
 * they were kept, with no sets, input, forced answers, dialog or message box
 * answers left, as after a reset. */
SDS_API void sdshost_keep_drawing(int restore);

/* Makes the next call of that name ("sds_entmod_ex", "sds_command", ...) fail
 * without doing anything, the way a real host shows that call's failure: a
 * call that answers a code answers `result`; a look-up that answers a list
 * answers none (null), which a real host's look-ups answer for what is not
 * there as well. "ERRNO" is left as it was. Several calls queue up; a queued
 * SDS_OK lets the call do its work. */
SDS_API void sdshost_fail_next(const char* hostCall, int result);
/* Makes calls fail by their place rather than their name: after `skip` more
 * calls that sdshost_fail_next can make fail, the next `count` of them fail
 * the same way, whatever their names (-1: every one from there on, as a host
 * that keeps refusing). These come before the queued answers of
 * sdshost_fail_next; a reset or restore of the drawing clears both. */
SDS_API void sdshost_fail_calls(int skip, int count, int result);
/* Makes the next call of that name raise std::bad_alloc inside the host, as
 * running out of memory would. No exception leaves the host: the call answers
 * its error value (SDS_ERROR, null) and the transcript gets an
 * "[exception] name: ..." line. */
SDS_API void sdshost_throw_next(const char* hostCall);

/* Makes an object, as sds_entmakex would, from "code=value" words:
 * "0=LINE 8=walls 10=0,0,0 11=5,0". Points are "x,y[,z]"; names are given by
 * handle; "double quotes" keep blanks. Answers sds_entmakex's answer. */
SDS_API int sdshost_make(const char* spec, sds_name result);

/* Inspection. Texts are UTF-8, host-owned, valid until the next such call. */
SDS_API int sdshost_find_handle(const char* handle, sds_name result);
SDS_API const char* sdshost_handle_of(const sds_name ent);
SDS_API int sdshost_is_erased(const sds_name ent);        /* unknown names count as erased */
SDS_API const char* sdshost_describe(const sds_name ent); /* "(0 \"LINE\")(5 \"2A\")..." */
/* One object per line; `all` 0 leaves out the objects of a fresh drawing. */
SDS_API const char* sdshost_dump_objects(int all);
SDS_API int sdshost_object_count(void); /* erased included */
SDS_API int sdshost_object_at(int index, sds_name result);
SDS_API int sdshost_live_entity_count(void); /* model and paper space */
SDS_API int sdshost_owner_of(const sds_name ent, sds_name owner);
/* Whether sds_dictadd makes the dictionary the owner (group 330) of the
 * object it adds, as some hosts do. Off at first: the object keeps the owner
 * it had (a made DICTIONARY, XRECORD or GROUP none), as on the strictest host;
 * sds_dictdel leaves an object that the dictionary owned without an owner.
 * A reset of the drawing keeps the setting. */
SDS_API void sdshost_set_entry_owners(int on);
SDS_API int sdshost_pending_block(void); /* a BLOCK header waits for its ENDBLK */

/* Selection sets: how many are open now and at most so far; the cap on open
 * sets (128 at first), beyond which selecting answers SDS_ERROR. */
SDS_API int sdshost_open_selection_sets(void);
SDS_API int sdshost_peak_selection_sets(void);
SDS_API void sdshost_set_selection_cap(int cap);
/* The host's pick-first (gripped 0) and gripped (gripped 1) sets. */
SDS_API void sdshost_add_pickfirst(const sds_name ent, int gripped);
/* How many entities the pick-first set holds (the gripped ones apart). */
SDS_API int sdshost_pickfirst_count(void);
SDS_API void sdshost_clear_pickfirst(void);
SDS_API int sdshost_pickfirst_length(int gripped);
SDS_API int sdshost_pickfirst_member(int gripped, int index, sds_name ent);

/* Scripted input: each prompt of sds_getpoint, sds_getcorner, sds_entsel,
 * sds_getkword and sds_getstring takes the next answer. A point answers
 * SDS_OK (a point to sds_entsel is a pick that hit nothing: SDS_ERROR, and
 * "ERRNO" 7, as a real host); a pick names an entity and the picked point; a
 * text answers sds_getkword and sds_getstring, and is a keyword (SDS_KEYWORD,
 * read back with sds_getinput) where a point is asked for; ENTER answers
 * SDS_NONE (to sds_entsel SDS_ERROR and "ERRNO" 52, as a real host); Esc
 * SDS_CANCEL; a result is answered as it is. With no answer left every prompt
 * answers SDS_CANCEL. */
SDS_API void sdshost_queue_point(double x, double y, double z);
SDS_API void sdshost_queue_pick(const sds_name ent, double x, double y, double z);
SDS_API void sdshost_queue_text(const char* text);
SDS_API void sdshost_queue_enter(void);
SDS_API void sdshost_queue_cancel(void);
SDS_API void sdshost_queue_result(int result);
SDS_API int sdshost_pending_input(void);

/* Depth of open "_UNDO" "_BEGIN" marks. */
SDS_API int sdshost_undo_depth(void);

/* More system variables ("CLAYER" names a layer record; an unknown one is refused). */
SDS_API void sdshost_set_sysvar_real(const char* name, double value);
SDS_API void sdshost_set_sysvar_point(const char* name, double x, double y, double z);
SDS_API int sdshost_get_sysvar_int(const char* name);
SDS_API const char* sdshost_get_sysvar_string(const char* name);

/* Names that sds_loaded lists after the loaded plug-in's path. */
SDS_API void sdshost_add_loaded_app(const char* name);
SDS_API void sdshost_clear_loaded_apps(void);

/* Drawing files. sdshost_open_dxf reads an ASCII DXF file (R2000 and later)
 * into a new drawing that takes the place of the current one (as a reset
 * does, with no sets, input or forced answers left); SDS_ERROR and the current
 * drawing kept when the file is refused. sdshost_save_dxf writes the drawing
 * read from a DXF file, with what the session changed, to a new file: an
 * existing file, the drawing's own included, only when `replace` is non-zero.
 * sdshost_dxf_error: why the last open or save was refused (names the file and
 * the line). Texts UTF-8, host-owned. */
SDS_API int sdshost_open_dxf(const char* path);
SDS_API int sdshost_save_dxf(const char* path, int replace);
SDS_API const char* sdshost_dxf_error(void);
/* Layers with their entity counts, entity counts by type, blocks, groups. */
SDS_API const char* sdshost_drawing_summary(void);
/* What a take-off left in the drawing, one line each: every live entity as
 * sdshost_describe gives it, the record each keeps under KEY of its extension
 * dictionary (or, when KEY holds none, under KEY~new, else KEY~old, as the
 * plug-in reads; the values of its xrecords), the blocks with their live
 * entity counts, the groups with their members (marked "not filed" when "ACAD_GROUP"
 * does not hold them); then one line counting the inserts whose record is not
 * of type 10007, the labels (texts with a 10005 record) whose owner is no such
 * insert, the anonymous blocks no live insert names, the groups whose members
 * are all gone, the groups not filed, and a block definition left open.
 * UTF-8, host-owned. */
SDS_API const char* sdshost_audit(const char* key);

#ifdef __cplusplus
}
#endif

#endif /* SDSHOST_H */
