// The grid object's tables: cell types, fonts, data sources and sheets.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "UGCtrl.h"

namespace
{
// Answers one text for every cell, so reads show which source they reached.
class TextSource : public CUGDataSource
{
public:
    // Keeps only the pointer, so the text passed in must outlive the source; the tests pass string
    // literals.
    explicit TextSource(const char* text) : m_text(text) {}
    // Ignores the column and row, writes the same text into every cell asked for and answers 0, so
    // the text read back shows which source a read reached.
    int ReadCell(int, int, CUGCell* cell) override
    {
        cell->SetString(m_text);
        return 0;
    }
    // Both counts start at -1 and are answered as they stand, so a test can show how the grid
    // treats a negative count before setting a real one.
    int CountColumns() override { return columns; }
    int CountRows() override { return rows; }
    int columns = -1;
    int rows = -1;

private:
    const char* m_text;
};

// Reads through ReadStoredCell and turns a null display text into "", so a cell with no text
// compares equal to an empty string.
std::string StoredText(CUGCtrl& grid, int column, int row)
{
    CUGCell cell;
    grid.ReadStoredCell(column, row, &cell);
    const char* text = cell.GetDisplayText();
    return text ? text : "";
}

class SheetRecorder : public CUGCtrl
{
public:
    // Appends each sheet number in call order, so a test can check both which sheets were set up
    // and in what order.
    void OnSheetCreated(int sheet) override { created.push_back(sheet); }
    std::vector<int> created;
};

class TypeEvents : public CUGCtrl
{
public:
    // Keeps the five arguments of the last event, with param narrowed to int, and answers 7 so a
    // test can see the answer travel back through NotifyGrid.
    int OnCellTypeEvent(int typeIndex, int column, int row, int message, LONG_PTR param) override
    {
        last = {typeIndex, column, row, message, static_cast<int>(param)};
        return 7;
    }
    std::vector<int> last;
};
} // namespace

// Indices 0 to 3 hold the built-in types: each reports its own index and this grid, and
// RemoveCellTypeAt answers 1 for every one of them.
TEST(GridCellTypes, BuiltInsHoldTheFirstFourIndices)
{
    CUGCtrl grid;
    CUGCellType* normal = grid.GetCellTypeAt(0);
    ASSERT_NE(nullptr, normal);
    EXPECT_STREQ("Normal Cell Type (default)", normal->GetTypeName());
    EXPECT_EQ(0, grid.FindCellTypeIndex(normal));
    for (int i = 1; i <= 3; ++i)
    {
        EXPECT_NE(normal, grid.GetCellTypeAt(i)) << i;
        EXPECT_EQ(i, grid.GetCellTypeAt(i)->GetTypeIndex());
        EXPECT_EQ(&grid, grid.GetCellTypeAt(i)->GetGrid());
        EXPECT_EQ(1, grid.RemoveCellTypeAt(i)) << "built-ins stay";
    }
    // Unknown indices fall back to the normal type, never null.
    for (int index : {-5, 4, 99})
        EXPECT_EQ(normal, grid.GetCellTypeAt(index)) << index;
}

// Registration refuses nullptr with -1 and hands out indices from 4 upward. Once index 4 is
// removed it reads as the normal type, and the next registration takes 4 again rather than 6.
TEST(GridCellTypes, RegisteredTypesTakeTheNextFreeIndex)
{
    TypeEvents grid;
    CUGCellType* first = new CUGCellType;
    CUGCellType* second = new CUGCellType;
    EXPECT_EQ(-1, grid.RegisterCellType(nullptr));
    EXPECT_EQ(4, grid.RegisterCellType(first));
    EXPECT_EQ(5, grid.RegisterCellType(second));
    EXPECT_EQ(first, grid.GetCellTypeAt(4));
    EXPECT_EQ(5, grid.FindCellTypeIndex(second));
    // The call reaches the grid's OnCellTypeEvent with its five arguments unchanged, and the
    // override's 7 is what NotifyGrid returns.
    EXPECT_EQ(7, first->NotifyGrid(4, 1, 2, 53, 1));
    EXPECT_EQ((std::vector<int>{4, 1, 2, 53, 1}), grid.last);
    EXPECT_EQ(0, grid.RemoveCellTypeAt(4));
    EXPECT_EQ(-1, grid.FindCellTypeIndex(first));
    EXPECT_EQ(grid.GetCellTypeAt(0), grid.GetCellTypeAt(4));
    CUGCellType third;
    EXPECT_EQ(4, grid.RegisterCellType(&third));
    EXPECT_EQ(0, grid.RemoveCellTypeAt(5));
}

