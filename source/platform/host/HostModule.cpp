// Loading a plug-in, registering its commands and calling it: the host side of
// the icrxEntryPoint protocol.
#include <windows.h>

#include <cwctype>

#include "HostDrawing.h"
#include "HostState.h"
#include "sdshost.h"

using namespace host;

namespace
{
// Codes sent to the plug-in's icrxEntryPoint by name; any other code reaches the plug-in only
// through sdshost_call_entry, which passes it on as given.
const unsigned int kEntryLoad = 1;
const unsigned int kEntryUnload = 2;
const unsigned int kEntryInvoke = 5;

// The packet a real host passes with every entry call; opaque to the plug-in.
int g_packet = 0;

// Both names are upper-cased and lose one leading "C:" before comparing, so registered "C:Foo" and
// asked "foo" both become "FOO" and match.
bool SameCommandName(const std::wstring& registered, const std::wstring& asked)
{
    std::wstring a = UpperWide(registered), b = UpperWide(asked);
    if (a.compare(0, 2, L"C:") == 0)
        a.erase(0, 2);
    if (b.compare(0, 2, L"C:") == 0)
        b.erase(0, 2);
    return a == b;
}

// Every entry call goes through here with the host packet. With no module loaded it answers
// SDS_ERROR without calling anything, so unload and invoke stay harmless then.
int CallEntry(unsigned int code)
{
    State& s = GetState();
    if (!s.entryPoint)
        return SDS_ERROR;
    return s.entryPoint(code, &g_packet);
}
} // namespace

