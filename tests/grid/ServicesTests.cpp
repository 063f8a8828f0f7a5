// The grid's services under Wine: the popup menu opened for real, the real
// clipboard, pasting, find and replace, sorting and the bitmap table.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "AfxTestDriver.h"
#include "UGCtrl.h"

namespace
{
CWinApp theTestApp;

using afxtest::Pump;

// Overrides the grid's popup-menu and edit-end hooks only to record each call, so tests can
// compare the exact column, row, section and command the grid passed.
class ServiceGrid : public CUGCtrl
{
public:
    // Each call is logged before the answer is returned, so a refused menu still leaves one entry.
    // With allowMenu at 0, ShowPopupMenu returns 2 and shows nothing.
    int OnPopupMenuOpening(int column, int row, int section) override
    {
        opened.push_back({column, row, section});
        return allowMenu;
    }
    // The command id is stored as an int so the whole entry compares against a std::vector<int>
    // literal.
    void OnPopupMenuCommand(int column, int row, int section, UINT id) override
    {
        commands.push_back({column, row, section, static_cast<int>(id)});
    }
    // Only counts calls. The paste test expects the count to stay 0, which shows that pasting
    // never goes through the edit path.
    int OnEditEnd(int, int, CWnd*, const char*, int) override
    {
        ++editEnds;
        return 1;
    }

    // One {column, row, section} entry per menu-opening hook call, in call order.
    std::vector<std::vector<int>> opened;
    // One {column, row, section, id} entry per menu command delivered to the grid.
    std::vector<std::vector<int>> commands;
    // Returned by OnPopupMenuOpening. It starts at 1 so that menus open unless a test turns them
    // off.
    int allowMenu = 1;
    int editEnds = 0;
};

// Fixture that places a 3x3 grid over the whole client area of a visible popup host window. The
// All() strings in every test depend on that size.
class Services : public ::testing::Test
{
public:
    void SetUp() override
    {
        // Passing COLOR_BTNFACE + 1 as a brush handle is the Win32 convention for asking for the
        // system button-face colour as the window background.
        const char* cls = AfxRegisterWndClass(0, ::LoadCursor(nullptr, IDC_ARROW),
                                              reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1)));
        ASSERT_TRUE(host.CreateEx(0, cls, "Siatka", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 40, 40, 400, 300, nullptr,
                                  nullptr));
        const RECT rect = {0, 0, 400, 300};
        ASSERT_TRUE(grid.CreateGridWindow(WS_CHILD | WS_VISIBLE, rect, &host, 1));
        grid.SetColumnCount(3, 0);
        grid.SetRowCount(3, 0);
        // Sizes the headings and the cell area now. Tests that turn pixel positions into cells
        // depend on this layout.
        grid.LayoutChildWindows();
        Pump();
    }
    void TearDown() override
    {
        // The m_hWnd checks skip a window that SetUp failed to create. The child grid is destroyed
        // before its host.
        if (grid.m_hWnd)
            grid.DestroyWindow();
        if (host.m_hWnd)
            host.DestroyWindow();
    }
    // Reads a cell's text through CopyCellText and returns it as std::string so that EXPECT_EQ
    // compares contents rather than pointers.
    std::string Text(int column, int row)
    {
        CString text;
        grid.CopyCellText(column, row, &text);
        return static_cast<const char*>(text);
    }
    // Rows of cells, each row's texts joined by "|".
    std::string All()
    {
        std::string out;
        for (int r = 0; r < grid.GetRowCount(); ++r)
        {
            for (int c = 0; c < grid.GetColumnCount(); ++c)
                out += (c ? "|" : "") + Text(c, r);
            out += "/";
        }
        return out;
    }
    // Writes row r of the vector into grid row r. Fields split at '|' go to columns 0, 1, 2 and so
    // on, and an empty field writes empty text. Rows not listed are left as they were.
    void Fill(const std::vector<std::string>& rows)
    {
        for (size_t r = 0; r < rows.size(); ++r)
        {
            size_t c = 0, from = 0;
            while (true)
            {
                const size_t bar = rows[r].find('|', from);
                // On the last field bar is npos, so bar - from wraps to a huge count and substr
                // takes the rest of the string. For example, "W|X|" writes "W", "X" and "" to
                // columns 0 to 2.
                grid.SetCellText(static_cast<int>(c), static_cast<int>(r), rows[r].substr(from, bar - from).c_str());
                if (bar == std::string::npos)
                    break;
                from = bar + 1;
                ++c;
            }
        }
    }
    // Moves the current cell to the block's top-left corner, then replaces whatever the
    // multi-select list held with exactly one block, from (left, top) to (right, bottom).
    void Select(int left, int top, int right, int bottom)
    {
        grid.GotoCell(left, top);
        grid.m_GI->m_multiSelect->ClearAll();
        grid.m_GI->m_multiSelect->StartBlock(left, top);
        grid.m_GI->m_multiSelect->ExtendBlock(right, bottom);
    }
    std::string Clipboard()
    {
        CString text;
        if (grid.GetTextFromClipboard(&text))
            return "<none>";
        return static_cast<const char*>(text);
    }
    // Reads the stored cell first and writes it back with only the read-only flag added, so the
    // cell's text and other properties survive.
    void SetReadOnly(int column, int row)
    {
        CUGCell cell;
        grid.ReadStoredCell(column, row, &cell);
        cell.SetReadOnlyFlag(1);
        grid.WriteCell(column, row, &cell);
    }

    CWnd host;
    ServiceGrid grid;
};

// ---------------------------------------------------------------- clipboard --

