// Modal dialogs of the framework layer on real windows under Wine, driven
// by the test driver: the modal loop and PreTranslateMessage, data exchange
// (a failing one keeps the dialog open), initial lists from the template,
// owner-drawn buttons, and the plug-in's own templates.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "AfxTestDriver.h"
#include "afxcmn.h"
#include "afximpl.h"

using afxtest::DialogDriver;
using afxtest::DialogScript;

namespace
{
// Template id shared by CDataDlg and CChoiceDlg. The driver's scripts are keyed by it, and the
// idle-owner test reads it back as the dialog's help context.
const UINT IDD_DATA = 1000;
// The tests count pixels of exactly these colours, so DrawItem must fill with nothing else.
const COLORREF kPressed = RGB(200, 0, 0);
const COLORREF kReleased = RGB(0, 160, 0);

// Draws itself in one colour per state.
class CColourButton : public CButton
{
public:
    // Counts DrawItem calls: the memory-DC test sends two by hand and expects at least one more
    // from on-screen painting.
    int drawn = 0;
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override
    {
        ++drawn;
        CDC* pDC = CDC::FromHandle(lpDrawItemStruct->hDC);
        // ODS_SELECTED in itemState picks the pressed colour, and any other state picks the
        // released one.
        pDC->FillSolidRect(&lpDrawItemStruct->rcItem,
                           (lpDrawItemStruct->itemState & ODS_SELECTED) ? kPressed : kReleased);
    }
};

// Keeps Esc for itself, before the dialog's keyboard handling sees it.
class CKeyEdit : public CEdit
{
public:
    // CDataDlg's constructor points this at its events. PreTranslateMessage dereferences it for
    // every key, so a CKeyEdit used elsewhere needs a log first.
    std::vector<std::string>* log = nullptr;
    BOOL PreTranslateMessage(MSG* pMsg) override
    {
        if (pMsg->message != WM_KEYDOWN)
            return FALSE;
        // wParam is the virtual-key code, so Esc logs "edit:27" and Enter logs "edit:13".
        log->push_back("edit:" + std::to_string(pMsg->wParam));
        // TRUE for Esc marks the message handled, so the modal loop never offers it to the dialog.
        // Any other key returns FALSE and goes on.
        return pMsg->wParam == VK_ESCAPE;
    }
};

class CDataDlg : public CDialog
{
public:
    // The edit and the dialog write into one vector, which records the order in which each sees a
    // key.
    explicit CDataDlg(CWnd* pParent = nullptr) : CDialog(IDD_DATA, pParent) { m_edit.log = &events; }

    // The initial values are what the first exchange must show in controls 1001 and 1006.
    int m_count = 5;
    CString m_name = "Ala";
    // Stays -1 until OnOK reads the combo, and CB_ERR (-1) there also means nothing is selected.
    int m_unit = -1;
    // 1 makes OnOK throw a heap-allocated framework exception and 2 a standard one; 0 lets OnOK go
    // on.
    int m_throwOnOK = 0;
    // When non-zero, OnInitDialog ends the dialog with this code before the modal loop runs.
    int m_endInInit = 0;
    std::vector<std::string> events;
    // Both are attached by DDX_Control in DoDataExchange, and that gives them their window
    // handles.
    CColourButton m_drawn;
    CKeyEdit m_edit;

