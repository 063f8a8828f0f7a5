// The stand-in host's runner: loads a plug-in and plays a script of user
// actions against it, then prints the transcript.
//
// The verbs of a script are listed once, in the table near the end, each with
// its usage text and its handler; `sdsrunner --help` prints them.
#include <windows.h>

#include <psapi.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <fstream>
#include <map>
#include <utility>
#include <sstream>
#include <string>
#include <vector>

#include "ScriptWords.h"
#include "sdshost.h"

using host::SplitWords;

namespace
{
// The transcript so far, written out at once: what a session printed is on
// its way even if a later step brings the process down.
void PrintTranscript()
{
    std::fputs(sdshost_transcript(), stdout);
    std::fflush(stdout);
}

bool IsNumber(const std::string& s)
{
    if (s.empty())
        return false;
    char* end = nullptr;
    std::strtol(s.c_str(), &end, 10);
    return end && *end == '\0';
}

// One "code=value" word as a list item: texts, integers, reals, points "x,y[,z]",
// and names given by handle (codes 330-369). Null when it does not parse.
sds_resbuf* ItemOfWord(const std::string& word)
{
    const size_t eq = word.find('=');
    if (eq == std::string::npos || eq == 0)
        return nullptr;
    const int code = std::atoi(word.substr(0, eq).c_str());
    const std::string value = word.substr(eq + 1);
    sds_resbuf* rb = sds_newrb(code);
    if (!rb)
        return nullptr;
    if ((code >= 0 && code <= 9) || (code >= 100 && code <= 109) || (code >= 300 && code <= 309))
    {
        const int n = MultiByteToWideChar(CP_UTF8, 0, value.c_str(), -1, nullptr, 0);
        rb->resval.rstring = static_cast<wchar_t*>(sds_calloc(static_cast<size_t>(n > 0 ? n : 1), sizeof(wchar_t)));
        if (n > 0)
            MultiByteToWideChar(CP_UTF8, 0, value.c_str(), -1, rb->resval.rstring, n);
    }
    else if ((code >= 60 && code <= 79) || (code >= 370 && code <= 389))
    {
        rb->resval.rint = static_cast<short>(std::atoi(value.c_str()));
    }
    else if (code >= 90 && code <= 99)
    {
        rb->resval.rlong = std::atoi(value.c_str());
    }
    else if (code >= 40 && code <= 59)
    {
        rb->resval.rreal = std::strtod(value.c_str(), nullptr);
    }
    else if (code >= 10 && code <= 19)
    {
        const char* p = value.c_str();
        char* end = nullptr;
        for (int i = 0; i < 3 && *p; ++i)
        {
            rb->resval.rpoint[i] = std::strtod(p, &end);
            p = *end == ',' ? end + 1 : end;
        }
    }
    else if (code >= 330 && code <= 369)
    {
        sdshost_find_handle(value.c_str(), rb->resval.rlname);
    }
    else
    {
        sds_relrb(rb);
        return nullptr;
    }
    return rb;
}

// The transcript without the runner's own echo of the script, so that an
// expectation never finds its text in the script lines themselves.
std::string HostTranscript()
{
    std::istringstream all(sdshost_transcript());
    std::string line, out;
    while (std::getline(all, line))
        if (line.compare(0, 9, "[script] ") != 0)
            out += line + "\n";
    return out;
}

std::wstring FromUtf8(const std::string& text)
{
    const int n = MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, nullptr, 0);
    std::wstring out(n > 0 ? static_cast<size_t>(n) : 1u, L'\0');
    if (n > 0)
        MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, &out[0], n);
    out.resize(wcslen(out.c_str()));
    return out;
}

