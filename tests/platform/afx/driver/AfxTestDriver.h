// Drives the framework layer's dialogs and windows from tests, as a user
// would: a script waits for a dialog by its template id, then its steps run
// one at a time from the dialog's own message loop (set texts, choose combo
// entries, tick, click, keys, mouse, checks). Message boxes are answered and
// recorded. A step runs only after the loop has gone idle since the one
// before, as a user's next action would. Any window can be captured as a picture, written as PNG beside
// the test's output (in "pictures" under the working folder). Text comes as
// global blocks, as data objects and the clipboard hand it over. Tests that
// drive windows themselves share its message pump and desktop input.
#pragma once

#include "afxwin.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace afxtest
{
// The pixels of a captured window, top row first, 0x00RRGGBB.
struct Picture
{
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;

    uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
    // Pixels of the colour (0x00RRGGBB) within the rectangle.
    int Count(uint32_t rgb, const RECT& area) const;
    // Writes pictures/<name>.png; answers the path, or fails the running test
    // and answers empty when the picture is not saved.
    std::string Save(const std::string& name) const;
};

// The whole window, frame and caption included, as it is on the screen.
Picture CaptureWindow(HWND hWnd);
// The pixels of a DC's selected bitmap within the rectangle.
Picture CaptureDC(HDC hDC, const RECT& area);
inline uint32_t Rgb(COLORREF c)
{
    return (static_cast<uint32_t>(GetRValue(c)) << 16) | (static_cast<uint32_t>(GetGValue(c)) << 8) | GetBValue(c);
}
std::string PictureFolder();

// A movable global block holding the text and its closing zero, or only its
// letters (terminated false): what a data object or the clipboard hands over.
HGLOBAL TextBlock(const char* text, bool terminated = true);

// How a pump hands on each message: translated and dispatched, or offered to
// the framework first (AfxPreTranslateMessage) as an application's own loop
// does.
enum class Loop
{
    Plain,
    Framework
};
// Handles every message waiting in the thread's queue.
void Pump(Loop loop = Loop::Plain);
// Handles messages as they come until the condition holds; answers whether it
// held. The time given is what the wait takes on a quiet machine: a loaded one
// may take far longer, so only a condition that still does not hold after a
// bound no loaded machine reaches (kPatience) counts as never holding. With no
// condition: handles messages for the time given.
constexpr DWORD kPatience = 120000;
bool PumpUntil(const std::function<bool()>& done, DWORD milliseconds, Loop loop = Loop::Plain);

// A thread timer whose ticks are served by whatever loop the thread runs at
// the time (a drag's, a menu's, a modal one): each tick calls the step with
// its number, from 1, until the step answers false. A test acts after a
// counted number of ticks this way, never after a time on the clock.
class TickSteps
{
public:
    TickSteps(UINT period, std::function<bool(int tick)> step);
    ~TickSteps();
    TickSteps(const TickSteps&) = delete;
    TickSteps& operator=(const TickSteps&) = delete;
    // The ticks served so far.
    int Ticks() const { return m_ticks; }
    bool Running() const { return m_timer != 0; }

private:
    static void CALLBACK OnTimer(HWND, UINT, UINT_PTR id, DWORD);
    std::function<bool(int)> m_step;
    int m_ticks = 0;
    UINT_PTR m_timer = 0;
};

// Input through the desktop, as the user's hand gives it: the system's drag
// loop and tooltips read the real cursor and buttons, not posted messages.
void SendMouse(DWORD flags);
void SendKey(WORD vk, bool up);
// The cursor placed there, and a mouse move for the windows under it.
void MoveCursor(POINT to);

// A dialog procedure that only lets the dialog be created.
INT_PTR CALLBACK PlainDialogProc(HWND, UINT message, WPARAM, LPARAM);

// A modeless dialog from the test program's own resources, for one test.
class TestDialog
{
public:
    explicit TestDialog(UINT templateId);
    ~TestDialog();
    TestDialog(const TestDialog&) = delete;
    TestDialog& operator=(const TestDialog&) = delete;
    CWnd* Wnd() const { return CWnd::FromHandle(hwnd); }
    HWND hwnd = nullptr;
};

class DialogScript
{
public:
    explicit DialogScript(UINT templateId) : m_templateId(templateId) {}

    // Sets a control's text as typing would (an edit sends EN_CHANGE).
    DialogScript& SetText(int id, const char* text);
    // Selects the entry and tells the dialog, as a user's choice does.
    DialogScript& ChooseCombo(int id, int index);
    // Clicks a check box or radio button until it has this state.
    DialogScript& Tick(int id, bool checked);
    DialogScript& Click(int id);
    // Key press (down and up) posted to the focus window, through the loop.
    DialogScript& Key(UINT vk);
    // Characters posted to the focus window.
    DialogScript& Type(const char* text);
    // A mouse message posted to a control at a client point (id 0: the dialog).
    DialogScript& Mouse(int id, UINT message, int x, int y, WPARAM keys = 0);
    DialogScript& Focus(int id);
    DialogScript& Capture(const std::string& name);
    // Anything else, with the running dialog.
    DialogScript& Do(std::function<void(CDialog&)> step);

    UINT TemplateId() const { return m_templateId; }

private:
    friend class DialogDriver;
    UINT m_templateId;
    std::vector<std::function<void(CDialog&)>> m_steps;
};

// One per test: installs the dialog and message-box hooks, removes them on
// destruction. Scripts are used in the order the dialogs appear.
class DialogDriver
{
public:
    DialogDriver();
    ~DialogDriver();
    DialogDriver(const DialogDriver&) = delete;
    DialogDriver& operator=(const DialogDriver&) = delete;

    void Expect(DialogScript script);
    // What message boxes answer (IDOK by default), and what they said.
    void AnswerBoxes(int answer) { m_boxAnswer = answer; }
    const std::vector<std::string>& Boxes() const { return m_boxes; }
    // Problems met: a dialog no script expected, the wrong dialog, a
    // dialog still open when its script ended (it is then cancelled).
    const std::vector<std::string>& Failures() const { return m_failures; }
    bool AllScriptsUsed() const { return m_pending.empty(); }

private:
    struct Running;
    static void OnDialogIdle(CDialog* pDialog, bool bFirst);
    static int OnMessageBox(HWND, const char* text, const char*, UINT);
    static void CALLBACK OnTimer(HWND, UINT, UINT_PTR, DWORD);
    void Step();

    std::vector<DialogScript> m_pending;
    std::vector<std::shared_ptr<Running>> m_running;
    std::vector<std::string> m_boxes;
    std::vector<std::string> m_failures;
    int m_boxAnswer = IDOK;
    UINT_PTR m_timer = 0;
    AFX_DIALOG_HOOK m_previousDialogHook;
    AFX_MESSAGEBOX_HOOK m_previousBoxHook;
};
} // namespace afxtest
