// The cells of one sheet of a CXlsWorkbook: a rectangular grid that grows as
// cells are asked for, up to 65,536 rows and 256 columns.
#pragma once

#include "Worksheet.h"
#include "XlsCell.h"

#include <ostream>
#include <vector>

class CXlsWorkbook;

class CXlsWorksheet
{
public:
    enum
    {
        kMaxRows = 65536,
        kMaxColumns = 256
    };

    CXlsWorksheet(CXlsWorkbook* workbook, int sheetIndex);

    int RowCount() const { return m_rowCount; }
    int ColumnCount() const { return m_columnCount; }

    // The cell, the grid grown to hold it; null outside the sheet's limits.
    CXlsCell* CellAt(int row, int column);
    // Empties a cell of the grid; false outside it (the grid never shrinks).
    bool RemoveCell(int row, int column);

    // The name of the sheet, null when it is held in the other width.
    const char* GetName() const;
    const char16_t* GetWideName() const;
    // False when a sheet already has the name (names of the same width compared).
    bool Rename(const char* name);
    bool Rename(const char16_t* name);

    // One line per row, the cells separated by the delimiter; 8-bit texts
    // enclosed in the qualifier (doubled inside) when one is given.
    void WriteDelimitedText(std::ostream& stream, char delimiter, char qualifier = '\0') const;

    int SheetIndex() const { return m_sheetIndex; }
    void SetSheetIndex(int index) { m_sheetIndex = index; }

    // The grid from the sheet's records (the workbook's load path). False when
    // the records contradict their own dimensions or the shared strings.
    bool LoadCellsFromRecords();
    // The same in steps, for a loader that hands over each row block as soon as it is
    // read: the grid made from the DIMENSIONS, the blocks' cells (their records let go),
    // then whatever blocks are left in the records.
    bool BeginLoadingCells();
    bool LoadRowBlock(YExcel::Worksheet::CellTable::RowBlock& block);
    bool FinishLoadingCells();
    // The loaded texts' blocks moved (the workbook's, from the old to the new places).
    void MoveLoadedTexts(const char* oldBlock, const char* newBlock, const char16_t* oldWideBlock,
                         const char16_t* newWideBlock);
    // The cell when the grid holds it, without growing anything.
    const CXlsCell* PeekCell(int row, int column) const;

private:
    CXlsCell& GridCell(int row, int column);
    const YExcel::Worksheet::Dimensions& LoadedDimensions() const;

    CXlsWorkbook* m_workbook;
    int m_sheetIndex;
    int m_rowCount;
    int m_columnCount;
    // A row stays an empty vector until one of its cells is asked for, so
    // that a large grid costs only what is used; asked-for rows are full width.
    std::vector<std::vector<CXlsCell>> m_cells;
    // The DIMENSIONS the grid was made from while a load is under way.
    bool m_loading = false;
    uint32_t m_loadedBounds[4] = {0, 0, 0, 0};
};
