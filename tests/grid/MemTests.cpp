// The in-memory data source: sparse storage in both directions, the shape
// operations, search with wrap-around and the stable sort.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "FakeGrid.h"
#include "MemCells.h"
#include "UGCell.h"
#include "UGMem.h"
#include "UGPortableSystem.h"

namespace
{
// MemTest gives each test a fresh store through the inherited mem, Write and Read; Read answers
// "(none)" for a slot without a cell and "(empty)" for an empty string, as the assertions below
// expect, so whole columns can be compared as text.
class MemTest : public MemCells
{
protected:
    // The texts of one column, rows 0..count-1.
    std::string Column(int column, int count)
    {
        std::string all;
        for (int r = 0; r < count; ++r)
            all += (r ? "," : "") + Read(column, r);
        return all;
    }
};
} // namespace

// One write at (3,5) into an empty store makes the store hold rows 0 to 5. Reads of a row or a
// column that holds no cell answer 1, whether or not the row itself exists.
TEST_F(MemTest, WritingGrowsRowsAndCellsOnDemand)
{
    Write(3, 5, "x");
    EXPECT_EQ(6, mem.GetStoredRowCount());
    // CountRows here answers the highest stored row (5), not the six stored rows; the row test
    // below agrees, answering 2 with rows 0 to 2 stored.
    EXPECT_EQ(5, mem.CountRows());
    CUGCell cell;
    EXPECT_EQ(1, mem.ReadCell(0, 2, &cell)); // the row exists, with no cells
    EXPECT_EQ(1, mem.ReadCell(0, 5, &cell)); // the node exists, with no cell
    EXPECT_EQ(1, mem.ReadCell(4, 5, &cell));
    EXPECT_EQ(1, mem.ReadCell(0, 6, &cell));
    EXPECT_EQ("x", Read(3, 5));

    // A negative row and column are stored like any other cell: the first stored row drops to -1
    // and the cell at (3,5) keeps its place.
    Write(-1, -1, "corner");
    EXPECT_EQ("corner", Read(-1, -1));
    EXPECT_EQ(-1, mem.GetFirstStoredRow());
    EXPECT_EQ("x", Read(3, 5));
}

// Two writes to one cell: the first sets fill colour and text, the second only text. The write
// replaces the whole property mask, so the colour does not survive it.
TEST_F(MemTest, ReadMergesAndWriteReplacesTheMask)
{
    CUGCell colour;
    colour.SetPropertyMask(0);
    colour.SetFillColor(UGRgb(1, 2, 3));
    colour.SetString("a");
    mem.WriteCell(0, 0, &colour);
    CUGCell text;
    text.SetPropertyMask(0);
    text.SetString("b");
    mem.WriteCell(0, 0, &text);

    // The read target already has a user value; the read leaves it in place and merges only what
    // the stored cell holds, so 4 comes back next to "b".
    CUGCell read;
    read.SetPropertyMask(0);
    read.SetUserValue(4);
    EXPECT_EQ(0, mem.ReadCell(0, 0, &read));
    EXPECT_EQ("b", std::string(read.GetDisplayText()));
    EXPECT_FALSE(read.TestProperty(CELLPROP_FILLCOLOR));
    EXPECT_EQ(4, read.GetUserValue());
}

// Removing a cell drops its contents but keeps the row and the neighbour's cell; a column past the
// row's cells or a row never stored answers 1.
TEST_F(MemTest, RemoveCellLeavesAnEmptyNode)
{
    Write(0, 0, "a");
    Write(1, 0, "b");
    EXPECT_EQ(0, mem.RemoveCell(0, 0));
    EXPECT_EQ("(none)", Read(0, 0));
    EXPECT_EQ("b", Read(1, 0));
    EXPECT_EQ(1, mem.RemoveCell(5, 0));
    EXPECT_EQ(1, mem.RemoveCell(0, 9));
}

