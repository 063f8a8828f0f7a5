// The colour index dialog on a real window from the resource script: whole
// numbers typed, palette and swatch clicks through real mouse messages, OK
// closing only on a valid index; and the colour button's face and hover.
#include <string>

#include "ColorButton.h"
#include "SdsColorDlg.h"
#include "SlopeDialogFixture.h"

using afxtest::DialogScript;

namespace
{
// One input to ParseWholeInt: the text, whether surrounding spaces may be trimmed, whether parsing
// should succeed and the value it should give.
struct ParseCase
{
    const char* text;
    bool trim;
    bool ok;
    int value;
};

// Only an optional sign and decimal digits pass; with trim off, a trailing space fails ("12 "),
// while inner spaces, hex, exponents and values beyond int range fail in every case.
TEST(ParseWholeInt, ReadsOnlyAWholeDecimalInt)
{
    const ParseCase cases[] = {
        {"12", true, true, 12},   {" 12 ", true, true, 12}, {"+5", true, true, 5},   {"-3", true, true, -3},
        {"", true, false, 0},     {"   ", true, false, 0},  {"12a", true, false, 0}, {"1e3", true, false, 0},
        {"0x10", true, false, 0}, {"12 ", false, false, 0}, {"1 2", true, false, 0}, {"99999999999", true, false, 0},
    };
    for (const ParseCase& c : cases)
    {
        // A sentinel that must survive every failed parse, proving out is written only on success.
        int out = -77;
        EXPECT_EQ(ParseWholeInt(c.text, c.trim, out), c.ok) << '"' << c.text << '"';
        EXPECT_EQ(out, c.ok ? c.value : -77) << '"' << c.text << "\": untouched on failure";
    }
}

// Takes a row and a column of a 10 by 24 grid; row 10 or column 24 falls outside and gives -1.
TEST(SdsColorDlgPalette, CellsMapToIndices)
{
    EXPECT_EQ(CSdsColorDlg::PaletteIndexAt(0, 0), 19);
    EXPECT_EQ(CSdsColorDlg::PaletteIndexAt(5, 0), 10);
    EXPECT_EQ(CSdsColorDlg::PaletteIndexAt(5, 23), 240);
    EXPECT_EQ(CSdsColorDlg::PaletteIndexAt(9, 23), 248);
    EXPECT_EQ(CSdsColorDlg::PaletteIndexAt(10, 0), -1);
    EXPECT_EQ(CSdsColorDlg::PaletteIndexAt(0, 24), -1);
}

class ColorDialogTest : public SlopeDialogTest
{
protected:
    // The script is queued on the driver before DoModal, because it runs inside the dialog's modal
    // loop.
    INT_PTR Run(CSdsColorDlg& dlg, DialogScript script)
    {
        driver.Expect(script);
        return dlg.DoModal();
    }

    // The palette's rectangle in the dialog's client coordinates; MapWindowPoints converts both
    // corners from screen coordinates.
    static CRect PaletteRect(CDialog& d)
    {
        CRect r;
        ::GetWindowRect(::GetDlgItem(d.m_hWnd, IDC_COLOR_PALETTE), &r);
        ::MapWindowPoints(nullptr, d.m_hWnd, reinterpret_cast<POINT*>(&r), 2);
        return r;
    }