TEST_F(Services, CopyingABlockGivesTabsBetweenCellsAndLineEndsBetweenRows)
{
    Fill({"W|X|", "Y|Z|"});
    Select(0, 0, 1, 1);
    // In this test's asserts, 0 is the success answer for CopySelected, CutSelected and
    // PasteFromClipboard.
    ASSERT_EQ(grid.CopySelected(), 0);
    // A tab separates the cells in a row and "\n" separates rows. No line end follows the last
    // row.
    EXPECT_EQ(Clipboard(), "W\tX\nY\tZ");
    // Copying leaves no block selected.
    EXPECT_EQ(grid.m_GI->m_multiSelect->GetBlockCount(), 0);
    // Copying changes no cell.
    EXPECT_EQ(All(), "W|X|/Y|Z|/||/");
}

TEST_F(Services, CutClearsOnlyTextsOnceTheClipboardHasThemAndSparesReadOnlyCells)
{
    Fill({"a|b|c"});
    CUGCell cell;
    grid.ReadStoredCell(0, 0, &cell);
    // A user value and a fill colour are set on (0,0) so the test can show that cutting clears
    // only the text.
    cell.SetUserValue(77);
    cell.SetFillColor(RGB(1, 2, 3));
    grid.WriteCell(0, 0, &cell);
    SetReadOnly(1, 0);
    Select(0, 0, 2, 0);
    ASSERT_EQ(grid.CutSelected(), 0);
    EXPECT_EQ(Clipboard(), "a\tb\tc");
    // Cells "a" and "c" are cleared. "b" stays because (1,0) is read-only.
    EXPECT_EQ(All(), "|b|/||/||/");
    grid.ReadStoredCell(0, 0, &cell);
    EXPECT_EQ(cell.GetUserValue(), 77);
    EXPECT_EQ(cell.GetFillColor(), RGB(1, 2, 3));
}

TEST_F(Services, CutLeavesTheCellsWhenTheClipboardCannotBeHad)
{
    Fill({"a|b|c"});
    Select(0, 0, 1, 0);
    // Another window holds the clipboard open: nothing may be lost.
    ASSERT_TRUE(::OpenClipboard(host.m_hWnd));
    EXPECT_EQ(grid.CutSelected(), 1);
    ::CloseClipboard();
    EXPECT_EQ(All(), "a|b|c/||/||/");
}

TEST_F(Services, ClipboardRoundTripsAndAnEmptyClipboardPastesNothing)
{
    // The text has non-ASCII letters and a decimal comma. Pasted at (0,1), the tab sends "Ściana"
    // to column 0 and "12,5" to column 1 of row 1, byte for byte.
    ASSERT_EQ(grid.PutTextOnClipboard("Ściana\t12,5"), 0);
    grid.GotoCell(0, 1);
    ASSERT_EQ(grid.PasteFromClipboard(), 0);
    EXPECT_EQ(All(), "||/Ściana|12,5|/||/");

    // An emptied clipboard makes PasteFromClipboard answer 1, and the grid stays unchanged.
    ASSERT_TRUE(::OpenClipboard(host.m_hWnd));
    ::EmptyClipboard();
    ::CloseClipboard();
    EXPECT_EQ(grid.PasteFromClipboard(), 1);
    EXPECT_EQ(All(), "||/Ściana|12,5|/||/");
}

// One paste scenario: the start cell, the text, an optional read-only cell, the expected All()
// string, and the expected bounding rectangle of the selection made by the paste.
struct PasteCase
{
    const char* name;
    int column, row;
    const char* text;
    const char* readOnly; // "c,r" or null
    const char* cells;
    int left, top, right, bottom;
};

TEST_F(Services, PastingSplitsFieldsStaysInsideTheGridAndSelectsWhatItFilled)
{
    // Multiple selection is turned on so the paste leaves a block whose bounds can be read back.
    grid.EnableMultipleSelection(1);
    // Pasting clips to the grid. Three fields starting at column 1 keep only "a" and "b", and four
    // lines starting at row 1 fill only rows 1 and 2, so the selection is (0,1)-(0,2). "\r\n", a
    // lone "\r" and a closing line end each count as one row break.
    const PasteCase cases[] = {
        {"two lines from the middle", 1, 1, "a\tb\tc\nd\te\tf", nullptr, "||/|a|b/|d|e/", 1, 1, 2, 2},
        {"lines past the last row", 0, 1, "a\nb\nc\nd", nullptr, "||/a||/b||/", 0, 1, 0, 2},
        {"windows line ends and a closing one", 0, 0, "a\r\nb\r\n", nullptr, "a||/b||/||/", 0, 0, 0, 1},
        {"an old mac line end", 0, 0, "a\rb", nullptr, "a||/b||/||/", 0, 0, 0, 1},
        {"an empty field between tabs clears", 0, 0, "a\t\tc", nullptr, "a||c/x|x|x/x|x|x/", 0, 0, 2, 0},
        {"a read-only cell keeps its text", 0, 0, "a\tb\tc", "1,0", "a|x|c/x|x|x/x|x|x/", 0, 0, 2, 0},
    };
    for (const PasteCase& k : cases)
    {
        SCOPED_TRACE(k.name);
        // When the expected string holds 'x', every cell is first filled with "x". A cleared cell
        // then differs visibly from one the paste did not touch.
        const bool prefilled = std::string(k.cells).find('x') != std::string::npos;
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
            {
                // A fresh CUGCell wipes the previous case's text and read-only flag.
                CUGCell blank;
                grid.WriteCell(c, r, &blank);
                if (prefilled)
                    grid.SetCellText(c, r, "x");
            }
        if (k.readOnly)
            SetReadOnly(k.readOnly[0] - '0', k.readOnly[2] - '0');
        grid.GotoCell(k.column, k.row);
        ASSERT_EQ(grid.PasteText(k.text), 0);
        EXPECT_EQ(All(), k.cells);
        int left = -1, top = -1, right = -1, bottom = -1;
        // GetTotalRange gives the bounding rectangle over all selected blocks. The -1 starting
        // values would show up if nothing were written.
        grid.m_GI->m_multiSelect->GetTotalRange(&left, &top, &right, &bottom);
        EXPECT_EQ((std::vector<int>{left, top, right, bottom}), (std::vector<int>{k.left, k.top, k.right, k.bottom}));
        EXPECT_EQ(1, grid.m_GI->m_multiSelect->GetBlockCount());
    }
    afxtest::CaptureWindow(grid.m_hWnd).Save("grid_services_pasted");
}

