// Rows and columns added, inserted and removed through the grid object, with
// their cells, sizes and defaults moving along; the selection the grid keeps
// and enumerates; the frame drawn round the current range.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AfxTestDriver.h"
#include "DrawCanvas.h"
#include "UGCtrl.h"

namespace
{
// A grid whose rows hold "r0", "r1", ... in column 0 and their own heights.
void MakeGrid(CUGCtrl& grid, int rows)
{
    grid.SetColumnCount(2, 0);
    grid.SetRowCount(rows, 0);
    for (int r = 0; r < rows; ++r)
    {
        grid.SetCellText(0, r, ("r" + std::to_string(r)).c_str());
        grid.SetRowHeight(r, 20 + r);
    }
}

std::vector<std::string> Column0(CUGCtrl& grid)
{
    std::vector<std::string> texts;
    for (int r = 0; r < grid.GetRowCount(); ++r)
    {
        const char* text = grid.GetCellText(0, r);
        texts.push_back(text ? text : "");
    }
    return texts;
}

std::vector<int> Heights(CUGCtrl& grid)
{
    std::vector<int> heights;
    for (int r = 0; r < grid.GetRowCount(); ++r)
        heights.push_back(grid.RowHeight(r));
    return heights;
}
} // namespace

TEST(GridRowShape, AddInsertAndRemoveMoveCellsAndHeights)
{
    struct Case
    {
        const char* what;
        int (*change)(CUGCtrl&);
        int answer;
        std::vector<std::string> texts;
        std::vector<int> heights;
    };
    const Case cases[] = {
        {"add", [](CUGCtrl& g) { return g.AddRow(); }, 0, {"r0", "r1", "r2", ""}, {20, 21, 22, 20}},
        {"insert at 1", [](CUGCtrl& g) { return g.InsertRowBefore(1); }, 0, {"r0", "", "r1", "r2"}, {20, 20, 21, 22}},
        {"insert at 0", [](CUGCtrl& g) { return g.InsertRowBefore(0); }, 0, {"", "r0", "r1", "r2"}, {20, 20, 21, 22}},
        {"insert past the end", [](CUGCtrl& g) { return g.InsertRowBefore(4); }, 1, {"r0", "r1", "r2"}, {20, 21, 22}},
        {"insert before -1", [](CUGCtrl& g) { return g.InsertRowBefore(-1); }, 1, {"r0", "r1", "r2"}, {20, 21, 22}},
        {"remove the middle", [](CUGCtrl& g) { return g.RemoveRow(1); }, 0, {"r0", "r2"}, {20, 22}},
        {"remove the last", [](CUGCtrl& g) { return g.RemoveRow(2); }, 0, {"r0", "r1"}, {20, 21}},
        {"remove past the end", [](CUGCtrl& g) { return g.RemoveRow(3); }, 1, {"r0", "r1", "r2"}, {20, 21, 22}},
        {"remove -1", [](CUGCtrl& g) { return g.RemoveRow(-1); }, 1, {"r0", "r1", "r2"}, {20, 21, 22}},
    };
    for (const Case& c : cases)
    {
        CUGCtrl grid;
        MakeGrid(grid, 3);
        grid.SetDefaultRowHeight(20);
        EXPECT_EQ(c.answer, c.change(grid)) << c.what;
        EXPECT_EQ(c.texts, Column0(grid)) << c.what;
        EXPECT_EQ(c.heights, Heights(grid)) << c.what;
    }
}