    BOOL PreTranslateMessage(MSG* pMsg) override
    {
        // Logs before the base class's dialog keyboard handling, so "dialog:13" follows "edit:13"
        // in the events.
        if (pMsg->message == WM_KEYDOWN)
            events.push_back("dialog:" + std::to_string(pMsg->wParam));
        return CDialog::PreTranslateMessage(pMsg);
    }

protected:
    // Runs when the dialog opens to fill the controls from the fields, and again on OK to read
    // them back. Control 1006 is both attached and exchanged as text.
    void DoDataExchange(CDataExchange* pDX) override
    {
        CDialog::DoDataExchange(pDX);
        DDX_Control(pDX, 1004, m_drawn);
        DDX_Control(pDX, 1006, m_edit);
        // Reading back fails on text that is not a whole number in int range. The failure keeps
        // the dialog open, as AFailingExchangeKeepsTheDialogOpen checks.
        DDX_Text(pDX, 1001, m_count);
        DDX_Text(pDX, 1006, m_name);
    }
    BOOL OnInitDialog() override
    {
        // The base call runs the initial exchange first, so "init" is logged after the controls
        // are filled.
        CDialog::OnInitDialog();
        events.push_back("init");
        if (m_endInInit)
            EndDialog(m_endInInit);
        return TRUE;
    }
    void OnOK() override
    {
        // A heap-allocated CException-derived object, the form in which framework exceptions are
        // thrown.
        if (m_throwOnOK == 1)
            throw new CNotSupportedException;
        if (m_throwOnOK == 2)
            throw std::logic_error("zepsute");
        // Read before CDialog::OnOK, because the dialog and its combo are still alive here.
        m_unit = static_cast<CComboBox*>(GetDlgItem(1002))->GetCurSel();
        // The base OnOK runs the saving exchange and ends the dialog only if it succeeds.
        CDialog::OnOK();
    }
    afx_msg void OnCountChanged() { events.push_back("count"); }
    afx_msg void OnUnitChanged() { events.push_back("unit"); }
    afx_msg void OnTicked() { events.push_back("tick"); }
    DECLARE_MESSAGE_MAP()
};

// Notifications from controls 1001, 1002 and 1003 each add one word to events. The test expects
// none while OnInitDialog fills the controls.
BEGIN_MESSAGE_MAP(CDataDlg, CDialog)
    ON_EN_CHANGE(1001, &CDataDlg::OnCountChanged)
    ON_CBN_SELCHANGE(1002, &CDataDlg::OnUnitChanged)
    ON_BN_CLICKED(1003, &CDataDlg::OnTicked)
END_MESSAGE_MAP()

CString ItemText(CDialog& dlg, int id)
{
    CString text;
    // The text goes through GetDlgItemText into the string returned.
    dlg.GetDlgItemText(id, text);
    return text;
}

} // namespace

TEST(AfxDialog, DataExchangeBothWaysWithTheTemplatesInitialLists)
{
    DialogDriver driver;
    CDataDlg dlg;
    // The script's steps run in order inside the dialog's modal loop, and each Do step is given
    // the live dialog.
    driver.Expect(DialogScript(IDD_DATA)
                      .Do([](CDialog& d) {
                          EXPECT_TRUE(d.IsWindowVisible());
                          EXPECT_EQ(ItemText(d, 1001), "5");
                          EXPECT_EQ(ItemText(d, 1006), "Ala");
                          CComboBox* combo = static_cast<CComboBox*>(d.GetDlgItem(1002));
                          // The combo's and the list's entries come from the template's initial
                          // lists and are not added by code.
                          ASSERT_EQ(combo->GetCount(), 3);
                          CString text;
                          combo->GetLBText(2, text);
                          EXPECT_EQ(text, "km2");
                          // FindStringExact ignores case, so "CM" finds "cm" at index 1.
                          EXPECT_EQ(combo->FindStringExact(-1, "CM"), 1);
                          CListBox* list = static_cast<CListBox*>(d.GetDlgItem(1005));
                          ASSERT_EQ(list->GetCount(), 2);
                          list->GetText(1, text);
                          EXPECT_EQ(text, "beta");
                      })
                      .SetText(1001, "12")
                      .SetText(1006, "Za\xBF\xF3\xB3\xE6")
                      .ChooseCombo(1002, 1)
                      .Tick(1003, true)
                      .Capture("data-dialog")
                      .Click(IDOK));
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(driver.Failures().empty()) << driver.Failures().front();
    EXPECT_TRUE(driver.AllScriptsUsed());
    // The "12" typed into 1001 reached m_count only through the saving exchange on OK.
    EXPECT_EQ(dlg.m_count, 12);
    EXPECT_EQ(dlg.m_name, "Za\xBF\xF3\xB3\xE6");
    EXPECT_EQ(dlg.m_unit, 1);
    // Filling the controls in OnInitDialog raised no notification; the user's changes did.
    const std::vector<std::string> expected = {"init", "count", "unit", "tick"};
    EXPECT_EQ(dlg.events, expected);
    // After DoModal the dialog no longer holds a window handle.
    EXPECT_EQ(dlg.m_hWnd, nullptr);
    EXPECT_EQ(dlg.m_drawn.m_hWnd, nullptr); // the controls let go with the dialog
}

