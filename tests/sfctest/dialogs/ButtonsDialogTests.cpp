// The XP button and the picture buttons on a real dialog under Wine, driven
// by real messages: each look and each strip frame checked by pixels, hover
// through the system's mouse tracking, the tooltip, a missing strip, and
// pictures of the dialog in each look.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "AfxTestDriver.h"
#include "ButtonXP.h"
#include "HoverTracker.h"
#include "ButtonsTestIds.h"
#include "ColorHls.h"
#include "ToolTipRessourceButton.h"
#include "resource.h"

using afxtest::CaptureWindow;
using afxtest::DialogDriver;
using afxtest::DialogScript;
using afxtest::Picture;
using afxtest::Rgb;

namespace
{
// Draws exactly as CButtonXP but counts each owner-draw pass, so the hover tests can tell how many
// repaints a change of mouse state causes.
class CCountingButtonXP : public CButtonXP
{
public:
    // Tests compare it with a baseline read just before the step under test, not with zero,
    // because the dialog's own first paints are counted too.
    int draws = 0;

protected:
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override
    {
        ++draws;
        CButtonXP::DrawItem(lpDrawItemStruct);
    }
};

// The subclassed controls are reached through public members, so the test bodies can drive and
// read them while the modal loop runs.
class CButtonsDlg : public CDialog
{
public:
    CButtonsDlg() : CDialog(IDD_BUTTONS) {}

