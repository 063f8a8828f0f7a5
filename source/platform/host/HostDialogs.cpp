// Modal dialogs of a plug-in answered as a user would: when a dialog owned by
// a host window waits for input (its loop sends the owner WM_ENTERIDLE), the
// next queued answer fills its controls by id, clicks, and presses OK or
// Cancel. A dialog is known by its template, which the framework gives it as
// its help context. A dialog nobody expected, the wrong dialog, or one that
// stays open after its answer is cancelled, so that a session never hangs.
// The common file dialog has no template of ours: it is known by its
// file-name field, and its answer is the path typed there. A dialog opened
// from another dialog (its owner) is answered the same way, in turn.
#include <windows.h>

#include <cstdlib>
#include <deque>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "HostState.h"
#include "ScriptWords.h"
#include "sdshost.h"

using namespace host;

namespace
{
struct DialogAnswer
{
    unsigned templateId = 0;        // 0: the common file dialog
    std::vector<std::string> steps; // "ID=TEXT", "click=ID", "menu=ID", "at=ID:X:Y", "type=TEXT", "key=NAME",
                                    // "picture=PATH", "ok", "cancel"
    std::string text;               // as queued, for the transcript
};

std::deque<DialogAnswer> g_answers;
bool g_answering = false;  // off: dialogs are left to whoever else drives them
HWND g_answered = nullptr; // the last dialog given its answer
HWND g_given = nullptr;    // the last dialog cancelled by the host

void Press(HWND dialog, int id)
{
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

void GiveUp(HWND dialog, const std::string& why)
{
    if (g_given == dialog)
        return; // already told and cancelled; the loop goes idle once more on the way out
    g_given = dialog;
    Log("dialog", why + "; cancelled");
    Press(dialog, IDCANCEL);
}

// The dialog as the screen shows it now, written as a 24-bit BMP at the path
// (its folder is made when missing).
bool SavePicture(HWND dialog, const std::string& path)
{
    RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_FRAME);
    RECT rect = {};
    GetWindowRect(dialog, &rect);
    const int width = rect.right - rect.left, height = rect.bottom - rect.top;
    if (width <= 0 || height <= 0)
        return false;
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height; // bottom row first, as a BMP file keeps them
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HDC window = GetWindowDC(dialog);
    HDC memory = CreateCompatibleDC(window);
    HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    bool saved = false;
    if (bitmap && bits)
    {
        HGDIOBJ old = SelectObject(memory, bitmap);
        BitBlt(memory, 0, 0, width, height, window, 0, 0, SRCCOPY);
        GdiFlush();
        SelectObject(memory, old);
        const DWORD stride = (static_cast<DWORD>(width) * 3 + 3) & ~3u;
        const DWORD pixelBytes = stride * static_cast<DWORD>(height);
        BITMAPFILEHEADER file = {};
        file.bfType = 0x4D42; // "BM"
        file.bfOffBits = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER);
        file.bfSize = file.bfOffBits + pixelBytes;
        info.bmiHeader.biSizeImage = pixelBytes;
        const std::wstring wide = Utf8ToWide(path.c_str());
        const size_t slash = wide.find_last_of(L"\\/");
        if (slash != std::wstring::npos)
            CreateDirectoryW(wide.substr(0, slash).c_str(), nullptr);
        HANDLE out =
            CreateFileW(wide.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (out != INVALID_HANDLE_VALUE)
        {
            DWORD written = 0;
            saved = WriteFile(out, &file, sizeof file, &written, nullptr) && written == sizeof file &&
                    WriteFile(out, &info.bmiHeader, sizeof info.bmiHeader, &written, nullptr) &&
                    written == sizeof info.bmiHeader && WriteFile(out, bits, pixelBytes, &written, nullptr) &&
                    written == pixelBytes;
            saved = CloseHandle(out) && saved;
        }
    }
    if (bitmap)
        DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(dialog, window);
    return saved;
}

// The deepest visible window under a point of the window's client area, and
// the point in that window's client coordinates.
HWND WindowAt(HWND window, POINT& point)
{
    for (;;)
    {
        HWND child = ChildWindowFromPointEx(window, point, CWP_SKIPINVISIBLE | CWP_SKIPTRANSPARENT);
        if (!child || child == window)
            return window;
        MapWindowPoints(window, child, &point, 1);
        window = child;
    }
}

// A key as the keyboard gives it to the window with the focus: down, the
// character it makes (to the same window, while it is there), up.
bool PressKey(const std::string& name)
{
    struct Key
    {
        const char* name;
        UINT code;
        wchar_t character;
    };
    static const Key keys[] = {{"return", VK_RETURN, L'\r'}, {"escape", VK_ESCAPE, 0x1b}, {"tab", VK_TAB, L'\t'},
                               {"delete", VK_DELETE, 0},     {"down", VK_DOWN, 0},        {"up", VK_UP, 0}};
    for (const Key& key : keys)
    {
        if (name != key.name)
            continue;
        HWND focus = GetFocus();
        if (!focus)
            return false;
        SendMessageW(focus, WM_KEYDOWN, key.code, 1);
        if (key.character && IsWindow(focus))
            SendMessageW(focus, WM_CHAR, key.character, 1);
        if (IsWindow(focus))
            SendMessageW(focus, WM_KEYUP, key.code, 0xC0000001);
        return true;
    }
    return false;
}

// Answers whether every step could be carried out.
bool Apply(HWND dialog, const DialogAnswer& answer, std::string& problem)
{
    for (const std::string& step : answer.steps)
    {
        if (step == "ok" || step == "cancel")
        {
            Press(dialog, step == "ok" ? IDOK : IDCANCEL);
            continue;
        }
        const size_t eq = step.find('=');
        if (eq == std::string::npos)
        {
            problem = "cannot read " + step;
            return false;
        }
        const std::string key = step.substr(0, eq);
        const std::string value = step.substr(eq + 1);
        if (key == "picture")
        {
            if (!SavePicture(dialog, value))
            {
                problem = "no picture " + value;
                return false;
            }
            Log("picture", value);
            continue;
        }
        if (key == "type")
        {
            // typed into whatever has the focus, one character at a time (the
            // focus may move, as to an editor the first character opens)
            for (wchar_t c : Utf8ToWide(value.c_str()))
            {
                HWND focus = GetFocus();
                if (!focus)
                {
                    problem = "nothing has the focus to type " + value;
                    return false;
                }
                SendMessageW(focus, WM_CHAR, c, 1);
            }
            continue;
        }
        if (key == "key")
        {
            if (!PressKey(value))
            {
                problem = "cannot press " + value;
                return false;
            }
            continue;
        }
        if (key == "at")
        {
            // "ID:X:Y": a left click at a point of the control's client area,
            // given to the window that is there
            int id = 0, x = 0, y = 0;
            char colon1 = 0, colon2 = 0;
            std::istringstream in(value);
            HWND control = nullptr;
            if (!(in >> id >> colon1 >> x >> colon2 >> y) || colon1 != ':' || colon2 != ':' ||
                !(control = GetDlgItem(dialog, id)) || !IsWindowVisible(control) || !IsWindowEnabled(control))
            {
                problem = "cannot click at " + value;
                return false;
            }
            POINT point = {x, y};
            HWND target = WindowAt(control, point);
            const LPARAM where = MAKELPARAM(point.x, point.y);
            SendMessageW(target, WM_MOUSEMOVE, 0, where);
            SendMessageW(target, WM_LBUTTONDOWN, MK_LBUTTON, where);
            SendMessageW(target, WM_LBUTTONUP, 0, where);
            continue;
        }
        if (key == "menu")
        {
            // a command of the dialog's menu bar, chosen as the user chooses it;
            // what it opens is answered before the next step
            const int item = std::atoi(value.c_str());
            HMENU menu = GetMenu(dialog);
            const UINT state =
                menu && item > 0 ? GetMenuState(menu, static_cast<UINT>(item), MF_BYCOMMAND) : static_cast<UINT>(-1);
            if (state == static_cast<UINT>(-1) || (state & (MF_GRAYED | MF_DISABLED | MF_POPUP | MF_SEPARATOR)))
            {
                problem = "no menu command " + value;
                return false;
            }
            SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(item, 0), 0);
            continue;
        }
        const int id = std::atoi((key == "click" ? value : key).c_str());
        HWND control = GetDlgItem(dialog, id);
        if (!control)
        {
            problem = "no control " + std::to_string(id);
            return false;
        }
        // a user reaches only what the dialog shows and lets him use
        if (key == "click" && (!IsWindowVisible(control) || !IsWindowEnabled(control)))
        {
            problem = "control " + std::to_string(id) + " cannot be clicked";
            return false;
        }
        wchar_t className[32] = L"";
        GetClassNameW(control, className, 32);
        if (key == "click")
        {
            SendMessageW(control, BM_CLICK, 0, 0);
        }
        else if (lstrcmpiW(className, L"ComboBox") == 0 && (GetWindowLongW(control, GWL_STYLE) & 3) == CBS_DROPDOWNLIST)
        {
            // a list the user cannot type in: the entry of that text is chosen, as a user picks it
            const std::wstring text = Utf8ToWide(value.c_str());
            const LRESULT index = SendMessageW(control, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                               reinterpret_cast<LPARAM>(text.c_str()));
            if (index == CB_ERR)
            {
                problem = "no entry " + value + " in " + key;
                return false;
            }
            SendMessageW(control, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
            SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(control));
        }
        else if (lstrcmpiW(className, L"ListBox") == 0)
        {
            // a list box: the user clicks the entry of exactly that text
            const std::wstring text = Utf8ToWide(value.c_str());
            const LRESULT count = SendMessageW(control, LB_GETCOUNT, 0, 0);
            LRESULT index = LB_ERR;
            for (LRESULT i = 0; i < count && index == LB_ERR; ++i)
            {
                std::wstring entry(static_cast<size_t>(SendMessageW(control, LB_GETTEXTLEN, i, 0)) + 1, L'\0');
                SendMessageW(control, LB_GETTEXT, i, reinterpret_cast<LPARAM>(&entry[0]));
                if (wcscmp(entry.c_str(), text.c_str()) == 0)
                    index = i;
            }
            if (index == LB_ERR)
            {
                problem = "no entry " + value + " in " + key;
                return false;
            }
            SendMessageW(control, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
            SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, LBN_SELCHANGE), reinterpret_cast<LPARAM>(control));
        }
        else
        {
            SetWindowTextW(control, Utf8ToWide(value.c_str()).c_str());
        }
    }
    return true;
}

