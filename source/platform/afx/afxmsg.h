// Message maps: each class that handles messages lists them between
// BEGIN_MESSAGE_MAP and END_MESSAGE_MAP; a message not in a class's map is
// looked for in its base class's map. Every entry carries a small function
// that unpacks the message's parameters and calls the handler, so the
// handlers keep the framework's signatures and the window procedure stays
// 32- and 64-bit clean.
// Included by afxwin.h after windows.h.
#pragma once

// Only the name is needed here: each handler function takes a CCmdTarget pointer, and every
// entry's lambda casts it down to the class whose map lists it.
class CCmdTarget;

// What a handler is called with, and what the window procedure answers.
struct AFX_MSGARGS
{
    // The message as the window received it. The ON_WM_CTLCOLOR entries subtract WM_CTLCOLORMSGBOX
    // from it, so it must still hold the real WM_CTLCOLORxxx even though those entries are keyed
    // WM_CTLCOLOR. For example, WM_CTLCOLOREDIT 0x0133 minus 0x0132 gives 1, which is
    // CTLCOLOR_EDIT.
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    // Filled in only by entries that assign it; the others leave whatever value the caller put
    // there.
    LRESULT result;
};

// Calls the handler; FALSE when the handler declined (the _EX kinds), so
// that the search goes on.
typedef BOOL (*AFX_PMSGFN)(CCmdTarget* pTarget, AFX_MSGARGS& args);

// One row of a class's table. END_MESSAGE_MAP closes every table with a row of zeros and a null
// pfn.
struct AFX_MSGMAP_ENTRY
{
    UINT nMessage; // window message, WM_COMMAND, WM_NOTIFY, or WM_REFLECT_BASE + one of them
    UINT nCode;    // control notification code for WM_COMMAND and WM_NOTIFY
    // Window-message and reflected entries put 0 in both id fields.
    UINT nID;      // first control id
    // ON_CONTROL_RANGE sets the two ends apart. Every other entry repeats one id, giving a range
    // of one.
    UINT nLastID;  // last control id (inclusive)
    // The lambda that AFX_ENTRY builds. It is null only in the closing row.
    AFX_PMSGFN pfn;
};

// A class's map: its own rows plus the way to reach its base class's map, which is looked in next.
struct AFX_MSGMAP
{
    // Storing the base class's static function keeps messageMap a constant initialiser. The base
    // map is built only when this function is called.
    const AFX_MSGMAP* (*pfnGetBaseMap)();
    // The first row of the class's _messageEntries array, which runs up to the all-zero row.
    const AFX_MSGMAP_ENTRY* lpEntries;
};

#ifndef WM_CTLCOLOR
// The key used by ON_WM_CTLCOLOR and ON_WM_CTLCOLOR_REFLECT. The #ifndef keeps any definition
// windows.h already gives.
#define WM_CTLCOLOR 0x0019
#endif
// Notifications a control gets back from its parent (reflection).
#define WM_REFLECT_BASE 0xBC00

// Going through short sign-extends the low word. A value of 0xFFFF becomes -1, so points left of
// the origin stay negative; plain LOWORD would give 65535.
#define AFX_GET_X_LPARAM(lp) (static_cast<int>(static_cast<short>(LOWORD(lp))))
// Same sign extension as the x macro, applied to the high word.
#define AFX_GET_Y_LPARAM(lp) (static_cast<int>(static_cast<short>(HIWORD(lp))))
// A macro, so CPoint only needs to be known where a map using it is expanded.
#define AFX_POINT_LPARAM(lp) CPoint(AFX_GET_X_LPARAM(lp), AFX_GET_Y_LPARAM(lp))

// Goes inside the class body and leaves the access level protected for whatever follows. The
// override means a base class must declare a virtual const GetMessageMap.
#define DECLARE_MESSAGE_MAP()                                                                                          \
protected:                                                                                                             \
    static const AFX_MSGMAP* GetThisMessageMap();                                                                      \
    const AFX_MSGMAP* GetMessageMap() const override;

