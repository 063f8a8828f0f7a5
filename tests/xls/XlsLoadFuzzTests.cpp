// Loading trusts nothing in the file: malformed, truncated and mutated
// workbooks are refused cleanly (the sanitizers watch every read).
#include "XlsWorkbook.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace
{
// Reads a little-endian 16-bit value from b[at] and b[at + 1], so at + 1 must lie inside b; the
// bytes 0x34, 0x12 give 0x1234.
uint16_t U16(const std::vector<uint8_t>& b, size_t at)
{
    return static_cast<uint16_t>(b[at] | b[at + 1] << 8);
}
// Overwrites two bytes that already exist, low byte first; it never grows b.
void Put16(std::vector<uint8_t>& b, size_t at, uint16_t v)
{
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
}
// Writes the low half at at and the high half at at + 2, so four bytes from at must already exist.
void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v)
{
    Put16(b, at, static_cast<uint16_t>(v));
    Put16(b, at + 2, static_cast<uint16_t>(v >> 16));
}

// Positions of the records of a type, in stream order.
std::vector<size_t> Find(const std::vector<uint8_t>& stream, uint16_t type)
{
    std::vector<size_t> out;
    // Walks the stream one record at a time: a 4-byte header of type then data length, both
    // 16-bit, so the next record starts 4 + length bytes on. A record at 0 with length 10 puts the
    // next at 14. The walk stops once fewer than four bytes remain.
    for (size_t at = 0; at + 4 <= stream.size(); at += 4u + U16(stream, at + 2))
    {
        // Each position is the record's header, not its data, which is why callers add 4 before
        // reaching a field.
        if (U16(stream, at) == type)
            out.push_back(at);
    }
    return out;
}

// Serializes a two-sheet workbook built through the public API. large switches from 5 rows and a
// 300-unit text on the second sheet to 120 rows and a 9000-unit text.
std::vector<uint8_t> SampleStream(bool large)
{
    CXlsWorkbook workbook;
    workbook.CreateNew(2);
    CXlsWorksheet* sheet = workbook.SheetAt(0);
    const int rows = large ? 120 : 5;
    for (int r = 0; r < rows; ++r)
    {
        sheet->CellAt(r, 0)->SetInt(r);
        sheet->CellAt(r, 1)->SetWideText(u"Obmiar ścian");
        sheet->CellAt(r, 2)->SetDouble(r + 0.5);
        sheet->CellAt(r, 3)->SetDouble(r / 7.0);
    }
    // Only row 1 gets columns 4 and 5, so the first sheet uses 6 columns although most rows fill
    // 4.
    sheet->CellAt(1, 4)->SetInt(3);
    sheet->CellAt(1, 5)->SetInt(4);
    workbook.SheetAt(1)->CellAt(2, 2)->SetWideText(std::u16string(large ? 9000 : 300, u'ę').c_str());
    workbook.SheetAt(1)->CellAt(3, 2)->SetText("opis");
    std::vector<uint8_t> stream;
    // EXPECT rather than ASSERT, because gtest's ASSERT macros cannot be used in a function that
    // returns a value; a failed build is recorded and the stream is returned as it stands.
    EXPECT_TRUE(workbook.BuildWorkbookStream(stream));
    return stream;
}

// Checks the loader's contract on both outcomes: a refusal must leave zero sheets, and an
// acceptance must give sheets whose last cell can be reached and that can be serialized again. It
// returns whether the stream loaded.
bool Loads(const std::vector<uint8_t>& stream)
{
    CXlsWorkbook workbook;
    const bool loaded = workbook.LoadFromStream(stream.data(), stream.size());
    if (!loaded)
    {
        EXPECT_EQ(workbook.SheetCount(), 0) << "a refused stream leaves an empty workbook";
    }
    else
    {
        // Whatever was accepted must be usable.
        for (int s = 0; s < workbook.SheetCount(); ++s)
        {
            CXlsWorksheet* sheet = workbook.SheetAt(s);
            // Reached only when both counts are positive, since RowCount() - 1 would be -1 on an
            // empty sheet.
            if (sheet->RowCount() > 0 && sheet->ColumnCount() > 0)
                sheet->CellAt(sheet->RowCount() - 1, sheet->ColumnCount() - 1);
        }
        std::vector<unsigned char> again;
        // The rebuild's result is ignored; the only requirement is that it runs to the end on
        // whatever the loader accepted.
        workbook.BuildWorkbookStream(again);
    }
    return loaded;
}

