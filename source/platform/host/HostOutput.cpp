// Command-line output, system variables, host commands and the host's windows.
#include <windows.h>

#include <cstdio>
#include <vector>

#include "HostMemory.h"
#include "HostState.h"
#include "sdshost.h"

using namespace host;

namespace
{
SysVar* FindSysVar(const wchar_t* name)
{
    if (!name)
        return nullptr;
    State& s = GetState();
    if (s.sysvars.empty()) {
        s.sysvars[L"CMDACTIVE"] = SysVar{SDS_ARG_SHORT, 0, {0, 0, 0}, L""};
        s.sysvars[L"CMDNAMES"] = SysVar{SDS_ARG_STRING, 0, {0, 0, 0}, L""};
        s.sysvars[L"CMDECHO"] = SysVar{SDS_ARG_SHORT, 1, {0, 0, 0}, L""};
    }
    auto it = s.sysvars.find(UpperWide(name));
    return it == s.sysvars.end() ? nullptr : &it->second;
}

std::string DescribeList(const sds_resbuf* rb)
{
    std::string out;
    for (; rb; rb = rb->rbnext) {
        if (!out.empty())
            out += " ";
        const int code = rb->restype;
        switch (KindOfCode(code == 0 ? SDS_ARG_ENTITY_TYPE : code)) {
        case ValueKind::Text: out += "\"" + WideToUtf8(rb->resval.rstring) + "\""; break;
        case ValueKind::Real: out += std::to_string(rb->resval.rreal); break;
        case ValueKind::Short: out += std::to_string(rb->resval.rint); break;
        case ValueKind::Long: out += std::to_string(rb->resval.rlong); break;
        case ValueKind::Point: {
            char buf[96];
            std::snprintf(buf, sizeof buf, "(%g,%g,%g)", rb->resval.rpoint[0], rb->resval.rpoint[1],
                          rb->resval.rpoint[2]);
            out += buf;
            break;
        }
        default: out += "<" + std::to_string(code) + ">"; break;
        }
    }
    return out;
}
} // namespace

extern "C" {

SDS_API int sds_printf(const wchar_t* format, ...)
{
    EnterHostCall("sds_printf");
    if (!format)
        return SDS_ERROR;
    va_list args;
    va_start(args, format);
    va_list measure;
    va_copy(measure, args);
    const int n = _vscwprintf(format, measure);
    va_end(measure);
    std::wstring text;
    if (n > 0) {
        std::vector<wchar_t> buffer(static_cast<size_t>(n) + 1);
        _vsnwprintf(buffer.data(), buffer.size(), format, args);
        text.assign(buffer.data(), static_cast<size_t>(n));
    }
    va_end(args);
    Log("printf", WideToUtf8(text.c_str()));
    return SDS_OK;
}

SDS_API int sds_getvar(const wchar_t* name, struct sds_resbuf* result)
{
    EnterHostCall("sds_getvar");
    SysVar* v = FindSysVar(name);
    if (!v || !result)
        return SDS_ERROR;
    result->restype = v->type;
    switch (v->type) {
    case SDS_ARG_SHORT: result->resval.rint = static_cast<short>(v->intValue); break;
    case SDS_ARG_REAL: result->resval.rreal = v->point[0]; break;
    case SDS_ARG_POINT:
        for (int i = 0; i < 3; ++i)
            result->resval.rpoint[i] = v->point[i];
        break;
    case SDS_ARG_STRING: result->resval.rstring = CopyWideText(v->text); break;
    default: return SDS_ERROR;
    }
    return SDS_OK;
}

SDS_API int sds_setvar(const wchar_t* name, const struct sds_resbuf* value)
{
    EnterHostCall("sds_setvar");
    SysVar* v = FindSysVar(name);
    if (!v || !value)
        return SDS_ERROR;
    switch (v->type) {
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
    default: return SDS_ERROR;
    }
    Log("setvar", WideToUtf8(name) + " " + DescribeList(value));
    return SDS_OK;
}

SDS_API int sds_command(int code, ...)
{
    EnterHostCall("sds_command");
    va_list args;
    va_start(args, code);
    sds_resbuf* list = BuildListV(code, args);
    va_end(args);
    if (!list && code != SDS_LIST_END && code != 0)
        return SDS_ERROR;
    Log("command", DescribeList(list));
    sds_relrb(list);
    return SDS_OK;
}

SDS_API int sds_cmd(const struct sds_resbuf* args)
{
    EnterHostCall("sds_cmd");
    Log("command", DescribeList(args));
    return SDS_OK;
}

SDS_API int sds_progressstart(void)
{
    EnterHostCall("sds_progressstart");
    Log("progress", "start");
    return SDS_OK;
}

SDS_API int sds_progresspercent(int percent)
{
    EnterHostCall("sds_progresspercent");
    Log("progress", std::to_string(percent));
    return SDS_OK;
}

SDS_API int sds_progressstop(void)
{
    EnterHostCall("sds_progressstop");
    Log("progress", "stop");
    return SDS_OK;
}

SDS_API int sds_help(const wchar_t* file, const wchar_t* topic, int command)
{
    EnterHostCall("sds_help");
    Log("help", WideToUtf8(file) + " | " + WideToUtf8(topic) + " | " + std::to_string(command));
    return SDS_OK;
}

SDS_API HWND sds_getmainhwnd(void)
{
    EnterHostCall("sds_getmainhwnd");
    return MainWindow();
}

SDS_API HWND sds_getviewhwnd(void)
{
    EnterHostCall("sds_getviewhwnd");
    return GetState().drawingOpen ? ViewWindow() : nullptr;
}

SDS_API void sdshost_set_sysvar_int(const char* name, int value)
{
    const std::wstring wide = UpperWide(Utf8ToWide(name));
    FindSysVar(wide.c_str());
    SysVar& v = GetState().sysvars[wide];
    v.type = SDS_ARG_SHORT;
    v.intValue = value;
}

SDS_API void sdshost_set_sysvar_string(const char* name, const char* value)
{
    const std::wstring wide = UpperWide(Utf8ToWide(name));
    FindSysVar(wide.c_str());
    SysVar& v = GetState().sysvars[wide];
    v.type = SDS_ARG_STRING;
    v.text = Utf8ToWide(value);
}

SDS_API void sdshost_set_drawing_open(int open)
{
    GetState().drawingOpen = open != 0;
}

} // extern "C"