// Defines both functions and opens the static row array. Each entry macro that follows ends in its
// own comma, and END_MESSAGE_MAP closes the array. ThisClass is what AFX_THIS casts to, and
// TheBaseClass chooses whose map is chained next, so the base must itself use these macros. All
// the tables are function-local statics, built on the first call.
#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                                                         \
    const AFX_MSGMAP* theClass::GetMessageMap() const                                                                  \
    {                                                                                                                  \
        return GetThisMessageMap();                                                                                    \
    }                                                                                                                  \
    const AFX_MSGMAP* theClass::GetThisMessageMap()                                                                    \
    {                                                                                                                  \
        [[maybe_unused]] typedef theClass ThisClass; /* a map may have no entries */                                   \
        typedef baseClass TheBaseClass;                                                                                \
        static const AFX_MSGMAP_ENTRY _messageEntries[] = {

// Appends the zero row, closes the array, and pairs the base's GetThisMessageMap with the first
// row. Every call returns the same static map.
#define END_MESSAGE_MAP()                                                                                              \
    {                                                                                                                  \
        0, 0, 0, 0, nullptr                                                                                            \
    }                                                                                                                  \
    }                                                                                                                  \
    ;                                                                                                                  \
    static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &_messageEntries[0]};                      \
    return &messageMap;                                                                                                \
    }

// A static_cast with no check, so pT must really point at a ThisClass. Usable only inside an entry
// body, where both pT and ThisClass are in scope.
#define AFX_THIS static_cast<ThisClass*>(pT)
// The lambda captures nothing, so it converts to AFX_PMSGFN. The body runs and the row answers
// TRUE. Bodies that return on their own, such as the _EX kinds and the CtlColor reflection, decide
// the answer themselves. The void casts silence unused-parameter warnings for bodies that use
// neither argument.
#define AFX_ENTRY(msg, code, id, lastId, body)                                                                         \
    {static_cast<UINT>(msg), static_cast<UINT>(code), static_cast<UINT>(id), static_cast<UINT>(lastId),                \
     [](CCmdTarget* pT, AFX_MSGARGS& a) -> BOOL {                                                                      \
         (void)pT;                                                                                                     \
         (void)a;                                                                                                      \
         body;                                                                                                         \
         return TRUE;                                                                                                  \
     }},

// ---- general entries ----
#define ON_MESSAGE(message, memberFxn)                                                                                 \
    AFX_ENTRY(message, 0, 0, 0, a.result = (AFX_THIS->*(memberFxn))(a.wParam, a.lParam))
// Notification code 0 and a range of one id. The handler takes no arguments.
#define ON_COMMAND(id, memberFxn) AFX_ENTRY(WM_COMMAND, 0, id, id, (AFX_THIS->*(memberFxn))())
// Casting the code to WORD keeps it to the 16 bits that WM_COMMAND carries in the high word of
// wParam.
#define ON_CONTROL(code, id, memberFxn)                                                                                \
    AFX_ENTRY(WM_COMMAND, static_cast<WORD>(code), id, id, (AFX_THIS->*(memberFxn))())
// The handler learns which control fired from LOWORD(wParam). With a range of 100 to 104 and
// control 102 clicked, the handler gets 102.
#define ON_CONTROL_RANGE(code, idFirst, idLast, memberFxn)                                                             \
    AFX_ENTRY(WM_COMMAND, static_cast<WORD>(code), idFirst, idLast,                                                    \
              (AFX_THIS->*(memberFxn))(static_cast<UINT>(LOWORD(a.wParam))))
// The code is not cut to a WORD because WM_NOTIFY codes are full UINTs and often negative. The
// handler writes its answer through the pointer straight into a.result.
#define ON_NOTIFY(code, id, memberFxn)                                                                                 \
    AFX_ENTRY(WM_NOTIFY, code, id, id, (AFX_THIS->*(memberFxn))(reinterpret_cast<NMHDR*>(a.lParam), &a.result))
// The handler also gets the id from wParam. Its BOOL becomes the row's answer, so FALSE lets the
// search go on.
#define ON_NOTIFY_EX(code, id, memberFxn)                                                                              \
    AFX_ENTRY(                                                                                                         \
        WM_NOTIFY, code, id, id,                                                                                       \
        return (AFX_THIS->*(memberFxn))(static_cast<UINT>(a.wParam), reinterpret_cast<NMHDR*>(a.lParam), &a.result))

