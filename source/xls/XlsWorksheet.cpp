/*
 * Holds one sheet's values as a grid of CXlsCell and fills that grid from the sheet's BIFF8 cell
 * records when a workbook loads. CellAt grows the grid: rows stay empty vectors until touched,
 * then take the full column count, while PeekCell and RemoveCell read or clear without growing it.
 * Name and rename calls go to the owning workbook by m_sheetIndex, so that index has to match the
 * sheet's place in the workbook. A load runs BeginLoadingCells (grid sized from DIMENSIONS, bounds
 * remembered), then LoadRowBlock per block (each record checked against those bounds, written to
 * the grid, then the block's records freed), then FinishLoadingCells for any blocks left. Text
 * cells may point into the workbook's loaded shared-string block, and MoveLoadedTexts repoints
 * them when that block moves.
 */
#include "XlsWorksheet.h"

#include "RkNumbers.h"
#include "XlsWorkbook.h"

#include <cstring>
#include <string>

namespace
{
using CellBlock = YExcel::Worksheet::CellTable::RowBlock::CellBlock;

// The long string's characters are copied into a zero-ended string of their own width, because the
// cell setters take a C string.
void SetCellText(CXlsCell& cell, const CBiffLongString& text)
{
    if (text.IsWide())
    {
        std::u16string wide(text.WideCharacters().begin(), text.WideCharacters().end());
        cell.SetWideText(wide.c_str());
    }
    else
    {
        std::string narrow(text.NarrowCharacters().begin(), text.NarrowCharacters().end());
        cell.SetText(narrow.c_str());
    }
}

// A FORMULA record's 8 result bytes are an IEEE double unless bytes 6 and 7 are both 0xFF; only
// then does byte 0 give the kind. For example, 1.0 stored little-endian ends in F0 3F, so it is
// read as a number.
void LoadFormulaResult(const CellBlock::Formula& formula, CXlsCell& cell)
{
    const uint8_t* result = formula.m_result;
    if (result[6] != 0xFF || result[7] != 0xFF)
    {
        double value;
        std::memcpy(&value, result, sizeof value); // little-endian like the file
        cell.SetDouble(value);
        return;
    }
    switch (result[0])
    {
    case 0: { // a text, in the STRING record that follows
        CBiffLongString text;
        const std::vector<uint8_t>& bytes = formula.m_string.m_bytes;
        // An empty or unreadable STRING payload leaves the cell unset instead of failing the load.
        if (bytes.empty() || text.ReadFromBuffer(bytes.data(), bytes.size()) < 0)
            break;
        SetCellText(cell, text);
        break;
    }
    case 1: // TRUE or FALSE, as a BOOLERR cell loads
        // Byte 2 holds the boolean, so the cell gets 0 or 1.
        cell.SetInt(result[2]);
        break;
    default: // an error value or an empty result
        break;
    }
}
} // namespace

CXlsWorksheet::CXlsWorksheet(CXlsWorkbook* workbook, int sheetIndex)
    : m_workbook(workbook), m_sheetIndex(sheetIndex), m_rowCount(0), m_columnCount(0)
{
}

// No bounds check: callers must already have row < m_rowCount and column < m_columnCount. A row's
// first touch gives it m_columnCount cells.
CXlsCell& CXlsWorksheet::GridCell(int row, int column)
{
    std::vector<CXlsCell>& cells = m_cells[static_cast<size_t>(row)];
    if (cells.empty())
        cells.resize(static_cast<size_t>(m_columnCount));
    return cells[static_cast<size_t>(column)];
}

