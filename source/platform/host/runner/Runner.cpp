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
//   sysvar NAME VALUE              set a system variable (a number, or a text)
//   drawing open|closed            whether a drawing view is open
//   commands                       list the registered commands
//   expect TEXT                    fail unless the transcript holds TEXT
//   unload                         icrxEntryPoint 2
//   # ...                          a comment
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "sdshost.h"

namespace
{
std::vector<std::string> SplitWords(const std::string& line)
{
    std::vector<std::string> words;
    std::string word;
    bool quoted = false, inWord = false;
    for (char ch : line) {
        if (ch == '"') {
            quoted = !quoted;
            inWord = true;
        } else if (!quoted && (ch == ' ' || ch == '\t' || ch == '\r')) {
            if (inWord)
                words.push_back(word);
            word.clear();
            inWord = false;
        } else {
            word += ch;
            inWord = true;
        }
    }
    if (inWord)
        words.push_back(word);
    return words;
}

bool IsNumber(const std::string& s)
{
    if (s.empty())
        return false;
    char* end = nullptr;
    std::strtol(s.c_str(), &end, 10);
    return end && *end == '\0';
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
    while (status == 0 && std::getline(in, line)) {
        ++lineNo;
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
            if (std::string(sdshost_transcript()).find(arg(1)) == std::string::npos)
                status = Fail(lineNo, "transcript lacks: " + arg(1));
        } else {
            status = Fail(lineNo, "unknown verb " + verb);
        }
    }
    if (sdshost_module_loaded())
        sdshost_unload_module();
    std::fputs(sdshost_transcript(), stdout);
    return status;
}
