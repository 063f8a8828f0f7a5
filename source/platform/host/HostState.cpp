#include "HostState.h"

#include <windows.h>

#include <cstring>
#include <exception>

namespace host
{

State& GetState()
{
    static State state;
    return state;
}

std::string WideToUtf8(const wchar_t* text)
{
    if (!text || !*text)
        return std::string();
    const int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (n <= 0)
        return std::string();
    std::string out(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, &out[0], n, nullptr, nullptr);
    out.resize(static_cast<size_t>(n - 1));
    return out;
}

std::wstring Utf8ToWide(const char* text)
{
    if (!text || !*text)
        return std::wstring();
    const int n = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
    if (n <= 0)
        return std::wstring();
    std::wstring out(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text, -1, &out[0], n);
    out.resize(static_cast<size_t>(n - 1));
    return out;
}

// The project's texts are Windows-1250 whatever code page the process runs in.
const UINT kTextCodePage = 1250;

std::string Utf8ToAnsi(const char* text)
{
    const std::wstring wide = Utf8ToWide(text);
    if (wide.empty())
        return std::string();
    const int n = WideCharToMultiByte(kTextCodePage, 0, wide.c_str(), -1, nullptr, 0, nullptr, nullptr);
    if (n <= 0)
        return std::string();
    std::string out(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(kTextCodePage, 0, wide.c_str(), -1, &out[0], n, nullptr, nullptr);
    out.resize(static_cast<size_t>(n - 1));
    return out;
}

std::string AnsiToUtf8(const char* text)
{
    if (!text || !*text)
        return std::string();
    const int n = MultiByteToWideChar(kTextCodePage, 0, text, -1, nullptr, 0);
    if (n <= 0)
        return std::string();
    std::wstring wide(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(kTextCodePage, 0, text, -1, &wide[0], n);
    return WideToUtf8(wide.c_str());
}

std::wstring UpperWide(const std::wstring& text)
{
    std::wstring out(text);
    if (!out.empty())
        CharUpperBuffW(&out[0], static_cast<DWORD>(out.size()));
    return out;
}

void Log(const char* kind, const std::string& utf8Text)
{
    State& s = GetState();
    s.transcript += "[";
    s.transcript += kind;
    s.transcript += "] ";
    s.transcript += utf8Text;
    s.transcript += "\n";
}

int FireNotification(int type, const std::string& utf8Text, intptr_t value)
{
    State& s = GetState();
    if (!s.callback)
    {
        Log("notify", std::to_string(type) + " dropped: no callback");
        return SDS_OK;
    }
    int answer;
    if (type == 0)
    {
        std::wstring wide = Utf8ToWide(utf8Text.c_str());
        answer = s.callback(type, &wide[0], value, 0);
    }
    else
    {
        std::string ansi = Utf8ToAnsi(utf8Text.c_str());
        answer = s.callback(type, &ansi[0], value, 0);
    }
    Log("notify",
        std::to_string(type) + " \"" + utf8Text + "\" " + std::to_string(value) + " -> " + std::to_string(answer));
    return answer;
}

void NoteEscapedException(const char* exportName) noexcept
{
    try
    {
        std::string what = "unknown exception";
        try
        {
            throw;
        }
        catch (const std::exception& e)
        {
            what = e.what();
        }
        catch (...)
        {
        }
        Log("exception", std::string(exportName) + ": " + what);
    }
    catch (...)
    {
        // no memory even for the line: the error answer has to say it all
    }
}

void EnterHostCall(const char* name)
{
    ThrowIfInjected(name);
    State& s = GetState();
    if (s.traceCalls)
        Log("call", name);
    for (auto it = s.pending.begin(); it != s.pending.end(); ++it)
    {
        if (it->hostCall == name)
        {
            const PendingNotification n = *it;
            s.pending.erase(it);
            s.lastNestedAnswer = FireNotification(n.type, n.text, n.value);
            break;
        }
    }
    // "ERRNO" is not cleared here: a real host leaves it as the last call
    // that wrote it left it, whatever calls came between.
}

namespace
{
LRESULT CALLBACK HostWindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg == WM_ENTERIDLE && wp == MSGF_DIALOGBOX && lp)
    {
        AnswerIdleDialog(reinterpret_cast<HWND>(lp));
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
}

HWND CreateHostWindow(const wchar_t* title, HWND parent)
{
    static bool registered = false;
    if (!registered)
    {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = HostWindowProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"SdsHostFrame";
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
        RegisterClassW(&wc);
        registered = true;
    }
    const DWORD style = parent ? (WS_CHILD | WS_VISIBLE) : WS_OVERLAPPEDWINDOW;
    return CreateWindowExW(0, L"SdsHostFrame", title, style, 0, 0, 1024, 768, parent, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
}

// One hook of window events on the host's thread does both of the host's
// watches: message boxes answered, and owners of new windows listened at for
// their idle dialogs (see WatchOwnerOf).
HHOOK g_cbtHook = nullptr;
bool g_answerBoxes = false;
bool g_watchOwners = false;

// Answers every message box of the host's thread at once (a real host would
// wait for the user), and has the owner of each new window watched. Wine also
// reports to this thread's hook the activation of windows of other programs on
// the same desktop (another session's message box): those are neither logged
// nor answered, as a real host never sees them.
LRESULT CALLBACK HostCbtHook(int code, WPARAM wp, LPARAM lp)
{
    if (code == HCBT_CREATEWND && g_watchOwners)
        WatchOwnerOf(reinterpret_cast<HWND>(wp));
    if (code == HCBT_ACTIVATE && g_answerBoxes &&
        GetWindowThreadProcessId(reinterpret_cast<HWND>(wp), nullptr) == GetCurrentThreadId())
    {
        HWND box = reinterpret_cast<HWND>(wp);
        wchar_t cls[16] = {};
        GetClassNameW(box, cls, 16);
        if (wcscmp(cls, L"#32770") == 0 && GetDlgItem(box, 0xFFFF))
        {
            wchar_t text[2048] = {};
            wchar_t caption[256] = {};
            GetDlgItemTextW(box, 0xFFFF, text, 2048);
            GetWindowTextW(box, caption, 256);
            State& s = GetState();
            int answer = IDOK;
            if (!s.messageBoxAnswers.empty())
            {
                answer = s.messageBoxAnswers.front();
                s.messageBoxAnswers.pop_front();
            }
            Log("messagebox", WideToUtf8(caption) + " | " + WideToUtf8(text) + " -> " + std::to_string(answer));
            PostMessageW(box, WM_COMMAND, MAKEWPARAM(answer, BN_CLICKED), 0);
        }
    }
    return CallNextHookEx(g_cbtHook, code, wp, lp);
}

void EnsureCbtHook()
{
    if (!g_cbtHook)
        g_cbtHook = SetWindowsHookExW(WH_CBT, HostCbtHook, nullptr, GetCurrentThreadId());
}
} // namespace

HWND MainWindow()
{
    State& s = GetState();
    if (!s.mainWindow || !IsWindow(s.mainWindow))
        s.mainWindow = CreateHostWindow(L"IntelliCAD", nullptr);
    return s.mainWindow;
}

HWND ViewWindow()
{
    State& s = GetState();
    if (!s.viewWindow || !IsWindow(s.viewWindow))
        s.viewWindow = CreateHostWindow(L"Drawing1.dwg", MainWindow());
    return s.viewWindow;
}

void InstallMessageBoxHook()
{
    g_answerBoxes = true;
    EnsureCbtHook();
}

void RemoveMessageBoxHook()
{
    g_answerBoxes = false;
    if (g_cbtHook && !g_watchOwners)
    {
        UnhookWindowsHookEx(g_cbtHook);
        g_cbtHook = nullptr;
    }
}

void WatchOwnedWindows()
{
    g_watchOwners = true;
    EnsureCbtHook();
}

bool WatchesOwnedWindows()
{
    return g_watchOwners;
}

} // namespace host
