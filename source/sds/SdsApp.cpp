/*
 * Keeps the one application object in a global set by its constructor and routes the host's entry
 * codes and notification callbacks to it, each through a guard that turns any exception into a
 * report and SDS_ERROR. The load code installs the callback and marks the module loaded; after
 * unload, callbacks answer SDS_OK without reaching the object. Notifications must pass the top
 * word of the flag stack before they are dispatched by type. The rest are helpers that format
 * printf-style texts, from resources of this or another module, into a box or onto the command
 * line.
 */
#include "SdsApp.h"

#include <cwchar>

#include "SdsException.h"
#include "SystemVariables.h"
#include "TextUtilities.h"

namespace
{
CSdsApp* g_instance = nullptr;
bool g_loaded = false;

const char kHostCaption[] = "IntelliCAD";

// A failure while reporting is swallowed here, so nothing can escape past CallGuarded.
void ReportToUser(const CException* failure)
{
    if (!g_instance)
        return;
    try
    {
        g_instance->ReportUnhandledFailure(failure);
    }
    catch (CException* e)
    {
        e->Delete();
    }
    catch (...)
    {
    }
}

// No exception may leave the module into the host's C frames: it is reported
// and the host gets an error code instead.
template <class Operation>
int CallGuarded(Operation operation)
{
    // The operation's own answer passes through; SDS_ERROR only when something was thrown.
    try
    {
        return operation();
    }
    catch (CException* e)
    {
        // the report may tell the user what the failure left behind
        ReportToUser(e);
        e->Delete();
    }
    catch (...)
    {
        ReportToUser(nullptr);
    }
    return SDS_ERROR;
}
} // namespace

extern "C" __declspec(dllexport) int icrxEntryPoint(unsigned int code, void* packet)
{
    CSdsApp* app = g_instance;
    switch (code)
    {
    case ENTRY_LOAD:
        icrxRegisterAppMDIAware(packet);
        // The callback is set and the module marked loaded before OnLoad runs, so notifications
        // raised while loading already reach the application.
        sds_setcallbackfunc(HostCallback);
        g_loaded = true;
        // The answer of Load itself is dropped; the host sees 0 unless an exception made it
        // SDS_ERROR.
        return app ? CallGuarded([app] {
            app->Load();
            return 0;
        })
                   : 0;
    case ENTRY_UNLOAD: {
        const int answer = app ? CallGuarded([app] {
            app->Unload();
            return 0;
        })
                               : 0;
        // a host that calls back after this finds nobody home
        g_loaded = false;
        return answer;
    }
    case ENTRY_INVOKE:
        return app ? CallGuarded([app] {
            app->Invoke();
            return 0;
        })
                   : 0;
    default:
        return code > 17 ? 3 : 0;
    }
}

int HostCallback(int type, void* text, intptr_t value, intptr_t extra)
{
    // Switches the framework to this module's state for the call, so resources and windows the
    // handlers use are looked up in the plug-in.
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    if (!g_loaded || !g_instance)
        return SDS_OK;
    return CallGuarded([&] { return g_instance->DispatchNotification(type, text, value, extra); });
}

CSdsApp::CSdsApp()
{
    m_moduleName[0] = L'\0';
    // The module's file name, so that a report names the plug-in.
    wchar_t path[MAX_PATH] = {};
    // If the file name cannot be read the name stays empty; otherwise only the part after the last
    // backslash is kept.
    if (GetModuleFileNameW(AfxGetStaticModuleState()->m_hCurrentInstanceHandle, path, MAX_PATH))
    {
        const wchar_t* base = std::wcsrchr(path, L'\\');
        wcsncpy(m_moduleName, base ? base + 1 : path, MAX_PATH - 1);
        m_moduleName[MAX_PATH - 1] = L'\0';
    }
    // The last constructed object becomes the instance; the destructor clears it only while it
    // still points here.
    g_instance = this;
}

CSdsApp::~CSdsApp()
{
    if (g_instance == this)
        g_instance = nullptr;
}

CWnd* CSdsApp::GetMainWnd()
{
    return CWnd::FromHandle(sds_getmainhwnd());
}

int CSdsApp::Notify20(intptr_t a, intptr_t b)
{
    // The depth grows only when the handler answers SDS_OK; Notify21 lowers it unconditionally
    // before its handler, which therefore already sees the phase closed.
    const int answer = OnNotify20(a, b);
    if (answer == SDS_OK)
        ++m_notify20Depth;
    return answer;
}

int CSdsApp::Notify21(intptr_t a, intptr_t b)
{
    --m_notify20Depth;
    return OnNotify21(a, b);
}

int CSdsApp::Notify23(intptr_t word, const double* point)
{
    // A null point keeps the previous one, but the Shift state is read anew on every call.
    if (point)
    {
        for (int i = 0; i < 3; ++i)
            m_lastPoint[i] = point[i];
    }
    m_shiftDown = IsShiftKeyDown();
    return OnNotify23(word, point);
}

void CSdsApp::ReportUnhandledFailure(const CException*)
{
    ReportUnhandledException();
}

void CSdsApp::ReportUnhandledException()
{
    std::string text = "Internal SDS application error. Unhandled exception in module ";
    text += ConvertWideToNarrow(m_moduleName);
    text += ".";
    AfxShowMessageBox(GetHostMainWindow(), text.c_str(), nullptr, MB_ICONERROR);
}

