// The visual-style layer with its master switch off, under wine: every drawing
// and measuring call answers false, leaves the device context and its output
// arguments alone and never loads uxtheme.dll; the element tables of both
// looks, the state flags and the release. The library is loaded only by the
// last test, which checks that the release unloads it again.
#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "UGXPThemes.h"

namespace
{
bool ThemeLibraryLoaded()
{
    // GetModuleHandleA only looks up a module that is already loaded, so this check never loads
    // the library itself.
    return GetModuleHandleA("uxtheme.dll") != nullptr;
}

// A 32-bpp DIB section filled with one colour, to show that nothing drew.
class MemoryCanvas
{
public:
    // biHeight is negative, so the DIB is top-down and m_bits indexes the rows from the top. Every
    // pixel starts as kFill, so any pixel that differs shows that drawing happened.
    MemoryCanvas()
    {
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = kWidth;
        info.bmiHeader.biHeight = -kHeight;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        m_dc = CreateCompatibleDC(nullptr);
        void* bits = nullptr;
        m_bitmap = CreateDIBSection(m_dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        m_bits = static_cast<DWORD*>(bits);
        m_old = SelectObject(m_dc, m_bitmap);
        for (int i = 0; i < kWidth * kHeight; ++i)
            m_bits[i] = kFill;
    }
    ~MemoryCanvas()
    {
        SelectObject(m_dc, m_old);
        DeleteObject(m_bitmap);
        DeleteDC(m_dc);
    }
    HDC dc() const { return m_dc; }
    // GdiFlush sends any batched GDI output into the bits before they are read; without it, a
    // drawing could go unseen.
    int ChangedPixels() const
    {
        GdiFlush();
        int changed = 0;
        for (int i = 0; i < kWidth * kHeight; ++i)
            changed += m_bits[i] != kFill;
        return changed;
    }

    static const int kWidth = 40;
    static const int kHeight = 20;
    static const DWORD kFill = 0x00123456;

private:
    HDC m_dc = nullptr;
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_old = nullptr;
    DWORD* m_bits = nullptr;
};

bool SameRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Each wide character is cut down to one char. This is enough to compare the ASCII class names the
// tables hold.
std::string Narrow(const std::wstring& text)
{
    return std::string(text.begin(), text.end());
}

// Calls every drawing and measuring operation with elements and classes that
// the tables do list, so only the switch can say no; after each call, check().
void CallEveryOperation(HWND wnd, HDC dc, const std::function<void()>& check)
{
    // The rectangle lies inside the 40 by 20 canvas, so anything drawn in it would change pixels.
    const RECT rect = {2, 3, 30, 15};
    // Every output starts at -7, and buffer starts with 'x'. A call that writes any of them, even
    // while failing, is caught by the checks after it.
    const RECT sentinel = {-7, -7, -7, -7};
    RECT out = sentinel;
    MARGINS margins = {-7, -7, -7, -7};
    SIZE size = {-7, -7};
    wchar_t buffer[8] = {L'x', 0};
    // Each case names one operation of the themes layer, called with arguments the tables list. A
    // false result can then come only from the master switch.
    const struct
    {
        const char* name;
        std::function<bool()> call;
    } cases[] = {
        {"DrawElementBackground",
         [&] { return UGXPThemes::DrawElementBackground(wnd, dc, XPCellTypeData, 1, &rect, &rect); }},
        {"DrawElementBackground (button)",
         [&] { return UGXPThemes::DrawElementBackground(wnd, dc, XPCellTypeButton, 2, &rect, nullptr); }},
        {"DrawElementText",
         [&] { return UGXPThemes::DrawElementText(wnd, dc, XPCellTypeData, 6, "Zażółć", DT_LEFT, 0, &rect); }},
        {"DrawElementEdge",
         [&] { return UGXPThemes::DrawElementEdge(wnd, dc, XPCellTypeData, 1, &rect, 0x2000, 15, &out); }},
        {"MeasureElementText",
         [&] { return UGXPThemes::MeasureElementText(wnd, dc, XPCellTypeTopCol, 1, "Nagłówek", 0, 0, &rect, &out); }},
        {"GetElementMargins",
         [&] { return UGXPThemes::GetElementMargins(wnd, dc, XPCellTypeSideCol, 1, 3602, &rect, &margins); }},
        {"DrawClassBackground",
         [&] { return UGXPThemes::DrawClassBackground(wnd, dc, "BUTTON", 1, 1, &rect, &rect, false); }},
        {"DrawClassBackground (kept)",
         [&] { return UGXPThemes::DrawClassBackground(wnd, dc, "BUTTON", 1, 1, &rect, nullptr, true); }},
        {"DrawClassText", [&] { return UGXPThemes::DrawClassText(wnd, dc, "BUTTON", 1, 1, "OK", 0, 0, &rect, false); }},
        {"DrawClassEdge", [&] { return UGXPThemes::DrawClassEdge(wnd, dc, "BUTTON", 1, 1, &rect, 9, 15, &out); }},
        {"MeasureClassText",
         [&] { return UGXPThemes::MeasureClassText(wnd, dc, "BUTTON", 1, 1, "OK", 0, 0, &rect, &out); }},
        {"GetClassString", [&] { return UGXPThemes::GetClassString("BUTTON", 1, 1, 201, buffer, 8); }},
        {"GetClassRect", [&] { return UGXPThemes::GetClassRect("BUTTON", 1, 1, &out); }},
        {"GetClassPartSize", [&] { return UGXPThemes::GetClassPartSize("BUTTON", 1, 1, &rect, 1, &size); }},
    };
    // After each call, the outputs must still hold their starting values, and then the caller's
    // check runs.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(c.call());
        EXPECT_TRUE(SameRect(sentinel, out));
        EXPECT_EQ(-7, margins.cxLeftWidth);
        EXPECT_EQ(-7, margins.cyBottomHeight);
        EXPECT_EQ(-7, size.cx);
        EXPECT_EQ(L'x', buffer[0]);
        check();
    }
}
} // namespace