// A small deterministic generator, the same on every platform.
struct Random
{
    // The whole generator state, seeded by aggregate initialization as in Random{12345}, so every
    // run mutates the same bytes.
    uint32_t state;
    uint32_t Next()
    {
        // Linear congruential step taken modulo 2^32 through unsigned wraparound; the low 8 bits
        // are dropped, leaving 24-bit results.
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    }
};
} // namespace

// The refusal tests below rely on this: their streams fail because of the mutation, not because
// the unmutated sample never loaded.
TEST(XlsLoad, SampleStreamsLoad)
{
    EXPECT_TRUE(Loads(SampleStream(false)));
    EXPECT_TRUE(Loads(SampleStream(true)));
}

TEST(XlsLoad, EveryTruncationIsRefused)
{
    const std::vector<uint8_t> stream = SampleStream(false);
    // Every proper prefix, from empty to one byte short, must be refused, so the loader has to
    // notice a missing end and not only a read past the buffer.
    for (size_t length = 0; length < stream.size(); ++length)
    {
        const std::vector<uint8_t> cut(stream.begin(), stream.begin() + static_cast<long>(length));
        EXPECT_FALSE(Loads(cut)) << "cut to " << length << " of " << stream.size();
    }
    // The larger sample's shared strings run on in CONTINUE records; cut them anywhere.
    const std::vector<uint8_t> large = SampleStream(true);
    // A step of 97 bytes keeps the number of loads down for the larger stream while still landing
    // inside its CONTINUE records.
    for (size_t length = 0; length < large.size(); length += 97)
    {
        const std::vector<uint8_t> cut(large.begin(), large.begin() + static_cast<long>(length));
        EXPECT_FALSE(Loads(cut)) << "cut to " << length << " of " << large.size();
    }
}

TEST(XlsLoad, CellOutsideTheDimensionsIsRefused)
{
    std::vector<uint8_t> stream = SampleStream(false);
    // One DIMENSIONS record per sheet is expected; only the first sheet's is edited.
    const std::vector<size_t> dimensions = Find(stream, 0x0200);
    ASSERT_EQ(dimensions.size(), 2u);
    struct Case
    {
        // As the case labels use them: offset 0 holds the first row and 4 the last row plus one,
        // both 32-bit; 8 holds the first column and 10 the last column plus one, both 16-bit. The
        // first sheet uses rows 0 to 4, so a row end of 3 leaves rows 3 and 4 outside.
        size_t offset; // into the DIMENSIONS data
        uint32_t value;
        int bytes;
        const char* what;
    } cases[] = {
        {4, 3, 4, "fewer rows than the cells use"},     {0, 2, 4, "first row after a used row"},
        {10, 2, 2, "fewer columns than the cells use"}, {8, 1, 2, "first column after a used column"},
        {4, 70000, 4, "more rows than a sheet has"},    {10, 300, 2, "more columns than a sheet has"},
        {0, 9, 4, "first row after the last"},
    };
    for (const Case& c : cases)
    {
        std::vector<uint8_t> bad = stream;
        // The 4 skips the record header.
        const size_t at = dimensions[0] + 4 + c.offset;
        // The width is chosen per field so that writing a 16-bit field leaves its neighbour
        // untouched.
        if (c.bytes == 4)
            Put32(bad, at, c.value);
        else
            Put16(bad, at, static_cast<uint16_t>(c.value));
        // Each case starts from a fresh copy, so every load carries exactly one bad field.
        EXPECT_FALSE(Loads(bad)) << c.what;
    }
}

