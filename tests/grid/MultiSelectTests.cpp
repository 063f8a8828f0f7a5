// The selection model, the repaint ranges and the pointer tables.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "FakeGrid.h"
#include "UGMultiSelect.h"
#include "UGPaintRangeList.h"
#include "UGPortableSystem.h"
#include "UGPtrList.h"

namespace
{
// Each test gets a selection in cell mode tied to a fake grid of 10 columns and 20 rows.
class SelectTest : public ::testing::Test
{
protected:
    SelectTest()
    {
        select.SetGrid(&grid);
        select.SetMode(UG_MULTISELECT_CELL);
    }
    std::vector<std::pair<int, int>> Enumerate()
    {
        std::vector<std::pair<int, int>> cells;
        int c = 0, r = 0;
        // The loop ends at the first non-zero answer; the cap of 1001 cells stops an enumeration
        // that never ends from hanging the test.
        for (int result = select.EnumFirst(&c, &r); result == 0; result = select.EnumNext(&c, &r))
        {
            cells.push_back({c, r});
            if (cells.size() > 1000)
                break;
        }
        return cells;
    }

    // system and scope are declared before grid and select, so the system services exist before
    // them and outlive them.
    CUGPortableSystem system{"pl-PL"};
    CUGSystemServicesScope scope{&system};
    FakeGrid grid{10, 20};
    CUGMultiSelect select;
};
} // namespace

TEST_F(SelectTest, ClickAndShiftClickEnumerateRowByRow)
{
    // A plain click starts a block at (0,0) and a shift click at (2,3) extends that block instead
    // of starting another.
    select.OnLeftClick(0, 0, 0);
    select.OnLeftClick(2, 3, UG_MK_SHIFT);
    grid.currentColumn = 2;
    grid.currentRow = 3;
    EXPECT_EQ(1, select.GetBlockCount());
    int l, t, r, b;
    EXPECT_EQ(0, select.GetTotalRange(&l, &t, &r, &b));
    EXPECT_EQ((std::vector<int>{0, 0, 2, 3}), (std::vector<int>{l, t, r, b}));
    std::vector<std::pair<int, int>> expected;
    for (int row = 0; row <= 3; ++row)
        for (int column = 0; column <= 2; ++column)
            expected.push_back({column, row});
    // Enumeration runs row by row and left to right inside the block: (0,0), (1,0), (2,0), (0,1)
    // and so on to (2,3).
    EXPECT_EQ(expected, Enumerate());
    // The grid heard of the start and the extension.
    ASSERT_EQ(2u, grid.updates.size());
    EXPECT_EQ(2, grid.updates[1].right);
    EXPECT_EQ(3, grid.updates[1].bottom);
}

TEST_F(SelectTest, ExtendingRepaintsOnlyWhatChanged)
{
    // Growing the block from (1,1)-(3,2) to (1,1)-(4,5) needs two ranges: rows 3 to 5 across the
    // columns and column 4 across the rows.
    select.StartBlock(1, 1);
    select.ExtendBlock(3, 2);
    grid.repaint.Clear();
    select.ExtendBlock(4, 5);
    EXPECT_EQ(2, grid.repaint.GetRangeCount());
    EXPECT_TRUE(grid.repaint.Contains(2, 4)); // new rows, across the columns
    EXPECT_TRUE(grid.repaint.Contains(4, 1)); // new column, across the rows
    EXPECT_FALSE(grid.repaint.Contains(0, 0));
    // A selection with no grid and no block refuses to extend with 1.
    EXPECT_EQ(1, CUGMultiSelect().ExtendBlock(1, 1));
}

TEST_F(SelectTest, WithoutBlocksTheCurrentCellIsEnumeratedAndIndexIsZero)
{
    // With no blocks the current cell stands in: EnumFirst gives (4,7), EnumNext ends at once,
    // IsSelected answers 0 with index 0, and the origin and current block answer 1.
    grid.currentColumn = 4;
    grid.currentRow = 7;
    int c = -9, r = -9;
    EXPECT_EQ(0, select.EnumFirst(&c, &r));
    EXPECT_EQ(4, c);
    EXPECT_EQ(7, r);
    int index = 55;
    EXPECT_EQ(0, select.IsSelected(1, 1, &index));
    EXPECT_EQ(0, index);
    EXPECT_EQ(1, select.EnumNext(&c, &r));
    EXPECT_EQ(1, select.GetOrigin(&c, &r));
    EXPECT_EQ(1, select.GetCurrentBlock(&c, &r, &c, &r));
}

