/*
 * Computes the byte layout of a sheet's cell table. Record sizes come from measuring default
 * records, PlaceBlocks turns each row's cell-record bytes into DBCELL positions and a total size,
 * and RowOffsets gives the offsets stored in a DBCELL.
 */
#include "XlsCellRuns.h"

#include <algorithm>

namespace XlsCellRuns
{
using RowBlock = YExcel::Worksheet::CellTable::RowBlock;
using CellBlock = RowBlock::CellBlock;

RecordSizes::RecordSizes()
{
    // Default records are measured once; these four sizes don't depend on their contents.
    CellBlock::LabelSST label;
    CellBlock::RK rk;
    CellBlock::Number number;
    RowBlock::Row row;
    m_label = static_cast<uint32_t>(label.ComputeRecordSize());
    m_rk = static_cast<uint32_t>(rk.ComputeRecordSize());
    m_number = static_cast<uint32_t>(number.ComputeRecordSize());
    m_row = static_cast<uint32_t>(row.ComputeRecordSize());
}

uint32_t RecordSizes::MulRk(int count)
{
    // A MULRK grows with its count, so the one record kept here is resized and measured again on
    // each call.
    m_mul.m_values.resize(static_cast<size_t>(count));
    return static_cast<uint32_t>(m_mul.ComputeRecordSize());
}

size_t SheetPlan::BlockEndRow(size_t block) const
{
    // The last block may be short: with 70 rows, block 2 covers rows 64 to 69.
    return std::min(BlockFirstRow(block) + static_cast<size_t>(kRowsPerBlock), rowBytes.size());
}

void PlaceBlocks(RecordSizes& sizes, SheetPlan& plan)
{
    // Rounds up, so 70 rows make 3 blocks.
    const size_t blocks = (plan.rowBytes.size() + kRowsPerBlock - 1) / kRowsPerBlock;
    plan.dbCellPositions.assign(blocks, 0);
    RowBlock::DBCell dbCell;
    uint64_t position = 0;
    for (size_t k = 0; k < blocks; ++k)
    {
        uint32_t rowCount = 0;
        for (size_t r = plan.BlockFirstRow(k); r < plan.BlockEndRow(k); ++r)
        {
            if (plan.rowBytes[r])
            {
                ++rowCount;
                position += sizes.Row() + plan.rowBytes[r];
            }
        }
        // The DBCELL follows its block's ROW and cell records, and the position is counted from
        // the first block's start.
        plan.dbCellPositions[k] = static_cast<uint32_t>(position);
        dbCell.m_rowOffsets.resize(rowCount);
        position += static_cast<uint64_t>(dbCell.ComputeRecordSize());
    }
    plan.cellTableSize = position;
}

void RowOffsets(uint32_t rowsSize, const std::vector<uint32_t>& rowStarts, std::vector<uint16_t>& offsets)
{
    offsets.assign(rowStarts.size(), 0);
    if (rowStarts.empty())
        return;
    RowBlock::Row row;
    // The start is placed so that the first offset runs from the end of the first ROW record: with
    // rowsSize 60 and ROW records of 20 bytes, from is -40, and a first start of 0 gives 40.
    int64_t from = -(static_cast<int64_t>(rowsSize) - row.ComputeRecordSize());
    for (size_t j = 0; j < rowStarts.size(); ++j)
    {
        // A row with no cells in the block keeps offset 0 and doesn't move the reference point.
        if (rowStarts[j] == kNoCells)
            continue;
        offsets[j] = static_cast<uint16_t>(static_cast<int64_t>(rowStarts[j]) - from);
        from = rowStarts[j];
    }
}
} // namespace XlsCellRuns