CXlsCell* CXlsWorksheet::CellAt(int row, int column)
{
    // 65,536 rows and 256 columns are the sheet's limits, so any index at or past them answers
    // null and the grid is left unchanged.
    if (row < 0 || column < 0 || row >= kMaxRows || column >= kMaxColumns)
        return nullptr;
    // Widening resizes only rows that already hold cells; empty rows get the new width on their
    // first touch. For example, with 3 columns, CellAt(0, 5) sets m_columnCount to 6 and widens
    // every filled row to 6.
    if (column >= m_columnCount)
    {
        m_columnCount = column + 1;
        for (std::vector<CXlsCell>& cells : m_cells)
        {
            if (!cells.empty())
                cells.resize(static_cast<size_t>(m_columnCount));
        }
    }
    // New rows are added empty and cost nothing until a cell in them is asked for.
    if (row >= m_rowCount)
    {
        m_rowCount = row + 1;
        m_cells.resize(static_cast<size_t>(m_rowCount));
    }
    return &GridCell(row, column);
}

const CXlsCell* CXlsWorksheet::PeekCell(int row, int column) const
{
    // Null also comes back for a row inside the grid that was never touched, since it holds no
    // cells yet.
    if (row < 0 || column < 0 || row >= m_rowCount || column >= m_columnCount)
        return nullptr;
    const std::vector<CXlsCell>& cells = m_cells[static_cast<size_t>(row)];
    return cells.empty() ? nullptr : &cells[static_cast<size_t>(column)];
}

// A row that was never touched has nothing to clear, yet the call still answers true because the
// position is inside the grid.
bool CXlsWorksheet::RemoveCell(int row, int column)
{
    if (row < 0 || column < 0 || row >= m_rowCount || column >= m_columnCount)
        return false;
    std::vector<CXlsCell>& cells = m_cells[static_cast<size_t>(row)];
    if (!cells.empty())
        cells[static_cast<size_t>(column)].Clear();
    return true;
}

const char* CXlsWorksheet::GetName() const
{
    // The workbook is asked by index, so the answer is right only while m_sheetIndex matches this
    // sheet's position there.
    return m_workbook->GetSheetName(m_sheetIndex);
}

const char16_t* CXlsWorksheet::GetWideName() const
{
    return m_workbook->GetSheetWideName(m_sheetIndex);
}

bool CXlsWorksheet::Rename(const char* name)
{
    return m_workbook->RenameSheet(m_sheetIndex, name);
}

bool CXlsWorksheet::Rename(const char16_t* name)
{
    return m_workbook->RenameSheet(m_sheetIndex, name);
}

// Every row, even an untouched one, writes m_columnCount − 1 delimiters, so the output is
// rectangular. Only text cells are quoted: with qualifier '"', the text a"b is written as "a""b".
void CXlsWorksheet::WriteDelimitedText(std::ostream& stream, char delimiter, char qualifier) const
{
    for (int r = 0; r < m_rowCount; ++r)
    {
        const std::vector<CXlsCell>& cells = m_cells[static_cast<size_t>(r)];
        for (int c = 0; c < m_columnCount; ++c)
        {
            if (c > 0)
                stream << delimiter;
            // An untouched row contributes only its delimiters and the newline.
            if (cells.empty())
                continue;
            const CXlsCell& cell = cells[static_cast<size_t>(c)];
            if (cell.ValueKind() == CXlsCell::kindText && qualifier != '\0')
            {
                std::string quoted(1, qualifier);
                for (const char* p = cell.TextPointer(); *p; ++p)
                {
                    quoted += *p;
                    if (*p == qualifier)
                        quoted += qualifier;
                }
                quoted += qualifier;
                stream << quoted;
            }
            else
            {
                cell.WriteToStream(stream);
            }
        }
        stream << '\n';
    }
}

const YExcel::Worksheet::Dimensions& CXlsWorksheet::LoadedDimensions() const
{
    // This indexes the workbook's m_sheetRecords directly; it is valid only while that vector
    // holds this sheet's records at m_sheetIndex.
    return m_workbook->m_sheetRecords[static_cast<size_t>(m_sheetIndex)].m_dimensions;
}

bool CXlsWorksheet::LoadCellsFromRecords()
{
    return BeginLoadingCells() && FinishLoadingCells();
}