TEST(AfxDialog, AFailingExchangeKeepsTheDialogOpen)
{
    DialogDriver driver;
    CDataDlg dlg;
    DialogScript script(IDD_DATA);
    // Each bad value gets its own round of SetText, OK and a check that the dialog stayed open.
    // "99999999999" is beyond int range, and "" is not a number at all.
    for (const char* bad : {"12x", "", "abc", "99999999999"})
    {
        const std::string value = bad;
        script.SetText(1001, bad).Click(IDOK).Do([value](CDialog& d) {
            EXPECT_TRUE(::IsWindowVisible(d.m_hWnd)) << value;
            // the focus is back on the offending field, its text selected
            EXPECT_EQ(::GetFocus(), ::GetDlgItem(d.m_hWnd, 1001)) << value;
            // start begins above end, so the checks also fail if EM_GETSEL writes nothing.
            DWORD start = 1, end = 0;
            ::SendDlgItemMessageA(d.m_hWnd, 1001, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                                  reinterpret_cast<LPARAM>(&end));
            EXPECT_EQ(start, 0u);
            // The whole bad text is selected, from 0 to its length.
            EXPECT_EQ(end, value.size());
        });
    }
    // Blanks around a signed number are accepted, so this OK closes the dialog with m_count at -7.
    script.SetText(1001, " -7 ").Click(IDOK);
    driver.Expect(script);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(driver.Failures().empty());
    EXPECT_EQ(dlg.m_count, -7);
    // The driver shows one message box for each bad value, so there are four.
    ASSERT_EQ(driver.Boxes().size(), 4u);
    EXPECT_EQ(driver.Boxes()[0], "Wprowad\x9F liczb\xEA ca\xB3kowit\xB9.");
}

namespace
{
// Exchanges the template's check box and drop-down list both ways.
class CChoiceDlg : public CDialog
{
public:
    CChoiceDlg() : CDialog(IDD_DATA) {}
    int m_ticked = BST_UNCHECKED;
    CString m_unit;

protected:
    // There is no base call, so only the check box and the combo are exchanged.
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Check(pDX, 1003, m_ticked);
        // On loading, only an entry matching the whole string, in any case, is selected. On
        // saving, the selected entry's text is stored, or an empty string if nothing is selected.
        DDX_CBStringExact(pDX, 1002, m_unit);
    }
};
} // namespace

TEST(AfxDialog, ChecksAndWholeListTextsExchangeBothWays)
{
    // The list holds "mm", "cm", "km2".
    const struct
    {
        // "CM" selects entry 1 since case is ignored, and the later pick of 2 saves "km2". "km"
        // and "km2 " match no whole entry, so nothing is selected and "" is saved. Picking 0 after
        // loading "" saves "mm".
        const char* loaded;
        int selected; // what loading selects
        int choose;   // what the user picks then, -1 nothing
        const char* saved;
    } cases[] = {
        {"cm", 1, -1, "cm"},   {"CM", 1, 2, "km2"},      {"km", CB_ERR, -1, ""},
        {"", CB_ERR, 0, "mm"}, {"km2 ", CB_ERR, -1, ""},
    };
    for (const auto& c : cases)
    {
        // Each case runs once unchecked and once checked. The script flips the box, so the saved
        // value is always the opposite of the loaded one.
        for (int ticked : {BST_UNCHECKED, BST_CHECKED})
        {
            DialogDriver driver;
            CChoiceDlg dlg;
            dlg.m_unit = c.loaded;
            dlg.m_ticked = ticked;
            int selected = 0;
            bool shownTicked = false;
            DialogScript script(IDD_DATA);
            // Records what loading showed, before any later step changes it.
            script.Do([&](CDialog& d) {
                selected = static_cast<int>(::SendDlgItemMessageA(d.m_hWnd, 1002, CB_GETCURSEL, 0, 0));
                shownTicked = d.IsDlgButtonChecked(1003) == BST_CHECKED;
            });
            if (c.choose >= 0)
                script.ChooseCombo(1002, c.choose);
            script.Tick(1003, ticked == BST_UNCHECKED).Click(IDOK);
            driver.Expect(script);
            EXPECT_EQ(dlg.DoModal(), IDOK);
            EXPECT_TRUE(driver.Failures().empty());
            EXPECT_EQ(selected, c.selected) << c.loaded;
            EXPECT_EQ(shownTicked, ticked == BST_CHECKED);
            EXPECT_EQ(dlg.m_unit, c.saved) << c.loaded;
            EXPECT_EQ(dlg.m_ticked, ticked == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED);
        }
    }
}

