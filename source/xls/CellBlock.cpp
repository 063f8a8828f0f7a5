// Cell records of a row block and the holder that chooses among them.
#include "Worksheet.h"

#include "BiffFields.h"

namespace YExcel
{
using CellBlock = Worksheet::CellTable::RowBlock::CellBlock;

// ---- BLANK, BOOLERR, LABELSST, NUMBER, RK: fixed fields ----

CellBlock::Blank::Blank() : Record(kType, 0), m_row(0), m_column(0), m_xfIndex(0)
{
    // These five records have fixed-width fields only, so each is sized once at construction and
    // adds no ComputeDataSize of its own in this file.
    SizeFixedRecord(*this);
}

int CellBlock::Blank::ReadFromBuffer(const uint8_t* p, size_t available)
{
    // ReadFields answers the bytes consumed or a negative value, which is passed on unchanged.
    return ReadFields(*this, p, available);
}

int CellBlock::Blank::WriteToBuffer(uint8_t* p)
{
    return WriteFields(*this, p);
}

CellBlock::BoolErr::BoolErr() : Record(kType, 0), m_row(0), m_column(0), m_xfIndex(0), m_value(0), m_isError(0)
{
    SizeFixedRecord(*this);
}

int CellBlock::BoolErr::ReadFromBuffer(const uint8_t* p, size_t available)
{
    return ReadFields(*this, p, available);
}

int CellBlock::BoolErr::WriteToBuffer(uint8_t* p)
{
    return WriteFields(*this, p);
}

CellBlock::LabelSST::LabelSST() : Record(kType, 0), m_row(0), m_column(0), m_xfIndex(0), m_stringIndex(0)
{
    SizeFixedRecord(*this);
}

int CellBlock::LabelSST::ReadFromBuffer(const uint8_t* p, size_t available)
{
    return ReadFields(*this, p, available);
}

int CellBlock::LabelSST::WriteToBuffer(uint8_t* p)
{
    return WriteFields(*this, p);
}

CellBlock::Number::Number() : Record(kType, 0), m_row(0), m_column(0), m_xfIndex(0), m_value(0.0)
{
    SizeFixedRecord(*this);
}

int CellBlock::Number::ReadFromBuffer(const uint8_t* p, size_t available)
{
    return ReadFields(*this, p, available);
}

int CellBlock::Number::WriteToBuffer(uint8_t* p)
{
    return WriteFields(*this, p);
}

CellBlock::RK::RK() : Record(kType, 0), m_row(0), m_column(0), m_xfIndex(0), m_rk(0)
{
    SizeFixedRecord(*this);
}

int CellBlock::RK::ReadFromBuffer(const uint8_t* p, size_t available)
{
    return ReadFields(*this, p, available);
}

int CellBlock::RK::WriteToBuffer(uint8_t* p)
{
    return WriteFields(*this, p);
}

// ---- MULBLANK, MULRK: a run of columns ----

namespace
{
// The columns named must be exactly the entries the record holds.
template <class Multiple>
bool NamesItsEntries(const Multiple& record, size_t entries)
{
    // last >= first is tested first so the subtraction cannot go negative; columns 2 to 5 require
    // exactly 4 entries.
    return record.m_lastColumn >= record.m_firstColumn &&
           entries == static_cast<size_t>(record.m_lastColumn - record.m_firstColumn) + 1u;
}
} // namespace

CellBlock::MulBlank::MulBlank() : Record(kType, 0), m_row(0), m_firstColumn(0), m_lastColumn(0)
{
    ComputedRecordSize();
}

int CellBlock::MulBlank::ReadFromBuffer(const uint8_t* p, size_t available)
{
    // Read like the fixed records but with Leftover::kRefused, then refused too when the column
    // range disagrees with the entries read: columns 2 to 5 with 3 XF indexes answers -1.
    const int consumed = ReadFields(*this, p, available, Leftover::kRefused);
    return consumed < 0 || !NamesItsEntries(*this, m_xfIndexes.size()) ? -1 : consumed;
}

int CellBlock::MulBlank::ComputeDataSize()
{
    return SizeByFields(*this);
}

int CellBlock::MulBlank::ComputeRecordSize()
{
    return ComputedRecordSize();
}

int CellBlock::MulBlank::WriteToBuffer(uint8_t* p)
{
    return WriteFields(*this, p);
}

CellBlock::MulRK::MulRK() : Record(kType, 0), m_row(0), m_firstColumn(0), m_lastColumn(0)
{
    ComputedRecordSize();
}

int CellBlock::MulRK::ReadFromBuffer(const uint8_t* p, size_t available)
{
    // The same rule as MULBLANK, counted over the RK values instead of the XF indexes.
    const int consumed = ReadFields(*this, p, available, Leftover::kRefused);
    return consumed < 0 || !NamesItsEntries(*this, m_values.size()) ? -1 : consumed;
}

int CellBlock::MulRK::ComputeDataSize()
{
    return SizeByFields(*this);
}

int CellBlock::MulRK::ComputeRecordSize()
{
    return ComputedRecordSize();
}

int CellBlock::MulRK::WriteToBuffer(uint8_t* p)
{
    return WriteFields(*this, p);
}

// ---- records that follow a FORMULA ----

using Formula = CellBlock::Formula;

Formula::Array::Array()
    : Record(kType, 0), m_firstRow(0), m_lastRow(0), m_firstColumn(0), m_lastColumn(0), m_options(0), m_reserved(0)
{
    ComputedRecordSize();
}

int Formula::Array::ReadFromBuffer(const uint8_t* p, size_t available)
{
    return ReadFields(*this, p, available);
}

int Formula::Array::ComputeDataSize()
{
    return SizeByFields(*this);
}

int Formula::Array::ComputeRecordSize()
{
    return ComputedRecordSize();
}

int Formula::Array::WriteToBuffer(uint8_t* p)
{
    return WriteFields(*this, p);
}

Formula::ShrFmla::ShrFmla() : ShrFmla(kType)
{
}

// SHRFMLA and SHRFMLA1 share one layout; this constructor stamps the record type, so each carries
// its own type in m_recordType.
Formula::ShrFmla::ShrFmla(uint16_t recordType)
    : Record(recordType, 0), m_firstRow(0), m_lastRow(0), m_firstColumn(0), m_lastColumn(0), m_value(0)
{
    ComputedRecordSize();
}

int Formula::ShrFmla::ReadFromBuffer(const uint8_t* p, size_t available)
{
    return ReadFields(*this, p, available);
}

int Formula::ShrFmla::ComputeDataSize()
{
    return SizeByFields(*this);
}

int Formula::ShrFmla::ComputeRecordSize()
{
    return ComputedRecordSize();
}

int Formula::ShrFmla::WriteToBuffer(uint8_t* p)
{
    return WriteFields(*this, p);
}

// Built through ShrFmla's typed constructor, so reading, sizing and writing are ShrFmla's while
// m_recordType holds ShrFmla1::kType, which Formula relies on when it records the attached kind.
Formula::ShrFmla1::ShrFmla1() : ShrFmla(kType)
{
}

Formula::Table::Table()
    : Record(kType, 0), m_firstRow(0), m_lastRow(0), m_firstColumn(0), m_lastColumn(0), m_options(0), m_inputs{}
{
    SizeFixedRecord(*this);
}

int Formula::Table::ReadFromBuffer(const uint8_t* p, size_t available)
{
    return ReadFields(*this, p, available);
}

int Formula::Table::WriteToBuffer(uint8_t* p)
{
    return WriteFields(*this, p);
}

Formula::String::String() : Record(kType, 0)
{
}

int Formula::String::ReadFromBuffer(const uint8_t* p, size_t available)
{
    return ReadFields(*this, p, available);
}

int Formula::String::ComputeDataSize()
{
    return SizeByFields(*this);
}

int Formula::String::ComputeRecordSize()
{
    return ComputedRecordSize();
}

int Formula::String::WriteToBuffer(uint8_t* p)
{
    return WriteFields(*this, p);
}

// ---- FORMULA ----

Formula::Formula()
    : Record(kType, 0), m_row(0), m_column(0), m_xfIndex(0), m_result{}, m_options(0), m_value(0), m_attachedKind(-1)
{
    ComputedRecordSize();
}

// Reads the FORMULA and then the records that belong to it as one unit: at most one ARRAY,
// SHRFMLA, SHRFMLA1 or TABLE, then at most one STRING. The answer counts all of them, so the
// caller steps past the whole group.
int Formula::ReadFromBuffer(const uint8_t* p, size_t available)
{
    const int own = ReadFields(*this, p, available);
    if (own < 0)
        return -1;

    size_t consumed = static_cast<size_t>(own);
    // Reset so a reused Formula forgets a record attached by an earlier read.
    m_attachedKind = -1;
    Record* attached = nullptr;
    // Any other type, a negative answer from PeekType included, attaches nothing and leaves those
    // bytes to the caller.
    switch (PeekType(p + consumed, available - consumed))
    {
    case Array::kType:
        attached = &m_array;
        break;
    case ShrFmla::kType:
        attached = &m_shrFmla;
        break;
    case ShrFmla1::kType:
        attached = &m_shrFmla1;
        break;
    case Table::kType:
        attached = &m_table;
        break;
    default:
        break;
    }
    if (attached)
    {
        const int n = attached->ReadFromBuffer(p + consumed, available - consumed);
        if (n < 0)
            return -1;
        // Taken from the record read, so a SHRFMLA1 stores ShrFmla1::kType rather than ShrFmla's,
        // and the writer then picks m_shrFmla1.
        m_attachedKind = static_cast<int16_t>(attached->m_recordType);
        consumed += static_cast<size_t>(n);
    }
    // Cleared so that a STRING kept from an earlier read is not written again when none follows
    // this time.
    m_string = String();
    if (PeekType(p + consumed, available - consumed) == String::kType)
    {
        const int n = m_string.ReadFromBuffer(p + consumed, available - consumed);
        if (n < 0)
            return -1;
        consumed += static_cast<size_t>(n);
    }
    return static_cast<int>(consumed);
}

int Formula::ComputeDataSize()
{
    return SizeByFields(*this);
}

int Formula::ComputeRecordSize()
{
    // Sizes follow the order WriteToBuffer writes in: the FORMULA, then the record named by
    // m_attachedKind (-1 adds nothing), then the STRING only when it has data.
    int size = ComputedRecordSize();
    switch (m_attachedKind)
    {
    case Array::kType:
        size += m_array.ComputeRecordSize();
        break;
    case ShrFmla::kType:
        size += m_shrFmla.ComputeRecordSize();
        break;
    case ShrFmla1::kType:
        size += m_shrFmla1.ComputeRecordSize();
        break;
    case Table::kType:
        size += m_table.ComputeRecordSize();
        break;
    default:
        break;
    }
    // The same test the writer makes, so the size computed matches the bytes written.
    if (m_string.ComputeDataSize() != 0)
        size += m_string.ComputeRecordSize();
    return size;
}

int Formula::WriteToBuffer(uint8_t* p)
{
    // p must hold ComputeRecordSize() bytes; the answer is the sum over every record written.
    int written = WriteFields(*this, p);
    switch (m_attachedKind)
    {
    case Array::kType:
        written += m_array.WriteToBuffer(p + written);
        break;
    case ShrFmla::kType:
        written += m_shrFmla.WriteToBuffer(p + written);
        break;
    case ShrFmla1::kType:
        written += m_shrFmla1.WriteToBuffer(p + written);
        break;
    case Table::kType:
        written += m_table.WriteToBuffer(p + written);
        break;
    default:
        break;
    }
    if (m_string.ComputeDataSize() != 0)
        written += m_string.WriteToBuffer(p + written);
    return written;
}

// ---- the holder ----

namespace
{
// The static_cast holds only when kind names the record's real class; the holder keeps m_kind and
// m_record set together for that.
template <class T>
std::unique_ptr<Record> CopyAs(const Record& record)
{
    return std::unique_ptr<Record>(new T(static_cast<const T&>(record)));
}

// The same eight types IsCellType accepts; any other kind answers null.
std::unique_ptr<Record> NewCellRecord(int kind)
{
    switch (kind)
    {
    case CellBlock::Blank::kType:
        return std::unique_ptr<Record>(new CellBlock::Blank());
    case CellBlock::BoolErr::kType:
        return std::unique_ptr<Record>(new CellBlock::BoolErr());
    case CellBlock::LabelSST::kType:
        return std::unique_ptr<Record>(new CellBlock::LabelSST());
    case CellBlock::MulBlank::kType:
        return std::unique_ptr<Record>(new CellBlock::MulBlank());
    case CellBlock::MulRK::kType:
        return std::unique_ptr<Record>(new CellBlock::MulRK());
    case CellBlock::Number::kType:
        return std::unique_ptr<Record>(new CellBlock::Number());
    case CellBlock::RK::kType:
        return std::unique_ptr<Record>(new CellBlock::RK());
    case CellBlock::Formula::kType:
        return std::unique_ptr<Record>(new CellBlock::Formula());
    default:
        return nullptr;
    }
}

// Answers null for a null record or an unknown kind, so copying an empty holder gives an empty
// one.
std::unique_ptr<Record> CopyCellRecord(int kind, const Record* record)
{
    if (!record)
        return nullptr;
    switch (kind)
    {
    case CellBlock::Blank::kType:
        return CopyAs<CellBlock::Blank>(*record);
    case CellBlock::BoolErr::kType:
        return CopyAs<CellBlock::BoolErr>(*record);
    case CellBlock::LabelSST::kType:
        return CopyAs<CellBlock::LabelSST>(*record);
    case CellBlock::MulBlank::kType:
        return CopyAs<CellBlock::MulBlank>(*record);
    case CellBlock::MulRK::kType:
        return CopyAs<CellBlock::MulRK>(*record);
    case CellBlock::Number::kType:
        return CopyAs<CellBlock::Number>(*record);
    case CellBlock::RK::kType:
        return CopyAs<CellBlock::RK>(*record);
    case CellBlock::Formula::kType:
        return CopyAs<CellBlock::Formula>(*record);
    default:
        return nullptr;
    }
}
} // namespace

CellBlock::CellBlock() : m_kind(-1)
{
}

// A deep copy: the record is duplicated through its kind, so two holders never share one record.
CellBlock::CellBlock(const CellBlock& other)
    : m_kind(other.m_kind), m_record(CopyCellRecord(other.m_kind, other.m_record.get()))
{
}

CellBlock& CellBlock::operator=(const CellBlock& other)
{
    if (this != &other)
    {
        // The copy is built before the unique_ptr assignment destroys the old record; the test
        // above skips self-assignment.
        m_record = CopyCellRecord(other.m_kind, other.m_record.get());
        m_kind = other.m_kind;
    }
    return *this;
}

CellBlock::~CellBlock() = default;

bool CellBlock::IsCellType(int recordType)
{
    // Must name the same types as NewCellRecord, CopyCellRecord, Row and Column; a type added to
    // one switch needs adding to all of them.
    switch (recordType)
    {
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
    // A negative type means the bytes cannot even be read as a record header, which is an error.
    if (type < 0)
        return -1;
    std::unique_ptr<Record> record = NewCellRecord(type);
    // A record of any other type answers 0: nothing read and the holder untouched, so the caller
    // can tell a non-cell record from a broken one.
    if (!record)
        return 0;
    const int consumed = record->ReadFromBuffer(p, available);
    // On failure the holder keeps what it held before, because the new record is moved in only
    // after a complete read.
    if (consumed < 0)
        return -1;
    // Every cell record writes itself anew from its fields: the bytes it was read
    // from would only take a block of memory per cell.
    std::vector<uint8_t>().swap(record->m_data);
    m_kind = static_cast<int16_t>(type);
    m_record = std::move(record);
    return consumed;
}

int CellBlock::WriteToBuffer(uint8_t* p)
{
    // An empty holder writes nothing and, in the two methods below, sizes as 0 bytes.
    return m_record ? m_record->WriteToBuffer(p) : 0;
}

int CellBlock::ComputeDataSize()
{
    return m_record ? m_record->ComputeDataSize() : 0;
}

int CellBlock::ComputeRecordSize()
{
    return m_record ? m_record->ComputeRecordSize() : 0;
}

int CellBlock::Row() const
{
    // The kind picks the class to take the row from; an empty holder answers -1.
    switch (m_kind)
    {
    case Blank::kType:
        return Get<Blank>()->m_row;
    case BoolErr::kType:
        return Get<BoolErr>()->m_row;
    case LabelSST::kType:
        return Get<LabelSST>()->m_row;
    case MulBlank::kType:
        return Get<MulBlank>()->m_row;
    case MulRK::kType:
        return Get<MulRK>()->m_row;
    case Number::kType:
        return Get<Number>()->m_row;
    case RK::kType:
        return Get<RK>()->m_row;
    case Formula::kType:
        return Get<Formula>()->m_row;
    default:
        return -1;
    }
}

int CellBlock::Column() const
{
    // MULBLANK and MULRK answer the first column of their run.
    switch (m_kind)
    {
    case Blank::kType:
        return Get<Blank>()->m_column;
    case BoolErr::kType:
        return Get<BoolErr>()->m_column;
    case LabelSST::kType:
        return Get<LabelSST>()->m_column;
    case MulBlank::kType:
        return Get<MulBlank>()->m_firstColumn;
    case MulRK::kType:
        return Get<MulRK>()->m_firstColumn;
    case Number::kType:
        return Get<Number>()->m_column;
    case RK::kType:
        return Get<RK>()->m_column;
    case Formula::kType:
        return Get<Formula>()->m_column;
    default:
        return -1;
    }
}
} // namespace YExcel
