// The flat frame control: its pictures in both looks, the arrow triangle,
// the capture loop fed with posted input, the spin's auto-repeat and the
// hover that ends when the pointer goes to another window.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "AfxTestDriver.h"
#include "Canvas.h"
#include "ColorHls.h"
#include "FlatFrameControl.h"

namespace
{
// The single application object that MFC's framework calls, such as CWnd::FromHandle, rely on.
CWinApp theTestApp;

using dialogtest::Canvas;

// The background of the triangle canvases, so any black pixel found there was drawn by
// ArrowTriangle.
const COLORREF kWhite = RGB(255, 255, 255);
// The host window's child ID; it comes back as the low word of each WM_COMMAND the parent records.
const int kHostId = 321;

// ------------------------------------------------------------ drawing --

TEST(ArrowTriangle, LinesNarrowByOnePixelEachSide)
{
    // Both directions are checked: the rows run down from y = 10 when down is true and up from it
    // when it is false.
    for (bool down : {true, false})
    {
        Canvas canvas(20, 20, kWhite);
        CDC dc;
        dc.Attach(canvas.m_hDC);
        // The stock black pen makes the lines black; the old pen goes back in before Detach so the
        // canvas keeps the pen it had.
        HGDIOBJ old = SelectObject(canvas.m_hDC, GetStockObject(BLACK_PEN));
        ArrowTriangle(&dc, 10, 10, 4, down);
        SelectObject(canvas.m_hDC, old);
        dc.Detach();
        // Line i spans 2 * (3 - i) + 1 pixels starting at x = 10 - (3 - i): for example the first
        // line has 7 pixels from x = 7 to 13, and the last has 1 pixel at x = 10.
        const int widths[4] = {7, 5, 3, 1};
        for (int i = 0; i < 4; ++i)
        {
            // Row i is i pixels from the tip row y = 10, in the direction of the arrow.
            const int y = down ? 10 + i : 10 - i;
            int black = 0, first = -1;
            for (int x = 0; x < 20; ++x)
                if (canvas.At(x, y) == RGB(0, 0, 0))
                {
                    ++black;
                    if (first < 0)
                        first = x;
                }
            EXPECT_EQ(widths[i], black) << down << " line " << i;
            EXPECT_EQ(10 - (3 - i), first) << down << " line " << i;
        }
        // The fifth row past the start stays white, so the triangle has only four lines.
        EXPECT_EQ(kWhite, canvas.At(10, down ? 14 : 6));
    }
}

// Counts the pixels of one colour in r, with right and bottom excluded.
int CountColour(const Canvas& canvas, const RECT& r, COLORREF colour)
{
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            n += canvas.At(x, y) == colour;
    return n;
}

TEST(FlatFrameDrawing, FlatLookColoursByState)
{
    // The hot and pressed fills are the highlight colour shifted in lightness and saturation, so
    // each expected value is computed the same way here.
    const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
    struct Case
    {
        const char* what;
        WORD flags;
        COLORREF fill;
        COLORREF glyph;
    } cases[] = {
        {"normal", FFC_FLAT | FFC_ARROW_DOWN, GetSysColor(COLOR_WINDOW), GetSysColor(COLOR_BTNTEXT)},
        {"hot", FFC_FLAT | FFC_ARROW_DOWN | FFC_HOT, ShiftColorHls(highlight, 70, -57), GetSysColor(COLOR_BTNTEXT)},
        {"pressed", FFC_FLAT | FFC_ARROW_UP | FFC_PRESSED, ShiftColorHls(highlight, 50, -50), RGB(240, 240, 240)},
        {"disabled", FFC_FLAT | FFC_ARROW_UP | FFC_DISABLED, GetSysColor(COLOR_WINDOW), GetSysColor(COLOR_GRAYTEXT)},
    };
    for (const Case& c : cases)
    {
        // An odd background, so a pixel the control paints can never match it by chance.
        Canvas canvas(40, 40, RGB(1, 2, 3));
        CDC dc;
        dc.Attach(canvas.m_hDC);
        CFlatFrameControl control;
        control.m_flags = c.flags;
        control.m_rect = {5, 5, 25, 25};
        control.Draw(&dc);
        dc.Detach();
        // (7, 7) lies inside the rectangle but away from the centred arrow, so it shows the fill.
        EXPECT_EQ(c.fill, canvas.At(7, 7)) << c.what;
        // The arrow of four lines: 7 + 5 + 3 + 1 pixels in the glyph's colour.
        EXPECT_GE(CountColour(canvas, {6, 6, 24, 24}, c.glyph), 16) << c.what;
        // Nothing outside its rectangle.
        EXPECT_EQ(RGB(1, 2, 3), canvas.At(25, 25)) << c.what;
        // (25, 25) and (4, 4) lie just past the right and bottom edges and just before the left
        // and top edges.
        EXPECT_EQ(RGB(1, 2, 3), canvas.At(4, 4)) << c.what;
    }
}

TEST(FlatFrameDrawing, PicturesOfEveryKindAndLook)
{
    // Five kinds give the rows of the picture, and six states in each of two looks give twelve
    // columns.
    const WORD kinds[] = {FFC_ARROW_UP, FFC_ARROW_DOWN, FFC_SPIN, FFC_ELLIPSIS, FFC_CROSS};
    const WORD states[] = {0, FFC_HOT, FFC_PRESSED, FFC_LOWER_PRESSED, FFC_DISABLED, FFC_ATTACHED};
    const int cell = 26;
    Canvas canvas(2 * 6 * cell, 5 * cell, GetSysColor(COLOR_BTNFACE));
    CDC dc;
    dc.Attach(canvas.m_hDC);
    for (int k = 0; k < 5; ++k)
        for (int look = 0; look < 2; ++look)
            for (int s = 0; s < 6; ++s)
            {
                CFlatFrameControl control;
                // Look 0 is the classic look and look 1 adds FFC_FLAT.
                control.m_flags = static_cast<WORD>(kinds[k] | states[s] | (look ? FFC_FLAT : 0));
                // The six classic columns come first, then the six flat ones: for example the flat
                // hot arrow-up is at x = (6 + 1) * 26 = 182 and y = 0.
                const int x = (look * 6 + s) * cell, y = k * cell;
                // A 3-pixel margin on each side keeps neighbouring cells apart.
                control.m_rect = {x + 3, y + 3, x + cell - 3, y + cell - 3};
                control.Draw(&dc);
            }
    dc.Detach();
    // The image is saved for a person to look at; nothing is compared against it.
    afxtest::CaptureDC(canvas.m_hDC, {0, 0, 2 * 6 * cell, 5 * cell}).Save("flat-frame-controls");
    // The flat cross is drawn in the text colour through the middle.
    const int x = (6 + 0) * cell, y = 4 * cell;
    // Column 6 is the first flat column in state 0 and row 4 holds the cross, so more than 6
    // pixels in the text colour show its strokes were drawn.
    EXPECT_GT(CountColour(canvas, {x + 3, y + 3, x + cell - 3, y + cell - 3}, GetSysColor(COLOR_BTNTEXT)), 6);
}

// ----------------------------------------------------------- tracking --

// A parent that counts the commands of its child, and a child that hands its
// pointer moves to the control being tested.
struct Windows
{
    // The members are static because the window procedures are plain callbacks with no object to
    // reach; each Windows instance resets them.
    static std::vector<WPARAM> commands;
    // Runs after each command is recorded, so a case can post the button's release only once
    // enough commands have arrived.
    static std::function<void()> afterCommand;
    // The control that receives the host's pointer moves; null means the moves go nowhere.
    static CFlatFrameControl* hovered;
    // Counts the WM_KEYDOWN messages that reach the host, which shows whether the tracking loop
    // swallowed the keys.
    static int keys;
    static LRESULT CALLBACK ParentProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message == WM_COMMAND)
        {
            commands.push_back(wParam);
            if (afterCommand)
                afterCommand();
        }
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
    static LRESULT CALLBACK HostProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
    {
        // The coordinates are read as signed shorts so points left of or above the client area
        // come out negative.
        if (message == WM_MOUSEMOVE && hovered)
            hovered->OnMouseMove(CWnd::FromHandle(hwnd), static_cast<short>(LOWORD(lParam)),
                                 static_cast<short>(HIWORD(lParam)));
        if (message == WM_KEYDOWN)
            ++keys;
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
    HWND parent = nullptr, host = nullptr;
    // Registering a class a second time fails, but the class from the first registration stays in
    // place, so later instances still create their windows.
    Windows()
    {
        WNDCLASSA wc = {};
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
        wc.lpfnWndProc = ParentProc;
        wc.lpszClassName = "FlatParent";
        RegisterClassA(&wc);
        wc.lpfnWndProc = HostProc;
        wc.lpszClassName = "FlatHost";
        // The usual system-colour brush, COLOR_WINDOW + 1.
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
        RegisterClassA(&wc);
        // A visible popup at screen (100, 100) that is 200 by 120 pixels; the host fills most of
        // it from client (10, 10).
        parent = CreateWindowExA(0, "FlatParent", "Flat", WS_POPUP | WS_VISIBLE, 100, 100, 200, 120, nullptr, nullptr,
                                 wc.hInstance, nullptr);
        // The child ID goes in the menu slot, so the control's WM_COMMAND to the parent carries
        // kHostId.
        host = CreateWindowExA(0, "FlatHost", "", WS_CHILD | WS_VISIBLE, 10, 10, 150, 80, parent,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(kHostId)), wc.hInstance, nullptr);
        // The shared statics are reset because every test and every case builds a new Windows.
        commands.clear();
        afterCommand = nullptr;
        hovered = nullptr;
        keys = 0;
        // Lets the creation messages settle before a case posts its input.
        afxtest::Pump();
    }
    ~Windows()
    {
        // The callbacks are cleared before the windows go, so messages sent during destruction
        // cannot reach a control that is gone.
        afterCommand = nullptr;
        hovered = nullptr;
        DestroyWindow(parent);
        afxtest::Pump();
    }
    // The input is posted rather than sent, so it waits in the queue until TrackClick's own loop
    // takes it; x and y are host client coordinates.
    void Post(UINT message, WPARAM wParam, int x, int y) { PostMessageA(host, message, wParam, MAKELPARAM(x, y)); }
};
std::vector<WPARAM> Windows::commands;
std::function<void()> Windows::afterCommand;
CFlatFrameControl* Windows::hovered = nullptr;
int Windows::keys = 0;