    CCountingButtonXP m_compute;
    CButtonXP m_disabled, m_ok, m_cancel;
    CToolTipRessourceButton m_expand, m_delete, m_group, m_missing;
    // Both rectangles are in the dialog's client coordinates and are read before any LoadStrip
    // call, so a test can see whether loading a strip resized the button.
    CRect m_expandBefore, m_missingBefore;
    // Stays -1 until OnInitDialog stores the result of loading a resource that does not exist; the
    // missing-strip test expects 0 there.
    int m_missingLoaded = -1;

protected:
    // DDX_Control subclasses each template control with its member; until this has run the members
    // have no window and the owner-drawn looks are not used.
    void DoDataExchange(CDataExchange* pDX) override
    {
        CDialog::DoDataExchange(pDX);
        DDX_Control(pDX, IDC_COMPUTE, m_compute);
        DDX_Control(pDX, IDC_DISABLED, m_disabled);
        DDX_Control(pDX, IDOK, m_ok);
        DDX_Control(pDX, IDCANCEL, m_cancel);
        DDX_Control(pDX, IDC_EXPAND, m_expand);
        DDX_Control(pDX, IDC_DELETE, m_delete);
        DDX_Control(pDX, IDC_GROUP, m_group);
        DDX_Control(pDX, IDC_MISSING, m_missing);
    }
    BOOL OnInitDialog() override
    {
        // The base call runs the data exchange, so every member is attached before its rectangle
        // is read or its strip loaded.
        CDialog::OnInitDialog();
        // Taken before the strip is loaded, since the strip tests show that a successful load
        // sizes the button to one 24 by 24 frame.
        m_expandBefore = WindowRectIn(m_expand);
        m_missingBefore = WindowRectIn(m_missing);
        CString tip;
        m_expand.LoadStrip(IDB_EXPAND_COLLAPSE);
        tip.LoadString(IDS_TIP_EXPAND_COLLAPSE);
        m_expand.SetToolTipText(tip, TRUE);
        m_delete.LoadStrip(IDB_DELETE);
        tip.LoadString(IDS_TIP_DELETE);
        m_delete.SetToolTipText(tip, TRUE);
        m_group.LoadStrip(IDB_GROUP);
        // The result is kept rather than checked here, so the missing-strip test can assert on it
        // after the dialog is up.
        m_missingLoaded = m_missing.LoadStrip(IDB_NO_SUCH_STRIP);
        // The missing-strip button gets a tooltip text even though it has no picture.
        m_missing.SetToolTipText("Brak obrazka", TRUE);
        // Hover follows the real cursor: keep the dialog on top of everything.
        SetWindowPos(&CWnd::wndTopMost, 40, 40, 0, 0, SWP_NOSIZE);
        return TRUE;
    }

public:
    // GetWindowRect gives screen coordinates; converting them to this dialog's client area makes
    // positions comparable before and after a resize.
    CRect WindowRectIn(CWnd& control) const
    {
        CRect rect;
        control.GetWindowRect(&rect);
        ScreenToClient(&rect);
        return rect;
    }
};

// Handles what is waiting, as the dialog's loop would (the framework sees
// each message first), until the condition holds or the time is up.
bool PumpUntil(const std::function<bool()>& done, DWORD milliseconds)
{
    // The tooltip test depends on this loop, since its tip is only shown from moves relayed on the
    // framework's side.
    return afxtest::PumpUntil(done, milliseconds, afxtest::Loop::Framework);
}

// Used where a test needs a fixed time of message handling rather than waiting for a state.
void Pump(DWORD milliseconds)
{
    PumpUntil(nullptr, milliseconds);
}

// Client coordinates, so a 24 by 24 button gives the point (12, 12).
CPoint CentreOf(CWnd& wnd)
{
    CRect rect;
    wnd.GetClientRect(&rect);
    return rect.CenterPoint();
}

// The cursor over a window, and a mouse move posted to it there, as the
// system would.
void MouseOver(CWnd& wnd)
{
    // The real cursor is moved so the system's leave tracking later finds it inside; the posted
    // move is the message the button reacts to, in its own client coordinates.
    CPoint centre = CentreOf(wnd);
    CPoint screen = centre;
    wnd.ClientToScreen(&screen);
    SetCursorPos(screen.x, screen.y);
    wnd.PostMessage(WM_MOUSEMOVE, 0, MAKELPARAM(centre.x, centre.y));
}

// The cursor where no window of the dialog is.
void MouseAway(CDialog& dlg)
{
    // 40 pixels beyond the bottom-right corner of the whole dialog window, which OnInitDialog
    // keeps topmost, so no control of the dialog lies under the cursor.
    CRect rect;
    dlg.GetWindowRect(&rect);
    SetCursorPos(rect.right + 40, rect.bottom + 40);
}

// The body runs inside the modal loop once the dialog is shown; an optional picture is captured
// after it, and the scripted Cancel click then ends DoModal.
void RunDialog(const std::function<void(CButtonsDlg&)>& body, const char* picture = nullptr)
{
    DialogDriver driver;
    CButtonsDlg dlg;
    DialogScript script(IDD_BUTTONS);
    // The driver hands over the running dialog as a CDialog; it is this CButtonsDlg, so the
    // downcast holds.
    script.Do([&](CDialog& d) { body(static_cast<CButtonsDlg&>(d)); });
    if (picture)
        script.Capture(picture);
    script.Click(IDCANCEL);
    driver.Expect(script);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    // The streamed text is only evaluated when the expectation fails, so front() is only reached
    // when there is at least one failure.
    EXPECT_TRUE(driver.Failures().empty()) << driver.Failures().front();
    EXPECT_TRUE(driver.AllScriptsUsed());
}

// Converts a system colour to the pixel form Picture uses, so it compares directly with captured
// pixels.
uint32_t Sys(int index)
{
    return Rgb(GetSysColor(index));
}

// The strip's frame as LoadImage gives it to the button.
Picture Frame(UINT id, int frame)
{
    // The frame is cut from column frame * 24 of the strip: frame 2 covers x from 48 to 72.
    HBITMAP hStrip = static_cast<HBITMAP>(
        LoadImageA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(id), IMAGE_BITMAP, 0, 0, LR_LOADMAP3DCOLORS));
    HDC hDC = CreateCompatibleDC(nullptr);
    HGDIOBJ hOld = SelectObject(hDC, hStrip);
    RECT area = {frame * 24, 0, frame * 24 + 24, 24};
    Picture picture = afxtest::CaptureDC(hDC, area);
    // The old bitmap is selected back before the DC and the strip are deleted, because a bitmap
    // still selected into a DC cannot be deleted.
    SelectObject(hDC, hOld);
    DeleteDC(hDC);
    DeleteObject(hStrip);
    return picture;
}

// Returns -1 when the sizes differ, so a capture of the wrong size never reads as a match;
// otherwise the number of unequal pixels.
int Differences(const Picture& a, const Picture& b)
{
    if (a.width != b.width || a.height != b.height)
        return -1;
    int count = 0;
    for (size_t i = 0; i < a.pixels.size(); ++i)
        count += a.pixels[i] != b.pixels[i];
    return count;
}

int CountColour(const Picture& picture, uint32_t rgb)
{
    return picture.Count(rgb, RECT{0, 0, picture.width, picture.height});
}

// Within the frame: the text and the fill, not the frame's own pixels.
int CountInside(const Picture& picture, uint32_t rgb)
{
    // A 2-pixel inset: for a 24 by 24 picture it counts x and y from 2 to 21.
    return picture.Count(rgb, RECT{2, 2, picture.width - 2, picture.height - 2});
}
} // namespace

