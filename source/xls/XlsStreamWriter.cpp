/*
 * Serializes a whole workbook into one caller-supplied buffer in two passes. Plan measures every
 * sheet, collects the texts of the cells into a deduplicated shared string table, and works out
 * the size of the globals, where each sheet starts and where each DBCELL lands; its result is the
 * buffer size needed. Write then emits the globals with each sheet's start position, the string
 * table split into parts, and for each sheet its head records, its blocks of ROW, cell and DBCELL
 * records, and its tail. Write needs a Plan over the same unchanged workbook, because the label
 * string indices are used up in the order the cells are visited, and the table keeps pointers to
 * the cells.
 */
#include "XlsStreamWriter.h"

#include "BiffByteOrder.h"
#include "Windows1250.h"
#include "XlsCellRuns.h"
#include "XlsWorkbook.h"

#include <algorithm>
#include <cstring>

namespace
{
using YExcel::Worksheet;
using RowBlock = Worksheet::CellTable::RowBlock;
using CellBlock = RowBlock::CellBlock;

// Only called with a text cell whose kind matches wide; the hash covers length characters, two
// bytes each for UTF-16.
uint32_t HashText(const CXlsCell& cell, bool wide, uint32_t length)
{
    // FNV-1a over the text's bytes; the width takes part, as texts of two widths never meet.
    uint32_t hash = wide ? 0x811C9DC5u : 0x050C5D1Fu;
    const unsigned char* bytes = wide ? reinterpret_cast<const unsigned char*>(cell.WideTextPointer())
                                      : reinterpret_cast<const unsigned char*>(cell.TextPointer());
    const size_t count = static_cast<size_t>(length) * (wide ? 2 : 1);
    for (size_t i = 0; i < count; ++i)
        hash = (hash ^ bytes[i]) * 0x01000193u;
    return hash;
}

// Only reached after the width and length already match, so comparing length units is enough.
bool SameText(const CXlsCell& a, const CXlsCell& b, bool wide, uint32_t length)
{
    if (wide)
        return std::memcmp(a.WideTextPointer(), b.WideTextPointer(), length * sizeof(char16_t)) == 0;
    return std::memcmp(a.TextPointer(), b.TextPointer(), length) == 0;
}
} // namespace

CXlsStreamWriter::CXlsStreamWriter(CXlsWorkbook& workbook) : m_workbook(workbook)
{
}

// An open-addressed table with linear probing; a slot holds a text index plus one, so 0 marks a
// free slot, and the power-of-two size lets a mask stand in for modulo.
uint32_t CXlsStreamWriter::SharedIndex(const CXlsCell& cell)
{
    const bool wide = cell.ValueKind() == CXlsCell::kindWideText;
    const uint32_t length = static_cast<uint32_t>(cell.TextLength());
    const uint32_t hash = HashText(cell, wide, length);
    // Kept at most half full: with 4096 slots, once 2048 texts are held the next call doubles the
    // table to 8192.
    if ((m_texts.size() + 1) * 2 > m_slots.size())
    {
        // Grown by re-placing the kept indices; their texts are not hashed again.
        std::vector<uint32_t> slots(m_slots.empty() ? 4096 : m_slots.size() * 2, 0);
        m_hashes.reserve(m_texts.size());
        for (uint32_t i = 0; i < m_texts.size(); ++i)
        {
            size_t at = m_hashes[i] & (slots.size() - 1);
            while (slots[at])
                at = (at + 1) & (slots.size() - 1);
            slots[at] = i + 1;
        }
        m_slots.swap(slots);
    }
    size_t at = hash & (m_slots.size() - 1);
    while (const uint32_t slot = m_slots[at])
    {
        const Text& text = m_texts[slot - 1];
        // The stored hash is the cheap check; the bytes are compared only when hash, width and
        // length all agree.
        if (m_hashes[slot - 1] == hash && text.wide == wide && text.length == length &&
            SameText(*text.cell, cell, wide, length))
            return slot - 1;
        at = (at + 1) & (m_slots.size() - 1);
    }
    // A code page 1250 byte can map above 0xFF, so even a narrow text may have to be written as
    // UTF-16.
    bool writtenWide = false;
    if (wide)
    {
        const char16_t* units = cell.WideTextPointer();
        for (uint32_t i = 0; i < length && !writtenWide; ++i)
            writtenWide = units[i] > 0xFF;
    }
    else
    {
        const char* bytes = cell.TextPointer();
        for (uint32_t i = 0; i < length && !writtenWide; ++i)
            writtenWide = Cp1250ToUtf16(static_cast<unsigned char>(bytes[i])) > 0xFF;
    }
    // Only a pointer to the cell is kept, so the cell must stay in place until Write has run.
    m_texts.push_back({&cell, length, wide, writtenWide});
    m_hashes.push_back(hash);
    m_slots[at] = static_cast<uint32_t>(m_texts.size());
    return static_cast<uint32_t>(m_texts.size() - 1);
}

