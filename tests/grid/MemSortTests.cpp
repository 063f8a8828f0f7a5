// The in-memory source's sort: which row lands where for every way cells
// compare (texts, numbers, blanks, several columns, descending), that equal
// rows keep their order, and that everything a row holds moves with it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "FakeGrid.h"
#include "MemCells.h"
#include "UGCell.h"
#include "UGMem.h"
#include "UGPortableSystem.h"

namespace
{
const int kTagColumn = 9;

// One cell as written: "" nothing stored, "~" an empty text, "#n" a number,
// "?n" a bool, anything else a text.
void WriteSpec(CUGMem& mem, int column, int row, const std::string& spec)
{
    if (spec.empty())
        return;
    CUGCell cell;
    if (spec == "~")
        cell.SetString("");
    else if (spec[0] == '#')
        cell.SetNumberValue(std::stod(spec.substr(1)));
    else if (spec[0] == '?')
        cell.SetBoolValue(std::stoi(spec.substr(1)));
    else
        cell.SetString(spec.c_str());
    ASSERT_EQ(0, mem.WriteCell(column, row, &cell));
}

// The old row numbers, read from the tag column, rows 0..count-1.
std::string Tags(CUGMem& mem, int count)
{
    std::string all;
    for (int r = 0; r < count; ++r)
    {
        CUGCell cell;
        all += r ? "," : "";
        all += mem.ReadCell(kTagColumn, r, &cell) == 0 ? std::to_string(static_cast<int>(cell.GetNumberValue())) : "?";
    }
    return all;
}

std::string Join(const std::vector<int>& values)
{
    std::string all;
    for (size_t i = 0; i < values.size(); ++i)
        all += (i ? "," : "") + std::to_string(values[i]);
    return all;
}

struct SortCase
{
    const char* name;
    std::vector<std::vector<std::string>> rows; // cells of columns 0, 1, ...
    std::vector<int> columns;
    int flags;
    const char* order; // old row of each row after the sort
};

void PrintTo(const SortCase& c, std::ostream* out)
{
    *out << c.name;
}

class MemSort : public ::testing::TestWithParam<SortCase>
{
protected:
    CUGPortableSystem system{"pl-PL"};
    CUGSystemServicesScope scope{&system};
};
} // namespace

TEST_P(MemSort, PutsRowsInTheOrderOfTheComparison)
{
    const SortCase& c = GetParam();
    CUGMem mem;
    const int count = static_cast<int>(c.rows.size());
    for (int r = 0; r < count; ++r)
    {
        for (size_t k = 0; k < c.rows[static_cast<size_t>(r)].size(); ++k)
            WriteSpec(mem, static_cast<int>(k), r, c.rows[static_cast<size_t>(r)][k]);
        CUGCell tag;
        tag.SetNumberValue(r);
        mem.WriteCell(kTagColumn, r, &tag);
    }
    ASSERT_EQ(0, mem.SortRowsBy(c.columns.data(), static_cast<int>(c.columns.size()), c.flags));
    EXPECT_EQ(c.order, Tags(mem, count));
    EXPECT_EQ(c.order, Join(mem.GetLastSortOrder()));
}