TEST(ButtonXP, BoundButtonsTurnOwnerDrawn)
{
    RunDialog([](CButtonsDlg& dlg) {
        // The cast gives the initializer list a single pointer type; each bound CButtonXP must
        // have turned its template button owner-drawn.
        for (CButtonXP* button : {&dlg.m_ok, &dlg.m_cancel, &dlg.m_disabled, static_cast<CButtonXP*>(&dlg.m_compute)})
            EXPECT_EQ(button->GetStyle() & BS_TYPEMASK, static_cast<DWORD>(BS_OWNERDRAW));
    });
}

TEST(ButtonXP, EachLookByItsPixels)
{
    RunDialog([](CButtonsDlg& dlg) {
        // The expected colours are derived from the current system colours, so the checks hold
        // under any colour scheme.
        const uint32_t shadow = Sys(COLOR_BTNSHADOW), face = Sys(COLOR_BTNFACE), highlight = Sys(COLOR_HIGHLIGHT);
        const uint32_t normalFill = Rgb(ShiftColorHls(GetSysColor(COLOR_BTNFACE), -10, 0));
        const uint32_t hoverFill = Rgb(ShiftColorHls(GetSysColor(COLOR_HIGHLIGHT), 80, -66));
        const uint32_t pressedFill = Rgb(ShiftColorHls(GetSysColor(COLOR_HIGHLIGHT), 50, -50));
        // The cursor is sent away and messages handled first, so no hover left from an earlier
        // state colours the normal capture.
        MouseAway(dlg);
        Pump(50);

        // normal: the frame on the outermost pixels, the fill inside
        Picture normal = CaptureWindow(dlg.m_compute);
        // Opposite corners both in the shadow colour show the frame lies on the outermost pixels.
        EXPECT_EQ(normal.At(0, 0), shadow);
        EXPECT_EQ(normal.At(normal.width - 1, normal.height - 1), shadow);
        EXPECT_EQ(normal.At(2, 2), normalFill);
        // More than 10 text-coloured pixels inside the frame show the caption was drawn.
        EXPECT_GT(CountInside(normal, Sys(COLOR_BTNTEXT)), 10);

        // hovered: highlight frame, the light blue fill, black text
        MouseOver(dlg.m_compute);
        // Asserted because every hovered and pressed check below would be meaningless without the
        // hover; the system may take up to 2 seconds.
        ASSERT_TRUE(PumpUntil([&] { return dlg.m_compute.IsHovering() != FALSE; }, 2000));
        Picture hovered = CaptureWindow(dlg.m_compute);
        EXPECT_EQ(hovered.At(0, 0), highlight);
        EXPECT_EQ(hovered.At(2, 2), hoverFill);
        EXPECT_GT(CountInside(hovered, 0x000000), 10);

        // pressed wins over hovered: the darker fill and light text
        dlg.m_compute.SetState(TRUE);
        Picture pressed = CaptureWindow(dlg.m_compute);
        EXPECT_EQ(pressed.At(0, 0), highlight);
        EXPECT_EQ(pressed.At(2, 2), pressedFill);
        EXPECT_GT(CountInside(pressed, 0xF0F0F0), 10);
        dlg.m_compute.SetState(FALSE);

        // disabled: never the hover or pressed look, even under the mouse
        MouseOver(dlg.m_disabled);
        Pump(100);
        dlg.m_disabled.SetState(TRUE);
        Picture disabled = CaptureWindow(dlg.m_disabled);
        EXPECT_EQ(disabled.At(0, 0), shadow);
        EXPECT_EQ(disabled.At(2, 2), normalFill);
        EXPECT_GT(CountInside(disabled, Sys(COLOR_GRAYTEXT)), 10);
        // Counted over the whole picture, frame included, so neither fill may appear anywhere.
        EXPECT_EQ(CountColour(disabled, hoverFill), 0);
        EXPECT_EQ(CountColour(disabled, pressedFill), 0);
        dlg.m_disabled.SetState(FALSE);
        MouseAway(dlg);
        Pump(50);

        // the default button: the frame one pixel in, the margin in the face colour
        Picture byDefault = CaptureWindow(dlg.m_ok);
        EXPECT_EQ(byDefault.At(0, 0), face);
        EXPECT_EQ(byDefault.At(byDefault.width - 1, byDefault.height / 2), face);
        EXPECT_EQ(byDefault.At(1, 1), shadow);
        EXPECT_EQ(byDefault.At(3, 3), normalFill);
        Picture cancel = CaptureWindow(dlg.m_cancel);
        EXPECT_EQ(cancel.At(0, 0), shadow);

        // focused: the same margin, and a focus rectangle 3 pixels further in
        dlg.GotoDlgCtrl(&dlg.m_compute);
        Picture focused = CaptureWindow(dlg.m_compute);
        EXPECT_EQ(focused.At(0, 0), face);
        EXPECT_EQ(focused.At(1, 1), shadow);
        EXPECT_EQ(focused.At(2, 2), normalFill);
        // A dotted line changes colour at least every few pixels, so more than a third of row 4
        // between x = 4 and width - 4 differs from the fill: with a width of 75, more than 22 of
        // 67 pixels.
        int dotted = 0;
        for (int x = 4; x < focused.width - 4; ++x)
            dotted += focused.At(x, 4) != normalFill;
        EXPECT_GT(dotted, (focused.width - 8) / 3);
        // Row 3 stays in the fill colour, so the focus rectangle starts no nearer the edge than
        // row 4.
        EXPECT_EQ(focused.At(focused.width / 2, 3), normalFill);
    });
}