TEST_F(MemTest, InsertAndRemoveRows)
{
    // Rows 0 to 3 hold their own numbers and row -1 holds a heading, so every shift can be read
    // off the texts.
    for (int r = 0; r < 4; ++r)
        Write(0, r, std::to_string(r).c_str());
    Write(0, -1, "head");
    // Inserting before row 1 moves rows 1 to 3 down to 2 to 4 and leaves row 1 without a cell; row
    // -1 is not moved.
    EXPECT_EQ(0, mem.InsertRowBefore(1));
    EXPECT_EQ("0,(none),1,2,3", Column(0, 5));
    EXPECT_EQ("head", Read(0, -1));
    // Rows never stored: nothing to move, and the grid may go on.
    EXPECT_EQ(0, mem.InsertRowBefore(5));
    EXPECT_EQ(0, mem.InsertRowBefore(100));
    // A negative row is refused with 1, while rows past the stored ones answer 0 and change
    // nothing, as the repeated Column check shows.
    EXPECT_EQ(1, mem.InsertRowBefore(-5));
    EXPECT_EQ("0,(none),1,2,3", Column(0, 5));

    // Removing row 1 pulls the later rows up again; removing row 3, the last one, leaves rows 0 to
    // 2, hence the count of 2.
    EXPECT_EQ(0, mem.RemoveRow(1));
    EXPECT_EQ("0,1,2,3", Column(0, 4));
    EXPECT_EQ(0, mem.RemoveRow(77)); // never stored
    EXPECT_EQ(0, mem.RemoveRow(3));
    EXPECT_EQ(2, mem.CountRows());

    // With nothing stored an insert still succeeds and the store still counts no rows.
    CUGMem empty;
    EXPECT_EQ(0, empty.InsertRowBefore(0));
    EXPECT_EQ(0, empty.CountRows());
}

TEST_F(MemTest, InsertColumnShiftsTheStoreColumnAfterAColumnMove)
{
    // Grid columns 0..2 show store columns 2, 0, 1 (column 2 was moved to the front).
    FakeGrid grid(3, 2);
    // sourceColumns maps each grid column to the store column it shows: grid column 0 shows store
    // column 2.
    grid.sourceColumns = {2, 0, 1};
    mem.SetGrid(&grid);
    // Each cell holds its store column's letter and its row, e.g. store column 2 of row -1 holds
    // "c-1", so shifted cells can be traced in every row including the heading.
    for (int r = -1; r < 2; ++r)
        for (int c = 0; c < 3; ++c)
            Write(c, r, (std::string(1, static_cast<char>('a' + c)) + std::to_string(r)).c_str());

    // Insert before store column 0 (shown in grid column 1).
    EXPECT_EQ(0, mem.InsertColumnBefore(0));
    // In every row, heading row included, store column 0 is empty, "a" has moved to column 1 and
    // "c" to column 3.
    for (int r = -1; r < 2; ++r)
    {
        EXPECT_EQ("(none)", Read(0, r));
        EXPECT_EQ("a" + std::to_string(r), Read(1, r));
        EXPECT_EQ("c" + std::to_string(r), Read(3, r));
    }
    // The grid's map follows the store: each store column at or after 0 gains one, so {2, 0, 1}
    // becomes {3, 1, 2}.
    EXPECT_EQ((std::vector<int>{3, 1, 2}), grid.sourceColumns);

    // Removing store column 0 moves the cells back to the left and the map returns to {2, 0, 1}.
    EXPECT_EQ(0, mem.RemoveColumn(0));
    EXPECT_EQ("a0", Read(0, 0));
    EXPECT_EQ("c1", Read(2, 1));
    EXPECT_EQ((std::vector<int>{2, 0, 1}), grid.sourceColumns);

    // With no rows stored both column operations answer 1, unlike InsertRowBefore on an empty
    // store, which answers 0.
    CUGMem empty;
    EXPECT_EQ(1, empty.InsertColumnBefore(0));
    EXPECT_EQ(1, empty.RemoveColumn(0));
}

// Removing the last column of a row leaves a slot that reads "(none)" and takes a new write.
TEST_F(MemTest, RemovingTheLastColumnKeepsAnEmptyNode)
{
    Write(0, 0, "a");
    Write(1, 0, "b");
    EXPECT_EQ(0, mem.RemoveColumn(1));
    EXPECT_EQ("a", Read(0, 0));
    EXPECT_EQ("(none)", Read(1, 0));
    Write(1, 0, "again");
    EXPECT_EQ("again", Read(1, 0));
}

// Column 1 holds an empty string and column 3 loses its cell, so searching left from column 3
// passes both and stops at column 0, the nearest cell with text.
TEST_F(MemTest, OverflowSourceIsTheNearestTextToTheLeft)
{
    Write(0, 0, "long text");
    Write(1, 0, "");
    Write(3, 0, "x");
    int column = 3;
    mem.RemoveCell(3, 0);
    EXPECT_EQ(0, mem.FindOverflowSource(&column, 0));
    EXPECT_EQ(0, column);
    // A start column past the row's cells, and then a row never stored, both answer 1.
    column = 9;
    EXPECT_EQ(1, mem.FindOverflowSource(&column, 0));
    column = 2;
    EXPECT_EQ(1, mem.FindOverflowSource(&column, 7));
}

