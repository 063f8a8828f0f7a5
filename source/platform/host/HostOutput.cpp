// Command-line output, system variables and the host's windows.
#include <windows.h>

#include <cstdio>
#include <vector>

#include "HostDrawing.h"
#include "HostMemory.h"
#include "HostState.h"
#include "sdshost.h"

using namespace host;

namespace
{
// Looks a variable up by its upper-cased name and returns null for a null or unknown name. On the
// first lookup into an empty table it seeds the defaults, so a setter that adds a variable calls
// this before writing; otherwise its entry would make the table non-empty and the defaults would
// never be added.
SysVar* FindSysVar(const wchar_t* name)
{
    if (!name)
        return nullptr;
    State& s = GetState();
    if (s.sysvars.empty())
    {
        // The variables the plug-in reads, with a fresh drawing's values.
        s.sysvars[L"CMDACTIVE"] = SysVar{SDS_ARG_SHORT, 0, {0, 0, 0}, L""};
        s.sysvars[L"CMDNAMES"] = SysVar{SDS_ARG_STRING, 0, {0, 0, 0}, L""};
        s.sysvars[L"CMDECHO"] = SysVar{SDS_ARG_SHORT, 1, {0, 0, 0}, L""};
        s.sysvars[L"OSMODE"] = SysVar{SDS_ARG_SHORT, 4133, {0, 0, 0}, L""};
        s.sysvars[L"GRIPSIZE"] = SysVar{SDS_ARG_SHORT, 3, {0, 0, 0}, L""};
        s.sysvars[L"ATTDIA"] = SysVar{SDS_ARG_SHORT, 0, {0, 0, 0}, L""};
        s.sysvars[L"ATTMODE"] = SysVar{SDS_ARG_SHORT, 1, {0, 0, 0}, L""};
        s.sysvars[L"ATTREQ"] = SysVar{SDS_ARG_SHORT, 1, {0, 0, 0}, L""};
        s.sysvars[L"OSNAPHATCH"] = SysVar{SDS_ARG_SHORT, 0, {0, 0, 0}, L""};
        // A real variable keeps its value in point[0].
        s.sysvars[L"VIEWSIZE"] = SysVar{SDS_ARG_REAL, 0, {10.0, 0, 0}, L""};
        s.sysvars[L"SCREENSIZE"] = SysVar{SDS_ARG_POINT, 0, {1024.0, 768.0, 0}, L""};
        // The text stored here is replaced from the drawing's current layer whenever CLAYER is
        // read.
        s.sysvars[L"CLAYER"] = SysVar{SDS_ARG_STRING, 0, {0, 0, 0}, L"0"};
        s.sysvars[L"ERRNO"] = SysVar{SDS_ARG_SHORT, 0, {0, 0, 0}, L""};
    }
    auto it = s.sysvars.find(UpperWide(name));
    return it == s.sysvars.end() ? nullptr : &it->second;
}

// Appends FILE in each folder of a list of folders separated by ';'.
void AddCandidates(const std::wstring& folders, const std::wstring& file, std::vector<std::wstring>& candidates)
{
    // Every segment is visited, including one after the last ';', and the loop ends when start
    // passes the end. For "C:\a;;D:\b\" and "x.hlp" it adds "C:\a\x.hlp" and "D:\b\x.hlp"; the
    // empty segment is skipped.
    size_t start = 0;
    while (start <= folders.size())
    {
        size_t end = folders.find(L';', start);
        if (end == std::wstring::npos)
            end = folders.size();
        std::wstring folder = folders.substr(start, end - start);
        if (!folder.empty())
        {
            if (folder.back() != L'\\' && folder.back() != L'/')
                folder += L'\\';
            candidates.push_back(folder + file);
        }
        start = end + 1;
    }
}

// A help file as a real host looks for it: a relative name in the current
// folder, then in the folders of the search path, then of the support path;
// never in the loaded plug-in's own folder. Empty when it is in none.
std::wstring FindHelpFile(const std::wstring& file)
{
    if (file.empty())
        return std::wstring();
    std::vector<std::wstring> candidates;
    // Only a drive ("X:") or UNC ("\\") start counts as absolute. A rooted "\dir\f" is also tried
    // under each folder.
    const bool absolute = file.size() > 1 && (file[1] == L':' || (file[0] == L'\\' && file[1] == L'\\'));
    // The name as given comes first; Windows resolves a relative one against the process's current
    // folder.
    candidates.push_back(file);
    if (!absolute)
    {
        AddCandidates(GetState().searchPath, file, candidates);
        AddCandidates(GetState().supportPath, file, candidates);
    }
    for (const std::wstring& candidate : candidates)
    {
        const DWORD attributes = GetFileAttributesW(candidate.c_str());
        // The first candidate that exists and is not a directory wins.
        if (attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY))
            return candidate;
    }
    return std::wstring();
}
} // namespace

