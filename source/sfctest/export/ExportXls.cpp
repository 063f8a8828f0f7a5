#include "ExportXls.h"

#include <string>

#include "ExportFileText.h"
#include "Windows1250.h"
#include "XlsWorkbook.h"

namespace
{
const int kTitleRow = 2;
// The sheet's first column holds the row numbers, the data columns follow.
const int kNumberColumn = 0;

int SheetColumn(int column)
{
    return column - EXPORT_FIRST_DATA_COLUMN + 1;
}

// The row is written: ticked, and a child row only with the parameters.
bool IsExported(const ExportRowSource& rows, const ExportXmlSettings& settings, int row)
{
    return (settings.extraParameters || rows.IsItemRow(row)) && rows.IsRowTicked(row);
}

// The texts are the program's Windows-1250; the cells hold UTF-16 whatever
// the code page of the system. An empty text leaves the cell alone.
void Put(CXlsWorksheet& sheet, int row, int column, const CString& text)
{
    if (text.IsEmpty())
        return;
    CXlsCell* cell = sheet.CellAt(row, column);
    if (!cell)
        return;
    static thread_local std::u16string wide; // kept between cells: no allocation per cell
    wide.clear();
    for (int i = 0; i < text.GetLength(); ++i)
        wide += Cp1250ToUtf16(static_cast<unsigned char>(text.GetAt(i)));
    cell->SetWideText(wide.c_str());
}
} // namespace

bool FillExportWorkbook(CXlsWorkbook& workbook, const ExportRowSource& rows, const ExportXmlSettings& settings,
                        const CString (&titles)[6])
{
    workbook.CreateNew(1);
    CXlsWorksheet* sheet = workbook.SheetAt(0);
    if (!sheet)
        return false;

    // Every row must fit the sheet before a cell is filled: a cut export
    // would look whole.
    const int count = rows.GetRowCount();
    long long lastRow = kTitleRow;
    for (int r = 0; r < count; ++r)
        if (IsExported(rows, settings, r))
            ++lastRow;
    if (settings.extraObjects)
        for (const ExportExtraObject& extra : settings.drawingExtraObjects)
            if (IsExportedExtraObject(extra))
                ++lastRow;
    if (settings.comments && !settings.commentLines.empty())
        lastRow += 2 + static_cast<long long>(settings.commentLines.size());
    if (lastRow >= CXlsWorksheet::kMaxRows)
        return false;

    // The sheet takes its size at once rather than row by row.
    sheet->CellAt(static_cast<int>(lastRow), SheetColumn(EXPORT_LAST_COLUMN));
    for (int c = kNumberColumn; c <= SheetColumn(EXPORT_LAST_COLUMN); ++c)
        Put(*sheet, kTitleRow, c, titles[c]);

    int sheetRow = kTitleRow + 1;
    int item = 0;
    int child = 0;
    CString number;
    for (int r = 0; r < count; ++r)
    {
        if (!IsExported(rows, settings, r))
            continue;
        if (rows.IsItemRow(r))
        {
            ++item;
            child = 0;
            number.Format("%d", item);
        }
        else
        {
            number.Format("%d.%d", item, ++child);
        }
        Put(*sheet, sheetRow, kNumberColumn, number);
        for (int c = EXPORT_FIRST_DATA_COLUMN; c <= EXPORT_LAST_COLUMN; ++c)
            Put(*sheet, sheetRow, SheetColumn(c), GetExportColumnText(rows, settings, c, r));
        ++sheetRow;
    }

    ++item;
    if (settings.extraObjects)
    {
        const int digits = GetExportPrecisionDigits(settings.precision.GetString());
        for (const ExportExtraObject& extra : settings.drawingExtraObjects)
        {
            if (!IsExportedExtraObject(extra))
                continue;
            number.Format("%d", item++);
            Put(*sheet, sheetRow, kNumberColumn, number);
            Put(*sheet, sheetRow, SheetColumn(EXPORT_COLUMN_NAME), extra.name);
            Put(*sheet, sheetRow, SheetColumn(EXPORT_COLUMN_DESCRIPTION), extra.description);
            Put(*sheet, sheetRow, SheetColumn(EXPORT_COLUMN_FORMULA), extra.expression);
            Put(*sheet, sheetRow, SheetColumn(EXPORT_COLUMN_VALUE), FormatExportNumber(extra.value, digits));
            Put(*sheet, sheetRow, SheetColumn(EXPORT_COLUMN_UNIT), extra.unit);
            ++sheetRow;
        }
    }

    sheetRow += 2;
    if (settings.comments)
        for (const CString& line : settings.commentLines)
            Put(*sheet, sheetRow++, kNumberColumn, line);
    return true;
}