// The file-name field of the common file dialog: the classic edit, or the
// explorer-style combo box.
HWND FileNameField(HWND dialog)
{
    const int ids[] = {0x480, 0x47c};
    for (int id : ids)
    {
        HWND field = GetDlgItem(dialog, id);
        if (field && IsWindowVisible(field))
            return field;
    }
    return nullptr;
}

bool ApplyFile(HWND dialog, const DialogAnswer& answer, std::string& problem)
{
    HWND field = FileNameField(dialog);
    if (!field || answer.steps.size() != 1)
    {
        problem = "no file name to give";
        return false;
    }
    SetWindowTextW(field, Utf8ToWide(answer.steps[0].c_str()).c_str());
    Press(dialog, IDOK);
    return true;
}

// Answers the idle dialog with the next queued answer; template 0 is the
// common file dialog.
void Answer(HWND dialog, unsigned templateId)
{
    const std::string which = templateId ? "dialog " + std::to_string(templateId) : std::string("file dialog");
    if (dialog == g_answered)
    {
        GiveUp(dialog, which + " stays open after its answer");
        return;
    }
    if (dialog == g_given)
        return;
    if (g_answers.empty())
    {
        GiveUp(dialog, which + " not expected");
        return;
    }
    const DialogAnswer answer = g_answers.front();
    g_answers.pop_front();
    if (answer.templateId != templateId)
    {
        const std::string expected = answer.templateId ? std::to_string(answer.templateId) : "a file dialog";
        GiveUp(dialog, which + " opened where " + expected + " was expected");
        return;
    }
    g_answered = dialog;
    std::string problem;
    if (!(templateId ? Apply(dialog, answer, problem) : ApplyFile(dialog, answer, problem)))
    {
        GiveUp(dialog, which + ": " + problem);
        return;
    }
    Log("dialog", which + " answered: " + answer.text);
}

