// The slope coefficient dialog: B from the angle or from the triangle's
// sides, the checks of the value boxes, and OK taking what was typed.
#include <cmath>

#include "GradientRateDlg.h"
#include "SlopeDialogFixture.h"

using afxtest::DialogScript;

namespace
{
// Converts degrees to radians for the expected secants.
const double kPi = 3.141592653589793;

// What the coefficient box shows and the member holds after the script.
struct Outcome
{
    // What DoModal answered, and m_coefficient as it stands after the dialog closed.
    INT_PTR result = 0;
    double coefficient = 0;
    CString shown;
};

class GradientRateDlgTest : public SlopeDialogTest
{
protected:
    // Runs the dialog; the script's last step closes it.
    Outcome Run(CGradientRateDlg& dlg, DialogScript script)
    {
        Outcome outcome;
        // Run appends the read of the coefficient box and then OK, so the given script must leave
        // the dialog open. The box is read before OK runs its own checks.
        driver.Expect(
            script.Do([&outcome](CDialog& d) { outcome.shown = ItemText(d, IDC_SLOPE_COEFFICIENT); }).Click(IDOK));
        outcome.result = dlg.DoModal();
        outcome.coefficient = dlg.m_coefficient;
        return outcome;
    }
};

TEST_F(GradientRateDlgTest, AngleGivesTheSecantAndLeavingTheBoxShowsIt)
{
    struct Case
    {
        const char* angle;
        double expected;
        const char* shown;
    };
    // 0° → 1; 60° → 2; 89.99° → about 5729.58; "45,5" is read as 45.5, giving 1.4267… → "1.43".
    const Case cases[] = {
        {"0", 1.0, "1.00"},
        {"60", 2.0, "2.00"},
        {"89.99", 1.0 / std::cos(89.99 * kPi / 180.0), "5729.58"},
        {"45,5", 1.0 / std::cos(45.5 * kPi / 180.0), "1.43"}, // the comma becomes a point
    };
    for (const Case& c : cases)
    {
        CGradientRateDlg dlg;
        dlg.m_name = "r";
        // Moving focus to the name makes the angle box lose focus, which computes the coefficient
        // and shows it.
        const Outcome outcome = Run(dlg, DialogScript(IDD_GRADIENT_RATE)
                                             .Focus(IDC_SLOPE_FIRST_VALUE)
                                             .SetText(IDC_SLOPE_FIRST_VALUE, c.angle)
                                             .Focus(IDC_SLOPE_NAME));
        EXPECT_EQ(outcome.result, IDOK) << c.angle;
        EXPECT_NEAR(outcome.coefficient, c.expected, 1e-9) << c.angle;
        EXPECT_EQ(outcome.shown, c.shown) << c.angle;
    }
    EXPECT_TRUE(driver.Boxes().empty());
}

TEST_F(GradientRateDlgTest, NinetyDegreesIsRefusedOnceAndKeepsTheCoefficient)
{
    CGradientRateDlg dlg;
    dlg.m_name = "r";
    // A preset coefficient lets the test check that the refusal leaves it as it was.
    dlg.m_coefficient = 1.5;
    HWND focusAfterRefusal = nullptr;
    CString shownAfterRefusal;
    // cos 90° = 0 gives no finite secant. Leaving the box is refused, and focus is put back into
    // it.
    driver.Expect(DialogScript(IDD_GRADIENT_RATE)
                      .Focus(IDC_SLOPE_FIRST_VALUE)
                      .SetText(IDC_SLOPE_FIRST_VALUE, "90")
                      .Focus(IDC_SLOPE_NAME)
                      .Do([&](CDialog& d) {
                          focusAfterRefusal = ::GetFocus();
                          shownAfterRefusal = ItemText(d, IDC_SLOPE_COEFFICIENT);
                          EXPECT_EQ(focusAfterRefusal, ::GetDlgItem(d.m_hWnd, IDC_SLOPE_FIRST_VALUE));
                      })
                      // OK checks the box again and stays open
                      .Click(IDOK)
                      .Do([](CDialog& d) { EXPECT_TRUE(::IsWindowVisible(d.m_hWnd)); })
                      .SetText(IDC_SLOPE_FIRST_VALUE, "95")
                      .Key(VK_RETURN)
                      .Do([](CDialog& d) { EXPECT_TRUE(::IsWindowVisible(d.m_hWnd)); })
                      .SetText(IDC_SLOPE_FIRST_VALUE, "60")
                      .Click(IDOK));
    EXPECT_EQ(dlg.DoModal(), IDOK);
    // The box still shows the preset 1.5 at precision 2.
    EXPECT_EQ(shownAfterRefusal, "1.50");
    EXPECT_NEAR(dlg.m_coefficient, 2.0, 1e-9);
    // one message per refusal, none more
    ASSERT_EQ(driver.Boxes().size(), 3u);
    for (const std::string& box : driver.Boxes())
        EXPECT_EQ(CString(box.c_str()), Ansi("Niepoprawna wartość kąta!"));
}

TEST_F(GradientRateDlgTest, LengthsModeStartsAtOneAndGivesTheHypotenuseRatio)
{
    CGradientRateDlg dlg;
    dlg.m_name = "r";
    // The preset 1.7 is dropped on switching modes: run 1 and rise 0 give sqrt(1 + 0) / 1 = 1.00.
    dlg.m_coefficient = 1.7;
    CString first, rise, shownAtSwitch;
    bool riseVisible = false;
    const Outcome outcome = Run(dlg, DialogScript(IDD_GRADIENT_RATE)
                                         .Tick(IDC_SLOPE_LENGTHS_MODE, true)
                                         .Do([&](CDialog& d) {
                                             first = ItemText(d, IDC_SLOPE_FIRST_VALUE);
                                             rise = ItemText(d, IDC_SLOPE_RISE);
                                             shownAtSwitch = ItemText(d, IDC_SLOPE_COEFFICIENT);
                                             riseVisible = ::IsWindowVisible(::GetDlgItem(d.m_hWnd, IDC_SLOPE_RISE));
                                         })
                                         .Focus(IDC_SLOPE_FIRST_VALUE)
                                         .SetText(IDC_SLOPE_FIRST_VALUE, "4")
                                         .Focus(IDC_SLOPE_RISE)
                                         .SetText(IDC_SLOPE_RISE, "3")
                                         .Focus(IDC_SLOPE_NAME));
    EXPECT_EQ(first, "1");
    EXPECT_EQ(rise, "0");
    EXPECT_EQ(shownAtSwitch, "1.00");
    EXPECT_TRUE(riseVisible);
    EXPECT_EQ(outcome.result, IDOK);
    // Run 4 and rise 3: sqrt(16 + 9) = 5, and 5 / 4 = 1.25.
    EXPECT_NEAR(outcome.coefficient, 1.25, 1e-12);
    EXPECT_EQ(outcome.shown, "1.25");
}

TEST_F(GradientRateDlgTest, ARunOfZeroIsRefusedAndTheRiseNever)
{
    CGradientRateDlg dlg;
    dlg.m_name = "r";
    // A run of 0 is refused as soon as focus moves to the rise box, and focus returns to the run.
    // A rise of 0 is accepted: with run 2, sqrt(4) / 2 = 1.
    driver.Expect(DialogScript(IDD_GRADIENT_RATE)
                      .Tick(IDC_SLOPE_LENGTHS_MODE, true)
                      .Focus(IDC_SLOPE_FIRST_VALUE)
                      .SetText(IDC_SLOPE_FIRST_VALUE, "0")
                      .Focus(IDC_SLOPE_RISE)
                      .Do([](CDialog& d) { EXPECT_EQ(::GetFocus(), ::GetDlgItem(d.m_hWnd, IDC_SLOPE_FIRST_VALUE)); })
                      .SetText(IDC_SLOPE_FIRST_VALUE, "2")
                      .Focus(IDC_SLOPE_RISE)
                      .SetText(IDC_SLOPE_RISE, "0")
                      .Focus(IDC_SLOPE_NAME)
                      .Click(IDOK));
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_NEAR(dlg.m_coefficient, 1.0, 1e-12);
    ASSERT_EQ(driver.Boxes().size(), 1u);
    EXPECT_EQ(CString(driver.Boxes()[0].c_str()), Ansi("Niepoprawne długości boków!"));
}

TEST_F(GradientRateDlgTest, ValuesWithNoFiniteCoefficientAreRefusedAndTheDialogStaysOpen)
{
    // digits too many for a double read as infinity
    const std::string huge = "1" + std::string(309, '0');
    // finite, but its square over a run of one is not
    const std::string steep = "1" + std::string(200, '0');
    struct Case
    {
        bool lengths;
        int box;
        const char* text;
        const char* told;
    };
    const Case cases[] = {
        {false, IDC_SLOPE_FIRST_VALUE, huge.c_str(), "Niepoprawna wartość kąta!"},
        {true, IDC_SLOPE_FIRST_VALUE, huge.c_str(), "Niepoprawne długości boków!"},
        {true, IDC_SLOPE_RISE, huge.c_str(), "Niepoprawne długości boków!"},
        {true, IDC_SLOPE_RISE, steep.c_str(), "Niepoprawne długości boków!"},
    };
    for (const Case& c : cases)
    {
        CGradientRateDlg dlg;
        dlg.m_name = "r";
        dlg.m_coefficient = 1.5;
        bool stillOpen = false;
        HWND focus = nullptr;
        HWND box = nullptr;
        CString shown;
        DialogScript script(IDD_GRADIENT_RATE);
        if (c.lengths)
            script.Tick(IDC_SLOPE_LENGTHS_MODE, true);
        // OK rechecks the box that has focus and stays open on a refusal. Typing 1 makes the value
        // valid; in lengths mode that is run 1 and rise 1, giving √2.
        script.Focus(c.box)
            .SetText(c.box, c.text)
            .Click(IDOK)
            .Do([&](CDialog& d) {
                stillOpen = ::IsWindowVisible(d.m_hWnd) != FALSE;
                focus = ::GetFocus();
                box = ::GetDlgItem(d.m_hWnd, c.box);
                shown = ItemText(d, IDC_SLOPE_COEFFICIENT);
            })
            .SetText(c.box, "1")
            .Click(IDOK);
        // Boxes accumulate across loop iterations, so each case counts only its own.
        const size_t boxesBefore = driver.Boxes().size();
        driver.Expect(script);
        EXPECT_EQ(dlg.DoModal(), IDOK) << c.text;
        EXPECT_TRUE(stillOpen) << c.text;
        EXPECT_EQ(focus, box) << c.text;
        // A refused value must not put "inf" into the shown coefficient.
        EXPECT_EQ(shown.Find("inf"), -1) << shown;
        EXPECT_TRUE(std::isfinite(dlg.m_coefficient)) << c.text;
        ASSERT_EQ(driver.Boxes().size(), boxesBefore + 1) << c.text;
        EXPECT_EQ(CString(driver.Boxes().back().c_str()), Ansi(c.told)) << c.text;
    }
}

TEST_F(GradientRateDlgTest, EnterInAValueBoxReturnsTheRecomputedValue)
{
    struct Case
    {
        bool lengths;
        int box;
        const char* text;
        double expected;
    };
    const Case cases[] = {
        {false, IDC_SLOPE_FIRST_VALUE, "60", 2.0},
        {true, IDC_SLOPE_RISE, "3", 1.25},
    };
    for (const Case& c : cases)
    {
        CGradientRateDlg dlg;
        dlg.m_name = "r";
        DialogScript script(IDD_GRADIENT_RATE);
        if (c.lengths)
            script.Tick(IDC_SLOPE_LENGTHS_MODE, true).SetText(IDC_SLOPE_FIRST_VALUE, "4");
        // Enter closes the dialog with the recomputed coefficient even though focus never left the
        // box.
        script.Focus(c.box).SetText(c.box, c.text).Key(VK_RETURN);
        driver.Expect(script);
        EXPECT_EQ(dlg.DoModal(), IDOK);
        EXPECT_NEAR(dlg.m_coefficient, c.expected, 1e-12);
    }
}

TEST_F(GradientRateDlgTest, OKAtOnceKeepsThePresetAndTheCoefficientBoxIsReadOnly)
{
    CGradientRateDlg dlg;
    dlg.m_name = "r";
    // The preset is kept exactly, while the box rounds it to 1.23 at precision 2.
    dlg.m_coefficient = 1.2345;
    bool readOnly = false;
    const Outcome outcome = Run(dlg, DialogScript(IDD_GRADIENT_RATE).Do([&](CDialog& d) {
        readOnly = (::GetWindowLongA(::GetDlgItem(d.m_hWnd, IDC_SLOPE_COEFFICIENT), GWL_STYLE) & ES_READONLY) != 0;
    }));
    EXPECT_TRUE(readOnly);
    EXPECT_EQ(outcome.result, IDOK);
    EXPECT_EQ(outcome.coefficient, 1.2345);
    EXPECT_EQ(outcome.shown, "1.23");
}

TEST_F(GradientRateDlgTest, TheNameIsRequiredOnlyWhenShown)
{
    CGradientRateDlg named;
    int closedWith = 0;
    // m_name is never set here, so the first OK is refused without a message box (Boxes stays
    // empty) and puts focus on the name box.
    driver.Expect(DialogScript(IDD_GRADIENT_RATE)
                      .Click(IDOK)
                      .Do([](CDialog& d) {
                          EXPECT_TRUE(::IsWindowVisible(d.m_hWnd));
                          EXPECT_EQ(::GetFocus(), ::GetDlgItem(d.m_hWnd, IDC_SLOPE_NAME));
                      })
                      .SetText(IDC_SLOPE_NAME, Ansi("Skarpa północna"))
                      .Click(IDOK));
    closedWith = static_cast<int>(named.DoModal());
    EXPECT_EQ(closedWith, IDOK);
    EXPECT_EQ(named.m_name, Ansi("Skarpa północna"));

    CGradientRateDlg unnamed;
    // With both flags at 0, the name box and its label are hidden, and OK is accepted with no
    // name.
    unnamed.m_showNameLabel = 0;
    unnamed.m_showAndRequireName = 0;
    driver.Expect(DialogScript(IDD_GRADIENT_RATE)
                      .Do([](CDialog& d) {
                          EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(d.m_hWnd, IDC_SLOPE_NAME)));
                          EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(d.m_hWnd, IDC_SLOPE_NAME_LABEL)));
                      })
                      .Click(IDOK));
    EXPECT_EQ(unnamed.DoModal(), IDOK);
    EXPECT_TRUE(driver.Boxes().empty());
}