bool CXlsWorksheet::BeginLoadingCells()
{
    const YExcel::Worksheet::Dimensions& dims = LoadedDimensions();
    // Clearing the flag first means a refused DIMENSIONS leaves no load marked as under way.
    m_loading = false;
    // The first row or column may equal last-plus-one, which gives an empty range. Anything past
    // the sheet limits is refused.
    if (dims.m_lastUsedRowPlusOne > static_cast<uint32_t>(kMaxRows) ||
        dims.m_lastUsedColumnPlusOne > static_cast<uint32_t>(kMaxColumns) ||
        dims.m_firstUsedRow > dims.m_lastUsedRowPlusOne || dims.m_firstUsedColumn > dims.m_lastUsedColumnPlusOne)
        return false;
    // The grid spans from 0 to the last used row and column, not from the first used ones. For
    // example, rows 2 to 10 give m_rowCount 11, and rows 0 and 1 simply stay empty.
    m_rowCount = static_cast<int>(dims.m_lastUsedRowPlusOne);
    m_columnCount = static_cast<int>(dims.m_lastUsedColumnPlusOne);
    // Assigning replaces any cells the sheet held before this load.
    m_cells.assign(static_cast<size_t>(m_rowCount), std::vector<CXlsCell>());
    m_loadedBounds[0] = dims.m_firstUsedRow;
    m_loadedBounds[1] = dims.m_lastUsedRowPlusOne;
    m_loadedBounds[2] = dims.m_firstUsedColumn;
    m_loadedBounds[3] = dims.m_lastUsedColumnPlusOne;
    m_loading = true;
    return true;
}

bool CXlsWorksheet::FinishLoadingCells()
{
    // This starts the load when BeginLoadingCells was not called, which is how
    // LoadCellsFromRecords can run both steps in one call.
    if (!m_loading && !BeginLoadingCells())
        return false;
    YExcel::Worksheet& sheet = m_workbook->m_sheetRecords[static_cast<size_t>(m_sheetIndex)];
    // Blocks already passed to LoadRowBlock have empty m_cells, so going over them again here
    // costs nothing.
    for (YExcel::Worksheet::CellTable::RowBlock& block : sheet.m_cellTable.m_rowBlocks)
    {
        if (!LoadRowBlock(block))
            return false;
    }
    m_loading = false;
    return true;
}

void CXlsWorksheet::MoveLoadedTexts(const char* oldBlock, const char* newBlock, const char16_t* oldWideBlock,
                                    const char16_t* newWideBlock)
{
    // Untouched rows are empty vectors and are skipped without any work.
    for (std::vector<CXlsCell>& cells : m_cells)
    {
        for (CXlsCell& cell : cells)
            cell.MoveLoadedText(oldBlock, newBlock, oldWideBlock, newWideBlock);
    }
}