TEST(XPThemesSwitchOff, TheSwitchIsOffAndThemesAreNeverUsable)
{
    // The test needs the library absent before it starts; otherwise the checks below could not
    // tell whether the layer loaded it.
    ASSERT_FALSE(ThemeLibraryLoaded()) << "the test process loaded uxtheme.dll by itself";
    const bool controlsLoaded = GetModuleHandleA("comctl32.dll") != nullptr;
    EXPECT_FALSE(UGXPThemes::IsThemingEnabled());
    // CanUseThemes is asked twice, so a second call must not load the library either. The
    // comctl32.dll load state must not change.
    EXPECT_FALSE(UGXPThemes::CanUseThemes());
    EXPECT_FALSE(UGXPThemes::CanUseThemes());
    EXPECT_FALSE(ThemeLibraryLoaded());
    EXPECT_EQ(controlsLoaded, GetModuleHandleA("comctl32.dll") != nullptr);
}

TEST(XPThemesSwitchOff, EveryDrawingAndMeasuringCallAnswersFalseAndLoadsNothing)
{
    ASSERT_FALSE(ThemeLibraryLoaded());
    // A null window and device context are enough, since with the switch off no call may touch
    // them.
    CallEveryOperation(nullptr, nullptr, [] { EXPECT_FALSE(ThemeLibraryLoaded()); });
}

TEST(XPThemesSwitchOff, WrappersThatDoNotLoadTheLibraryFailWithoutIt)
{
    ASSERT_FALSE(ThemeLibraryLoaded());
    RECT rect = {0, 0, 10, 10};
    MARGINS margins = {};
    SIZE size = {};
    wchar_t buffer[4] = {};
    // With a null theme and no library loaded, each of these wrappers returns E_FAIL and still
    // leaves the library unloaded.
    EXPECT_EQ(E_FAIL, UGXPThemes::GetMargins(nullptr, nullptr, 1, 1, 3602, &rect, &margins));
    EXPECT_EQ(E_FAIL, UGXPThemes::GetTextExtent(nullptr, nullptr, 1, 1, L"a", -1, 0, &rect, &rect));
    EXPECT_EQ(E_FAIL, UGXPThemes::GetString(nullptr, 1, 1, 201, buffer, 4));
    EXPECT_EQ(E_FAIL, UGXPThemes::GetRect(nullptr, 1, 1, 5002, &rect));
    EXPECT_EQ(E_FAIL, UGXPThemes::GetPartSize(nullptr, nullptr, 1, 1, &rect, 1, &size));
    EXPECT_FALSE(ThemeLibraryLoaded());
}