TEST_F(GradientRateDlgTest, ACoefficientBelowOneOpensAtAngleZero)
{
    // Coefficients of 1 or below, negative values and NaN all give 0. B = 2 gives acos(1/2) = 60°.
    EXPECT_EQ(CGradientRateDlg::AngleOfCoefficient(0.8), 0.0);
    EXPECT_EQ(CGradientRateDlg::AngleOfCoefficient(0.0), 0.0);
    EXPECT_EQ(CGradientRateDlg::AngleOfCoefficient(-2.0), 0.0);
    EXPECT_EQ(CGradientRateDlg::AngleOfCoefficient(std::nan("")), 0.0);
    EXPECT_NEAR(CGradientRateDlg::AngleOfCoefficient(2.0), 60.0, 1e-9);
    EXPECT_EQ(CGradientRateDlg::AngleOfCoefficient(1.0), 0.0);
}

// Pixels of the formula and triangle frames that are neither the face colour
// nor white: the pictures were painted.
int InkIn(CDialog& d, int frameId, const afxtest::Picture& picture)
{
    // GetWindowRect answers screen coordinates. Shifting the frame by the window's top-left
    // matches the capture, whose origin is the window corner.
    RECT frame = {};
    ::GetWindowRect(::GetDlgItem(d.m_hWnd, frameId), &frame);
    RECT window = {};
    ::GetWindowRect(d.m_hWnd, &window);
    ::OffsetRect(&frame, -window.left, -window.top);
    int ink = 0;
    for (int y = frame.top; y < frame.bottom; ++y)
    {
        for (int x = frame.left; x < frame.right; ++x)
        {
            const uint32_t c = picture.At(x, y);
            if (c != afxtest::Rgb(::GetSysColor(COLOR_BTNFACE)) && c != 0xFFFFFF)
                ++ink;
        }
    }
    return ink;
}