bool CXlsWorksheet::LoadRowBlock(YExcel::Worksheet::CellTable::RowBlock& block)
{
    const YExcel::Workbook::SharedStringTable& strings = m_workbook->m_globals.m_sharedStrings;
    const YExcel::Worksheet::Dimensions& dims = LoadedDimensions();
    // The grid was made from the dimensions as they stood; a sheet that states others
    // after its first cells does not hold together.
    if (!m_loading && !BeginLoadingCells())
        return false;
    if (dims.m_firstUsedRow != m_loadedBounds[0] || dims.m_lastUsedRowPlusOne != m_loadedBounds[1] ||
        dims.m_firstUsedColumn != m_loadedBounds[2] || dims.m_lastUsedColumnPlusOne != m_loadedBounds[3])
        return false;

    // A cell outside the stated dimensions means the file does not hold together.
    auto inside = [&](int row, int column) {
        // The lower bounds come from DIMENSIONS; the upper ones are the grid's size, which
        // BeginLoadingCells set to last-plus-one.
        return row >= static_cast<int>(dims.m_firstUsedRow) && row < m_rowCount &&
               column >= static_cast<int>(dims.m_firstUsedColumn) && column < m_columnCount;
    };
    // A whole number with the hundredths flag stays an int. For example, 500 flagged becomes int
    // 5, while 525 flagged becomes double 5.25. The flag bit is cleared before the value is
    // converted.
    auto setRk = [](CXlsCell& cell, uint32_t rk) {
        if (!YExcel::RkIsInteger(rk))
        {
            cell.SetDouble(YExcel::RkToDouble(rk));
            return;
        }
        // An integer in hundredths (5.25 kept as 525) is a fraction, not an int.
        const int32_t hundredths = YExcel::RkToInt(rk & ~1u);
        if (!(rk & 1u))
            cell.SetInt(hundredths);
        else if (hundredths % 100 == 0)
            cell.SetInt(hundredths / 100);
        else
            cell.SetDouble(hundredths / 100.0);
    };

    for (CellBlock& record : block.m_cells)
    {
        const int row = record.Row();
        const int column = record.Column();
        switch (record.Kind())
        {
        case CellBlock::BoolErr::kType: {
            const CellBlock::BoolErr* cell = record.Get<CellBlock::BoolErr>();
            if (!inside(row, column))
                return false;
            // Error values leave the cell empty, and booleans are stored as the int 0 or 1.
            if (!cell->m_isError)
                GridCell(row, column).SetInt(cell->m_value);
            break;
        }
        case CellBlock::RK::kType:
            if (!inside(row, column))
                return false;
            setRk(GridCell(row, column), record.Get<CellBlock::RK>()->m_rk);
            break;
        case CellBlock::MulRK::kType: {
            const CellBlock::MulRK* cell = record.Get<CellBlock::MulRK>();
            // MULRK covers consecutive columns of one row, so checking its first and last column
            // covers every value it holds.
            const int last = column + static_cast<int>(cell->m_values.size()) - 1;
            if (!inside(row, column) || !inside(row, last))
                return false;
            for (size_t i = 0; i < cell->m_values.size(); ++i)
                setRk(GridCell(row, column + static_cast<int>(i)), cell->m_values[i].m_rk);
            break;
        }
        case CellBlock::Number::kType:
            if (!inside(row, column))
                return false;
            GridCell(row, column).SetDouble(record.Get<CellBlock::Number>()->m_value);
            break;
        case CellBlock::LabelSST::kType: {
            const uint32_t index = record.Get<CellBlock::LabelSST>()->m_stringIndex;
            // A string index at or past the loaded count would read outside the table, so the
            // whole load is refused.
            if (!inside(row, column) || index >= strings.LoadedCount())
                return false;
            // The cell points into the table's block, where a zero ends every string; the
            // workbook keeps the block for as long as it keeps the cells.
            CXlsCell& cell = GridCell(row, column);
            if (strings.LoadedIsWide(index))
            {
                const char16_t* text = strings.LoadedWide(index);
                // When the cell cannot share the table's text, it takes a copy of that text
                // instead.
                if (!cell.ShareLoadedText(text))
                    cell.SetWideText(text);
            }
            else
            {
                const char* text = strings.LoadedNarrow(index);
                if (!cell.ShareLoadedText(text))
                    cell.SetText(text);
            }
            break;
        }
        case CellBlock::Formula::kType: {
            // The grid holds no formulas: the result the writer stored stands in.
            if (!inside(row, column))
                return false;
            LoadFormulaResult(*record.Get<CellBlock::Formula>(), GridCell(row, column));
            break;
        }
        // Record kinds not handled above are skipped without failing the load.
        default:
            break;
        }
    }
    // The grid holds the values now, and a save writes from the grid: the block's
    // records go at once, so that they and the grid are never both whole in memory.
    std::vector<CellBlock>().swap(block.m_cells);
    return true;
}