uint32_t CXlsStreamWriter::TextBytes(const Text& text) const
{
    // Two count bytes and a flag byte, then the characters: 5 narrow characters take 8 bytes, or
    // 13 when written wide.
    return 3 + text.length * (text.writtenWide ? 2 : 1);
}

// The form CBiffLongString writes: count, flag, characters one byte each when all fit in
// Latin-1, else UTF-16.
uint32_t CXlsStreamWriter::WriteText(const Text& text, unsigned char* out) const
{
    YExcel::PutU16(out, static_cast<uint16_t>(text.length));
    out[2] = text.writtenWide ? 1 : 0;
    unsigned char* chars = out + 3;
    for (uint32_t i = 0; i < text.length; ++i)
    {
        const char16_t unit = text.wide ? text.cell->WideTextPointer()[i]
                                        : Cp1250ToUtf16(static_cast<unsigned char>(text.cell->TextPointer()[i]));
        if (text.writtenWide)
        {
            YExcel::PutU16(chars + 2 * i, static_cast<uint16_t>(unit));
        }
        else
        {
            // Every unit is at most 0xFF here, since writtenWide is false only when no character
            // exceeds that.
            chars[i] = static_cast<unsigned char>(unit);
        }
    }
    return TextBytes(text);
}

uint64_t CXlsStreamWriter::Plan()
{
    // Everything is rebuilt, so Plan can run again after the workbook changes.
    m_texts.clear();
    m_hashes.clear();
    m_slots.clear();
    m_cellStrings.clear();
    m_totalCount = 0;
    m_sheets.assign(m_workbook.m_sheets.size(), SheetPlan());

    // The sheets' sizes come first: the globals name where each sheet begins.
    XlsCellRuns::RecordSizes sizes;
    for (size_t s = 0; s < m_sheets.size(); ++s)
    {
        // Labels arrive in record order; m_cellStrings keeps each label's table index for Write,
        // and m_totalCount counts every label, repeats included.
        XlsCellRuns::PlanSheet(m_workbook.m_sheets[s], sizes, m_sheets[s].cells, [this](const CXlsCell& cell) {
            m_cellStrings.push_back(SharedIndex(cell));
            ++m_totalCount;
        });
    }

    // The returned size and boundaries are what WriteSharedStrings uses to split the data into
    // parts.
    m_sstDataSize = YExcel::Workbook::SharedStringTable::PlaceBoundaries(
        m_texts.size(), [this](size_t i) { return TextBytes(m_texts[i]); },
        [this](size_t i) { return m_texts[i].writtenWide; }, m_boundaries);

    YExcel::Workbook& globals = m_workbook.m_globals;
    uint64_t globalsSize =
        static_cast<uint64_t>(globals.m_bof.ComputeRecordSize()) + globals.m_window.ComputeRecordSize();
    for (auto& font : globals.m_fonts)
        globalsSize += static_cast<uint64_t>(font.ComputeRecordSize());
    for (auto& format : globals.m_formats)
        globalsSize += static_cast<uint64_t>(format.ComputeRecordSize());
    for (auto& style : globals.m_styles)
        globalsSize += static_cast<uint64_t>(style.ComputeRecordSize());
    for (auto& entry : globals.m_sheets)
        globalsSize += static_cast<uint64_t>(entry.ComputeRecordSize());
    // Four header bytes for the first part and for each boundary's CONTINUE part.
    globalsSize +=
        m_sstDataSize + 4u * (1u + m_boundaries.size()) + static_cast<uint64_t>(globals.m_eof.ComputeRecordSize());
    m_globalsSize = globalsSize;

    // A default sheet is used only to measure the fixed records; the INDEX size depends on the
    // block count, so its position list is resized first.
    Worksheet fresh;
    uint64_t position = globalsSize;
    for (size_t s = 0; s < m_sheets.size(); ++s)
    {
        SheetPlan& plan = m_sheets[s];
        fresh.m_index.m_dbCellPositions.assign(plan.cells.BlockCount(), 0);
        const uint64_t head = static_cast<uint64_t>(fresh.m_bof.ComputeRecordSize()) +
                              fresh.m_index.ComputeRecordSize() + fresh.m_dimensions.ComputeRecordSize();
        plan.dbCellPositions = plan.cells.dbCellPositions;
        // The block-relative positions become stream positions: the sheet's start, plus its head
        // records, plus the relative place.
        for (uint32_t& dbCell : plan.dbCellPositions)
            dbCell = static_cast<uint32_t>(position + head + dbCell);
        plan.start = position;
        plan.size = head + plan.cells.cellTableSize + static_cast<uint64_t>(fresh.m_window.ComputeRecordSize()) +
                    static_cast<uint64_t>(fresh.m_eof.ComputeRecordSize());
        position += plan.size;
    }
    // The total byte count, and the least the buffer passed to Write must hold.
    return position;
}

