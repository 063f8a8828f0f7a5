// Windows of the framework layer on real Win32 windows under Wine: message
// maps, reflection, exceptions at the window procedure, subclassing and the
// wrappers' lifetimes.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "AfxTestDriver.h"
#include "afxcmn.h"
#include "afximpl.h"

namespace
{
// Texts seen by the message-box hook. The hook is a plain function with no context pointer, so it
// records into a global.
std::vector<std::string> g_boxes;

// Answers IDOK in place of the user and turns a null text into an empty string.
int RecordBox(HWND, const char* text, const char*, UINT)
{
    g_boxes.push_back(text ? text : "");
    return IDOK;
}

struct BoxRecorder
{
    // Installs the hook, keeps the one it replaced and restores it on destruction. It clears the
    // log so each test counts only its own boxes.
    BoxRecorder() : previous(AfxSetMessageBoxHook(RecordBox)) { g_boxes.clear(); }
    ~BoxRecorder() { AfxSetMessageBoxHook(previous); }
    AFX_MESSAGEBOX_HOOK previous;
};

class CTextException : public CException
{
public:
    explicit CTextException(const char* text) : m_text(text) {}
    // lstrcpynA copies at most maxLength - 1 characters and ends the buffer with a terminator. The
    // help-context out parameter is ignored, and the text is always reported as available.
    bool GetErrorMessage(char* buffer, unsigned int maxLength, unsigned int* = nullptr) const override
    {
        lstrcpynA(buffer, m_text.c_str(), static_cast<int>(maxLength));
        return true;
    }

private:
    std::string m_text;
};

using afxtest::Pump;

class CProbeWnd : public CWnd
{
public:
    // Handlers append here in the order messages arrive; tests compare whole sequences or the last
    // entry.
    std::vector<std::string> events;
    CPoint lastPoint;
    // When nonzero, OnCreate throws after logging, so creation fails.
    int throwOnCreate = 0;

protected:
    // The event is pushed before the optional throw, so a failing creation is still logged.
    afx_msg int OnCreate(LPCREATESTRUCT cs)
    {
        events.push_back(std::string("create:") + (cs->lpszName ? cs->lpszName : ""));
        if (throwOnCreate)
            throw new CTextException("create failed");
        return CWnd::OnCreate(cs);
    }
    afx_msg void OnSize(UINT, int cx, int cy)
    {
        events.push_back("size:" + std::to_string(cx) + "x" + std::to_string(cy));
    }
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point)
    {
        events.push_back("lbutton:" + std::to_string(nFlags));
        lastPoint = point;
    }
    // Kills the timer on its first tick, so exactly one "timer:17" event can appear however long
    // the pump runs.
    afx_msg void OnTimer(UINT_PTR id)
    {
        events.push_back("timer:" + std::to_string(id));
        KillTimer(id);
    }
    // Unsigned sum cast to LRESULT. 3 + 4 gives 7. For (WPARAM)-1 + (LPARAM)-1, the all-ones word
    // added to itself wraps to all ones minus one, which reads back as -2.
    afx_msg LRESULT OnApp(WPARAM w, LPARAM l) { return static_cast<LRESULT>(w + l); }
    // The exception's text must reach the recorded message box byte for byte.
    afx_msg LRESULT OnThrowFramework(WPARAM, LPARAM)
    {
        throw new CTextException("B\xB3\xB9"
                                 "d w obs\xB3udze");
    }
    // The test expects the what() text somewhere in the reported box.
    afx_msg LRESULT OnThrowStandard(WPARAM, LPARAM) { throw std::runtime_error("standard failure"); }
    // Per the test, this exception produces no box.
    afx_msg LRESULT OnThrowUser(WPARAM, LPARAM) { AfxThrowUserException(); }
    // Logs the new text, then Default() passes WM_SETTEXT to the window procedure. Without that
    // call the title would not change and GetWindowText would return the old one.
    afx_msg LRESULT OnSetText(WPARAM, LPARAM l)
    {
        events.push_back(std::string("settext:") + reinterpret_cast<const char*>(l));
        return Default();
    }
    afx_msg void OnOne() { events.push_back("clicked:100"); }
    // Gets the control ID for 101 through 103 inclusive; ID 104 has no entry, so it logs nothing.
    afx_msg void OnRange(UINT id) { events.push_back("range:" + std::to_string(id)); }
    // One handler serves three edit IDs. WM_COMMAND carries the sender's ID in the low word of
    // wParam, so the current message tells them apart.
    afx_msg void OnEditChange()
    {
        events.push_back("parent-change:" + std::to_string(LOWORD(AfxGetCurrentMessage()->wParam)));
    }
    // idFrom names the tree that sent the notification; each handled call sets the result to 0.
    afx_msg void OnTreeSelect(NMHDR* hdr, LRESULT* result)
    {
        events.push_back("parent-tree:" + std::to_string(hdr->idFrom));
        *result = 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CProbeWnd, CWnd)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_LBUTTONDOWN()
    ON_WM_TIMER()
    ON_MESSAGE(WM_APP, &CProbeWnd::OnApp)
    ON_MESSAGE(WM_APP + 1, &CProbeWnd::OnThrowFramework)
    ON_MESSAGE(WM_APP + 2, &CProbeWnd::OnThrowStandard)
    ON_MESSAGE(WM_APP + 3, &CProbeWnd::OnThrowUser)
    ON_MESSAGE(WM_SETTEXT, &CProbeWnd::OnSetText)
    ON_BN_CLICKED(100, &CProbeWnd::OnOne)
    ON_CONTROL_RANGE(BN_CLICKED, 101, 103, &CProbeWnd::OnRange)
    ON_EN_CHANGE(200, &CProbeWnd::OnEditChange)
    ON_EN_CHANGE(201, &CProbeWnd::OnEditChange)
    ON_EN_CHANGE(202, &CProbeWnd::OnEditChange)
    ON_NOTIFY(TVN_SELCHANGEDA, 300, &CProbeWnd::OnTreeSelect)
    ON_NOTIFY(TVN_SELCHANGEDA, 301, &CProbeWnd::OnTreeSelect)
END_MESSAGE_MAP()

// Overrides one entry and adds one; the rest comes from the base map.
class CDerivedProbe : public CProbeWnd
{
protected:
    // Replaces the base class's sum with a fixed -7 for WM_APP.
    afx_msg LRESULT OnApp(WPARAM, LPARAM) { return -7; }
    // Fills the whole client area blue. CPaintDC validates the update region, so WM_PAINT is not
    // sent again.
    afx_msg void OnPaint()
    {
        CPaintDC dc(this);
        CRect rect;
        GetClientRect(rect);
        dc.FillSolidRect(rect, RGB(0, 0, 255));
        events.push_back("paint");
    }
    DECLARE_MESSAGE_MAP()
};

// Chains to CProbeWnd's map, so messages not listed here fall through to the base entries.
BEGIN_MESSAGE_MAP(CDerivedProbe, CProbeWnd)
    ON_MESSAGE(WM_APP, &CDerivedProbe::OnApp)
    ON_WM_PAINT()
END_MESSAGE_MAP()

// Takes its own EN_CHANGE; the parent never sees it.
class CReflectEdit : public CEdit
{
public:
    int changes = 0;

protected:
    // A void reflect handler takes the notification, so the parent's map never runs for this
    // control.
    afx_msg void OnReflectedChange() { ++changes; }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CReflectEdit, CEdit)
    ON_CONTROL_REFLECT(EN_CHANGE, &CReflectEdit::OnReflectedChange)
END_MESSAGE_MAP()

// Looks at its EN_CHANGE and lets the parent have it too.
class CReflectExEdit : public CEdit
{
public:
    int changes = 0;

protected:
    // Returning FALSE lets the notification go on to the parent as well; TRUE would keep it from
    // the parent.
    afx_msg BOOL OnReflectedChange()
    {
        ++changes;
        return FALSE;
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CReflectExEdit, CEdit)
    ON_CONTROL_REFLECT_EX(EN_CHANGE, &CReflectExEdit::OnReflectedChange)
END_MESSAGE_MAP()

// Colours itself through the reflected WM_CTLCOLORSTATIC.
class CRedStatic : public CStatic
{
public:
    CBrush brush{RGB(255, 0, 0)};
    int asked = 0;

protected:
    // The brush is returned as the control's background and SetBkColor makes the text background
    // match. The brush is a member so it stays valid while the control paints.
    afx_msg HBRUSH CtlColor(CDC* pDC, UINT nCtlColor)
    {
        ++asked;
        EXPECT_EQ(nCtlColor, static_cast<UINT>(CTLCOLOR_STATIC));
        pDC->SetBkColor(RGB(255, 0, 0));
        return brush;
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CRedStatic, CStatic)
    ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

class CReflectTree : public CTreeCtrl
{
public:
    int selections = 0;

protected:
    afx_msg void OnSelChanged(NMHDR*, LRESULT* result)
    {
        ++selections;
        *result = 0;
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CReflectTree, CTreeCtrl)
    ON_NOTIFY_REFLECT(TVN_SELCHANGEDA, &CReflectTree::OnSelChanged)
END_MESSAGE_MAP()

class CSelfDeleting : public CWnd
{
public:
    // The flag must outlive the object, because the destructor writes to it.
    explicit CSelfDeleting(bool* deleted) : m_deleted(deleted) {}
    ~CSelfDeleting() override { *m_deleted = true; }

protected:
    // Deletes the object once the window is gone, so instances must be heap-allocated.
    void PostNcDestroy() override { delete this; }

private:
    bool* m_deleted;
};

// Counts exact matches only; "timer:17" does not match "timer:170".
int Count(const std::vector<std::string>& events, const std::string& e)
{
    int n = 0;
    for (const std::string& x : events)
        n += x == e;
    return n;
}
} // namespace

TEST(AfxMessageMap, WindowMessagesReachTheirHandlersWithUnpackedParameters)
{
    CDerivedProbe wnd;
    ASSERT_TRUE(wnd.CreateEx(0, nullptr, "sonda", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr, nullptr));
    EXPECT_EQ(wnd.events.front(), "create:sonda");
    // The object that created the window is the one registered for its handle.
    EXPECT_EQ(CWnd::FromHandlePermanent(wnd.m_hWnd), &wnd);

    // Cleared so that the last event after the move is the resulting WM_SIZE.
    wnd.events.clear();
    wnd.MoveWindow(0, 0, 320, 240);
    CRect client;
    wnd.GetClientRect(client);
    // Compared with the measured client size, because the frame takes an amount the test does not
    // know.
    EXPECT_EQ(wnd.events.back(), "size:" + std::to_string(client.Width()) + "x" + std::to_string(client.Height()));

    // Points are signed: a click left of and above the client area.
    wnd.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, MAKELPARAM(-5, -300));
    // MAKELPARAM stores 16-bit words; -5 is kept as 0xFFFB and must unpack as a signed -5, not
    // 65531.
    EXPECT_EQ(wnd.lastPoint, CPoint(-5, -300));
    EXPECT_EQ(wnd.events.back(), "lbutton:" + std::to_string(MK_LBUTTON | MK_SHIFT));