TEST_F(GradientRateDlgTest, PicturesOfBothModes)
{
    CGradientRateDlg dlg;
    dlg.m_name = Ansi("Nowy");
    int angleFormula = 0, lengthsFormula = 0, triangle = 0;
    std::vector<uint32_t> angleFormulaPixels;
    driver.Expect(DialogScript(IDD_GRADIENT_RATE)
                      .Do([&](CDialog& d) {
                          const afxtest::Picture picture = afxtest::CaptureWindow(d.m_hWnd);
                          EXPECT_FALSE(picture.Save("slope-dialog-angle").empty());
                          angleFormula = InkIn(d, IDC_SLOPE_FORMULA_FRAME, picture);
                          triangle = InkIn(d, IDC_SLOPE_TRIANGLE_FRAME, picture);
                      })
                      .Tick(IDC_SLOPE_LENGTHS_MODE, true)
                      .Do([&](CDialog& d) {
                          const afxtest::Picture picture = afxtest::CaptureWindow(d.m_hWnd);
                          EXPECT_FALSE(picture.Save("slope-dialog-lengths").empty());
                          lengthsFormula = InkIn(d, IDC_SLOPE_FORMULA_FRAME, picture);
                      })
                      .Click(IDCANCEL));
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    // More than 100 painted pixels in each frame means the pictures were drawn, not just left
    // blank.
    EXPECT_GT(angleFormula, 100);
    EXPECT_GT(triangle, 100);
    // the lengths formula is the longer one
    EXPECT_GT(lengthsFormula, angleFormula);
}
} // namespace