TEST(ButtonXP, HoverFollowsRealMouseMessagesAndRepaintsOnlyOnChange)
{
    RunDialog([](CButtonsDlg& dlg) {
        MouseAway(dlg);
        Pump(50);
        ASSERT_FALSE(dlg.m_compute.IsHovering());
        // Baseline of draws taken once the button is known not to be hovering.
        const int before = dlg.m_compute.draws;

        MouseOver(dlg.m_compute);
        ASSERT_TRUE(PumpUntil([&] { return dlg.m_compute.IsHovering() != FALSE; }, 2000));
        // Extra time lets any further paint arrive, so a second repaint on entering would show in
        // the count.
        Pump(50);
        EXPECT_EQ(dlg.m_compute.draws, before + 1); // entering repaints once

        // moving within the button changes nothing
        for (int x : {3, 10, 20})
        {
            // Points (3, 5), (10, 5) and (20, 5) lie inside the button, moving the real cursor and
            // posting the move as the system would.
            CPoint screen(x, 5);
            dlg.m_compute.ClientToScreen(&screen);
            SetCursorPos(screen.x, screen.y);
            dlg.m_compute.PostMessage(WM_MOUSEMOVE, 0, MAKELPARAM(x, 5));
        }
        Pump(150);
        EXPECT_TRUE(dlg.m_compute.IsHovering());
        EXPECT_EQ(dlg.m_compute.draws, before + 1);

        // leaving: the system's leave notification ends the hover and repaints
        MouseAway(dlg);
        // Up to 3 seconds, since the leave notification comes from the system's tracking of the
        // real cursor.
        ASSERT_TRUE(PumpUntil([&] { return dlg.m_compute.IsHovering() == FALSE; }, 3000));
        Pump(50);
        EXPECT_EQ(dlg.m_compute.draws, before + 2);

        // and the next move lights it again
        MouseOver(dlg.m_compute);
        // The second round shows the tracking is armed again after a leave, not just once per
        // button.
        EXPECT_TRUE(PumpUntil([&] { return dlg.m_compute.IsHovering() != FALSE; }, 2000));
        MouseAway(dlg);
        EXPECT_TRUE(PumpUntil([&] { return dlg.m_compute.IsHovering() == FALSE; }, 3000));
    });
}

TEST(ButtonXP, ShowsTheArrowCursor)
{
    RunDialog([](CButtonsDlg& dlg) {
        HCURSOR arrow = LoadCursor(nullptr, IDC_ARROW);
        SetCursor(LoadCursor(nullptr, IDC_IBEAM));
        ASSERT_NE(GetCursor(), arrow);
        // A client-area WM_SETCURSOR sent directly; TRUE means the button handled it instead of
        // letting the default cursor be set.
        const LRESULT answer = dlg.m_compute.SendMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(dlg.m_compute.m_hWnd),
                                                         MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
        EXPECT_EQ(answer, TRUE);
        EXPECT_EQ(GetCursor(), arrow);
    });
}

