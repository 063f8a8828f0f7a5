// The record set of the workbook globals: the records in front of the sheets
// in the "Workbook" stream (window, fonts, formats, styles, sheet entries and
// the shared string table).
#pragma once

#include "BiffLongString.h"
#include "BiffShortString.h"
#include "Record.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace YExcel
{
class Workbook
{
public:
    class Window1 : public Record
    {
    public:
        Window1();
        int ReadFromBuffer(const uint8_t* p, size_t available) override;
        int WriteToBuffer(uint8_t* p) override;

        uint16_t m_horizontalPosition;
        uint16_t m_verticalPosition;
        uint16_t m_width;
        uint16_t m_height;
        uint16_t m_options;
        uint16_t m_activeSheet;
        uint16_t m_firstVisibleTab;
        uint16_t m_selectedSheets;
        uint16_t m_tabBarRatio;
    };

    class Font : public Record
    {
    public:
        Font();
        int ReadFromBuffer(const uint8_t* p, size_t available) override;
        int WriteToBuffer(uint8_t* p) override;
        int ComputeDataSize() override;
        int ComputeRecordSize() override;

        uint16_t m_height;
        uint16_t m_options;
        uint16_t m_colourIndex;
        uint16_t m_weight;
        uint16_t m_escapement;
        uint8_t m_underline;
        uint8_t m_family;
        uint8_t m_characterSet;
        uint8_t m_reserved;
        CBiffShortString m_name;
    };

    class XF : public Record
    {
    public:
        XF();
        int ReadFromBuffer(const uint8_t* p, size_t available) override;
        int WriteToBuffer(uint8_t* p) override;

        uint16_t m_fontIndex;
        uint16_t m_formatIndex;
        uint16_t m_protection;
        uint8_t m_alignment;
        uint8_t m_rotation;
        uint8_t m_indent;
        uint8_t m_usedAttributes;
        uint32_t m_borderLines;
        uint32_t m_borderColours;
        uint16_t m_patternColours;
    };

    class Style : public Record
    {
    public:
        Style();
        int ReadFromBuffer(const uint8_t* p, size_t available) override;
        int WriteToBuffer(uint8_t* p) override;
        int ComputeDataSize() override;
        int ComputeRecordSize() override;
        bool IsBuiltIn() const { return (m_styleWord & 0x8000) != 0; }

        uint16_t m_styleWord;
        uint8_t m_builtInIdentifier;
        uint8_t m_outlineLevel;
        CBiffLongString m_name;
    };

    class BoundSheet : public Record
    {
    public:
        enum { kMaxNameCharacters = 31 };  // what a spreadsheet accepts as a sheet name
        BoundSheet();
        int ReadFromBuffer(const uint8_t* p, size_t available) override;
        int WriteToBuffer(uint8_t* p) override;
        int ComputeDataSize() override;
        int ComputeRecordSize() override;

        uint32_t m_streamPosition;
        uint8_t m_visibility;
        uint8_t m_sheetType;
        CBiffShortString m_name;
    };

    // The SST: every distinct cell text once; LABELSST cells refer to it by
    // index. It places its own CONTINUE boundaries so that no string header
    // is cut and every piece of a cut string starts with its flag byte.
    class SharedStringTable : public Record
    {
    public:
        SharedStringTable();
        int ReadFromBuffer(const uint8_t* p, size_t available) override;
        int WriteToBuffer(uint8_t* p) override;
        int ComputeDataSize() override;
        int ComputeRecordSize() override;

        uint32_t m_totalCount;
        uint32_t m_uniqueCount;
        std::vector<CBiffLongString> m_strings;

    private:
        bool ReadStrings();
    };

    class ExtSST : public Record
    {
    public:
        ExtSST();
        int ReadFromBuffer(const uint8_t* p, size_t available) override;
        int WriteToBuffer(uint8_t* p) override;
        int ComputeDataSize() override;
        int ComputeRecordSize() override;

        uint16_t m_stringsPerBucket;
        std::vector<uint32_t> m_streamPositions;
        std::vector<uint16_t> m_offsets;
        std::vector<uint16_t> m_reserved;
    };

    Workbook();

    // Reads the globals from their BOF up to and including their EOF.
    int ReadFromBuffer(const uint8_t* p, size_t available);
    int WriteToBuffer(uint8_t* p);
    int ComputeDataSize();
    int ComputeRecordSize();

    BOF m_bof;
    Window1 m_window;
    std::vector<Font> m_fonts;
    std::vector<XF> m_formats;
    std::vector<Style> m_styles;
    std::vector<BoundSheet> m_sheets;
    SharedStringTable m_sharedStrings;
    ExtSST m_extSst;  // never written: nothing keeps it up to date
    YEOF m_eof;
};
} // namespace YExcel