// A cell names its type only by index: column 1's default cell carries the registered index and
// resolves to that object.
TEST(GridCellTypes, CellsNameTheirTypeByIndex)
{
    CUGCtrl grid;
    grid.SetColumnCount(2, 0);
    grid.SetRowCount(2, 0);
    CUGCellType custom;
    const int index = grid.RegisterCellType(&custom);
    CUGCell cell;
    cell.SetCellTypeIndex(index);
    grid.SetColumnDefaultCell(1, &cell);
    EXPECT_EQ(&custom, grid.GetCellTypeOfCell(1, 0));
    // Column 0 keeps the normal type, and (7,7), outside the 2 by 2 grid, also resolves to the
    // normal type rather than null.
    EXPECT_EQ(grid.GetCellTypeAt(0), grid.GetCellTypeOfCell(0, 0));
    EXPECT_EQ(grid.GetCellTypeAt(0), grid.GetCellTypeOfCell(7, 7));
}

// A second add of the same face, height and weight is matched to the first entry instead of making
// a new one.
TEST(GridFonts, IdenticalFontsShareOneEntry)
{
    CUGCtrl grid;
    const int a = grid.AddFontByFace("Tahoma", -11, 400);
    const int b = grid.AddFontByFace("Tahoma", -11, 400);
    ASSERT_GE(a, 0);
    EXPECT_EQ(a, b);
    EXPECT_EQ(1, grid.GetFontReferenceCount(a));
    // Face names compare with case.
    const int c = grid.AddFontByFace("tahoma", -11, 400);
    EXPECT_NE(a, c);
    // Only the weight differs here, 700 against 400, and that alone is enough for a separate
    // entry.
    const int d = grid.AddFontByFace("Tahoma", -11, 700);
    EXPECT_NE(a, d);
}

// Two adds of one font need two releases: after the first the CFont is still returned, after the
// second the index gives nullptr, and a third release answers 1.
TEST(GridFonts, ReleasedFontsStayAliveForTheCellsThatNameThem)
{
    CUGCtrl grid;
    const int a = grid.AddFontByFace("Tahoma", -11, 400);
    grid.AddFontByFace("Tahoma", -11, 400);
    CFont* font = grid.GetFontAt(a);
    ASSERT_NE(nullptr, font);
    HGDIOBJ handle = font->GetSafeHandle();
    EXPECT_EQ(0, grid.ReleaseFont(a));
    EXPECT_EQ(font, grid.GetFontAt(a));
    EXPECT_EQ(0, grid.ReleaseFont(a));
    EXPECT_EQ(nullptr, grid.GetFontAt(a));
    EXPECT_EQ(1, grid.ReleaseFont(a));
    // The entry is free for the next new font; the old object still works.
    const int next = grid.AddFontByFace("Arial", -12, 400);
    EXPECT_EQ(a, next);
    EXPECT_EQ(static_cast<DWORD>(OBJ_FONT), GetObjectType(handle));
    LOGFONTA lf = {};
    EXPECT_EQ(static_cast<int>(sizeof(lf)), font->GetLogFont(&lf));
    EXPECT_STREQ("Tahoma", lf.lfFaceName);

    CFont* arial = grid.GetFontAt(next);
    // ReleaseAllFonts clears the table, yet the CFont it held still has a valid font handle
    // afterwards.
    EXPECT_EQ(0, grid.ReleaseAllFonts());
    EXPECT_EQ(nullptr, grid.GetFontAt(next));
    EXPECT_EQ(static_cast<DWORD>(OBJ_FONT), GetObjectType(arial->GetSafeHandle()));
}

// LOGFONT's face field holds 32 characters including the closing zero: a 32-character name has no
// room for it and is stored empty, while 31 characters fit exactly.
TEST(GridFonts, OverlongFaceNamesAreLeftEmpty)
{
    CUGCtrl grid;
    const std::string face32(32, 'F');
    const std::string face31(31, 'F');
    LOGFONTA lf = {};
    grid.GetFontAt(grid.AddFontByFace(face32.c_str(), -11, 400))->GetLogFont(&lf);
    EXPECT_STREQ("", lf.lfFaceName);
    grid.GetFontAt(grid.AddFontByFace(face31.c_str(), -11, 400))->GetLogFont(&lf);
    EXPECT_EQ(face31, lf.lfFaceName);
}

