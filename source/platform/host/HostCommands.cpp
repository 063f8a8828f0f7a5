// Host commands sent by the plug-in (sds_command, sds_cmd): recorded in the
// transcript, answered from the forced answers a test queued (SDS_OK by
// default), and carried out where the drawing has to show them.
#include <cmath>
#include <cstdio>

#include "HostDrawing.h"
#include "HostState.h"
#include "sdshost.h"

using namespace host;

namespace
{
int g_undoDepth = 0;


std::wstring Word(const sds_resbuf* rb)
{
    if (rb && (rb->restype == SDS_ARG_STRING) && rb->resval.rstring)
        return UpperWide(rb->resval.rstring);
    return std::wstring();
}

bool Number(const sds_resbuf* rb, double* value)
{
    if (!rb)
        return false;
    switch (rb->restype) {
    case SDS_ARG_REAL:
    case SDS_ARG_ANGLE: *value = rb->resval.rreal; return true;
    case SDS_ARG_SHORT: *value = rb->resval.rint; return true;
    case SDS_ARG_LONG: *value = rb->resval.rlong; return true;
    case SDS_ARG_STRING: {
        wchar_t* end = nullptr;
        *value = std::wcstod(rb->resval.rstring, &end);
        return end && end != rb->resval.rstring && *end == L'\0';
    }
    default: return false;
    }
}

// "_INSERT" name point x-scale y-scale rotation(degrees): a new INSERT.
int InsertBlock(const sds_resbuf* args)
{
    const sds_resbuf* name = args->rbnext;
    const sds_resbuf* point = name ? name->rbnext : nullptr;
    if (!name || name->restype != SDS_ARG_STRING || !point ||
        (point->restype != SDS_ARG_POINT && point->restype != SDS_ARG_3DPOINT))
        return SDS_ERROR;
    double values[3] = {1.0, 1.0, 0.0};
    const sds_resbuf* rb = point->rbnext;
    for (int i = 0; i < 3 && rb; ++i, rb = rb->rbnext)
        if (!Number(rb, &values[i]))
            return SDS_ERROR;
    const double rotation = values[2] * std::acos(-1.0) / 180.0;
    const std::wstring clayer = RecordName(*FindObjectById(GetDrawing().currentLayer));
    sds_resbuf* list = sds_buildlist(SDS_ARG_ENTITY_TYPE, L"INSERT", 8, clayer.c_str(), 2, name->resval.rstring, 10,
                                     point->resval.rpoint, 41, values[0], 42, values[1], 43, values[0], 50,
                                     rotation, SDS_LIST_END);
    int answer = SDS_ERROR;
    MakeObject(list, false, &answer);
    sds_relrb(list);
    return answer;
}

// "_-VIEW" "_S" name: saves the current view as a VIEW record; "_D" name deletes it.
int SaveView(const sds_resbuf* args)
{
    const sds_resbuf* option = args->rbnext;
    const std::wstring what = Word(option);
    const bool save = what == L"_S" || what == L"_SAVE" || what == L"S" || what == L"SAVE";
    const bool remove = what == L"_D" || what == L"_DELETE" || what == L"D" || what == L"DELETE";
    if (!save && !remove)
        return SDS_OK;
    const sds_resbuf* name = option->rbnext;
    if (!name || name->restype != SDS_ARG_STRING || !name->resval.rstring || !*name->resval.rstring)
        return SDS_ERROR;
    Object* old = FindRecord(L"VIEW", name->resval.rstring);
    if (old)
        old->erased = true;
    if (remove)
        return old ? SDS_OK : SDS_ERROR;
    const double centre[3] = {0, 0, 0};
    sds_resbuf* list = sds_buildlist(SDS_ARG_ENTITY_TYPE, L"VIEW", 2, name->resval.rstring, 70, 0, 40, 1.0, 10,
                                     centre, 41, 1.0, SDS_LIST_END);
    int answer = SDS_ERROR;
    MakeObject(list, false, &answer);
    sds_relrb(list);
    return answer;
}

int Execute(const char* call, const sds_resbuf* args)
{
    int answer;
    if (TakeForced(call, &answer)) {
        Log("command", DescribeList(args) + " -> " + std::to_string(answer));
        return answer;
    }
    Log("command", DescribeList(args));
    const std::wstring verb = Word(args);
    if (verb == L"_UNDO" || verb == L"UNDO") {
        const std::wstring mark = Word(args->rbnext);
        if (mark == L"_BEGIN" || mark == L"BEGIN" || mark == L"_BE")
            ++g_undoDepth;
        else if ((mark == L"_END" || mark == L"END" || mark == L"_E") && g_undoDepth > 0)
            --g_undoDepth;
    } else if (verb == L"_INSERT" || verb == L"INSERT" || verb == L"_-INSERT" || verb == L"-INSERT") {
        return InsertBlock(args);
    } else if (verb == L"_-VIEW" || verb == L"-VIEW") {
        return SaveView(args);
    }
    return SDS_OK;
}
} // namespace

namespace host
{
void ResetCommands()
{
    g_undoDepth = 0;
}
} // namespace host

extern "C" {

SDS_API int sds_command(int code, ...)
try {
    EnterHostCall("sds_command");
    va_list args;
    va_start(args, code);
    sds_resbuf* list = BuildListV(code, args);
    va_end(args);
    if (!list && code != SDS_LIST_END && code != 0)
        return SDS_ERROR;
    const int answer = Execute("sds_command", list);
    sds_relrb(list);
    return answer;
}
HOST_CATCH(SDS_ERROR)

SDS_API int sds_cmd(const struct sds_resbuf* args)
try {
    EnterHostCall("sds_cmd");
    return Execute("sds_cmd", args);
}
HOST_CATCH(SDS_ERROR)

SDS_API int sdshost_undo_depth(void)
try {
    return g_undoDepth;
}
HOST_CATCH(0)

} // extern "C"