// Pasting is no edit: no editor, no edit hooks; and without multiple
// selection it selects nothing, only the target moves to what it filled.
TEST_F(Services, PastingCallsNoEditHookAndSelectsOnlyWithMultipleSelection)
{
    grid.GotoCell(0, 0);
    grid.editEnds = 0;
    ASSERT_EQ(grid.PasteText("a\tb\nc\td"), 0);
    EXPECT_EQ(All(), "a|b|/c|d|/||/");
    EXPECT_EQ(0, grid.editEnds);
    EXPECT_EQ(0, grid.m_GI->m_multiSelect->GetBlockCount());
    EXPECT_FALSE(grid.IsCellSelected(1, 1, nullptr));
    // Without multiple selection the current cell stays at (0,0), but the drag position ends at
    // (1,1). That is the bottom-right cell of the 2x2 area "a\tb\nc\td" filled.
    EXPECT_EQ(1, grid.m_GI->m_dragCol);
    EXPECT_EQ(1, grid.m_GI->m_dragRow);
    EXPECT_EQ(0, grid.GetCurrentColumn());
    EXPECT_EQ(0, grid.GetCurrentRow());
}

// ------------------------------------------------------------- popup menu --

ServiceGrid* g_menuGrid = nullptr;
// A TIMERPROC gets no user pointer, so these globals carry the grid in and the observations out of
// AnswerMenu.
std::vector<int> g_seenItems;

// Runs once, 200 ms after it is set, while ShowPopupMenu has the menu up. It records whether a
// menu window is visible (1 or 0) and how many items the grid's menu holds. It then closes the
// menu and posts command 1001 to the grid as the choice.
void CALLBACK AnswerMenu(HWND, UINT, UINT_PTR id, DWORD)
{
    ::KillTimer(nullptr, id);
    // The menu is open: its window is up and holds the program's items.
    HWND menu = ::FindWindowA("#32768", nullptr);
    // "#32768" is the window class Windows gives to popup menu windows.
    g_seenItems.push_back(menu && ::IsWindowVisible(menu) ? 1 : 0);
    g_seenItems.push_back(::GetMenuItemCount(g_menuGrid->GetPopupMenu()->GetSafeHmenu()));
    ::EndMenu();
    ::PostMessageA(g_menuGrid->m_hWnd, WM_COMMAND, 1001, 0);
}

TEST_F(Services, APopupMenuOpensWithTheProgramsItemsAndItsChoiceComesBack)
{
    grid.EnablePopupMenu(1);
    EXPECT_EQ(grid.AddPopupMenuItem(1000, "Kopiuj"), 0);
    // An id of -1 adds a separator instead of an item. The asserts below expect 3 items with the
    // separator at position 1.
    EXPECT_EQ(grid.AddPopupMenuItem(-1, "ignored"), 0);
    EXPECT_EQ(grid.AddPopupMenuItem(1001, "Wklej"), 0);
    HMENU menu = grid.GetPopupMenu()->GetSafeHmenu();
    ASSERT_EQ(::GetMenuItemCount(menu), 3);
    EXPECT_EQ(::GetMenuState(menu, 1, MF_BYPOSITION) & MF_SEPARATOR, static_cast<UINT>(MF_SEPARATOR));

    g_menuGrid = &grid;
    g_seenItems.clear();
    ::SetTimer(nullptr, 0, 200, AnswerMenu);
    POINT at = {100, 100};
    // Shown for column 1, row 2, section 1. The command posted after the menu closes comes back to
    // OnPopupMenuCommand with that same column, row and section.
    EXPECT_EQ(grid.ShowPopupMenu(1, 2, &at, 1), 0);
    Pump();
    EXPECT_EQ(g_seenItems, (std::vector<int>{1, 3}));
    EXPECT_EQ(grid.opened, (std::vector<std::vector<int>>{{1, 2, 1}}));
    EXPECT_EQ(grid.commands, (std::vector<std::vector<int>>{{1, 2, 1, 1001}}));

    EXPECT_EQ(grid.RemovePopupMenuItem(1000), 0);
    // The second removal of the same id answers 1 because the item is already gone.
    EXPECT_EQ(grid.RemovePopupMenuItem(1000), 1);
    EXPECT_EQ(grid.EmptyPopupMenu(), 0);
    // EmptyPopupMenu clears the items of the same HMENU that was read earlier, so that handle
    // still reports a count.
    EXPECT_EQ(::GetMenuItemCount(menu), 0);
}

