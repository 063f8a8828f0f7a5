// A small plug-in for the runner's tests: commands that ask for input, draw,
// select and print, through the host's SDS interface only.
#include <windows.h>

#include <commdlg.h>
#include <shlobj.h>

#include <cmath>

#include "sds.h"

namespace
{
// Each code is registered with sds_defun and chosen again through sds_getfuncode in
// icrxEntryPoint, so each must be distinct.
enum
{
    kLines = 1,
    kCount = 2,
    kCountLeaking = 3,
    kPick = 4,
    kAppData = 5,
    kSave = 6,
    kAlert = 7
};

const sds_point kNoBase = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};

// Asks for points until the user ends; a LINE between every two.
void DrawLines()
{
    sds_point from, to;
    int answer = sds_getpoint(kNoBase, L"Pierwszy punkt: ", from);
    int lines = 0;
    while (answer == SDS_OK)
    {
        // The previous point is the base, so each new line starts where the last one ended.
        answer = sds_getpoint(from, L"Następny punkt: ", to);
        if (answer != SDS_OK)
            break;
        sds_resbuf* list = sds_buildlist(SDS_ARG_ENTITY_TYPE, L"LINE", 8, L"0", 10, from, 11, to, SDS_LIST_END);
        sds_name made;
        if (sds_entmakex(list, made) == SDS_OK)
            ++lines;
        sds_relrb(list);
        // Moves the end point into `from`, so three points give two chained lines.
        from[0] = to[0];
        from[1] = to[1];
        from[2] = to[2];
    }
    // The count and the answer that ended the loop, Esc or ENTER for instance, are reported
    // together.
    sds_printf(L"%d lines, last answer %d\n", lines, answer);
}

void Count(bool freeSet)
{
    sds_name ss;
    int32_t n = 0;
    if (sds_ssget(L"X", nullptr, nullptr, nullptr, ss) == SDS_OK)
    {
        sds_sslength(ss, &n);
        // Count(false) leaves the set open, for tests that look for sets that were never freed.
        if (freeSet)
            sds_ssfree(ss);
    }
    // If sds_ssget fails, n stays 0 and "0 entities" is printed.
    sds_printf(L"%d entities\n", static_cast<int>(n));
}

void Pick()
{
    sds_name ent;
    sds_point at;
    const int answer = sds_entsel(L"Wskaż obiekt: ", ent, at);
    if (answer != SDS_OK)
    {
        sds_printf(L"nothing picked (%d)\n", answer);
        return;
    }
    sds_resbuf* list = sds_entget(ent);
    for (sds_resbuf* rb = list; rb; rb = rb->rbnext)
        if (rb->restype == 0)
            sds_printf(L"picked %ls\n", rb->resval.rstring);
    sds_relrb(list);
}
// The user's application-data folder as the shell tells it.
void AppData()
{
    wchar_t path[MAX_PATH] = L"";
    if (SHGetSpecialFolderPathW(nullptr, path, CSIDL_APPDATA, FALSE))
        sds_printf(L"appdata %ls\n", path);
    else
        sds_printf(L"no appdata folder\n");
}

// The common save dialog, then a small file where it says.
void Save()
{
    wchar_t path[MAX_PATH] = L"";
    OPENFILENAMEW ofn = {};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = sds_getmainhwnd();
    ofn.lpstrFile = path;
    ofn.nMaxFile = MAX_PATH;
    ofn.lpstrFilter = L"Text\0*.txt\0";
    // OFN_NOCHANGEDIR leaves the process's current folder as it was once the dialog closes.
    ofn.Flags = OFN_EXPLORER | OFN_OVERWRITEPROMPT | OFN_NOCHANGEDIR;
    if (!GetSaveFileNameW(&ofn))
    {
        sds_printf(L"not saved\n");
        return;
    }
    HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    // Seven bytes, the text and its CR LF; ok also needs the file to have opened.
    const bool ok = file != INVALID_HANDLE_VALUE && WriteFile(file, "probe\r\n", 7, &written, nullptr);
    if (file != INVALID_HANDLE_VALUE)
        CloseHandle(file);
    sds_printf(ok ? L"saved %ls\n" : L"cannot write %ls\n", path);
}

// A message box over the host's window, naming the program that shows it.
void Alert()
{
    wchar_t text[64];
    wsprintfW(text, L"probe alert from process %lu", GetCurrentProcessId());
    const int answer = MessageBoxW(sds_getmainhwnd(), text, L"probe", MB_OK);
    sds_printf(L"alert answered %d\n", answer);
}
} // namespace

// Code 1 registers every command; code 5 runs the one picked and always answers with sds_retvoid,
// unknown codes included; any other code does nothing, and 0 is returned in every case.
extern "C" __declspec(dllexport) int icrxEntryPoint(unsigned int code, void* packet)
{
    if (code == 1)
    {
        icrxRegisterAppMDIAware(packet);
        sds_defun(L"c:probe_lines", kLines);
        sds_defun(L"c:probe_count", kCount);
        sds_defun(L"c:probe_count_leaking", kCountLeaking);
        sds_defun(L"c:probe_pick", kPick);
        sds_defun(L"c:probe_appdata", kAppData);
        sds_defun(L"c:probe_save", kSave);
        sds_defun(L"c:probe_alert", kAlert);
    }
    else if (code == 5)
    {
        switch (sds_getfuncode())
        {
        case kLines:
            DrawLines();
            break;
        case kCount:
            Count(true);
            break;
        case kCountLeaking:
            Count(false);
            break;
        case kPick:
            Pick();
            break;
        case kAppData:
            AppData();
            break;
        case kSave:
            Save();
            break;
        case kAlert:
            Alert();
            break;
        default:
            break;
        }
        sds_retvoid();
    }
    return 0;
}