uint64_t CXlsStreamWriter::WriteSharedStrings(unsigned char* out)
{
    // The data is built in place after room for the headers it will need, then cut into
    // the SST and its CONTINUE parts from the front.
    const size_t headers = 4u * (1u + m_boundaries.size());
    // Each part moves left by the header room not yet used. With two parts (8 header bytes), part
    // 0's data moves from 8 to 4, and part 1's data ends where it already lies, so the memmove
    // never overwrites data still to be read.
    unsigned char* data = out + headers;
    YExcel::PutU32(data, m_totalCount);
    YExcel::PutU32(data + 4, static_cast<uint32_t>(m_texts.size()));
    YExcel::Workbook::SharedStringTable::WriteStrings(
        data, m_texts.size(), m_boundaries, [this](size_t i, unsigned char* at) { return WriteText(m_texts[i], at); });
    unsigned char* to = out;
    uint32_t begin = 0;
    for (size_t part = 0; part <= m_boundaries.size(); ++part)
    {
        const uint32_t end = part < m_boundaries.size() ? m_boundaries[part] : m_sstDataSize;
        // The first part has its own record type and every later part is a CONTINUE.
        YExcel::PutU16(to, part == 0 ? 252 : static_cast<uint16_t>(YExcel::kContinueType));
        YExcel::PutU16(to + 2, static_cast<uint16_t>(end - begin));
        std::memmove(to + 4, data + begin, end - begin);
        to += 4 + (end - begin);
        begin = end;
    }
    return static_cast<uint64_t>(to - out);
}