// Cells the default comparison orders consistently: all numbers, or all
// texts and blanks, per column.
INSTANTIATE_TEST_SUITE_P(
    Orders, MemSort,
    ::testing::Values(
        SortCase{"EqualTextsKeepTheirOrder", {{"B"}, {"A"}, {"B"}, {"A"}}, {0}, 0, "1,3,0,2"},
        SortCase{"DescendingKeepsEqualRowsInOrderToo", {{"B"}, {"A"}, {"B"}, {"A"}}, {0}, 2, "0,2,1,3"},
        SortCase{"TextsByBytesCapitalsFirst",
                 {{"b"}, {"B"}, {"a"}, {"A"}, {"ab"}, {"\xB9"}, {"z"}},
                 {0},
                 0,
                 "3,1,2,4,0,6,5"},
        SortCase{"TextDigitsAreNotNumbers", {{"10"}, {"9"}, {"100"}, {"2"}}, {0}, 0, "0,2,3,1"},
        SortCase{"NumbersByValue", {{"#10"}, {"#9"}, {"#-1.5"}, {"#100"}, {"#9"}}, {0}, 0, "2,1,4,0,3"},
        SortCase{"NumbersDescending", {{"#10"}, {"#9"}, {"#-1.5"}, {"#100"}, {"#9"}}, {0}, 2, "3,0,1,4,2"},
        SortCase{"BoolsAsNumbers", {{"?1"}, {"?0"}, {"?1"}, {"?0"}}, {0}, 0, "1,3,0,2"},
        SortCase{
            "BlanksAndEmptyTextsLastInTheirOrder", {{""}, {"b"}, {"~"}, {"a"}, {""}, {"c"}}, {0}, 0, "3,1,5,0,2,4"},
        SortCase{"BlanksFirstDescending", {{""}, {"b"}, {"~"}, {"a"}, {""}, {"c"}}, {0}, 2, "0,2,4,5,1,3"},
        SortCase{"NoRowHasTheColumn", {{"c"}, {"a"}, {"b"}}, {4}, 0, "0,1,2"},
        SortCase{"SecondColumnBreaksTies",
                 {{"B", "#2"}, {"A", "#9"}, {"B", "#1"}, {"A", "#3"}, {"B", "#2"}},
                 {0, 1},
                 0,
                 "3,1,2,0,4"},
        SortCase{"ColumnsInTheGivenOrder",
                 {{"B", "#2"}, {"A", "#9"}, {"B", "#1"}, {"A", "#3"}, {"B", "#2"}},
                 {1, 0},
                 0,
                 "2,0,4,3,1"},
        SortCase{"DescendingAppliesToEveryColumn",
                 {{"B", "#2"}, {"A", "#9"}, {"B", "#1"}, {"A", "#3"}, {"B", "#2"}},
                 {0, 1},
                 2,
                 "0,4,2,1,3"},
        // Two blanks count as the later row coming after: the next column is
        // never asked, so such rows stay as they were.
        SortCase{"BlankFirstColumnsLeaveTheRestUnsorted",
                 {{"", "c"}, {"x", "b"}, {"", "a"}, {"", "b"}, {"w", "z"}},
                 {0, 1},
                 0,
                 "4,1,0,2,3"},
        SortCase{"EqualInEveryColumnKeepOrder", {{"a", "b"}, {"a", "b"}, {"a", "a"}, {"a", "b"}}, {0, 1}, 0, "2,0,1,3"},
        SortCase{"SameColumnTwice", {{"b"}, {"a"}, {"b"}}, {0, 0}, 0, "1,0,2"},
        SortCase{"OneRow", {{"a"}}, {0}, 0, "0"},
        SortCase{"OtherFlagBitsChangeNothing", {{"B"}, {"A"}, {"B"}, {"A"}}, {0}, 1 | 4 | 8, "1,3,0,2"},
        // Gaps in a column of numbers: the numbers in order, the gaps after
        // them (before them descending), not met as zeros.
        SortCase{"NumbersWithGaps", {{"#5"}, {""}, {"#7"}, {"#3"}, {"~"}, {"#-2"}}, {0}, 0, "5,3,0,2,1,4"},
        SortCase{"NumbersWithGapsDescending", {{"#5"}, {""}, {"#7"}, {"#3"}, {"~"}, {"#-2"}}, {0}, 2, "1,4,2,0,3,5"},
        SortCase{"NumbersWithGapsThenText", {{"#1", "b"}, {"", "a"}, {"#1", "a"}, {"", "c"}}, {0, 1}, 0, "2,0,1,3"}),
    [](const ::testing::TestParamInfo<SortCase>& info) { return info.param.name; });

namespace
{
using MemSortRows = MemCells;

// A small deterministic generator, so a failure names a reproducible input.
struct Lcg
{
    uint32_t state;
    uint32_t Next(uint32_t bound)
    {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) % bound;
    }
};
} // namespace