TEST(AfxDialog, TheModalLoopOffersKeysToTheControlsThenTheDialog)
{
    DialogDriver driver;
    CDataDlg dlg;
    driver.Expect(DialogScript(IDD_DATA)
                      .Focus(1006)
                      .Key(VK_ESCAPE) // the edit keeps it: the dialog is not cancelled
                      .Do([](CDialog& d) { EXPECT_TRUE(::IsWindowVisible(d.m_hWnd)); })
                      .Key(VK_RETURN)); // the dialog's keyboard handling: the default button
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(driver.Failures().empty());
    // Esc was logged only by the edit, which kept it. Enter went first to the edit and then to the
    // dialog, whose keyboard handling pressed the default OK.
    const std::vector<std::string> expected = {"init", "edit:27", "edit:13", "dialog:13"};
    EXPECT_EQ(dlg.events, expected);
}

TEST(AfxDialog, EscapeAndTheCloseBoxCancel)
{
    DialogDriver driver;
    CDataDlg first, second;
    driver.Expect(DialogScript(IDD_DATA).Focus(1001).Key(VK_ESCAPE));
    // WM_CLOSE posted to the dialog cancels it just as Esc does.
    driver.Expect(DialogScript(IDD_DATA).Do([](CDialog& d) { d.PostMessage(WM_CLOSE); }));
    EXPECT_EQ(first.DoModal(), IDCANCEL);
    EXPECT_EQ(second.DoModal(), IDCANCEL);
    // Cancel runs no saving exchange, so the field keeps its initial 5.
    EXPECT_EQ(first.m_count, 5); // nothing saved on cancel
    EXPECT_TRUE(driver.Failures().empty());
}

TEST(AfxDialog, TheOwnerIsDisabledWhileTheDialogRuns)
{
    CWnd owner;
    ASSERT_TRUE(owner.CreateEx(0, nullptr, "w\xB3\x61\x9C\x63iciel", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200,
                               nullptr, nullptr));
    CEdit child;
    ASSERT_TRUE(child.Create(WS_VISIBLE, CRect(0, 0, 50, 20), &owner, 5));
    DialogDriver driver;
    CDataDlg dlg(&child); // a child as parent: its top-level window owns the dialog
    HWND hOwner = owner.m_hWnd;
    driver.Expect(DialogScript(IDD_DATA).Do([hOwner](CDialog& d) {
        // The owner stays disabled while the modal loop runs, and is enabled again once DoModal
        // returns.
        EXPECT_FALSE(::IsWindowEnabled(hOwner));
        EXPECT_EQ(::GetWindow(d.m_hWnd, GW_OWNER), hOwner);
        // A code that is neither IDOK nor IDCANCEL comes back from DoModal unchanged.
        d.EndDialog(77);
    }));
    EXPECT_EQ(dlg.DoModal(), 77);
    EXPECT_TRUE(owner.IsWindowEnabled());
}