TEST(GridRowShape, RemovingARowNeverStoredStillDropsTheCount)
{
    CUGCtrl grid;
    grid.SetColumnCount(2, 0);
    grid.SetRowCount(4, 0);
    grid.SetCellText(0, 0, "a");
    EXPECT_EQ(0, grid.RemoveRow(3));
    EXPECT_EQ(3, grid.GetRowCount());
    // An insert before a row the source never stored adds a row too.
    EXPECT_EQ(0, grid.InsertRowBefore(2));
    EXPECT_EQ(4, grid.GetRowCount());
    // Emptied down to nothing and grown again.
    while (grid.GetRowCount() > 0)
        ASSERT_EQ(0, grid.RemoveRow(0));
    EXPECT_EQ(1, grid.RemoveRow(0));
    EXPECT_EQ(0, grid.AddRow());
    EXPECT_EQ(1, grid.GetRowCount());
    const char* left = grid.GetCellText(0, 0);
    EXPECT_TRUE(left == nullptr || *left == '\0') << left;
}

TEST(GridSelection, SingleCellJoinsTheBlocksAndClearingEmptiesThem)
{
    CUGCtrl grid;
    MakeGrid(grid, 4);
    grid.m_GI->m_multiSelect->SetMode(UG_MULTISELECT_CELL);
    EXPECT_EQ(0, grid.SelectSingleCell(1, 2));
    EXPECT_EQ(0, grid.SelectSingleCell(0, 0));
    EXPECT_TRUE(grid.m_GI->m_multiSelect->IsSelected(1, 2));
    EXPECT_TRUE(grid.m_GI->m_multiSelect->IsSelected(0, 0));
    EXPECT_FALSE(grid.m_GI->m_multiSelect->IsSelected(1, 1));

    grid.GotoCell(1, 3);
    EXPECT_EQ(0, grid.ClearSelection());
    EXPECT_EQ(0, grid.m_GI->m_multiSelect->GetBlockCount());
    EXPECT_FALSE(grid.m_GI->m_multiSelect->IsSelected(1, 2));
    EXPECT_EQ(1, grid.m_GI->m_dragCol);
    EXPECT_EQ(3, grid.m_GI->m_dragRow);
}

namespace
{
// Three columns: row 0 holds "c0".."c2", each column's default cell the text
// "d0".."d2" (shown in row 1, never written), widths 50, 60, 70.
void MakeColumns(CUGCtrl& grid)
{
    grid.SetDefaultColumnWidth(40);
    grid.SetColumnCount(3, 0);
    grid.SetRowCount(2, 0);
    for (int c = 0; c < 3; ++c)
    {
        grid.SetCellText(c, 0, ("c" + std::to_string(c)).c_str());
        CUGCell cell;
        cell.SetString(("d" + std::to_string(c)).c_str());
        grid.SetColumnDefaultCell(c, &cell);
        grid.SetColumnWidth(c, 50 + 10 * c);
    }
}

// Per column: "row 0 text/row 1 text/width/source column".
std::vector<std::string> Columns(CUGCtrl& grid)
{
    std::vector<std::string> columns;
    for (int c = 0; c < grid.GetColumnCount(); ++c)
    {
        std::string text;
        for (int r = 0; r < 2; ++r)
        {
            const char* t = grid.GetCellText(c, r);
            text += std::string(t ? t : "") + "/";
        }
        columns.push_back(text + std::to_string(grid.ColumnWidth(c)) + "/" +
                          std::to_string(grid.GetDataSourceColumn(c)));
    }
    return columns;
}
} // namespace