TEST_F(MemTest, SearchWrapsAroundAndLeavesTheCallersText)
{
    // Two columns and four rows bound the search and its wrap-around.
    FakeGrid grid(2, 4);
    mem.SetGrid(&grid);
    Write(0, 0,
          "\xA3\xF3"
          "d\x9F"); // Windows-1250 texts
    Write(0, 1, "Krak\xF3w");
    Write(1, 2,
          "\xB3\xF3"
          "d\x9F nad");
    Write(0, 3, "x");

    // Each case gives the text, the flags, the start cell, the expected result and, when the
    // result is 0, the cell found.
    struct Case
    {
        const char* text;
        // By the notes on the cases, flag 1 allows a substring, 2 ignores case, 4 searches
        // backwards and 8 searches all columns instead of the start column.
        int flags, startColumn, startRow, result, column, row;
    };
    const Case cases[] = {
        {"\xB3\xF3"
         "d\x9F",
         1 | 2, 0, 3, 0, 0, 0}, // substring, any case, from the last row wraps to row 0
        {"\xB3\xF3"
         "d\x9F",
         1, 0, 3, 1, 0, 3},              // case kept: "Łódź" does not contain "łódź"
        {"KRAK\xD3W", 2, 0, 0, 0, 0, 1}, // whole text, any case
        {"Krak", 0, 0, 0, 1, 0, 0},      // whole text must match
        {"\xB3\xF3"
         "d\x9F",
         1 | 8, 0, 0, 0, 1, 2},  // all columns, from (0,0) onwards
        {"x", 4, 0, 0, 0, 0, 3}, // backwards from row 0 wraps to the last row
        {"nowhere", 1 | 8, 0, 0, 1, 0, 0},
    };
    // Each case starts from its own cell and passes the text as a writable buffer; the next check
    // requires the search to hand the text back unchanged, case folding included.
    for (const Case& c : cases)
    {
        std::string text = c.text;
        const std::string before = text;
        int column = c.startColumn, row = c.startRow;
        EXPECT_EQ(c.result, mem.SearchNext(&text[0], &column, &row, c.flags)) << before << " flags " << c.flags;
        EXPECT_EQ(before, text);
        if (c.result == 0)
        {
            EXPECT_EQ(c.column, column) << before;
            EXPECT_EQ(c.row, row) << before;
        }
    }
    // Starting at row 2, the search runs past the last row (3) and back round to row 0 before it
    // finds the whole text in row 1.
    int column = 0, row = 2;
    EXPECT_EQ(0, mem.SearchFrom("Krak\xF3w", &column, &row, 0));
    EXPECT_EQ(1, row);
}

// Only row 1 of ten is stored; a search from row 1 skips the unstored rows, wraps and finds row 1
// itself again. A store without a grid answers 1.
TEST_F(MemTest, SearchSkipsRowsNotStoredAndStopsWithoutAGrid)
{
    FakeGrid grid(1, 10);
    mem.SetGrid(&grid);
    Write(0, 1, "a");
    int column = 0, row = 1;
    EXPECT_EQ(0, mem.SearchNext("a", &column, &row, 0)); // comes back round to itself
    EXPECT_EQ(1, row);
    CUGMem alone;
    column = row = 0;
    EXPECT_EQ(1, alone.SearchNext("a", &column, &row, 0));
}

TEST_F(MemTest, SortIsStableBothWays)
{
    // Column 0 holds two pairs of equal keys and column 1 the original row numbers, so the order
    // of column 1 after sorting shows whether ties kept their order.
    const char* texts[] = {"B", "A", "B", "A"};
    for (int r = 0; r < 4; ++r)
    {
        Write(0, r, texts[r]);
        Write(1, r, std::to_string(r).c_str());
    }
    Write(0, -1, "heading");
    // Ascending, the two A rows (1 and 3) come first, then the two B rows (0 and 2), each pair in
    // its earlier order.
    EXPECT_EQ(0, mem.SortByColumn(0, 0));
    EXPECT_EQ("A,A,B,B", Column(0, 4));
    EXPECT_EQ("1,3,0,2", Column(1, 4));
    // Flag 2 sorts descending from the order just made: the B rows 0 and 2 come first and keep
    // their order, then the A rows 1 and 3.
    EXPECT_EQ(0, mem.SortByColumn(0, 2));
    EXPECT_EQ("B,B,A,A", Column(0, 4));
    EXPECT_EQ("0,2,1,3", Column(1, 4));
    EXPECT_EQ("heading", Read(0, -1));

    // An empty store has nothing to sort and answers 1.
    CUGMem empty;
    EXPECT_EQ(1, empty.SortByColumn(0, 0));
}

