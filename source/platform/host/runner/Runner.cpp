// The stand-in host's runner: loads a plug-in and plays a script of user
// actions against it, then prints the transcript.
//
// Script lines (UTF-8; words split at blanks, "double quotes" keep blanks):
//   load PATH                      load a plug-in DLL (icrxEntryPoint 1)
//   invoke NAME                    run a registered command (icrxEntryPoint 5)
//   invoke-code N                  invoke with any function code
//   entry CODE                     call icrxEntryPoint with any code
//   notify TYPE [TEXT [VALUE]]     fire a notification now
//   notify-during CALL TYPE [TEXT [VALUE]]
//                                  fire it from inside the plug-in's next host call CALL
//   messagebox ANSWER              answer the next message box (1 OK, 2 Cancel, 6 Yes, 7 No)
//   dialog TEMPLATE STEP... ok|cancel
//                                  answer the next modal dialog, which must be of that
//                                  template: each step "ID=TEXT" sets a control's text
//                                  (in a drop-down list, chooses the entry of that text),
//                                  "click=ID" clicks a button; then OK or Cancel
//   dialog file PATH               answer the next common file dialog with PATH and OK
//   sysvar NAME VALUE              set a system variable (a number, or a text)
//   drawing open|closed            whether a drawing view is open
//   commands                       list the registered commands
//   expect TEXT                    fail unless the transcript holds TEXT
//   unload                         icrxEntryPoint 2
// The drawing and the user's answers:
//   reset                          a fresh drawing (no queued input, no sets)
//   keep | restore                 keep a copy of the drawing / put the kept copy back
//                                  (as after a reset: no sets, input or forced answers)
//   make CODE=VALUE ...            make an object ("0=LINE 8=walls 10=0,0 11=5,0");
//                                  its handle is logged and can be named "last"
//   point X Y [Z]                  answer the next point prompt (or a pick that hits nothing)
//   pick HANDLE|last [X Y [Z]]     answer the next entity selection
//   label NAME                     names the last made object: "@NAME" in any later
//                                  line stands for its handle
//   modify HANDLE CODE=VALUE ...   change an object as a plug-in does (sds_entget, then
//                                  sds_entmod_ex): each word replaces the first group of
//                                  its code the object had, or is added at the end
//   erase HANDLE|last              erase an object as the user does (sds_entdel)
//   dictadd DICT|nod KEY OBJ       add OBJ to the dictionary DICT (handles, or "nod":
//                                  the named-object dictionary) under KEY
//   text TEXT                      answer a text or keyword prompt
//   enter | esc                    answer the next prompt with ENTER / Esc
//   answer CODE                    answer the next prompt with any result code
//   fail CALL CODE                 the plug-in's next host call CALL answers CODE
//   pickfirst HANDLE|last          add an entity to the host's pick-first set
//   cap N                          at most N open selection sets
//   objects [all]                  log the drawing's objects ("all": a fresh drawing's too)
//   sets                           log how many selection sets are open
//   audit [save NAME | check NAME...]
//                                  the open undo groups and selection sets and what the
//                                  take-off objects of the drawing hold (sdshost_audit):
//                                  logged; kept under NAME; or compared with the ones kept
//                                  under the NAMEs, logging the one it equals ("as NAME")
//                                  or, when none, "differs" and every line
//   trace on|off                   log each host call the plug-in makes ("[call] NAME")
//   expect-not TEXT                fail if the transcript holds TEXT
//   expect-sets N                  fail unless N selection sets are open
//   expect-undo N                  fail unless N undo groups are open
//   expect-pickfirst N             fail unless the pick-first set holds N entities
//   print                          print the transcript so far and clear it
// Drawing files (paths relative to the runner's folder or absolute):
//   open-dxf PATH                  open an ASCII DXF drawing in place of the current one
//   save-dxf PATH [replace]        save the drawing as DXF to a new file ("replace":
//                                  an existing file, the drawing's own included)
//   summary                        log the drawing's layers and entity counts
//   xrecords TYPE KEY              for every live entity of TYPE whose extension
//                                  dictionary holds KEY: its handle, layer, and the
//                                  values of the xrecords under KEY, in order
// The user's files:
//   appdata temp                   a fresh, empty application-data folder for the
//                                  session (the default comes back at the end)
//   write PATH TEXT                write a file below that folder, making its folders
//                                  ("\n" in TEXT is a line break; the text goes in the
//                                  ANSI code page)
//   type PATH                      log each line of a file below that folder (".\NAME":
//                                  of the working folder)
//   # ...                          a comment
#include <windows.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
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
bool IsNumber(const std::string& s)
{
    if (s.empty())
        return false;
    char* end = nullptr;
    std::strtol(s.c_str(), &end, 10);
    return end && *end == '\0';
}

