/* The host's SDS programming interface: C only, as the host exports it.
 * A plug-in links against the host's import library; no C++ object, exception
 * or allocation crosses this boundary (each side has its own runtime). Memory
 * that travels in result lists comes from sds_calloc / sds_newrb and goes back
 * through sds_free / sds_relrb.
 */
#ifndef SDS_H
#define SDS_H

#include <stddef.h>
#include <stdint.h>
#include <wchar.h>
#include <windows.h>

#ifdef SDS_HOST_BUILD
#define SDS_API __declspec(dllexport)
#else
#define SDS_API __declspec(dllimport)
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Results. Only OK, ERROR, CANCEL and KEYWORD are told apart by callers. */
#define SDS_OK 5100
#define SDS_NORM 5100
#define SDS_ERROR (-5001)
#define SDS_CANCEL (-5002)
#define SDS_REJECT (-5003)
#define SDS_FAIL (-5004)
#define SDS_KEYWORD (-5005)
/* ENTER on an empty input */
#define SDS_NONE 5000

/* Value types of list items that carry no group code, and list terminators. */
#define SDS_LIST_END 5000
#define SDS_ARG_REAL 5001
#define SDS_ARG_POINT 5002
#define SDS_ARG_SHORT 5003
#define SDS_ARG_ANGLE 5004
#define SDS_ARG_STRING 5005
#define SDS_ARG_ENTITY_NAME 5006
#define SDS_ARG_SELECTION_SET 5007
#define SDS_ARG_ORIENT 5008
#define SDS_ARG_3DPOINT 5009
#define SDS_ARG_LONG 5010
#define SDS_ARG_ENTITY_TYPE 5020

/* Result buffers of the text input calls hold this many wide characters. */
#define SDS_INPUT_MAX 260

typedef double sds_real;
typedef sds_real sds_point[3];
typedef sds_real sds_matrix[4][4];
/* Entity and selection-set names: two words as wide as a pointer (a 64-bit
 * host keeps addresses in them; a 32-bit one two 32-bit words); 0, 0 names
 * nothing. */
typedef intptr_t sds_name[2];

struct sds_binary
{
    short clen;
    char* buf;
};

union sds_u_val {
    sds_real rreal;
    sds_real rpoint[3];
    short rint;
    wchar_t* rstring;
    sds_name rlname;
    int32_t rlong;
    struct sds_binary rbinary;
};

struct sds_resbuf
{
    struct sds_resbuf* rbnext;
    short restype;
    union sds_u_val resval;
};

/* The plug-in and the host are built apart (and the shipping form is 32-bit):
 * the shared structures must keep the host's layout, to the byte. */
#ifdef __cplusplus
#define SDS_LAYOUT_ASSERT(condition, message) static_assert(condition, message)
#else
#define SDS_LAYOUT_ASSERT(condition, message) _Static_assert(condition, message)
#endif
SDS_LAYOUT_ASSERT(sizeof(sds_real) == 8 && sizeof(sds_point) == 24 && sizeof(sds_matrix) == 128,
                  "points and matrices are doubles");
SDS_LAYOUT_ASSERT(sizeof(sds_name) == 2 * sizeof(void*), "a name is two pointer-sized words");
SDS_LAYOUT_ASSERT(sizeof(wchar_t) == 2, "host texts are UTF-16");
SDS_LAYOUT_ASSERT(offsetof(struct sds_binary, buf) == sizeof(void*), "binary chunk: length, then pointer");
SDS_LAYOUT_ASSERT(sizeof(union sds_u_val) == 24, "the value union is as large as a point");
SDS_LAYOUT_ASSERT(offsetof(struct sds_resbuf, restype) == sizeof(void*), "the code follows the link");
SDS_LAYOUT_ASSERT(sizeof(short) == 2 && sizeof(int32_t) == 4 &&
                      sizeof(((union sds_u_val*)0)->rlname) == sizeof(sds_name),
                  "16-bit shorts, 32-bit longs and names in the value union");
SDS_LAYOUT_ASSERT(sizeof(struct sds_binary) == 2 * sizeof(void*), "binary chunk: padded length and pointer");
#if defined(_WIN64)
SDS_LAYOUT_ASSERT(offsetof(struct sds_resbuf, resval) == 16 && sizeof(struct sds_resbuf) == 40, "64-bit result buffer");
#else
SDS_LAYOUT_ASSERT(offsetof(struct sds_resbuf, resval) == 8 && sizeof(struct sds_resbuf) == 32,
                  "32-bit result buffer: the value sits 8 bytes in, doubles aligned to 8");
#endif

/* The notification callback: type, then three words (text, value, extra) whose
 * meaning depends on the type. Type 0 carries a wide command name; 12, 13 and
 * 32 an 8-bit text; 32 also a value. */
typedef int (*sds_callbackfunc)(int type, void* text, intptr_t value, intptr_t extra);

/* Module protocol and dispatch */
SDS_API int icrxRegisterAppMDIAware(void* packet);
SDS_API int sds_setcallbackfunc(sds_callbackfunc fn);
SDS_API int sds_defun(const wchar_t* name, int funcode);
SDS_API int sds_undef(const wchar_t* name, int funcode);
SDS_API int sds_getfuncode(void);
SDS_API struct sds_resbuf* sds_getargs(void);
SDS_API int sds_retvoid(void);