TEST_F(Services, APopupMenuTurnedOffOrRefusedIsNeverShown)
{
    POINT at = {100, 100};
    grid.EnablePopupMenu(0);
    // With the menu turned off, ShowPopupMenu answers 1 before calling the opening hook at all.
    EXPECT_EQ(grid.ShowPopupMenu(0, 0, &at, 1), 1);
    EXPECT_TRUE(grid.opened.empty());
    grid.EnablePopupMenu(1);
    grid.allowMenu = 0;
    // When the hook refuses, the answer is 2, but the hook has been called once.
    EXPECT_EQ(grid.ShowPopupMenu(0, 0, &at, 1), 2);
    EXPECT_EQ(grid.opened.size(), 1u);
}

TEST_F(Services, APopupMenuOverAJoinNamesTheJoinsOrigin)
{
    grid.EnableJoins(1);
    // Joins cells (0,0) to (1,1) into one.
    grid.JoinCells(0, 0, 1, 1);
    grid.EnablePopupMenu(1);
    grid.allowMenu = 0;
    POINT at = {100, 100};
    grid.ShowPopupMenu(1, 1, &at, 1);
    grid.ShowPopupMenu(1, 1, &at, GRIDAREA_TABS);
    // In section 1 the joined cell (1,1) is reported as the join's origin (0,0). In the
    // GRIDAREA_TABS section the column and row pass through unchanged.
    EXPECT_EQ(grid.opened, (std::vector<std::vector<int>>{{0, 0, 1}, {1, 1, GRIDAREA_TABS}}));
}

TEST_F(Services, ARightClickOnAHeadingOpensTheMenuForItsColumn)
{
    grid.EnablePopupMenu(1);
    grid.AddPopupMenuItem(1001, "Sortuj");
    g_menuGrid = &grid;
    g_seenItems.clear();
    ::SetTimer(nullptr, 0, 200, AnswerMenu);
    // The press and release a user's right button sends to the heading.
    HWND heading = grid.m_CUGTopHdg->GetSafeHwnd();
    const int x = 10;
    // The press is sent at x = 10 and half the heading's height. The test expects that point to
    // lie in column 0.
    const int y = grid.GetTopHeadingHeight() / 2;
    ::SendMessageA(heading, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(x, y));
    ::SendMessageA(heading, WM_RBUTTONUP, 0, MAKELPARAM(x, y));
    Pump();
    ASSERT_EQ(grid.opened.size(), 1u);
    EXPECT_EQ(grid.opened[0][0], 0);
    EXPECT_EQ(grid.opened[0][2], GRIDAREA_TOPHEADING);
    // {1, 1} means the menu window was visible and held the single "Sortuj" item.
    EXPECT_EQ(g_seenItems, (std::vector<int>{1, 1}));
    ASSERT_EQ(grid.commands.size(), 1u);
    EXPECT_EQ(grid.commands[0][3], 1001);
}

// ------------------------------------------------------- find and replace --

struct ReplaceCase
{
    // One find or replace scenario: the rows for Fill, the start cell, the search and replacement
    // texts, the FR_ flags, the expected answer, the expected All() string and the expected
    // current cell afterwards.
    const char* name;
    std::vector<std::string> before;
    int column, row;
    const char* find;
    const char* replacement;
    DWORD flags;
    int answer;
    const char* after;
    int endColumn, endRow;
};

TEST_F(Services, FindAndReplaceTouchOnlyMatchesAndStopOnceRound)
{
    // FR_DOWN searches forward. The one case built without it searches upward, so from (1,1) it
    // lands on (1,0).
    const DWORD down = FR_DOWN;
    // In "match case", starting at (1,2), the search wraps round to row 0, skips "AB" and stops on
    // "ab" at (1,1). In "replace leaves an unmatched current cell", "zzz" is not changed; the
    // current cell only moves to the match at (1,1).
    const ReplaceCase cases[] = {
        {"find next moves to the match",
         {"a|x|", "b|xx|", "c|abc|"},
         1,
         0,
         "ab",
         "",
         down | FR_FINDNEXT,
         0,
         "a|x|/b|xx|/c|abc|/",
         1,
         2},
        {"whole-cell matching skips a longer text",
         {"a|x|", "b|abc|", "c|ab|"},
         1,
         0,
         "ab",
         "",
         down | FR_FINDNEXT | FR_WHOLEWORD,
         0,
         "a|x|/b|abc|/c|ab|/",
         1,
         2},
        {"match case",
         {"|AB|", "|ab|", "||"},
         1,
         2,
         "ab",
         "",
         down | FR_FINDNEXT | FR_MATCHCASE,
         0,
         "|AB|/|ab|/||/",
         1,
         1},
        {"backwards", {"|ab|", "|x|", "|ab|"}, 1, 1, "ab", "", FR_FINDNEXT, 0, "|ab|/|x|/|ab|/", 1, 0},
        {"not found", {"|x|", "|y|", "||"}, 1, 0, "zz", "", down | FR_FINDNEXT, 1, "|x|/|y|/||/", 1, 0},
        {"empty search text searches nothing",
         {"|x|", "||", "||"},
         1,
         0,
         "",
         "",
         down | FR_FINDNEXT,
         1,
         "|x|/||/||/",
         1,
         0},
        {"replace rewrites only the matching part",
         {"|abc|", "||", "||"},
         1,
         0,
         "b",
         "x",
         down | FR_REPLACE,
         1,
         "|axc|/||/||/",
         1,
         0},
        {"replace leaves an unmatched current cell",
         {"|zzz|", "|b|", "||"},
         1,
         0,
         "b",
         "x",
         down | FR_REPLACE,
         0,
         "|zzz|/|b|/||/",
         1,
         1},
        {"replace all, case ignored, ends",
         {"|abc|", "|ABC|", "|abcabc|"},
         1,
         0,
         "abc",
         "ABC",
         down | FR_REPLACEALL,
         0,
         "|ABC|/|ABC|/|ABCABC|/",
         1,
         0},
        {"replace all with the text inside the replacement does not search",
         {"|a|", "|a|", "|b|"},
         1,
         0,
         "a",
         "aa",
         down | FR_REPLACEALL,
         0,
         "|a|/|a|/|b|/",
         1,
         0},
        {"replace all with the search text itself does not search",
         {"|a|", "|a|", "|b|"},
         1,
         0,
         "a",
         "a",
         down | FR_REPLACEALL | FR_WHOLEWORD,
         0,
         "|a|/|a|/|b|/",
         1,
         0},
        {"replace all, whole cells, with a text holding the search text",
         {"|b|", "|a|", "|a|"},
         1,
         0,
         "a",
         "aa",
         down | FR_REPLACEALL | FR_WHOLEWORD,
         0,
         "|b|/|aa|/|aa|/",
         1,
         2},
        {"find next still searches when the replacement holds the search text",
         {"|x|", "|a|", "|b|"},
         1,
         0,
         "a",
         "aa",
         down | FR_FINDNEXT,
         0,
         "|x|/|a|/|b|/",
         1,
         1},
        {"replace all spares read-only cells",
         {"|a|", "|a|", "|a|"},
         1,
         0,
         "a",
         "b",
         down | FR_REPLACEALL,
         0,
         "|b|/|a|/|b|/",
         1,
         0},
    };
    for (const ReplaceCase& k : cases)
    {
        SCOPED_TRACE(k.name);
        // Every cell is blanked so that text and read-only flags from the previous case do not
        // carry over.
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
            {
                CUGCell blank;
                grid.WriteCell(c, r, &blank);
            }
        Fill(k.before);
        // The read-only case is picked out by its name. It makes (1,1) read-only, so that cell
        // keeps "a" while (1,0) and (1,2) become "b".
        if (std::string(k.name).find("read-only") != std::string::npos)
            SetReadOnly(1, 1);
        grid.GotoCell(k.column, k.row);
        EXPECT_EQ(grid.FindOrReplace(k.find, k.replacement, k.flags), k.answer);
        EXPECT_EQ(All(), k.after);
        EXPECT_EQ(grid.GetCurrentColumn(), k.endColumn);
        EXPECT_EQ(grid.GetCurrentRow(), k.endRow);
    }
}

