/*
 * Builds one sample compound file that uses every table, then checks that the container refuses
 * damaged copies of it and survives random damage. BuildSample writes the sample through
 * CCompoundDocument and returns its bytes. The Layout reader from the shared header supplies
 * sector and entry offsets, EntryOffset finds a named directory entry, and Put32 patches a field.
 * Each fixed mutation edits a fresh copy, which is written to its own temporary file and must fail
 * to open without the file changing. The random test damages copies with a seeded generator and
 * reads everything from the copies that open; on some rounds it also writes to them and reopens
 * them.
 */
#include "CompoundDocument.h"
#include "CompoundDocumentTests.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace cfbtest;

namespace
{

// Short alias for the result codes that the refusal checks compare against.
typedef CCompoundDocument CD;

// A file with storages, a stream in the mini stream and a stream in regular sectors past
// the second FAT sector: every table of the layout is present.
Bytes BuildSample(const std::string& path)
{
    CCompoundDocument doc;
    EXPECT_TRUE(doc.Create(path.c_str()));
    EXPECT_EQ(1, doc.MakeStream("Workbook"));
    // 70000 bytes is past the 4096-byte cutoff the stream tests show, so Workbook takes 137
    // regular sectors, more than the 128 entries one FAT sector maps.
    EXPECT_EQ(1, doc.WriteStream("Workbook", Pattern(70000, 1)));
    // MakeStream creates the missing Folder and Inner storages along the path, so the sample has
    // storages two deep without any call to MakeStorage.
    EXPECT_EQ(1, doc.MakeStream("Folder\\Small"));
    // Both small streams stay below the cutoff and live in the mini stream: 300 bytes take 5 mini
    // sectors of 64 bytes, and 10 bytes take 1.
    EXPECT_EQ(1, doc.WriteStream("Folder\\Small", Pattern(300, 2)));
    EXPECT_EQ(1, doc.MakeStream("Folder\\Inner\\Tiny"));
    EXPECT_EQ(1, doc.WriteStream("Folder\\Inner\\Tiny", Pattern(10, 3)));
    EXPECT_TRUE(doc.Close());
    // The bytes are read after Close, so the copy holds the finished file.
    return ReadFile(path);
}

void Put32(Bytes& bytes, std::size_t offset, std::int32_t value)
{
    WriteLittleEndian<std::int32_t>(bytes.data(), value, offset);
}

// Searches every entry of the directory chain for an exact UTF-16 name; a miss records a non-fatal
// failure and answers 0.
std::size_t EntryOffset(const Bytes& bytes, const std::u16string& name)
{
    const Layout layout(bytes);
    for (std::size_t i = 0; i < layout.EntryCount(); ++i)
        if (layout.Name(i) == name)
            return layout.entryOffsets[i];
    ADD_FAILURE() << "no entry";
    return 0;
}

// One named kind of damage, applied to a copy of the sample; the name labels every expectation
// that fails for it.
struct Mutation
{
    const char* name;
    std::function<void(Bytes&)> apply;
};

// Visits every storage and reads every stream it can find, from an opened file.
void ReadEverything(CCompoundDocument& doc)
{
    // Stack of paths still to list, starting at the root, so the walk goes depth first.
    std::vector<std::wstring> pending(1, L"\\");
    std::size_t visited = 0;
    // The cap of 1000 listings bounds the walk, so a directory whose links cycle but which the
    // container accepted can't keep it going forever.
    while (!pending.empty() && visited++ < 1000)
    {
        const std::wstring path = pending.back();
        pending.pop_back();
        std::vector<std::wstring> names;
        if (doc.ListStorage(names, path.c_str()) != 1)
            continue;
        for (const std::wstring& name : names)
        {
            const std::wstring child = (path == L"\\" ? path : path + L"\\") + name;
            std::vector<unsigned char> data;
            std::uint32_t size = 0;
            // A name that reads as a stream must report the same size as the data it delivered;
            // any other name is tried as a storage on a later pass and skipped if it can't be
            // listed.
            if (doc.ReadStream(child.c_str(), data) == 1)
            {
                EXPECT_EQ(1, doc.GetStreamSize(child.c_str(), size));
                EXPECT_EQ(size, data.size());
            }
            else
            {
                pending.push_back(child);
            }
        }
    }
    std::vector<unsigned char> mini;
    // Reading the root path answers the mini stream itself, as the stream tests show, so its chain
    // is walked too; the result is ignored because only a crash or hang matters here.
    doc.ReadStream("\\", mini);
}

} // namespace

