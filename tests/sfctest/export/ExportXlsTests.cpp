// The workbook form of an export: the sheet's layout, numbering, columns left
// out, texts in UTF-16 from Windows-1250, and exports larger than a sheet.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ExportFileFixture.h"
#include "ExportFileText.h"
#include "ExportXls.h"
#include "XlsWorkbook.h"

namespace
{
// The titles are given as Windows-1250 bytes; kTitleRow is the same six titles as the sheet must
// hold them in UTF-16.
const CString kTitles[6] = {"Lp.", "Nazwa", "Opis", "Obmiar", "Warto\x9c\xe6", "Jednostka"};

// Every row of the sheet as "text|text|...", empty cells as empty texts.
std::vector<std::u16string> SheetRows(CXlsWorkbook& workbook)
{
    std::vector<std::u16string> rows;
    CXlsWorksheet* sheet = workbook.SheetAt(0);
    if (!sheet)
        return rows;
    // Six columns are read per row. A missing or empty cell gives an empty text, and any other
    // cell must be text or the test fails.
    for (int r = 0; r < sheet->RowCount(); ++r)
    {
        std::u16string line;
        for (int c = 0; c < 6; ++c)
        {
            const CXlsCell* cell = sheet->PeekCell(r, c);
            std::u16string text;
            if (cell && cell->ValueKind() != CXlsCell::kindEmpty)
            {
                EXPECT_TRUE(cell->GetWideText(text)) << "row " << r << " column " << c << " is no text";
            }
            line += (c ? u"|" : u"") + text;
        }
        rows.push_back(line);
    }
    return rows;
}

// Six empty cells joined by five bars.
const std::u16string kEmptyRow = u"|||||";
const std::u16string kTitleRow = u"Lp.|Nazwa|Opis|Obmiar|Warto\u015b\u0107|Jednostka";

TEST(ExportXls, SheetLayoutNumbersItemsChildRowsAndExtraObjects)
{
    CXlsWorkbook workbook;
    // Expected layout: rows 0 and 1 empty, titles in row 2, grid rows from row 3 with their
    // heading numbers in column 0, then extra objects numbered on, then two empty rows before the
    // comments.
    ASSERT_TRUE(FillExportWorkbook(workbook, FullExportTable(), FullExportSettings(), kTitles));
    EXPECT_EQ(workbook.SheetCount(), 1);
    const std::vector<std::u16string> expected = {
        kEmptyRow,
        kEmptyRow,
        kTitleRow,
        u"1|\u015aciana|opis|2.50*3.00|7.50|m2",
        u"1.1|Tynk|opis Tynk|1+1|2.00|m",
        // The unticked item takes no number; its ticked child counts under the item before.
        u"1.2|Klamka||1|1|szt.",
        u"2|Drzwi|A|a\r\nb\tc|2|2.00|",
        u"3|Transport|km|3+4|7.3|kurs",
        u"4|\u017bwir|||0.0|",
        kEmptyRow,
        kEmptyRow,
        u"Uwaga: \u017c\u00f3\u0142w|||||",
        u"druga|linia\r\nx|||||",
    };
    EXPECT_EQ(SheetRows(workbook), expected);
}

TEST(ExportXls, SwitchedOffPartsAndColumnsLeaveTheirCellsEmpty)
{
    const struct
    {
        const char* what;
        bool ticked;
        int hidden;
        int unticked;
        bool extraParameters;
        bool extraObjects;
        bool comments;
        std::vector<std::u16string> expected;
    } cases[] = {
        {"nothing ticked, no extra data", false, -1, -1, true, false, false, {kEmptyRow, kEmptyRow, kTitleRow}},
        {"nothing ticked, comments",
         false,
         -1,
         -1,
         true,
         false,
         true,
         {kEmptyRow, kEmptyRow, kTitleRow, kEmptyRow, kEmptyRow, u"c|||||"}},
        {"description hidden",
         true,
         1,
         -1,
         true,
         false,
         false,
         {kEmptyRow, kEmptyRow, kTitleRow, u"1|a||f|1.00|m2", u"1.1|p||g|2.00|m", u"2|b||h|3.00|szt."}},
        {"unit unticked",
         true,
         -1,
         4,
         true,
         false,
         false,
         {kEmptyRow, kEmptyRow, kTitleRow, u"1|a|d|f|1.00|", u"1.1|p|pd|g|2.00|", u"2|b||h|3.00|"}},
        {"no extra parameters",
         true,
         -1,
         -1,
         false,
         true,
         false,
         {kEmptyRow, kEmptyRow, kTitleRow, u"1|a|d|f|1.00|m2", u"2|b||h|3.00|szt.", u"3|T|||12.50|m"}},
    };
    for (const auto& c : cases)
    {
        // All three rows take c.ticked. A column hidden in the settings and one whose heading box
        // is off are expected to leave the same empty cell.
        ExportTable rows({{true, c.ticked, {"a", "d", "f", "1.00", "m2"}, "1"},
                          {false, c.ticked, {"p", "pd", "g", "2.00", "m"}, "1.1"},
                          {true, c.ticked, {"b", "", "h", "3.00", "szt."}, "2"}});
        ExportXmlSettings settings;
        if (c.hidden >= 0)
            settings.hideColumn[c.hidden] = true;
        if (c.unticked >= 0)
            rows.m_columns[c.unticked] = false;
        // Turning extra parameters off drops the child row, so the extra object is numbered 3;
        // with the default precision, 12.5 shows as "12.50".
        settings.extraParameters = c.extraParameters;
        settings.extraObjects = c.extraObjects;
        settings.comments = c.comments;
        // This extra object and comment are set in every case, so only the switches decide whether
        // they show.
        settings.drawingExtraObjects = {{10022, "T", "", "", 12.5, "m"}};
        settings.commentLines = {"c"};
        CXlsWorkbook workbook;
        ASSERT_TRUE(FillExportWorkbook(workbook, rows, settings, kTitles)) << c.what;
        EXPECT_EQ(SheetRows(workbook), c.expected) << c.what;
    }
}

// Rows generated on demand, all ticked items.
class ManyRows : public ExportRowSource
{
public:
    // Every row is a ticked item named "x" with other texts empty, so a test can ask for more rows
    // than a sheet has without building a table.
    explicit ManyRows(int count) : m_count(count) {}
    int GetRowCount() const override { return m_count; }
    bool IsItemRow(int) const override { return true; }
    bool IsRowTicked(int) const override { return true; }
    bool IsColumnTicked(int) const override { return true; }
    CString GetText(int column, int) const override { return column == 0 ? "x" : ""; }
    CString GetHeading(int) const override { return ""; }

private:
    int m_count;
};

TEST(ExportXls, ExtraObjectsOutOfRangeTakeNoRow)
{
    CXlsWorkbook workbook;
    ExportTable rows({{true, true, {"a", "", "2", "2.00", "m"}, "1"}});
    ASSERT_TRUE(FillExportWorkbook(workbook, rows, OutOfRangeExtraObjectSettings(), kTitles));
    const CString huge = FormatExportNumber(1e300, 1);
    // Each byte of the formatted number is widened into one UTF-16 unit.
    std::u16string hugeText(huge.GetString(), huge.GetString() + huge.GetLength());
    const std::vector<std::u16string> expected = {
        kEmptyRow,
        kEmptyRow,
        kTitleRow,
        u"1|a||2|2.00|m",
        u"2|Transport||3+4|7.0|kurs",
        u"3|Huge|||" + hugeText + u"|m",
        u"4|Typed||2*x|3.0|m",
    };
    EXPECT_EQ(SheetRows(workbook), expected);
}

TEST(ExportXls, AnExportLargerThanASheetIsRefusedWhole)
{
    // Sheet rows 0 to 65,535: the titles in row 2 leave 65,533 rows.
    const struct
    {
        int rows;
        int comments;
        bool fits;
    } cases[] = {{65533, 0, true}, {65534, 0, false}, {65530, 1, true}, {65531, 1, false}, {70000, 0, false}};
    for (const auto& c : cases)
    {
        ManyRows rows(c.rows);
        ExportXmlSettings settings;
        settings.commentLines.assign(static_cast<size_t>(c.comments), CString("c"));
        CXlsWorkbook workbook;
        EXPECT_EQ(FillExportWorkbook(workbook, rows, settings, kTitles), c.fits) << c.rows << " rows";
        // The last sheet row holds the last comment, or else the last row's name.
        const CXlsCell* last = workbook.SheetAt(0)->PeekCell(65535, c.comments ? 0 : 1);
        if (c.fits)
        {
            ASSERT_NE(last, nullptr) << c.rows;
            std::u16string text;
            EXPECT_TRUE(last->GetWideText(text));
            EXPECT_EQ(text, c.comments ? u"c" : u"x");
        }
        else
        {
            // A refused export returns false and leaves the sheet with no rows at all, not a part
            // filled up to the limit.
            EXPECT_EQ(workbook.SheetAt(0)->RowCount(), 0) << "nothing is filled in a refused export";
        }
    }
}
} // namespace
