#include "Workbook.h"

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

// ---- WINDOW1 ----

Workbook::Window1::Window1()
    : Record(61, 18), m_horizontalPosition(120), m_verticalPosition(120), m_width(15135), m_height(9300),
      m_options(0x0038), m_activeSheet(0), m_firstVisibleTab(0), m_selectedSheets(1), m_tabBarRatio(600)
{
}

int Workbook::Window1::ReadFromBuffer(const uint8_t* p, size_t available)
{
    const int consumed = ReadData(p, available, 18);
    if (consumed < 0)
        return -1;
    const uint8_t* d = m_data.data();
    m_horizontalPosition = GetU16(d);
    m_verticalPosition = GetU16(d + 2);
    m_width = GetU16(d + 4);
    m_height = GetU16(d + 6);
    m_options = GetU16(d + 8);
    m_activeSheet = GetU16(d + 10);
    m_firstVisibleTab = GetU16(d + 12);
    m_selectedSheets = GetU16(d + 14);
    m_tabBarRatio = GetU16(d + 16);
    KeepFixedSize(18);
    return consumed;
}

int Workbook::Window1::WriteToBuffer(uint8_t* p)
{
    uint8_t* d = PrepareData(18);
    PutU16(d, m_horizontalPosition);
    PutU16(d + 2, m_verticalPosition);
    PutU16(d + 4, m_width);
    PutU16(d + 6, m_height);
    PutU16(d + 8, m_options);
    PutU16(d + 10, m_activeSheet);
    PutU16(d + 12, m_firstVisibleTab);
    PutU16(d + 14, m_selectedSheets);
    PutU16(d + 16, m_tabBarRatio);
    return Record::WriteToBuffer(p);
}

// ---- FONT ----

Workbook::Font::Font()
    : Record(49, 0), m_height(200), m_options(0), m_colourIndex(0x7FFF), m_weight(400), m_escapement(0),
      m_underline(0), m_family(0), m_characterSet(0), m_reserved(0)
{
    m_name.SetWideText(u"Arial");
    ComputedRecordSize(*this);
}

int Workbook::Font::ReadFromBuffer(const uint8_t* p, size_t available)
{
    const int consumed = ReadData(p, available, 16);
    if (consumed < 0)
        return -1;
    const uint8_t* d = m_data.data();
    m_height = GetU16(d);
    m_options = GetU16(d + 2);
    m_colourIndex = GetU16(d + 4);
    m_weight = GetU16(d + 6);
    m_escapement = GetU16(d + 8);
    m_underline = d[10];
    m_family = d[11];
    m_characterSet = d[12];
    m_reserved = d[13];
    if (m_name.ReadFromBuffer(d + 14, m_dataSize - 14) < 0)
        return -1;
    m_partBoundaries.clear();
    ComputedRecordSize(*this);
    return consumed;
}

int Workbook::Font::ComputeDataSize()
{
    m_dataSize = static_cast<uint32_t>(14 + m_name.ComputeSize());
    return static_cast<int>(m_dataSize);
}

int Workbook::Font::ComputeRecordSize() { return ComputedRecordSize(*this); }

int Workbook::Font::WriteToBuffer(uint8_t* p)
{
    uint8_t* d = PrepareData(static_cast<uint32_t>(ComputeDataSize()));
    PutU16(d, m_height);
    PutU16(d + 2, m_options);
    PutU16(d + 4, m_colourIndex);
    PutU16(d + 6, m_weight);
    PutU16(d + 8, m_escapement);
    d[10] = m_underline;
    d[11] = m_family;
    d[12] = m_characterSet;
    d[13] = m_reserved;
    m_name.WriteToBuffer(d + 14);
    return Record::WriteToBuffer(p);
}

// ---- XF ----

Workbook::XF::XF()
    : Record(224, 20), m_fontIndex(0), m_formatIndex(0), m_protection(0xFFF5), m_alignment(0x20), m_rotation(0),
      m_indent(0), m_usedAttributes(0), m_borderLines(0), m_borderColours(0), m_patternColours(0x20C0)
{
}

int Workbook::XF::ReadFromBuffer(const uint8_t* p, size_t available)
{
    const int consumed = ReadData(p, available, 20);
    if (consumed < 0)
        return -1;
    const uint8_t* d = m_data.data();
    m_fontIndex = GetU16(d);
    m_formatIndex = GetU16(d + 2);
    m_protection = GetU16(d + 4);
    m_alignment = d[6];
    m_rotation = d[7];
    m_indent = d[8];
    m_usedAttributes = d[9];
    m_borderLines = GetU32(d + 10);
    m_borderColours = GetU32(d + 14);
    m_patternColours = GetU16(d + 18);
    KeepFixedSize(20);
    return consumed;
}