bool CSdsApp::IsNotifyGroup1(int type)
{
    return (type >= 2 && type <= 7) || (type >= 23 && type <= 28) || type == 31 || (type >= 35 && type <= 42);
}

bool CSdsApp::IsNotifyGroup2(int type)
{
    return type >= 47 && type <= 49;
}

int CSdsApp::DispatchNotification(int type, void* text, intptr_t value, intptr_t)
{
    const uint32_t top = GetTopNotifyFlags();
    // A word without NOTIFY_SUPPRESS holds nothing back. With it, types outside both groups are
    // swallowed, and a group's types too only when that group's flag is set: for a top of 4, type
    // 23 passes and type 8 does not; for 5, type 23 is also swallowed but 47 passes.
    if (top != 0 && (top & NOTIFY_SUPPRESS) && (!IsNotifyGroup1(type) || (top & NOTIFY_SUPPRESS_GROUP1)) &&
        (!IsNotifyGroup2(type) || (top & NOTIFY_SUPPRESS_GROUP2)))
        return SDS_OK;

    // Only types 0, 12, 13 and 32 reach a handler; type 0 carries a wide text, the others a narrow
    // one, and a null text becomes empty.
    switch (type)
    {
    case 0: {
        const wchar_t* wide = static_cast<const wchar_t*>(text);
        return CommandStart(ConvertWideToNarrow(wide ? wide : L""));
    }
    case 12:
    case 13:
    case 32: {
        const char* narrow = static_cast<const char*>(text);
        const std::string copy(narrow ? narrow : "");
        if (type == 12)
            return Notify12(copy);
        if (type == 13)
            return Notify13(copy);
        return Notify32(copy, static_cast<int>(value));
    }
    default:
        return SDS_OK;
    }
}

void CSdsApp::PopNotifyFlags()
{
    // Popping an empty stack does nothing, so a guard destroyed after an unmatched push cannot
    // underflow it.
    if (!m_flagStack.empty())
        m_flagStack.pop_back();
}

bool CSdsApp::IsCommandActive() const
{
    return GetSysVarInt("CMDACTIVE") != 0;
}

std::string CSdsApp::GetActiveCommandName() const
{
    std::string name = ToUpperText(GetSysVarString("CMDNAMES"));
    // After upper-casing, "c:mycmd" becomes "MYCMD".
    if (name.size() >= 2 && CompareText(name.substr(0, 2).c_str(), "C:", false) == 0)
        name.erase(0, 2);
    return name;
}

CNotifySuppressGuard::CNotifySuppressGuard(uint32_t flags)
{
    if (CSdsApp* app = GetSdsApp())
        app->PushNotifyFlags(flags);
}

CNotifySuppressGuard::~CNotifySuppressGuard()
{
    if (CSdsApp* app = GetSdsApp())
        app->PopNotifyFlags();
}

CSdsApp* GetSdsApp()
{
    return g_instance;
}

HINSTANCE GetSdsModuleInstance()
{
    return AfxGetStaticModuleState()->m_hCurrentInstanceHandle;
}

HWND GetHostMainWindow()
{
    return sds_getmainhwnd();
}

bool HasDrawingView()
{
    return sds_getviewhwnd() != nullptr;
}

void ShowMessageBox(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    ShowMessageBoxV(format, args);
    va_end(args);
}

void ShowMessageBoxV(const char* format, va_list args)
{
    std::string text;
    FormatStringV(text, format, args);
    AfxShowMessageBox(GetHostMainWindow(), text.c_str(), kHostCaption, MB_OK);
}

void ShowResMessageBoxFrom(HINSTANCE module, UINT id, ...)
{
    va_list args;
    va_start(args, id);
    ShowResMessageBoxFromV(module, id, args);
    va_end(args);
}

void ShowResMessageBoxFromV(HINSTANCE module, UINT id, va_list args)
{
    std::string format;
    LoadResourceString(module, id, format);
    ShowMessageBoxV(format.c_str(), args);
}

void ShowResMessageBox(UINT id, ...)
{
    va_list args;
    va_start(args, id);
    ShowResMessageBoxV(id, args);
    va_end(args);
}

void ShowResMessageBoxV(UINT id, va_list args)
{
    ShowResMessageBoxFromV(GetSdsModuleInstance(), id, args);
}

void PrintMessage(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    PrintMessageV(format, args);
    va_end(args);
}

void PrintMessageV(const char* format, va_list args)
{
    std::string text;
    FormatStringV(text, format, args);
    // The finished text is an argument, never a format: it may hold a '%'.
    sds_printf(L"%ls", NarrowToWide(text.c_str()).c_str());
}

void PrintResMessageFrom(HINSTANCE module, UINT id, ...)
{
    va_list args;
    va_start(args, id);
    PrintResMessageFromV(module, id, args);
    va_end(args);
}

void PrintResMessageFromV(HINSTANCE module, UINT id, va_list args)
{
    std::string format;
    LoadResourceString(module, id, format);
    PrintMessageV(format.c_str(), args);
}

void PrintResMessage(UINT id, ...)
{
    va_list args;
    va_start(args, id);
    PrintResMessageV(id, args);
    va_end(args);
}

void PrintResMessageV(UINT id, va_list args)
{
    PrintResMessageFromV(GetSdsModuleInstance(), id, args);
}

bool LoadAppString(UINT id, std::string& out)
{
    return LoadResourceString(GetSdsModuleInstance(), id, out);
}
