// The number-box filters on real Win32 edit controls.
#include "NumericFilter.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace
{
// Reads the box's text through a 256-byte buffer, which holds every text these tests type.
std::string ControlText(HWND hWnd)
{
    char buffer[256] = {};
    ::GetWindowTextA(hWnd, buffer, sizeof(buffer));
    return buffer;
}

// EM_GETSEL writes the selection's start and end into the two DWORDs; with no selection both equal
// the caret position.
void ControlSel(HWND hWnd, int& nStart, int& nEnd)
{
    DWORD start = 0, end = 0;
    ::SendMessageA(hWnd, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    nStart = static_cast<int>(start);
    nEnd = static_cast<int>(end);
}

// Each test gets a fresh hidden popup edit control attached to a CEdit, so the filters work on a
// real window's text and selection.
class NumericFilter : public testing::Test
{
protected:
    void SetUp() override
    {
        m_hEdit = ::CreateWindowExA(0, "EDIT", "", WS_POPUP | ES_AUTOHSCROLL, 0, 0, 200, 24, nullptr, nullptr,
                                    ::GetModuleHandleA(nullptr), nullptr);
        ASSERT_NE(nullptr, m_hEdit);
        ASSERT_TRUE(m_edit.Attach(m_hEdit));
    }
    // The CEdit is detached before the window is destroyed, so it no longer refers to a handle
    // that is gone.
    void TearDown() override
    {
        m_edit.Detach();
        if (m_hEdit)
            ::DestroyWindow(m_hEdit);
    }

    // The state of the box right after the user's change.
    void Type(const char* pszText, int nStart, int nEnd)
    {
        ::SendMessageA(m_hEdit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(pszText));
        ::SendMessageA(m_hEdit, EM_SETSEL, static_cast<WPARAM>(nStart), static_cast<LPARAM>(nEnd));
    }

    HWND m_hEdit = nullptr;
    CEdit m_edit;
};

// One filter call: the text and selection as the user left them, the last good text before the
// call, and what the filter must return and leave in the box.
struct FilterCase
{
    const char* pszPrecision; // nullptr: FilterDecimalInput
    const char* pszTyped;
    int nStart, nEnd;
    const char* pszLastGood;
    bool bAccepted;
    const char* pszShown; // the box's text afterwards
    int nShownStart, nShownEnd;
};

// Names the case in gtest's failure messages.
std::ostream& operator<<(std::ostream& os, const FilterCase& c)
{
    return os << '"' << c.pszTyped << "\" precision " << (c.pszPrecision ? c.pszPrecision : "none");
}

class NumericFilterCases : public NumericFilter, public testing::WithParamInterface<FilterCase>
{
};

// On acceptance, the box keeps the typed text with any comma turned into a point. On refusal, the
// box is set back to the last good text and both selection ends move left by the number of
// characters removed, never below 0.
TEST_P(NumericFilterCases, AcceptsOrPutsTheLastGoodTextBack)
{
    const FilterCase& c = GetParam();
    Type(c.pszTyped, c.nStart, c.nEnd);
    CString strLastGood(c.pszLastGood);

    const bool bAccepted = c.pszPrecision ? FilterDecimalInputWithPrecision(&m_edit, strLastGood, c.pszPrecision)
                                          : FilterDecimalInput(&m_edit, strLastGood);

    EXPECT_EQ(c.bAccepted, bAccepted);
    EXPECT_EQ(std::string(c.pszShown), ControlText(m_hEdit));
    // The last good text changes only on acceptance.
    EXPECT_EQ(std::string(c.bAccepted ? c.pszShown : c.pszLastGood), strLastGood.GetString());
    int nStart = -1, nEnd = -1;
    ControlSel(m_hEdit, nStart, nEnd);
    EXPECT_EQ(c.nShownStart, nStart);
    EXPECT_EQ(c.nShownEnd, nEnd);
}

// "1.2.3" against the last good "1.23" is refused, and the caret goes from 5 to 4, one character
// fewer. "a12" with selection 0 to 2 becomes 0 to 1, the start held at 0. With precision "3",
// "1,234" is accepted as "1.234" whatever the last good text, while "1.2345" is refused for its
// fourth decimal. Precision "0" still accepts a trailing point, and an empty text is accepted.
INSTANTIATE_TEST_SUITE_P(
    Decimal, NumericFilterCases,
    testing::Values(FilterCase{nullptr, "12,5", 4, 4, "12", true, "12.5", 4, 4},
                    FilterCase{nullptr, ",5", 1, 1, "", true, ".5", 1, 1},
                    FilterCase{nullptr, "12.5", 4, 4, "12.", true, "12.5", 4, 4},
                    FilterCase{nullptr, "0123456789", 10, 10, "012345678", true, "0123456789", 10, 10},
                    FilterCase{nullptr, "", 0, 0, "5", true, "", 0, 0},
                    FilterCase{nullptr, ".", 1, 1, "", true, ".", 1, 1},
                    FilterCase{nullptr, "1.2.3", 5, 5, "1.23", false, "1.23", 4, 4},
                    FilterCase{nullptr, "1,2,3", 5, 5, "1.23", false, "1.23", 4, 4},
                    FilterCase{nullptr, "1.2,3", 5, 5, "1.23", false, "1.23", 4, 4},
                    FilterCase{nullptr, "12,", 3, 3, "12", true, "12.", 3, 3},
                    FilterCase{nullptr, "12.,", 4, 4, "12.", false, "12.", 3, 3},
                    FilterCase{nullptr, "12a", 3, 3, "12", false, "12", 2, 2},
                    FilterCase{nullptr, "-5", 1, 1, "5", false, "5", 0, 0},
                    FilterCase{nullptr, "1 2", 2, 2, "12", false, "12", 1, 1},
                    FilterCase{nullptr, "1\xB9", 2, 2, "1", false, "1", 1, 1}, // a Windows-1250 letter
                    FilterCase{nullptr, "12a", 1, 3, "12", false, "12", 0, 2}, // a selection moves back whole
                    FilterCase{nullptr, "a5", 0, 0, "5", false, "5", 0, 0},    // the caret stays inside the box
                    FilterCase{nullptr, "a12", 0, 2, "12", false, "12", 0, 1},
                    FilterCase{"3", "1.234", 5, 5, "1.23", true, "1.234", 5, 5},
                    FilterCase{"3", "1,234", 5, 5, "1", true, "1.234", 5, 5},
                    FilterCase{"3", "1.2345", 6, 6, "1.234", false, "1.234", 5, 5},
                    FilterCase{"3", "1,2345", 6, 6, "1.234", false, "1.234", 5, 5},
                    FilterCase{"3", "12345", 5, 5, "1234", true, "12345", 5, 5},
                    FilterCase{"3", "1.2.3", 5, 5, "1.23", false, "1.23", 4, 4},
                    FilterCase{"3", "12x", 3, 3, "12", false, "12", 2, 2},
                    FilterCase{"3", "", 0, 0, "1", true, "", 0, 0}, FilterCase{"0", "5.", 2, 2, "5", true, "5.", 2, 2},
                    FilterCase{"0", "5.1", 3, 3, "5.", false, "5.", 2, 2},
                    FilterCase{"x", "5.1", 3, 3, "5.", false, "5.", 2, 2}, // atoi of a bad precision text is 0
                    FilterCase{"99999999999999999999", "5.123456", 8, 8, "5.12345", true, "5.123456", 8, 8}));

// With no box to read, both filters return false before changing anything.
TEST_F(NumericFilter, NoBoxRefusesWithoutTouchingTheLastGoodText)
{
    CString strLastGood("7");
    CEdit unattached;
    EXPECT_FALSE(FilterDecimalInput(nullptr, strLastGood));
    EXPECT_FALSE(FilterDecimalInput(&unattached, strLastGood));
    EXPECT_FALSE(FilterDecimalInputWithPrecision(nullptr, strLastGood, "3"));
    EXPECT_STREQ("7", strLastGood.GetString());
}

// A box in a window whose change handler runs the filter on every change, as
// the dialogs do; the user types by WM_CHAR, one character at a time. The
// filter's own SetWindowText raises further change notifications.
struct TypingBox
{
    CEdit edit;
    CString strLastGood;
    const char* pszPrecision = nullptr;
    // Counts every EN_CHANGE, including those raised by the filter's own SetWindowText.
    int nChanges = 0;
};

// The control ID that tells the parent which notifications come from the box.
const int kEditId = 1001;

// Runs the chosen filter on each change of the box, as a dialog's change handler does. The box
// comes from the parent's GWLP_USERDATA, and a box no longer attached is skipped, so notifications
// during teardown do nothing.
LRESULT CALLBACK TypingParentProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND && LOWORD(wParam) == kEditId && HIWORD(wParam) == EN_CHANGE)
    {
        TypingBox* pBox = reinterpret_cast<TypingBox*>(::GetWindowLongPtrA(hWnd, GWLP_USERDATA));
        if (pBox && pBox->edit.GetSafeHwnd())
        {
            ++pBox->nChanges;
            if (pBox->pszPrecision)
                FilterDecimalInputWithPrecision(&pBox->edit, pBox->strLastGood, pBox->pszPrecision);
            else
                FilterDecimalInput(&pBox->edit, pBox->strLastGood);
        }
        // The box's EN_CHANGE is handled here; every other message goes to DefWindowProcA.
        return 0;
    }
    return ::DefWindowProcA(hWnd, message, wParam, lParam);
}