// The undamaged sample passes the independent layout check and reads back, with and without a
// leading separator, so each refusal below comes from the damage alone.
TEST(CompoundMalformed, SampleOpensAndReadsBack)
{
    TempFile file;
    BuildSample(file.path);
    EXPECT_EQ("", FileProblems(file.path));
    CCompoundDocument doc;
    ASSERT_TRUE(doc.Open(file.c_str()));
    std::vector<unsigned char> data;
    ASSERT_EQ(1, doc.ReadStream("\\Folder\\Inner\\Tiny", data));
    EXPECT_EQ(Pattern(10, 3), data);
    ASSERT_EQ(1, doc.ReadStream("Workbook", data));
    EXPECT_EQ(Pattern(70000, 1), data);
}

TEST(CompoundMalformed, BrokenFilesAreRefusedWhenOpened)
{
    TempFile source("source");
    const Bytes sample = BuildSample(source.path);
    const Layout layout(sample);
    // Offset 116 of a directory entry holds its first sector, the field Layout::Start reads.
    const std::int32_t workbookStart = I32(sample, EntryOffset(sample, u"Workbook") + 116);
    // Entry 0 is the root; its start is the first sector of the mini stream.
    const std::int32_t miniStart = layout.Start(0);
    // Header offsets 48 and 60 hold the first directory sector and the first mini FAT sector.
    const std::int32_t directory = I32(sample, 48);
    const std::int32_t miniFat = I32(sample, 60);
    // Maps a sector number to the byte offset of its FAT entry. For example, sector 130 lies in
    // FAT sector 1, found in the slot at header offset 80, at entry 2, which is 8 bytes into that
    // sector.
    auto fatEntry = [&](std::int32_t sector) {
        // FAT sector sector / 128 lies in the sector named by its slot.
        const std::int32_t fatSector = I32(sample, 76 + 4 * static_cast<std::size_t>(sector / 128));
        return Layout::Offset(fatSector) + 4 * static_cast<std::size_t>(sector % 128);
    };
    const std::size_t folder = EntryOffset(sample, u"Folder");
    const std::size_t inner = EntryOffset(sample, u"Inner");
    const std::size_t small = EntryOffset(sample, u"Small");

    // Lambdas that capture by reference use offsets found in the undamaged sample; the two that
    // move Workbook's fields look its entry up again in the bytes they are given.
    const Mutation mutations[] = {
        {"empty file", [](Bytes& b) { b.clear(); }},
        {"shorter than a header", [](Bytes& b) { b.resize(300); }},
        {"header only", [](Bytes& b) { b.resize(512); }},
        {"truncated in the big stream", [](Bytes& b) { b.resize(b.size() - 3 * 512); }},
        {"truncated mid-sector", [](Bytes& b) { b.resize(b.size() - 100); }},
        {"signature", [](Bytes& b) { b[3] ^= 0xFF; }},
        {"sector shift 12", [](Bytes& b) { b[30] = 12; }},
        {"sector shift 7", [](Bytes& b) { b[30] = 7; }},
        {"mini sector shift 7", [](Bytes& b) { b[32] = 7; }},
        {"major version 4", [](Bytes& b) { b[26] = 4; }},
        {"byte order", [](Bytes& b) { b[28] = 0xFF; }},
        {"mini cutoff", [](Bytes& b) { Put32(b, 56, 8192); }},
        {"no FAT sector", [](Bytes& b) { Put32(b, 44, 0); }},
        {"more FAT sectors than slots", [](Bytes& b) { Put32(b, 44, 110); }},
        {"more FAT sectors than the file", [](Bytes& b) { Put32(b, 44, 90); }},
        {"DIF sectors",
         [](Bytes& b) {
             // A DIF count of 1 while the FAT sector count still fits the 109 header slots, with
             // the first DIF pointing at sector 3.
             Put32(b, 72, 1);
             Put32(b, 68, 3);
         }},
        {"FAT slot out of the file", [](Bytes& b) { Put32(b, 76 + 4, 100000); }},
        {"FAT slot negative", [](Bytes& b) { Put32(b, 76, -7); }},
        {"same FAT sector twice", [](Bytes& b) { Put32(b, 76 + 4, 0); }},
        {"directory sector out of the file", [](Bytes& b) { Put32(b, 48, 5000); }},
        {"mini FAT out of the file", [](Bytes& b) { Put32(b, 60, 5000); }},
        {"mini FAT count too high", [&](Bytes& b) { Put32(b, 64, 2); }},
        {"FAT link out of the table", [&](Bytes& b) { Put32(b, fatEntry(workbookStart + 3), 70000); }},
        {"FAT link to a huge number", [&](Bytes& b) { Put32(b, fatEntry(workbookStart), 0x7FFFFFF0); }},
        {"FAT value below the markers", [&](Bytes& b) { Put32(b, fatEntry(workbookStart), -9); }},
        {"stream chain loops", [&](Bytes& b) { Put32(b, fatEntry(workbookStart + 5), workbookStart + 1); }},
        {"directory chain loops", [&](Bytes& b) { Put32(b, fatEntry(directory), directory); }},
        {"mini stream chain loops", [&](Bytes& b) { Put32(b, fatEntry(miniStart), miniStart); }},
        {"mini FAT chain loops", [&](Bytes& b) { Put32(b, fatEntry(miniFat), miniFat); }},
        {"mini chain loops", [&](Bytes& b) { Put32(b, Layout::Offset(miniFat) + 4 * 1, 0); }},
        {"mini link out of the table", [&](Bytes& b) { Put32(b, Layout::Offset(miniFat), 5000); }},
        {"FAT sector not marked", [&](Bytes& b) { Put32(b, fatEntry(128), workbookStart); }},
        {"stream shares the directory's sector",
         [&](Bytes& b) { Put32(b, EntryOffset(b, u"Workbook") + 116, directory); }},
        {"stream longer than its chain", [&](Bytes& b) { Put32(b, EntryOffset(b, u"Workbook") + 120, 90000); }},
        {"mini stream longer than its chain", [&](Bytes& b) { Put32(b, layout.entryOffsets[0] + 120, 64 * 200); }},
        {"negative stream size", [&](Bytes& b) { Put32(b, small + 120, -5); }},
        {"mini sector past the mini stream", [&](Bytes& b) { Put32(b, layout.entryOffsets[0] + 120, 64); }},
        {"root of the wrong type", [&](Bytes& b) { b[layout.entryOffsets[0] + 66] = 1; }},
        {"child link out of range", [&](Bytes& b) { Put32(b, layout.entryOffsets[0] + 76, 400); }},
        {"child link to the root", [&](Bytes& b) { Put32(b, folder + 76, 0); }},
        {"storage is its own child", [&](Bytes& b) { Put32(b, inner + 76, I32(b, folder + 76)); }},
        {"sibling loop",
         [&](Bytes& b) { Put32(b, small + 68, static_cast<std::int32_t>((small - layout.entryOffsets[0]) / 128)); }},
        {"storage inside itself",
         [&](Bytes& b) { Put32(b, inner + 76, static_cast<std::int32_t>((folder - layout.entryOffsets[0]) / 128)); }},
        {"stream with a child", [&](Bytes& b) { Put32(b, small + 76, 1); }},
        {"entry of unknown type", [&](Bytes& b) { b[small + 66] = 7; }},
        {"entry without a name",
         [&](Bytes& b) {
             // A zero first UTF-16 unit makes the name empty.
             b[small] = 0;
             b[small + 1] = 0;
         }},
        {"name without terminator",
         [&](Bytes& b) {
             // 32 nonzero UTF-16 units fill the 64-byte name field, leaving no zero terminator.
             for (std::size_t i = 0; i < 64; ++i)
                 b[small + i] = 'x';
         }},
    };

    for (const Mutation& mutation : mutations)
    {
        // Each mutation gets its own file, named after its index in the array.
        TempFile file(std::string("m") + std::to_string(&mutation - mutations));
        // A fresh copy for each mutation, so damage never accumulates.
        Bytes bytes = sample;
        mutation.apply(bytes);
        WriteFile(file.path, bytes);
        CCompoundDocument doc;
        // The container must refuse the file and stay closed, and a later read must answer
        // CD_NOT_OPEN instead of using a half-opened state.
        EXPECT_FALSE(doc.Open(file.c_str())) << mutation.name;
        EXPECT_FALSE(doc.IsOpen()) << mutation.name;
        std::vector<unsigned char> data;
        EXPECT_EQ(CD::CD_NOT_OPEN, doc.ReadStream("Workbook", data)) << mutation.name;
        // A refused file is left as it was.
        EXPECT_EQ(bytes, ReadFile(file.path)) << mutation.name;
    }
}

