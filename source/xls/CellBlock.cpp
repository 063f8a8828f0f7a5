// Cell records of a row block and the holder that chooses among them.
#include "Worksheet.h"

#include "BiffByteOrder.h"

#include <cstring>

namespace YExcel
{
using CellBlock = Worksheet::CellTable::RowBlock::CellBlock;

// ---- BLANK ----

CellBlock::Blank::Blank() : Record(kType, 6), m_row(0), m_column(0), m_xfIndex(0) {}

int CellBlock::Blank::ReadFromBuffer(const uint8_t* p, size_t available)
{
    const int consumed = ReadData(p, available, 6);
    if (consumed < 0)
        return -1;
    const uint8_t* d = m_data.data();
    m_row = GetU16(d);
    m_column = GetU16(d + 2);
    m_xfIndex = GetU16(d + 4);
    KeepFixedSize(6);
    return consumed;
}

int CellBlock::Blank::WriteToBuffer(uint8_t* p)
{
    uint8_t* d = PrepareData(6);
    PutU16(d, m_row);
    PutU16(d + 2, m_column);
    PutU16(d + 4, m_xfIndex);
    return Record::WriteToBuffer(p);
}

// ---- BOOLERR ----

CellBlock::BoolErr::BoolErr() : Record(kType, 8), m_row(0), m_column(0), m_xfIndex(0), m_value(0), m_isError(0) {}

int CellBlock::BoolErr::ReadFromBuffer(const uint8_t* p, size_t available)
{
    const int consumed = ReadData(p, available, 8);
    if (consumed < 0)
        return -1;
    const uint8_t* d = m_data.data();
    m_row = GetU16(d);
    m_column = GetU16(d + 2);
    m_xfIndex = GetU16(d + 4);
    m_value = d[6];
    m_isError = d[7];
    KeepFixedSize(8);
    return consumed;
}

int CellBlock::BoolErr::WriteToBuffer(uint8_t* p)
{
    uint8_t* d = PrepareData(8);
    PutU16(d, m_row);
    PutU16(d + 2, m_column);
    PutU16(d + 4, m_xfIndex);
    d[6] = m_value;
    d[7] = m_isError;
    return Record::WriteToBuffer(p);
}

// ---- LABELSST ----

CellBlock::LabelSST::LabelSST() : Record(kType, 10), m_row(0), m_column(0), m_xfIndex(0), m_stringIndex(0) {}

int CellBlock::LabelSST::ReadFromBuffer(const uint8_t* p, size_t available)
{
    const int consumed = ReadData(p, available, 10);
    if (consumed < 0)
        return -1;
    const uint8_t* d = m_data.data();
    m_row = GetU16(d);
    m_column = GetU16(d + 2);
    m_xfIndex = GetU16(d + 4);
    m_stringIndex = GetU32(d + 6);
    KeepFixedSize(10);
    return consumed;
}

int CellBlock::LabelSST::WriteToBuffer(uint8_t* p)
{
    uint8_t* d = PrepareData(10);
    PutU16(d, m_row);
    PutU16(d + 2, m_column);
    PutU16(d + 4, m_xfIndex);
    PutU32(d + 6, m_stringIndex);
    return Record::WriteToBuffer(p);
}

// ---- MULBLANK ----

CellBlock::MulBlank::MulBlank() : Record(kType, 6), m_row(0), m_firstColumn(0), m_lastColumn(0) {}

int CellBlock::MulBlank::ReadFromBuffer(const uint8_t* p, size_t available)
{
    const int consumed = ReadData(p, available, 6);
    if (consumed < 0)
        return -1;
    const uint8_t* d = m_data.data();
    m_row = GetU16(d);
    m_firstColumn = GetU16(d + 2);
    m_lastColumn = GetU16(d + m_dataSize - 2);
    // The columns named must be exactly the entries the record holds.
    if (m_lastColumn < m_firstColumn || m_dataSize != 6u + 2u * (m_lastColumn - m_firstColumn + 1u))
        return -1;
    m_xfIndexes.resize(m_lastColumn - m_firstColumn + 1u);
    for (size_t i = 0; i < m_xfIndexes.size(); ++i)
        m_xfIndexes[i] = GetU16(d + 4 + 2 * i);
    KeepFixedSize(static_cast<uint32_t>(ComputeDataSize()));
    return consumed;
}

int CellBlock::MulBlank::ComputeDataSize()
{
    m_dataSize = static_cast<uint32_t>(6 + 2 * m_xfIndexes.size());
    return static_cast<int>(m_dataSize);
}

int CellBlock::MulBlank::ComputeRecordSize()
{
    ComputeDataSize();
    m_recordSize = RecordSizeFor(m_dataSize, m_partBoundaries);
    return m_recordSize;
}

int CellBlock::MulBlank::WriteToBuffer(uint8_t* p)
{
    uint8_t* d = PrepareData(static_cast<uint32_t>(ComputeDataSize()));
    PutU16(d, m_row);
    PutU16(d + 2, m_firstColumn);
    for (size_t i = 0; i < m_xfIndexes.size(); ++i)
        PutU16(d + 4 + 2 * i, m_xfIndexes[i]);
    PutU16(d + m_dataSize - 2, m_lastColumn);
    return Record::WriteToBuffer(p);
}

// ---- MULRK ----

CellBlock::MulRK::MulRK() : Record(kType, 6), m_row(0), m_firstColumn(0), m_lastColumn(0) {}

int CellBlock::MulRK::ReadFromBuffer(const uint8_t* p, size_t available)
{
    const int consumed = ReadData(p, available, 6);
    if (consumed < 0)
        return -1;
    const uint8_t* d = m_data.data();
    m_row = GetU16(d);
    m_firstColumn = GetU16(d + 2);
    m_lastColumn = GetU16(d + m_dataSize - 2);
    if (m_lastColumn < m_firstColumn || m_dataSize != 6u + 6u * (m_lastColumn - m_firstColumn + 1u))
        return -1;
    m_values.resize(m_lastColumn - m_firstColumn + 1u);
    for (size_t i = 0; i < m_values.size(); ++i) {
        m_values[i].m_xfIndex = GetU16(d + 4 + 6 * i);
        m_values[i].m_rk = GetU32(d + 6 + 6 * i);
    }
    KeepFixedSize(static_cast<uint32_t>(ComputeDataSize()));
    return consumed;
}

int CellBlock::MulRK::ComputeDataSize()
{
    m_dataSize = static_cast<uint32_t>(6 + 6 * m_values.size());
    return static_cast<int>(m_dataSize);
}

int CellBlock::MulRK::ComputeRecordSize()
{
    ComputeDataSize();
    m_recordSize = RecordSizeFor(m_dataSize, m_partBoundaries);
    return m_recordSize;
}

int CellBlock::MulRK::WriteToBuffer(uint8_t* p)
{
    uint8_t* d = PrepareData(static_cast<uint32_t>(ComputeDataSize()));
    PutU16(d, m_row);
    PutU16(d + 2, m_firstColumn);
    for (size_t i = 0; i < m_values.size(); ++i) {
        PutU16(d + 4 + 6 * i, m_values[i].m_xfIndex);
        PutU32(d + 6 + 6 * i, m_values[i].m_rk);
    }
    PutU16(d + m_dataSize - 2, m_lastColumn);
    return Record::WriteToBuffer(p);
}

// ---- NUMBER ----

CellBlock::Number::Number() : Record(kType, 14), m_row(0), m_column(0), m_xfIndex(0), m_value(0.0) {}

int CellBlock::Number::ReadFromBuffer(const uint8_t* p, size_t available)
{
    const int consumed = ReadData(p, available, 14);
    if (consumed < 0)
        return -1;
    const uint8_t* d = m_data.data();
    m_row = GetU16(d);
    m_column = GetU16(d + 2);
    m_xfIndex = GetU16(d + 4);
    m_value = GetDouble(d + 6);
    KeepFixedSize(14);
    return consumed;
}

int CellBlock::Number::WriteToBuffer(uint8_t* p)
{
    uint8_t* d = PrepareData(14);
    PutU16(d, m_row);
    PutU16(d + 2, m_column);
    PutU16(d + 4, m_xfIndex);
    PutDouble(d + 6, m_value);
    return Record::WriteToBuffer(p);
}

// ---- RK ----

CellBlock::RK::RK() : Record(kType, 10), m_row(0), m_column(0), m_xfIndex(0), m_rk(0) {}

int CellBlock::RK::ReadFromBuffer(const uint8_t* p, size_t available)
{
    const int consumed = ReadData(p, available, 10);
    if (consumed < 0)
        return -1;
    const uint8_t* d = m_data.data();
    m_row = GetU16(d);
    m_column = GetU16(d + 2);
    m_xfIndex = GetU16(d + 4);
    m_rk = GetU32(d + 6);
    KeepFixedSize(10);
    return consumed;
}

int CellBlock::RK::WriteToBuffer(uint8_t* p)
{
    uint8_t* d = PrepareData(10);
    PutU16(d, m_row);
    PutU16(d + 2, m_column);
    PutU16(d + 4, m_xfIndex);
    PutU32(d + 6, m_rk);
    return Record::WriteToBuffer(p);
}

// ---- records that follow a FORMULA ----

namespace
{
template <class R> int RecordSizeOf(R& record)
{
    record.ComputeDataSize();
    record.m_recordSize = Record::RecordSizeFor(record.m_dataSize, record.m_partBoundaries);
    return record.m_recordSize;
}
} // namespace

using Formula = CellBlock::Formula;

Formula::Array::Array()
    : Record(kType, 12), m_firstRow(0), m_lastRow(0), m_firstColumn(0), m_lastColumn(0), m_options(0), m_reserved(0)
{
}

int Formula::Array::ReadFromBuffer(const uint8_t* p, size_t available)
{
    const int consumed = ReadData(p, available, 12);
    if (consumed < 0)
        return -1;
    const uint8_t* d = m_data.data();
    m_firstRow = GetU16(d);
    m_lastRow = GetU16(d + 2);
    m_firstColumn = d[4];
    m_lastColumn = d[5];
    m_options = GetU16(d + 6);
    m_reserved = GetU32(d + 8);
    m_formula.assign(d + 12, d + m_dataSize);
    m_partBoundaries.clear();
    RecordSizeOf(*this);
    return consumed;
}

int Formula::Array::ComputeDataSize()
{
    m_dataSize = static_cast<uint32_t>(12 + m_formula.size());
    return static_cast<int>(m_dataSize);
}

int Formula::Array::ComputeRecordSize() { return RecordSizeOf(*this); }

int Formula::Array::WriteToBuffer(uint8_t* p)
{
    uint8_t* d = PrepareData(static_cast<uint32_t>(ComputeDataSize()));
    PutU16(d, m_firstRow);
    PutU16(d + 2, m_lastRow);
    d[4] = m_firstColumn;
    d[5] = m_lastColumn;
    PutU16(d + 6, m_options);
    PutU32(d + 8, m_reserved);
    if (!m_formula.empty())
        std::memcpy(d + 12, m_formula.data(), m_formula.size());
    return Record::WriteToBuffer(p);
}

Formula::ShrFmla::ShrFmla() : ShrFmla(kType) {}

Formula::ShrFmla::ShrFmla(uint16_t recordType)
    : Record(recordType, 8), m_firstRow(0), m_lastRow(0), m_firstColumn(0), m_lastColumn(0), m_value(0)
{
}

int Formula::ShrFmla::ReadFromBuffer(const uint8_t* p, size_t available)
{
    const int consumed = ReadData(p, available, 8);
    if (consumed < 0)
        return -1;
    const uint8_t* d = m_data.data();
    m_firstRow = GetU16(d);
    m_lastRow = GetU16(d + 2);
    m_firstColumn = d[4];
    m_lastColumn = d[5];
    m_value = GetU16(d + 6);
    m_formula.assign(d + 8, d + m_dataSize);
    m_partBoundaries.clear();
    RecordSizeOf(*this);
    return consumed;
}

int Formula::ShrFmla::ComputeDataSize()
{
    m_dataSize = static_cast<uint32_t>(8 + m_formula.size());
    return static_cast<int>(m_dataSize);
}

int Formula::ShrFmla::ComputeRecordSize() { return RecordSizeOf(*this); }

int Formula::ShrFmla::WriteToBuffer(uint8_t* p)
{
    uint8_t* d = PrepareData(static_cast<uint32_t>(ComputeDataSize()));
    PutU16(d, m_firstRow);
    PutU16(d + 2, m_lastRow);
    d[4] = m_firstColumn;
    d[5] = m_lastColumn;
    PutU16(d + 6, m_value);
    if (!m_formula.empty())
        std::memcpy(d + 8, m_formula.data(), m_formula.size());
    return Record::WriteToBuffer(p);
}

Formula::ShrFmla1::ShrFmla1() : ShrFmla(kType) {}

Formula::Table::Table()
    : Record(kType, 16), m_firstRow(0), m_lastRow(0), m_firstColumn(0), m_lastColumn(0), m_options(0), m_inputs{}
{
}

int Formula::Table::ReadFromBuffer(const uint8_t* p, size_t available)
{
    const int consumed = ReadData(p, available, 16);
    if (consumed < 0)
        return -1;
    const uint8_t* d = m_data.data();
    m_firstRow = GetU16(d);
    m_lastRow = GetU16(d + 2);
    m_firstColumn = d[4];
    m_lastColumn = d[5];
    m_options = GetU16(d + 6);
    for (int i = 0; i < 4; ++i)
        m_inputs[i] = GetU16(d + 8 + 2 * i);
    KeepFixedSize(16);
    return consumed;
}

int Formula::Table::WriteToBuffer(uint8_t* p)
{
    uint8_t* d = PrepareData(16);
    PutU16(d, m_firstRow);
    PutU16(d + 2, m_lastRow);
    d[4] = m_firstColumn;
    d[5] = m_lastColumn;
    PutU16(d + 6, m_options);
    for (int i = 0; i < 4; ++i)
        PutU16(d + 8 + 2 * i, m_inputs[i]);
    return Record::WriteToBuffer(p);
}

Formula::String::String() : Record(kType, 0) {}

int Formula::String::ReadFromBuffer(const uint8_t* p, size_t available)
{
    const int consumed = ReadData(p, available, 0);
    if (consumed < 0)
        return -1;
    m_bytes.assign(m_data.begin(), m_data.begin() + m_dataSize);
    m_partBoundaries.clear();
    RecordSizeOf(*this);
    return consumed;
}

int Formula::String::ComputeDataSize()
{
    m_dataSize = static_cast<uint32_t>(m_bytes.size());
    return static_cast<int>(m_dataSize);
}

int Formula::String::ComputeRecordSize() { return RecordSizeOf(*this); }

int Formula::String::WriteToBuffer(uint8_t* p)
{
    uint8_t* d = PrepareData(static_cast<uint32_t>(ComputeDataSize()));
    if (!m_bytes.empty())
        std::memcpy(d, m_bytes.data(), m_bytes.size());
    return Record::WriteToBuffer(p);
}

// ---- FORMULA ----

Formula::Formula()
    : Record(kType, 18), m_row(0), m_column(0), m_xfIndex(0), m_result{}, m_options(0), m_value(0), m_attachedKind(-1)
{
}

int Formula::ReadFromBuffer(const uint8_t* p, size_t available)
{
    const int own = ReadData(p, available, 18);
    if (own < 0)
        return -1;
    const uint8_t* d = m_data.data();
    m_row = GetU16(d);
    m_column = GetU16(d + 2);
    m_xfIndex = GetU16(d + 4);
    std::memcpy(m_result, d + 6, 8);
    m_options = GetU16(d + 14);
    m_value = GetU16(d + 16);
    m_formula.assign(d + 18, d + m_dataSize);
    m_partBoundaries.clear();
    RecordSizeOf(*this);

    size_t consumed = static_cast<size_t>(own);
    m_attachedKind = -1;
    Record* attached = nullptr;
    switch (PeekType(p + consumed, available - consumed)) {
    case Array::kType: attached = &m_array; break;
    case ShrFmla::kType: attached = &m_shrFmla; break;
    case ShrFmla1::kType: attached = &m_shrFmla1; break;
    case Table::kType: attached = &m_table; break;
    default: break;
    }
    if (attached) {
        const int n = attached->ReadFromBuffer(p + consumed, available - consumed);
        if (n < 0)
            return -1;
        m_attachedKind = static_cast<int16_t>(attached->m_recordType);
        consumed += static_cast<size_t>(n);
    }
    m_string = String();
    if (PeekType(p + consumed, available - consumed) == String::kType) {
        const int n = m_string.ReadFromBuffer(p + consumed, available - consumed);
        if (n < 0)
            return -1;
        consumed += static_cast<size_t>(n);
    }
    return static_cast<int>(consumed);
}

int Formula::ComputeDataSize()
{
    m_dataSize = static_cast<uint32_t>(18 + m_formula.size());
    return static_cast<int>(m_dataSize);
}

int Formula::OwnRecordSize() { return RecordSizeOf(*this); }

int Formula::ComputeRecordSize()
{
    int size = OwnRecordSize();
    switch (m_attachedKind) {
    case Array::kType: size += m_array.ComputeRecordSize(); break;
    case ShrFmla::kType: size += m_shrFmla.ComputeRecordSize(); break;
    case ShrFmla1::kType: size += m_shrFmla1.ComputeRecordSize(); break;
    case Table::kType: size += m_table.ComputeRecordSize(); break;
    default: break;
    }
    if (m_string.ComputeDataSize() != 0)
        size += m_string.ComputeRecordSize();
    return size;
}

int Formula::WriteToBuffer(uint8_t* p)
{
    uint8_t* d = PrepareData(static_cast<uint32_t>(ComputeDataSize()));
    PutU16(d, m_row);
    PutU16(d + 2, m_column);
    PutU16(d + 4, m_xfIndex);
    std::memcpy(d + 6, m_result, 8);
    PutU16(d + 14, m_options);
    PutU16(d + 16, m_value);
    if (!m_formula.empty())
        std::memcpy(d + 18, m_formula.data(), m_formula.size());
    int written = Record::WriteToBuffer(p);
    switch (m_attachedKind) {
    case Array::kType: written += m_array.WriteToBuffer(p + written); break;
    case ShrFmla::kType: written += m_shrFmla.WriteToBuffer(p + written); break;
    case ShrFmla1::kType: written += m_shrFmla1.WriteToBuffer(p + written); break;
    case Table::kType: written += m_table.WriteToBuffer(p + written); break;
    default: break;
    }
    if (m_string.ComputeDataSize() != 0)
        written += m_string.WriteToBuffer(p + written);
    return written;
}

// ---- the holder ----

namespace
{
template <class T> std::unique_ptr<Record> CopyAs(const Record& record)
{
    return std::unique_ptr<Record>(new T(static_cast<const T&>(record)));
}

std::unique_ptr<Record> NewCellRecord(int kind)
{
    switch (kind) {
    case CellBlock::Blank::kType: return std::unique_ptr<Record>(new CellBlock::Blank());
    case CellBlock::BoolErr::kType: return std::unique_ptr<Record>(new CellBlock::BoolErr());
    case CellBlock::LabelSST::kType: return std::unique_ptr<Record>(new CellBlock::LabelSST());
    case CellBlock::MulBlank::kType: return std::unique_ptr<Record>(new CellBlock::MulBlank());
    case CellBlock::MulRK::kType: return std::unique_ptr<Record>(new CellBlock::MulRK());
    case CellBlock::Number::kType: return std::unique_ptr<Record>(new CellBlock::Number());
    case CellBlock::RK::kType: return std::unique_ptr<Record>(new CellBlock::RK());
    case CellBlock::Formula::kType: return std::unique_ptr<Record>(new CellBlock::Formula());
    default: return nullptr;
    }
}

std::unique_ptr<Record> CopyCellRecord(int kind, const Record* record)
{
    if (!record)
        return nullptr;
    switch (kind) {
    case CellBlock::Blank::kType: return CopyAs<CellBlock::Blank>(*record);
    case CellBlock::BoolErr::kType: return CopyAs<CellBlock::BoolErr>(*record);
    case CellBlock::LabelSST::kType: return CopyAs<CellBlock::LabelSST>(*record);
    case CellBlock::MulBlank::kType: return CopyAs<CellBlock::MulBlank>(*record);
    case CellBlock::MulRK::kType: return CopyAs<CellBlock::MulRK>(*record);
    case CellBlock::Number::kType: return CopyAs<CellBlock::Number>(*record);
    case CellBlock::RK::kType: return CopyAs<CellBlock::RK>(*record);
    case CellBlock::Formula::kType: return CopyAs<CellBlock::Formula>(*record);
    default: return nullptr;
    }
}
} // namespace

CellBlock::CellBlock() : m_kind(-1) {}

CellBlock::CellBlock(const CellBlock& other) : m_kind(other.m_kind), m_record(CopyCellRecord(other.m_kind, other.m_record.get())) {}

CellBlock& CellBlock::operator=(const CellBlock& other)
{
    if (this != &other) {
        m_record = CopyCellRecord(other.m_kind, other.m_record.get());
        m_kind = other.m_kind;
    }
    return *this;
}

CellBlock::~CellBlock() = default;

bool CellBlock::IsCellType(int recordType)
{
    switch (recordType) {
    case Blank::kType:
    case BoolErr::kType:
    case LabelSST::kType:
    case MulBlank::kType:
    case MulRK::kType:
    case Number::kType:
    case RK::kType:
    case Formula::kType:
        return true;
    default:
        return false;
    }
}

int CellBlock::ReadFromBuffer(const uint8_t* p, size_t available)
{
    const int type = Record::PeekType(p, available);
    if (type < 0)
        return -1;
    std::unique_ptr<Record> record = NewCellRecord(type);
    if (!record)
        return 0;
    const int consumed = record->ReadFromBuffer(p, available);
    if (consumed < 0)
        return -1;
    // Every cell record writes itself anew from its fields: the bytes it was read
    // from would only take a block of memory per cell.
    std::vector<uint8_t>().swap(record->m_data);
    m_kind = static_cast<int16_t>(type);
    m_record = std::move(record);
    return consumed;
}

int CellBlock::WriteToBuffer(uint8_t* p) { return m_record ? m_record->WriteToBuffer(p) : 0; }

int CellBlock::ComputeDataSize() { return m_record ? m_record->ComputeDataSize() : 0; }

int CellBlock::ComputeRecordSize() { return m_record ? m_record->ComputeRecordSize() : 0; }

int CellBlock::Row() const
{
    switch (m_kind) {
    case Blank::kType: return Get<Blank>()->m_row;
    case BoolErr::kType: return Get<BoolErr>()->m_row;
    case LabelSST::kType: return Get<LabelSST>()->m_row;
    case MulBlank::kType: return Get<MulBlank>()->m_row;
    case MulRK::kType: return Get<MulRK>()->m_row;
    case Number::kType: return Get<Number>()->m_row;
    case RK::kType: return Get<RK>()->m_row;
    case Formula::kType: return Get<Formula>()->m_row;
    default: return -1;
    }
}

int CellBlock::Column() const
{
    switch (m_kind) {
    case Blank::kType: return Get<Blank>()->m_column;
    case BoolErr::kType: return Get<BoolErr>()->m_column;
    case LabelSST::kType: return Get<LabelSST>()->m_column;
    case MulBlank::kType: return Get<MulBlank>()->m_firstColumn;
    case MulRK::kType: return Get<MulRK>()->m_firstColumn;
    case Number::kType: return Get<Number>()->m_column;
    case RK::kType: return Get<RK>()->m_column;
    case Formula::kType: return Get<Formula>()->m_column;
    default: return -1;
    }
}
} // namespace YExcel