TEST(XlsLoad, BrokenReferencesAndCountsAreRefused)
{
    const std::vector<uint8_t> stream = SampleStream(false);
    {
        std::vector<uint8_t> bad = stream;
        // 10 is the 4-byte header plus 6 data bytes, where the string index sits; 5000 is far past
        // the few distinct strings in the small sample.
        Put32(bad, Find(bad, 0x00FD)[0] + 10, 5000); // LABELSST beyond the shared strings
        EXPECT_FALSE(Loads(bad)) << "string index";
    }
    {
        std::vector<uint8_t> bad = stream;
        // 0x7FFFFFFF is far more strings than the record could hold, so the loader has to refuse
        // the count rather than act on it.
        Put32(bad, Find(bad, 0x00FC)[0] + 8, 0x7FFFFFFF); // unique string count
        EXPECT_FALSE(Loads(bad)) << "string count";
    }
    {
        std::vector<uint8_t> bad = stream;
        Put32(bad, Find(bad, 0x020B)[0] + 4 + 8, 70000); // INDEX rows
        EXPECT_FALSE(Loads(bad)) << "index rows";
    }
    {
        std::vector<uint8_t> bad = stream;
        Put32(bad, Find(bad, 0x020B)[0] + 4 + 16, 0xFFFFFF); // INDEX entry past the stream
        EXPECT_FALSE(Loads(bad)) << "index entry";
    }
    {
        std::vector<uint8_t> bad = stream;
        // Index [1] is the second sheet entry; header plus 4 data bytes reaches the 16-bit field
        // that follows the entry's 4-byte position.
        Put16(bad, Find(bad, 0x0085)[1] + 4 + 4, 0x0200); // second sheet entry made a chart sheet
        EXPECT_FALSE(Loads(bad)) << "sheet entries that do not match the worksheets";
    }
    {
        std::vector<uint8_t> bad = stream;
        // Byte 6 is the second data word of the stream's first record, its opening BOF.
        Put16(bad, 6, 16); // the globals' BOF made a worksheet's
        EXPECT_FALSE(Loads(bad)) << "no globals first";
    }
    {
        std::vector<uint8_t> bad = stream;
        const size_t mulrk = Find(bad, 0x00BD)[0];
        // The header's length field gives the data size, so header + length - 2 addresses the last
        // 16-bit word of the data.
        Put16(bad, mulrk + 4 + U16(bad, mulrk + 2) - 2, 200); // MULRK last column
        EXPECT_FALSE(Loads(bad)) << "MULRK columns";
    }
}

TEST(XlsLoad, MutatedStreamsNeverCrash)
{
    const std::vector<uint8_t> stream = SampleStream(true);
    Random random{12345};
    int accepted = 0;
    for (int round = 0; round < 1500; ++round)
    {
        std::vector<uint8_t> bad = stream;
        // Each round makes between 1 and 4 changes.
        const int changes = 1 + static_cast<int>(random.Next() % 4);
        for (int i = 0; i < changes; ++i)
        {
            // Drawn against the current size, which shrinks with every erase; at most four erases
            // never empty the large sample.
            const size_t at = random.Next() % bad.size();
            switch (random.Next() % 4)
            {
            case 0:
                bad[at] = static_cast<uint8_t>(random.Next());
                break;
            case 1:
                bad[at] = 0xFF;
                break;
            case 2:
                bad[at] ^= static_cast<uint8_t>(1u << (random.Next() % 8));
                break;
            default:
                // Erasing shifts every later byte, so each record after the cut reads its header
                // from the wrong place.
                bad.erase(bad.begin() + static_cast<long>(at));
                break;
            }
        }
        // A mutation that lands in character or number data can still load; the count only has to
        // be above zero.
        accepted += Loads(bad) ? 1 : 0;
    }
    // Many mutations hit only characters or values; the point is that none crashed.
    EXPECT_GT(accepted, 0);
}

TEST(XlsLoad, MutatedFilesNeverCrash)
{
    // Relative to the working directory; it is removed at the end, but an earlier ASSERT failure
    // returns before the removal.
    const std::string path = "xlswb_fuzz.xls";
    {
        CXlsWorkbook workbook;
        workbook.CreateNew(1);
        for (int r = 0; r < 300; ++r)
            workbook.SheetAt(0)->CellAt(r, r % 3)->SetWideText(u"ściana nośna");
        ASSERT_TRUE(workbook.SaveToFile(path.c_str()));
    }
    std::vector<char> original;
    {
        std::ifstream in(path, std::ios::binary);
        // istreambuf_iterator reads raw bytes without skipping whitespace, so the copy matches the
        // file byte for byte.
        original.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    ASSERT_GT(original.size(), 512u);
    Random random{777};
    for (int round = 0; round < 150; ++round)
    {
        std::vector<char> bad = original;
        // Three overwrites per round can land anywhere, container headers included.
        for (int i = 0; i < 3; ++i)
            bad[random.Next() % bad.size()] = static_cast<char>(random.Next());
        // Every tenth round (0, 10, …, 140) the file is also cut to a random length from 0 to size
        // - 1.
        if (round % 10 == 0)
            bad.resize(random.Next() % bad.size());
        {
            // trunc makes a shorter mutation replace the previous file entirely; the stream closes
            // at the brace, before the load opens the file.
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out.write(bad.data(), static_cast<std::streamsize>(bad.size()));
        }
        CXlsWorkbook workbook;
        // Acceptance is allowed; only a refusal is checked for leaving no sheets.
        if (!workbook.LoadFromFile(path.c_str()))
        {
            EXPECT_EQ(workbook.SheetCount(), 0);
        }
    }
    std::remove(path.c_str());
}