// Row 1 has no cell in column 0 and row 3 an empty string; both sort after the texts, the cellless
// row first, and row 1's other cell moves with it to row 2.
TEST_F(MemTest, SortPutsCellsWithoutTextLast)
{
    Write(0, 0, "b");
    Write(1, 1, "no sort cell");
    Write(0, 2, "a");
    Write(0, 3, "");
    EXPECT_EQ(0, mem.SortByColumn(0, 0));
    EXPECT_EQ("a,b,(none),(empty)", Column(0, 4));
    EXPECT_EQ("no sort cell", Read(1, 2));
}

TEST_F(MemTest, LongSortMatchesAStableOrderAcrossJumps)
{
    // Enough rows for the hundred-row jumps; numbers with many ties.
    const int rows = 1000;
    // Each row's key is r * 7919 mod 37; since 7919 = 37 * 214 + 1 this equals r mod 37, so rows
    // 0, 37, 74 and so on share key 0 and every key repeats about 27 times.
    std::vector<std::pair<int, int>> expected;
    for (int r = 0; r < rows; ++r)
    {
        CUGCell key, tag;
        const int value = (r * 7919) % 37;
        key.SetNumberValue(value);
        tag.SetNumberValue(r);
        mem.WriteCell(0, r, &key);
        mem.WriteCell(1, r, &tag);
        expected.push_back({value, r});
    }
    // std::stable_sort on (key, row) pairs gives the order the store must reproduce, ties kept in
    // row order.
    std::stable_sort(expected.begin(), expected.end(),
                     [](const std::pair<int, int>& a, const std::pair<int, int>& b) { return a.first < b.first; });
    const int columns[] = {0};
    // SortRowsBy takes an array of key columns and their count; flag 0 sorts ascending.
    EXPECT_EQ(0, mem.SortRowsBy(columns, 1, 0));
    for (int r = 0; r < rows; ++r)
    {
        CUGCell key, tag;
        mem.ReadCell(0, r, &key);
        mem.ReadCell(1, r, &tag);
        // ASSERT stops at the first wrong row instead of reporting up to a thousand.
        ASSERT_EQ(expected[static_cast<size_t>(r)].first, key.GetNumberValue()) << r;
        ASSERT_EQ(expected[static_cast<size_t>(r)].second, tag.GetNumberValue()) << r;
    }
}

TEST_F(MemTest, RemovedCellsFreeTheirExtraDataOnce)
{
    // One cell with a 32-byte extra block is written to two rows; one copy is read back and then
    // both stored cells are removed.
    CUGCell cell;
    static_cast<char*>(cell.AllocateExtraData(32))[0] = 'x';
    mem.WriteCell(0, 0, &cell);
    mem.WriteCell(0, 1, &cell);
    CUGCell read;
    mem.ReadCell(0, 0, &read);
    mem.RemoveCell(0, 0);
    mem.RemoveRow(1);
    // The scratch cell and the caller's cell still hold the block.
    EXPECT_EQ('x', static_cast<char*>(read.GetExtraData())[0]);
    EXPECT_EQ('x', static_cast<char*>(cell.GetExtraData())[0]);
    // RemoveAll leaves no stored rows.
    mem.RemoveAll();
    EXPECT_EQ(0, mem.GetStoredRowCount());
}

namespace
{
// Orders by user value, highest first: the sort must ask the grid.
class ByUserValueGrid : public FakeGrid
{
public:
    // Two columns and ten rows, with the comparison below counting its calls.
    ByUserValueGrid() : FakeGrid(2, 10) {}
    int CompareCellsForSort(CUGCell* a, CUGCell* b, int flags) override
    {
        ++calls;
        // Positive when b has the larger user value, so larger values sort first; compared by
        // their texts "2", "9", "5" would give 2, 5, 9, so 9, 5, 2 shows the grid decided.
        return b->GetUserValue() - a->GetUserValue();
    }
    int calls = 0;
};
} // namespace

TEST_F(MemTest, SortAsksTheGridToCompare)
{
    ByUserValueGrid grid;
    mem.SetGrid(&grid);
    const int values[] = {2, 9, 5};
    for (int r = 0; r < 3; ++r)
    {
        CUGCell cell;
        cell.SetString(std::to_string(values[r]).c_str());
        cell.SetUserValue(values[r]);
        mem.WriteCell(0, r, &cell);
    }
    EXPECT_EQ(0, mem.SortByColumn(0, 0));
    EXPECT_EQ("9,5,2", Column(0, 3));
    EXPECT_GT(grid.calls, 0);
}

