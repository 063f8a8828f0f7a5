/*
 * Checks the bytes CCompoundDocument writes: header, FAT, mini FAT, DIF sectors and directory
 * entries, for files ranging from empty to streams needing several DIF sectors. Tests write
 * through the library, read the raw file into a Layout or slice it directly, and compare fields at
 * fixed offsets. Layout::Offset maps a sector number to its byte offset, and Layout::Chain follows
 * a FAT chain. The growth tests fix where FAT sectors go, every 128th sector while the header list
 * suffices. The shrink tests check that freed sectors leave the file and that later sector numbers
 * drop.
 */
#include "CompoundDocument.h"
#include "CompoundDocumentTests.h"

#include <gtest/gtest.h>

using namespace cfbtest;

namespace
{

// The compound file signature the header must begin with.
const Bytes kSignature = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};

// Copies count bytes from offset; offset + count must lie within bytes.
Bytes Slice(const Bytes& bytes, std::size_t offset, std::size_t count)
{
    return Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(offset),
                 bytes.begin() + static_cast<std::ptrdiff_t>(offset + count));
}

// Writes one stream "Workbook" of the given length into a new file, as the workbook does.
Layout WriteWorkbook(const TempFile& file, const Bytes& data)
{
    // Uses EXPECT rather than ASSERT, since gtest's ASSERT macros only work in functions returning
    // void. Close comes before reading so the file is complete.
    CCompoundDocument doc;
    EXPECT_TRUE(doc.Create(file.c_str()));
    EXPECT_EQ(1, doc.MakeStream("Workbook"));
    EXPECT_EQ(1, doc.WriteStream("Workbook", data));
    EXPECT_TRUE(doc.Close());
    return Layout(ReadFile(file.path));
}

} // namespace

TEST(CompoundLayout, NewFileIsHeaderFatSectorAndDirectorySector)
{
    TempFile file;
    CCompoundDocument doc;
    ASSERT_TRUE(doc.Create(file.c_str()));
    EXPECT_TRUE(doc.IsOpen());
    const Bytes bytes = ReadFile(file.path);
    // The header plus two sectors: the FAT at sector 0 and the directory at sector 1.
    ASSERT_EQ(1536u, bytes.size());

    EXPECT_EQ(kSignature, Slice(bytes, 0, 8));
    // Class ID, all zero.
    EXPECT_EQ(Bytes(16, 0), Slice(bytes, 8, 16));
    struct Field
    {
        std::size_t offset;
        std::size_t size;
        std::int64_t value;
    };
    // Version 0x3B and 3, byte order 0xFFFE, sector shift 9 (512 bytes), mini sector shift 6 (64
    // bytes), one FAT sector, directory at sector 1, mini stream cutoff 4096, no mini FAT or DIF
    // sector (-2 with count 0), and first FAT sector number 0 at offset 76.
    const Field header[] = {{24, 2, 0x3B}, {26, 2, 3}, {28, 2, 0xFFFE}, {30, 2, 9}, {32, 2, 6}, {34, 2, 0},
                            {36, 4, 0},    {40, 4, 0}, {44, 4, 1},      {48, 4, 1}, {52, 4, 0}, {56, 4, 4096},
                            {60, 4, -2},   {64, 4, 0}, {68, 4, -2},     {72, 4, 0}, {76, 4, 0}};
    for (const Field& f : header)
    {
        const std::int64_t value = f.size == 2 ? static_cast<std::int64_t>(U16(bytes, f.offset))
                                               : static_cast<std::int64_t>(I32(bytes, f.offset));
        EXPECT_EQ(f.value, value) << "header offset " << f.offset;
    }
    // The other 108 header FAT slots are free (-1).
    for (std::size_t slot = 1; slot < 109; ++slot)
        ASSERT_EQ(-1, I32(bytes, 76 + 4 * slot)) << "slot " << slot;

    // FAT entries as little-endian int32: sector 0 is -3 (a FAT sector), sector 1 is -2 (end of
    // the directory chain), and the rest are -1 (free).
    Bytes fat(512, 0xFF);
    fat[0] = 0xFD;
    fat[4] = 0xFE;
    EXPECT_EQ(fat, Slice(bytes, 512, 512));

    // Expected root entry: the ASCII name as UTF-16 low bytes, name length (10 + 1) * 2 = 22, type
    // 5 (root), colour 1, no siblings or child, start -2 because there is no mini stream, and size
    // 0.
    Bytes root(128, 0);
    const char* name = "Root Entry";
    for (std::size_t i = 0; name[i]; ++i)
        root[2 * i] = static_cast<unsigned char>(name[i]);
    WriteLittleEndian<std::uint16_t>(root.data(), 22, 64);
    root[66] = 5;
    root[67] = 1;
    WriteLittleEndian<std::int32_t>(root.data(), -1, 68);
    WriteLittleEndian<std::int32_t>(root.data(), -1, 72);
    WriteLittleEndian<std::int32_t>(root.data(), -1, 76);
    WriteLittleEndian<std::int32_t>(root.data(), -2, 116);
    EXPECT_EQ(root, Slice(bytes, 1024, 128));
    // The three unused directory slots stay zero.
    EXPECT_EQ(Bytes(384, 0), Slice(bytes, 1152, 384));
}