TEST(GridColumnShape, AddInsertAndRemoveMoveCellsWidthsDefaultsAndSourceColumns)
{
    struct Case
    {
        const char* what;
        int (*change)(CUGCtrl&);
        int answer;
        std::vector<std::string> columns;
    };
    const std::vector<std::string> unchanged = {"c0/d0/50/0", "c1/d1/60/1", "c2/d2/70/2"};
    const Case cases[] = {
        {"add", [](CUGCtrl& g) { return g.AddColumn(); }, 0, {"c0/d0/50/0", "c1/d1/60/1", "c2/d2/70/2", "//40/3"}},
        {"insert before 1",
         [](CUGCtrl& g) { return g.InsertColumnBefore(1); },
         0,
         {"c0/d0/50/0", "//40/1", "c1/d1/60/2", "c2/d2/70/3"}},
        {"insert before 0",
         [](CUGCtrl& g) { return g.InsertColumnBefore(0); },
         0,
         {"//40/0", "c0/d0/50/1", "c1/d1/60/2", "c2/d2/70/3"}},
        {"insert before the last",
         [](CUGCtrl& g) { return g.InsertColumnBefore(2); },
         0,
         {"c0/d0/50/0", "c1/d1/60/1", "//40/2", "c2/d2/70/3"}},
        {"insert past the end", [](CUGCtrl& g) { return g.InsertColumnBefore(3); }, 1, unchanged},
        {"insert before -1", [](CUGCtrl& g) { return g.InsertColumnBefore(-1); }, 1, unchanged},
        {"remove the middle", [](CUGCtrl& g) { return g.RemoveColumn(1); }, 0, {"c0/d0/50/0", "c2/d2/70/1"}},
        {"remove the first", [](CUGCtrl& g) { return g.RemoveColumn(0); }, 0, {"c1/d1/60/0", "c2/d2/70/1"}},
        {"remove the last", [](CUGCtrl& g) { return g.RemoveColumn(2); }, 0, {"c0/d0/50/0", "c1/d1/60/1"}},
        {"remove past the end", [](CUGCtrl& g) { return g.RemoveColumn(3); }, 1, unchanged},
        {"remove -1", [](CUGCtrl& g) { return g.RemoveColumn(-1); }, 1, unchanged},
    };
    for (const Case& c : cases)
    {
        CUGCtrl grid;
        MakeColumns(grid);
        ASSERT_EQ(unchanged, Columns(grid));
        EXPECT_EQ(c.answer, c.change(grid)) << c.what;
        EXPECT_EQ(c.columns, Columns(grid)) << c.what;
        // Heading cells of the store stay where they were.
        EXPECT_STREQ("corner", (grid.SetCellText(-1, -1, "corner"), grid.GetCellText(-1, -1))) << c.what;
    }
}

TEST(GridColumnShape, MovedColumnsKeepShowingTheirOwnCells)
{
    // Column 2 moved to the front: the grid shows source columns 2, 0, 1.
    CUGCtrl grid;
    MakeColumns(grid);
    ASSERT_EQ(0, grid.MoveColumn(2, 0, 1));
    ASSERT_EQ((std::vector<std::string>{"c2/d2/70/2", "c0/d0/50/0", "c1/d1/60/1"}), Columns(grid));

    // A new column before the one showing source column 0: every other
    // column still shows its own cells, the new one none of theirs.
    EXPECT_EQ(0, grid.InsertColumnBefore(1));
    EXPECT_EQ((std::vector<std::string>{"c2/d2/70/3", "//40/0", "c0/d0/50/1", "c1/d1/60/2"}), Columns(grid));
    EXPECT_EQ(0, grid.SetCellText(1, 0, "new"));
    EXPECT_EQ((std::vector<std::string>{"c2/d2/70/3", "new//40/0", "c0/d0/50/1", "c1/d1/60/2"}), Columns(grid));

    // Removing it again gives back the moved layout.
    EXPECT_EQ(0, grid.RemoveColumn(1));
    EXPECT_EQ((std::vector<std::string>{"c2/d2/70/2", "c0/d0/50/0", "c1/d1/60/1"}), Columns(grid));
}

TEST(GridColumnShape, AnEmptyStoreRefusesInsertAndRemoveAndTheCountStays)
{
    CUGCtrl grid;
    grid.SetColumnCount(2, 0);
    grid.SetRowCount(2, 0);
    EXPECT_EQ(1, grid.InsertColumnBefore(0));
    EXPECT_EQ(1, grid.RemoveColumn(1));
    EXPECT_EQ(2, grid.GetColumnCount());
    // Appending needs nothing stored.
    EXPECT_EQ(0, grid.AddColumn());
    EXPECT_EQ(3, grid.GetColumnCount());
    // Down to no column at all, and the current column with it.
    grid.SetCellText(0, 0, "x");
    grid.GotoCell(2, 1);
    while (grid.GetColumnCount() > 0)
        ASSERT_EQ(0, grid.RemoveColumn(grid.GetColumnCount() - 1));
    EXPECT_EQ(-1, grid.GetCurrentColumn());
    EXPECT_EQ(1, grid.RemoveColumn(0));
}