// Whether the window is one of the host's own (whose idle message the host
// window answers itself).
bool IsHostWindow(HWND window)
{
    wchar_t className[32] = L"";
    GetClassNameW(window, className, 32);
    return lstrcmpW(className, L"SdsHostFrame") == 0;
}

// The file dialog is owned by whatever window was active (often another
// dialog), and so is a dialog opened from a dialog: their idle loops send
// WM_ENTERIDLE to a window of the plug-in's. When such a window is given an
// owned window, the host listens at that owner (a subclass of it, removed
// with the window) rather than at every message the thread sends: a hook on
// all of them would make each message of the session cost more. The watch
// starts with the first dialog answer queued (WatchOwnedWindows).

// What the host does when the owner's modal loop goes idle: the file dialog
// is answered whoever owns it; a dialog from a template here only when its
// owner is not one of the host's windows (those answer it themselves).
void AnswerAtIdle(HWND owner, HWND dialog)
{
    if (!g_answering || !WatchesOwnedWindows())
        return;
    const unsigned templateId = static_cast<unsigned>(GetWindowContextHelpId(dialog));
    if (!templateId && FileNameField(dialog))
        Answer(dialog, 0);
    else if (templateId && !IsHostWindow(owner))
        Answer(dialog, templateId);
}

// The owners listened at, with the procedure each had before. The host's own
// procedure goes in front of it (a plain subclass: no lookup of the window's
// properties at every message) and leaves with the window. A window of the
// ANSI functions stays one: the plug-in's windows get their messages in the
// character set they were made with, as they do in a real host.
// The window functions of the one character set or the other.
struct CharSet
{
    decltype(&GetWindowLongPtrW) getLong;
    decltype(&SetWindowLongPtrW) setLong;
    decltype(&CallWindowProcW) call;
    decltype(&DefWindowProcW) def;
    WNDPROC listener;
};

