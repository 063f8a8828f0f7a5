// Rows added, inserted and removed through the grid object, with their cells
// and heights moving along, and the single-cell selection.
#include <gtest/gtest.h>

#include <string>
#include <vector>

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