TEST_F(Services, FindSkipsStoreColumnsNoGridColumnShows)
{
    // Grid columns show store columns 0, 2 and 2: store column 1 is hidden.
    grid.SetDataSourceColumn(1, 2);
    CUGCell cell;
    cell.SetString("secret");
    // Written straight to the data source at store column 1, row 1. No grid column shows that
    // cell.
    grid.m_GI->m_defDataSource->WriteCell(1, 1, &cell);
    cell.SetString("secret");
    grid.m_GI->m_defDataSource->WriteCell(2, 2, &cell);
    // Lets the search cover every grid column, not only the current one.
    grid.SetFindAllColumns(1);
    grid.GotoCell(0, 0);
    // The only visible "secret" is store column 2, row 2, which grid column 1 shows in row 2.
    EXPECT_EQ(grid.FindOrReplace("secret", "", FR_DOWN | FR_FINDNEXT), 0);
    EXPECT_EQ(grid.GetCurrentColumn(), 1);
    EXPECT_EQ(grid.GetCurrentRow(), 2);
    // Replace all must not reach the hidden store column, so (1,1) in the store still reads
    // "secret".
    EXPECT_EQ(grid.FindOrReplace("secret", "open", FR_DOWN | FR_REPLACEALL), 0);
    grid.m_GI->m_defDataSource->ReadCell(1, 1, &cell);
    EXPECT_STREQ(cell.GetDisplayText(), "secret");
}

// ---------------------------------------------------------------- sorting --

TEST_F(Services, SortingCarriesRowHeightsWithTheirRowsAndDropsTheSelection)
{
    grid.SetRowCount(3, 0);
    Fill({"c|", "a|", "b|"});
    // A row height of 0 hides the row that holds "c".
    grid.SetRowHeight(0, 0);  // "c" is hidden
    grid.SetRowHeight(1, 30); // "a" is tall
    Select(0, 0, 0, 1);
    // Sorting moves each row's height with its row. The tall "a" row goes to row 0 and the hidden
    // "c" row to row 2. The earlier selection is dropped.
    ASSERT_EQ(grid.SortByColumn(0, 0), 0);
    EXPECT_EQ(All(), "a||/b||/c||/");
    EXPECT_EQ(grid.RowHeight(0), 30);
    EXPECT_EQ(grid.RowHeight(1), grid.m_GI->m_defRowHeight);
    EXPECT_EQ(grid.RowHeight(2), 0);
    EXPECT_EQ(grid.m_GI->m_multiSelect->GetBlockCount(), 0);
    // With 2 as the second argument the order comes out reversed, and the heights follow their
    // rows again.
    ASSERT_EQ(grid.SortByColumn(0, 2), 0);
    EXPECT_EQ(All(), "c||/b||/a||/");
    EXPECT_EQ(grid.RowHeight(0), 0);
    EXPECT_EQ(grid.RowHeight(2), 30);
}

// ---------------------------------------------------------------- bitmaps --