// The transcript without the runner's own echo of the script, so that an
// expectation never finds its text in the script lines themselves.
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
    if ((code >= 0 && code <= 9) || (code >= 100 && code <= 109) || (code >= 300 && code <= 309)) {
        const int n = MultiByteToWideChar(CP_UTF8, 0, value.c_str(), -1, nullptr, 0);
        rb->resval.rstring = static_cast<wchar_t*>(sds_calloc(static_cast<size_t>(n > 0 ? n : 1), sizeof(wchar_t)));
        if (n > 0)
            MultiByteToWideChar(CP_UTF8, 0, value.c_str(), -1, rb->resval.rstring, n);
    } else if ((code >= 60 && code <= 79) || (code >= 370 && code <= 389)) {
        rb->resval.rint = static_cast<short>(std::atoi(value.c_str()));
    } else if (code >= 90 && code <= 99) {
        rb->resval.rlong = std::atoi(value.c_str());
    } else if (code >= 40 && code <= 59) {
        rb->resval.rreal = std::strtod(value.c_str(), nullptr);
    } else if (code >= 10 && code <= 19) {
        const char* p = value.c_str();
        char* end = nullptr;
        for (int i = 0; i < 3 && *p; ++i) {
            rb->resval.rpoint[i] = std::strtod(p, &end);
            p = *end == ',' ? end + 1 : end;
        }
    } else if (code >= 330 && code <= 369) {
        sdshost_find_handle(value.c_str(), rb->resval.rlname);
    } else {
        sds_relrb(rb);
        return nullptr;
    }
    return rb;
}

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

std::wstring FromAnsi(const std::string& text)
{
    const int n = MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, nullptr, 0);
    std::wstring out(n > 0 ? static_cast<size_t>(n) : 1u, L'\0');
    if (n > 0)
        MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, &out[0], n);
    out.resize(wcslen(out.c_str()));
    return out;
}