TEST(ToolTipRessourceButton, EveryStripFrameByPixels)
{
    // The nine strips the dialog's resources hold, each loaded in turn into the same button.
    const UINT strips[] = {IDB_EXPAND_COLLAPSE, IDB_NEW_PARAMETER, IDB_SHOW,         IDB_MOVE_DOWN, IDB_MOVE_UP,
                           IDB_DELETE,          IDB_CHECK_ALL,     IDB_CHANGE_UNITS, IDB_GROUP};
    RunDialog([&](CButtonsDlg& dlg) {
        MouseAway(dlg);
        Pump(50);
        CToolTipRessourceButton& button = dlg.m_delete;
        const CRect place = dlg.WindowRectIn(button);
        for (UINT id : strips)
        {
            SCOPED_TRACE(id);
            // 1 means the strip was loaded.
            ASSERT_EQ(button.LoadStrip(id), 1);
            EXPECT_EQ(button.GetFrameSize(), CSize(24, 24));
            const CRect now = dlg.WindowRectIn(button);
            // Loading keeps the button's top-left corner and sizes it to exactly one frame.
            EXPECT_EQ(now, CRect(place.TopLeft(), CSize(24, 24)));

            // Frames by state: 0 normal, 1 pressed, 2 hot, 3 disabled; pressed takes precedence
            // over hot, and disabled over both.
            EXPECT_EQ(Differences(CaptureWindow(button), Frame(id, 0)), 0) << "normal";
            button.SetState(TRUE);
            EXPECT_EQ(Differences(CaptureWindow(button), Frame(id, 1)), 0) << "pressed";
            // WM_MOUSEHOVER sent directly makes the button hot without moving the real cursor.
            button.SendMessage(WM_MOUSEHOVER);
            EXPECT_EQ(Differences(CaptureWindow(button), Frame(id, 1)), 0) << "pressed wins over hot";
            button.SetState(FALSE);
            EXPECT_EQ(Differences(CaptureWindow(button), Frame(id, 2)), 0) << "hot";
            button.EnableWindow(FALSE);
            EXPECT_EQ(Differences(CaptureWindow(button), Frame(id, 3)), 0) << "disabled while hot";
            button.SetState(TRUE);
            EXPECT_EQ(Differences(CaptureWindow(button), Frame(id, 3)), 0) << "disabled while pressed";
            button.SetState(FALSE);
            button.EnableWindow(TRUE);
            // WM_MOUSELEAVE ends the hot state, so the next strip starts from the normal frame.
            button.SendMessage(WM_MOUSELEAVE);
            EXPECT_EQ(Differences(CaptureWindow(button), Frame(id, 0)), 0) << "left";
        }
    });
}

TEST(ToolTipRessourceButton, HotFollowsRealMouseMessages)
{
    RunDialog([](CButtonsDlg& dlg) {
        MouseAway(dlg);
        Pump(50);
        CToolTipRessourceButton& button = dlg.m_expand;
        // Neither hot nor tracking once the cursor has been away, so the move below is what arms
        // both.
        ASSERT_FALSE(button.IsHot());
        ASSERT_FALSE(button.IsTracking());
        MouseOver(button);
        ASSERT_TRUE(PumpUntil([&] { return button.IsHot() != FALSE; }, 2000));
        EXPECT_TRUE(button.IsTracking());
        EXPECT_EQ(Differences(CaptureWindow(button), Frame(IDB_EXPAND_COLLAPSE, 2)), 0);

        MouseAway(dlg);
        ASSERT_TRUE(PumpUntil([&] { return button.IsHot() == FALSE; }, 3000));
        // The leave that ended the hot state also ended the tracking.
        EXPECT_FALSE(button.IsTracking());
        EXPECT_EQ(Differences(CaptureWindow(button), Frame(IDB_EXPAND_COLLAPSE, 0)), 0);

        // the next move arms the tracking again
        MouseOver(button);
        EXPECT_TRUE(PumpUntil([&] { return button.IsHot() != FALSE; }, 2000));
        MouseAway(dlg);
        EXPECT_TRUE(PumpUntil([&] { return button.IsHot() == FALSE; }, 3000));
    });
}

namespace
{
// Asks the tip for the text of the tool with id 1 on the button; the 128-character buffer is
// passed as the size limit.
std::string ToolText(const CToolTipCtrl& tip, CWnd& button)
{
    char text[128] = {};
    TOOLINFOA info = {};
    info.cbSize = TTTOOLINFOA_V2_SIZE;
    info.hwnd = button.m_hWnd;
    info.uId = 1;
    info.lpszText = text;
    tip.SendMessage(TTM_GETTEXTA, sizeof(text), reinterpret_cast<LPARAM>(&info));
    return text;
}

CRect ToolRect(const CToolTipCtrl& tip, CWnd& button)
{
    TOOLINFOA info = {};
    info.cbSize = TTTOOLINFOA_V2_SIZE;
    info.hwnd = button.m_hWnd;
    info.uId = 1;
    // Fills the tool's rectangle, in the button's client coordinates.
    tip.SendMessage(TTM_GETTOOLINFOA, 0, reinterpret_cast<LPARAM>(&info));
    return CRect(info.rect);
}
} // namespace