// ---- control notifications, by control kind ----
#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
// Each control alias is ON_CONTROL with one id and a handler that takes no arguments.
#define ON_BN_DOUBLECLICKED(id, memberFxn) ON_CONTROL(BN_DOUBLECLICKED, id, memberFxn)
#define ON_EN_CHANGE(id, memberFxn) ON_CONTROL(EN_CHANGE, id, memberFxn)
#define ON_EN_UPDATE(id, memberFxn) ON_CONTROL(EN_UPDATE, id, memberFxn)
#define ON_EN_KILLFOCUS(id, memberFxn) ON_CONTROL(EN_KILLFOCUS, id, memberFxn)
#define ON_EN_SETFOCUS(id, memberFxn) ON_CONTROL(EN_SETFOCUS, id, memberFxn)
#define ON_CBN_SELCHANGE(id, memberFxn) ON_CONTROL(CBN_SELCHANGE, id, memberFxn)
#define ON_CBN_EDITCHANGE(id, memberFxn) ON_CONTROL(CBN_EDITCHANGE, id, memberFxn)
#define ON_CBN_KILLFOCUS(id, memberFxn) ON_CONTROL(CBN_KILLFOCUS, id, memberFxn)
// List boxes send their selection and double-click codes only when created with LBS_NOTIFY.
#define ON_LBN_SELCHANGE(id, memberFxn) ON_CONTROL(LBN_SELCHANGE, id, memberFxn)
#define ON_LBN_DBLCLK(id, memberFxn) ON_CONTROL(LBN_DBLCLK, id, memberFxn)
// Static controls send STN_CLICKED only with the SS_NOTIFY style.
#define ON_STN_CLICKED(id, memberFxn) ON_CONTROL(STN_CLICKED, id, memberFxn)

// ---- reflected notifications, handled by the control itself ----
#define ON_CONTROL_REFLECT(code, memberFxn)                                                                            \
    AFX_ENTRY(WM_REFLECT_BASE + WM_COMMAND, static_cast<WORD>(code), 0, 0, (AFX_THIS->*(memberFxn))())
// Reflected rows carry id 0, since the control handles its own notification. FALSE from the
// handler continues the search.
#define ON_CONTROL_REFLECT_EX(code, memberFxn)                                                                         \
    AFX_ENTRY(WM_REFLECT_BASE + WM_COMMAND, static_cast<WORD>(code), 0, 0, return (AFX_THIS->*(memberFxn))())
// The key is the base plus the original message. For example, 0xBC00 + WM_NOTIFY (0x004E) gives
// 0xBC4E, and 0xBC00 + WM_COMMAND (0x0111) gives 0xBD11.
#define ON_NOTIFY_REFLECT(code, memberFxn)                                                                             \
    AFX_ENTRY(WM_REFLECT_BASE + WM_NOTIFY, code, 0, 0,                                                                 \
              (AFX_THIS->*(memberFxn))(reinterpret_cast<NMHDR*>(a.lParam), &a.result))
// Like ON_NOTIFY_REFLECT, but the handler's BOOL is returned, so FALSE passes the notification on.
#define ON_NOTIFY_REFLECT_EX(code, memberFxn)                                                                          \
    AFX_ENTRY(WM_REFLECT_BASE + WM_NOTIFY, code, 0, 0,                                                                 \
              return (AFX_THIS->*(memberFxn))(reinterpret_cast<NMHDR*>(a.lParam), &a.result))
// HBRUSH CtlColor(CDC* pDC, UINT nCtlColor); a null brush leaves the colours to the parent.
#define ON_WM_CTLCOLOR_REFLECT()                                                                                       \
    AFX_ENTRY(WM_REFLECT_BASE + WM_CTLCOLOR, 0, 0, 0,                                                                  \
              HBRUSH brush = AFX_THIS->CtlColor(CDC::FromHandle(reinterpret_cast<HDC>(a.wParam)),                      \
                                                static_cast<UINT>(a.message - WM_CTLCOLORMSGBOX));                     \
              a.result = reinterpret_cast<LRESULT>(brush); return brush != nullptr)
// DrawItem returns nothing, and a.result is left as it was.
#define ON_WM_DRAWITEM_REFLECT()                                                                                       \
    AFX_ENTRY(WM_REFLECT_BASE + WM_DRAWITEM, 0, 0, 0, AFX_THIS->DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(a.lParam)))
// The scroll code comes from the low word and the thumb position from the high word, so only 16
// bits of position arrive.
#define ON_WM_HSCROLL_REFLECT()                                                                                        \
    AFX_ENTRY(WM_REFLECT_BASE + WM_HSCROLL, 0, 0, 0,                                                                   \
              AFX_THIS->HScroll(static_cast<UINT>(LOWORD(a.wParam)), static_cast<UINT>(HIWORD(a.wParam))))
// Same split of wParam as the horizontal form.
#define ON_WM_VSCROLL_REFLECT()                                                                                        \
    AFX_ENTRY(WM_REFLECT_BASE + WM_VSCROLL, 0, 0, 0,                                                                   \
              AFX_THIS->VScroll(static_cast<UINT>(LOWORD(a.wParam)), static_cast<UINT>(HIWORD(a.wParam))))