extern "C" {

SDS_API int icrxRegisterAppMDIAware(void* packet)
try
{
    EnterHostCall("icrxRegisterAppMDIAware");
    GetState().mdiAware = true;
    // A packet other than g_packet is still accepted; only the log line tells the two cases apart.
    Log("register", packet == &g_packet ? "MDI aware" : "MDI aware (foreign packet)");
    return 0;
}
HOST_CATCH(SDS_ERROR)

SDS_API int sds_setcallbackfunc(sds_callbackfunc fn)
try
{
    EnterHostCall("sds_setcallbackfunc");
    GetState().callback = fn;
    Log("callback", fn ? "installed" : "removed");
    return SDS_OK;
}
HOST_CATCH(SDS_ERROR)

SDS_API int sds_defun(const wchar_t* name, int funcode)
try
{
    EnterHostCall("sds_defun");
    int forced = SDS_OK;
    // A forced answer set up through TakeForced is returned before any check, and then nothing is
    // registered.
    if (TakeForced("sds_defun", &forced))
        return forced;
    State& s = GetState();
    // A negative code is refused, because it could not be told apart from the -1 that
    // sdshost_find_command returns for an unknown name.
    if (!name || !*name || funcode < 0)
        return SDS_ERROR;
    // Registering a name again, under the same or another spelling that SameCommandName matches,
    // only replaces its code, so each name appears once in commands.
    for (RegisteredCommand& c : s.commands)
    {
        if (SameCommandName(c.name, name))
        {
            c.code = funcode;
            Log("defun", WideToUtf8(name) + " " + std::to_string(funcode));
            return SDS_OK;
        }
    }
    s.commands.push_back(RegisteredCommand{name, funcode});
    Log("defun", WideToUtf8(name) + " " + std::to_string(funcode));
    return SDS_OK;
}
HOST_CATCH(SDS_ERROR)

SDS_API int sds_undef(const wchar_t* name, int funcode)
try
{
    EnterHostCall("sds_undef");
    int forced = SDS_OK;
    if (TakeForced("sds_undef", &forced))
        return forced;
    State& s = GetState();
    for (auto it = s.commands.begin(); it != s.commands.end(); ++it)
    {
        // Both the name and the code must match. A name registered under another code stays
        // registered, and the call fails.
        if (name && SameCommandName(it->name, name) && it->code == funcode)
        {
            s.commands.erase(it);
            Log("undef", WideToUtf8(name) + " " + std::to_string(funcode));
            return SDS_OK;
        }
    }
    Log("undef",
        std::string(name ? WideToUtf8(name) : "(null)") + " " + std::to_string(funcode) + " refused: not registered");
    return SDS_ERROR;
}
HOST_CATCH(SDS_ERROR)

SDS_API int sds_getfuncode(void)
try
{
    EnterHostCall("sds_getfuncode");
    return GetState().currentFuncode;
}
HOST_CATCH(SDS_ERROR)

SDS_API struct sds_resbuf* sds_getargs(void)
try
{
    EnterHostCall("sds_getargs");
    // Commands are invoked without arguments; the host owns what it would hand out.
    return nullptr;
}
HOST_CATCH(nullptr)

SDS_API int sds_retvoid(void)
try
{
    EnterHostCall("sds_retvoid");
    Log("retvoid", "");
    return SDS_OK;
}
HOST_CATCH(SDS_ERROR)

SDS_API int sdshost_load_module(const char* path)
try
{
    State& s = GetState();
    // Any module already loaded is first sent the unload message and freed, so at most one module
    // is held at a time.
    if (s.module)
        sdshost_unload_module();
    const std::wstring widePath = Utf8ToWide(path);
    HMODULE module = LoadLibraryW(widePath.c_str());
    if (!module)
    {
        Log("load", std::string(path) + " failed: error " + std::to_string(GetLastError()));
        return SDS_ERROR;
    }
    auto entry = reinterpret_cast<int (*)(unsigned int, void*)>(
        reinterpret_cast<void*>(GetProcAddress(module, "icrxEntryPoint")));
    // A library without the export is freed again, so the state never holds a module it cannot
    // call.
    if (!entry)
    {
        FreeLibrary(module);
        Log("load", std::string(path) + " failed: no icrxEntryPoint");
        return SDS_ERROR;
    }
    // Module and entry point are stored before the load message, so CallEntry, and any host
    // function the plug-in calls while loading, find them.
    s.module = module;
    s.entryPoint = entry;
    PatchAppDataImports(); // the plug-in asks the shell for the session's folder
    InstallMessageBoxHook();
    Log("load", path);
    // The plug-in's answer to the load message is only logged; loading reports SDS_OK whatever it
    // answers.
    const int answer = CallEntry(kEntryLoad);
    Log("entry", "1 -> " + std::to_string(answer));
    return SDS_OK;
}
HOST_CATCH(SDS_ERROR)

SDS_API int sdshost_unload_module(void)
try
{
    State& s = GetState();
    if (!s.module)
        return SDS_ERROR;
    // The unload message goes out while the module is still mapped and its commands are still
    // registered; the state is cleared only afterwards.
    const int answer = CallEntry(kEntryUnload);
    Log("entry", "2 -> " + std::to_string(answer));
    // A module that is gone is never called back.
    s.callback = nullptr;
    // Queued notifications and commands belong to the module, so they go with it.
    s.pending.clear();
    s.commands.clear();
    FreeLibrary(s.module);
    s.module = nullptr;
    s.entryPoint = nullptr;
    Log("unload", "");
    return SDS_OK;
}
HOST_CATCH(SDS_ERROR)

SDS_API int sdshost_module_loaded(void)
try
{
    return GetState().module != nullptr;
}
HOST_CATCH(0)

SDS_API int sdshost_call_entry(unsigned int code)
try
{
    // The answer is passed back unchanged; it is SDS_ERROR when no module is loaded.
    const int answer = CallEntry(code);
    Log("entry", std::to_string(code) + " -> " + std::to_string(answer));
    return answer;
}
HOST_CATCH(SDS_ERROR)

SDS_API int sdshost_invoke_code(int funcode)
try
{
    State& s = GetState();
    if (!s.entryPoint)
        return SDS_ERROR;
    // The previous code is saved and restored, so a command invoked while another runs hands the
    // outer command's code back when it returns.
    const int previous = s.currentFuncode;
    s.currentFuncode = funcode;
    // While a command runs the host reports it as the active command, by the
    // name it was registered with.
    std::string name;
    // When several commands share the code, the last one wins; the name stays empty when none has
    // it.
    for (const RegisteredCommand& c : s.commands)
        if (c.code == funcode)
            name = WideToUtf8(UpperWide(c.name).c_str());
    const int wasActive = sdshost_get_sysvar_int("CMDACTIVE");
    const std::string wasNames = sdshost_get_sysvar_string("CMDNAMES");
    // Bit 1 is OR-ed into the existing value: 4 becomes 5 during the call and is set back to 4
    // after it.
    sdshost_set_sysvar_int("CMDACTIVE", wasActive | 1);
    sdshost_set_sysvar_string("CMDNAMES", name.c_str());
    const int answer = CallEntry(kEntryInvoke);
    sdshost_set_sysvar_int("CMDACTIVE", wasActive);
    sdshost_set_sysvar_string("CMDNAMES", wasNames.c_str());
    s.currentFuncode = previous;
    Log("entry", "5 (" + std::to_string(funcode) + ") -> " + std::to_string(answer));
    return answer;
}
HOST_CATCH(SDS_ERROR)

SDS_API int sdshost_invoke(const char* name)
try
{
    const int code = sdshost_find_command(name);
    if (code < 0)
    {
        Log("invoke", std::string(name ? name : "") + " refused: unknown command");
        return SDS_ERROR;
    }
    Log("invoke", name);
    return sdshost_invoke_code(code);
}
HOST_CATCH(SDS_ERROR)

SDS_API int sdshost_find_command(const char* name)
try
{
    // The first command that SameCommandName matches wins; -1 means no command has that name.
    const std::wstring wide = Utf8ToWide(name);
    for (const RegisteredCommand& c : GetState().commands)
        if (SameCommandName(c.name, wide))
            return c.code;
    return -1;
}
HOST_CATCH(-1)

SDS_API int sdshost_command_count(void)
try
{
    return static_cast<int>(GetState().commands.size());
}
HOST_CATCH(0)

SDS_API const char* sdshost_command_name(int index)
try
{
    State& s = GetState();
    if (index < 0 || index >= static_cast<int>(s.commands.size()))
        return "";
    // The pointer is into s.returnedText, which the next call that fills it overwrites
    // (sdshost_get_sysvar_string does too), so callers copy it first.
    s.returnedText = WideToUtf8(s.commands[static_cast<size_t>(index)].name.c_str());
    return s.returnedText.c_str();
}
HOST_CATCH("")

SDS_API int sdshost_command_code(int index)
try
{
    State& s = GetState();
    if (index < 0 || index >= static_cast<int>(s.commands.size()))
        return -1;
    return s.commands[static_cast<size_t>(index)].code;
}
HOST_CATCH(-1)

SDS_API int sdshost_notify(int type, const char* text, intptr_t value)
try
{
    // Fired at once, unlike sdshost_notify_during.
    return FireNotification(type, text ? text : "", value);
}
HOST_CATCH(SDS_ERROR)

SDS_API void sdshost_notify_during(const char* hostCall, int type, const char* text, intptr_t value)
try
{
    // Only queued here; the queue is also emptied by sdshost_unload_module.
    GetState().pending.push_back(PendingNotification{hostCall ? hostCall : "", type, text ? text : "", value});
}
HOST_CATCH(void())

SDS_API void sdshost_trace_calls(int on)
try
{
    GetState().traceCalls = on != 0;
}
HOST_CATCH(void())

SDS_API int sdshost_last_nested_notify_answer(void)
try
{
    return GetState().lastNestedAnswer;
}
HOST_CATCH(SDS_ERROR)

SDS_API const char* sdshost_transcript(void)
try
{
    // The pointer stays valid until the transcript changes.
    return GetState().transcript.c_str();
}
HOST_CATCH("")

SDS_API void sdshost_clear_transcript(void)
try
{
    GetState().transcript.clear();
}
HOST_CATCH(void())

SDS_API void sdshost_log(const char* kind, const char* text)
try
{
    Log(kind ? kind : "", text ? text : "");
}
HOST_CATCH(void())

SDS_API void sdshost_queue_messagebox_answer(int answer)
try
{
    // The hook is installed here as well, not only when a module is loaded.
    InstallMessageBoxHook();
    GetState().messageBoxAnswers.push_back(answer);
}
HOST_CATCH(void())

} // extern "C"
