#include "Worksheet.h"

#include "BiffByteOrder.h"

namespace YExcel
{
namespace
{
template <class R> int ComputedRecordSize(R& record)
{
    record.ComputeDataSize();
    record.m_recordSize = Record::RecordSizeFor(record.m_dataSize, record.m_partBoundaries);
    return record.m_recordSize;
}
} // namespace

// ---- INDEX ----

Worksheet::Index::Index()
    : Record(523, 20), m_reserved1(0), m_firstUsedRow(0), m_lastUsedRowPlusOne(0), m_reserved2(0), m_dbCellPositions(1, 0)
{
}

int Worksheet::Index::ReadFromBuffer(const uint8_t* p, size_t available)
{
    const int consumed = ReadData(p, available, 16);
    if (consumed < 0 || (m_dataSize - 16) % 4 != 0)
        return -1;
    const uint8_t* d = m_data.data();
    m_reserved1 = GetU32(d);
    m_firstUsedRow = GetU32(d + 4);
    m_lastUsedRowPlusOne = GetU32(d + 8);
    m_reserved2 = GetU32(d + 12);
    // The entries are what the record holds, whatever its row range claims.
    m_dbCellPositions.resize((m_dataSize - 16) / 4);
    for (size_t i = 0; i < m_dbCellPositions.size(); ++i)
        m_dbCellPositions[i] = GetU32(d + 16 + 4 * i);
    m_partBoundaries.clear();
    ComputedRecordSize(*this);
    return consumed;
}

int Worksheet::Index::ComputeDataSize()
{
    m_dataSize = static_cast<uint32_t>(16 + 4 * m_dbCellPositions.size());
    return static_cast<int>(m_dataSize);
}

int Worksheet::Index::ComputeRecordSize() { return ComputedRecordSize(*this); }

int Worksheet::Index::WriteToBuffer(uint8_t* p)
{
    uint8_t* d = PrepareData(static_cast<uint32_t>(ComputeDataSize()));
    PutU32(d, m_reserved1);
    PutU32(d + 4, m_firstUsedRow);
    PutU32(d + 8, m_lastUsedRowPlusOne);
    PutU32(d + 12, m_reserved2);
    for (size_t i = 0; i < m_dbCellPositions.size(); ++i)
        PutU32(d + 16 + 4 * i, m_dbCellPositions[i]);
    return Record::WriteToBuffer(p);
}

// ---- DIMENSIONS ----

Worksheet::Dimensions::Dimensions()
    : Record(512, 14), m_firstUsedRow(0), m_lastUsedRowPlusOne(0), m_firstUsedColumn(0), m_lastUsedColumnPlusOne(0),
      m_reserved(0)
{
}

int Worksheet::Dimensions::ReadFromBuffer(const uint8_t* p, size_t available)
{
    const int consumed = ReadData(p, available, 14);
    if (consumed < 0)
        return -1;
    const uint8_t* d = m_data.data();
    m_firstUsedRow = GetU32(d);
    m_lastUsedRowPlusOne = GetU32(d + 4);
    m_firstUsedColumn = GetU16(d + 8);
    m_lastUsedColumnPlusOne = GetU16(d + 10);
    m_reserved = GetU16(d + 12);
    KeepFixedSize(14);
    return consumed;
}

int Worksheet::Dimensions::WriteToBuffer(uint8_t* p)
{
    uint8_t* d = PrepareData(14);
    PutU32(d, m_firstUsedRow);
    PutU32(d + 4, m_lastUsedRowPlusOne);
    PutU16(d + 8, m_firstUsedColumn);
    PutU16(d + 10, m_lastUsedColumnPlusOne);
    PutU16(d + 12, m_reserved);
    return Record::WriteToBuffer(p);
}

// ---- WINDOW2 ----

Worksheet::Window2::Window2()
    : Record(574, 18), m_options(0x06B6), m_firstVisibleRow(0), m_firstVisibleColumn(0), m_gridlineColour(64),
      m_reserved1(0), m_pageBreakZoom(0), m_normalZoom(0), m_reserved2(0)
{
}

int Worksheet::Window2::ReadFromBuffer(const uint8_t* p, size_t available)
{
    // Some writers leave out the magnifications; the first ten bytes are always there.
    const int consumed = ReadData(p, available, 10);
    if (consumed < 0)
        return -1;
    m_data.resize(18, 0);
    const uint8_t* d = m_data.data();
    m_options = GetU16(d);
    m_firstVisibleRow = GetU16(d + 2);
    m_firstVisibleColumn = GetU16(d + 4);
    m_gridlineColour = GetU16(d + 6);
    m_reserved1 = GetU16(d + 8);
    m_pageBreakZoom = GetU16(d + 10);
    m_normalZoom = GetU16(d + 12);
    m_reserved2 = GetU32(d + 14);
    KeepFixedSize(18);
    return consumed;
}

int Worksheet::Window2::WriteToBuffer(uint8_t* p)
{
    uint8_t* d = PrepareData(18);
    PutU16(d, m_options);
    PutU16(d + 2, m_firstVisibleRow);
    PutU16(d + 4, m_firstVisibleColumn);
    PutU16(d + 6, m_gridlineColour);
    PutU16(d + 8, m_reserved1);
    PutU16(d + 10, m_pageBreakZoom);
    PutU16(d + 12, m_normalZoom);
    PutU32(d + 14, m_reserved2);
    return Record::WriteToBuffer(p);
}

// ---- ROW ----

using RowBlock = Worksheet::CellTable::RowBlock;

RowBlock::Row::Row()
    : Record(520, 16), m_rowIndex(0), m_firstColumn(0), m_lastColumnPlusOne(0), m_height(255), m_reserved1(0),
      m_reserved2(0), m_flags(0)
{
}

int RowBlock::Row::ReadFromBuffer(const uint8_t* p, size_t available)
{
    const int consumed = ReadData(p, available, 16);
    if (consumed < 0)
        return -1;
    const uint8_t* d = m_data.data();
    m_rowIndex = GetU16(d);
    m_firstColumn = GetU16(d + 2);
    m_lastColumnPlusOne = GetU16(d + 4);
    m_height = GetU16(d + 6);
    m_reserved1 = GetU16(d + 8);
    m_reserved2 = GetU16(d + 10);
    m_flags = GetU32(d + 12);
    KeepFixedSize(16);
    return consumed;
}

int RowBlock::Row::WriteToBuffer(uint8_t* p)
{
    uint8_t* d = PrepareData(16);
    PutU16(d, m_rowIndex);
    PutU16(d + 2, m_firstColumn);
    PutU16(d + 4, m_lastColumnPlusOne);
    PutU16(d + 6, m_height);
    PutU16(d + 8, m_reserved1);
    PutU16(d + 10, m_reserved2);
    PutU32(d + 12, m_flags);
    return Record::WriteToBuffer(p);
}

// ---- DBCELL ----

RowBlock::DBCell::DBCell() : Record(215, 4), m_firstRowOffset(0) {}

int RowBlock::DBCell::ReadFromBuffer(const uint8_t* p, size_t available)
{
    const int consumed = ReadData(p, available, 4);
    if (consumed < 0)
        return -1;
    const uint8_t* d = m_data.data();
    m_firstRowOffset = GetU32(d);
    m_rowOffsets.resize((m_dataSize - 4) / 2);
    for (size_t i = 0; i < m_rowOffsets.size(); ++i)
        m_rowOffsets[i] = GetU16(d + 4 + 2 * i);
    m_partBoundaries.clear();
    ComputedRecordSize(*this);
    return consumed;
}

int RowBlock::DBCell::ComputeDataSize()
{
    m_dataSize = static_cast<uint32_t>(4 + 2 * m_rowOffsets.size());
    return static_cast<int>(m_dataSize);
}

int RowBlock::DBCell::ComputeRecordSize() { return ComputedRecordSize(*this); }

int RowBlock::DBCell::WriteToBuffer(uint8_t* p)
{
    uint8_t* d = PrepareData(static_cast<uint32_t>(ComputeDataSize()));
    PutU32(d, m_firstRowOffset);
    for (size_t i = 0; i < m_rowOffsets.size(); ++i)
        PutU16(d + 4 + 2 * i, m_rowOffsets[i]);
    return Record::WriteToBuffer(p);
}

// ---- row block ----

int RowBlock::ReadFromBuffer(const uint8_t* p, size_t available)
{
    size_t position = 0;
    for (;;) {
        const int type = Record::PeekType(p + position, available - position);
        if (type < 0)
            return -1;
        if (type == kEofType)
            break;  // a writer that keeps no DBCELL: the sheet's EOF ends the block
        int consumed;
        if (type == kBofType) {
            consumed = Record::SkipSubstream(p + position, available - position);
        } else if (type == 520) {
            m_rows.emplace_back();
            consumed = m_rows.back().ReadFromBuffer(p + position, available - position);
        } else if (CellBlock::IsCellType(type)) {
            m_cells.emplace_back();
            consumed = m_cells.back().ReadFromBuffer(p + position, available - position);
        } else if (type == 215) {
            consumed = m_dbCell.ReadFromBuffer(p + position, available - position);
            if (consumed < 0)
                return -1;
            position += static_cast<size_t>(consumed);
            break;
        } else {
            Record skipped;
            consumed = skipped.ReadFromBuffer(p + position, available - position);
        }
        if (consumed <= 0)
            return -1;
        position += static_cast<size_t>(consumed);
    }
    return static_cast<int>(position);
}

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

int Worksheet::CellTable::ReadFromBuffer(const uint8_t* p, size_t available,
                                         const std::function<bool(RowBlock&)>* sink)
{
    size_t position = 0;
    m_rowBlocks.reserve(1000);
    // Some writers leave out the ROW records: a block may begin with its first cell.
    for (;;) {
        const int type = Record::PeekType(p + position, available - position);
        if (type != 520 && !RowBlock::CellBlock::IsCellType(type))
            break;
        m_rowBlocks.emplace_back();
        const int consumed = m_rowBlocks.back().ReadFromBuffer(p + position, available - position);
        if (consumed <= 0)
            return -1;
        if (sink && !(*sink)(m_rowBlocks.back()))
            return -1;
        position += static_cast<size_t>(consumed);
    }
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

Worksheet::Worksheet() { m_bof.m_substreamType = 16; }

int Worksheet::ReadFromBuffer(const uint8_t* p, size_t available)
{
    return ReadFromBuffer(p, available, std::function<bool(CellTable::RowBlock&)>());
}

int Worksheet::ReadFromBuffer(const uint8_t* p, size_t available, const std::function<bool(CellTable::RowBlock&)>& sink)
{
    // Blocks before the DIMENSIONS (or after a second one) stay for the reader to take later.
    int dimensionsRead = 0;
    auto blockSink = [&]() { return sink && dimensionsRead == 1 ? &sink : nullptr; };
    size_t position = 0;
    for (;;) {
        const int type = Record::PeekType(p + position, available - position);
        if (type < 0)
            return -1;  // the substream ends without its EOF
        if (type == kEofType)
            break;
        int consumed;
        switch (type) {
        case kBofType:
            // A BOF inside the sheet opens an embedded substream (a chart): stepped over.
            if (position != 0)
                consumed = Record::SkipSubstream(p + position, available - position);
            else
                consumed = m_bof.ReadFromBuffer(p + position, available - position);
            break;
        case 523: consumed = m_index.ReadFromBuffer(p + position, available - position); break;
        case 512:
            consumed = m_dimensions.ReadFromBuffer(p + position, available - position);
            ++dimensionsRead;
            break;
        case 574: consumed = m_window.ReadFromBuffer(p + position, available - position); break;
        case 520: consumed = m_cellTable.ReadFromBuffer(p + position, available - position, blockSink()); break;
        default: {
            if (RowBlock::CellBlock::IsCellType(type)) {
                consumed = m_cellTable.ReadFromBuffer(p + position, available - position, blockSink());
                break;
            }
            Record skipped;
            consumed = skipped.ReadFromBuffer(p + position, available - position);
            break;
        }
        }
        if (consumed <= 0)
            return -1;
        position += static_cast<size_t>(consumed);
    }
    // The EOF is measured as it stands, so that the next substream is found even
    // when a writer gave it data.
    Record eof;
    const int eofSize = eof.ReadFromBuffer(p + position, available - position);
    return eofSize < 0 ? -1 : static_cast<int>(position + static_cast<size_t>(eofSize));
}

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

int Worksheet::ComputeRecordSize()
{
    return m_bof.ComputeRecordSize() + m_index.ComputeRecordSize() + m_dimensions.ComputeRecordSize() +
           m_cellTable.ComputeSize() + m_window.ComputeRecordSize() + m_eof.ComputeRecordSize();
}

int Worksheet::ComputeDataSize() { return ComputeRecordSize(); }
} // namespace YExcel
