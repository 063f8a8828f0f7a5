// The bridge between the host and the plug-in: the exported entry point and
// the notification callback turn the host's calls into virtual operations of
// the one application object, which keeps a stack of flag words that holds
// notifications back while the plug-in's own commands run.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <deque>
#include <string>

#include "afxwin.h"
#include "sds.h"

// Codes of icrxEntryPoint.
enum
{
    ENTRY_LOAD = 1,
    ENTRY_UNLOAD = 2,
    ENTRY_INVOKE = 5,
};

// Flag words of the notification flag stack.
const uint32_t NOTIFY_SUPPRESS_GROUP1 = 1;
const uint32_t NOTIFY_SUPPRESS_GROUP2 = 2;
const uint32_t NOTIFY_SUPPRESS = 4;

extern "C" __declspec(dllexport) int icrxEntryPoint(unsigned int code, void* packet);
int HostCallback(int type, void* text, intptr_t value, intptr_t extra);

// The notification macros and the rows of their uses keep a layout of their
// own, one table of notification numbers.
// clang-format off
// Notification operations by number of argument words.
#define SDS_NOTIFY_0(n)                                                                                           \
    virtual int OnNotify##n() { return SDS_OK; }                                                                  \
    int Notify##n() { return OnNotify##n(); }
#define SDS_NOTIFY_1(n)                                                                                           \
    virtual int OnNotify##n(intptr_t) { return SDS_OK; }                                                          \
    int Notify##n(intptr_t a) { return OnNotify##n(a); }
#define SDS_NOTIFY_2(n)                                                                                           \
    virtual int OnNotify##n(intptr_t, intptr_t) { return SDS_OK; }                                                \
    int Notify##n(intptr_t a, intptr_t b) { return OnNotify##n(a, b); }
#define SDS_NOTIFY_3(n)                                                                                           \
    virtual int OnNotify##n(intptr_t, intptr_t, intptr_t) { return SDS_OK; }                                      \
    int Notify##n(intptr_t a, intptr_t b, intptr_t c) { return OnNotify##n(a, b, c); }
#define SDS_NOTIFY_4(n)                                                                                           \
    virtual int OnNotify##n(intptr_t, intptr_t, intptr_t, intptr_t) { return SDS_OK; }                            \
    int Notify##n(intptr_t a, intptr_t b, intptr_t c, intptr_t d) { return OnNotify##n(a, b, c, d); }
#define SDS_NOTIFY_TEXT(n)                                                                                        \
    virtual int OnNotify##n(const std::string&) { return SDS_OK; }                                                \
    int Notify##n(const std::string& text) { return OnNotify##n(text); }

class CSdsApp : public CWinApp
{
public:
    CSdsApp();
    ~CSdsApp() override;

    // Dialogs that ask the application for its main window get the host's.
    CWnd* GetMainWnd() override;

    virtual int OnLoad() { return SDS_OK; }
    virtual int OnUnload() { return SDS_OK; }
    virtual int OnInvoke() { return SDS_OK; }
    int Load() { return OnLoad(); }
    int Unload() { return OnUnload(); }
    int Invoke() { return OnInvoke(); }

    // Type 0: a host command is about to start.
    virtual int OnCommandStart(const std::string&) { return SDS_OK; }
    int CommandStart(const std::string& name) { return OnCommandStart(name); }

    SDS_NOTIFY_1(1)
    SDS_NOTIFY_3(2) SDS_NOTIFY_3(3) SDS_NOTIFY_3(4) SDS_NOTIFY_3(5) SDS_NOTIFY_3(6) SDS_NOTIFY_3(7)
    SDS_NOTIFY_2(8) SDS_NOTIFY_2(9) SDS_NOTIFY_2(10) SDS_NOTIFY_2(11)
    SDS_NOTIFY_TEXT(12) SDS_NOTIFY_TEXT(13) SDS_NOTIFY_1(14)
    SDS_NOTIFY_2(15) SDS_NOTIFY_2(16)
    SDS_NOTIFY_1(17) SDS_NOTIFY_1(18) SDS_NOTIFY_1(19)

    // Types 20 and 21 open and close a pending phase that IsNotify20Pending tells.
    virtual int OnNotify20(intptr_t, intptr_t) { return SDS_OK; }
    int Notify20(intptr_t a, intptr_t b);
    virtual int OnNotify21(intptr_t, intptr_t) { return SDS_OK; }
    int Notify21(intptr_t a, intptr_t b);
    bool IsNotify20Pending() const { return m_notify20Depth > 0; }

    SDS_NOTIFY_1(22)