TEST(ToolTipButton, OneToolWhateverTheTextCalls)
{
    RunDialog([](CButtonsDlg& dlg) {
        CToolTipRessourceButton& button = dlg.m_expand;
        const CToolTipCtrl& tip = button.GetToolTip();
        ASSERT_NE(tip.m_hWnd, nullptr);
        // A single tool after OnInitDialog's SetToolTipText call.
        EXPECT_EQ(tip.GetToolCount(), 1);
        // The text loaded from the dialog's string resource, compared byte for byte.
        EXPECT_EQ(ToolText(tip, button), "Zwi\xF1/Rozwi\xF1 wszystkie");
        // the tool covers the client area the button had at the first call: one frame
        EXPECT_EQ(ToolRect(tip, button), CRect(0, 0, 24, 24));

        button.SetToolTipText("Drugi opis", TRUE);
        EXPECT_EQ(tip.GetToolCount(), 1);
        EXPECT_EQ(ToolText(tip, button), "Drugi opis");
        // A null text with FALSE leaves both the tool and its text as they were.
        button.SetToolTipText(nullptr, FALSE);
        EXPECT_EQ(tip.GetToolCount(), 1);
        EXPECT_EQ(ToolText(tip, button), "Drugi opis");
        // a later resize leaves the tool where the first call put it
        button.SetWindowPos(nullptr, 0, 0, 40, 30, SWP_NOMOVE | SWP_NOZORDER);
        button.SetToolTipText("Trzeci", TRUE);
        EXPECT_EQ(ToolRect(tip, button), CRect(0, 0, 24, 24));
        EXPECT_EQ(ToolText(tip, button), "Trzeci");
    });
}

TEST(ToolTipButton, TheTipShowsOverTheButtonFromRelayedMoves)
{
    RunDialog([](CButtonsDlg& dlg) {
        CToolTipRessourceButton& button = dlg.m_delete;
        const CToolTipCtrl& tip = button.GetToolTip();
        MouseAway(dlg);
        Pump(50);
        EXPECT_FALSE(tip.IsWindowVisible());
        // one move, relayed by the loop; the tip waits for the cursor to rest
        MouseOver(button);
        ASSERT_TRUE(PumpUntil([&] { return tip.IsWindowVisible() != FALSE; }, 4000));
        // Saved for viewing only; nothing is checked against the picture.
        afxtest::CaptureWindow(tip.m_hWnd).Save("tooltip-button-tip");
        MouseAway(dlg);
    });
}

TEST(ToolTipRessourceButton, AMissingStripKeepsTheTemplateSizeAndShowsTheText)
{
    RunDialog([](CButtonsDlg& dlg) {
        // 0 from the failed load, and the button keeps the rectangle it had from the template.
        EXPECT_EQ(dlg.m_missingLoaded, 0);
        EXPECT_EQ(dlg.WindowRectIn(dlg.m_missing), dlg.m_missingBefore);
        EXPECT_EQ(dlg.m_missing.GetFrameSize(), CSize(0, 0));
        Picture picture = CaptureWindow(dlg.m_missing);
        // Wider than one frame, so the button was not resized to a strip frame.
        ASSERT_GT(picture.width, 24);
        EXPECT_GT(CountInside(picture, Sys(COLOR_BTNTEXT)), 10);
        // More than half the pixels in the face colour, the look of a plain button with a caption.
        EXPECT_GT(CountColour(picture, Sys(COLOR_BTNFACE)), picture.width * picture.height / 2);
        dlg.m_missing.EnableWindow(FALSE);
        EXPECT_GT(CountInside(CaptureWindow(dlg.m_missing), Sys(COLOR_GRAYTEXT)), 10);
        dlg.m_missing.EnableWindow(TRUE);

        // a failed load on a button with a strip keeps the strip
        EXPECT_EQ(dlg.m_expand.LoadStrip(IDB_NO_SUCH_STRIP), 0);
        EXPECT_EQ(dlg.m_expand.GetFrameSize(), CSize(24, 24));
        EXPECT_EQ(Differences(CaptureWindow(dlg.m_expand), Frame(IDB_EXPAND_COLLAPSE, 0)), 0);
    });
}