std::string Convert(const std::wstring& text, UINT codePage)
{
    const int n = WideCharToMultiByte(codePage, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string out(n > 0 ? static_cast<size_t>(n) : 1u, '\0');
    if (n > 0)
        WideCharToMultiByte(codePage, 0, text.c_str(), -1, &out[0], n, nullptr, nullptr);
    out.resize(strlen(out.c_str()));
    return out;
}

// The project's files hold Windows-1250 texts, whatever the process's code page.
const UINT kFileCodePage = 1250;

std::wstring FromAnsi(const std::string& text)
{
    const int n = MultiByteToWideChar(kFileCodePage, 0, text.c_str(), -1, nullptr, 0);
    std::wstring out(n > 0 ? static_cast<size_t>(n) : 1u, L'\0');
    if (n > 0)
        MultiByteToWideChar(kFileCodePage, 0, text.c_str(), -1, &out[0], n);
    out.resize(wcslen(out.c_str()));
    return out;
}

void RemoveTree(const std::wstring& path)
{
    WIN32_FIND_DATAW found;
    HANDLE find = FindFirstFileW((path + L"\\*").c_str(), &found);
    if (find != INVALID_HANDLE_VALUE)
    {
        do
        {
            const std::wstring name = found.cFileName;
            if (name == L"." || name == L"..")
                continue;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveTree(path + L"\\" + name);
            else
                DeleteFileW((path + L"\\" + name).c_str());
        } while (FindNextFileW(find, &found));
        FindClose(find);
    }
    RemoveDirectoryW(path.c_str());
}

// The session's own application-data folder, given back at the end.
struct AppDataFolder
{
    std::wstring path;
    // a folder the script named is shared with other sessions and stays
    bool owned = true;
    ~AppDataFolder()
    {
        if (path.empty())
            return;
        sdshost_set_appdata_folder(nullptr);
        if (owned)
            RemoveTree(path);
    }
};

std::string ValueText(const sds_resbuf* rb)
{
    const int code = rb->restype;
    char number[64];
    if ((code >= 0 && code <= 9) || (code >= 300 && code <= 309) || (code >= 1000 && code <= 1009))
    {
        return rb->resval.rstring ? Convert(rb->resval.rstring, CP_UTF8) : std::string();
    }
    else if ((code >= 60 && code <= 79) || (code >= 170 && code <= 179) || (code >= 270 && code <= 289))
    {
        std::snprintf(number, sizeof number, "%d", rb->resval.rint);
    }
    else if ((code >= 90 && code <= 99) || (code >= 1071 && code <= 1071))
    {
        std::snprintf(number, sizeof number, "%ld", static_cast<long>(rb->resval.rlong));
    }
    else if ((code >= 40 && code <= 59) || (code >= 140 && code <= 149) || (code >= 1040 && code <= 1042))
    {
        std::snprintf(number, sizeof number, "%.10g", rb->resval.rreal);
    }
    else if (code >= 10 && code <= 19)
    {
        std::snprintf(number, sizeof number, "%.10g,%.10g", rb->resval.rpoint[0], rb->resval.rpoint[1]);
    }
    else
    {
        return "?";
    }
    return number;
}

// The values an xrecord holds: what follows its own header groups, the first
// 70 (a type mark) left out.
std::string XrecordValues(const sds_name xrecord)
{
    sds_resbuf* list = sds_entget(xrecord);
    std::string out;
    bool markSeen = false;
    for (const sds_resbuf* rb = list; rb; rb = rb->rbnext)
    {
        const int code = rb->restype;
        if (code == -1 || code == 0 || code == 5 || code == 100 || code == 102 || code == 330 || code == 360 ||
            code == 280)
            continue;
        if (code == 70 && !markSeen)
        {
            markSeen = true;
            continue;
        }
        out += (out.empty() ? "" : " ") + ValueText(rb);
    }
    sds_relrb(list);
    return out;
}

// The name of the entity a dictionary entry's list names (its last -1
// group; the name stays zero when there is none); the list is released.
void TakeEntityName(sds_resbuf* list, sds_name name)
{
    for (const sds_resbuf* rb = list; rb; rb = rb->rbnext)
        if (rb->restype == -1)
        {
            name[0] = rb->resval.rlname[0];
            name[1] = rb->resval.rlname[1];
        }
    sds_relrb(list);
}

// Logs the records of every live entity of the type kept under the key.
void LogXrecords(const std::string& type, const std::string& key)
{
    const std::wstring wideType = FromUtf8(type), wideKey = FromUtf8(key);
    sds_name ent = {0, 0}, next = {0, 0};
    for (int ok = sds_entnext(nullptr, next); ok == SDS_OK; ok = sds_entnext(ent, next))
    {
        ent[0] = next[0];
        ent[1] = next[1];
        sds_resbuf* list = sds_entget(ent);
        std::wstring entType, layer;
        sds_name xdict = {0, 0};
        for (const sds_resbuf* rb = list; rb; rb = rb->rbnext)
        {
            if (rb->restype == 0 && rb->resval.rstring)
                entType = rb->resval.rstring;
            else if (rb->restype == 8 && rb->resval.rstring)
                layer = rb->resval.rstring;
            else if (rb->restype == 360 && !xdict[0] && !xdict[1])
            {
                xdict[0] = rb->resval.rlname[0];
                xdict[1] = rb->resval.rlname[1];
            }
        }
        sds_relrb(list);
        if (entType != wideType || (!xdict[0] && !xdict[1]))
            continue;
        sds_name holder = {0, 0};
        TakeEntityName(sds_dictsearch(xdict, wideKey.c_str(), 0), holder);
        // as the plug-in reads: where the key holds none, the record a write
        // refused part way left under the key and "~new", else "~old"
        for (const wchar_t* beside : {L"~new", L"~old"})
            if (!holder[0] && !holder[1])
                TakeEntityName(sds_dictsearch(xdict, (wideKey + beside).c_str(), 0), holder);
        if (!holder[0] && !holder[1])
            continue;
        std::string values;
        for (sds_resbuf* item = sds_dictnext(holder, 1); item; item = sds_dictnext(holder, 0))
        {
            sds_name xrecord = {0, 0};
            TakeEntityName(item, xrecord);
            values += (values.empty() ? "" : " | ") + XrecordValues(xrecord);
        }
        sdshost_log("xrecords",
                    (type + " " + sdshost_handle_of(ent) + " on " + Convert(layer, CP_UTF8) + ": " + values).c_str());
    }
}

// "LABEL +N ms": the time since the previous clock line (0 for the first).
std::string ClockLine(const std::string& label)
{
    static LARGE_INTEGER last = [] {
        LARGE_INTEGER now;
        QueryPerformanceCounter(&now);
        return now;
    }();
    LARGE_INTEGER now, frequency;
    QueryPerformanceCounter(&now);
    QueryPerformanceFrequency(&frequency);
    const long long ms = (now.QuadPart - last.QuadPart) * 1000 / frequency.QuadPart;
    last = now;
    return label + " +" + std::to_string(ms) + " ms";
}

// The folder of the script, with a closing backslash.
std::wstring ScriptFolder(const char* script)
{
    wchar_t full[MAX_PATH * 2];
    wchar_t* name = nullptr;
    const std::wstring path = FromUtf8(script);
    if (!GetFullPathNameW(path.c_str(), MAX_PATH * 2, full, &name) || !name)
        return std::wstring();
    return std::wstring(full, name);
}

// The folder the runner was started in, with a closing backslash: ".\NAME"
// names a file there even after a file dialog moved the current folder.
const std::wstring& WorkingFolder()
{
    static const std::wstring folder = [] {
        wchar_t path[MAX_PATH * 2] = L"";
        const DWORD n = GetCurrentDirectoryW(MAX_PATH * 2, path);
        std::wstring out(path, n < MAX_PATH * 2 ? n : 0);
        if (!out.empty() && out.back() != L'\\')
            out += L'\\';
        return out;
    }();
    return folder;
}

// A file name of the script, full: a relative name is of `folder` (the name
// as it stands when it cannot be made full).
std::string FullFilePath(const std::string& name, const std::wstring& folder)
{
    const bool absolute = name.size() > 1 && (name[1] == ':' || name[0] == '\\' || name[0] == '/');
    if (absolute)
        return name;
    wchar_t full[MAX_PATH * 2];
    if (!GetFullPathNameW((folder + FromUtf8(name)).c_str(), MAX_PATH * 2, full, nullptr))
        return name;
    return Convert(full, CP_UTF8);
}

// A file named in a dialog answer: a relative name is of the script's folder
// (".\NAME" of the working folder).
std::string DialogFilePath(const std::string& name, const std::wstring& scriptFolder)
{
    if (name.rfind(".\\", 0) == 0)
        return FullFilePath(name.substr(2), WorkingFolder());
    return FullFilePath(name, scriptFolder);
}

// A drawing file named in the script: a relative name is of the folder the
// runner was started in, wherever a file dialog has moved the current folder.
std::string DrawingFilePath(const std::string& name)
{
    return name.empty() ? name : FullFilePath(name, WorkingFolder());
}

const char kUsageLine[] = "usage: sdsrunner [--errno-read-only] SCRIPT (sdsrunner --help lists the script's verbs)";

// One run of a script: the line being played and what the lines before it left.
struct Session
{
    int lineNo = 0;
    std::string line;
    std::vector<std::string> words;
    std::string lastHandle;
    std::map<std::string, std::string> labels;
    AppDataFolder appData;
    std::wstring scriptFolder;                 // relative names in dialog answers are of it
    bool keepQueued = false;                   // the next command may leave answers queued
    std::map<std::string, std::string> audits; // audits kept by name

    // Word i of the line (the verb is word 0); empty past the end.
    std::string Arg(size_t i) const { return i < words.size() ? words[i] : std::string(); }
    intptr_t Num(size_t i) const { return static_cast<intptr_t>(std::strtoll(Arg(i).c_str(), nullptr, 10)); }
    double Real(size_t i) const { return std::strtod(Arg(i).c_str(), nullptr); }
    // Word i as a handle: "last" names the object made last.
    std::string Handle(size_t i) const { return Arg(i) == "last" ? lastHandle : Arg(i); }
    // The line after its verb, as written.
    std::string Rest() const { return line.substr(line.find(words[0]) + words[0].size()); }
    // Reports the failure of the line; answers the script's exit status.
    int Fail(const std::string& message) const
    {
        std::fprintf(stderr, "script line %d: %s\n", lineNo, message.c_str());
        return 2;
    }
    // After a command: answers it left queued would go to whatever asks next,
    // far from the cause; the script fails here unless it said `keep-queued`.
    int CheckQueuedAnswers(const std::string& command)
    {
        const bool keep = keepQueued;
        keepQueued = false;
        int count = 0;
        const std::string pending = sdshost_pending_answers(&count);
        if (count == 0 || keep)
            return 0;
        return Fail(std::to_string(count) + (count == 1 ? " queued answer was" : " queued answers were") +
                    " not used by " + command + ": " + pending);
    }
};

// A handler plays one line; it answers 0 to go on, or the exit status of a
// failed script (after reporting why).
using VerbHandler = int (*)(Session&);

// A row of the table: a verb with the arguments and the help text of one form
// of it (a verb of two forms has two rows), or a heading when only the help
// text is given. A '\n' in a help text starts another line of it.
struct Verb
{
    const char* name;
    const char* arguments;
    const char* help;
    VerbHandler run;
};

int Dialog(Session& s)
{
    std::string answer = s.Rest();
    if (s.Arg(1) == "file" && s.words.size() == 3)
    {
        answer = "file \"" + DialogFilePath(s.Arg(2), s.scriptFolder) + "\"";
    }
    else if (s.Rest().find("picture=") != std::string::npos)
    {
        // a picture's relative name is of the working folder, wherever a
        // file dialog has moved the current folder
        answer.clear();
        for (size_t i = 1; i < s.words.size(); ++i)
        {
            std::string word = s.words[i];
            if (word.compare(0, 8, "picture=") == 0)
                word = "picture=" + FullFilePath(word.substr(8), WorkingFolder());
            answer += (i > 1 ? " \"" : "\"") + word + "\"";
        }
    }
    if (sdshost_queue_dialog(answer.c_str()) != SDS_OK)
        return s.Fail("a dialog answer is TEMPLATE STEP... ending in ok or cancel, or file PATH: " + s.line);
    return 0;
}

int Make(Session& s)
{
    sds_name made = {0, 0};
    if (sdshost_make(s.Rest().c_str(), made) == SDS_OK && (made[0] || made[1]))
    {
        s.lastHandle = sdshost_handle_of(made);
        sdshost_log("made", s.lastHandle.c_str());
    }
    else
    {
        sdshost_log("made", "nothing");
    }
    return 0;
}

int Pick(Session& s)
{
    sds_name ent = {0, 0};
    const std::string handle = s.Handle(1);
    if (sdshost_find_handle(handle.c_str(), ent) != SDS_OK)
        return s.Fail("no object with handle " + handle);
    if (s.words[0] == "pickfirst")
        sdshost_add_pickfirst(ent, 0);
    else
        sdshost_queue_pick(ent, s.Real(2), s.Real(3), s.Real(4));
    return 0;
}

int Modify(Session& s)
{
    sds_name ent = {0, 0};
    sds_resbuf* list = sdshost_find_handle(s.Arg(1).c_str(), ent) == SDS_OK ? sds_entget(ent) : nullptr;
    if (!list)
        return s.Fail("no object with handle " + s.Arg(1));
    sds_resbuf* tail = list;
    while (tail->rbnext)
        tail = tail->rbnext;
    sds_resbuf* const lastOwn = tail; // words replace only the object's own groups
    int status = 0;
    for (size_t i = 2; i < s.words.size() && status == 0; ++i)
    {
        sds_resbuf* item = ItemOfWord(s.words[i]);
        if (!item)
        {
            status = s.Fail("cannot read " + s.words[i]);
            break;
        }
        sds_resbuf* found = nullptr;
        for (sds_resbuf* rb = list; rb && !found; rb = rb == lastOwn ? nullptr : rb->rbnext)
            if (rb->restype == item->restype)
                found = rb;
        if (found)
        {
            // the new value takes the old one's place; the old one is freed with `item`
            std::swap(found->resval, item->resval);
            sds_relrb(item);
        }
        else
        {
            tail->rbnext = item;
            tail = item;
        }
    }
    if (status == 0)
    {
        const int answer = sds_entmod_ex(list, 1);
        sdshost_log("modify", (s.Arg(1) + (answer == SDS_OK ? " changed" : " refused")).c_str());
    }
    sds_relrb(list);
    return status;
}

int Erase(Session& s)
{
    sds_name ent = {0, 0};
    const std::string handle = s.Handle(1);
    if (sdshost_find_handle(handle.c_str(), ent) != SDS_OK)
        return s.Fail("no object with handle " + handle);
    sdshost_log("erase", (handle + (sds_entdel(ent) == SDS_OK ? " erased" : " refused")).c_str());
    return 0;
}

int DictAdd(Session& s)
{
    sds_name dict = {0, 0}, obj = {0, 0};
    if (s.Arg(1) == "nod" || s.Arg(1) == "groups")
        sds_namedobjdict(dict);
    else
        sdshost_find_handle(s.Arg(1).c_str(), dict);
    if (s.Arg(1) == "groups")
    {
        sds_resbuf* groups = sds_dictsearch(dict, L"ACAD_GROUP", 0);
        dict[0] = groups ? groups->resval.rlname[0] : 0;
        dict[1] = groups ? groups->resval.rlname[1] : 0;
        sds_relrb(groups);
    }
    sdshost_find_handle(s.Arg(3).c_str(), obj);
    wchar_t key[256] = L"";
    MultiByteToWideChar(CP_UTF8, 0, s.Arg(2).c_str(), -1, key, 256);
    const int answer = sds_dictadd(dict, key, obj);
    sdshost_log("dictadd", (s.Arg(2) + (answer == SDS_OK ? " added" : " refused")).c_str());
    return 0;
}

// Logs each line of a text made by the host under the transcript's tag.
void LogLines(const char* tag, const std::string& text)
{
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line))
        sdshost_log(tag, line.c_str());
}