TEST(CompoundLayout, SmallWorkbookLivesInTheMiniStream)
{
    TempFile file;
    // ceil(2054 / 64) = 33 mini sectors make 2112 bytes, which take ceil(2112 / 512) = 5 regular
    // sectors.
    const std::size_t length = 2054; // 33 mini sectors: the mini stream takes 5 sectors
    const Bytes data = Pattern(length, 1);
    const Layout layout = WriteWorkbook(file, data);
    EXPECT_EQ("", layout.Problems());
    const Bytes& bytes = layout.bytes;
    // Header, FAT and directory sectors, one mini FAT sector, and five mini stream sectors.
    ASSERT_EQ(512u * (1 + 2 + 1 + 5), bytes.size());
    EXPECT_EQ(3, I32(bytes, 60)); // mini FAT at sector 3
    EXPECT_EQ(1, I32(bytes, 64));
    // Sector 2 holds the first part of the mini stream and chains to 4, because sector 3 went to
    // the mini FAT; sectors 4 to 7 carry the rest.
    const std::vector<std::int32_t> fat = {-3, -2, 4, -2, 5, 6, 7, -2};
    EXPECT_EQ(fat, std::vector<std::int32_t>(layout.fat.begin(), layout.fat.begin() + 8));
    EXPECT_EQ(-1, layout.fat[8]);
    // The mini FAT chains mini sectors 0 to 32 in order, and 33 is free.
    for (std::int32_t k = 0; k < 32; ++k)
        ASSERT_EQ(k + 1, layout.miniFat[static_cast<std::size_t>(k)]);
    EXPECT_EQ(-2, layout.miniFat[32]);
    EXPECT_EQ(-1, layout.miniFat[33]);
    EXPECT_EQ(1, layout.Child(0));
    // The root entry owns the mini stream. It starts at sector 2, and its size is whole mini
    // sectors, 64 * 33, not the stream's length.
    EXPECT_EQ(2, layout.Start(0));
    EXPECT_EQ(64 * 33, layout.Size(0));
    EXPECT_EQ(u"Workbook", layout.Name(1));
    EXPECT_EQ(2, layout.Type(1));
    // A small stream's start is a mini sector number, not a regular one.
    EXPECT_EQ(0, layout.Start(1));
    EXPECT_EQ(static_cast<std::int32_t>(length), layout.Size(1));
    EXPECT_EQ(-1, layout.Left(1));
    EXPECT_EQ(-1, layout.Right(1));
    EXPECT_EQ(-1, layout.Child(1));
    // The mini stream: sector 2 then 4 to 7; the stream's bytes then zeros.
    Bytes mini;
    for (std::int32_t s : {2, 4, 5, 6, 7})
        mini.insert(mini.end(), bytes.begin() + static_cast<std::ptrdiff_t>(Layout::Offset(s)),
                    bytes.begin() + static_cast<std::ptrdiff_t>(Layout::Offset(s) + 512));
    EXPECT_EQ(data, Slice(mini, 0, length));
    // The tail of the last mini sector is zero-filled.
    EXPECT_EQ(Bytes(64 * 33 - length, 0), Slice(mini, length, 64 * 33 - length));
}