TEST(FlatFrameTracking, PostedInputDecidesTheAnswer)
{
    struct Move
    {
        UINT message;
        WPARAM wParam;
        int x, y;
    };
    struct Case
    {
        const char* what;
        WORD kind;
        POINT press;
        std::vector<Move> input;
        UINT answer;
        // Zero in every case: keys pressed during tracking never reach the host window.
        int keysReachingTheWindow;
    } cases[] = {
        {"released on it", FFC_ARROW_DOWN, {20, 20}, {{WM_LBUTTONUP, 0, 20, 20}}, FFC_ARROW_DOWN | FFC_PRESSED, 0},
        {"escape", FFC_ARROW_DOWN, {20, 20}, {{WM_KEYDOWN, VK_ESCAPE, 0, 0}, {WM_LBUTTONUP, 0, 20, 20}}, 0, 0},
        {"released outside",
         FFC_ARROW_DOWN,
         {20, 20},
         {{WM_MOUSEMOVE, MK_LBUTTON, 80, 60}, {WM_LBUTTONUP, 0, 80, 60}},
         0,
         0},
        {"back in before the release",
         FFC_ELLIPSIS,
         {20, 20},
         {{WM_MOUSEMOVE, MK_LBUTTON, 80, 60}, {WM_MOUSEMOVE, MK_LBUTTON, 25, 25}, {WM_LBUTTONUP, 0, 25, 25}},
         FFC_ELLIPSIS | FFC_PRESSED,
         0},
        {"other keys are swallowed",
         FFC_CROSS,
         {20, 20},
         {{WM_KEYDOWN, 'A', 0, 0}, {WM_LBUTTONUP, 0, 20, 20}},
         FFC_CROSS | FFC_PRESSED,
         0},
        {"right button", FFC_ARROW_UP, {20, 20}, {{WM_RBUTTONDOWN, MK_RBUTTON, 20, 20}}, 0, 0},
        {"cancel mode", FFC_ARROW_UP, {20, 20}, {{WM_CANCELMODE, 0, 0, 0}}, 0, 0},
        {"spin, upper half", FFC_SPIN, {20, 12}, {{WM_LBUTTONUP, 0, 20, 12}}, FFC_SPIN | FFC_PRESSED, 0},
        {"spin, lower half", FFC_SPIN, {20, 28}, {{WM_LBUTTONUP, 0, 20, 28}}, FFC_SPIN | FFC_LOWER_PRESSED, 0},
        // Only the pressed half counts: released on the other one is outside.
        {"spin, released on the other half",
         FFC_SPIN,
         {20, 28},
         {{WM_MOUSEMOVE, MK_LBUTTON, 20, 12}, {WM_LBUTTONUP, 0, 20, 12}},
         0,
         0},
    };
    for (const Case& c : cases)
    {
        Windows w;
        CFlatFrameControl control;
        control.m_flags = static_cast<WORD>(c.kind | FFC_FLAT);
        // 20 by 30 pixels, so (20, 20) is inside and (80, 60) is outside; for a spin the halves
        // split at y = 20, making y = 12 the upper half and y = 28 the lower half.
        control.m_rect = {10, 5, 30, 35};
        // All of a case's input is queued before the call, because TrackClick returns only once
        // this input ends its loop.
        for (const Move& m : c.input)
            w.Post(m.message, m.wParam, m.x, m.y);
        // A repeat ID of 0 means no auto-repeat timer.
        EXPECT_EQ(c.answer, control.TrackClick(CWnd::FromHandle(w.host), c.press, 0)) << c.what;
        // However the loop ended, the capture has been given back.
        EXPECT_EQ(nullptr, GetCapture()) << c.what;
        EXPECT_EQ(c.keysReachingTheWindow, Windows::keys) << c.what;
        // The whole button again, and not drawn down.
        const RECT whole = {10, 5, 30, 35};
        EXPECT_TRUE(EqualRect(&control.m_rect, &whole)) << c.what;
        EXPECT_EQ(0, control.m_flags & (FFC_PRESSED | FFC_LOWER_PRESSED)) << c.what;
        // Clears what the loop left in the queue, such as the release after an escape, so it
        // cannot reach the next case.
        afxtest::Pump();
    }
}