namespace
{
std::vector<std::string> Selected(CUGCtrl& grid)
{
    std::vector<std::string> cells;
    int column = -9, row = -9;
    for (int more = grid.EnumFirstSelected(&column, &row) == 0; more && cells.size() < 100;
         more = grid.EnumNextSelected(&column, &row) == 0)
        cells.push_back(std::to_string(column) + "," + std::to_string(row));
    return cells;
}

std::vector<std::string> Blocks(CUGCtrl& grid)
{
    std::vector<std::string> blocks;
    int l = -9, t = -9, r = -9, b = -9;
    for (int more = grid.EnumFirstBlock(&l, &t, &r, &b) == 0; more && blocks.size() < 100;
         more = grid.EnumNextBlock(&l, &t, &r, &b) == 0)
        blocks.push_back(drawtest::Text(RECT{l, t, r, b}));
    return blocks;
}
} // namespace

TEST(GridSelection, RangesAreEnumeratedCellByCellAndBlockByBlockInOrder)
{
    CUGCtrl grid;
    grid.SetColumnCount(5, 0);
    grid.SetRowCount(6, 0);
    grid.GotoCell(0, 0);
    ASSERT_EQ(0, grid.EnableMultipleSelection(1));
    EXPECT_EQ(UG_MULTISELECT_CELL, grid.m_GI->m_multiSelect->GetMode());

    // Given from the bottom right to the top left, and then a second range.
    EXPECT_EQ(0, grid.SelectCellRange(2, 3, 0, 0));
    EXPECT_EQ(0, grid.SelectCellRange(3, 4, 4, 5));
    EXPECT_EQ((std::vector<std::string>{"(0,0,2,3)", "(3,4,4,5)"}), Blocks(grid));
    // The target is the last cell given; the current cell stays.
    EXPECT_EQ(4, grid.m_GI->m_dragCol);
    EXPECT_EQ(5, grid.m_GI->m_dragRow);
    EXPECT_EQ(0, grid.GetCurrentColumn());

    std::vector<std::string> expected;
    for (int r = 0; r <= 3; ++r)
        for (int c = 0; c <= 2; ++c)
            expected.push_back(std::to_string(c) + "," + std::to_string(r));
    expected.insert(expected.end(), {"3,4", "4,4", "3,5", "4,5"});
    EXPECT_EQ(expected, Selected(grid));

    struct Probe
    {
        int column, row, selected, block;
    };
    for (const Probe& p : {Probe{1, 2, 1, 0}, Probe{4, 5, 1, 1}, Probe{3, 3, 0, 0}, Probe{4, 0, 0, 0}})
    {
        int block = -7;
        EXPECT_EQ(p.selected, grid.IsCellSelected(p.column, p.row, &block) != 0) << p.column << "," << p.row;
        EXPECT_EQ(p.block, block) << p.column << "," << p.row;
    }

    // A range reaching past the grid changes nothing.
    for (const RECT& r : {RECT{0, 0, 5, 1}, RECT{-1, 0, 1, 1}, RECT{0, 0, 1, 6}, RECT{0, -1, 1, 1}})
        EXPECT_EQ(1, grid.SelectCellRange(r.left, r.top, r.right, r.bottom)) << drawtest::Text(r);
    EXPECT_EQ(2u, Blocks(grid).size());
    EXPECT_EQ(4, grid.m_GI->m_dragCol);

    // Switched off, the blocks go and a range only moves the target.
    EXPECT_EQ(0, grid.EnableMultipleSelection(0));
    EXPECT_EQ(UG_MULTISELECT_OFF, grid.m_GI->m_multiSelect->GetMode());
    EXPECT_TRUE(Blocks(grid).empty());
    EXPECT_EQ(0, grid.SelectCellRange(1, 1, 2, 2));
    EXPECT_TRUE(Blocks(grid).empty());
    EXPECT_EQ(2, grid.m_GI->m_dragCol);
    // Without blocks the enumeration gives the current cell alone.
    EXPECT_EQ((std::vector<std::string>{"0,0"}), Selected(grid));
    int block = -7;
    EXPECT_EQ(0, grid.IsCellSelected(0, 0, &block));
    EXPECT_EQ(0, block);
}

