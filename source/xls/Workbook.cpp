/*
 * Implements the workbook-globals records and the substream that holds them. Each record type
 * reads, writes and sizes itself from its StoredFields list through Record's field helpers. Fixed
 * ones size themselves once in the constructor; those with strings or optional fields recompute
 * through ComputedRecordSize. Workbook reads the substream by dispatching on record type and
 * writes the records back in one order: BOF, WINDOW1, fonts, XFs, styles, sheet entries, SST, EOF.
 * ComputeRecordSize sums that same order, so a buffer of that size takes the whole write.
 */
#include "Workbook.h"

#include "BiffFields.h"

namespace YExcel
{
// ---- WINDOW1 ----

Workbook::Window1::Window1()
    : Record(61, 0), m_horizontalPosition(120), m_verticalPosition(120), m_width(15135), m_height(9300),
      m_options(0x0038), m_activeSheet(0), m_firstVisibleTab(0), m_selectedSheets(1), m_tabBarRatio(600)
{
    // WINDOW1 has no variable field, so its sizes are set here once.
    SizeFixedRecord(*this);
}

int Workbook::Window1::ReadFromBuffer(const uint8_t* p, size_t available)
{
    return ReadFields(*this, p, available);
}

int Workbook::Window1::WriteToBuffer(uint8_t* p)
{
    return WriteFields(*this, p);
}

// ---- FONT ----

Workbook::Font::Font()
    : Record(49, 0), m_height(200), m_options(0), m_colourIndex(0x7FFF), m_weight(400), m_escapement(0), m_underline(0),
      m_family(0), m_characterSet(0), m_reserved(0)
{
    // The name is set before sizing because its length is part of the record's data.
    m_name.SetWideText(u"Arial");
    ComputedRecordSize();
}

int Workbook::Font::ReadFromBuffer(const uint8_t* p, size_t available)
{
    return ReadFields(*this, p, available);
}

int Workbook::Font::ComputeDataSize()
{
    return SizeByFields(*this);
}

int Workbook::Font::ComputeRecordSize()
{
    return ComputedRecordSize();
}

int Workbook::Font::WriteToBuffer(uint8_t* p)
{
    return WriteFields(*this, p);
}

// ---- XF ----

Workbook::XF::XF()
    : Record(224, 0), m_fontIndex(0), m_formatIndex(0), m_protection(0xFFF5), m_alignment(0x20), m_rotation(0),
      m_indent(0), m_usedAttributes(0), m_borderLines(0), m_borderColours(0), m_patternColours(0x20C0)
{
    SizeFixedRecord(*this);
}

int Workbook::XF::ReadFromBuffer(const uint8_t* p, size_t available)
{
    return ReadFields(*this, p, available);
}

int Workbook::XF::WriteToBuffer(uint8_t* p)
{
    return WriteFields(*this, p);
}

// ---- STYLE ----

Workbook::Style::Style() : Record(659, 0), m_styleWord(0x8000), m_builtInIdentifier(0), m_outlineLevel(0xFF)
{
    // The default style word has bit 0x8000 set, so the sizes count the identifier and outline
    // level, not a name.
    ComputedRecordSize();
}

int Workbook::Style::ReadFromBuffer(const uint8_t* p, size_t available)
{
    return ReadFields(*this, p, available);
}

int Workbook::Style::ComputeDataSize()
{
    return SizeByFields(*this);
}

int Workbook::Style::ComputeRecordSize()
{
    return ComputedRecordSize();
}

int Workbook::Style::WriteToBuffer(uint8_t* p)
{
    return WriteFields(*this, p);
}

// ---- BOUNDSHEET ----

Workbook::BoundSheet::BoundSheet() : Record(133, 0), m_streamPosition(0), m_visibility(0), m_sheetType(0)
{
    m_name.SetNarrowText("Sheet1");
    ComputedRecordSize();
}

int Workbook::BoundSheet::ReadFromBuffer(const uint8_t* p, size_t available)
{
    return ReadFields(*this, p, available);
}

int Workbook::BoundSheet::ComputeDataSize()
{
    return SizeByFields(*this);
}

int Workbook::BoundSheet::ComputeRecordSize()
{
    return ComputedRecordSize();
}

int Workbook::BoundSheet::WriteToBuffer(uint8_t* p)
{
    return WriteFields(*this, p);
}

// ---- EXTSST ----

Workbook::ExtSST::ExtSST() : Record(255, 0), m_stringsPerBucket(0)
{
    ComputedRecordSize();
}

int Workbook::ExtSST::ReadFromBuffer(const uint8_t* p, size_t available)
{
    return ReadFields(*this, p, available);
}

int Workbook::ExtSST::ComputeDataSize()
{
    return SizeByFields(*this);
}

int Workbook::ExtSST::ComputeRecordSize()
{
    return ComputedRecordSize();
}

int Workbook::ExtSST::WriteToBuffer(uint8_t* p)
{
    return WriteFields(*this, p);
}

// ---- the globals ----

Workbook::Workbook()
{
    // Type 5 marks the workbook-globals substream.
    m_bof.m_substreamType = 5;
}

int Workbook::ReadFromBuffer(const uint8_t* p, size_t available)
{
    return Record::ReadSubstream(p, available, [&](int type, const uint8_t* at, size_t left) {
        switch (type)
        {
        case kBofType:
            // Only the BOF at p is taken; a BOF anywhere later answers -1, which marks that record
            // as malformed.
            return at == p ? m_bof.ReadFromBuffer(at, left) : -1;
        case 61:
            // A repeated WINDOW1 is read over the first one, so the last one read is kept.
            return m_window.ReadFromBuffer(at, left);
        case 49:
            // Fonts, XFs, styles and sheet entries are appended in stream order.
            return Record::ReadAppended(m_fonts, at, left);
        case 224:
            return Record::ReadAppended(m_formats, at, left);
        case 659:
            return Record::ReadAppended(m_styles, at, left);
        case 133:
            return Record::ReadAppended(m_sheets, at, left);
        case 252:
            return m_sharedStrings.ReadFromBuffer(at, left);
        default:
            // Every other type, EXTSST included, is stepped over with its CONTINUE parts, so
            // m_extSst is not filled here.
            return Record::SkipRecord(at, left);
        }
    });
}

int Workbook::WriteToBuffer(uint8_t* p)
{
    // p must hold ComputeRecordSize bytes. Each write answers its own byte count, which sets where
    // the next record starts.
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
    // The SST places its part boundaries again as it writes.
    written += m_sharedStrings.WriteToBuffer(p + written);
    written += m_eof.WriteToBuffer(p + written);
    return written;
}

int Workbook::ComputeRecordSize()
{
    // Sums the same records as WriteToBuffer, in the same order, with m_extSst left out.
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

int Workbook::ComputeDataSize()
{
    // The globals have no header of their own, so their data size is their whole size.
    return ComputeRecordSize();
}
} // namespace YExcel