uint64_t CXlsStreamWriter::Write(unsigned char* buffer)
{
    YExcel::Workbook& globals = m_workbook.m_globals;
    // The start positions are set before the globals are written, because the sheet entries carry
    // them.
    for (size_t s = 0; s < m_sheets.size() && s < globals.m_sheets.size(); ++s)
        globals.m_sheets[s].m_streamPosition = static_cast<uint32_t>(m_sheets[s].start);
    unsigned char* out = buffer;
    out += globals.m_bof.WriteToBuffer(out);
    out += globals.m_window.WriteToBuffer(out);
    for (auto& font : globals.m_fonts)
        out += font.WriteToBuffer(out);
    for (auto& format : globals.m_formats)
        out += format.WriteToBuffer(out);
    for (auto& style : globals.m_styles)
        out += style.WriteToBuffer(out);
    for (auto& entry : globals.m_sheets)
        out += entry.WriteToBuffer(out);
    out += WriteSharedStrings(out);
    out += globals.m_eof.WriteToBuffer(out);

    struct Emit
    {
        CXlsStreamWriter* writer;
        unsigned char* out;
        uint16_t row;
        size_t* nextString;
        CellBlock::LabelSST label;
        CellBlock::RK rk;
        CellBlock::Number number;
        CellBlock::MulRK mul;
        void Label(int c, const CXlsCell&)
        {
            label.m_row = row;
            label.m_column = static_cast<uint16_t>(c);
            // The cell is ignored; the next index planned for it is taken, which holds only when
            // the visit order matches Plan's.
            label.m_stringIndex = writer->m_cellStrings[(*nextString)++];
            out += label.WriteToBuffer(out);
        }
        void Rk(int c, uint32_t value)
        {
            rk.m_row = row;
            rk.m_column = static_cast<uint16_t>(c);
            rk.m_rk = value;
            out += rk.WriteToBuffer(out);
        }
        void Number(int c, double value)
        {
            number.m_row = row;
            number.m_column = static_cast<uint16_t>(c);
            number.m_value = value;
            out += number.WriteToBuffer(out);
        }
        void MulRk(int c, int run, const uint32_t* values)
        {
            mul.m_row = row;
            mul.m_firstColumn = static_cast<uint16_t>(c);
            mul.m_lastColumn = static_cast<uint16_t>(c + run - 1);
            mul.m_values.resize(static_cast<size_t>(run));
            for (int i = 0; i < run; ++i)
                mul.m_values[static_cast<size_t>(i)] = {0, values[i]};
            out += mul.WriteToBuffer(out);
        }
    };

    size_t nextString = 0;
    Emit emit{this, out, 0, &nextString, {}, {}, {}, {}};
    RowBlock::Row rowRecord;
    RowBlock::DBCell dbCell;
    std::vector<uint32_t> rowStarts;
    for (size_t s = 0; s < m_sheets.size(); ++s)
    {
        const CXlsWorksheet& facade = m_workbook.m_sheets[s];
        const SheetPlan& plan = m_sheets[s];
        const XlsCellRuns::SheetPlan& cells = plan.cells;
        const std::vector<uint32_t>& rowBytes = cells.rowBytes;
        const int rows = facade.RowCount();
        const bool anyCell = cells.anyCell;
        Worksheet sheet;
        sheet.m_index.m_firstUsedRow = anyCell ? cells.firstRow : 0;
        // The row bound is the grid's row count, even when trailing rows hold no cells.
        sheet.m_index.m_lastUsedRowPlusOne = static_cast<uint32_t>(rows);
        sheet.m_index.m_dbCellPositions = plan.dbCellPositions;
        sheet.m_dimensions.m_firstUsedRow = anyCell ? cells.firstRow : 0;
        sheet.m_dimensions.m_lastUsedRowPlusOne = static_cast<uint32_t>(rows);
        sheet.m_dimensions.m_firstUsedColumn = cells.firstColumn;
        sheet.m_dimensions.m_lastUsedColumnPlusOne = static_cast<uint16_t>(facade.ColumnCount());
        // Only the first sheet keeps the selected flag.
        if (s > 0)
            sheet.m_window.m_options &= static_cast<uint16_t>(~Worksheet::Window2::kSelected);
        emit.out += sheet.m_bof.WriteToBuffer(emit.out);
        emit.out += sheet.m_index.WriteToBuffer(emit.out);
        emit.out += sheet.m_dimensions.WriteToBuffer(emit.out);
        // A block with no rows still gets its DBCELL, as PlaceBlocks counted one for it, so the
        // planned positions match.
        for (size_t k = 0; k < cells.BlockCount(); ++k)
        {
            const size_t first = cells.BlockFirstRow(k);
            const size_t last = cells.BlockEndRow(k);
            uint32_t rowsSize = 0;
            uint32_t blockCells = 0;
            rowStarts.clear();
            for (size_t r = first; r < last; ++r)
            {
                if (!rowBytes[r])
                    continue;
                rowRecord.m_rowIndex = static_cast<uint16_t>(r);
                rowRecord.m_lastColumnPlusOne = static_cast<uint16_t>(facade.ColumnCount());
                // The ROW records come first; rowStarts keeps where each row's cells begin,
                // counted from the block's first cell record.
                rowsSize += static_cast<uint32_t>(rowRecord.WriteToBuffer(emit.out + rowsSize));
                rowStarts.push_back(blockCells);
                blockCells += rowBytes[r];
            }
            emit.out += rowsSize;
            XlsCellRuns::RowOffsets(rowsSize, rowStarts, dbCell.m_rowOffsets);
            for (size_t r = first; r < last; ++r)
            {
                if (!rowBytes[r])
                    continue;
                emit.row = static_cast<uint16_t>(r);
                XlsCellRuns::VisitRow(facade, static_cast<int>(r), emit);
            }
            // The DBCELL comes right after the block's ROW and cell records, so this is the byte
            // distance back to the first ROW record, or 0 for a block with no rows.
            dbCell.m_firstRowOffset = rowsSize + blockCells;
            emit.out += dbCell.WriteToBuffer(emit.out);
        }
        emit.out += sheet.m_window.WriteToBuffer(emit.out);
        emit.out += sheet.m_eof.WriteToBuffer(emit.out);
    }
    // The number of bytes written, counted from the start of the buffer.
    return static_cast<uint64_t>(emit.out - buffer);
}