TEST(GridSelection, WholeRowHighlightSelectsWholeRows)
{
    CUGCtrl grid;
    grid.SetColumnCount(4, 0);
    grid.SetRowCount(5, 0);
    grid.GotoCell(0, 1);
    grid.m_GI->m_bExtendToEdge = 1;
    ASSERT_EQ(0, grid.SetWholeRowHighlight(1, 0));
    EXPECT_EQ(1, grid.m_GI->m_highlightRowFlag);
    EXPECT_EQ(0, grid.m_GI->m_bExtendToEdge);
    // Multiple selection on afterwards picks the row mode too.
    ASSERT_EQ(0, grid.EnableMultipleSelection(1));
    EXPECT_EQ(UG_MULTISELECT_ROW, grid.m_GI->m_multiSelect->GetMode());
    EXPECT_EQ(0, grid.SelectCellRange(2, 3, 2, 2));
    EXPECT_EQ((std::vector<std::string>{"(0,2,4,3)"}), Blocks(grid));
    // One answer per selected row, in column 0.
    EXPECT_EQ((std::vector<std::string>{"0,2", "0,3"}), Selected(grid));

    // Off again: cell mode, the blocks gone.
    ASSERT_EQ(0, grid.SetWholeRowHighlight(0, 1));
    EXPECT_EQ(0, grid.m_GI->m_highlightRowFlag);
    EXPECT_EQ(UG_MULTISELECT_CELL, grid.m_GI->m_multiSelect->GetMode());
    EXPECT_TRUE(Blocks(grid).empty());
    // On with the selection already on: the mode turns to rows at once.
    ASSERT_EQ(0, grid.SetWholeRowHighlight(1, 1));
    EXPECT_EQ(UG_MULTISELECT_ROW, grid.m_GI->m_multiSelect->GetMode());
    EXPECT_EQ(1, grid.m_GI->m_bExtendToEdge);
}

namespace
{
const COLORREF kPaper = RGB(200, 220, 255);
const COLORREF kGrey = RGB(120, 120, 120);

uint32_t At(const afxtest::Picture& picture, int x, int y)
{
    return picture.At(x, y);
}
} // namespace

