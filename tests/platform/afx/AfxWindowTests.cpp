// The windowed core of the framework layer, on real windows under Wine.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "afxwin.h"

namespace
{
// built with no name, as the plug-in's application is
CWinApp theTestApp;

// Holds the arguments of the last message box call and a count of calls, so a test can see what
// the framework passed to the box hook while no real box appears.
struct RecordedBox
{
    HWND owner = nullptr;
    std::string text, caption;
    UINT type = 0;
    int calls = 0;
} g_box;

// Stands in for the message box hook and stores a null text or caption as an empty string. It
// answers IDCANCEL, which a real MB_YESNO box never returns, so the tests can tell that the hook
// gave the answer.
int RecordBox(HWND owner, const char* text, const char* caption, UINT type)
{
    g_box.owner = owner;
    g_box.text = text ? text : "";
    g_box.caption = caption ? caption : "";
    g_box.type = type;
    ++g_box.calls;
    return IDCANCEL;
}

// Owns a plain window made from a system class and destroys it at the end of its scope. No
// framework object is bound to it, so the tests can attach and detach their own.
class Window
{
public:
    explicit Window(const char* cls, DWORD style = WS_OVERLAPPEDWINDOW)
        : m_hwnd(CreateWindowExA(0, cls, "okno", style, 0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr))
    {
    }
    ~Window() { DestroyWindow(m_hwnd); }
    HWND get() const { return m_hwnd; }

private:
    HWND m_hwnd;
};
} // namespace

TEST(AfxApplication, TheApplicationAndItsModule)
{
    EXPECT_EQ(AfxGetApp(), &theTestApp);
    EXPECT_EQ(AfxGetInstanceHandle(), GetModuleHandleW(nullptr));
    EXPECT_EQ(AfxGetResourceHandle(), AfxGetInstanceHandle());
    EXPECT_STREQ(AfxGetAppName(), "afx_window_tests"); // no name given: the module's file name
}

TEST(AfxApplication, ModuleStateIsRestoredAlsoWhenAnExceptionPasses)
{
    AFX_MODULE_STATE other;
    AFX_MODULE_STATE* own = AfxGetModuleState();
    try
    {
        // Swaps in the other module state until this block's scope ends. The throw leaves that
        // scope by unwinding, so the swap must be undone there and not only on a normal exit.
        AFX_MANAGE_STATE(&other);
        EXPECT_EQ(AfxGetModuleState(), &other);
        throw std::runtime_error("leaves the scope");
    }
    catch (const std::runtime_error&)
    {
    }
    EXPECT_EQ(AfxGetModuleState(), own);
    EXPECT_EQ(AfxGetStaticModuleState(), own);
}

TEST(AfxMessageBox, EveryBoxGoesThroughTheReplaceableFunction)
{
    AFX_MESSAGEBOX_HOOK previous = AfxSetMessageBoxHook(RecordBox);
    // Clears the record left by earlier calls, so the count checked below starts from zero.
    g_box = RecordedBox();
    EXPECT_EQ(AfxMessageBox("Zapisa\xE6?", MB_YESNO), IDCANCEL);
    EXPECT_EQ(g_box.text, "Zapisa\xE6?");
    // No caption was given, so the application's name is used.
    EXPECT_EQ(g_box.caption, "afx_window_tests");
    EXPECT_EQ(g_box.type, static_cast<UINT>(MB_YESNO));
    Window frame("STATIC");
    CWnd* wnd = CWnd::FromHandle(frame.get());
    wnd->MessageBox("tekst", "tytu\xB3");
    EXPECT_EQ(g_box.owner, frame.get());
    EXPECT_EQ(g_box.caption, "tytu\xB3");
    EXPECT_EQ(AfxMessageBox(101), IDCANCEL);
    EXPECT_EQ(g_box.text, "Komunikat z tabeli");
    // Counts both AfxMessageBox calls and the CWnd::MessageBox call.
    EXPECT_EQ(g_box.calls, 3);
    EXPECT_EQ(AfxSetMessageBoxHook(previous), RecordBox);
}

TEST(AfxString, LoadStringReadsTheModulesTable)
{
    CString s;
    EXPECT_TRUE(s.LoadString(100));
    EXPECT_EQ(s, "Za\xBF\xF3\xB3\xE6 g\xEA\x9Cl\xB9 ja\x9F\xF1");
    EXPECT_TRUE(s.LoadString(102));
    EXPECT_EQ(s.GetLength(), 600);
    EXPECT_FALSE(s.LoadString(999));
    // A failed load leaves the string empty, not holding the 600 characters read before.
    EXPECT_TRUE(s.IsEmpty());
}

TEST(AfxWindow, FromHandleAttachAndDetach)
{
    Window w("STATIC");
    CWnd* temporary = CWnd::FromHandle(w.get());
    ASSERT_NE(temporary, nullptr);
    EXPECT_EQ(CWnd::FromHandle(w.get()), temporary);
    EXPECT_EQ(CWnd::FromHandle(nullptr), nullptr);
    EXPECT_EQ(CWnd::FromHandlePermanent(w.get()), nullptr);
    {
        CWnd attached;
        EXPECT_TRUE(attached.Attach(w.get()));
        EXPECT_FALSE(attached.Attach(w.get())); // already holds one
        // Once attached, the lookup returns the attached object instead of the temporary one.
        EXPECT_EQ(CWnd::FromHandle(w.get()), &attached);
        attached.SetWindowText("Nowa nazwa \xB9");
        CString text;
        attached.GetWindowText(text);
        EXPECT_EQ(text, "Nowa nazwa \xB9");
        // Eleven bytes for "Nowa nazwa " plus one for the last byte gives 12.
        EXPECT_EQ(attached.GetWindowTextLength(), 12);
    } // the destructor detaches
    EXPECT_EQ(CWnd::FromHandlePermanent(w.get()), nullptr);
    CWnd other;
    other.Attach(w.get());
    // Detach hands back the handle and empties the object, but the window stays alive because
    // Window still owns it.
    EXPECT_EQ(other.Detach(), w.get());
    EXPECT_EQ(other.GetSafeHwnd(), nullptr);
}

TEST(AfxWindow, EditSelection)
{
    Window w("EDIT", WS_OVERLAPPEDWINDOW | ES_AUTOHSCROLL);
    CEdit edit;
    edit.Attach(w.get());
    edit.SetWindowText("12345");
    edit.SetSel(1, 3);
    int start = -1, end = -1;
    // The end offset is one past the last selected character, so SetSel(1, 3) reads back as 1 and
    // 3.
    edit.GetSel(start, end);
    EXPECT_EQ(start, 1);
    EXPECT_EQ(end, 3);
    edit.Detach();
}
