/*
 * Reads, writes and sizes the records of one worksheet substream. Worksheet::ReadFromBuffer walks
 * the substream one record at a time and sends each fixed record to its member. It passes any ROW
 * or cell record to CellTable, which gathers consecutive RowBlocks; each RowBlock collects ROW and
 * cell records up to and including a DBCELL. Writing emits the members in a fixed order, and each
 * ComputeSize or ComputeRecordSize adds up the same parts that its WriteToBuffer writes, so the
 * reported size and the bytes written cover the same records.
 */
#include "Worksheet.h"

#include "BiffFields.h"

namespace YExcel
{
// ---- INDEX ----

Worksheet::Index::Index()
    : Record(523, 0), m_reserved1(0), m_firstUsedRow(0), m_lastUsedRowPlusOne(0), m_reserved2(0),
      m_dbCellPositions(1, 0)
{
    // INDEX ends in a run of entries, so unlike the fixed records below it is sized from its
    // fields. It starts with m_dbCellPositions holding one zero entry.
    ComputedRecordSize();
}

int Worksheet::Index::ReadFromBuffer(const uint8_t* p, size_t available)
{
    // This is the only read in this file that passes Leftover::kRefused; the other records use
    // ReadFields' default.
    return ReadFields(*this, p, available, Leftover::kRefused);
}

int Worksheet::Index::ComputeDataSize()
{
    // The data size follows the current length of m_dbCellPositions, so it changes whenever
    // entries are added or removed.
    return SizeByFields(*this);
}

int Worksheet::Index::ComputeRecordSize()
{
    return ComputedRecordSize();
}

int Worksheet::Index::WriteToBuffer(uint8_t* p)
{
    return WriteFields(*this, p);
}

// ---- DIMENSIONS ----

Worksheet::Dimensions::Dimensions()
    : Record(512, 0), m_firstUsedRow(0), m_lastUsedRowPlusOne(0), m_firstUsedColumn(0), m_lastUsedColumnPlusOne(0),
      m_reserved(0)
{
    // Dimensions has no variable part and declares no size overrides; it is sized here from its
    // field list.
    SizeFixedRecord(*this);
}

int Worksheet::Dimensions::ReadFromBuffer(const uint8_t* p, size_t available)
{
    return ReadFields(*this, p, available);
}

int Worksheet::Dimensions::WriteToBuffer(uint8_t* p)
{
    return WriteFields(*this, p);
}

// ---- WINDOW2 ----

Worksheet::Window2::Window2()
    : Record(574, 0), m_options(0x06B6), m_firstVisibleRow(0), m_firstVisibleColumn(0), m_gridlineColour(64),
      m_reserved1(0), m_pageBreakZoom(0), m_normalZoom(0), m_reserved2(0)
{
    SizeFixedRecord(*this);
}

// The ten bytes cover the five 16-bit fields m_options through m_reserved1. m_pageBreakZoom,
// m_normalZoom and the 32-bit m_reserved2 add the other eight bytes of a full eighteen.
int Worksheet::Window2::ReadFromBuffer(const uint8_t* p, size_t available)
{
    // Some writers leave out the magnifications; the first ten bytes are always there.
    return ReadPaddedFields(*this, p, available, 10);
}

int Worksheet::Window2::WriteToBuffer(uint8_t* p)
{
    return WriteFields(*this, p);
}

// ---- ROW ----

using RowBlock = Worksheet::CellTable::RowBlock;

RowBlock::Row::Row()
    : Record(520, 0), m_rowIndex(0), m_firstColumn(0), m_lastColumnPlusOne(0), m_height(255), m_reserved1(0),
      m_reserved2(0), m_flags(0)
{
    SizeFixedRecord(*this);
}

int RowBlock::Row::ReadFromBuffer(const uint8_t* p, size_t available)
{
    return ReadFields(*this, p, available);
}

int RowBlock::Row::WriteToBuffer(uint8_t* p)
{
    return WriteFields(*this, p);
}

// ---- DBCELL ----

RowBlock::DBCell::DBCell() : Record(215, 0), m_firstRowOffset(0)
{
    // DBCELL's m_rowOffsets varies in length, so like INDEX it is sized from its fields rather
    // than as a fixed record.
    ComputedRecordSize();
}

int RowBlock::DBCell::ReadFromBuffer(const uint8_t* p, size_t available)
{
    return ReadFields(*this, p, available);
}

int RowBlock::DBCell::ComputeDataSize()
{
    return SizeByFields(*this);
}

int RowBlock::DBCell::ComputeRecordSize()
{
    return ComputedRecordSize();
}

int RowBlock::DBCell::WriteToBuffer(uint8_t* p)
{
    return WriteFields(*this, p);
}

// ---- row block ----

int RowBlock::ReadFromBuffer(const uint8_t* p, size_t available)
{
    size_t position = 0;
    for (;;)
    {
        // The type is peeked at the current position without moving it; a negative answer fails
        // the whole block.
        const int type = Record::PeekType(p + position, available - position);
        if (type < 0)
            return -1;
        // The EOF is not consumed: position stops before it, so the substream walk in Worksheet
        // still reads that EOF and ends there.
        if (type == kEofType)
            break; // a writer that keeps no DBCELL: the sheet's EOF ends the block
        int consumed;
        if (type == kBofType)
        {
            // An embedded BOF is skipped as a whole substream, so none of its records land in
            // m_rows or m_cells.
            consumed = Record::SkipSubstream(p + position, available - position);
        }
        else if (type == 520)
        {
            // The element is appended before it is read, so if that read fails it stays in m_rows
            // while the block is abandoned with -1.
            m_rows.emplace_back();
            consumed = m_rows.back().ReadFromBuffer(p + position, available - position);
        }
        else if (CellBlock::IsCellType(type))
        {
            m_cells.emplace_back();
            consumed = m_cells.back().ReadFromBuffer(p + position, available - position);
        }
        else if (type == 215)
        {
            // The DBCELL closes the block: its bytes are counted and the loop ends, so the record
            // after it starts the next block.
            consumed = m_dbCell.ReadFromBuffer(p + position, available - position);
            if (consumed < 0)
                return -1;
            position += static_cast<size_t>(consumed);
            break;
        }
        else
        {
            // Records of any other type are stepped over and not kept, so WriteToBuffer does not
            // reproduce them.
            consumed = Record::SkipRecord(p + position, available - position);
        }
        // A count of zero is treated as an error, since it would leave position unchanged and
        // repeat the same record forever.
        if (consumed <= 0)
            return -1;
        position += static_cast<size_t>(consumed);
    }
    return static_cast<int>(position);
}

// Writes all ROW records, then all cells, then the DBCELL, whatever order they were read in.
// m_dbCell is written even when the block read none, in which case it holds its defaults.
int RowBlock::WriteToBuffer(uint8_t* p)
{
    int written = 0;
    for (Row& row : m_rows)
        written += row.WriteToBuffer(p + written);
    for (CellBlock& cell : m_cells)
        written += cell.WriteToBuffer(p + written);
    written += m_dbCell.WriteToBuffer(p + written);
    return written;
}

// Counts the same records in the same order as WriteToBuffer, so the two agree byte for byte.
int RowBlock::ComputeSize()
{
    int size = 0;
    for (Row& row : m_rows)
        size += row.ComputeRecordSize();
    for (CellBlock& cell : m_cells)
        size += cell.ComputeRecordSize();
    return size + m_dbCell.ComputeRecordSize();
}

// ---- cell table ----

int Worksheet::CellTable::ReadFromBuffer(const uint8_t* p, size_t available, const std::function<bool(RowBlock&)>* sink)
{
    size_t position = 0;
    // reserve never shrinks capacity, so later calls for another run of blocks cost nothing once
    // the space is there. Past 1000 blocks the vector grows as usual.
    m_rowBlocks.reserve(1000);
    // Some writers leave out the ROW records: a block may begin with its first cell.
    for (;;)
    {
        const int type = Record::PeekType(p + position, available - position);
        // The loop stops at the first record that is neither ROW nor a cell, without consuming it,
        // so the caller's walk resumes on that record.
        if (type != 520 && !RowBlock::CellBlock::IsCellType(type))
            break;
        // New blocks go after those from any earlier call, so every call adds to the same
        // m_rowBlocks.
        m_rowBlocks.emplace_back();
        const int consumed = m_rowBlocks.back().ReadFromBuffer(p + position, available - position);
        if (consumed <= 0)
            return -1;
        // The sink sees the block just read. Answering false fails the read, and that block is
        // left in m_rowBlocks.
        if (sink && !(*sink)(m_rowBlocks.back()))
            return -1;
        position += static_cast<size_t>(consumed);
    }
    // Answers 0 when the very first record already stops the loop.
    return static_cast<int>(position);
}

int Worksheet::CellTable::WriteToBuffer(uint8_t* p)
{
    int written = 0;
    for (RowBlock& block : m_rowBlocks)
        written += block.WriteToBuffer(p + written);
    return written;
}

int Worksheet::CellTable::ComputeSize()
{
    int size = 0;
    for (RowBlock& block : m_rowBlocks)
        size += block.ComputeSize();
    return size;
}

// ---- worksheet ----

Worksheet::Worksheet()
{
    // A default worksheet writes its BOF with this substream type; reading the sheet's first BOF
    // replaces m_bof's contents.
    m_bof.m_substreamType = 16;
}

int Worksheet::ReadFromBuffer(const uint8_t* p, size_t available)
{
    // An empty std::function fails the sink test in blockSink, so no block is handed on.
    return ReadFromBuffer(p, available, std::function<bool(CellTable::RowBlock&)>());
}

int Worksheet::ReadFromBuffer(const uint8_t* p, size_t available, const std::function<bool(CellTable::RowBlock&)>& sink)
{
    // Blocks before the DIMENSIONS (or after a second one) stay for the reader to take later.
    int dimensionsRead = 0;
    // This is evaluated again for each run of ROW or cell records, so it follows dimensionsRead at
    // that moment. For example, with DIMENSIONS, ROW…, DIMENSIONS, ROW…, only the blocks of the
    // first run reach the sink.
    auto blockSink = [&]() { return sink && dimensionsRead == 1 ? &sink : nullptr; };
    return Record::ReadSubstream(p, available, [&](int type, const uint8_t* at, size_t left) {
        switch (type)
        {
        case kBofType:
            // A BOF inside the sheet opens an embedded substream (a chart): stepped over.
            return at == p ? m_bof.ReadFromBuffer(at, left) : Record::SkipSubstream(at, left);
        case 523:
            return m_index.ReadFromBuffer(at, left);
        case 512: {
            // A second DIMENSIONS is read into the same member. The count still rises, so
            // blockSink stops handing blocks on from then on.
            const int consumed = m_dimensions.ReadFromBuffer(at, left);
            ++dimensionsRead;
            return consumed;
        }
        case 574:
            return m_window.ReadFromBuffer(at, left);
        case 520:
            // One CellTable read takes a whole run of ROW and cell records and answers its length,
            // so the walk resumes after the run.
            return m_cellTable.ReadFromBuffer(at, left, blockSink());
        default:
            if (RowBlock::CellBlock::IsCellType(type))
                return m_cellTable.ReadFromBuffer(at, left, blockSink());
            // Any record not handled above is skipped and not kept.
            return Record::SkipRecord(at, left);
        }
    });
}

// The output order is fixed: INDEX directly after BOF and WINDOW2 after the cells, whatever order
// the records were read in.
int Worksheet::WriteToBuffer(uint8_t* p)
{
    int written = m_bof.WriteToBuffer(p);
    written += m_index.WriteToBuffer(p + written);
    written += m_dimensions.WriteToBuffer(p + written);
    written += m_cellTable.WriteToBuffer(p + written);
    written += m_window.WriteToBuffer(p + written);
    written += m_eof.WriteToBuffer(p + written);
    return written;
}

// Adds up the same six parts that WriteToBuffer writes.
int Worksheet::ComputeRecordSize()
{
    return m_bof.ComputeRecordSize() + m_index.ComputeRecordSize() + m_dimensions.ComputeRecordSize() +
           m_cellTable.ComputeSize() + m_window.ComputeRecordSize() + m_eof.ComputeRecordSize();
}

int Worksheet::ComputeDataSize()
{
    // Answers the whole substream size, BOF and EOF included.
    return ComputeRecordSize();
}
} // namespace YExcel