namespace
{
// An owner as a host's frame is: it sees the dialog's loop wait and answers
// the dialog itself, knowing it by its help context.
struct IdleSeen
{
    int count = 0;
    // source starts at 99 and helpContext at 0, so a wrong value shows if the owner was never
    // told.
    WPARAM source = 99;
    DWORD helpContext = 0;
};
IdleSeen g_idle;
// Set by the test so that the cancel timer can pick out this test's dialog.
HWND g_idleOwner = nullptr;
LRESULT CALLBACK IdleOwnerProc(HWND hWnd, UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg == WM_ENTERIDLE)
    {
        HWND hDialog = reinterpret_cast<HWND>(lp);
        // Only the first WM_ENTERIDLE answers the dialog; any later ones are only counted.
        if (g_idle.count++ == 0)
        {
            // wParam names the kind of loop that is waiting, and lParam is the dialog's window.
            g_idle.source = wp;
            g_idle.helpContext = ::GetWindowContextHelpId(hDialog);
            ::SetDlgItemTextA(hDialog, 1001, "9");
            ::PostMessageA(hDialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        }
        // Handled here, without the default window procedure.
        return 0;
    }
    return ::DefWindowProcA(hWnd, msg, wp, lp);
}
// Should the owner never be told, the dialog is cancelled after longer than
// any loaded machine takes, rather than left waiting.
void CALLBACK CancelForgottenDialog(HWND, UINT, UINT_PTR, DWORD)
{
    // the dialog this test's owner owns, never another program's
    for (HWND hDialog = ::FindWindowExA(nullptr, nullptr, "#32770", nullptr); hDialog;
         hDialog = ::FindWindowExA(nullptr, hDialog, "#32770", nullptr))
        if (::GetWindow(hDialog, GW_OWNER) == g_idleOwner)
            ::PostMessageA(hDialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
}
} // namespace

TEST(AfxDialog, TheOwnerIsToldWhenTheLoopWaitsAndCanAnswerTheDialog)
{
    WNDCLASSA wc = {};
    wc.lpfnWndProc = IdleOwnerProc;
    wc.hInstance = ::GetModuleHandleA(nullptr);
    wc.lpszClassName = "IdleOwner";
    ::RegisterClassA(&wc);
    HWND hOwner = ::CreateWindowExA(0, "IdleOwner", "", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr,
                                    wc.hInstance, nullptr);
    ASSERT_TRUE(hOwner);
    g_idleOwner = hOwner;
    // Reset so that counts left by an earlier run do not carry over.
    g_idle = IdleSeen();
    CDataDlg dlg(CWnd::FromHandle(hOwner));
    // A timer with no window, whose callback is run by this thread's message loop. It cancels the
    // dialog if the owner never answers, so the test fails instead of hanging.
    const UINT_PTR timer = ::SetTimer(nullptr, 0, afxtest::kPatience, CancelForgottenDialog);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    ::KillTimer(nullptr, timer);
    EXPECT_EQ(dlg.m_count, 9) << "the owner's answer went through the dialog's own exchange";
    EXPECT_GE(g_idle.count, 1);
    // The loop that waited was a dialog box's, as the first idle message reported.
    EXPECT_EQ(g_idle.source, static_cast<WPARAM>(MSGF_DIALOGBOX));
    EXPECT_EQ(g_idle.helpContext, IDD_DATA) << "the template names the dialog";
    ::DestroyWindow(hOwner);
}

TEST(AfxDialog, EndDialogDuringInitialisationAndMissingTemplates)
{
    DialogDriver driver; // no script: the dialog never reaches its loop
    CDataDlg dlg;
    dlg.m_endInInit = 42;
    // The code given to EndDialog in OnInitDialog comes back from DoModal.
    EXPECT_EQ(dlg.DoModal(), 42);
    EXPECT_TRUE(driver.Failures().empty());
    // An id with no template makes DoModal fail with -1.
    CDialog missing(4321);
    EXPECT_EQ(missing.DoModal(), -1);
}

TEST(AfxDialog, ExceptionsInHandlersAreReportedAndTheDialogStaysOpen)
{
    DialogDriver driver;
    CDataDlg dlg;
    // The first OK throws a framework exception and the second a standard one. Each is reported in
    // a message box while the loop goes on, so the final Cancel still ends the run.
    driver.Expect(DialogScript(IDD_DATA)
                      .Do([&dlg](CDialog&) { dlg.m_throwOnOK = 1; })
                      .Click(IDOK)
                      .Do([&dlg](CDialog& d) {
                          EXPECT_TRUE(::IsWindowVisible(d.m_hWnd));
                          dlg.m_throwOnOK = 2;
                      })
                      .Click(IDOK)
                      .Click(IDCANCEL));
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    ASSERT_EQ(driver.Boxes().size(), 2u);
    EXPECT_EQ(driver.Boxes()[0], "Ta operacja nie jest obs\xB3ugiwana.");
    // The standard exception's what() text appears within its box.
    EXPECT_NE(driver.Boxes()[1].find("zepsute"), std::string::npos);
}

TEST(AfxDialog, OwnerDrawnButtonDrawsIntoAMemoryDC)
{
    DialogDriver driver;
    CDataDlg dlg;
    driver.Expect(DialogScript(IDD_DATA)
                      .Do([&dlg](CDialog& d) {
                          // WM_DRAWITEM to the dialog comes back to the button, which
                          // draws into whatever DC it is given.
                          CClientDC screen(nullptr);
                          CDC memory;
                          ASSERT_TRUE(memory.CreateCompatibleDC(&screen));
                          CBitmap bitmap;
                          ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&screen, 30, 12));
                          CBitmap* old = memory.SelectObject(&bitmap);
                          for (UINT state : {static_cast<UINT>(ODS_SELECTED), 0u})
                          {
                              DRAWITEMSTRUCT dis = {};
                              dis.CtlType = ODT_BUTTON;
                              dis.CtlID = 1004;
                              dis.itemAction = ODA_DRAWENTIRE;
                              dis.itemState = state;
                              dis.hwndItem = dlg.m_drawn.m_hWnd;
                              dis.hDC = memory.m_hDC;
                              dis.rcItem = CRect(0, 0, 30, 12);
                              // The dialog passes WM_DRAWITEM on to the button named in the
                              // struct, which fills the struct's rectangle in the struct's DC.
                              d.SendMessage(WM_DRAWITEM, 1004, reinterpret_cast<LPARAM>(&dis));
                              const afxtest::Picture picture = afxtest::CaptureDC(memory, CRect(0, 0, 30, 12));
                              const COLORREF expected = state ? kPressed : kReleased;
                              // Every one of the 30 × 12 pixels must have the colour for the
                              // state.
                              EXPECT_EQ(picture.Count(afxtest::Rgb(expected), CRect(0, 0, 30, 12)), 30 * 12);
                          }
                          // Puts the original bitmap back before memory and bitmap are destroyed.
                          memory.SelectObject(old);
                      })
                      .Do([&dlg](CDialog& d) {
                          // and on the screen, through the button's own painting
                          const afxtest::Picture picture = afxtest::CaptureWindow(d.m_hWnd);
                          picture.Save("owner-drawn-button");
                          CRect button;
                          dlg.m_drawn.GetWindowRect(button);
                          CRect frame;
                          d.GetWindowRect(frame);
                          // GetWindowRect gives screen coordinates, and subtracting the dialog's
                          // top-left corner moves the button into the dialog window's own frame,
                          // the one the picture is counted in.
                          button.OffsetRect(-frame.left, -frame.top);
                          EXPECT_EQ(picture.Count(afxtest::Rgb(kReleased), button), button.Width() * button.Height());
                      })
                      .Click(IDCANCEL));
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    // Two draws into memory plus at least one on screen.
    EXPECT_GE(dlg.m_drawn.drawn, 3);
}