// ---- window messages ----
#define ON_WM_CREATE()                                                                                                 \
    AFX_ENTRY(WM_CREATE, 0, 0, 0, a.result = AFX_THIS->OnCreate(reinterpret_cast<LPCREATESTRUCT>(a.lParam)))
#define ON_WM_DESTROY() AFX_ENTRY(WM_DESTROY, 0, 0, 0, AFX_THIS->OnDestroy())
#define ON_WM_PAINT() AFX_ENTRY(WM_PAINT, 0, 0, 0, AFX_THIS->OnPaint())
// A nonzero result tells Windows the background has been erased.
#define ON_WM_ERASEBKGND()                                                                                             \
    AFX_ENTRY(WM_ERASEBKGND, 0, 0, 0,                                                                                  \
              a.result = AFX_THIS->OnEraseBkgnd(CDC::FromHandle(reinterpret_cast<HDC>(a.wParam))))
// wParam is the SIZE_ kind, and lParam holds the new client width and height.
#define ON_WM_SIZE()                                                                                                   \
    AFX_ENTRY(WM_SIZE, 0, 0, 0,                                                                                        \
              AFX_THIS->OnSize(static_cast<UINT>(a.wParam), AFX_GET_X_LPARAM(a.lParam), AFX_GET_Y_LPARAM(a.lParam)))
// wParam holds the handle of the window that lost focus.
#define ON_WM_SETFOCUS()                                                                                               \
    AFX_ENTRY(WM_SETFOCUS, 0, 0, 0, AFX_THIS->OnSetFocus(CWnd::FromHandle(reinterpret_cast<HWND>(a.wParam))))
// wParam holds the handle of the window gaining focus.
#define ON_WM_KILLFOCUS()                                                                                              \
    AFX_ENTRY(WM_KILLFOCUS, 0, 0, 0, AFX_THIS->OnKillFocus(CWnd::FromHandle(reinterpret_cast<HWND>(a.wParam))))
#define ON_WM_SYSCOLORCHANGE() AFX_ENTRY(WM_SYSCOLORCHANGE, 0, 0, 0, AFX_THIS->OnSysColorChange())
#define ON_WM_TIMER() AFX_ENTRY(WM_TIMER, 0, 0, 0, AFX_THIS->OnTimer(static_cast<UINT_PTR>(a.wParam)))
// The DLGC_ flags returned become the window's answer.
#define ON_WM_GETDLGCODE() AFX_ENTRY(WM_GETDLGCODE, 0, 0, 0, a.result = AFX_THIS->OnGetDlgCode())
// The hit-test code is in the low word of lParam and the mouse message in the high word. A TRUE
// result stops further cursor handling.
#define ON_WM_SETCURSOR()                                                                                              \
    AFX_ENTRY(WM_SETCURSOR, 0, 0, 0,                                                                                   \
              a.result = AFX_THIS->OnSetCursor(CWnd::FromHandle(reinterpret_cast<HWND>(a.wParam)), LOWORD(a.lParam),   \
                                               HIWORD(a.lParam)))
// The result is the MA_ value that decides activation.
#define ON_WM_MOUSEACTIVATE()                                                                                          \
    AFX_ENTRY(WM_MOUSEACTIVATE, 0, 0, 0,                                                                               \
              a.result = AFX_THIS->OnMouseActivate(CWnd::FromHandle(reinterpret_cast<HWND>(a.wParam)),                 \
                                                   LOWORD(a.lParam), HIWORD(a.lParam)))
// wParam holds the MK_ key flags and lParam the signed client point.
#define AFX_MOUSE_ENTRY(msg, fn)                                                                                       \
    AFX_ENTRY(msg, 0, 0, 0, AFX_THIS->fn(static_cast<UINT>(a.wParam), AFX_POINT_LPARAM(a.lParam)))