int Workbook::XF::WriteToBuffer(uint8_t* p)
{
    uint8_t* d = PrepareData(20);
    PutU16(d, m_fontIndex);
    PutU16(d + 2, m_formatIndex);
    PutU16(d + 4, m_protection);
    d[6] = m_alignment;
    d[7] = m_rotation;
    d[8] = m_indent;
    d[9] = m_usedAttributes;
    PutU32(d + 10, m_borderLines);
    PutU32(d + 14, m_borderColours);
    PutU16(d + 18, m_patternColours);
    return Record::WriteToBuffer(p);
}

// ---- STYLE ----

Workbook::Style::Style() : Record(659, 4), m_styleWord(0x8000), m_builtInIdentifier(0), m_outlineLevel(0xFF) {}

int Workbook::Style::ReadFromBuffer(const uint8_t* p, size_t available)
{
    const int consumed = ReadData(p, available, 2);
    if (consumed < 0)
        return -1;
    const uint8_t* d = m_data.data();
    m_styleWord = GetU16(d);
    if (IsBuiltIn()) {
        if (m_dataSize < 4)
            return -1;
        m_builtInIdentifier = d[2];
        m_outlineLevel = d[3];
    } else if (m_name.ReadFromBuffer(d + 2, m_dataSize - 2) < 0) {
        return -1;
    }
    m_partBoundaries.clear();
    ComputedRecordSize(*this);
    return consumed;
}

int Workbook::Style::ComputeDataSize()
{
    m_dataSize = static_cast<uint32_t>(IsBuiltIn() ? 4 : 2 + m_name.ComputeSize());
    return static_cast<int>(m_dataSize);
}

int Workbook::Style::ComputeRecordSize() { return ComputedRecordSize(*this); }

int Workbook::Style::WriteToBuffer(uint8_t* p)
{
    uint8_t* d = PrepareData(static_cast<uint32_t>(ComputeDataSize()));
    PutU16(d, m_styleWord);
    if (IsBuiltIn()) {
        d[2] = m_builtInIdentifier;
        d[3] = m_outlineLevel;
    } else {
        m_name.WriteToBuffer(d + 2);
    }
    return Record::WriteToBuffer(p);
}

// ---- BOUNDSHEET ----

Workbook::BoundSheet::BoundSheet() : Record(133, 0), m_streamPosition(0), m_visibility(0), m_sheetType(0)
{
    m_name.SetNarrowText("Sheet1");
    ComputedRecordSize(*this);
}

int Workbook::BoundSheet::ReadFromBuffer(const uint8_t* p, size_t available)
{
    const int consumed = ReadData(p, available, 8);
    if (consumed < 0)
        return -1;
    const uint8_t* d = m_data.data();
    m_streamPosition = GetU32(d);
    m_visibility = d[4];
    m_sheetType = d[5];
    if (m_name.ReadFromBuffer(d + 6, m_dataSize - 6) < 0)
        return -1;
    m_partBoundaries.clear();
    ComputedRecordSize(*this);
    return consumed;
}

int Workbook::BoundSheet::ComputeDataSize()
{
    m_dataSize = static_cast<uint32_t>(6 + m_name.ComputeSize());
    return static_cast<int>(m_dataSize);
}

int Workbook::BoundSheet::ComputeRecordSize() { return ComputedRecordSize(*this); }

int Workbook::BoundSheet::WriteToBuffer(uint8_t* p)
{
    uint8_t* d = PrepareData(static_cast<uint32_t>(ComputeDataSize()));
    PutU32(d, m_streamPosition);
    d[4] = m_visibility;
    d[5] = m_sheetType;
    m_name.WriteToBuffer(d + 6);
    return Record::WriteToBuffer(p);
}

// ---- EXTSST ----

Workbook::ExtSST::ExtSST() : Record(255, 2), m_stringsPerBucket(0) {}