// With the font table empty, both index 0 and nullptr are refused with 1; once a font exists, its
// index is accepted and m_defFont points at that CFont.
TEST(GridFonts, DefaultFontNeedsAFont)
{
    CUGCtrl grid;
    EXPECT_EQ(1, grid.SetDefaultFontIndex(0));
    EXPECT_EQ(1, grid.SetDefaultFontObject(nullptr));
    const int a = grid.AddFontByFace("Tahoma", -11, 400);
    EXPECT_EQ(0, grid.SetDefaultFontIndex(a));
    EXPECT_EQ(grid.GetFontAt(a), grid.m_GI->m_defFont);
}

// Slot 0 is the grid's own memory source, so added sources take 1 to 63 and the 64th is refused.
TEST(GridDataSources, TableHoldsSixtyThreeSources)
{
    CUGCtrl grid;
    std::vector<std::unique_ptr<TextSource>> sources;
    for (int i = 1; i <= 64; ++i)
    {
        sources.emplace_back(new TextSource("x"));
        const int index = grid.AddDataSource(sources.back().get());
        EXPECT_EQ(i <= 63 ? i : -1, index) << i;
    }
    EXPECT_EQ(-1, grid.AddDataSource(nullptr));
    // Slot 0 and index 64 cannot be removed; 7 can be removed once, and the freed slot goes to the
    // next add, which also sets that source's index and grid.
    EXPECT_EQ(1, grid.RemoveDataSource(0));
    EXPECT_EQ(1, grid.RemoveDataSource(64));
    EXPECT_EQ(0, grid.RemoveDataSource(7));
    EXPECT_EQ(1, grid.RemoveDataSource(7));
    EXPECT_EQ(nullptr, grid.GetDataSource(7));
    EXPECT_EQ(7, grid.AddDataSource(sources[63].get()));
    EXPECT_EQ(7, sources[63]->GetTableIndex());
    EXPECT_EQ(&grid, sources[63]->GetGrid());
    EXPECT_EQ(grid.m_GI->m_CUGMem, grid.GetDataSource(0));
}

// The memory source holds "own" at (1,0). SetColumnDataSource refuses index 9, which is not in the
// table, and column 3, since only 0 to 2 exist.
TEST(GridDataSources, RemovedSourcesColumnsFallBackToTheSheetsOwn)
{
    CUGCtrl grid;
    grid.SetColumnCount(3, 0);
    grid.SetRowCount(2, 0);
    CUGCell cell;
    cell.SetString("own");
    grid.m_GI->m_CUGMem->WriteCell(1, 0, &cell);
    auto source = std::make_unique<TextSource>("theirs");
    const int index = grid.AddDataSource(source.get());
    EXPECT_EQ(1, grid.SetColumnDataSource(1, 9));
    EXPECT_EQ(1, grid.SetColumnDataSource(3, index));
    EXPECT_EQ(0, grid.SetColumnDataSource(1, index));
    EXPECT_EQ("theirs", StoredText(grid, 1, 0));
    EXPECT_EQ("", StoredText(grid, 0, 0));
    // Column 0 has no source of its own, so once the default source is set it reads "theirs" as
    // well.
    EXPECT_EQ(0, grid.SetDefaultDataSource(index));
    EXPECT_EQ(index, grid.GetDefaultDataSourceIndex());
    EXPECT_EQ("theirs", StoredText(grid, 0, 0));

    // Removing the source undoes both links: column 1 falls back to the memory source's "own",
    // column 0 reads empty, the default goes back to 0, and a column added later reads empty too.
    EXPECT_EQ(0, grid.RemoveDataSource(index));
    source.reset(); // its owner lets it go; nothing may reach it now
    EXPECT_EQ("own", StoredText(grid, 1, 0));
    EXPECT_EQ("", StoredText(grid, 0, 0));
    EXPECT_EQ(0, grid.GetDefaultDataSourceIndex());
    grid.SetColumnCount(4, 0);
    EXPECT_EQ("", StoredText(grid, 3, 0));
}

// Column 2 is one past the last of two columns. The read answers 1 and clears the cell entirely,
// property mask and user value alike, rather than leaving the stale contents.
TEST(GridDataSources, OutOfRangeReadsLeaveAnEmptyCell)
{
    CUGCtrl grid;
    grid.SetColumnCount(2, 0);
    grid.SetRowCount(2, 0);
    CUGCell cell;
    cell.SetString("stale");
    cell.SetUserValue(5);
    EXPECT_EQ(1, grid.ReadStoredCell(2, 0, &cell));
    EXPECT_EQ(0u, cell.GetPropertyMask());
    EXPECT_EQ(0, cell.GetUserValue());
}

