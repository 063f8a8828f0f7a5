// CUGMem: the in-memory data source every sheet owns. Only written cells are
// kept; rows and columns grow on demand in both directions, so heading cells
// (negative numbers) are stored like any other. Rows are held in one array
// and the cells of a row in another, so any row is reached without walking
// the rows between.
#pragma once

#include <memory>
#include <vector>

#include "UGDataSource.h"

class CUGCell;

struct CUGMemCellNode
{
    std::unique_ptr<CUGCell> cell; // may be empty after a removal
};

struct CUGMemRow
{
    int firstColumn = 0;               // column of cells[0]
    std::vector<CUGMemCellNode> cells; // contiguous, always holding column 0
};

class CUGMem : public CUGDataSource
{
public:
    CUGMem() = default;
    ~CUGMem() override;

    int CountRows() override;
    int AddRow() override { return 0; }
    int InsertRowBefore(int row) override;
    int AddColumn() override { return 0; }
    int InsertColumnBefore(int column) override;
    int RemoveRow(int row) override;
    int RemoveColumn(int column) override;
    int RemoveCell(int column, int row) override;
    int RemoveAll() override;
    int ReadCell(int column, int row, CUGCell* cell) override;
    int WriteCell(int column, int row, CUGCell* cell) override;
    int SearchFrom(const char* text, int* column, int* row, int flags) override;
    int SearchNext(const char* text, int* column, int* row, int flags) override;
    int SortRowsBy(const int* columns, int count, int flags) override;
    int SortByColumn(int column, int flags) override;
    int FindOverflowSource(int* column, int row) override;

    // Snapshots stay with the stored cells (copies never carry them), so
    // taking and restoring them is the store's own work.
    int SnapshotAllCells();
    // 1 when nothing is stored there or the cell has no snapshot.
    int RestoreCellSnapshot(int column, int row);

    // Rows stored, heading rows included (for tests and measurements).
    int GetStoredRowCount() const { return static_cast<int>(m_rows.size()); }
    // After a sort: the old row of each row from 0 on, for what the grid keeps per row.
    const std::vector<int>& GetLastSortOrder() const { return m_lastSortOrder; }
    int GetFirstStoredRow() const { return m_firstRow; }

private:
    CUGMemRow* FindRow(int row) const;
    CUGMemRow* MakeRow(int row);
    static CUGMemCellNode* FindNode(CUGMemRow& row, int column);
    static CUGMemCellNode* MakeNode(CUGMemRow& row, int column);
    bool Matches(const CUGCell& cell, const CString& text, int flags) const;

    int m_firstRow = 0; // row of m_rows[0]
    std::vector<int> m_lastSortOrder;
    std::vector<std::unique_ptr<CUGMemRow>> m_rows; // contiguous; the first one made is row 0
};