TEST(CompoundLayout, LargeWorkbookTakesRegularSectorsAndAFatSectorEvery128)
{
    TempFile file;
    const std::size_t length = 600 * 1024 + 100;
    const Bytes data = Pattern(length, 2);
    const Layout layout = WriteWorkbook(file, data);
    EXPECT_EQ("", layout.Problems());
    // 614,500 / 512 rounded up.
    const std::size_t sectors = (length + 511) / 512; // 1201
    // The FAT also maps its own sectors: 1 directory + 1201 data + f FAT sectors need ceil((1202 +
    // f) / 128) = f, which gives f = 10.
    const std::size_t fatSectors = 10;                // 0, 128, ..., 1152
    EXPECT_EQ(512u * (1 + 1 + 1 + sectors + fatSectors - 1), layout.bytes.size());
    EXPECT_EQ(static_cast<std::int32_t>(fatSectors), I32(layout.bytes, 44));
    for (std::size_t slot = 0; slot < fatSectors; ++slot)
        EXPECT_EQ(static_cast<std::int32_t>(128 * slot), I32(layout.bytes, 76 + 4 * slot));
    // Past the 4096-byte cutoff the stream skips the mini stream, so there is no mini FAT and the
    // root owns no sectors.
    EXPECT_EQ(-2, I32(layout.bytes, 60));
    EXPECT_EQ(0, I32(layout.bytes, 64));
    EXPECT_EQ(-2, layout.Start(0));
    EXPECT_EQ(0, layout.Size(0));
    // Data starts after the first FAT sector and the directory.
    EXPECT_EQ(2, layout.Start(1));
    EXPECT_EQ(static_cast<std::int32_t>(length), layout.Size(1));
    const std::vector<std::int32_t> chain = Layout::Chain(2, layout.fat);
    ASSERT_EQ(sectors, chain.size());
    Bytes read;
    for (std::size_t i = 0; i < chain.size(); ++i)
    {
        if (i > 0)
        {
            // Strictly increasing: the chain never jumps back.
            ASSERT_LT(chain[i - 1], chain[i]);
        }
        // No data sector sits on a multiple of 128, where the FAT sectors go.
        ASSERT_NE(0, chain[i] % 128);
        read.insert(read.end(), layout.bytes.begin() + static_cast<std::ptrdiff_t>(Layout::Offset(chain[i])),
                    layout.bytes.begin() + static_cast<std::ptrdiff_t>(Layout::Offset(chain[i]) + 512));
    }
    EXPECT_EQ(data, Slice(read, 0, length));
    // The last sector's bytes past the stream are zero.
    EXPECT_EQ(Bytes(read.size() - length, 0), Slice(read, length, read.size() - length));
}

TEST(CompoundLayout, StreamReachingSector128GetsASecondFatSectorFirst)
{
    TempFile file;
    CCompoundDocument doc;
    ASSERT_TRUE(doc.Create(file.c_str()));
    ASSERT_EQ(1, doc.MakeStream("Workbook"));
    ASSERT_EQ(1, doc.WriteStream("Workbook", Pattern(126 * 512, 3))); // sectors 2 to 127
    Layout before(ReadFile(file.path));
    EXPECT_EQ(1, I32(before.bytes, 44));
    // Header plus 128 sectors: FAT, directory, and data in 2 to 127.
    EXPECT_EQ(129u * 512, before.bytes.size());
    const Bytes data = Pattern(127 * 512, 4);
    // One more sector would land on 128, which the second FAT sector must take, so the data jumps
    // from 127 to 129.
    ASSERT_EQ(1, doc.WriteStream("Workbook", data));
    const Layout after(ReadFile(file.path));
    EXPECT_EQ("", after.Problems());
    EXPECT_EQ(2, I32(after.bytes, 44));
    EXPECT_EQ(128, I32(after.bytes, 76 + 4));
    EXPECT_EQ(-3, after.fat[128]);
    EXPECT_EQ(129, after.fat[127]);
    EXPECT_EQ(-2, after.fat[129]);
    std::vector<unsigned char> read;
    ASSERT_EQ(1, doc.ReadStream("Workbook", read));
    EXPECT_EQ(data, read);
}