TEST_F(SelectTest, ToggleTwiceDeselects)
{
    // The first toggle adds a selected one-cell block, the second turns it off, yet the block
    // stays, so the count is still 1.
    select.ToggleCell(5, 5);
    EXPECT_EQ(1, select.IsSelected(5, 5));
    select.ToggleCell(5, 5);
    EXPECT_EQ(0, select.IsSelected(5, 5));
    EXPECT_EQ(1, select.GetBlockCount());

    // Inside a selected block a toggle starts a deselected one-cell block.
    select.ClearAll();
    // Toggling (1,1) inside block (0,0)-(3,3) deselects only that cell; (2,2) stays selected.
    select.StartBlock(0, 0);
    select.ExtendBlock(3, 3);
    select.ToggleCell(1, 1);
    EXPECT_EQ(0, select.IsSelected(1, 1));
    EXPECT_EQ(1, select.IsSelected(2, 2));
}

TEST_F(SelectTest, FirstOrLastContainingBlockDecides)
{
    // By default the last block containing a cell decides: the deselected toggle block, index 1,
    // wins for (1,1).
    select.StartBlock(0, 0);
    select.ExtendBlock(2, 2);
    select.ToggleCell(1, 1); // second block, deselected
    int index = -1;
    EXPECT_EQ(0, select.IsSelected(1, 1, &index));
    EXPECT_EQ(1, index);
    // With FIRSTDECIDES the earliest containing block decides, so (1,1) reads as selected through
    // block 0.
    select.SetMode(UG_MULTISELECT_CELL | UG_MULTISELECT_FIRSTDECIDES);
    select.StartBlock(0, 0);
    select.ExtendBlock(2, 2);
    select.ToggleCell(1, 1);
    EXPECT_EQ(1, select.IsSelected(1, 1, &index));
    EXPECT_EQ(0, index);
    EXPECT_EQ(1, select.IsRowSelected(1));
    EXPECT_EQ(0, select.IsRowSelected(3));
}

TEST_F(SelectTest, WholeRowBlocksSpanTheColumns)
{
    // In row mode a block spans all columns, 0 to 10 here, and any column counts as selected.
    select.SetMode(UG_MULTISELECT_ROW);
    select.OnLeftClick(3, 4, 0);
    select.OnLeftClick(3, 6, UG_MK_SHIFT);
    int l, t, r, b;
    select.GetCurrentBlock(&l, &t, &r, &b);
    EXPECT_EQ((std::vector<int>{0, 4, 10, 6}), (std::vector<int>{l, t, r, b}));
    EXPECT_EQ(1, select.IsColumnSelected(7));
    grid.currentColumn = 3;
    grid.currentRow = 4;
    // One answer per row, with the left bound as column.
    EXPECT_EQ((std::vector<std::pair<int, int>>{{0, 4}, {0, 5}, {0, 6}}), Enumerate());
}

TEST_F(SelectTest, ClicksKeysAndDrags)
{
    // A control click adds a second block instead of replacing the first.
    select.OnLeftClick(1, 1, 0);
    select.OnLeftClick(4, 4, UG_MK_CONTROL);
    EXPECT_EQ(2, select.GetBlockCount());
    // A right click on a selected cell keeps the selection.
    EXPECT_NE(0, select.OnRightClick(1, 1, 0));
    EXPECT_EQ(2, select.GetBlockCount());
    // A right click outside the selection answers 0 and replaces the blocks with a single one.
    EXPECT_EQ(0, select.OnRightClick(8, 8, 0));
    EXPECT_EQ(1, select.GetBlockCount());

    // The shift key state comes from the portable system, so holding it makes a key move extend
    // the existing block to (9,9).
    system.SetKeyDown(UG_VK_SHIFT, true);
    select.OnKeyMove(9, 9);
    system.SetKeyDown(UG_VK_SHIFT, false);
    EXPECT_EQ(1, select.GetBlockCount());
    EXPECT_EQ(1, select.IsSelected(9, 9));

    grid.repaint.Clear();
    // Without shift a key move starts a new block at (2,2) and repaints the cells of the old one.
    select.OnKeyMove(2, 2);
    EXPECT_EQ(1, select.GetBlockCount());
    EXPECT_EQ(0, select.IsSelected(9, 9));
    EXPECT_TRUE(grid.repaint.Contains(9, 9)); // the old selection is repainted

    // A drag extends from the origin (2,2) to (3,4).
    select.OnDrag(3, 4, 0);
    int l, t, r, b;
    select.GetCurrentBlock(&l, &t, &r, &b);
    EXPECT_EQ((std::vector<int>{2, 2, 3, 4}), (std::vector<int>{l, t, r, b}));
    int origin = 0, originRow = 0;
    EXPECT_EQ(0, select.GetOrigin(&origin, &originRow));
    EXPECT_EQ(2, origin);
}