TEST(ButtonsDialog, PicturesOfEachLook)
{
    // Unlike RunDialog, one script takes a picture after each step, so the states build on one
    // another in a single dialog.
    DialogDriver driver;
    CButtonsDlg dlg;
    driver.Expect(DialogScript(IDD_BUTTONS)
                      .Do([](CDialog& d) {
                          MouseAway(d);
                          Pump(50);
                      })
                      .Capture("buttons-normal")
                      .Do([](CDialog& d) {
                          CButtonsDlg& dlg = static_cast<CButtonsDlg&>(d);
                          MouseOver(dlg.m_compute);
                          PumpUntil([&] { return dlg.m_compute.IsHovering() != FALSE; }, 2000);
                      })
                      .Capture("buttons-hover")
                      .Do([](CDialog& d) { static_cast<CButtonsDlg&>(d).m_compute.SetState(TRUE); })
                      .Capture("buttons-pressed")
                      .Do([](CDialog& d) {
                          CButtonsDlg& dlg = static_cast<CButtonsDlg&>(d);
                          dlg.m_compute.SetState(FALSE);
                          MouseAway(dlg);
                          PumpUntil([&] { return dlg.m_compute.IsHovering() == FALSE; }, 3000);
                          dlg.GotoDlgCtrl(&dlg.m_compute);
                      })
                      .Capture("buttons-focus")
                      .Do([](CDialog& d) {
                          CButtonsDlg& dlg = static_cast<CButtonsDlg&>(d);
                          dlg.m_expand.SendMessage(WM_MOUSEHOVER);
                          dlg.m_delete.SetState(TRUE);
                          dlg.m_compute.EnableWindow(FALSE);
                      })
                      .Capture("buttons-strips-hot-pressed-disabled")
                      .Click(IDCANCEL));
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_TRUE(driver.Failures().empty()) << driver.Failures().front();
    // Each capture must have left a PNG file of its name in the picture folder.
    const std::string folder = afxtest::PictureFolder();
    for (const char* name :
         {"buttons-normal", "buttons-hover", "buttons-pressed", "buttons-focus", "buttons-strips-hot-pressed-disabled"})
        EXPECT_NE(GetFileAttributesA((folder + "\\" + name + ".png").c_str()), INVALID_FILE_ATTRIBUTES) << name;
}