TEST(FlatFrameTracking, DisabledOrCapturedElsewhereNeverTakesTheCapture)
{
    Windows w;
    CFlatFrameControl control;
    control.m_flags = FFC_ARROW_DOWN | FFC_DISABLED;
    control.m_rect = {10, 5, 30, 35};
    // The release is queued first; a loop that ran would have taken it.
    w.Post(WM_LBUTTONUP, 0, 20, 20);
    EXPECT_EQ(0u, control.TrackClick(CWnd::FromHandle(w.host), {20, 20}, 0));
    EXPECT_EQ(nullptr, GetCapture());
    // The release is still waiting: the control's loop never ran.
    MSG msg;
    EXPECT_TRUE(PeekMessageA(&msg, w.host, WM_LBUTTONUP, WM_LBUTTONUP, PM_REMOVE));

    control.m_flags = FFC_ARROW_DOWN;
    // Another window already holds the capture, so TrackClick must not take it over.
    SetCapture(w.parent);
    EXPECT_EQ(0u, control.TrackClick(CWnd::FromHandle(w.host), {20, 20}, 0));
    EXPECT_EQ(w.parent, GetCapture());
    // Frees the capture so later tests start without it.
    ReleaseCapture();
}

TEST(FlatFrameTracking, AQuitEndsTheLoopAndIsPassedOn)
{
    Windows w;
    CFlatFrameControl control;
    control.m_flags = FFC_ARROW_DOWN;
    control.m_rect = {10, 5, 30, 35};
    // The queued WM_QUIT makes the loop stop at once and answer 0; it is posted again with the
    // same exit code 3 for an outer loop to see.
    PostQuitMessage(3);
    EXPECT_EQ(0u, control.TrackClick(CWnd::FromHandle(w.host), {20, 20}, 0));
    EXPECT_EQ(nullptr, GetCapture());
    MSG msg;
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(3u, msg.wParam);
}