std::vector<unsigned char> Bmp(int width, int height, int bits, int colours)
{
    // Each pixel row is padded to a multiple of 32 bits. For width 4 at 24 bits, (96 + 31) / 32 *
    // 4 gives 12 bytes.
    const int stride = ((width * bits + 31) / 32) * 4;
    // Below 16 bits a colour table is present, with the given count or else 2^bits entries. An
    // 8-bit file with 0 colours gets 256 entries, so the pixels start at 14 + 40 + 1024 = 1078.
    const int table = bits < 16 ? (colours ? colours : 1 << bits) : 0;
    const int offset = 14 + 40 + table * 4;
    // A negative height marks a top-down bitmap. The pixel size uses its absolute value.
    const int size = offset + stride * (height < 0 ? -height : height);
    // All pixel and colour-table bytes are filled with 0x80.
    std::vector<unsigned char> b(static_cast<size_t>(size), 0x80);
    // Writes little-endian values, as the BMP file and info headers store them.
    auto put16 = [&](int at, int v) {
        b[at] = v & 0xff;
        b[at + 1] = (v >> 8) & 0xff;
    };
    auto put32 = [&](int at, int v) {
        put16(at, v & 0xffff);
        put16(at + 2, (v >> 16) & 0xffff);
    };
    b[0] = 'B';
    b[1] = 'M';
    put32(2, size);
    put32(6, 0);
    put32(10, offset);
    // From offset 14 comes a 40-byte info header: width, height, 1 plane, bits per pixel, no
    // compression, zero image size and resolution, the colours-used count, and zero important
    // colours.
    put32(14, 40);
    put32(18, width);
    put32(22, height);
    put16(26, 1);
    put16(28, bits);
    put32(30, 0);
    put32(34, 0);
    put32(38, 0);
    put32(42, 0);
    put32(46, colours);
    put32(50, 0);
    return b;
}

TEST_F(Services, BitmapFilesAreCheckedBeforeTheyAreRead)
{
    struct Case
    {
        const char* name;
        std::vector<unsigned char> bytes;
        bool good;
    };
    std::vector<Case> cases = {
        {"24-bit", Bmp(4, 3, 24, 0), true},
        {"8-bit with its colours", Bmp(5, 2, 8, 0), true},
        {"top-down 32-bit", Bmp(2, -2, 32, 0), true},
        {"empty file", {}, false},
        {"headers cut short", Bmp(4, 3, 24, 0), false},
        {"pixels cut short", Bmp(4, 3, 24, 0), false},
        {"not a bitmap", Bmp(4, 3, 24, 0), false},
        {"too many colours", Bmp(4, 3, 8, 100000), false},
        {"offset past the end", Bmp(4, 3, 24, 0), false},
        {"zero width", Bmp(0, 3, 24, 0), false},
        {"odd bit count", Bmp(4, 3, 7, 0), false},
    };
    // Cuts the file at 30 bytes, inside the 54 bytes of headers.
    cases[4].bytes.resize(30);
    // Drops the last 5 of the 36 pixel bytes.
    cases[5].bytes.resize(cases[5].bytes.size() - 5);
    // Breaks the "BM" signature at the start.
    cases[6].bytes[0] = 'X';
    // Sets the low half of the pixel offset to 0xffff. That offset lies far past the end of the
    // 90-byte file.
    cases[8].bytes[10] = 0xff;
    cases[8].bytes[11] = 0xff;
    // Colours claimed but not present: the table would run past the file.
    cases[7].bytes.resize(200);

    // Every case overwrites the same file, because "wb" truncates it.
    const std::string path = afxtest::PictureFolder() + "/probe.bmp";
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.name);
        FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        if (!k.bytes.empty())
            std::fwrite(k.bytes.data(), 1, k.bytes.size(), f);
        std::fclose(f);
        const int index = grid.AddBitmapFile(path.c_str());
        if (k.good)
        {
            ASSERT_GE(index, 0);
            BITMAP info = {};
            ASSERT_TRUE(grid.GetBitmapAt(index)->GetBitmap(&info));
            // Byte 18 is the low byte of the width field. That equals the width here because every
            // good case is narrower than 256.
            EXPECT_EQ(info.bmWidth, k.bytes[18]);
        }
        else
            EXPECT_EQ(index, -1);
    }
    // A missing file and unknown resource names or ids must all fail with -1.
    EXPECT_EQ(grid.AddBitmapFile("Z:\\nowhere\\missing.bmp"), -1);
    EXPECT_EQ(grid.AddBitmapResource(4242, nullptr), -1);
    EXPECT_EQ(grid.AddBitmapResource(0, "NO_SUCH_BITMAP"), -1);
}

TEST_F(Services, ARemovedBitmapStaysUsableForTheCellsThatNameIt)
{
    const std::string path = afxtest::PictureFolder() + "/kept.bmp";
    const std::vector<unsigned char> bytes = Bmp(3, 3, 24, 0);
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    const int index = grid.AddBitmapFile(path.c_str());
    ASSERT_GE(index, 0);
    CBitmap* bitmap = grid.GetBitmapAt(index);
    // Cell (0,0) names the bitmap's index before the bitmap is removed from the grid's table.
    grid.SetCellBitmapIndex(0, 0, index);
    EXPECT_EQ(grid.RemoveBitmap(index), 0);
    // After removal the index no longer yields a bitmap, yet the pointer fetched earlier still
    // answers GetBitmap with width 3.
    EXPECT_EQ(grid.GetBitmapAt(index), nullptr);
    BITMAP info = {};
    EXPECT_TRUE(bitmap->GetBitmap(&info));
    EXPECT_EQ(info.bmWidth, 3);
    grid.RedrawWindow();
    afxtest::CaptureWindow(grid.m_hWnd).Save("grid_services_bitmap_removed");
}
} // namespace