TEST_F(SelectTest, BlocksEnumerateInTheOrderStarted)
{
    // The second block starts at (1,2) and is extended up and left to (0,0); its bounds come back
    // ordered as 0,0,1,2.
    select.StartBlock(5, 5);
    select.StartBlock(1, 2);
    select.ExtendBlock(0, 0);
    int l, t, r, b;
    ASSERT_EQ(0, select.EnumFirstBlock(&l, &t, &r, &b));
    EXPECT_EQ(5, l);
    ASSERT_EQ(0, select.EnumNextBlock(&l, &t, &r, &b));
    EXPECT_EQ((std::vector<int>{0, 0, 1, 2}), (std::vector<int>{l, t, r, b}));
    // Past the last block the enumeration keeps answering 1.
    EXPECT_EQ(1, select.EnumNextBlock(&l, &t, &r, &b));
    EXPECT_EQ(1, select.EnumNextBlock(&l, &t, &r, &b));
}

TEST(PaintRangeList, RangesBoundsAndListedCells)
{
    CUGPaintRangeList list;
    int l = 9, t = 9, r = 9, b = 9;
    // An empty list answers 0 and zeroes every bound.
    EXPECT_EQ(0, list.GetBounds(&l, &t, &r, &b));
    EXPECT_EQ(0, l + t + r + b);
    list.AddRange(2, 2, 3, 3);
    list.AddCell(7, 1);
    // The bounds enclose both the range and the added cell: left 2, top 1, right 7, bottom 3.
    EXPECT_EQ(1, list.GetBounds(&l, &t, &r, &b));
    EXPECT_EQ((std::vector<int>{2, 1, 7, 3}), (std::vector<int>{l, t, r, b}));
    EXPECT_EQ(1, list.Contains(3, 2));
    EXPECT_EQ(0, list.Contains(5, 2)); // inside the bounds, in no range
    // After widening, (2,1) inside both the grown first range and the bounds is contained, while
    // (0,0), outside the bounds, is not.
    list.WidenFirstRange(0, 0);
    EXPECT_EQ(0, list.Contains(0, 0)); // the first range grew, the bounds did not
    EXPECT_EQ(1, list.Contains(2, 1));
    // Listed cells are kept apart from the ranges; Clear empties both.
    list.AddListedCell(4, 4);
    EXPECT_EQ(1, list.IsCellListed(4, 4));
    EXPECT_EQ(0, list.IsCellListed(4, 5));
    list.Clear();
    EXPECT_EQ(0, list.Contains(3, 2));
    EXPECT_EQ(0, list.IsCellListed(4, 4));
}

TEST(PtrList, IndicesAreStableAndFreeEntriesAreReused)
{
    CUGPtrList list;
    int objects[12];
    // The first entry gets index 0 and a capacity of 10; the eleventh grows the capacity to 20.
    EXPECT_EQ(0, list.AddEntry(&objects[0], 5));
    EXPECT_EQ(10, list.GetCapacity());
    for (int i = 1; i < 10; ++i)
        EXPECT_EQ(i, list.AddEntry(&objects[i]));
    EXPECT_EQ(10, list.AddEntry(&objects[10]));
    EXPECT_EQ(20, list.GetCapacity());
    // A removed entry reads as null, is no longer found, drops out of the used count and is the
    // next index handed out.
    EXPECT_EQ(0, list.RemoveEntry(3));
    EXPECT_EQ(nullptr, list.GetPointerAt(3));
    EXPECT_EQ(-1, list.FindPointer(&objects[3]));
    EXPECT_EQ(10, list.GetUsedCount());
    EXPECT_EQ(3, list.AddEntry(&objects[11]));
    EXPECT_EQ(&objects[10], list.GetPointerAt(10));
    EXPECT_EQ(10, list.FindPointer(&objects[10]));

    EXPECT_EQ(5, list.GetValueAt(0));
    EXPECT_EQ(0, list.SetValueAt(0, 6));
    EXPECT_EQ(6, list.GetValueAt(0));
    // A free slot answers 2, an index past the capacity or negative answers 1, and out-of-range
    // reads give 0 or null.
    EXPECT_EQ(2, list.SetValueAt(15, 1)); // a free entry
    EXPECT_EQ(1, list.SetValueAt(20, 1));
    EXPECT_EQ(1, list.SetValueAt(-1, 1));
    EXPECT_EQ(0, list.GetValueAt(99));
    EXPECT_EQ(nullptr, list.GetPointerAt(-1));
    EXPECT_EQ(1, list.RemoveEntry(20));
    // Removing a slot that is already free answers 0 and leaves the used count at 11.
    EXPECT_EQ(0, list.RemoveEntry(15));
    EXPECT_EQ(11, list.GetUsedCount());

    // RemoveAll gives back the whole table, so adding starts again at index 0.
    list.RemoveAll();
    EXPECT_EQ(0, list.GetCapacity());
    EXPECT_EQ(0, list.GetUsedCount());
    EXPECT_EQ(0, list.AddEntry(&objects[0]));
}