namespace host
{
void SetErrno(int code)
{
    // This call only seeds the default table before the write below. errnoReadOnly is not checked
    // here; only sds_setvar refuses.
    FindSysVar(L"ERRNO");
    SysVar& v = GetState().sysvars[L"ERRNO"];
    v.type = SDS_ARG_SHORT;
    v.intValue = code;
}
} // namespace host

extern "C" {

SDS_API int sds_printf(const wchar_t* format, ...)
try
{
    EnterHostCall("sds_printf");
    if (!format)
        return SDS_ERROR;
    va_list args;
    va_start(args, format);
    va_list measure;
    // The length is measured on a copy, because a va_list cannot be used again once it has been
    // consumed; the second pass then formats into n + 1 characters.
    va_copy(measure, args);
    const int n = _vscwprintf(format, measure);
    va_end(measure);
    std::wstring text;
    // A length of 0 or a format error leaves the text empty; the call still logs an empty line and
    // answers SDS_OK.
    if (n > 0)
    {
        std::vector<wchar_t> buffer(static_cast<size_t>(n) + 1);
        _vsnwprintf(buffer.data(), buffer.size(), format, args);
        text.assign(buffer.data(), static_cast<size_t>(n));
    }
    va_end(args);
    Log("printf", WideToUtf8(text.c_str()));
    return SDS_OK;
}
HOST_CATCH(SDS_ERROR)

SDS_API int sds_getvar(const wchar_t* name, struct sds_resbuf* result)
try
{
    EnterHostCall("sds_getvar");
    int forced;
    if (TakeForced("sds_getvar", &forced))
        return forced;
    SysVar* v = FindSysVar(name);
    if (!v || !result)
        return SDS_ERROR;
    // The name is read from the current layer record each time, so it follows layer changes made
    // through the drawing.
    if (UpperWide(name) == L"CLAYER")
        v->text = RecordName(*FindObjectById(GetDrawing().currentLayer));
    result->restype = v->type;
    switch (v->type)
    {
    case SDS_ARG_SHORT:
        // The stored int is cut to short in the result.
        result->resval.rint = static_cast<short>(v->intValue);
        break;
    case SDS_ARG_REAL:
        result->resval.rreal = v->point[0];
        break;
    case SDS_ARG_POINT:
        for (int i = 0; i < 3; ++i)
            result->resval.rpoint[i] = v->point[i];
        break;
    case SDS_ARG_STRING:
        // The result gets a new copy from CopyWideText, which the caller then owns.
        result->resval.rstring = CopyWideText(v->text);
        break;
    default:
        return SDS_ERROR;
    }
    return SDS_OK;
}
HOST_CATCH(SDS_ERROR)

SDS_API int sds_setvar(const wchar_t* name, const struct sds_resbuf* value)
try
{
    EnterHostCall("sds_setvar");
    int forced;
    if (TakeForced("sds_setvar", &forced))
        return forced;
    SysVar* v = FindSysVar(name);
    if (!v || !value)
        return SDS_ERROR;
    // A host that keeps "ERRNO" to itself refuses the plug-in's write.
    if (UpperWide(name) == L"ERRNO" && GetState().errnoReadOnly)
    {
        Log("setvar", "ERRNO refused: read-only");
        return SDS_ERROR;
    }
    // The layer must exist before anything changes. Its name is then stored as the variable's text
    // by the string case below.
    if (UpperWide(name) == L"CLAYER")
    {
        // The current layer is a layer record; a name that names none is refused.
        const Object* layer = value->restype == SDS_ARG_STRING && value->resval.rstring
                                  ? FindRecord(L"LAYER", value->resval.rstring)
                                  : nullptr;
        if (!layer)
            return SDS_ERROR;
        GetDrawing().currentLayer = layer->id;
    }
    // The value's type must match the stored type. A point variable also takes a 3D point, and
    // nothing is changed on a mismatch.
    switch (v->type)
    {
    case SDS_ARG_SHORT:
        if (value->restype != SDS_ARG_SHORT)
            return SDS_ERROR;
        v->intValue = value->resval.rint;
        break;
    case SDS_ARG_REAL:
        if (value->restype != SDS_ARG_REAL)
            return SDS_ERROR;
        v->point[0] = value->resval.rreal;
        break;
    case SDS_ARG_POINT:
        if (value->restype != SDS_ARG_POINT && value->restype != SDS_ARG_3DPOINT)
            return SDS_ERROR;
        for (int i = 0; i < 3; ++i)
            v->point[i] = value->resval.rpoint[i];
        break;
    case SDS_ARG_STRING:
        if (value->restype != SDS_ARG_STRING || !value->resval.rstring)
            return SDS_ERROR;
        v->text = value->resval.rstring;
        break;
    default:
        return SDS_ERROR;
    }
    // Logged only when the write succeeded.
    Log("setvar", WideToUtf8(name) + " " + DescribeList(value));
    return SDS_OK;
}
HOST_CATCH(SDS_ERROR)

SDS_API int sds_progressstart(void)
try
{
    EnterHostCall("sds_progressstart");
    Log("progress", "start");
    return SDS_OK;
}
HOST_CATCH(SDS_ERROR)

SDS_API int sds_progresspercent(int percent)
try
{
    EnterHostCall("sds_progresspercent");
    Log("progress", std::to_string(percent));
    return SDS_OK;
}
HOST_CATCH(SDS_ERROR)

SDS_API int sds_progressstop(void)
try
{
    EnterHostCall("sds_progressstop");
    Log("progress", "stop");
    return SDS_OK;
}
HOST_CATCH(SDS_ERROR)

SDS_API int sds_help(const wchar_t* file, const wchar_t* topic, int command)
try
{
    EnterHostCall("sds_help");
    Log("help", WideToUtf8(file) + " | " + WideToUtf8(topic) + " | " + std::to_string(command));
    // A real host tells the user nothing of a file it cannot find: only the
    // caller learns it, by the answer.
    return FindHelpFile(file ? file : L"").empty() ? SDS_ERROR : SDS_OK;
}
HOST_CATCH(SDS_ERROR)

SDS_API HWND sds_getmainhwnd(void)
try
{
    EnterHostCall("sds_getmainhwnd");
    return MainWindow();
}
HOST_CATCH(nullptr)

SDS_API HWND sds_getviewhwnd(void)
try
{
    EnterHostCall("sds_getviewhwnd");
    // No view handle is given while no drawing is open.
    return GetState().drawingOpen ? ViewWindow() : nullptr;
}
HOST_CATCH(nullptr)

SDS_API void sdshost_set_sysvar_int(const char* name, int value)
try
{
    // Writing through operator[] creates an unknown variable and overwrites the type of a known
    // one, so a string variable set here becomes a short.
    const std::wstring wide = UpperWide(Utf8ToWide(name));
    FindSysVar(wide.c_str());
    SysVar& v = GetState().sysvars[wide];
    v.type = SDS_ARG_SHORT;
    v.intValue = value;
}
HOST_CATCH(void())

SDS_API void sdshost_set_file_paths(const char* searchPath, const char* supportPath)
try
{
    GetState().searchPath = Utf8ToWide(searchPath);
    GetState().supportPath = Utf8ToWide(supportPath);
}
HOST_CATCH(void())

SDS_API void sdshost_errno_read_only(int on)
try
{
    GetState().errnoReadOnly = on != 0;
}
HOST_CATCH(void())

SDS_API void sdshost_set_sysvar_string(const char* name, const char* value)
try
{
    const std::wstring wide = UpperWide(Utf8ToWide(name));
    FindSysVar(wide.c_str());
    // An unknown layer name leaves both the layer and the variable unchanged.
    if (wide == L"CLAYER")
    {
        const Object* layer = FindRecord(L"LAYER", Utf8ToWide(value));
        if (!layer)
        {
            Log("sysvar", std::string("CLAYER ") + (value ? value : "") + " refused: no such layer");
            return;
        }
        GetDrawing().currentLayer = layer->id;
    }
    SysVar& v = GetState().sysvars[wide];
    v.type = SDS_ARG_STRING;
    v.text = Utf8ToWide(value);
}
HOST_CATCH(void())

SDS_API void sdshost_set_sysvar_real(const char* name, double value)
try
{
    const std::wstring wide = UpperWide(Utf8ToWide(name));
    FindSysVar(wide.c_str());
    SysVar& v = GetState().sysvars[wide];
    v.type = SDS_ARG_REAL;
    v.point[0] = value;
}
HOST_CATCH(void())

SDS_API void sdshost_set_sysvar_point(const char* name, double x, double y, double z)
try
{
    const std::wstring wide = UpperWide(Utf8ToWide(name));
    FindSysVar(wide.c_str());
    SysVar& v = GetState().sysvars[wide];
    v.type = SDS_ARG_POINT;
    v.point[0] = x;
    v.point[1] = y;
    v.point[2] = z;
}
HOST_CATCH(void())

SDS_API int sdshost_get_sysvar_int(const char* name)
try
{
    const std::wstring wide = UpperWide(Utf8ToWide(name));
    const SysVar* v = FindSysVar(wide.c_str());
    // Unknown names give 0, and the stored int is returned whatever the variable's type.
    return v ? v->intValue : 0;
}
HOST_CATCH(0)

SDS_API const char* sdshost_get_sysvar_string(const char* name)
try
{
    const std::wstring wide = UpperWide(Utf8ToWide(name));
    SysVar* v = FindSysVar(wide.c_str());
    State& s = GetState();
    if (v && wide == L"CLAYER")
        v->text = RecordName(*FindObjectById(GetDrawing().currentLayer));
    // Unknown names give "", and the text lives in s.returnedText until the next call overwrites
    // it.
    s.returnedText = v ? WideToUtf8(v->text.c_str()) : std::string();
    return s.returnedText.c_str();
}
HOST_CATCH("")

SDS_API void sdshost_set_drawing_open(int open)
try
{
    GetState().drawingOpen = open != 0;
}
HOST_CATCH(void())

} // extern "C"