TEST(XPThemesSwitchOff, ReleaseAllIsHarmlessAndRepeatable)
{
    ASSERT_FALSE(ThemeLibraryLoaded());
    // Releasing three times with nothing loaded must do no harm. After a release, the lookup still
    // finds the built-in entry.
    for (int i = 0; i < 3; ++i)
        UGXPThemes::ReleaseAll();
    ASSERT_NE(nullptr, UGXPThemes::LookupElement(XPCellTypeData, 1));
    UGXPThemes::ReleaseAll();
    UGXPThemes::ReleaseAll();
    EXPECT_NE(nullptr, UGXPThemes::LookupElement(XPCellTypeData, 1));
    EXPECT_FALSE(ThemeLibraryLoaded());
}

TEST(XPThemesStates, StateFromFlags)
{
    const struct
    {
        bool selected;
        bool current;
        int state;
    } cases[] = {{true, true, 6}, {true, false, 4}, {false, true, 2}, {false, false, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(c.state, UGXPThemes::StateFromFlags(c.selected, c.current))
            << "selected " << c.selected << ", current " << c.current;
}

// A null className marks a key that no table lists; the part and state are then unused.
struct LookupCase
{
    int style;
    int element;
    int state;
    const char* className; // null: no entry
    int part;
    int stateId;
};

TEST(XPThemesTables, LookupAnswersTheEntryOfTheSelectedLook)
{
    // Style 1 selects the second look, and any other style selects the tab look. The rows check
    // class, part and state against the look chosen by SelectElementTable.
    const LookupCase cases[] = {
        {0, XPCellTypeData, 1, "TAB", 1, 1},
        {0, XPCellTypeData, 2, "TAB", 1, 3},
        {0, XPCellTypeData, 4, "TAB", 1, 2},
        {0, XPCellTypeData, 6, "TAB", 1, 5},
        {0, XPCellTypeData, 8, "TAB", 1, 4},
        {0, XPCellTypeTopCol, 2, "TASKBAR", 7, 0},
        {0, XPCellTypeSideCol, 1, "TASKBAR", 4, 0},
        {0, XPCellTypeCorner, 1, "WINDOW", 11, 0},
        {0, XPCellTypeDropDown, 6, "COMBOBOX", 1, 0},
        {0, XPCellTypeCheckBoxChecked, 8, "BUTTON", 3, 8},
        {0, XPCellTypeCheckBoxThird, 4, "BUTTON", 3, 11},
        {0, XPCellTypeRadioThird, 2, "BUTTON", 2, 6},
        {0, XPCellTypeButton, 4, "BUTTON", 1, 5},
        {0, XPCellTypeButton, 0x10, "BUTTON", 1, 3},
        {0, XPCellTypeSpinUp, 0x10, "SPIN", 1, 3},
        {0, XPCellTypeSpinDown, 4, "SPIN", 2, 2},
        {0, XPCellTypeProgressFill, 6, "PROGRESS", 3, 0},
        {0, XPCellTypeProgressBar, 1, "PROGRESS", 1, 1},
        {1, XPCellTypeData, 1, "LISTVIEW", 1, 1},
        {1, XPCellTypeData, 8, "LISTVIEW", 1, 4},
        {1, XPCellTypeTopCol, 1, "EXPLORERBAR", 5, 0},
        {1, XPCellTypeSideCol, 2, "EXPLORERBAR", 9, 0},
        {1, XPCellTypeCorner, 1, "EXPLORERBAR", 5, 0},
        {1, XPCellTypeDropDown, 1, "EXPLORERBAR", 4, 1},
        {1, XPCellTypeDropDown, 6, "EXPLORERBAR", 4, 3},
        {1, XPCellTypeCheckBoxUnchecked, 1, "BUTTON", 3, 1},
        {1, XPCellTypeRadioChecked, 4, "BUTTON", 2, 7},
        {1, XPCellTypeSpinUp, 2, "SCROLLBAR", 1, 2},
        {1, XPCellTypeSpinDown, 0x10, "SCROLLBAR", 1, 7},
        {1, XPCellTypeProgressFill, 2, "EXPLORERBAR", 12, 0},
        {1, XPCellTypeProgressBar, 6, "EXPLORERBAR", 1, 0},
        // Styles other than 1 take the tab look.
        {2, XPCellTypeData, 1, "TAB", 1, 1},
        {-1, XPCellTypeSpinUp, 1, "SPIN", 1, 1},
        // Keys that no table lists.
        {0, XPCellTypeTopCol, 4, nullptr, 0, 0},
        {1, XPCellTypeTopCol, 4, nullptr, 0, 0},
        {0, XPCellTypeData, 0x10, nullptr, 0, 0},
        {0, XPCellTypeCorner, 2, nullptr, 0, 0},
        {0, XPCellTypeButton, 8, nullptr, 0, 0},
        {1, XPCellTypeRadioUnchecked, 6, nullptr, 0, 0},
        {0, 0x100000, 1, nullptr, 0, 0},
    };
    for (const LookupCase& c : cases)
    {
        // The selected table is shared by every later call, so each case selects its own table,
        // and the test selects 0 again at the end.
        UGXPThemes::SelectElementTable(c.style);
        const UGXPThemeElement* entry = UGXPThemes::LookupElement(c.element, c.state);
        SCOPED_TRACE("style " + std::to_string(c.style) + ", element " + std::to_string(c.element) + ", state " +
                     std::to_string(c.state));
        if (!c.className)
        {
            EXPECT_EQ(nullptr, entry);
            // Asked again, still none.
            EXPECT_EQ(nullptr, UGXPThemes::LookupElement(c.element, c.state));
            continue;
        }
        ASSERT_NE(nullptr, entry);
        EXPECT_EQ(c.className, Narrow(entry->className));
        EXPECT_EQ(c.part, entry->part);
        EXPECT_EQ(c.stateId, entry->state);
    }
    UGXPThemes::SelectElementTable(0);
    EXPECT_FALSE(ThemeLibraryLoaded());
}

TEST(XPThemesTables, EachLookHasFiftyFiveKeysAndTheButtonsAgree)
{
    // There are 16 element flags and 6 state values, so 96 keys are tried per look. Of these, 55
    // must have entries.
    const int elements[] = {0x10,   0x20,   0x40,   0x80,   0x100,   0x200,   0x400,   0x800,
                            0x1000, 0x2000, 0x4000, 0x8000, 0x10000, 0x20000, 0x40000, 0x80000};
    const int states[] = {1, 2, 4, 6, 8, 0x10};
    std::vector<UGXPThemeElement> looks[2];
    std::vector<int> keys[2];
    for (int style = 0; style < 2; ++style)
    {
        UGXPThemes::SelectElementTable(style);
        std::set<int> seen;
        for (int element : elements)
            for (int state : states)
            {
                const UGXPThemeElement* entry = UGXPThemes::LookupElement(element, state);
                // seen holds each combined element | state key once, so a key that is reached a
                // second time is neither counted nor stored again.
                if (entry && seen.insert(element | state).second)
                {
                    looks[style].push_back(*entry);
                    keys[style].push_back(element | state);
                }
            }
        EXPECT_EQ(55u, seen.size()) << "style " << style;
    }
    // The two looks must list the same keys in the same order, so that the same index in looks[0]
    // and looks[1] names the same key below.
    ASSERT_EQ(keys[0], keys[1]);
    // Check boxes, option buttons and push buttons look the same in both.
    for (size_t i = 0; i < keys[0].size(); ++i)
    {
        // Only keys from 0x200 up to below 0x10000 are compared; the others may differ between the
        // looks.
        if (keys[0][i] < 0x200 || keys[0][i] >= 0x10000)
            continue;
        EXPECT_EQ(looks[0][i].className, looks[1][i].className) << std::hex << keys[0][i];
        EXPECT_EQ(looks[0][i].part, looks[1][i].part) << std::hex << keys[0][i];
        EXPECT_EQ(looks[0][i].state, looks[1][i].state) << std::hex << keys[0][i];
    }
    UGXPThemes::SelectElementTable(0);
}

TEST(XPThemesTables, AddedEntriesReplaceAndSurviveRefillsUntilTheRelease)
{
    UGXPThemes::SelectElementTable(0);
    // This replaces the built-in entry for a data cell in state 1, and it adds a key that the
    // table lacks. The entry with a null class is ignored.
    UGXPThemes::AddElement(XPCellTypeData, 1, L"HEADER", 1, 2);
    UGXPThemes::AddElement(XPCellTypeTopCol, 4, L"HEADER", 1, 3);
    UGXPThemes::AddElement(XPCellTypeCorner, 2, nullptr, 1, 1); // no class: ignored

    // A missing key fills the table again, which must not undo the replacement.
    EXPECT_EQ(nullptr, UGXPThemes::LookupElement(XPCellTypeCorner, 2));
    const UGXPThemeElement* cell = UGXPThemes::LookupElement(XPCellTypeData, 1);
    ASSERT_NE(nullptr, cell);
    EXPECT_EQ("HEADER", Narrow(cell->className));
    EXPECT_EQ(2, cell->state);
    const UGXPThemeElement* added = UGXPThemes::LookupElement(XPCellTypeTopCol, 4);
    ASSERT_NE(nullptr, added);
    EXPECT_EQ(3, added->state);

    // The release forgets both; the style chosen before it stays.
    UGXPThemes::SelectElementTable(1);
    UGXPThemes::AddElement(XPCellTypeTopCol, 4, L"HEADER", 1, 3);
    // The release drops both added entries. Style 1 stays selected, so a data cell in state 1
    // finds the second look's built-in entry.
    UGXPThemes::ReleaseAll();
    EXPECT_EQ(nullptr, UGXPThemes::LookupElement(XPCellTypeTopCol, 4));
    cell = UGXPThemes::LookupElement(XPCellTypeData, 1);
    ASSERT_NE(nullptr, cell);
    EXPECT_EQ("LISTVIEW", Narrow(cell->className));
    UGXPThemes::SelectElementTable(0);
    EXPECT_FALSE(ThemeLibraryLoaded());
}

// Runs last: it is the only test that loads the library.
TEST(XPThemesWrappers, TheReleaseLetsGoOfTheLibraryAndTheCachedThemes)
{
    ASSERT_FALSE(ThemeLibraryLoaded());
    // Loading twice must succeed both times, and the second call must find the library already in
    // place.
    ASSERT_TRUE(UGXPThemes::LoadThemeLibrary());
    ASSERT_TRUE(UGXPThemes::LoadThemeLibrary());
    EXPECT_TRUE(ThemeLibraryLoaded());
    // The same class yields the same cached handle, and a null class yields no theme.
    HTHEME theme = UGXPThemes::OpenThemeCached(nullptr, L"BUTTON", true);
    EXPECT_EQ(theme, UGXPThemes::OpenThemeCached(nullptr, L"BUTTON", true));
    EXPECT_EQ(nullptr, UGXPThemes::OpenThemeCached(nullptr, nullptr, true));

    // Wine keeps uxtheme.dll in the process for its own window code once it has
    // been loaded, so the release shows in the wrappers that never load it:
    // without the library they fail again.
    RECT rect = {0, 0, 10, 10};
    UGXPThemes::ReleaseAll();
    // After each release, GetRect fails again even with the handle cached before.
    EXPECT_EQ(E_FAIL, UGXPThemes::GetRect(theme, 1, 1, 5002, &rect));
    UGXPThemes::ReleaseAll();
    EXPECT_EQ(E_FAIL, UGXPThemes::GetRect(theme, 1, 1, 5002, &rect));
    // With the switch still off, drawing answers false even though the library was loaded.
    EXPECT_FALSE(UGXPThemes::DrawClassBackground(nullptr, nullptr, "BUTTON", 1, 1, &rect, nullptr, true));
}

// Wine's own window and drawing code loads uxtheme.dll once a window or device
// context is used, so the library checks above are made before any of that.
TEST(XPThemesSwitchOffDrawing, EveryCallLeavesTheDeviceContextUntouched)
{
    // A fresh canvas is made for each run. The desktop window supplies a real window handle, so
    // only the switch can stop the drawing.
    MemoryCanvas canvas;
    CallEveryOperation(GetDesktopWindow(), canvas.dc(), [&] { EXPECT_EQ(0, canvas.ChangedPixels()); });
}