TEST_F(MemSortRows, WholeRowsMoveWithHeadingsAndNegativeColumnsAndHoles)
{
    Write(0, -2, "top heading");
    Write(0, -1, "z heading");
    Write(-1, 0, "side 0");
    Write(0, 0, "c");
    Write(5, 0, "far 0");
    Write(7, 1, "only far 1"); // no sort cell: blank
    Write(-1, 2, "side 2");
    Write(0, 2, "a");
    // Row 3 exists with no cells at all.
    Write(0, 4, "b");
    mem.RemoveCell(0, 4);
    Write(0, 5, "b");

    ASSERT_EQ(0, mem.SortByColumn(0, 0));
    EXPECT_EQ("2,5,0,1,3,4", Join(mem.GetLastSortOrder()));
    EXPECT_EQ("top heading", Read(0, -2));
    EXPECT_EQ("z heading", Read(0, -1));
    EXPECT_EQ("side 2", Read(-1, 0));
    EXPECT_EQ("a", Read(0, 0));
    EXPECT_EQ("b", Read(0, 1));
    EXPECT_EQ("side 0", Read(-1, 2));
    EXPECT_EQ("far 0", Read(5, 2));
    EXPECT_EQ("only far 1", Read(7, 3));
    EXPECT_EQ("(none)", Read(0, 4));
    EXPECT_EQ("(none)", Read(0, 5));
    EXPECT_EQ(8, mem.GetStoredRowCount());
    EXPECT_EQ(5, mem.CountRows());

    // The rows are reachable as before: writes and reads far from row 0.
    Write(0, 7, "new");
    EXPECT_EQ("new", Read(0, 7));
    EXPECT_EQ("(none)", Read(0, 6));
}

TEST_F(MemSortRows, RefusesWithoutRowsOrSortColumns)
{
    const int column = 0;
    EXPECT_EQ(1, mem.SortRowsBy(&column, 1, 0));
    // The first row ever made is row 0, so a heading brings an empty row 0.
    Write(0, -1, "heading");
    EXPECT_EQ(0, mem.SortRowsBy(&column, 1, 0));
    EXPECT_EQ("heading", Read(0, -1));
    Write(0, 0, "b");
    Write(0, 1, "a");
    EXPECT_EQ(1, mem.SortRowsBy(nullptr, 1, 0));
    EXPECT_EQ(1, mem.SortRowsBy(&column, 0, 0));
    EXPECT_EQ("b", Read(0, 0));
    EXPECT_EQ(0, mem.SortRowsBy(&column, 1, 0));
    EXPECT_EQ("a", Read(0, 0));
}