TEST(AfxDialog, TemporaryWrappersMadeInTheLoopAreFreedWhenItIdles)
{
    HWND hDesktop = ::GetDesktopWindow();
    // This wrapper comes into being outside the loop. The last checks show the desktop gets the
    // same object back after the run.
    CWnd* outer = CWnd::FromHandle(hDesktop); // made before the loop: it survives
    HWND hLoose = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    DialogDriver driver;
    CDataDlg dlg;
    // The second Do runs after the loop has idled between the two steps, and by then the temporary
    // wrapper for hLoose must be gone.
    driver.Expect(DialogScript(IDD_DATA)
                      .Do([hLoose](CDialog&) {
                          CWnd* loose = CWnd::FromHandle(hLoose); // no object of its own: a temporary one
                          EXPECT_EQ(loose->m_hWnd, hLoose);
                          EXPECT_TRUE(afximpl::HasTempWnd(hLoose));
                      })
                      .Do([hLoose](CDialog&) { EXPECT_FALSE(afximpl::HasTempWnd(hLoose)); })
                      .Click(IDCANCEL));
    dlg.DoModal();
    EXPECT_TRUE(driver.Failures().empty());
    // FromHandle returns the wrapper made before the loop, so idle clean-up left it alone.
    EXPECT_EQ(CWnd::FromHandle(hDesktop), outer);
    EXPECT_TRUE(afximpl::HasTempWnd(hDesktop));
    DestroyWindow(hLoose);
}

TEST(AfxDialog, NestedDialogsEachGetTheirScript)
{
    DialogDriver driver;
    CDataDlg outer;
    INT_PTR innerResult = 0;
    driver.Expect(DialogScript(IDD_DATA)
                      .Do([&innerResult](CDialog& d) {
                          // The inner dialog runs its own modal loop from inside the outer one's
                          // step, and the driver hands it the second expected script.
                          CDataDlg inner(&d);
                          innerResult = inner.DoModal();
                      })
                      .Do([](CDialog& d) { EXPECT_TRUE(::IsWindowEnabled(d.m_hWnd)); })
                      .Click(IDOK));
    // The inner dialog's script: its OK saves 3 and closes it, and the outer script then goes on.
    driver.Expect(DialogScript(IDD_DATA).SetText(1001, "3").Click(IDOK));
    EXPECT_EQ(outer.DoModal(), IDOK);
    EXPECT_EQ(innerResult, IDOK);
    EXPECT_TRUE(driver.Failures().empty());
}

TEST(AfxDialog, MalformedInitialListsAreRefused)
{
    CDialog dlg;
    // a record whose length runs past the end
    const unsigned char tooLong[] = {0xEA, 0x03, 0x03, 0x04, 0x50, 0, 0, 0, 'a', 'b', 0};
    // Each buffer is given with its exact size, so the parser must stop at the buffer's end rather
    // than read beyond it.
    EXPECT_FALSE(dlg.ExecuteDlgInit(tooLong, sizeof tooLong));
    const unsigned char cut[] = {0xEA, 0x03, 0x03};
    EXPECT_FALSE(dlg.ExecuteDlgInit(cut, sizeof cut));
    const unsigned char empty[] = {0, 0};
    // The buffer named empty is accepted.
    EXPECT_TRUE(dlg.ExecuteDlgInit(empty, sizeof empty));
}