namespace
{
// Walks this thread's top-level windows and returns the first visible dialog ("#32770" class) that
// has a control with id 0x480, or null.
HWND FindDialogWindow()
{
    struct Search
    {
        HWND found = nullptr;
    } search;
    ::EnumThreadWindows(
        ::GetCurrentThreadId(),
        [](HWND wnd, LPARAM p) -> BOOL {
            char cls[32] = "";
            ::GetClassNameA(wnd, cls, sizeof cls);
            if (std::strcmp(cls, "#32770") == 0 && ::IsWindowVisible(wnd) && ::GetDlgItem(wnd, 0x480))
            {
                reinterpret_cast<Search*>(p)->found = wnd;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

std::string ItemText(HWND dialog, int id)
{
    // Holds at most 127 characters plus the terminating zero. Longer texts are cut.
    char text[128] = "";
    ::GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

// BM_CLICK makes the button behave as if pressed and released, so the dialog gets the button's
// command just as from a user.
void Click(HWND dialog, int id)
{
    ::SendMessageA(::GetDlgItem(dialog, id), BM_CLICK, 0, 0);
}
} // namespace

TEST_F(Services, TheFindDialogSearchesReplacesAndSaysWhenNothingIsFound)
{
    // The driver collects the message boxes the grid raises, which are read back through Boxes().
    afxtest::DialogDriver driver;
    Fill({"ab|x|", "x|ab|", "||abc"});
    grid.GotoCell(0, 0);
    grid.SetFindAllColumns(1);
    ASSERT_EQ(grid.OpenReplaceDialog(), 0);
    // While the replace dialog is up, opening the find dialog is refused with 1.
    EXPECT_EQ(grid.OpenFindDialog(), 1); // one at a time
    Pump();
    HWND dialog = FindDialogWindow();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(ItemText(dialog, 0x410), "Match &entire cell text");
    afxtest::CaptureWindow(dialog).Save("grid_services_replace_dialog");

    ::SetDlgItemTextA(dialog, 0x480, "ab");
    // With all columns searched, the search starts after the current (0,0). It passes the cells in
    // between and stops on "ab" at (1,1).
    Click(dialog, IDOK);
    Pump();
    EXPECT_EQ(grid.GetCurrentColumn(), 1);
    EXPECT_EQ(grid.GetCurrentRow(), 1);

    // Whole cells only: "abc" is no match, and the search wraps back to (0, 0).
    ::SendMessageA(::GetDlgItem(dialog, 0x410), BM_SETCHECK, BST_CHECKED, 0);
    ::SetDlgItemTextA(dialog, 0x481, "AB!");
    // With whole-cell matching on, (0,0) and (1,1) become "AB!" while (2,2) keeps "abc". No
    // message box is raised.
    Click(dialog, 0x401); // replace all
    Pump();
    EXPECT_EQ(All(), "AB!|x|/x|AB!|/||abc/");
    EXPECT_TRUE(driver.Boxes().empty());

    ::SetDlgItemTextA(dialog, 0x480, "nic");
    Click(dialog, IDOK);
    Pump();
    // A failed search raises exactly one message box, whose text contains "Item not found".
    ASSERT_EQ(driver.Boxes().size(), 1u);
    EXPECT_NE(driver.Boxes()[0].find("Item not found"), std::string::npos);

    Click(dialog, IDCANCEL);
    Pump();
    // Cancelling closes the dialog and resets the running flag, so the next OpenFindDialog
    // succeeds and shows it again.
    EXPECT_EQ(grid.m_findDialogRunning, 0);
    EXPECT_EQ(FindDialogWindow(), nullptr);
    EXPECT_EQ(grid.OpenFindDialog(), 0);
    Pump();
    EXPECT_NE(FindDialogWindow(), nullptr);
}

// ------------------------------------------------------------------ drops --

#include "UGDropTarget.h"

namespace
{
// Data offering one text, or none.
class TextData : public COleDataSource
{
public:
    // Offers a CF_TEXT block only when text is given. With terminated false, the test helper
    // builds the block without its closing zero.
    explicit TextData(const char* text, bool terminated = true)
    {
        if (text)
            CacheGlobalData(CF_TEXT, afxtest::TextBlock(text, terminated));
    }
};

// Answers copy on enter and over, and logs each hovered cell and each drop. A drop is accepted or
// refused through accept, where 0 refuses.
class DropGrid : public ServiceGrid
{
public:
    int OnOleDragEnter(void*) override { return DROPEFFECT_COPY; }
    int OnOleDragOver(void*, int column, int row) override
    {
        over.push_back({column, row});
        return DROPEFFECT_COPY;
    }
    int OnOleDrop(void*, int column, int row) override
    {
        drops.push_back({column, row});
        return accept;
    }
    std::vector<std::vector<int>> over, drops;
    int accept = DROPEFFECT_COPY;
};
} // namespace

// Fixture with a 10x50 grid, large enough to scroll in each direction. Tests call the grid's
// IDropTarget interface directly instead of performing a real drag.
class Drops : public ::testing::Test
{
public:
    void SetUp() override
    {
        ::OleInitialize(nullptr);
        const char* cls = AfxRegisterWndClass(0, ::LoadCursor(nullptr, IDC_ARROW),
                                              reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1)));
        ASSERT_TRUE(host.CreateEx(0, cls, "Upuszczanie", WS_POPUP | WS_VISIBLE, 40, 40, 400, 300, nullptr, nullptr));
        const RECT rect = {0, 0, 400, 300};
        ASSERT_TRUE(grid.CreateGridWindow(WS_CHILD | WS_VISIBLE, rect, &host, 1));
        grid.SetColumnCount(10, 0);
        grid.SetRowCount(50, 0);
        grid.LayoutChildWindows();
        ASSERT_EQ(grid.EnableDropTarget(1), 0);
        target = grid.GetDropTarget()->GetInterface();
    }
    void TearDown() override
    {
        // Turns the drop target off before the windows are destroyed.
        grid.EnableDropTarget(0);
        if (grid.m_hWnd)
            grid.DestroyWindow();
        if (host.m_hWnd)
            host.DestroyWindow();
    }
    // A point of the cell area's client rectangle, in screen coordinates.
    POINTL Screen(int x, int y)
    {
        POINT p = {x, y};
        ::ClientToScreen(grid.m_CUGGrid->GetSafeHwnd(), &p);
        return {p.x, p.y};
    }
    DWORD Drop(COleDataSource& data, int x, int y)
    {
        // DragEnter writes its answer into effect, so effect is reset to copy-or-move before Drop.
        // The value returned is what Drop answered.
        DWORD effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
        target->DragEnter(data.GetInterface(), 0, Screen(x, y), &effect);
        effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
        target->Drop(data.GetInterface(), 0, Screen(x, y), &effect);
        return effect;
    }
    std::string Text(int column, int row)
    {
        CString text;
        grid.CopyCellText(column, row, &text);
        return static_cast<const char*>(text);
    }

    CWnd host;
    DropGrid grid;
    IDropTarget* target = nullptr;
};

TEST_F(Drops, DroppedTextIsPastedAtTheCellUnderTheCursor)
{
    int column = -1, row = -1;
    RECT cell = {};
    // Finds which cell lies under (150, 70) so the drop can be checked against that cell.
    ASSERT_EQ(grid.CellFromPointWithRect(150, 70, &column, &row, &cell), 0);
    TextData data("Beton\tStal\nDrewno");
    // The tab and the line break spread the text from the drop cell: "Stal" goes one column right
    // and "Drewno" one row down. The current cell moves to the drop cell.
    EXPECT_EQ(Drop(data, 150, 70), static_cast<DWORD>(DROPEFFECT_COPY));
    EXPECT_EQ(grid.drops, (std::vector<std::vector<int>>{{column, row}}));
    EXPECT_EQ(grid.GetCurrentColumn(), column);
    EXPECT_EQ(grid.GetCurrentRow(), row);
    EXPECT_EQ(Text(column, row), "Beton");
    EXPECT_EQ(Text(column + 1, row), "Stal");
    EXPECT_EQ(Text(column, row + 1), "Drewno");
    grid.RedrawWindow();
    afxtest::CaptureWindow(grid.m_hWnd).Save("grid_services_dropped");
}

TEST_F(Drops, RefusedOrTextlessDropsPasteNothingAndMoveNothing)
{
    grid.GotoCell(0, 0);
    grid.accept = 0;
    TextData text("Beton");
    // A refused drop answers DROPEFFECT_NONE, and the current cell stays at (0,0).
    EXPECT_EQ(Drop(text, 150, 70), static_cast<DWORD>(DROPEFFECT_NONE));
    EXPECT_EQ(grid.GetCurrentColumn(), 0);
    EXPECT_EQ(grid.GetCurrentRow(), 0);

    grid.accept = DROPEFFECT_COPY;
    grid.SetCellText(0, 0, "zostaje");
    TextData nothing(nullptr);
    // Data with no text format changes neither the cell text nor the current cell.
    Drop(nothing, 150, 70);
    EXPECT_EQ(grid.GetCurrentColumn(), 0);
    EXPECT_EQ(grid.GetCurrentRow(), 0);
    EXPECT_EQ(Text(0, 0), "zostaje");

    // Text without its closing zero is read no further than its block.
    TextData open("Cegła", false);
    Drop(open, 150, 70);
    // The cell must start with the dropped text and be at most 16 bytes longer. Reading therefore
    // stops close to the end of the block.
    EXPECT_EQ(Text(grid.GetCurrentColumn(), grid.GetCurrentRow()).substr(0, 6), "Cegła");
    EXPECT_LE(Text(grid.GetCurrentColumn(), grid.GetCurrentRow()).size(), std::strlen("Cegła") + 16);
}

TEST_F(Drops, ACursorNearAnEdgeScrollsOneStepAtATime)
{
    RECT client = {};
    ::GetClientRect(grid.m_CUGGrid->GetSafeHwnd(), &client);
    // Starting at top row 10 and left column 3 leaves room to scroll both ways.
    grid.SetTopRow(10);
    grid.SetLeftColumn(3);
    struct Case
    {
        int x, y, left, top;
    };
    const int w = client.right, h = client.bottom;
    // Each case starts from the state the case before it left, so the expected values add up. Left
    // scrolls 3 to 2, x = 10 stays at 2, right returns to 3, top gives row 9, bottom returns to
    // 10, and the corner moves only the column, to 2.
    const Case cases[] = {
        {9, h / 2, 2, 10},     // left edge
        {10, h / 2, 2, 10},    // just inside: no scroll
        {w - 5, h / 2, 3, 10}, // right edge
        {w / 2, 5, 3, 9},      // top edge
        {w / 2, h - 5, 3, 10}, // bottom edge
        {5, 5, 2, 10},         // a corner scrolls across only
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(std::to_string(k.x) + "," + std::to_string(k.y));
        DWORD effect = DROPEFFECT_COPY;
        TextData data("x");
        // Enter, one DragOver and leave make exactly one scroll step per case.
        target->DragEnter(data.GetInterface(), 0, Screen(k.x, k.y), &effect);
        target->DragOver(0, Screen(k.x, k.y), &effect);
        target->DragLeave();
        EXPECT_EQ(grid.GetFirstVisibleColumn(), k.left);
        EXPECT_EQ(grid.GetFirstVisibleRow(), k.top);
    }
}
