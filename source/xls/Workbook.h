// The record set of the workbook globals: the records in front of the sheets
// in the "Workbook" stream (window, fonts, formats, styles, sheet entries and
// the shared string table).
#pragma once

#include "BiffLongString.h"
#include "BiffShortString.h"
#include "Record.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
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

        template <class Fields>
        void StoredFields(Fields& fields)
        {
            fields.Field(m_horizontalPosition);
            fields.Field(m_verticalPosition);
            fields.Field(m_width);
            fields.Field(m_height);
            fields.Field(m_options);
            fields.Field(m_activeSheet);
            fields.Field(m_firstVisibleTab);
            fields.Field(m_selectedSheets);
            fields.Field(m_tabBarRatio);
        }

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

        template <class Fields>
        void StoredFields(Fields& fields)
        {
            fields.Field(m_height);
            fields.Field(m_options);
            fields.Field(m_colourIndex);
            fields.Field(m_weight);
            fields.Field(m_escapement);
            fields.Field(m_underline);
            fields.Field(m_family);
            fields.Field(m_characterSet);
            fields.Field(m_reserved);
            fields.Field(m_name);
        }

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

        template <class Fields>
        void StoredFields(Fields& fields)
        {
            fields.Field(m_fontIndex);
            fields.Field(m_formatIndex);
            fields.Field(m_protection);
            fields.Field(m_alignment);
            fields.Field(m_rotation);
            fields.Field(m_indent);
            fields.Field(m_usedAttributes);
            fields.Field(m_borderLines);
            fields.Field(m_borderColours);
            fields.Field(m_patternColours);
        }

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

        // A built-in style names itself by number, any other by its text.
        template <class Fields>
        void StoredFields(Fields& fields)
        {
            fields.Field(m_styleWord);
            if (IsBuiltIn())
            {
                fields.Field(m_builtInIdentifier);
                fields.Field(m_outlineLevel);
            }
            else
            {
                fields.Field(m_name);
            }
        }

        uint16_t m_styleWord;
        uint8_t m_builtInIdentifier;
        uint8_t m_outlineLevel;
        CBiffLongString m_name;
    };

    class BoundSheet : public Record
    {
    public:
        enum
        {
            kMaxNameCharacters = 31
        }; // what a spreadsheet accepts as a sheet name
        BoundSheet();
        int ReadFromBuffer(const uint8_t* p, size_t available) override;
        int WriteToBuffer(uint8_t* p) override;
        int ComputeDataSize() override;
        int ComputeRecordSize() override;

        template <class Fields>
        void StoredFields(Fields& fields)
        {
            fields.Field(m_streamPosition);
            fields.Field(m_visibility);
            fields.Field(m_sheetType);
            fields.Field(m_name);
        }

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
        std::vector<CBiffLongString> m_strings; // the strings to write

        // The strings read, all in two blocks (one for texts of ASCII letters only, one
        // for UTF-16), each followed by a terminating zero; m_strings stays empty.
        size_t LoadedCount() const { return m_loaded.size(); }
        bool LoadedIsWide(size_t i) const { return m_loaded[i].wide; }
        size_t LoadedLength(size_t i) const { return m_loaded[i].length; }
        const char* LoadedNarrow(size_t i) const;   // nullptr for a UTF-16 string
        const char16_t* LoadedWide(size_t i) const; // nullptr for an ASCII one
        // Lets the loaded strings go once the cells hold their copies.
        void ReleaseLoaded();
        // Hands the two blocks of loaded texts over (their buffers, so that pointers into
        // them stay good) and lets the rest of the loaded strings go.
        void TakeLoadedTexts(std::vector<char>& narrow, std::vector<char16_t>& wide);

        // The rules of the record for any list of strings, so that a writer that keeps its
        // strings elsewhere follows them too. stringBytes(i) is the written size of string
        // i (3 + its character bytes), stringWide(i) whether its characters are UTF-16.
        template <class Bytes, class Wide>
        static uint32_t PlaceBoundaries(size_t count, Bytes stringBytes, Wide stringWide,
                                        std::vector<uint32_t>& boundaries);
        // writeString(i, out) writes string i whole and answers its size; the flag byte of
        // every boundary inside a string is inserted here. d holds the data size.
        template <class Write>
        static void WriteStrings(uint8_t* d, size_t count, const std::vector<uint32_t>& boundaries, Write writeString);

    private:
        struct LoadedString
        {
            uint32_t offset; // into the block of its width
            uint32_t length;
            bool wide;
        };
        bool ReadStrings();

        std::vector<LoadedString> m_loaded;
        std::vector<char> m_narrowText;
        std::vector<char16_t> m_wideText;
    };

    class ExtSST : public Record
    {
    public:
        ExtSST();
        int ReadFromBuffer(const uint8_t* p, size_t available) override;
        int WriteToBuffer(uint8_t* p) override;
        int ComputeDataSize() override;
        int ComputeRecordSize() override;

        // A bucket is a stream position, an offset and a reserved word.
        template <class Fields>
        void StoredFields(Fields& fields)
        {
            fields.Field(m_stringsPerBucket);
            fields.Run(m_streamPositions, m_offsets, m_reserved);
        }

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
    ExtSST m_extSst; // never written: nothing keeps it up to date
    YEOF m_eof;
};
template <class Bytes, class Wide>
uint32_t Workbook::SharedStringTable::PlaceBoundaries(size_t count, Bytes stringBytes, Wide stringWide,
                                                      std::vector<uint32_t>& boundaries)
{
    // A cut string goes on after its CONTINUE header with one flag byte; the room after
    // it must hold whole characters.
    boundaries.clear();
    uint32_t size = 8;
    uint32_t limit = kMaxPartDataSize;
    for (size_t i = 0; i < count; ++i)
    {
        const uint32_t whole = stringBytes(i);
        const bool wide = stringWide(i);
        if (size + whole <= limit)
        {
            size += whole;
            continue;
        }
        if (limit - size < 12)
        {
            // Too little room for a header and a few characters: a new part.
            boundaries.push_back(size);
            limit = size + kMaxPartDataSize;
            if (size + whole <= limit)
            {
                size += whole;
                continue;
            }
        }
        uint32_t boundary = limit;
        if (wide && (limit - size) % 2 == 0)
            boundary = limit - 1; // the first piece ends on a whole character
        boundaries.push_back(boundary);
        uint32_t rest = size + whole - boundary;
        const uint32_t capacity = wide ? kMaxPartDataSize - 2 : kMaxPartDataSize - 1;
        while (rest > capacity)
        {
            boundary += 1 + capacity;
            boundaries.push_back(boundary);
            rest -= capacity;
        }
        size = boundary + 1 + rest;
        limit = boundary + kMaxPartDataSize;
    }
    return size;
}

template <class Write>
void Workbook::SharedStringTable::WriteStrings(uint8_t* d, size_t count, const std::vector<uint32_t>& boundaries,
                                               Write writeString)
{
    size_t position = 8;
    size_t next = 0; // the first boundary not yet passed
    for (size_t i = 0; i < count; ++i)
    {
        // A boundary right in front of the string needs no flag byte.
        while (next < boundaries.size() && boundaries[next] <= position)
            ++next;
        uint8_t* at = d + position;
        const size_t written = static_cast<size_t>(writeString(i, at));
        const uint8_t flag = at[2];
        // The boundaries inside the string: before boundary j (from 0) j flag bytes are in.
        size_t inside = 0;
        while (next + inside < boundaries.size() && boundaries[next + inside] - inside < position + written)
            ++inside;
        // From the last piece back, each piece moves on past its flag byte.
        size_t end = position + written + inside;
        for (size_t j = inside; j > 0; --j)
        {
            const size_t cut = boundaries[next + j - 1];
            const size_t from = cut - (j - 1);
            std::memmove(d + cut + 1, d + from, end - (cut + 1));
            d[cut] = flag;
            end = cut;
        }
        position += written + inside;
        next += inside;
    }
}
} // namespace YExcel