int AppData(Session& s)
{
    if (!s.appData.path.empty())
        return s.Fail("the session has its application-data folder already");
    if (s.Arg(1) != "temp")
    {
        // a folder sessions share, as two host windows of one user do
        const std::wstring shared = FromUtf8(s.Arg(1));
        if (shared.empty() || (!CreateDirectoryW(shared.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS))
            return s.Fail("cannot make the application-data folder " + s.Arg(1));
        wchar_t full[MAX_PATH];
        const DWORD length = GetFullPathNameW(shared.c_str(), MAX_PATH, full, nullptr);
        if (length == 0 || length >= MAX_PATH)
            return s.Fail("cannot name the application-data folder " + s.Arg(1));
        s.appData.path = full;
        s.appData.owned = false;
        if (sdshost_set_appdata_folder(Convert(s.appData.path, CP_UTF8).c_str()) != SDS_OK)
            return s.Fail("cannot set the application-data folder");
        sdshost_log("appdata", Convert(s.appData.path, CP_UTF8).c_str());
        return 0;
    }
    // The folder is made under a name nobody holds: a temporary file's name,
    // given back and made a folder, could be taken by another session in
    // between, and two sessions would share (and remove) one folder.
    wchar_t base[MAX_PATH];
    GetTempPathW(MAX_PATH, base);
    std::wstring name;
    for (unsigned int n = 0;; ++n)
    {
        wchar_t leaf[64];
        swprintf(leaf, 64, L"app%lx-%x.tmp", static_cast<unsigned long>(GetCurrentProcessId()), n);
        name = std::wstring(base) + leaf;
        if (CreateDirectoryW(name.c_str(), nullptr))
            break;
        if (GetLastError() != ERROR_ALREADY_EXISTS || n == 0xFFFF)
            return s.Fail("cannot make an application-data folder");
    }
    s.appData.path = name;
    if (sdshost_set_appdata_folder(Convert(s.appData.path, CP_UTF8).c_str()) != SDS_OK)
        return s.Fail("cannot set the application-data folder");
    sdshost_log("appdata", Convert(s.appData.path, CP_UTF8).c_str());
    return 0;
}

int Meet(Session& s)
{
    const std::wstring folder = FromUtf8(s.Arg(1));
    const long count = static_cast<long>(s.Num(2));
    if (folder.empty() || count < 1)
        return s.Fail("meet FOLDER COUNT");
    if (!CreateDirectoryW(folder.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
        return s.Fail("cannot make " + s.Arg(1));
    wchar_t leaf[32];
    swprintf(leaf, 32, L"\\%lx", static_cast<unsigned long>(GetCurrentProcessId()));
    HANDLE mark = CreateFileW((folder + leaf).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (mark == INVALID_HANDLE_VALUE)
        return s.Fail("cannot leave a mark in " + s.Arg(1));
    CloseHandle(mark);
    // a bound no loaded machine reaches: the other sessions start within seconds
    const ULONGLONG giveUp = GetTickCount64() + 2 * 60 * 1000;
    for (;;)
    {
        long marks = 0;
        WIN32_FIND_DATAW found;
        HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &found);
        for (BOOL more = find != INVALID_HANDLE_VALUE; more; more = FindNextFileW(find, &found))
            if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                ++marks;
        if (find != INVALID_HANDLE_VALUE)
            FindClose(find);
        if (marks >= count)
            return 0;
        if (GetTickCount64() > giveUp)
            return s.Fail("only " + std::to_string(marks) + " of " + s.Arg(2) + " sessions came to meet");
        Sleep(1);
    }
}

int WriteFileBelowAppData(Session& s)
{
    if (s.appData.path.empty())
        return s.Fail("no application-data folder (appdata temp)");
    const std::wstring path = s.appData.path + L"\\" + FromUtf8(s.Arg(1));
    std::string text = s.Arg(2);
    for (size_t at = text.find("\\n"); at != std::string::npos; at = text.find("\\n", at + 2))
        text.replace(at, 2, "\r\n");
    const std::string bytes = Convert(FromUtf8(text), kFileCodePage);
    // the folders on the way are made as needed
    for (size_t at = path.find(L'\\', s.appData.path.size() + 1); at != std::wstring::npos;
         at = path.find(L'\\', at + 1))
        CreateDirectoryW(path.substr(0, at).c_str(), nullptr);
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    int status = 0;
    if (file == INVALID_HANDLE_VALUE ||
        !WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr))
        status = s.Fail("cannot write " + s.Arg(1));
    if (file != INVALID_HANDLE_VALUE)
        CloseHandle(file);
    return status;
}

int TypeFile(Session& s)
{
    // ".\NAME" is a file of the working folder (one the plug-in wrote there)
    const bool here = s.Arg(1).rfind(".\\", 0) == 0;
    if (s.appData.path.empty() && !here)
        return s.Fail("no application-data folder (appdata temp)");
    const std::wstring path =
        here ? WorkingFolder() + FromUtf8(s.Arg(1).substr(2)) : s.appData.path + L"\\" + FromUtf8(s.Arg(1));
    std::ifstream file(path.c_str(), std::ios::binary);
    if (!file)
    {
        sdshost_log("file", (s.Arg(1) + " is missing").c_str());
        return 0;
    }
    std::string fileLine;
    while (std::getline(file, fileLine))
    {
        if (!fileLine.empty() && fileLine.back() == '\r')
            fileLine.pop_back();
        sdshost_log("file", Convert(FromAnsi(fileLine), CP_UTF8).c_str());
    }
    return 0;
}

// The open undo groups and selection sets, the command echo (a setting a
// command puts back) and what the take-off objects of the drawing hold:
// logged, kept under a name, or compared with kept ones.
int Audit(Session& s)
{
    const std::string now = "undo " + std::to_string(sdshost_undo_depth()) + ", sets " +
                            std::to_string(sdshost_open_selection_sets()) + ", echo " +
                            std::to_string(sdshost_get_sysvar_int("CMDECHO")) + "\n" + sdshost_audit("Tarvelonium");
    if (s.Arg(1) == "save")
    {
        s.audits[s.Arg(2)] = now;
        return 0;
    }
    std::string same;
    if (s.Arg(1) == "check")
    {
        for (size_t i = 2; i < s.words.size() && same.empty(); ++i)
        {
            auto kept = s.audits.find(s.words[i]);
            if (kept != s.audits.end() && kept->second == now)
                same = s.words[i];
        }
        sdshost_log("audit", same.empty() ? "differs" : ("as " + same).c_str());
    }
    if (same.empty())
        LogLines("audit", now);
    return 0;
}

// Fails the script unless the count the host gives is the line's number.
int ExpectCount(Session& s, int count, const char* what)
{
    if (count != static_cast<int>(s.Num(1)))
        return s.Fail(std::to_string(count) + " " + what);
    return 0;
}

const Verb kVerbs[] = {
    {nullptr, nullptr, "The plug-in:", nullptr},
    {"load", "PATH", "load a plug-in DLL (icrxEntryPoint 1)",
     [](Session& s) {
         return sdshost_load_module(s.Arg(1).c_str()) == SDS_OK ? 0 : s.Fail("cannot load " + s.Arg(1));
     }},
    {"invoke", "NAME",
     "run a registered command (icrxEntryPoint 5); the script\n"
     "fails when the command leaves queued answers unused",
     [](Session& s) {
         sdshost_invoke(s.Arg(1).c_str());
         return s.CheckQueuedAnswers(s.Arg(1));
     }},
    {"keep-queued", "", "the next command may leave queued answers for later",
     [](Session& s) {
         s.keepQueued = true;
         return 0;
     }},
    {"invoke-code", "N", "invoke with any function code",
     [](Session& s) {
         sdshost_invoke_code(static_cast<int>(s.Num(1)));
         return s.CheckQueuedAnswers("command " + s.Arg(1));
     }},
    {"entry", "CODE", "call icrxEntryPoint with any code",
     [](Session& s) {
         sdshost_call_entry(static_cast<unsigned int>(s.Num(1)));
         return 0;
     }},
    {"notify", "TYPE [TEXT [VALUE]]", "fire a notification now",
     [](Session& s) {
         sdshost_notify(static_cast<int>(s.Num(1)), s.Arg(2).c_str(), s.Num(3));
         return 0;
     }},
    {"notify-during", "CALL TYPE [TEXT [VALUE]]", "fire it from inside the plug-in's next host call CALL",
     [](Session& s) {
         sdshost_notify_during(s.Arg(1).c_str(), static_cast<int>(s.Num(2)), s.Arg(3).c_str(), s.Num(4));
         return 0;
     }},
    {"messagebox", "ANSWER", "answer the next message box (1 OK, 2 Cancel, 6 Yes, 7 No)",
     [](Session& s) {
         sdshost_queue_messagebox_answer(static_cast<int>(s.Num(1)));
         return 0;
     }},
    {"dialog", "TEMPLATE STEP... ok|cancel",
     "answer the next modal dialog, which must be of that\n"
     "template: each step \"ID=TEXT\" sets a control's text\n"
     "(in a drop-down list or a list box, chooses the entry\n"
     "of that text),\n"
     "\"click=ID\" clicks a button, \"menu=ID\" chooses a command\n"
     "of the dialog's menu (a dialog it opens is answered by\n"
     "the next answers first), \"at=ID:X:Y\" clicks inside a\n"
     "control at a point of its client area, \"type=TEXT\" types\n"
     "into what has the focus, \"key=NAME\" presses return,\n"
     "escape, tab, delete, up or down there, \"picture=PATH\" saves the\n"
     "dialog as it stands as a BMP (a relative PATH is of the\n"
     "folder the runner was started in);\n"
     "then OK or Cancel",
     Dialog},
    {"dialog", "file PATH",
     "answer the next common file dialog with PATH and OK\n"
     "(a relative PATH is of the script's folder; \".\\NAME\"\n"
     "of the working folder)",
     Dialog},
    {"sysvar", "NAME VALUE", "set a system variable (a number, or a text)",
     [](Session& s) {
         if (IsNumber(s.Arg(2)))
             sdshost_set_sysvar_int(s.Arg(1).c_str(), static_cast<int>(s.Num(2)));
         else
             sdshost_set_sysvar_string(s.Arg(1).c_str(), s.Arg(2).c_str());
         return 0;
     }},
    {"errno", "settable|read-only",
     "whether the plug-in may write \"ERRNO\" (hosts of the\n"
     "other family keep it to themselves; --errno-read-only\n"
     "starts the session so)",
     [](Session& s) {
         if (s.Arg(1) != "settable" && s.Arg(1) != "read-only")
             return s.Fail("errno is settable or read-only");
         sdshost_errno_read_only(s.Arg(1) == "read-only");
         sdshost_log("errno", s.Arg(1).c_str());
         return 0;
     }},
    {"drawing", "open|closed", "whether a drawing view is open",
     [](Session& s) {
         sdshost_set_drawing_open(s.Arg(1) != "closed");
         return 0;
     }},
    {"commands", "", "list the registered commands",
     [](Session&) {
         std::ostringstream list;
         for (int i = 0; i < sdshost_command_count(); ++i)
             list << (i ? " " : "") << sdshost_command_name(i) << "=" << sdshost_command_code(i);
         sdshost_log("commands", list.str().c_str());
         return 0;
     }},
    {"unload", "", "icrxEntryPoint 2",
     [](Session&) {
         sdshost_unload_module();
         return 0;
     }},
    {nullptr, nullptr, "The drawing and the user's answers:", nullptr},
    {"reset", "", "a fresh drawing (no queued input, no sets)",
     [](Session&) {
         sdshost_reset_drawing();
         return 0;
     }},
    {"make", "CODE=VALUE ...",
     "make an object (\"0=LINE 8=walls 10=0,0 11=5,0\");\n"
     "its handle is logged and can be named \"last\"",
     Make},
    {"label", "NAME",
     "names the last made object: \"@NAME\" in any later\n"
     "line stands for its handle",
     [](Session& s) {
         s.labels[s.Arg(1)] = s.lastHandle;
         return 0;
     }},
    {"point", "X Y [Z]", "answer the next point prompt (or a pick that hits nothing)",
     [](Session& s) {
         sdshost_queue_point(s.Real(1), s.Real(2), s.Real(3));
         return 0;
     }},
    {"pick", "HANDLE|last [X Y [Z]]", "answer the next entity selection", Pick},
    {"pickfirst", "HANDLE|last", "add an entity to the host's pick-first set", Pick},
    {"modify", "HANDLE CODE=VALUE ...",
     "change an object as a plug-in does (sds_entget, then\n"
     "sds_entmod_ex): each word replaces the first group of\n"
     "its code the object had, or is added at the end",
     Modify},
    {"erase", "HANDLE|last", "erase an object as the user does (sds_entdel; erasing it again brings it back)", Erase},
    {"dictadd", "DICT|nod|groups KEY OBJ",
     "add OBJ to the dictionary DICT (handles, \"nod\": the\n"
     "named-object dictionary, or \"groups\": its \"ACAD_GROUP\")\n"
     "under KEY",
     DictAdd},
    {"text", "TEXT", "answer a text or keyword prompt",
     [](Session& s) {
         sdshost_queue_text(s.Arg(1).c_str());
         return 0;
     }},
    {"enter", "", "answer the next prompt with ENTER",
     [](Session&) {
         sdshost_queue_enter();
         return 0;
     }},
    {"esc", "", "answer the next prompt with Esc",
     [](Session&) {
         sdshost_queue_cancel();
         return 0;
     }},
    {"answer", "CODE", "answer the next prompt with any result code",
     [](Session& s) {
         sdshost_queue_result(static_cast<int>(s.Num(1)));
         return 0;
     }},
    {"fail", "CALL CODE", "the plug-in's next host call CALL answers CODE",
     [](Session& s) {
         sdshost_fail_next(s.Arg(1).c_str(), static_cast<int>(s.Num(2)));
         return 0;
     }},
    {"cap", "N", "at most N open selection sets",
     [](Session& s) {
         sdshost_set_selection_cap(static_cast<int>(s.Num(1)));
         return 0;
     }},
    {"entry-owners", "on|off",
     "whether sds_dictadd makes the dictionary the owner\n"
     "(330) of what it adds, as some hosts do (off at first,\n"
     "as the strictest host)",
     [](Session& s) {
         if (s.Arg(1) != "on" && s.Arg(1) != "off")
             return s.Fail("entry-owners takes on or off: " + s.line);
         sdshost_set_entry_owners(s.Arg(1) == "on" ? 1 : 0);
         return 0;
     }},
    {nullptr, nullptr, "What the session shows and checks:", nullptr},
    {"objects", "[all]", "log the drawing's objects (\"all\": a fresh drawing's too)",
     [](Session& s) {
         LogLines("object", sdshost_dump_objects(s.Arg(1) == "all"));
         return 0;
     }},
    {"sets", "", "log how many selection sets are open",
     [](Session&) {
         const std::string text = "open " + std::to_string(sdshost_open_selection_sets()) + ", at most " +
                                  std::to_string(sdshost_peak_selection_sets());
         sdshost_log("sets", text.c_str());
         return 0;
     }},
    {"expect", "TEXT", "fail unless the transcript holds TEXT",
     [](Session& s) {
         return HostTranscript().find(s.Arg(1)) == std::string::npos ? s.Fail("transcript lacks: " + s.Arg(1)) : 0;
     }},
    {"expect-not", "TEXT", "fail if the transcript holds TEXT",
     [](Session& s) {
         return HostTranscript().find(s.Arg(1)) != std::string::npos ? s.Fail("transcript holds: " + s.Arg(1)) : 0;
     }},
    {"expect-sets", "N", "fail unless N selection sets are open",
     [](Session& s) { return ExpectCount(s, sdshost_open_selection_sets(), "selection sets open"); }},
    {"expect-undo", "N", "fail unless N undo groups are open",
     [](Session& s) { return ExpectCount(s, sdshost_undo_depth(), "undo groups open"); }},
    {"expect-sysvar", "NAME N", "fail unless the system variable holds the number N",
     [](Session& s) {
         const int value = sdshost_get_sysvar_int(s.Arg(1).c_str());
         if (value != static_cast<int>(s.Num(2)))
             return s.Fail(s.Arg(1) + " is " + std::to_string(value));
         return 0;
     }},
    {"expect-pickfirst", "N", "fail unless the pick-first set holds N entities",
     [](Session& s) { return ExpectCount(s, sdshost_pickfirst_count(), "entities in the pick-first set"); }},
    {"print", "", "print the transcript so far and clear it",
     [](Session&) {
         PrintTranscript();
         sdshost_clear_transcript();
         return 0;
     }},
    {"keep", "", "keep a copy of the drawing and its system variables",
     [](Session&) {
         sdshost_keep_drawing(0);
         return 0;
     }},
    {"restore", "",
     "put the kept copy back with its system variables (as after\n"
     "a reset: no sets, input, forced answers, dialog or message\n"
     "box answers)",
     [](Session&) {
         sdshost_keep_drawing(1);
         return 0;
     }},
    {"audit", "[save NAME | check NAME...]",
     "the open undo groups and selection sets, CMDECHO and what the\n"
     "take-off objects of the drawing hold (sdshost_audit):\n"
     "logged; kept under NAME; or compared with the ones kept\n"
     "under the NAMEs, logging the one it equals (\"as NAME\")\n"
     "or, when none, \"differs\" and every line",
     Audit},
    {"trace", "on|off", "log each host call the plug-in makes (\"[call] NAME\")",
     [](Session& s) {
         sdshost_trace_calls(s.Arg(1) == "on" ? 1 : 0);
         return 0;
     }},
    {"clock", "LABEL", "log \"LABEL +N ms\": the time since the previous clock line",
     [](Session& s) {
         sdshost_log("clock", ClockLine(s.Arg(1)).c_str());
         return 0;
     }},
    {nullptr, nullptr, "Drawing files (paths relative to the runner's folder or absolute):", nullptr},
    {"open-dxf", "PATH", "open an ASCII DXF drawing in place of the current one",
     [](Session& s) {
         return sdshost_open_dxf(DrawingFilePath(s.Arg(1)).c_str()) == SDS_OK ? 0 : s.Fail(sdshost_dxf_error());
     }},
    {"save-dxf", "PATH [replace]",
     "save the drawing as DXF to a new file (\"replace\":\n"
     "an existing file, the drawing's own included)",
     [](Session& s) {
         return sdshost_save_dxf(DrawingFilePath(s.Arg(1)).c_str(), s.Arg(2) == "replace") == SDS_OK
                    ? 0
                    : s.Fail(sdshost_dxf_error());
     }},
    {"summary", "", "log the drawing's layers and entity counts",
     [](Session&) {
         LogLines("summary", sdshost_drawing_summary());
         return 0;
     }},
    {"xrecords", "TYPE KEY",
     "for every live entity of TYPE whose extension\n"
     "dictionary holds KEY (or, with none there, KEY~new or\n"
     "KEY~old, as the plug-in reads):\n"
     "its handle, layer, and the values of the xrecords\n"
     "under it, in order",
     [](Session& s) {
         LogXrecords(s.Arg(1), s.Arg(2));
         return 0;
     }},
    {nullptr, nullptr, "The user's files:", nullptr},
    {"appdata", "temp|FOLDER",
     "a fresh, empty application-data folder for the\n"
     "session, seen by this process only (the default\n"
     "comes back at the end); or FOLDER, made when\n"
     "missing, which sessions side by side share and\n"
     "which stays",
     AppData},
    {"meet", "FOLDER COUNT",
     "wait until COUNT sessions have come to a meet line\n"
     "naming FOLDER (each leaves a file of its process\n"
     "there), so that what follows runs in all of them at\n"
     "once; gives up after two minutes",
     Meet},
    {"write", "PATH TEXT",
     "write a file below that folder, making its folders\n"
     "(\"\\n\" in TEXT is a line break; the text goes in\n"
     "Windows-1250, as the project's files hold it)",
     WriteFileBelowAppData},
    {"type", "PATH",
     "log each line of a file below that folder (\".\\NAME\":\n"
     "of the working folder)",
     TypeFile},
    {nullptr, nullptr, "The runner itself:", nullptr},
    {"memory", "",
     "log the process's peak working set and its working set\n"
     "now, in bytes (\"memory: peak P now N\")",
     [](Session& s) {
         PROCESS_MEMORY_COUNTERS counters = {};
         counters.cb = sizeof counters;
         if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters))
             return s.Fail("the process's memory counters cannot be read");
         const std::string text =
             "peak " + std::to_string(counters.PeakWorkingSetSize) + " now " + std::to_string(counters.WorkingSetSize);
         sdshost_log("memory", text.c_str());
         return 0;
     }},
};