class NumericFilterTyping : public testing::Test
{
protected:
    void SetUp() override
    {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = TypingParentProc;
        wc.hInstance = ::GetModuleHandleA(nullptr);
        wc.lpszClassName = "NumericFilterTestParent";
        ::RegisterClassA(&wc); // a second registration fails harmlessly
        m_hParent = ::CreateWindowExA(0, "NumericFilterTestParent", "", WS_OVERLAPPEDWINDOW, 0, 0, 300, 100, nullptr,
                                      nullptr, wc.hInstance, nullptr);
        ASSERT_NE(nullptr, m_hParent);
        // The edit is a child with the control ID, so its EN_CHANGE reaches TypingParentProc as
        // WM_COMMAND.
        m_hEdit = ::CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 0, 0, 200, 24, m_hParent,
                                    reinterpret_cast<HMENU>(static_cast<INT_PTR>(kEditId)), wc.hInstance, nullptr);
        ASSERT_NE(nullptr, m_hEdit);
        // Attached before the box is stored in GWLP_USERDATA, so the handler never sees the box
        // without a window.
        ASSERT_TRUE(m_box.edit.Attach(m_hEdit));
        ::SetWindowLongPtrA(m_hParent, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&m_box));
    }
    // The box is removed from GWLP_USERDATA first, then detached, then the parent is destroyed
    // along with its child. In this order no change notification runs the filter on a box that is
    // going away.
    void TearDown() override
    {
        if (m_hParent)
            ::SetWindowLongPtrA(m_hParent, GWLP_USERDATA, 0);
        m_box.edit.Detach();
        if (m_hParent)
            ::DestroyWindow(m_hParent);
    }

    // Each character is sent as WM_CHAR with a repeat count of 1. The cast through unsigned char
    // keeps bytes above 127 from turning negative.
    void TypeKeys(const char* pszKeys)
    {
        for (const char* p = pszKeys; *p; ++p)
            ::SendMessageA(m_hEdit, WM_CHAR, static_cast<WPARAM>(static_cast<unsigned char>(*p)), 1);
    }
    // Returns the caret position, and fails the test if a selection is left instead.
    int Caret()
    {
        int nStart = -1, nEnd = -1;
        ControlSel(m_hEdit, nStart, nEnd);
        EXPECT_EQ(nStart, nEnd);
        return nEnd;
    }

    HWND m_hParent = nullptr;
    HWND m_hEdit = nullptr;
    TypingBox m_box;
};