TEST(CompoundLayout, ShorteningBelowAFatSectorDropsItAgain)
{
    TempFile file;
    CCompoundDocument doc;
    ASSERT_TRUE(doc.Create(file.c_str()));
    ASSERT_EQ(1, doc.MakeStream("Workbook"));
    // 300 data sectors plus FAT and directory sectors need 3 FAT sectors.
    ASSERT_EQ(1, doc.WriteStream("Workbook", Pattern(300 * 512, 5)));
    EXPECT_EQ(3, I32(ReadFile(file.path), 44));
    const Bytes data = Pattern(20 * 512 + 7, 6);
    ASSERT_EQ(1, doc.WriteStream("Workbook", data));
    const Layout layout(ReadFile(file.path));
    EXPECT_EQ("", layout.Problems());
    EXPECT_EQ(1, I32(layout.bytes, 44));
    // 21 data sectors hold 20 * 512 + 7 bytes. The second and third FAT sectors are removed, not
    // left free.
    EXPECT_EQ(512u * (1 + 2 + 21), layout.bytes.size());
    std::vector<unsigned char> read;
    ASSERT_EQ(1, doc.ReadStream("Workbook", read));
    EXPECT_EQ(data, read);
}

TEST(CompoundLayout, RemovingSectorsInTheMiddleLowersEveryLaterNumber)
{
    TempFile file;
    CCompoundDocument doc;
    ASSERT_TRUE(doc.Create(file.c_str()));
    ASSERT_EQ(1, doc.MakeStream("A"));
    ASSERT_EQ(1, doc.MakeStream("B"));
    const Bytes b = Pattern(10 * 512, 8);
    ASSERT_EQ(1, doc.WriteStream("A", Pattern(12 * 512, 7))); // sectors 2 to 13
    ASSERT_EQ(1, doc.WriteStream("B", b));                    // sectors 14 to 23
    Layout before(ReadFile(file.path));
    ASSERT_EQ(14, before.Start(2));
    const Bytes a = Pattern(9 * 512, 9);
    // Shortening A by three sectors frees 11 to 13, so B moves down to start at 11 and the file
    // loses three sectors.
    ASSERT_EQ(1, doc.WriteStream("A", a));
    const Layout after(ReadFile(file.path));
    EXPECT_EQ("", after.Problems());
    EXPECT_EQ(before.bytes.size() - 3 * 512, after.bytes.size());
    EXPECT_EQ(2, after.Start(1));
    EXPECT_EQ(11, after.Start(2));
    std::vector<unsigned char> read;
    ASSERT_EQ(1, doc.ReadStream("A", read));
    EXPECT_EQ(a, read);
    ASSERT_EQ(1, doc.ReadStream("B", read));
    EXPECT_EQ(b, read);

    // Cutting the last stream's tail lowers nothing below it.
    ASSERT_EQ(1, doc.WriteStream("B", Slice(b, 0, 8 * 512)));
    const Layout cut(ReadFile(file.path));
    EXPECT_EQ("", cut.Problems());
    // Two sectors come off the end, and B's start is unchanged.
    EXPECT_EQ(after.bytes.size() - 2 * 512, cut.bytes.size());
    EXPECT_EQ(11, cut.Start(2));
    ASSERT_EQ(1, doc.ReadStream("A", read));
    EXPECT_EQ(a, read);
    ASSERT_EQ(1, doc.ReadStream("B", read));
    EXPECT_EQ(Slice(b, 0, 8 * 512), read);
}

// 109 FAT sectors in the header map 13,952 sectors (about 7.1 MB); beyond them the FAT
// sectors are listed in DIF sectors.
TEST(CompoundLayout, LargestStreamWithoutDifSectorsKeepsTheHeaderLayout)
{
    TempFile file;
    // 109 FAT sectors map 109 * 128 = 13,952 sectors. Taking away the 109 FAT sectors and the
    // directory sector leaves 13,842 for data.
    const std::size_t largest = (109 * 128 - 109 - 1) * 512;
    const Bytes data = Pattern(largest, 11);
    const Layout layout = WriteWorkbook(file, data);
    EXPECT_EQ("", layout.Problems());
    EXPECT_EQ(109, I32(layout.bytes, 44));
    EXPECT_EQ(-2, I32(layout.bytes, 68)) << "no DIF sector";
    EXPECT_EQ(0, I32(layout.bytes, 72));
    // Header plus all 13,952 mapped sectors.
    EXPECT_EQ(512u * (1 + 109 * 128), layout.bytes.size());
    for (int i = 0; i < 109; ++i)
        EXPECT_EQ(128 * i, I32(layout.bytes, 76 + 4 * static_cast<std::size_t>(i))) << "a FAT sector every 128";
}