const Verb* FindVerb(const std::string& name)
{
    for (const Verb& verb : kVerbs)
        if (verb.name && name == verb.name)
            return &verb;
    return nullptr;
}

void PrintUsage(std::FILE* out)
{
    std::fprintf(out, "%s\n\n", kUsageLine);
    std::fputs("Plays SCRIPT against the stand-in host, then prints the transcript.\n"
               "Script lines are UTF-8; words split at blanks, \"double quotes\" keep blanks;\n"
               "a line beginning with # is a comment.\n",
               out);
    const int column = 32;
    for (const Verb& verb : kVerbs)
    {
        if (!verb.name)
        {
            std::fprintf(out, "\n%s\n", verb.help);
            continue;
        }
        std::string form = std::string("  ") + verb.name;
        if (*verb.arguments)
            form += std::string(" ") + verb.arguments;
        // a long form puts its help below it
        if (form.size() + 1 > static_cast<size_t>(column))
            form += "\n" + std::string(column, ' ');
        else
            form.resize(column, ' ');
        std::string help = verb.help;
        for (size_t at = help.find('\n'); at != std::string::npos; at = help.find('\n', at + 1))
            help.insert(at + 1, std::string(column, ' '));
        std::fprintf(out, "%s%s\n", form.c_str(), help.c_str());
    }
}