    // The derived map wins; the base map still serves what the derived one lacks.
    EXPECT_EQ(wnd.SendMessage(WM_APP, 3, 4), -7);
    CProbeWnd base;
    ASSERT_TRUE(base.CreateEx(0, nullptr, "baza", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    // The base class answers with the sum, 3 + 4 = 7.
    EXPECT_EQ(base.SendMessage(WM_APP, 3, 4), 7);
    EXPECT_EQ(base.SendMessage(WM_APP, static_cast<WPARAM>(-1), -1), -2);

    wnd.SetTimer(17, 1);
    // Pumps messages until the timer event shows up or the patience limit runs out.
    EXPECT_TRUE(afxtest::PumpUntil([&] { return Count(wnd.events, "timer:17") > 0; }, afxtest::kPatience));
    EXPECT_EQ(Count(wnd.events, "timer:17"), 1);

    // Default passes the message on to the window's own procedure.
    wnd.SetWindowText("nowy tytu\xB3");
    CString title;
    wnd.GetWindowText(title);
    EXPECT_EQ(title, "nowy tytu\xB3");
    EXPECT_EQ(wnd.events.back(), "settext:nowy tytu\xB3");

    // Painting through CPaintDC reaches the screen.
    wnd.ShowWindow(SW_SHOW);
    // UpdateWindow sends WM_PAINT at once for the invalidated area, so the paint has happened when
    // it returns.
    wnd.Invalidate();
    wnd.UpdateWindow();
    EXPECT_GE(Count(wnd.events, "paint"), 1);
    // The capture covers the whole window frame. The client rectangle is moved to screen
    // coordinates and then shifted by the window's top-left, giving its place inside the capture;
    // for example, client origin 108 minus frame left 100 is 8.
    const afxtest::Picture picture = afxtest::CaptureWindow(wnd.m_hWnd);
    CRect inWindow = client;
    wnd.ClientToScreen(inWindow);
    CRect frame;
    wnd.GetWindowRect(frame);
    inWindow.OffsetRect(-frame.left, -frame.top);
    EXPECT_EQ(picture.Count(0x0000FF, inWindow), inWindow.Width() * inWindow.Height());
    picture.Save("message-map-window");
}

TEST(AfxMessageMap, ControlNotificationsByIdAndRange)
{
    CProbeWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "rodzic", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr, nullptr));
    // These buttons get IDs 100 through 103: one single entry and three in the range.
    CButton buttons[4];
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(buttons[i].Create("przycisk", WS_VISIBLE | BS_PUSHBUTTON, CRect(0, 30 * i, 80, 30 * i + 25),
                                      &parent, 100 + i));
    CButton outside;
    // ID 104 is just past the range and must produce no event.
    ASSERT_TRUE(outside.Create("poza", WS_VISIBLE, CRect(100, 0, 180, 25), &parent, 104));
    parent.events.clear();
    for (CButton& b : buttons)
        b.SendMessage(BM_CLICK);
    outside.SendMessage(BM_CLICK);
    const std::vector<std::string> expected = {"clicked:100", "range:101", "range:102", "range:103"};
    EXPECT_EQ(parent.events, expected);
}

TEST(AfxMessageMap, NotificationsAreReflectedToTheControlFirst)
{
    CProbeWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "rodzic", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr, nullptr));
    CEdit plain;
    CReflectEdit eating;
    CReflectExEdit sharing;
    ASSERT_TRUE(plain.Create(WS_VISIBLE | WS_BORDER, CRect(0, 0, 100, 20), &parent, 200));
    ASSERT_TRUE(eating.Create(WS_VISIBLE | WS_BORDER, CRect(0, 30, 100, 50), &parent, 201));
    ASSERT_TRUE(sharing.Create(WS_VISIBLE | WS_BORDER, CRect(0, 60, 100, 80), &parent, 202));
    parent.events.clear();
    // Each text change sends EN_CHANGE. The plain edit's goes to the parent, the reflecting edit
    // keeps its own, and the sharing edit counts its own and then passes it on.
    plain.SetWindowText("a");
    eating.SetWindowText("b");
    sharing.SetWindowText("c");
    EXPECT_EQ(eating.changes, 1);
    EXPECT_EQ(sharing.changes, 1);
    const std::vector<std::string> expected = {"parent-change:200", "parent-change:202"};
    EXPECT_EQ(parent.events, expected);