// Index 9 is refused with 1. While the source reports -1 columns the call answers 2. With 4
// columns it succeeds and the row count reads 0 while rows is still -1; setting rows to 12 gives
// 12.
TEST(GridDataSources, GridTakesItsShapeFromASource)
{
    CUGCtrl grid;
    TextSource source("x");
    const int index = grid.AddDataSource(&source);
    EXPECT_EQ(1, grid.SetGridFromDataSource(9));
    EXPECT_EQ(2, grid.SetGridFromDataSource(index));
    source.columns = 4;
    EXPECT_EQ(0, grid.SetGridFromDataSource(index));
    EXPECT_EQ(4, grid.GetColumnCount());
    EXPECT_EQ(0, grid.GetRowCount());
    source.rows = 12;
    EXPECT_EQ(0, grid.SetGridFromDataSource(index));
    EXPECT_EQ(12, grid.GetRowCount());
}

// The count must lie between 1 and GRID_MAX_SHEETS. Going to 3 sets up sheets 1 and 2 only, and
// every sheet keeps its own column count: sheet 0 keeps 5, while new sheets start at 0.
TEST(GridSheets, EachSheetIsSetUpOnceAndKeepsItsOwnSizes)
{
    SheetRecorder grid;
    EXPECT_EQ(1, grid.SetSheetCount(0));
    EXPECT_EQ(1, grid.SetSheetCount(GRID_MAX_SHEETS + 1));
    grid.SetColumnCount(5, 0);
    EXPECT_EQ(0, grid.SetSheetCount(3));
    EXPECT_EQ((std::vector<int>{1, 2}), grid.created);
    EXPECT_EQ(0, grid.GetCurrentSheet());
    EXPECT_EQ(5, grid.GetColumnCount());
    EXPECT_EQ(1, grid.SelectSheet(3));
    EXPECT_EQ(0, grid.SelectSheet(2));
    EXPECT_EQ(0, grid.GetColumnCount());
    grid.SetColumnCount(2, 0);
    // Shrinking to 2 sheets while sheet 2 is current makes sheet 1 current, and it still has the 0
    // columns it started with.
    EXPECT_EQ(0, grid.SetSheetCount(2));
    EXPECT_EQ(1, grid.GetCurrentSheet());
    EXPECT_EQ(0, grid.GetColumnCount());
    grid.SelectSheet(0);
    EXPECT_EQ(5, grid.GetColumnCount());
}

// The default handlers permit every action. The tooltip names the column and row, and default
// colours come from the system: window colour for cells, button face for the top heading.
TEST(GridDefaults, NotificationsLetEverythingHappen)
{
    CUGCtrl grid;
    CString tip;
    EXPECT_EQ(1, grid.OnToolTipText(3, 17, GRIDAREA_CELLS, &tip));
    EXPECT_STREQ("Col:3 Row:17", tip);
    EXPECT_EQ(0, grid.OnHelpTopicRequest(1, 1, GRIDAREA_CELLS));
    EXPECT_EQ(1, grid.OnCanChangeCurrentCell(0, 0, 1, 1));
    EXPECT_EQ(1, grid.OnEditBegin(0, 0, nullptr));
    EXPECT_EQ(0, grid.OnOleDragEnter(nullptr));
    EXPECT_EQ(GetSysColor(COLOR_WINDOW), grid.OnDefaultBackColor(GRIDAREA_CELLS));
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), grid.OnDefaultBackColor(GRIDAREA_TOPHEADING));
}

// Widths 10 to 13 mark each column. Column 4 does not exist, so that move is refused; moving 1
// onto 1 succeeds and changes nothing.
TEST(GridColumns, MovedColumnsKeepTheirInfo)
{
    CUGCtrl grid;
    grid.SetColumnCount(4, 0);
    for (int c = 0; c < 4; ++c)
        grid.SetColumnWidth(c, 10 + c);
    EXPECT_EQ(1, grid.MoveColumn(4, 0, 1));
    EXPECT_EQ(0, grid.MoveColumn(1, 1, 1));
    // Moving column 0 to position 3 places it just before the old column 3, giving source columns
    // 1, 2, 0, 3, and its width of 10 moves with it to position 2.
    EXPECT_EQ(0, grid.MoveColumn(0, 3, 1));
    EXPECT_EQ((std::vector<int>{1, 2, 0, 3}),
              (std::vector<int>{grid.GetDataSourceColumn(0), grid.GetDataSourceColumn(1), grid.GetDataSourceColumn(2),
                                grid.GetDataSourceColumn(3)}));
    EXPECT_EQ(10, grid.ColumnWidth(2));
}