// "@NAME" stands for the handle labelled NAME.
void ReplaceLabels(std::string& line, const std::map<std::string, std::string>& labels)
{
    for (size_t at = line.find('@'); at != std::string::npos; at = line.find('@', at))
    {
        size_t end = at + 1;
        while (end < line.size() && (std::isalnum(static_cast<unsigned char>(line[end])) || line[end] == '_'))
            ++end;
        auto found = labels.find(line.substr(at + 1, end - at - 1));
        if (found == labels.end())
        {
            ++at;
            continue;
        }
        line.replace(at, end - at, found->second);
        at += found->second.size();
    }
}
} // namespace

int main(int argc, char** argv)
{
    // The C library writes an unbuffered stdout a byte or a line at a time,
    // each write asking the wine server whether it is a console: a session's
    // transcript costs thousands of round trips. Buffered, a print is one write.
    static char outBuffer[1 << 16];
    std::setvbuf(stdout, outBuffer, _IOFBF, sizeof outBuffer);
    if (argc >= 2 && std::strcmp(argv[1], "--help") == 0)
    {
        PrintUsage(stdout);
        return 0;
    }
    int scriptArg = 1;
    if (argc >= 2 && std::strcmp(argv[1], "--errno-read-only") == 0)
    {
        sdshost_errno_read_only(1);
        sdshost_log("errno", "read-only");
        scriptArg = 2;
    }
    if (argc <= scriptArg)
    {
        std::fprintf(stderr, "%s\n", kUsageLine);
        return 2;
    }
    const char* script = argv[scriptArg];
    std::ifstream in(script, std::ios::binary);
    if (!in)
    {
        std::fprintf(stderr, "cannot open script %s\n", script);
        return 2;
    }
    WorkingFolder(); // taken before anything can move the current folder
    Session session;
    session.scriptFolder = ScriptFolder(script);
    int status = 0;
    // No dialog of a session waits for a user who is not there.
    sdshost_answer_dialogs(1);
    while (status == 0 && std::getline(in, session.line))
    {
        ++session.lineNo;
        ReplaceLabels(session.line, session.labels);
        session.words = SplitWords(session.line);
        if (session.words.empty() || session.words[0][0] == '#')
            continue;
        // A quote cannot be escaped: the one of \" ends the quoted word, and
        // the next quote opens a word that takes the rest of the line.
        const size_t quotes = static_cast<size_t>(std::count(session.line.begin(), session.line.end(), '"'));
        if (session.line.find("\\\"") != std::string::npos || quotes % 2 != 0)
        {
            status = session.Fail("the double quotes do not pair (a quote inside a quoted word cannot be escaped): " +
                                  session.line);
            break;
        }
        sdshost_log("script", session.line.c_str());
        const Verb* verb = FindVerb(session.words[0]);
        if (verb)
        {
            status = verb->run(session);
        }
        else
        {
            status = session.Fail("unknown verb " + session.words[0]);
            std::fprintf(stderr, "%s\n", kUsageLine);
        }
    }
    if (sdshost_module_loaded())
        sdshost_unload_module();
    PrintTranscript();
    return status;
}