TEST(DefaultComparison, NumbersByValueTextsByBytesBlanksLast)
{
    // The scope installs the pl-PL portable system for the comparisons below.
    CUGPortableSystem system("pl-PL");
    CUGSystemServicesScope scope(&system);
    CUGCell ten, nine, text, blank;
    ten.SetNumberValue(10);
    nine.SetNumberValue(9);
    text.SetString("100");
    EXPECT_EQ(1, UGCompareCellsDefault(&ten, &nine, 0));
    // Flag 2 turns the sign round: 10 against 9 gives -1.
    EXPECT_EQ(-1, UGCompareCellsDefault(&ten, &nine, 2));
    // The first cell's kind decides: a number against text compares values
    // ("100" parses to 100), text against a number compares texts.
    EXPECT_EQ(-1, UGCompareCellsDefault(&ten, &text, 0));
    // Text against a number compares texts: "100" against "9" gives -1 because '1' comes before
    // '9'.
    EXPECT_EQ(-1, UGCompareCellsDefault(&text, &nine, 0));
    // A blank cell sorts after text from either side, a null cell after any cell, and two nulls
    // are equal.
    EXPECT_EQ(1, UGCompareCellsDefault(&blank, &text, 0));
    EXPECT_EQ(-1, UGCompareCellsDefault(&text, &blank, 0));
    EXPECT_EQ(1, UGCompareCellsDefault(nullptr, &text, 0));
    EXPECT_EQ(0, UGCompareCellsDefault(nullptr, nullptr, 0));
    EXPECT_EQ(-1, UGCompareCellsDefault(&text, nullptr, 0));
}

TEST(DataSourceDefaults, StorageIsRefusedAndQuestionsConsent)
{
    // The bare data source refuses every storage call with -1 and answers 1 to every question
    // about moving or editing.
    CUGDataSource source;
    CUGCell cell;
    int column = 0, row = 0;
    EXPECT_EQ(-1, source.ReadCell(0, 0, &cell));
    EXPECT_EQ(-1, source.WriteCell(0, 0, &cell));
    EXPECT_EQ(-1, source.CountRows());
    EXPECT_EQ(-1, source.SearchFrom("x", &column, &row, 0));
    EXPECT_EQ(-1, source.FindOverflowSource(&column, 0));
    EXPECT_EQ(1, source.OnCanChangeCurrentCell(0, 0, 1, 1));
    EXPECT_EQ(1, source.OnEditBegin(0, 0, nullptr));
    EXPECT_EQ(1, source.OnEditEnd(0, 0, nullptr, "x", 0));
    EXPECT_EQ(1, source.OnEditMoveOn(0, 0, &column, &row));
    EXPECT_EQ(-1, source.GetTableIndex());
    EXPECT_EQ(nullptr, source.GetGrid());
    CUGMem mem;
    // A CUGMem with no grid answers -1 for its column count, while AddRow answers 0.
    EXPECT_EQ(-1, mem.CountColumns());
    EXPECT_EQ(0, mem.AddRow());
}

TEST_F(MemTest, SnapshotsAreTakenAndRestoredInTheStore)
{
    Write(0, 0, "first");
    Write(1, -1, "heading");
    // The snapshot covers the heading cell at (1,-1) as well as (0,0).
    EXPECT_EQ(0, mem.SnapshotAllCells());
    Write(0, 0, "changed");
    // Reading hands out copies: the snapshot stays in the store.
    CUGCell read;
    mem.ReadCell(0, 0, &read);
    // The cell handed out by a read carries no snapshot.
    EXPECT_EQ(nullptr, read.GetSnapshot());
    EXPECT_EQ(0, mem.RestoreCellSnapshot(0, 0));
    EXPECT_EQ("first", Read(0, 0));
    // Restoring brings back the snapshot text for the body cell and works for the heading cell
    // too.
    EXPECT_EQ(0, mem.RestoreCellSnapshot(1, -1));
    // A cell never stored has no snapshot, and neither has one first written after
    // SnapshotAllCells: both answer 1.
    EXPECT_EQ(1, mem.RestoreCellSnapshot(5, 5));
    Write(2, 0, "new");
    EXPECT_EQ(1, mem.RestoreCellSnapshot(2, 0)); // written after the snapshot
}