struct Owner
{
    WNDPROC before = nullptr;
    const CharSet* set = nullptr;
};
std::map<HWND, Owner> g_owners;

LRESULT OwnerMessage(const CharSet& set, HWND owner, UINT msg, WPARAM wp, LPARAM lp);
LRESULT CALLBACK OwnerIdleW(HWND owner, UINT msg, WPARAM wp, LPARAM lp);
LRESULT CALLBACK OwnerIdleA(HWND owner, UINT msg, WPARAM wp, LPARAM lp);

const CharSet kWide = {GetWindowLongPtrW, SetWindowLongPtrW, CallWindowProcW, DefWindowProcW, OwnerIdleW};
const CharSet kNarrow = {GetWindowLongPtrA, SetWindowLongPtrA, CallWindowProcA, DefWindowProcA, OwnerIdleA};

LRESULT CALLBACK OwnerIdleW(HWND owner, UINT msg, WPARAM wp, LPARAM lp)
{
    return OwnerMessage(kWide, owner, msg, wp, lp);
}

LRESULT CALLBACK OwnerIdleA(HWND owner, UINT msg, WPARAM wp, LPARAM lp)
{
    return OwnerMessage(kNarrow, owner, msg, wp, lp);
}

LRESULT OwnerMessage(const CharSet& set, HWND owner, UINT msg, WPARAM wp, LPARAM lp)
{
    const auto it = g_owners.find(owner);
    if (it == g_owners.end())
        return set.def(owner, msg, wp, lp);
    const WNDPROC before = it->second.before;
    if (msg == WM_ENTERIDLE && wp == MSGF_DIALOGBOX && lp)
        AnswerAtIdle(owner, reinterpret_cast<HWND>(lp));
    else if (msg == WM_NCDESTROY)
    {
        g_owners.erase(it);
        // whoever subclassed the window after the host takes it away himself
        if (reinterpret_cast<WNDPROC>(set.getLong(owner, GWLP_WNDPROC)) == set.listener)
            set.setLong(owner, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(before));
    }
    return set.call(before, owner, msg, wp, lp);
}
} // namespace