void RemoveTree(const std::wstring& path)
{
    WIN32_FIND_DATAW found;
    HANDLE find = FindFirstFileW((path + L"\\*").c_str(), &found);
    if (find != INVALID_HANDLE_VALUE) {
        do {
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
    ~AppDataFolder()
    {
        if (path.empty())
            return;
        sdshost_set_appdata_folder(nullptr);
        RemoveTree(path);
    }
};

std::string ValueText(const sds_resbuf* rb)
{
    const int code = rb->restype;
    char number[64];
    if ((code >= 0 && code <= 9) || (code >= 300 && code <= 309) || (code >= 1000 && code <= 1009)) {
        return rb->resval.rstring ? Convert(rb->resval.rstring, CP_UTF8) : std::string();
    } else if ((code >= 60 && code <= 79) || (code >= 170 && code <= 179) || (code >= 270 && code <= 289)) {
        std::snprintf(number, sizeof number, "%d", rb->resval.rint);
    } else if ((code >= 90 && code <= 99) || (code >= 1071 && code <= 1071)) {
        std::snprintf(number, sizeof number, "%ld", static_cast<long>(rb->resval.rlong));
    } else if ((code >= 40 && code <= 59) || (code >= 140 && code <= 149) || (code >= 1040 && code <= 1042)) {
        std::snprintf(number, sizeof number, "%.10g", rb->resval.rreal);
    } else if (code >= 10 && code <= 19) {
        std::snprintf(number, sizeof number, "%.10g,%.10g", rb->resval.rpoint[0], rb->resval.rpoint[1]);
    } else {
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
    for (const sds_resbuf* rb = list; rb; rb = rb->rbnext) {
        const int code = rb->restype;
        if (code == -1 || code == 0 || code == 5 || code == 100 || code == 102 || code == 330 || code == 360 ||
            code == 280)
            continue;
        if (code == 70 && !markSeen) {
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
        if (rb->restype == -1) {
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
    for (int ok = sds_entnext(nullptr, next); ok == SDS_OK; ok = sds_entnext(ent, next)) {
        ent[0] = next[0];
        ent[1] = next[1];
        sds_resbuf* list = sds_entget(ent);
        std::wstring entType, layer;
        sds_name xdict = {0, 0};
        for (const sds_resbuf* rb = list; rb; rb = rb->rbnext) {
            if (rb->restype == 0 && rb->resval.rstring)
                entType = rb->resval.rstring;
            else if (rb->restype == 8 && rb->resval.rstring)
                layer = rb->resval.rstring;
            else if (rb->restype == 360 && !xdict[0] && !xdict[1]) {
                xdict[0] = rb->resval.rlname[0];
                xdict[1] = rb->resval.rlname[1];
            }
        }
        sds_relrb(list);
        if (entType != wideType || (!xdict[0] && !xdict[1]))
            continue;
        sds_name holder = {0, 0};
        TakeEntityName(sds_dictsearch(xdict, wideKey.c_str(), 0), holder);
        if (!holder[0] && !holder[1])
            continue;
        std::string values;
        for (sds_resbuf* item = sds_dictnext(holder, 1); item; item = sds_dictnext(holder, 0)) {
            sds_name xrecord = {0, 0};
            TakeEntityName(item, xrecord);
            values += (values.empty() ? "" : " | ") + XrecordValues(xrecord);
        }
        sdshost_log("xrecords", (type + " " + sdshost_handle_of(ent) + " on " + Convert(layer, CP_UTF8) + ": " +
                                 values).c_str());
    }
}

int Fail(int lineNo, const std::string& message)
{
    std::fprintf(stderr, "script line %d: %s\n", lineNo, message.c_str());
    return 2;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: sdsrunner SCRIPT\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "cannot open script %s\n", argv[1]);
        return 2;
    }
    std::string line;
    int lineNo = 0;
    int status = 0;
    std::string lastHandle;
    std::map<std::string, std::string> labels;
    std::map<std::string, std::string> audits;
    AppDataFolder appData;
    // No dialog of a session waits for a user who is not there.
    sdshost_answer_dialogs(1);
    while (status == 0 && std::getline(in, line)) {
        ++lineNo;
        // "@NAME" stands for the handle labelled NAME.
        for (size_t at = line.find('@'); at != std::string::npos; at = line.find('@', at)) {
            size_t end = at + 1;
            while (end < line.size() && (std::isalnum(static_cast<unsigned char>(line[end])) || line[end] == '_'))
                ++end;
            auto found = labels.find(line.substr(at + 1, end - at - 1));
            if (found == labels.end()) {
                ++at;
                continue;
            }
            line.replace(at, end - at, found->second);
            at += found->second.size();
        }
        const std::vector<std::string> w = SplitWords(line);
        if (w.empty() || w[0][0] == '#')
            continue;
        const std::string& verb = w[0];
        auto arg = [&](size_t i) { return i < w.size() ? w[i] : std::string(); };
        auto num = [&](size_t i) { return static_cast<intptr_t>(std::strtoll(arg(i).c_str(), nullptr, 10)); };
        sdshost_log("script", line.c_str());
        if (verb == "load") {
            if (sdshost_load_module(arg(1).c_str()) != SDS_OK)
                status = Fail(lineNo, "cannot load " + arg(1));
        } else if (verb == "unload") {
            sdshost_unload_module();
        } else if (verb == "invoke") {
            sdshost_invoke(arg(1).c_str());
        } else if (verb == "invoke-code") {
            sdshost_invoke_code(static_cast<int>(num(1)));
        } else if (verb == "entry") {
            sdshost_call_entry(static_cast<unsigned int>(num(1)));
        } else if (verb == "notify") {
            sdshost_notify(static_cast<int>(num(1)), arg(2).c_str(), num(3));
        } else if (verb == "notify-during") {
            sdshost_notify_during(arg(1).c_str(), static_cast<int>(num(2)), arg(3).c_str(), num(4));
        } else if (verb == "dialog") {
            const size_t at = line.find("dialog") + 6;
            if (sdshost_queue_dialog(line.substr(at).c_str()) != SDS_OK)
                status = Fail(lineNo, "a dialog answer begins with its template id, or is file PATH");
        } else if (verb == "messagebox") {
            sdshost_queue_messagebox_answer(static_cast<int>(num(1)));
        } else if (verb == "sysvar") {
            if (IsNumber(arg(2)))
                sdshost_set_sysvar_int(arg(1).c_str(), static_cast<int>(num(2)));
            else
                sdshost_set_sysvar_string(arg(1).c_str(), arg(2).c_str());
        } else if (verb == "drawing") {
            sdshost_set_drawing_open(arg(1) != "closed");
        } else if (verb == "commands") {
            std::ostringstream list;
            for (int i = 0; i < sdshost_command_count(); ++i)
                list << (i ? " " : "") << sdshost_command_name(i) << "=" << sdshost_command_code(i);
            sdshost_log("commands", list.str().c_str());
        } else if (verb == "expect") {
            if (HostTranscript().find(arg(1)) == std::string::npos)
                status = Fail(lineNo, "transcript lacks: " + arg(1));
        } else if (verb == "reset") {
            sdshost_reset_drawing();
        } else if (verb == "keep" || verb == "restore") {
            sdshost_keep_drawing(verb == "restore" ? 1 : 0);
        } else if (verb == "make") {
            sds_name made = {0, 0};
            const size_t at = line.find("make") + 4;
            if (sdshost_make(line.substr(at).c_str(), made) == SDS_OK && (made[0] || made[1])) {
                lastHandle = sdshost_handle_of(made);
                sdshost_log("made", lastHandle.c_str());
            } else {
                sdshost_log("made", "nothing");
            }
        } else if (verb == "point") {
            sdshost_queue_point(std::strtod(arg(1).c_str(), nullptr), std::strtod(arg(2).c_str(), nullptr),
                                std::strtod(arg(3).c_str(), nullptr));
        } else if (verb == "pick" || verb == "pickfirst") {
            sds_name ent = {0, 0};
            const std::string handle = arg(1) == "last" ? lastHandle : arg(1);
            if (sdshost_find_handle(handle.c_str(), ent) != SDS_OK)
                status = Fail(lineNo, "no object with handle " + handle);
            else if (verb == "pickfirst")
                sdshost_add_pickfirst(ent, 0);
            else
                sdshost_queue_pick(ent, std::strtod(arg(2).c_str(), nullptr), std::strtod(arg(3).c_str(), nullptr),
                                   std::strtod(arg(4).c_str(), nullptr));
        } else if (verb == "text") {
            sdshost_queue_text(arg(1).c_str());
        } else if (verb == "enter") {
            sdshost_queue_enter();
        } else if (verb == "esc") {
            sdshost_queue_cancel();
        } else if (verb == "answer") {
            sdshost_queue_result(static_cast<int>(num(1)));
        } else if (verb == "fail") {
            sdshost_fail_next(arg(1).c_str(), static_cast<int>(num(2)));
        } else if (verb == "cap") {
            sdshost_set_selection_cap(static_cast<int>(num(1)));
        } else if (verb == "objects") {
            const std::string dump = sdshost_dump_objects(arg(1) == "all");
            std::istringstream lines(dump);
            std::string object;
            while (std::getline(lines, object))
                sdshost_log("object", object.c_str());
        } else if (verb == "sets") {
            const std::string text = "open " + std::to_string(sdshost_open_selection_sets()) + ", at most " +
                                     std::to_string(sdshost_peak_selection_sets());
            sdshost_log("sets", text.c_str());
        } else if (verb == "audit") {
            const std::string now = "undo " + std::to_string(sdshost_undo_depth()) + ", sets " +
                                    std::to_string(sdshost_open_selection_sets()) + "\n" +
                                    sdshost_audit("Tarvelonium");
            std::string same;
            if (arg(1) == "save") {
                audits[arg(2)] = now;
                continue;
            }
            if (arg(1) == "check") {
                for (size_t i = 2; i < w.size() && same.empty(); ++i) {
                    auto kept = audits.find(w[i]);
                    if (kept != audits.end() && kept->second == now)
                        same = w[i];
                }
                sdshost_log("audit", same.empty() ? "differs" : ("as " + same).c_str());
            }
            if (same.empty()) {
                std::istringstream lines(now);
                std::string auditLine;
                while (std::getline(lines, auditLine))
                    sdshost_log("audit", auditLine.c_str());
            }
        } else if (verb == "trace") {
            sdshost_trace_calls(arg(1) == "on" ? 1 : 0);
        } else if (verb == "expect-not") {
            if (HostTranscript().find(arg(1)) != std::string::npos)
                status = Fail(lineNo, "transcript holds: " + arg(1));
        } else if (verb == "expect-sets") {
            if (sdshost_open_selection_sets() != static_cast<int>(num(1)))
                status = Fail(lineNo, std::to_string(sdshost_open_selection_sets()) + " selection sets open");
        } else if (verb == "expect-undo") {
            if (sdshost_undo_depth() != static_cast<int>(num(1)))
                status = Fail(lineNo, std::to_string(sdshost_undo_depth()) + " undo groups open");
        } else if (verb == "expect-pickfirst") {
            if (sdshost_pickfirst_count() != static_cast<int>(num(1)))
                status = Fail(lineNo, std::to_string(sdshost_pickfirst_count()) + " entities in the pick-first set");
        } else if (verb == "label") {
            labels[arg(1)] = lastHandle;
        } else if (verb == "modify") {
            sds_name ent = {0, 0};
            sds_resbuf* list = sdshost_find_handle(arg(1).c_str(), ent) == SDS_OK ? sds_entget(ent) : nullptr;
            if (!list) {
                status = Fail(lineNo, "no object with handle " + arg(1));
                continue;
            }
            sds_resbuf* tail = list;
            while (tail->rbnext)
                tail = tail->rbnext;
            sds_resbuf* const lastOwn = tail; // words replace only the object's own groups
            for (size_t i = 2; i < w.size() && status == 0; ++i) {
                sds_resbuf* item = ItemOfWord(w[i]);
                if (!item) {
                    status = Fail(lineNo, "cannot read " + w[i]);
                    break;
                }
                sds_resbuf* found = nullptr;
                for (sds_resbuf* rb = list; rb && !found; rb = rb == lastOwn ? nullptr : rb->rbnext)
                    if (rb->restype == item->restype)
                        found = rb;
                if (found) {
                    // the new value takes the old one's place; the old one is freed with `item`
                    std::swap(found->resval, item->resval);
                    sds_relrb(item);
                } else {
                    tail->rbnext = item;
                    tail = item;
                }
            }
            if (status == 0) {
                const int answer = sds_entmod_ex(list, 1);
                sdshost_log("modify", (arg(1) + (answer == SDS_OK ? " changed" : " refused")).c_str());
            }
            sds_relrb(list);
        } else if (verb == "erase") {
            sds_name ent = {0, 0};
            const std::string handle = arg(1) == "last" ? lastHandle : arg(1);
            if (sdshost_find_handle(handle.c_str(), ent) != SDS_OK)
                status = Fail(lineNo, "no object with handle " + handle);
            else
                sdshost_log("erase", (handle + (sds_entdel(ent) == SDS_OK ? " erased" : " refused")).c_str());
        } else if (verb == "dictadd") {
            sds_name dict = {0, 0}, obj = {0, 0};
            if (arg(1) == "nod")
                sds_namedobjdict(dict);
            else
                sdshost_find_handle(arg(1).c_str(), dict);
            sdshost_find_handle(arg(3).c_str(), obj);
            wchar_t key[256] = L"";
            MultiByteToWideChar(CP_UTF8, 0, arg(2).c_str(), -1, key, 256);
            const int answer = sds_dictadd(dict, key, obj);
            sdshost_log("dictadd", (arg(2) + (answer == SDS_OK ? " added" : " refused")).c_str());
        } else if (verb == "open-dxf") {
            if (sdshost_open_dxf(arg(1).c_str()) != SDS_OK)
                status = Fail(lineNo, sdshost_dxf_error());
        } else if (verb == "save-dxf") {
            if (sdshost_save_dxf(arg(1).c_str(), arg(2) == "replace") != SDS_OK)
                status = Fail(lineNo, sdshost_dxf_error());
        } else if (verb == "xrecords") {
            LogXrecords(arg(1), arg(2));
        } else if (verb == "summary") {
            std::istringstream lines(sdshost_drawing_summary());
            std::string summaryLine;
            while (std::getline(lines, summaryLine))
                sdshost_log("summary", summaryLine.c_str());
        } else if (verb == "appdata") {
            wchar_t base[MAX_PATH], name[MAX_PATH];
            GetTempPathW(MAX_PATH, base);
            GetTempFileNameW(base, L"app", 0, name);
            DeleteFileW(name);
            CreateDirectoryW(name, nullptr);
            appData.path = name;
            if (sdshost_set_appdata_folder(Convert(appData.path, CP_UTF8).c_str()) != SDS_OK)
                status = Fail(lineNo, "cannot set the application-data folder");
        } else if (verb == "write" || verb == "type") {
            // ".\NAME" is a file of the working folder (one the plug-in wrote there)
            const bool here = arg(1).rfind(".\\", 0) == 0;
            if (appData.path.empty() && !(here && verb == "type")) {
                status = Fail(lineNo, "no application-data folder (appdata temp)");
                continue;
            }
            const std::wstring path = here && verb == "type" ? FromUtf8(arg(1)) : appData.path + L"\\" + FromUtf8(arg(1));
            if (verb == "write") {
                std::string text = arg(2);
                for (size_t at = text.find("\\n"); at != std::string::npos; at = text.find("\\n", at + 2))
                    text.replace(at, 2, "\r\n");
                const std::string bytes = Convert(FromUtf8(text), CP_ACP);
                // the folders on the way are made as needed
                for (size_t at = path.find(L'\\', appData.path.size() + 1); at != std::wstring::npos;
                     at = path.find(L'\\', at + 1))
                    CreateDirectoryW(path.substr(0, at).c_str(), nullptr);
                HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
                DWORD written = 0;
                if (file == INVALID_HANDLE_VALUE ||
                    !WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr))
                    status = Fail(lineNo, "cannot write " + arg(1));
                if (file != INVALID_HANDLE_VALUE)
                    CloseHandle(file);
            } else {
                std::ifstream file(path.c_str(), std::ios::binary);
                if (!file) {
                    sdshost_log("file", (arg(1) + " is missing").c_str());
                    continue;
                }
                std::string fileLine;
                while (std::getline(file, fileLine)) {
                    if (!fileLine.empty() && fileLine.back() == '\r')
                        fileLine.pop_back();
                    sdshost_log("file", Convert(FromAnsi(fileLine), CP_UTF8).c_str());
                }
            }
        } else if (verb == "print") {
            std::fputs(sdshost_transcript(), stdout);
            sdshost_clear_transcript();
        } else {
            status = Fail(lineNo, "unknown verb " + verb);
        }
    }
    if (sdshost_module_loaded())
        sdshost_unload_module();
    std::fputs(sdshost_transcript(), stdout);
    return status;
}