/* Entities */
SDS_API struct sds_resbuf* sds_entget(const sds_name ent);
SDS_API int sds_entmake(const struct sds_resbuf* ent);
SDS_API int sds_entmakex(const struct sds_resbuf* ent, sds_name result);
SDS_API int sds_entmod_ex(const struct sds_resbuf* ent, int mode);
SDS_API int sds_entdel(const sds_name ent);
SDS_API int sds_entnext(const sds_name ent, sds_name result);
SDS_API int sds_entlast(sds_name result);
SDS_API int sds_entupd(const sds_name ent);
SDS_API int sds_handent(const wchar_t* handle, sds_name result);
SDS_API int sds_redraw(const sds_name ent, int mode);

/* Tables, dictionaries, lists, memory */
SDS_API struct sds_resbuf* sds_tblsearch(const wchar_t* table, const wchar_t* name, int setnext);
SDS_API struct sds_resbuf* sds_tblnext(const wchar_t* table, int rewind);
SDS_API int sds_namedobjdict(sds_name result);
SDS_API struct sds_resbuf* sds_dictsearch(const sds_name dict, const wchar_t* key, int setnext);
SDS_API struct sds_resbuf* sds_dictnext(const sds_name dict, int rewind);
SDS_API int sds_dictadd(const sds_name dict, const wchar_t* key, const sds_name obj);
SDS_API int sds_dictdel(const sds_name dict, const wchar_t* key);
SDS_API struct sds_resbuf* sds_buildlist(int code, ...);
SDS_API struct sds_resbuf* sds_newrb(int type);
SDS_API int sds_relrb(struct sds_resbuf* rb);
SDS_API void* sds_calloc(size_t count, size_t size);
SDS_API void sds_free(void* p);

/* Selection sets */
SDS_API int sds_ssget(const wchar_t* mode, const void* pt1, const void* pt2, const struct sds_resbuf* filter,
                      sds_name ss);
SDS_API int sds_ssadd(const sds_name ent, const sds_name ss, sds_name result);
SDS_API int sds_ssdel(const sds_name ent, const sds_name ss);
SDS_API int sds_ssfree(const sds_name ss);
SDS_API int sds_sslength(const sds_name ss, int32_t* length);
SDS_API int sds_ssname(const sds_name ss, int32_t index, sds_name ent);
SDS_API int sds_ssmemb(const sds_name ent, const sds_name ss);
SDS_API int sds_ssgetfirst(struct sds_resbuf** gripped, struct sds_resbuf** pickfirst);
SDS_API int sds_sssetfirst(const sds_name gripped, const sds_name pickfirst);
SDS_API int sds_xformss(const sds_name ss, sds_matrix matrix);

/* User input. A real host takes a null base point as none; the stand-in takes
 * a base point with an infinite coordinate as none as well (the plug-in's
 * first prompts pass negative infinities). */
SDS_API int sds_getpoint(const sds_point base, const wchar_t* prompt, sds_point result);
SDS_API int sds_getcorner(const sds_point base, const wchar_t* prompt, sds_point result);
SDS_API int sds_entsel(const wchar_t* prompt, sds_name ent, sds_point picked);
SDS_API int sds_getkword(const wchar_t* prompt, wchar_t* result);
SDS_API int sds_getstring(int cronly, const wchar_t* prompt, wchar_t* result);
SDS_API int sds_getinput(wchar_t* result, int size);

/* Host commands, variables, output */
SDS_API int sds_command(int code, ...);
SDS_API int sds_cmd(const struct sds_resbuf* args);
SDS_API int sds_getvar(const wchar_t* name, struct sds_resbuf* result);
SDS_API int sds_setvar(const wchar_t* name, const struct sds_resbuf* value);
SDS_API int sds_printf(const wchar_t* format, ...);
SDS_API int sds_progressstart(void);
SDS_API int sds_progresspercent(int percent);
SDS_API int sds_progressstop(void);
SDS_API int sds_help(const wchar_t* file, const wchar_t* topic, int command);
SDS_API HWND sds_getmainhwnd(void);
SDS_API HWND sds_getviewhwnd(void);
SDS_API int sds_getrgbvalue(int colorIndex);

/* Geometry and queries */
SDS_API int sds_osnap(const sds_point pt, const wchar_t* mode, sds_point result);
SDS_API int sds_inters(const sds_point from1, const sds_point to1, const sds_point from2, const sds_point to2,
                       int teston, sds_point result);
SDS_API int sds_polar(const sds_point pt, double angle, double dist, sds_point result);
SDS_API double sds_angle(const sds_point pt1, const sds_point pt2);
SDS_API double sds_distance(const sds_point pt1, const sds_point pt2);
SDS_API struct sds_resbuf* sds_loaded(void);
/* A block's preview as a device-independent bitmap (header, colour table,
 * bits) of `size` bytes; the caller frees it with sds_free. */
SDS_API int sds_getpreviewbmp(const wchar_t* blockName, void** dib, short* size);

#ifdef __cplusplus
}
#endif

#endif /* SDS_H */