namespace host
{
void WatchOwnerOf(HWND created)
{
    if (GetWindowLongW(created, GWL_STYLE) & WS_CHILD)
        return;
    HWND owner = GetWindow(created, GW_OWNER);
    if (!owner || IsHostWindow(owner) || g_owners.count(owner) ||
        GetWindowThreadProcessId(owner, nullptr) != GetCurrentThreadId())
        return;
    Owner watched;
    watched.set = IsWindowUnicode(owner) ? &kWide : &kNarrow;
    const LONG_PTR before = watched.set->getLong(owner, GWLP_WNDPROC);
    watched.before = reinterpret_cast<WNDPROC>(before);
    if (before && watched.set->setLong(owner, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(watched.set->listener)))
        g_owners[owner] = watched;
}

void AnswerIdleDialog(HWND dialog)
{
    const unsigned templateId = static_cast<unsigned>(GetWindowContextHelpId(dialog));
    if (templateId && g_answering)
        Answer(dialog, templateId);
    else
        AnswerAtIdle(nullptr, dialog); // the file dialog (message boxes have their own watch)
}

std::vector<std::string> PendingDialogs()
{
    std::vector<std::string> out;
    for (const DialogAnswer& a : g_answers)
        out.push_back("dialog " + (a.templateId ? std::to_string(a.templateId) + " " : std::string("file ")) + a.text);
    return out;
}

void ClearDialogAnswers()
{
    g_answers.clear();
    g_answered = nullptr;
    g_given = nullptr;
}
} // namespace host

extern "C" {

SDS_API int sdshost_queue_dialog(const char* answer)
try
{
    const std::vector<std::string> words = SplitWords(answer ? answer : "");
    // "file PATH": the common file dialog, given that path and OK
    const bool file = !words.empty() && words[0] == "file";
    if (words.empty() || (file ? words.size() != 2 : std::atoi(words[0].c_str()) <= 0))
        return SDS_ERROR;
    // an answer that neither confirms nor cancels would leave the dialog open
    if (!file && (words.size() < 2 || (words.back() != "ok" && words.back() != "cancel")))
        return SDS_ERROR;
    DialogAnswer queued;
    queued.templateId = file ? 0u : static_cast<unsigned>(std::atoi(words[0].c_str()));
    queued.steps.assign(words.begin() + 1, words.end());
    for (size_t i = 1; i < words.size(); ++i)
        queued.text += (i > 1 ? " " : "") + words[i];
    g_answers.push_back(queued);
    g_answering = true;
    // a file dialog nobody expected is cancelled too, never left waiting
    WatchOwnedWindows();
    return SDS_OK;
}
HOST_CATCH(SDS_ERROR)

SDS_API void sdshost_answer_dialogs(int on)
try
{
    g_answering = on != 0;
}
HOST_CATCH(void())

SDS_API int sdshost_pending_dialogs(void)
try
{
    return static_cast<int>(g_answers.size());
}
HOST_CATCH(0)

SDS_API const char* sdshost_pending_answers(int* count)
try
{
    std::vector<std::string> all = PendingDialogs();
    for (const std::string& input : PendingInput())
        all.push_back(input);
    for (int answer : GetState().messageBoxAnswers)
        all.push_back("messagebox " + std::to_string(answer));
    std::string& text = GetState().returnedText;
    text.clear();
    for (const std::string& a : all)
        text += (text.empty() ? "" : ", ") + a;
    if (count)
        *count = static_cast<int>(all.size());
    return text.c_str();
}
HOST_CATCH("")

} // extern "C"