// The auto-repeat's timer as the control's loop takes its ticks: after that
// many, with the pointer off the button, the button is let go.
const UINT kRepeatId = MAKELONG(11, 22);
// Globals, because a hook procedure receives no context of its own.
HWND g_repeatHost = nullptr;
POINT g_releaseAt = {};
int g_repeatLooks = 0;
// 0 means never, since the count reaches 1 at the first tick.
int g_releaseAfterLooks = 0;
// A WH_GETMESSAGE hook that counts the repeat timer's ticks to the host as they are removed from
// the queue, and posts the release at g_releaseAt when the count reaches g_releaseAfterLooks.
LRESULT CALLBACK CountRepeatLooks(int code, WPARAM removed, LPARAM lParam)
{
    const MSG* msg = reinterpret_cast<const MSG*>(lParam);
    // PM_REMOVE skips peeks that leave the tick in the queue, so each tick is counted once.
    if (code == HC_ACTION && removed == PM_REMOVE && msg->message == WM_TIMER && msg->hwnd == g_repeatHost &&
        msg->wParam == kRepeatId && ++g_repeatLooks == g_releaseAfterLooks)
        PostMessageA(g_repeatHost, WM_LBUTTONUP, 0, MAKELPARAM(g_releaseAt.x, g_releaseAt.y));
    // Passes every message on unchanged.
    return CallNextHookEx(nullptr, code, removed, lParam);
}