    // Type 23 reports a picked point; the point and the Shift key are kept.
    virtual int OnNotify23(intptr_t, const double*) { return SDS_OK; }
    int Notify23(intptr_t word, const double* point);

    SDS_NOTIFY_2(24) SDS_NOTIFY_2(25) SDS_NOTIFY_2(26) SDS_NOTIFY_2(27) SDS_NOTIFY_2(28)
    SDS_NOTIFY_0(29) SDS_NOTIFY_0(30)
    SDS_NOTIFY_4(31)

    virtual int OnNotify32(const std::string&, int) { return SDS_OK; }
    int Notify32(const std::string& text, int value) { return OnNotify32(text, value); }

    SDS_NOTIFY_1(33)
    SDS_NOTIFY_3(34) SDS_NOTIFY_3(35) SDS_NOTIFY_3(36)
    SDS_NOTIFY_2(37) SDS_NOTIFY_2(38)
    SDS_NOTIFY_3(39) SDS_NOTIFY_2(40) SDS_NOTIFY_3(41)
    SDS_NOTIFY_2(42) SDS_NOTIFY_2(43) SDS_NOTIFY_2(44) SDS_NOTIFY_2(45)
        // clang-format on

        virtual int OnNotify46(intptr_t, intptr_t)
    {
        return SDS_OK;
    }
    int Notify46(intptr_t, intptr_t b, intptr_t c) { return OnNotify46(b, c); }

    // Shows that an exception reached the module's boundary.
    virtual void ReportUnhandledException();
    // What the bridge calls for it, with the failure of the framework's kind
    // (deleted once the report is done) or null for one of another kind, so
    // that the report can tell what the failure left behind; by default the
    // report above.
    virtual void ReportUnhandledFailure(const CException* failure);

    int DispatchNotification(int type, void* text, intptr_t value, intptr_t extra);
    static bool IsNotifyGroup1(int type);
    static bool IsNotifyGroup2(int type);
    static bool IsNotifyInGroups(int type) { return IsNotifyGroup1(type) || IsNotifyGroup2(type); }

    // The flag stack; the top word decides.
    void PushNotifyFlags(uint32_t flags) { m_flagStack.push_back(flags); }
    void PopNotifyFlags();
    uint32_t GetTopNotifyFlags() const { return m_flagStack.empty() ? 0 : m_flagStack.back(); }
    size_t GetNotifyFlagDepth() const { return m_flagStack.size(); }

    const wchar_t* GetModuleName() const { return m_moduleName; }
    bool IsCommandActive() const;
    std::string GetActiveCommandName() const;

    const double* GetLastPoint() const { return m_lastPoint; }
    bool WasShiftDown() const { return m_shiftDown; }
    int GetNotify20Depth() const { return m_notify20Depth; }

private:
    int m_spare = 0;
    wchar_t m_moduleName[MAX_PATH];
    std::deque<uint32_t> m_flagStack;
    int m_notify20Depth = 0;
    double m_lastPoint[3] = {0, 0, 0};
    bool m_shiftDown = false;
};

#undef SDS_NOTIFY_0
#undef SDS_NOTIFY_1
#undef SDS_NOTIFY_2
#undef SDS_NOTIFY_3
#undef SDS_NOTIFY_4
#undef SDS_NOTIFY_TEXT

// Pushes a flag word for a scope; pops it when the scope ends, also while an
// exception passes.
class CNotifySuppressGuard
{
public:
    explicit CNotifySuppressGuard(uint32_t flags);
    ~CNotifySuppressGuard();
    CNotifySuppressGuard(const CNotifySuppressGuard&) = delete;
    CNotifySuppressGuard& operator=(const CNotifySuppressGuard&) = delete;
};

CSdsApp* GetSdsApp();
HINSTANCE GetSdsModuleInstance();
HWND GetHostMainWindow();
bool HasDrawingView();

// Message helpers. Every text is 8-bit; formats are printf formats of the
// plug-in's own, never text the user typed.
void ShowMessageBox(const char* format, ...);
void ShowMessageBoxV(const char* format, va_list args);
void ShowResMessageBoxFrom(HINSTANCE module, UINT id, ...);
void ShowResMessageBoxFromV(HINSTANCE module, UINT id, va_list args);
void ShowResMessageBox(UINT id, ...);
void ShowResMessageBoxV(UINT id, va_list args);
void PrintMessage(const char* format, ...);
void PrintMessageV(const char* format, va_list args);
void PrintResMessageFrom(HINSTANCE module, UINT id, ...);
void PrintResMessageFromV(HINSTANCE module, UINT id, va_list args);
void PrintResMessage(UINT id, ...);
void PrintResMessageV(UINT id, va_list args);
bool LoadAppString(UINT id, std::string& out);