    // WM_NOTIFY: the tree that handles TVN_SELCHANGED itself keeps it.
    CTreeCtrl tree;
    CReflectTree reflecting;
    // The plain tree has no reflect entry, so its TVN_SELCHANGED reaches the parent.
    ASSERT_TRUE(tree.Create(WS_VISIBLE | WS_BORDER, CRect(120, 0, 220, 100), &parent, 300));
    ASSERT_TRUE(reflecting.Create(WS_VISIBLE | WS_BORDER, CRect(230, 0, 330, 100), &parent, 301));
    HTREEITEM root = tree.InsertItem("korze\xF1");
    HTREEITEM child = tree.InsertItem("li\x9C\xE6", root);
    EXPECT_EQ(tree.GetParentItem(child), root);
    EXPECT_EQ(tree.GetItemText(child), "li\x9C\xE6");
    HTREEITEM other = reflecting.InsertItem("inny");
    parent.events.clear();
    // Selecting an item sends TVN_SELCHANGED through the parent. Only the plain tree's
    // notification reaches the parent's log.
    tree.SelectItem(child);
    reflecting.SelectItem(other);
    EXPECT_EQ(tree.GetSelectedItem(), child);
    EXPECT_EQ(reflecting.selections, 1);
    EXPECT_EQ(parent.events, std::vector<std::string>{"parent-tree:300"});
}