TEST(CompoundLayout, OneSectorMoreAddsADifSectorBeforeTheNextFatSector)
{
    TempFile file;
    const std::size_t largest = (109 * 128 - 109 - 1) * 512;
    // One byte more needs a 13,843rd data sector, beyond what 109 FAT sectors map.
    const Bytes data = Pattern(largest + 1, 12);
    const Layout layout = WriteWorkbook(file, data);
    EXPECT_EQ("", layout.Problems());
    EXPECT_EQ(110, I32(layout.bytes, 44));
    EXPECT_EQ(1, I32(layout.bytes, 72));
    // Sectors 0 to 13,951 are full; the DIF sector comes next, then FAT sector 110 and the
    // stream's last sector.
    EXPECT_EQ(13952, I32(layout.bytes, 68));
    ASSERT_EQ(1u, layout.difSectors.size());
    // The DIF sector's first slot lists FAT sector 13953, the slots after it are free, and its
    // last slot, -2, ends the DIF chain.
    EXPECT_EQ(13953, I32(layout.bytes, Layout::Offset(13952)));
    EXPECT_EQ(-1, I32(layout.bytes, Layout::Offset(13952) + 4));
    EXPECT_EQ(-2, I32(layout.bytes, Layout::Offset(13952) + 4 * 127));
    // In the FAT, a DIF sector is marked -4 and a FAT sector -3.
    EXPECT_EQ(-4, layout.fat[13952]);
    EXPECT_EQ(-3, layout.fat[13953]);
    // 13,952 full sectors plus the DIF sector, the FAT sector and the last data sector make
    // 13,955.
    EXPECT_EQ(512u * (1 + 13955), layout.bytes.size());

    CCompoundDocument doc;
    ASSERT_TRUE(doc.Open(file.c_str()));
    std::vector<unsigned char> read;
    ASSERT_EQ(1, doc.ReadStream("Workbook", read));
    EXPECT_EQ(data, read);
    // Shortened again, the DIF sector and the extra FAT sector go.
    const Bytes small = Pattern(5000, 10);
    ASSERT_EQ(1, doc.WriteStream("Workbook", small));
    ASSERT_TRUE(doc.Close());
    const Layout shrunk(ReadFile(file.path));
    EXPECT_EQ("", shrunk.Problems());
    EXPECT_EQ(1, I32(shrunk.bytes, 44));
    EXPECT_EQ(-2, I32(shrunk.bytes, 68));
    EXPECT_EQ(0, I32(shrunk.bytes, 72));
    // A separate temp file written directly with the small data has to match byte for byte, so
    // shrinking leaves no trace.
    EXPECT_EQ(WriteWorkbook(TempFile("small"), small).bytes, shrunk.bytes) << "as if written small";
}

TEST(CompoundLayout, StreamsNeedingSeveralDifSectorsRoundTrip)
{
    TempFile file;
    // 109 + 127 + 2 FAT sectors: two DIF sectors, chained.
    const std::size_t length = static_cast<std::size_t>(238 * 128 - 240) * 512 - 100;
    const Bytes data = Pattern(length, 13);
    const Layout layout = WriteWorkbook(file, data);
    EXPECT_EQ("", layout.Problems());
    EXPECT_EQ(2u, layout.difSectors.size());
    // More than 236 FAT sectors means both the header's 109 slots and the first DIF sector's 127
    // slots are used up.
    EXPECT_GT(layout.fatSectorList.size(), 109u + 127u);
    CCompoundDocument doc;
    ASSERT_TRUE(doc.Open(file.c_str()));
    // Further writes to the reopened file have to keep the DIF chain working.
    ASSERT_EQ(1, doc.MakeStream("Other"));
    ASSERT_EQ(1, doc.WriteStream("Other", Pattern(70000, 14)));
    std::vector<unsigned char> read;
    ASSERT_EQ(1, doc.ReadStream("Workbook", read));
    EXPECT_EQ(data, read);
    ASSERT_TRUE(doc.Close());
    // Checks the file as saved after these changes.
    EXPECT_EQ("", FileProblems(file.path));
}