// Thousands of rows, in every shape the merging has to get right (already
// sorted, reversed, few and many distinct keys, blanks between), against the
// stable order the comparison rules give, worked out independently here.
TEST_F(MemSortRows, LongSortsAgreeWithTheStableOrderOfTheRules)
{
    struct Shape
    {
        const char* name;
        int rows;
        int distinct; // distinct first-column texts
        int mode;     // 0 random, 1 ascending, 2 descending, 3 runs
        int blanksPerMille;
    };
    const Shape shapes[] = {
        {"random few keys", 3000, 7, 0, 0},  {"random many keys", 3000, 2500, 0, 50},
        {"already sorted", 2500, 300, 1, 0}, {"reversed", 2500, 300, 2, 0},
        {"sorted runs", 2600, 1000, 3, 20},  {"all equal", 1500, 1, 0, 0},
        {"mostly blank", 1200, 5, 0, 900},
    };
    for (const Shape& shape : shapes)
    {
        for (int flags : {0, 2})
        {
            for (int columnCount : {1, 2})
            {
                SCOPED_TRACE(std::string(shape.name) + " flags " + std::to_string(flags) + " columns " +
                             std::to_string(columnCount));
                CUGMem source;
                Lcg random{static_cast<uint32_t>(shape.rows * 31 + shape.mode)};
                // Row key: (first text or blank, second text or blank, old row).
                struct Key
                {
                    bool blank0;
                    std::string text0;
                    bool blank1;
                    std::string text1;
                    int row;
                };
                std::vector<Key> keys;
                for (int r = 0; r < shape.rows; ++r)
                {
                    int k = 0;
                    if (shape.mode == 0)
                        k = static_cast<int>(random.Next(static_cast<uint32_t>(shape.distinct)));
                    else if (shape.mode == 1)
                        k = r * shape.distinct / shape.rows;
                    else if (shape.mode == 2)
                        k = shape.distinct - 1 - r * shape.distinct / shape.rows;
                    else
                        k = (r % 97) * shape.distinct / 97;
                    char text0[16];
                    std::snprintf(text0, sizeof text0, "k%05d", k);
                    const bool blank0 = static_cast<int>(random.Next(1000)) < shape.blanksPerMille;
                    char text1[16];
                    std::snprintf(text1, sizeof text1, "s%02u", random.Next(13));
                    const bool blank1 = random.Next(10) == 0;
                    CUGCell cell;
                    if (!blank0)
                    {
                        cell.SetString(text0);
                        source.WriteCell(0, r, &cell);
                    }
                    if (!blank1)
                    {
                        cell.SetString(text1);
                        source.WriteCell(1, r, &cell);
                    }
                    cell.SetNumberValue(r);
                    source.WriteCell(kTagColumn, r, &cell);
                    keys.push_back({blank0, text0, blank1, text1, r});
                }

                // Ascending: texts by bytes, blanks after; descending: the
                // reverse with blanks first. Two blanks end the comparison.
                auto columnOrder = [&](bool blankA, const std::string& a, bool blankB, const std::string& b) {
                    if (blankA && blankB)
                        return 0;
                    int r = blankA ? 1 : blankB ? -1 : a.compare(b) < 0 ? -1 : a.compare(b) > 0 ? 1 : 0;
                    return flags & 2 ? -r : r;
                };
                auto before = [&](const Key& a, const Key& b) {
                    if (a.blank0 && b.blank0)
                        return false;
                    const int first = columnOrder(a.blank0, a.text0, b.blank0, b.text0);
                    if (first != 0 || columnCount == 1)
                        return first < 0;
                    if (a.blank1 && b.blank1)
                        return false;
                    return columnOrder(a.blank1, a.text1, b.blank1, b.text1) < 0;
                };
                std::vector<Key> expected = keys;
                std::stable_sort(expected.begin(), expected.end(), before);

                const int columns[] = {0, 1};
                ASSERT_EQ(0, source.SortRowsBy(columns, columnCount, flags));
                const std::vector<int>& order = source.GetLastSortOrder();
                ASSERT_EQ(static_cast<size_t>(shape.rows), order.size());
                for (int r = 0; r < shape.rows; ++r)
                {
                    CUGCell tag;
                    ASSERT_EQ(0, source.ReadCell(kTagColumn, r, &tag)) << r;
                    ASSERT_EQ(expected[static_cast<size_t>(r)].row, static_cast<int>(tag.GetNumberValue())) << r;
                    ASSERT_EQ(expected[static_cast<size_t>(r)].row, order[static_cast<size_t>(r)]) << r;
                }
            }
        }
    }
}

namespace
{
// Any answer at all, even one that contradicts itself: the sort must still
// end with every row once.
class ContraryGrid : public FakeGrid
{
public:
    ContraryGrid() : FakeGrid(2, 10) {}
    int CompareCellsForSort(CUGCell* a, CUGCell* b, int flags) override
    {
        ++calls;
        return static_cast<int>(random.Next(3)) - 1;
    }
    Lcg random{7};
    long calls = 0;
};
} // namespace