#define ON_WM_MOUSEMOVE() AFX_MOUSE_ENTRY(WM_MOUSEMOVE, OnMouseMove)
#define ON_WM_LBUTTONDOWN() AFX_MOUSE_ENTRY(WM_LBUTTONDOWN, OnLButtonDown)
#define ON_WM_LBUTTONUP() AFX_MOUSE_ENTRY(WM_LBUTTONUP, OnLButtonUp)
#define ON_WM_LBUTTONDBLCLK() AFX_MOUSE_ENTRY(WM_LBUTTONDBLCLK, OnLButtonDblClk)
#define ON_WM_RBUTTONDOWN() AFX_MOUSE_ENTRY(WM_RBUTTONDOWN, OnRButtonDown)
#define ON_WM_RBUTTONUP() AFX_MOUSE_ENTRY(WM_RBUTTONUP, OnRButtonUp)
#define ON_WM_RBUTTONDBLCLK() AFX_MOUSE_ENTRY(WM_RBUTTONDBLCLK, OnRButtonDblClk)
// The delta goes through short, so one notch toward the user (0xFF88) arrives as -120. For this
// message the point is in screen coordinates.
#define ON_WM_MOUSEWHEEL()                                                                                             \
    AFX_ENTRY(WM_MOUSEWHEEL, 0, 0, 0,                                                                                  \
              a.result = AFX_THIS->OnMouseWheel(LOWORD(a.wParam), static_cast<short>(HIWORD(a.wParam)),                \
                                                AFX_POINT_LPARAM(a.lParam)))
// The low word of lParam is the repeat count. The high word holds the scan code and transition
// flags.
#define AFX_KEY_ENTRY(msg, fn)                                                                                         \
    AFX_ENTRY(msg, 0, 0, 0, AFX_THIS->fn(static_cast<UINT>(a.wParam), LOWORD(a.lParam), HIWORD(a.lParam)))
#define ON_WM_KEYDOWN() AFX_KEY_ENTRY(WM_KEYDOWN, OnKeyDown)
#define ON_WM_KEYUP() AFX_KEY_ENTRY(WM_KEYUP, OnKeyUp)
#define ON_WM_CHAR() AFX_KEY_ENTRY(WM_CHAR, OnChar)
// lParam is the scroll-bar control's handle. It is null for the window's own bars.
#define AFX_SCROLL_ENTRY(msg, fn)                                                                                      \
    AFX_ENTRY(msg, 0, 0, 0,                                                                                            \
              AFX_THIS->fn(LOWORD(a.wParam), HIWORD(a.wParam),                                                         \
                           reinterpret_cast<CScrollBar*>(CWnd::FromHandle(reinterpret_cast<HWND>(a.lParam)))))
#define ON_WM_HSCROLL() AFX_SCROLL_ENTRY(WM_HSCROLL, OnHScroll)
#define ON_WM_VSCROLL() AFX_SCROLL_ENTRY(WM_VSCROLL, OnVScroll)
// One entry for every WM_CTLCOLORxxx; the handler gets the CTLCOLOR_ kind.
#define ON_WM_CTLCOLOR()                                                                                               \
    AFX_ENTRY(WM_CTLCOLOR, 0, 0, 0,                                                                                    \
              a.result =                                                                                               \
                  reinterpret_cast<LRESULT>(AFX_THIS->OnCtlColor(CDC::FromHandle(reinterpret_cast<HDC>(a.wParam)),     \
                                                                 CWnd::FromHandle(reinterpret_cast<HWND>(a.lParam)),   \
                                                                 static_cast<UINT>(a.message - WM_CTLCOLORMSGBOX))))
// wParam is the control id. The row always answers TRUE in a.result, meaning the item was handled.
#define ON_WM_DRAWITEM()                                                                                               \
    AFX_ENTRY(WM_DRAWITEM, 0, 0, 0,                                                                                    \
              AFX_THIS->OnDrawItem(static_cast<int>(a.wParam), reinterpret_cast<LPDRAWITEMSTRUCT>(a.lParam));          \
              a.result = TRUE)
// lParam points at the HELPINFO that WM_HELP carries.
#define ON_WM_HELPINFO()                                                                                               \
    AFX_ENTRY(WM_HELP, 0, 0, 0, a.result = AFX_THIS->OnHelpInfo(reinterpret_cast<HELPINFO*>(a.lParam)))
// lParam is the window gaining capture.
#define ON_WM_CAPTURECHANGED()                                                                                         \
    AFX_ENTRY(WM_CAPTURECHANGED, 0, 0, 0,                                                                              \
              AFX_THIS->OnCaptureChanged(CWnd::FromHandle(reinterpret_cast<HWND>(a.lParam))))
#define ON_WM_CANCELMODE() AFX_ENTRY(WM_CANCELMODE, 0, 0, 0, AFX_THIS->OnCancelMode())
// wParam says show or hide. lParam is the status code, which is 0 when ShowWindow caused the
// message.
#define ON_WM_SHOWWINDOW()                                                                                             \
    AFX_ENTRY(WM_SHOWWINDOW, 0, 0, 0, AFX_THIS->OnShowWindow(static_cast<BOOL>(a.wParam), static_cast<UINT>(a.lParam)))