TEST_F(NumericFilterTyping, RefusedKeystrokesLeaveTheLastGoodText)
{
    TypeKeys("12");
    ASSERT_GT(m_box.nChanges, 0) << "the edit control sent no change notification";
    EXPECT_EQ("12", ControlText(m_hEdit));

    // A typed comma is shown as a point.
    TypeKeys(",");
    EXPECT_EQ("12.", ControlText(m_hEdit));
    EXPECT_EQ(3, Caret());

    // The 5 is kept, and the refused a leaves the caret after it, at 4.
    TypeKeys("5a");
    EXPECT_EQ("12.5", ControlText(m_hEdit));
    EXPECT_EQ(4, Caret());

    // A second separator, a minus and a letter are each refused on their own; only the 3 is kept.
    TypeKeys(",.-x3");
    EXPECT_EQ("12.53", ControlText(m_hEdit));
    EXPECT_STREQ("12.53", m_box.strLastGood.GetString());
    EXPECT_EQ(5, Caret());

    // A refused key typed in the middle of the text.
    ::SendMessageA(m_hEdit, EM_SETSEL, 1, 1);
    TypeKeys("b");
    EXPECT_EQ("12.53", ControlText(m_hEdit));
    EXPECT_EQ(1, Caret());
    TypeKeys("0");
    EXPECT_EQ("102.53", ControlText(m_hEdit));
}

// With precision "3", the 5 is a fourth decimal and is refused, leaving "1.234" with the caret at
// its end.
TEST_F(NumericFilterTyping, PrecisionLimitsTheDecimalsAsTyped)
{
    m_box.pszPrecision = "3";
    TypeKeys("1,2345");
    EXPECT_EQ("1.234", ControlText(m_hEdit));
    EXPECT_STREQ("1.234", m_box.strLastGood.GetString());
    EXPECT_EQ(5, Caret());

    // Digits before the point are not limited.
    ::SendMessageA(m_hEdit, EM_SETSEL, 0, 0);
    TypeKeys("99");
    EXPECT_EQ("991.234", ControlText(m_hEdit));
}
} // namespace