TEST(GridRangeFrame, FramesTheCurrentCellTheOneBlockOrNoMore)
{
    // A grid of 60 x 20 cells in a 300 x 200 cell area, drawn on a canvas.
    struct Case
    {
        const char* name;
        int multiple;
        std::vector<RECT> ranges; // selected with SelectCellRange
        RECT framed;              // where the frame must be
        bool outer;               // outer frame and handle
    };
    const RECT current = {60, 20, 120, 40}; // cell (1, 1)
    const Case cases[] = {
        {"rangeframe_current", 0, {}, current, true},
        {"rangeframe_one_block", 1, {RECT{1, 2, 2, 4}}, RECT{60, 40, 180, 100}, true},
        {"rangeframe_two_blocks", 1, {RECT{1, 2, 2, 4}, RECT{3, 0, 3, 0}}, current, false},
    };
    for (const Case& c : cases)
    {
        CUGCtrl grid;
        grid.SetDefaultColumnWidth(60);
        grid.SetColumnCount(4, 0);
        grid.SetRowCount(6, 0);
        grid.SetDefaultRowHeight(20);
        for (int r = 0; r < 6; ++r)
            grid.SetRowHeight(r, 20);
        grid.m_GI->m_gridWidth = 300;
        grid.m_GI->m_gridHeight = 200;
        grid.EnableMultipleSelection(c.multiple);
        for (const RECT& r : c.ranges)
            ASSERT_EQ(0, grid.SelectCellRange(r.left, r.top, r.right, r.bottom)) << c.name;

        drawtest::Canvas canvas(300, 200);
        canvas.dc.FillSolidRect(0, 0, 300, 200, kPaper);
        HPEN red = ::CreatePen(PS_SOLID, 3, RGB(255, 0, 0));
        const HGDIOBJ before = ::SelectObject(canvas.hdc, red);
        RECT given = current;
        EXPECT_EQ(0, grid.DrawRangeFrame(&canvas.dc, &given)) << c.name;
        // The caller's pen is back.
        EXPECT_EQ(static_cast<HGDIOBJ>(red), ::GetCurrentObject(canvas.hdc, OBJ_PEN)) << c.name;
        ::SelectObject(canvas.hdc, before);
        ::DeleteObject(red);

        const afxtest::Picture picture = canvas.Picture();
        EXPECT_FALSE(picture.Save(c.name).empty()) << c.name;
        const uint32_t white = afxtest::Rgb(RGB(255, 255, 255));
        const uint32_t black = afxtest::Rgb(RGB(0, 0, 0));
        const uint32_t paper = afxtest::Rgb(kPaper);
        const uint32_t grey = afxtest::Rgb(kGrey);
        const RECT& f = c.framed;
        const int midX = (f.left + f.right) / 2, midY = (f.top + f.bottom) / 2;
        // Raised: white at the top and left, black at the right and bottom.
        EXPECT_EQ(white, At(picture, f.left, midY)) << c.name;
        EXPECT_EQ(white, At(picture, midX, f.top)) << c.name;
        EXPECT_EQ(black, At(picture, f.right - 1, midY)) << c.name;
        EXPECT_EQ(black, At(picture, midX, f.bottom - 1)) << c.name;
        EXPECT_EQ(paper, At(picture, midX, midY)) << c.name;
        // The outer frame just outside, and the handle on the corner.
        const uint32_t outside = c.outer ? black : paper;
        EXPECT_EQ(outside, At(picture, f.left - 1, midY)) << c.name;
        EXPECT_EQ(outside, At(picture, midX, f.top - 1)) << c.name;
        EXPECT_EQ(outside, At(picture, f.right, midY)) << c.name;
        EXPECT_EQ(outside, At(picture, midX, f.bottom)) << c.name;
        EXPECT_EQ(c.outer ? grey : paper, At(picture, f.right + 1, f.bottom + 1)) << c.name;
        EXPECT_EQ(c.outer ? white : paper, At(picture, f.right + 3, f.bottom + 3)) << c.name;
        // Nothing drawn away from the frame.
        const RECT away = {f.left - 8, f.top - 8, f.right + 8, f.bottom + 8};
        for (int y = 0; y < 200; y += 3)
            for (int x = 0; x < 300; x += 3)
                if (x < away.left || x >= away.right || y < away.top || y >= away.bottom)
                    ASSERT_EQ(paper, At(picture, x, y)) << c.name << " at " << x << "," << y;
    }

    // Nothing to draw on, or nothing to frame.
    CUGCtrl grid;
    RECT empty = {5, 5, 5, 5};
    drawtest::Canvas canvas(10, 10);
    EXPECT_EQ(1, grid.DrawRangeFrame(nullptr, &empty));
    EXPECT_EQ(1, grid.DrawRangeFrame(&canvas.dc, nullptr));
    EXPECT_EQ(1, grid.DrawRangeFrame(&canvas.dc, &empty));
}