TEST(AfxDialog, ThePlugInsCloneDialogShowsItsPolishTexts)
{
    // The plug-in's own resources, read from its DLL as data.
    char path[MAX_PATH] = {};
    // The DLL is looked for in the folder of the test executable.
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string dll = path;
    dll = dll.substr(0, dll.rfind('\\') + 1) + "Tarvelonium.dll";
    // Loaded as a data file, so its resources can be read but none of its code runs.
    HMODULE hPlugIn = LoadLibraryExA(dll.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(hPlugIn, nullptr) << dll;
    HINSTANCE hOwn = AfxGetResourceHandle();
    // Templates and strings are looked up in the plug-in until the handle is restored after
    // DoModal.
    AfxSetResourceHandle(hPlugIn);

    DialogDriver driver;
    CDialog dlg(6229); // clone
    CString chosen;
    driver.Expect(DialogScript(6229)
                      .Do([&chosen](CDialog& d) {
                          CString caption;
                          d.GetWindowText(caption);
                          EXPECT_EQ(caption, "Klonowanie obiektu");
                          EXPECT_EQ(ItemText(d, IDOK), "OK");
                          EXPECT_EQ(ItemText(d, IDCANCEL), "Anuluj");
                          CWnd* label = CWnd::FromHandle(::GetWindow(d.m_hWnd, GW_CHILD));
                          CString labelText;
                          label->GetWindowText(labelText);
                          EXPECT_EQ(labelText, "Obiekt docelowy");
                          // the entries come from the plug-in's string table
                          CComboBox* combo = static_cast<CComboBox*>(d.GetDlgItem(8492));
                          ASSERT_NE(combo, nullptr);
                          // AddString keeps this order only if the combo does not sort, and
                          // SetCurSel(1) then picks the second string added.
                          for (UINT id : {6280u, 6282u, 6281u})
                          {
                              CString text;
                              ASSERT_TRUE(text.LoadString(id));
                              combo->AddString(text);
                          }
                          combo->SetCurSel(1);
                          // The combo's window text after the selection is the value compared
                          // after the run.
                          combo->GetWindowText(chosen);
                      })
                      .Do([](CDialog& d) {
                          const afxtest::Picture picture = afxtest::CaptureWindow(d.m_hWnd);
                          EXPECT_FALSE(picture.Save("plugin-clone-dialog").empty());
                          // text was drawn: dark pixels in the client area
                          EXPECT_GT(picture.Count(0x000000, CRect(0, 0, picture.width, picture.height)), 100);
                      })
                      .Click(IDCANCEL));
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    AfxSetResourceHandle(hOwn);
    FreeLibrary(hPlugIn);
    EXPECT_TRUE(driver.Failures().empty());
    EXPECT_EQ(chosen, "Obj\xEAto\x9C\xE6"); // "Objętość" in Windows-1250
}

TEST(AfxDialog, AModalRunFromATemplateInMemory)
{
    // A popup without controls, as a drop-down list builds it.
    struct
    {
        // The three WORDs after DLGTEMPLATE are the menu, class and title fields. Being zero, they
        // mean no menu, the default dialog class and an empty title, and cdit stays 0 for no
        // controls.
        DLGTEMPLATE dlg;
        WORD menu, windowClass, title;
    } memoryTemplate = {};
    memoryTemplate.dlg.style = WS_POPUP | WS_BORDER | WS_CLIPSIBLINGS;
    memoryTemplate.dlg.cx = 80;
    memoryTemplate.dlg.cy = 40;
    DialogDriver driver;
    CDialog popup;
    // InitModalIndirect takes the template from memory, so no resource is looked up.
    ASSERT_TRUE(popup.InitModalIndirect(&memoryTemplate.dlg));
    // The script is keyed by 0, since this dialog has no template id.
    driver.Expect(DialogScript(0).Do([](CDialog& d) {
        EXPECT_TRUE(d.IsWindowVisible());
        d.EndDialog(IDOK);
    }));
    EXPECT_EQ(popup.DoModal(), IDOK);
    EXPECT_TRUE(driver.Failures().empty());
}

namespace
{
// Turns itself owner-drawn when it is subclassed, as the look-alike buttons do.
class CTurnsOwnerDrawn : public CButton
{
public:
    int drawn = 0;
    // Runs as the button is attached, before it paints. Any button type becomes owner-drawn, so
    // DrawItem is called for it.
    void PreSubclassWindow() override { ModifyStyle(BS_TYPEMASK, BS_OWNERDRAW); }
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override
    {
        ++drawn;
        CDC::FromHandle(lpDrawItemStruct->hDC)->FillSolidRect(&lpDrawItemStruct->rcItem, RGB(0, 0, 200));
    }
};

class CSubclassingDlg : public CDataDlg
{
public:
    // m_ok is attached by the exchange and m_cancel by SubclassDlgItem in OnInitDialog, so both
    // ways of attaching are covered.
    CTurnsOwnerDrawn m_ok;
    CTurnsOwnerDrawn m_cancel;

protected:
    void DoDataExchange(CDataExchange* pDX) override
    {
        CDataDlg::DoDataExchange(pDX);
        // Runs after the base exchange, so OK is attached in the same pass as 1004 and 1006.
        DDX_Control(pDX, IDOK, m_ok);
    }
    BOOL OnInitDialog() override
    {
        CDataDlg::OnInitDialog();
        // Called after the base OnInitDialog, when the dialog's controls already exist.
        EXPECT_TRUE(m_cancel.SubclassDlgItem(IDCANCEL, this));
        EXPECT_FALSE(m_cancel.SubclassDlgItem(4444, this)); // no such control
        return TRUE;
    }
};
} // namespace

TEST(AfxDialog, ButtonsSubclassedByExchangeOrByIdTurnOwnerDrawn)
{
    DialogDriver driver;
    CSubclassingDlg dlg;
    driver.Expect(
        DialogScript(IDD_DATA)
            .Do([&dlg](CDialog& d) {
                EXPECT_EQ(dlg.m_ok.GetButtonStyle() & BS_TYPEMASK, static_cast<UINT>(BS_OWNERDRAW));
                const afxtest::Picture picture = afxtest::CaptureWindow(d.m_hWnd);
                picture.Save("subclassed-buttons");
                CRect frame;
                d.GetWindowRect(frame);
                for (CButton* button : {static_cast<CButton*>(&dlg.m_ok), static_cast<CButton*>(&dlg.m_cancel)})
                {
                    CRect rect;
                    button->GetWindowRect(rect);
                    rect.OffsetRect(-frame.left, -frame.top);
                    // 0x0000C8 is the fill colour RGB(0, 0, 200) written in the picture's own
                    // pixel order, whereas the other checks convert with afxtest::Rgb.
                    EXPECT_EQ(picture.Count(0x0000C8, rect), rect.Width() * rect.Height());
                }
            })
            .Click(IDOK));
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(driver.Failures().empty());
    EXPECT_GE(dlg.m_ok.drawn, 1);
    EXPECT_GE(dlg.m_cancel.drawn, 1);
}

TEST(AfxDialog, MouseClicksReachTheControls)
{
    DialogDriver driver;
    CDataDlg dlg;
    // A press and a release on the check box toggles it and logs one "tick", and the same pair on
    // Cancel ends the run.
    driver.Expect(DialogScript(IDD_DATA)
                      .Mouse(1003, WM_LBUTTONDOWN, 3, 3, MK_LBUTTON)
                      .Mouse(1003, WM_LBUTTONUP, 3, 3)
                      .Do([](CDialog& d) { EXPECT_EQ(d.IsDlgButtonChecked(1003), static_cast<UINT>(BST_CHECKED)); })
                      .Mouse(IDCANCEL, WM_LBUTTONDOWN, 2, 2, MK_LBUTTON)
                      .Mouse(IDCANCEL, WM_LBUTTONUP, 2, 2));
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_TRUE(driver.Failures().empty());
    const std::vector<std::string> expected = {"init", "tick"};
    // No "count" or "unit" was logged, because the mouse steps never touched those controls.
    EXPECT_EQ(dlg.events, expected);
}

TEST(AfxDialog, ADialogDestroyedUnderItsLoopEndsTheRun)
{
    DialogDriver driver;
    CDataDlg dlg;
    driver.Expect(DialogScript(IDD_DATA).Do([](CDialog& d) { ::DestroyWindow(d.m_hWnd); }));
    // Destroying the window from a script step ends DoModal with -1 and leaves m_hWnd cleared.
    EXPECT_EQ(dlg.DoModal(), -1);
    EXPECT_EQ(dlg.m_hWnd, nullptr);
    EXPECT_TRUE(driver.Failures().empty());
}