TEST(ToolTipRessourceButton, ThePlugInHoldsTheNineStripsAndTheirTips)
{
    // The plug-in is looked for in the test program's own folder.
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string dll = path;
    dll = dll.substr(0, dll.rfind('\\') + 1) + "Tarvelonium.dll";
    // Loaded as a data file only: its resources can be read, but none of its code runs.
    HMODULE hPlugIn = LoadLibraryExA(dll.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(hPlugIn, nullptr) << dll;

    // bitmap, tip string and its text (Windows-1250)
    const struct
    {
        UINT bitmap;
        UINT tip;
        const char* text;
    } strips[] = {
        {6219, 6226, "Zwi\xF1/Rozwi\xF1 wszystkie"},
        {6220, 6229, "Nowy parametr dodatkowy"},
        {6221, 6227, "Poka\xBF"},
        {6222, 6259, "Przenie\x9C w d\xF3\xB3"},
        {6223, 6258, "Przenie\x9C w g\xF3r\xEA"},
        {6224, 6228, "Usu\xF1"},
        {6225, 6254, "Zaznacz/Odznacz wszystkie"},
        {6226, 6260, "Zmie\xF1 wszystkie jednostki"},
        {6228, 6264, "Grupuj"},
    };
    // With the resource handle switched, CString::LoadString and LoadStrip read from the plug-in;
    // the test's own handle is put back once the loop ends.
    HINSTANCE hOwn = AfxGetResourceHandle();
    AfxSetResourceHandle(hPlugIn);
    for (const auto& strip : strips)
    {
        SCOPED_TRACE(strip.bitmap);
        // LR_CREATEDIBSECTION makes GetObject fill a whole DIBSECTION, header included.
        HBITMAP hBitmap = static_cast<HBITMAP>(
            LoadImageA(hPlugIn, MAKEINTRESOURCEA(strip.bitmap), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
        ASSERT_NE(hBitmap, nullptr);
        DIBSECTION section = {};
        // GetObject returns the full DIBSECTION size only for a DIB section.
        ASSERT_EQ(GetObjectA(hBitmap, sizeof(section), &section), static_cast<int>(sizeof(section)));
        // 96 pixels wide holds four 24-pixel frames; the height is taken absolute because a
        // top-down DIB stores it negative.
        EXPECT_EQ(section.dsBmih.biWidth, 96);
        EXPECT_EQ(std::abs(section.dsBmih.biHeight), 24);
        EXPECT_EQ(section.dsBmih.biBitCount, 24);
        DeleteObject(hBitmap);

        CString text;
        ASSERT_TRUE(text.LoadString(strip.tip));
        EXPECT_EQ(text, strip.text);

        // the button takes its strip from the module's resource handle
        CToolTipRessourceButton button;
        EXPECT_EQ(button.LoadStrip(strip.bitmap), 1);
        EXPECT_EQ(button.GetFrameSize(), CSize(24, 24));
    }
    AfxSetResourceHandle(hOwn);
    FreeLibrary(hPlugIn);
}

TEST(HoverTracker, FollowsOneWindowAtATimeAndRepaintsItsOwner)
{
    // Plain STATIC windows: an owner popup and a child inside it, so the tracker is tested apart
    // from any button.
    HWND hOwner =
        CreateWindowA("STATIC", "owner", WS_POPUP | WS_VISIBLE, 600, 400, 60, 30, nullptr, nullptr, nullptr, nullptr);
    HWND hChild =
        CreateWindowA("STATIC", "child", WS_CHILD | WS_VISIBLE, 0, 0, 20, 20, hOwner, nullptr, nullptr, nullptr);
    ASSERT_NE(hChild, nullptr);
    // Painting the owner now empties its update region, so repaintPending starts false.
    UpdateWindow(hOwner);
    // True while the owner has an update region, which is how an invalidation by the tracker
    // shows.
    auto repaintPending = [&] {
        RECT update = {};
        return GetUpdateRect(hOwner, &update, FALSE) != FALSE;
    };

    CHoverTracker tracker;
    tracker.Attach(hOwner, CHoverTracker::HOVER_INVALIDATE);
    EXPECT_FALSE(tracker.IsHovering());
    // Returns true when the hover state changes; with no window given, the owner is the tracked
    // one.
    EXPECT_TRUE(tracker.OnMouseMove()); // entering: the owner, repainted
    EXPECT_TRUE(tracker.IsHovering());
    EXPECT_TRUE(repaintPending());
    // Clears the update region, so the next check sees only invalidations made after this point.
    ValidateRect(hOwner, nullptr);
    EXPECT_FALSE(tracker.OnMouseMove(hOwner)); // moving within: nothing
    EXPECT_FALSE(repaintPending());
    // another window takes the tracking; the state and the picture stay
    EXPECT_FALSE(tracker.OnMouseMove(hChild));
    EXPECT_TRUE(tracker.IsHovering());
    EXPECT_FALSE(repaintPending());
    // A leave from a window no longer tracked is ignored.
    EXPECT_FALSE(tracker.OnMouseLeave(hOwner)); // no longer the tracked one
    EXPECT_TRUE(tracker.IsHovering());
    EXPECT_TRUE(tracker.OnMouseLeave(hChild));
    EXPECT_FALSE(tracker.IsHovering());
    EXPECT_TRUE(repaintPending());

    // without the option nothing is repainted
    ValidateRect(hOwner, nullptr);
    CHoverTracker quiet;
    // Flags of 0 leave out HOVER_INVALIDATE; the state still changes, but the owner is not
    // repainted.
    quiet.Attach(hOwner, 0);
    EXPECT_TRUE(quiet.OnMouseMove());
    EXPECT_FALSE(repaintPending());
    EXPECT_TRUE(quiet.OnMouseLeave());
    // Destroying the owner also destroys its child.
    DestroyWindow(hOwner);
}

TEST(ToolTipButton, TheTooltipIsMadeAtTheFirstMessageEvenWithoutAText)
{
    RunDialog([](CButtonsDlg& dlg) {
        // the group button was given no text: the loop's messages made its tooltip
        CToolTipRessourceButton& button = dlg.m_group;
        MouseOver(button);
        Pump(50);
        // The tooltip window exists with no tools, made by the messages the loop handled and not
        // by a text call.
        ASSERT_NE(button.GetToolTip().m_hWnd, nullptr);
        EXPECT_EQ(button.GetToolTip().GetToolCount(), 0);
        button.SetToolTipText("Grupuj", TRUE);
        EXPECT_EQ(button.GetToolTip().GetToolCount(), 1);
        MouseAway(dlg);
    });
}