TEST(AfxMessageMap, ReflectedControlColourPaintsTheControl)
{
    CProbeWnd parent;
    ASSERT_TRUE(
        parent.CreateEx(0, nullptr, "rodzic", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr));
    CRedStatic label;
    // The label is 100x30 and has no text, so every pixel should show the background set by
    // CtlColor.
    ASSERT_TRUE(label.Create("", WS_VISIBLE | SS_LEFT, CRect(10, 10, 110, 40), &parent, 400));
    const afxtest::Picture picture = afxtest::CaptureWindow(label.m_hWnd);
    picture.Save("reflected-colour");
    EXPECT_GE(label.asked, 1);
    EXPECT_EQ(picture.Count(0xFF0000, CRect(0, 0, 100, 30)), 100 * 30);
}

TEST(AfxMessageMap, ExceptionsStopAtTheWindowProcedureAndAreReported)
{
    BoxRecorder boxes;
    CProbeWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, nullptr, "okno", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    // Each thrown exception is caught before it leaves the window procedure, and SendMessage
    // returns 0.
    EXPECT_EQ(wnd.SendMessage(WM_APP + 1), 0);
    EXPECT_EQ(wnd.SendMessage(WM_APP + 2), 0);
    EXPECT_EQ(wnd.SendMessage(WM_APP + 3), 0); // told the user already: no box
    // Two boxes: one for the framework exception and one for the standard exception.
    ASSERT_EQ(g_boxes.size(), 2u);
    EXPECT_EQ(g_boxes[0], "B\xB3\xB9"
                          "d w obs\xB3udze");
    EXPECT_NE(g_boxes[1].find("standard failure"), std::string::npos);
    EXPECT_TRUE(IsWindow(wnd.m_hWnd)); // the window goes on

    // A failing WM_CREATE makes no window.
    CProbeWnd failing;
    failing.throwOnCreate = 1;
    // The exception in OnCreate makes CreateEx report failure and leaves no handle attached.
    EXPECT_FALSE(failing.CreateEx(0, nullptr, "nie", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    EXPECT_EQ(failing.m_hWnd, nullptr);
    EXPECT_EQ(g_boxes.back(), "create failed");
}

TEST(AfxWindowLife, ADestroyedWindowLeavesNoWrapperBehind)
{
    bool deleted = false;
    // Heap-allocated because PostNcDestroy deletes it.
    CSelfDeleting* self = new CSelfDeleting(&deleted);
    ASSERT_TRUE(self->CreateEx(0, nullptr, "sam", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    // The handle is copied because the object is freed during DestroyWindow and must not be read
    // afterwards.
    HWND hWnd = self->m_hWnd;
    ::DestroyWindow(hWnd);
    // DestroyWindow runs PostNcDestroy before it returns, so the flag is already set here.
    EXPECT_TRUE(deleted);
    EXPECT_EQ(CWnd::FromHandlePermanent(hWnd), nullptr);

    // A control whose object is gone still works: its own procedure is back.
    CProbeWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "rodzic", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr, nullptr));
    // A raw EDIT control with no framework object yet; it is subclassed below.
    HWND hEdit = CreateWindowExA(0, "EDIT", "", WS_CHILD, 0, 0, 50, 20, parent.m_hWnd, nullptr, nullptr, nullptr);
    {
        CReflectEdit edit;
        ASSERT_TRUE(edit.SubclassWindow(hEdit));
        CEdit second;
        // Attach is refused because the handle already has a permanent object.
        EXPECT_FALSE(second.Attach(hEdit)); // one object per window
        // The resulting EN_CHANGE is reflected to the subclassing object and counted there.
        SetWindowTextA(hEdit, "x");
        EXPECT_EQ(edit.changes, 1);
    }
    EXPECT_EQ(CWnd::FromHandlePermanent(hEdit), nullptr);
    SetWindowTextA(hEdit, "dalej");
    char text[16] = {};
    GetWindowTextA(hEdit, text, 16);
    EXPECT_STREQ(text, "dalej");

    // A destroyed subclassed control lets go of its object.
    CEdit held;
    // Subclasses the same control again, after the first object has let it go.
    ASSERT_TRUE(held.SubclassWindow(hEdit));
    ::DestroyWindow(hEdit);
    // Destroying the window clears the handle held by the object.
    EXPECT_EQ(held.m_hWnd, nullptr);
}

TEST(AfxWindowLife, TemporaryWrappersLiveUntilIdleAndSurviveAttach)
{
    HWND hWnd = CreateWindowExA(0, "STATIC", "t", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    HWND hOther = CreateWindowExA(0, "STATIC", "u", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    // Live temporary wrappers counted before this test adds any, so the checks below use offsets
    // from it.
    const int before = afximpl::LiveTempCount();
    // No permanent object exists for this handle, so FromHandle makes a temporary one.
    CWnd* temporary = CWnd::FromHandle(hWnd);
    EXPECT_EQ(afximpl::LiveTempCount(), before + 1);
    {
        // Attaching does not take the wrapper away from whoever holds it.
        CWnd attached;
        ASSERT_TRUE(attached.Attach(hWnd));
        // A permanent object takes precedence for lookups, yet the temporary is not freed and
        // still holds the handle.
        EXPECT_EQ(CWnd::FromHandle(hWnd), &attached);
        EXPECT_EQ(afximpl::LiveTempCount(), before + 1);
        EXPECT_EQ(temporary->m_hWnd, hWnd);
        // Detached so the object holds the handle no longer when it leaves scope; the window is
        // used after the block.
        attached.Detach();
    }
    // A loop's idle frees only what was made since the loop began.
    const int mark = AfxLockTempMaps();
    CWnd::FromHandle(hOther);
    CBrush::FromHandle(static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
    HBRUSH own = CreateSolidBrush(RGB(1, 2, 3));
    CBrush::FromHandle(own);
    // Three new temporaries: one for the other window and one for each brush.
    EXPECT_EQ(afximpl::LiveTempCount(), before + 4);
    // Frees the three made since the mark, leaving only the one made earlier.
    AfxUnlockTempMaps(mark);
    EXPECT_EQ(afximpl::LiveTempCount(), before + 1);
    // The earlier temporary survived, so the same pointer comes back.
    EXPECT_EQ(CWnd::FromHandle(hWnd), temporary);
    LOGBRUSH lb = {};
    EXPECT_EQ(GetObjectA(own, sizeof lb, &lb), static_cast<int>(sizeof lb)); // a wrapper never deletes its handle
    EXPECT_EQ(lb.lbColor, RGB(1, 2, 3));
    DeleteObject(own);
    // Frees every temporary, which brings the live count to 0.
    AfxDeleteTempMaps();
    EXPECT_EQ(afximpl::LiveTempCount(), 0);
    DestroyWindow(hWnd);
    DestroyWindow(hOther);
}

namespace
{
// A scroll bar that handles its own scrolling (reflected WM_HSCROLL).
class CSelfScrollBar : public CScrollBar
{
public:
    std::vector<UINT> codes;

protected:
    // Every code is recorded; only SB_THUMBPOSITION moves the thumb, to the position carried in
    // nPos.
    afx_msg void HScroll(UINT nSBCode, UINT nPos)
    {
        codes.push_back(nSBCode);
        if (nSBCode == SB_THUMBPOSITION)
            SetScrollPos(static_cast<int>(nPos));
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CSelfScrollBar, CScrollBar)
    ON_WM_HSCROLL_REFLECT()
END_MESSAGE_MAP()
} // namespace

TEST(AfxControls, ScrollBarsTooltipsMenusFocusAndCapture)
{
    CProbeWnd parent;
    ASSERT_TRUE(
        parent.CreateEx(0, nullptr, "rodzic", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr));

    CSelfScrollBar bar;
    ASSERT_TRUE(bar.Create(WS_VISIBLE | SBS_HORZ, CRect(0, 0, 200, 16), &parent, 500));
    SCROLLINFO si = {};
    // Range 0..99 with a page of 10, starting at position 5.
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    si.nMin = 0;
    si.nMax = 99;
    si.nPage = 10;
    si.nPos = 5;
    bar.SetScrollInfo(&si);
    SCROLLINFO back = {};
    ASSERT_TRUE(bar.GetScrollInfo(&back));
    EXPECT_EQ(back.nMax, 99);
    EXPECT_EQ(back.nPage, 10u);
    EXPECT_EQ(bar.GetScrollPos(), 5);
    // What the bar tells its parent comes back to the bar.
    parent.SendMessage(WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 40), reinterpret_cast<LPARAM>(bar.m_hWnd));
    // The parent receives WM_HSCROLL with the bar's handle in lParam and reflects it to the bar.
    // The bar takes position 40 from the high word of wParam.
    EXPECT_EQ(bar.codes, std::vector<UINT>{SB_THUMBPOSITION});
    EXPECT_EQ(bar.GetScrollPos(), 40);

    CButton button;
    ASSERT_TRUE(button.Create("wska\xBF", WS_VISIBLE, CRect(0, 30, 80, 55), &parent, 501));
    CToolTipCtrl tips;
    ASSERT_TRUE(tips.Create(&parent));
    EXPECT_TRUE(tips.AddTool(&button, "podpowied\x9F"));
    // A second tool covering a rectangle of the parent, identified by 7.
    EXPECT_TRUE(tips.AddTool(&parent, "obszar", CRect(100, 100, 150, 150), 7));
    EXPECT_EQ(tips.GetToolCount(), 2);
    tips.UpdateTipText("inna", &button);
    char text[64] = {};
    TOOLINFOA ti = {};
    // The size field selects which TOOLINFOA layout the control reads.
    ti.cbSize = TTTOOLINFOA_V2_SIZE;
    ti.hwnd = parent.m_hWnd;
    // The button's tool is looked up by its parent and by the button's handle used as uId. That is
    // how the test expects AddTool to have registered it.
    ti.uId = reinterpret_cast<UINT_PTR>(button.m_hWnd);
    ti.lpszText = text;
    // The text is copied into ti.lpszText, and wParam gives the buffer size.
    tips.SendMessage(TTM_GETTEXTA, sizeof text, reinterpret_cast<LPARAM>(&ti));
    EXPECT_STREQ(text, "inna");
    tips.DelTool(&button);
    EXPECT_EQ(tips.GetToolCount(), 1);

    CMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    menu.AppendMenu(MF_STRING, 10, "Kopiuj");
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING, 11, "Wklej");
    // The separator counts as an item, which makes 3.
    EXPECT_EQ(menu.GetMenuItemCount(), 3);
    EXPECT_TRUE(menu.DeleteMenu(11, MF_BYCOMMAND));
    EXPECT_EQ(menu.GetMenuItemCount(), 2);
    EXPECT_EQ(menu.GetMenuItemID(0), 10u);
    // A wrapper from FromHandle sees the same menu, which now has 2 items.
    EXPECT_EQ(CMenu::FromHandle(menu.m_hMenu)->GetMenuItemCount(), 2);

    CEdit edit;
    ASSERT_TRUE(edit.Create(WS_VISIBLE | WS_BORDER, CRect(0, 60, 80, 80), &parent, 502));
    // The parent is activated first so the edit can take keyboard focus.
    parent.SetActiveWindow();
    edit.SetFocus();
    EXPECT_EQ(CWnd::GetFocus(), &edit);
    edit.SetCapture();
    EXPECT_EQ(CWnd::GetCapture(), &edit);
    ReleaseCapture();
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
    CRect rect(1, 2, 3, 4);
    edit.ClientToScreen(rect);
    edit.ScreenToClient(rect);
    // Converting client to screen and back must return the rectangle unchanged.
    EXPECT_EQ(rect, CRect(1, 2, 3, 4));
    // Returns true only when the style actually changes; the second call finds ES_READONLY already
    // set.
    EXPECT_TRUE(edit.ModifyStyle(0, ES_READONLY));
    EXPECT_FALSE(edit.ModifyStyle(0, ES_READONLY)); // nothing to change
}

namespace
{
class CRefusingButton : public CButton
{
public:
    // Throws during creation, so Create must fail and leave nothing behind.
    void PreSubclassWindow() override { throw std::runtime_error("nie tym razem"); }
};
} // namespace

TEST(AfxMessageMap, AFailingPreSubclassWindowMakesNoWindow)
{
    BoxRecorder boxes;
    CProbeWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "rodzic", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr));
    CRefusingButton button;
    EXPECT_FALSE(button.Create("x", WS_VISIBLE, CRect(0, 0, 20, 20), &parent, 9));
    EXPECT_EQ(button.m_hWnd, nullptr);
    // No child with ID 9 is left under the parent.
    EXPECT_EQ(GetDlgItem(parent.m_hWnd, 9), nullptr);
    ASSERT_EQ(g_boxes.size(), 1u);
    // The box shows the text of the exception thrown in PreSubclassWindow.
    EXPECT_NE(g_boxes[0].find("nie tym razem"), std::string::npos);
}