// Random damage to real files: opening, reading, and changing what opened must neither
// crash nor hang, and whatever the container changes it leaves readable.
TEST(CompoundMalformed, MutatedFilesNeverCrashTheContainer)
{
    TempFile source("source");
    const Bytes sample = BuildSample(source.path);
    TempFile file("fuzz");
    // Fixed seed: each run damages the files the same way, so a failing round can be reproduced by
    // its number.
    std::uint32_t random = 2024;
    auto next = [&random](std::uint32_t bound) {
        // Linear congruential step modulo 2^32. The low bits of such a generator cycle quickly, so
        // 8 of them are dropped before the value is reduced to the range 0 to bound minus 1.
        random = random * 1664525u + 1013904223u;
        return (random >> 8) % bound;
    };
    int opened = 0;
    const int rounds = 400;
    for (int round = 0; round < rounds; ++round)
    {
        Bytes bytes = sample;
        // One to six changes per round.
        const std::uint32_t changes = 1 + next(6);
        for (std::uint32_t c = 0; c < changes; ++c)
        {
            // Mostly the header, the tables and the directory, where the structure lies.
            const std::uint32_t kind = next(10);
            // Kinds 0 to 3 hit the 512-byte header, kinds 4 to 7 the first 2048 bytes, and kinds 8
            // and 9 anywhere in the file.
            std::size_t offset = kind < 4   ? next(512)
                                 : kind < 8 ? next(2048)
                                            : next(static_cast<std::uint32_t>(bytes.size()));
            // A third of the offsets are rounded down to a multiple of 4, so 32-bit fields are hit
            // whole and not across two fields.
            if (next(3) == 0)
                offset &= ~static_cast<std::size_t>(3);
            // Needed because an earlier truncation in the same round can leave the file shorter
            // than the offset.
            if (offset >= bytes.size())
                continue;
            switch (next(4))
            {
            case 0:
                bytes[offset] ^= static_cast<unsigned char>(1u << next(8));
                break;
            case 1:
                bytes[offset] = static_cast<unsigned char>(next(256));
                break;
            case 2:
                if (offset + 4 <= bytes.size())
                    Put32(bytes, offset, static_cast<std::int32_t>(next(300)) - 4);
                break;
            case 3:
                // Truncation happens in only one case in four of this branch, so truncated files
                // stay rarer than edited ones.
                if (next(4) == 0)
                    bytes.resize(offset);
                break;
            }
        }
        WriteFile(file.path, bytes);
        CCompoundDocument doc;
        if (!doc.Open(file.c_str()))
            continue;
        ++opened;
        ReadEverything(doc);
        // Writes happen only on rounds whose index is a multiple of 4. The && stops at the first
        // call that fails, so done is true only when all four changes succeed.
        if (round % 4 == 0)
        {
            // Changes on a file that opened: each answers a code and the file stays whole.
            const bool done =
                doc.WriteStream("Workbook", Pattern(next(9000), 5)) == 1 && doc.MakeStream("Folder\\Added") == 1 &&
                doc.WriteStream("Folder\\Added", Pattern(next(5000), 6)) == 1 && doc.RemoveStorageTree("Folder") == 1;
            // The result of Close is not checked; reopening the file is what decides.
            doc.Close();
            CCompoundDocument again;
            const bool reopened = again.Open(file.c_str());
            if (reopened)
                ReadEverything(again);
            // The file may stop opening only if some change reported failure; when all four
            // succeeded, it must open again.
            EXPECT_TRUE(reopened || !done) << "round " << round;
        }
    }
    // The damage is varied enough that some files still open and some do not.
    EXPECT_GT(opened, 0);
    // Both bounds keep the test meaningful: with no openings no read path runs, and with all 400
    // the damage would never be caught.
    EXPECT_LT(opened, rounds);
}