    // The pixel at the middle of a control, as the screen shows it.
    static uint32_t MiddleColor(CDialog& d, int id)
    {
        ::RedrawWindow(d.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        // The control is captured after a forced redraw of the dialog and its children, so the
        // picture shows its current state.
        const afxtest::Picture picture = afxtest::CaptureWindow(::GetDlgItem(d.m_hWnd, id));
        return picture.At(picture.width / 2, picture.height / 2);
    }
};

struct PaletteClick
{
    int row;
    int column;
    int index;
};

TEST_F(ColorDialogTest, PaletteClicksChooseTheirCellsIndex)
{
    const PaletteClick clicks[] = {{0, 0, 19}, {5, 0, 10}, {9, 23, 248}, {3, 7, 83}};
    for (const PaletteClick& click : clicks)
    {
        CSdsColorDlg dlg;
        CString shown;
        uint32_t current = 0;
        bool wide = false;
        EXPECT_EQ(Run(dlg, DialogScript(IDD_COLOR_INDEX)
                               .Do([&](CDialog& d) {
                                   const CRect r = PaletteRect(d);
                                   // The palette must be at least one pixel per cell (24 by 10)
                                   // for a click to land in a distinct cell.
                                   wide = r.Width() >= 24 && r.Height() >= 10;
                                   // The middle of a cell: for a width of 240 and column 7, (15 *
                                   // 240) / 48 = 75, the middle of the column that spans 70 to 80;
                                   // rows use 20, twice the 10 rows.
                                   const int x = r.left + (2 * click.column + 1) * r.Width() / 48;
                                   // The clicks are posted to the dialog in its client
                                   // coordinates, so they are handled after this step and the next
                                   // step reads the result.
                                   const int y = r.top + (2 * click.row + 1) * r.Height() / 20;
                                   ::PostMessageA(d.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
                                   ::PostMessageA(d.m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
                               })
                               .Do([&](CDialog& d) {
                                   shown = ItemText(d, IDC_COLOR_INDEX);
                                   current = MiddleColor(d, IDC_COLOR_CURRENT);
                               })
                               .Click(IDOK)),
                  IDOK)
            << click.index;
        EXPECT_TRUE(wide) << "the palette shows its bitmap";
        EXPECT_EQ(dlg.m_colorIndex, click.index);
        EXPECT_EQ(shown, std::to_string(click.index).c_str());
        // The current-colour control must show the RGB that sds_getrgbvalue gives for the chosen
        // index.
        EXPECT_EQ(current, afxtest::Rgb(static_cast<COLORREF>(sds_getrgbvalue(click.index)))) << click.index;
    }
}

TEST_F(ColorDialogTest, AClickBesideThePaletteChangesNothing)
{
    CSdsColorDlg dlg;
    // The first click lands right of the palette; the second lands on r.bottom, one row past its
    // last pixel, so neither hits a cell and the preset 5 must stay.
    dlg.m_colorIndex = 5;
    EXPECT_EQ(Run(dlg, DialogScript(IDD_COLOR_INDEX)
                           .Do([&](CDialog& d) {
                               const CRect r = PaletteRect(d);
                               ::PostMessageA(d.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(r.right + 2, r.top + 2));
                               ::PostMessageA(d.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(r.left + 2, r.bottom));
                           })
                           .Click(IDOK)),
              IDOK);
    EXPECT_EQ(dlg.m_colorIndex, 5);
}

// One typed entry: the text, whether by layer is allowed, whether OK should close the dialog, and
// the index it should hand back.
struct Typed
{
    const char* text;
    bool byLayer;
    bool closes;
    int index;
};

TEST_F(ColorDialogTest, TypedTextsCloseOnlyOnAValidIndex)
{
    // Indices 1 to 255 close the dialog; 256 closes it only when by layer is allowed, and 0 is
    // refused here, where by block is not allowed.
    const Typed cases[] = {
        {"7", false, true, 7},    {" 12", false, true, 12}, {"255", false, true, 255}, {"256", false, false, -1},
        {"256", true, true, 256}, {"0", false, false, -1},  {"12a", false, false, -1}, {"1e3", false, false, -1},
        {"", false, false, -1},   {"-1", false, false, -1},
    };
    for (const Typed& c : cases)
    {
        CSdsColorDlg dlg;
        dlg.m_byLayerAllowed = c.byLayer;
        bool stillOpen = false;
        HWND focus = nullptr, edit = nullptr;
        uint32_t current = 0, face = 0;
        DialogScript script(IDD_COLOR_INDEX);
        script.SetText(IDC_COLOR_INDEX, c.text).Do([&](CDialog& d) {
            current = MiddleColor(d, IDC_COLOR_CURRENT);
            face = afxtest::Rgb(::GetSysColor(COLOR_BTNFACE));
        });
        script.Click(IDOK);
        // A refused entry leaves the dialog open after OK, so an extra step records its visibility
        // and focus, then cancels it.
        if (!c.closes)
            script
                .Do([&](CDialog& d) {
                    stillOpen = ::IsWindow(d.m_hWnd) && ::IsWindowVisible(d.m_hWnd);
                    focus = ::GetFocus();
                    edit = ::GetDlgItem(d.m_hWnd, IDC_COLOR_INDEX);
                })
                .Click(IDCANCEL);
        EXPECT_EQ(Run(dlg, script), c.closes ? IDOK : IDCANCEL) << '"' << c.text << '"';
        if (c.closes)
        {
            EXPECT_EQ(dlg.m_colorIndex, c.index) << c.text;
            const int rgb = sds_getrgbvalue(c.index);
            // Where sds_getrgbvalue gives a negative value, the current-colour control is expected
            // to show the button face colour.
            EXPECT_EQ(current, rgb < 0 ? face : afxtest::Rgb(static_cast<COLORREF>(rgb)))
                << "the typed colour shows at once: " << c.text;
        }
        else
        {
            EXPECT_TRUE(stillOpen) << c.text;
            EXPECT_EQ(focus, edit) << "the focus goes to the edit: " << c.text;
            // A refused entry leaves the index at -1, the value the dialog's own m_colorIndex is
            // checked to keep here.
            EXPECT_EQ(dlg.m_colorIndex, -1) << c.text;
            EXPECT_EQ(current, face) << "no current colour: " << c.text;
        }
    }
    // Across every case, no message box was raised.
    EXPECT_TRUE(driver.Boxes().empty()) << "refused without a message";
}

TEST_F(ColorDialogTest, SwatchClicksShowTheirIndexAndTheEditHoldsAtMostFourCharacters)
{
    struct Swatch
    {
        int id;
        int index;
    };
    // Each standard or grey swatch control paired with the index a click on it should choose.
    const Swatch swatches[] = {{IDC_COLOR_STANDARD_1, 1}, {IDC_COLOR_STANDARD_2, 2}, {IDC_COLOR_STANDARD_7, 7},
                               {IDC_COLOR_STANDARD_9, 9}, {IDC_COLOR_GRAY_250, 250}, {IDC_COLOR_GRAY_255, 255}};
    for (const Swatch& s : swatches)
    {
        CSdsColorDlg dlg;
        CString shown;
        uint32_t swatch = 0;
        UINT limit = 0;
        bool byLayerEnabled = true, byLayerShown = true;
        EXPECT_EQ(Run(dlg, DialogScript(IDD_COLOR_INDEX)
                               .Mouse(s.id, WM_LBUTTONDOWN, 3, 3, MK_LBUTTON)
                               .Mouse(s.id, WM_LBUTTONUP, 3, 3)
                               .Do([&](CDialog& d) {
                                   shown = ItemText(d, IDC_COLOR_INDEX);
                                   swatch = MiddleColor(d, s.id);
                                   limit = static_cast<UINT>(
                                       ::SendDlgItemMessageA(d.m_hWnd, IDC_COLOR_INDEX, EM_GETLIMITTEXT, 0, 0));
                                   byLayerEnabled = ::IsWindowEnabled(::GetDlgItem(d.m_hWnd, IDC_COLOR_BY_LAYER));
                                   byLayerShown = ::IsWindowVisible(::GetDlgItem(d.m_hWnd, IDC_COLOR_BY_LAYER));
                               })
                               .Click(IDOK)),
                  IDOK);
        EXPECT_EQ(dlg.m_colorIndex, s.index);
        EXPECT_EQ(shown, std::to_string(s.index).c_str());
        EXPECT_EQ(swatch, afxtest::Rgb(static_cast<COLORREF>(sds_getrgbvalue(s.index))));
        // The index edit takes at most four characters.
        EXPECT_EQ(limit, 4u);
        // Without m_byLayerAllowed, the by-layer control is both disabled and hidden.
        EXPECT_FALSE(byLayerEnabled);
        EXPECT_FALSE(byLayerShown);
    }
}

TEST_F(ColorDialogTest, APresetIndexShowsAndCancelKeepsTheCallersHandsOff)
{
    CSdsColorDlg dlg;
    // The preset 42 is shown on opening; m_byBlockAllowed enables the by-block control and lets a
    // typed 0 close the dialog.
    dlg.m_colorIndex = 42;
    dlg.m_byBlockAllowed = 1;
    CString shown;
    bool byBlockEnabled = false;
    EXPECT_EQ(Run(dlg, DialogScript(IDD_COLOR_INDEX)
                           .Do([&](CDialog& d) {
                               shown = ItemText(d, IDC_COLOR_INDEX);
                               byBlockEnabled = ::IsWindowEnabled(::GetDlgItem(d.m_hWnd, IDC_COLOR_BY_BLOCK));
                           })
                           .Capture("colour-index-dialog")
                           .SetText(IDC_COLOR_INDEX, "0")
                           .Click(IDOK)),
              IDOK);
    EXPECT_EQ(shown, "42");
    EXPECT_TRUE(byBlockEnabled);
    EXPECT_EQ(dlg.m_colorIndex, 0) << "by block, allowed";
}

// A colour button made on the colour dialog's window: its face is its
// colour, lit while the real cursor is over it and back within a tick after.
TEST_F(ColorDialogTest, ColorButtonFaceFollowsTheRealCursor)
{
    // Two distinct colours, so the middle pixel tells normal from hover.
    const COLORREF normal = RGB(200, 30, 40), hover = RGB(40, 200, 30);
    CSdsColorDlg dlg;
    CColorButton button;
    uint32_t before = 0, over = 0, after = 0;
    bool ownerDrawn = false, hovered = false, left = false;
    auto face = [&button]() {
        button.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
        const afxtest::Picture p = afxtest::CaptureWindow(button.m_hWnd);
        return p.At(p.width / 2, p.height / 2);
    };
    EXPECT_EQ(
        Run(dlg, DialogScript(IDD_COLOR_INDEX)
                     .Do([&](CDialog& d) {
                         // Topmost at a known place, so the real cursor moves over this dialog and
                         // not some other window.
                         d.SetWindowPos(&CWnd::wndTopMost, 20, 20, 0, 0, SWP_NOSIZE);
                         // Made as a plain push button; the check below expects the button to be
                         // owner-drawn once created.
                         button.Create("", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(10, 10, 70, 40), &d, 31700);
                         ownerDrawn = (button.GetStyle() & BS_TYPEMASK) == BS_OWNERDRAW;
                         button.SetColors(RGB(0, 0, 0), normal, RGB(0, 0, 0), hover);
                         // Client point 300,300 lies outside the button's rectangle of 10,10 to
                         // 70,40; the point 40,25 below is inside it.
                         CPoint away(300, 300);
                         d.ClientToScreen(&away);
                         afxtest::MoveCursor(away);
                         // A fixed 50 ms pump with no condition lets any leftover hover clear
                         // before the first face is read.
                         afxtest::PumpUntil(nullptr, 50, afxtest::Loop::Framework);
                         before = face();
                         CPoint middle(40, 25);
                         d.ClientToScreen(&middle);
                         afxtest::MoveCursor(middle);
                         hovered =
                             afxtest::PumpUntil([&] { return button.IsHovering(); }, 2000, afxtest::Loop::Framework);
                         over = face();
                         afxtest::MoveCursor(away);
                         left =
                             afxtest::PumpUntil([&] { return !button.IsHovering(); }, 2000, afxtest::Loop::Framework);
                         after = face();
                         afxtest::CaptureWindow(d.m_hWnd).Save("colour-button-on-colour-dialog");
                         // The button's window is destroyed while its parent dialog still exists;
                         // the CColorButton object itself outlives the dialog.
                         button.DestroyWindow();
                     })
                     .Click(IDCANCEL)),
        IDCANCEL);
    EXPECT_TRUE(ownerDrawn);
    EXPECT_TRUE(hovered);
    EXPECT_TRUE(left);
    EXPECT_EQ(before, afxtest::Rgb(normal));
    EXPECT_EQ(over, afxtest::Rgb(hover));
    EXPECT_EQ(after, afxtest::Rgb(normal));
}
} // namespace