TEST_F(MemSortRows, AContradictoryComparisonStillKeepsEveryRowOnce)
{
    ContraryGrid grid;
    mem.SetGrid(&grid);
    const int rows = 700;
    for (int r = 0; r < rows; ++r)
    {
        CUGCell cell;
        cell.SetNumberValue(r);
        mem.WriteCell(0, r, &cell);
    }
    ASSERT_EQ(0, mem.SortByColumn(0, 0));
    std::vector<int> seen;
    for (int r = 0; r < rows; ++r)
    {
        CUGCell cell;
        ASSERT_EQ(0, mem.ReadCell(0, r, &cell));
        seen.push_back(static_cast<int>(cell.GetNumberValue()));
    }
    std::vector<int> sorted = seen;
    std::sort(sorted.begin(), sorted.end());
    for (int r = 0; r < rows; ++r)
        ASSERT_EQ(r, sorted[static_cast<size_t>(r)]);
    EXPECT_EQ(Join(seen), Join(mem.GetLastSortOrder()));
    EXPECT_GT(grid.calls, 0);
}

// A cell without text against each kind of cell, both ways round and in both
// directions: it ranks after every cell with text (before, descending).
TEST(DefaultComparison, CellsWithoutTextRankAfterEveryOtherKind)
{
    CUGPortableSystem system("pl-PL");
    CUGSystemServicesScope scope(&system);
    CUGCell negative, zero, number, flag, text, blank, emptyNumber;
    negative.SetNumberValue(-3);
    zero.SetNumberValue(0);
    number.SetNumberValue(12);
    flag.SetBoolValue(1);
    text.SetString("x");
    emptyNumber.ChangeDataType(CELLVALUE_NUMBER); // a number type, no value
    struct Row
    {
        const char* name;
        CUGCell* cell;
    };
    const Row kinds[] = {
        {"negative", &negative}, {"zero", &zero}, {"number", &number}, {"bool", &flag}, {"text", &text}};
    for (const Row& kind : kinds)
    {
        SCOPED_TRACE(kind.name);
        for (CUGCell* gap : {&blank, &emptyNumber})
        {
            EXPECT_EQ(-1, UGCompareCellsDefault(kind.cell, gap, 0));
            EXPECT_EQ(1, UGCompareCellsDefault(gap, kind.cell, 0));
            EXPECT_EQ(1, UGCompareCellsDefault(kind.cell, gap, 2));
            EXPECT_EQ(-1, UGCompareCellsDefault(gap, kind.cell, 2));
        }
    }
    // Two gaps: the first counts as after, so equal gaps keep their order.
    EXPECT_EQ(1, UGCompareCellsDefault(&blank, &emptyNumber, 0));
    EXPECT_EQ(1, UGCompareCellsDefault(&emptyNumber, &blank, 2));
}

// Thousands of numbers with repeats, negatives and gaps, against the stable
// order by value with the gaps after (before, descending).
TEST_F(MemSortRows, LongNumberColumnsWithGapsComeOutInOrder)
{
    for (int flags : {0, 2})
    {
        SCOPED_TRACE(flags);
        CUGMem source;
        Lcg random{99};
        struct Key
        {
            bool gap;
            int value;
            int row;
        };
        std::vector<Key> keys;
        const int rows = 4000;
        for (int r = 0; r < rows; ++r)
        {
            const bool gap = random.Next(5) == 0;
            const int value = static_cast<int>(random.Next(301)) - 150;
            CUGCell cell;
            if (!gap)
            {
                cell.SetNumberValue(value);
                source.WriteCell(0, r, &cell);
            }
            cell.SetNumberValue(r);
            source.WriteCell(kTagColumn, r, &cell);
            keys.push_back({gap, value, r});
        }
        std::vector<Key> expected = keys;
        std::stable_sort(expected.begin(), expected.end(), [&](const Key& a, const Key& b) {
            if (a.gap || b.gap)
                return flags & 2 ? a.gap && !b.gap : !a.gap && b.gap;
            return flags & 2 ? a.value > b.value : a.value < b.value;
        });
        const int column = 0;
        ASSERT_EQ(0, source.SortRowsBy(&column, 1, flags));
        for (int r = 0; r < rows; ++r)
            ASSERT_EQ(expected[static_cast<size_t>(r)].row, source.GetLastSortOrder()[static_cast<size_t>(r)]) << r;
    }
}