int Workbook::ExtSST::ReadFromBuffer(const uint8_t* p, size_t available)
{
    const int consumed = ReadData(p, available, 2);
    if (consumed < 0)
        return -1;
    const uint8_t* d = m_data.data();
    m_stringsPerBucket = GetU16(d);
    const size_t buckets = (m_dataSize - 2) / 8;
    m_streamPositions.resize(buckets);
    m_offsets.resize(buckets);
    m_reserved.resize(buckets);
    for (size_t i = 0; i < buckets; ++i) {
        m_streamPositions[i] = GetU32(d + 2 + 8 * i);
        m_offsets[i] = GetU16(d + 6 + 8 * i);
        m_reserved[i] = GetU16(d + 8 + 8 * i);
    }
    m_partBoundaries.clear();
    ComputedRecordSize(*this);
    return consumed;
}

int Workbook::ExtSST::ComputeDataSize()
{
    m_dataSize = static_cast<uint32_t>(2 + 8 * m_streamPositions.size());
    return static_cast<int>(m_dataSize);
}

int Workbook::ExtSST::ComputeRecordSize() { return ComputedRecordSize(*this); }

int Workbook::ExtSST::WriteToBuffer(uint8_t* p)
{
    uint8_t* d = PrepareData(static_cast<uint32_t>(ComputeDataSize()));
    PutU16(d, m_stringsPerBucket);
    for (size_t i = 0; i < m_streamPositions.size(); ++i) {
        PutU32(d + 2 + 8 * i, m_streamPositions[i]);
        PutU16(d + 6 + 8 * i, i < m_offsets.size() ? m_offsets[i] : 0);
        PutU16(d + 8 + 8 * i, i < m_reserved.size() ? m_reserved[i] : 0);
    }
    return Record::WriteToBuffer(p);
}

// ---- the globals ----

Workbook::Workbook() { m_bof.m_substreamType = 5; }

int Workbook::ReadFromBuffer(const uint8_t* p, size_t available)
{
    size_t position = 0;
    for (;;) {
        const int type = Record::PeekType(p + position, available - position);
        if (type < 0)
            return -1;  // the globals end without their EOF
        if (type == kEofType)
            break;
        int consumed;
        switch (type) {
        case kBofType:
            if (position != 0)
                return -1;
            consumed = m_bof.ReadFromBuffer(p + position, available - position);
            break;
        case 61: consumed = m_window.ReadFromBuffer(p + position, available - position); break;
        case 49:
            m_fonts.emplace_back();
            consumed = m_fonts.back().ReadFromBuffer(p + position, available - position);
            break;
        case 224:
            m_formats.emplace_back();
            consumed = m_formats.back().ReadFromBuffer(p + position, available - position);
            break;
        case 659:
            m_styles.emplace_back();
            consumed = m_styles.back().ReadFromBuffer(p + position, available - position);
            break;
        case 133:
            m_sheets.emplace_back();
            consumed = m_sheets.back().ReadFromBuffer(p + position, available - position);
            break;
        case 252: consumed = m_sharedStrings.ReadFromBuffer(p + position, available - position); break;
        default: {
            Record skipped;
            consumed = skipped.ReadFromBuffer(p + position, available - position);
            break;
        }
        }
        if (consumed <= 0)
            return -1;
        position += static_cast<size_t>(consumed);
    }
    Record eof;
    const int eofSize = eof.ReadFromBuffer(p + position, available - position);
    return eofSize < 0 ? -1 : static_cast<int>(position + static_cast<size_t>(eofSize));
}

int Workbook::WriteToBuffer(uint8_t* p)
{
    int written = m_bof.WriteToBuffer(p);
    written += m_window.WriteToBuffer(p + written);
    for (Font& font : m_fonts)
        written += font.WriteToBuffer(p + written);
    for (XF& format : m_formats)
        written += format.WriteToBuffer(p + written);
    for (Style& style : m_styles)
        written += style.WriteToBuffer(p + written);
    for (BoundSheet& sheet : m_sheets)
        written += sheet.WriteToBuffer(p + written);
    written += m_sharedStrings.WriteToBuffer(p + written);
    written += m_eof.WriteToBuffer(p + written);
    return written;
}

int Workbook::ComputeRecordSize()
{
    int size = m_bof.ComputeRecordSize() + m_window.ComputeRecordSize();
    for (Font& font : m_fonts)
        size += font.ComputeRecordSize();
    for (XF& format : m_formats)
        size += format.ComputeRecordSize();
    for (Style& style : m_styles)
        size += style.ComputeRecordSize();
    for (BoundSheet& sheet : m_sheets)
        size += sheet.ComputeRecordSize();
    return size + m_sharedStrings.ComputeRecordSize() + m_eof.ComputeRecordSize();
}

int Workbook::ComputeDataSize() { return ComputeRecordSize(); }
} // namespace YExcel