// The button is let go from the control's own repeats, never after a time:
// held on a half, once its command has come three times; held off the
// button, once the repeat timer has looked three times and found it off.
TEST(FlatFrameTracking, AHeldSpinHalfRepeatsItsCommand)
{
    struct Case
    {
        const char* what;
        POINT press;
        bool leaveFirst;
        WORD code;
    } cases[] = {{"lower half held", {20, 28}, false, 22},
                 {"upper half held", {20, 12}, false, 11},
                 {"held off the button", {20, 28}, true, 0}};
    // Three repeats, as the cases' comment states.
    const size_t repeats = 3;
    for (const Case& c : cases)
    {
        Windows w;
        CFlatFrameControl control;
        control.m_flags = FFC_SPIN | FFC_FLAT;
        control.m_rect = {10, 5, 30, 35};
        if (c.leaveFirst)
            w.Post(WM_MOUSEMOVE, MK_LBUTTON, 100, 60);
        g_repeatHost = w.host;
        g_releaseAt = c.leaveFirst ? POINT{100, 60} : c.press;
        g_repeatLooks = 0;
        // A held half is released from afterCommand, so the hook never releases it; a button held
        // off is released by the hook after 3 ticks.
        g_releaseAfterLooks = c.code ? 0 : 3;
        const HWND host = w.host;
        const POINT at = g_releaseAt;
        // The repeat ID MAKELONG(11, 22) carries the upper half's code 11 in its low word and the
        // lower half's code 22 in its high word, and each half's commands carry that code.
        if (c.code)
            Windows::afterCommand = [host, at, repeats] {
                if (Windows::commands.size() >= repeats)
                    PostMessageA(host, WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
            };
        // Hooks this thread only, where the loop and the windows run.
        HHOOK hook = SetWindowsHookExA(WH_GETMESSAGE, CountRepeatLooks, nullptr, GetCurrentThreadId());
        ASSERT_NE(nullptr, hook);
        control.TrackClick(CWnd::FromHandle(w.host), c.press, kRepeatId);
        UnhookWindowsHookEx(hook);
        // No repeat once it is up: its timer is gone.
        EXPECT_FALSE(KillTimer(w.host, kRepeatId)) << c.what;
        afxtest::Pump();
        if (c.code == 0)
        {
            EXPECT_EQ(3, g_repeatLooks) << c.what;
            // A spin held off the button ticks three times but sends nothing.
            EXPECT_TRUE(Windows::commands.empty()) << c.what;
            continue;
        }
        // the repeats, until the button comes up
        EXPECT_EQ(repeats, Windows::commands.size()) << c.what;
        for (WPARAM command : Windows::commands)
            EXPECT_EQ(MAKEWPARAM(kHostId, c.code), command) << c.what;
    }
}

TEST(FlatFrameHover, HotWhileOverAndEndedWhenThePointerLeavesTheWindow)
{
    Windows w;
    CFlatFrameControl control;
    control.m_flags = FFC_ARROW_DOWN | FFC_FLAT;
    control.m_rect = {10, 5, 30, 35};
    // HostProc now hands its moves to this control.
    Windows::hovered = &control;
    // Over the button: hot.
    SendMessageA(w.host, WM_MOUSEMOVE, 0, MAKELPARAM(20, 20));
    EXPECT_TRUE(control.m_flags & FFC_HOT);
    afxtest::CaptureWindow(w.parent).Save("flat-frame-hot");
    // Off it within the window: cold at once.
    SendMessageA(w.host, WM_MOUSEMOVE, 0, MAKELPARAM(100, 20));
    EXPECT_FALSE(control.m_flags & FFC_HOT);
    // Hot again, then the pointer goes to another window without a move
    // here: the hover timer ends the hover.
    SendMessageA(w.host, WM_MOUSEMOVE, 0, MAKELPARAM(20, 20));
    ASSERT_TRUE(control.m_flags & FFC_HOT);
    // (700, 500) is outside the parent, which spans screen x 100 to 300 and y 100 to 220, so the
    // host gets no further move.
    afxtest::MoveCursor({700, 500});
    // Pumps until the hover timer clears FFC_HOT, giving up after kPatience.
    EXPECT_TRUE(afxtest::PumpUntil([&] { return !(control.m_flags & FFC_HOT); }, afxtest::kPatience));
    // The classic look has no hover.
    control.m_flags = FFC_ARROW_DOWN;
    SendMessageA(w.host, WM_MOUSEMOVE, 0, MAKELPARAM(20, 20));
    EXPECT_FALSE(control.m_flags & FFC_HOT);
}
} // namespace
