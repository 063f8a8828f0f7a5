/*
 * Checks where the container puts stream data on disk by parsing the file with Layout after its
 * calls. The tests cover moves across the 4096-byte cutoff between the mini stream and regular
 * sectors, release and reuse of sectors, growth of the mini FAT, result codes for short buffers
 * and missing streams, a long random round trip, and a write cut short by the file-size limit.
 * Each test gets a fresh file created in SetUp and one open container. OnDisk reads the file while
 * the container is still open, so the tests rely on each call having reached the disk when it
 * returns.
 */
#include "CompoundDocument.h"
#include "CompoundDocumentTests.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#ifndef _WIN32
#include <csignal>
#include <sys/resource.h>
#endif

using namespace cfbtest;

namespace
{

typedef CCompoundDocument CD;

class CompoundStream : public ::testing::Test
{
protected:
    // ASSERT in SetUp stops the test before its body runs if the file can't be created.
    void SetUp() override { ASSERT_TRUE(doc.Create(file.c_str())); }
    Layout OnDisk() const { return Layout(ReadFile(file.path)); }
    // Expects success and returns the bytes, tagging a failed read with its path.
    Bytes Read(const char* path)
    {
        Bytes data;
        EXPECT_EQ(1, doc.ReadStream(path, data)) << path;
        return data;
    }

    TempFile file;
    CCompoundDocument doc;
};

} // namespace

TEST_F(CompoundStream, CrossingTheCutoffMovesTheStreamBothWays)
{
    ASSERT_EQ(1, doc.MakeStream("S"));
    const Bytes mini = Pattern(4095, 1);
    ASSERT_EQ(1, doc.WriteStream("S", mini));
    Layout layout = OnDisk();
    EXPECT_EQ("", layout.Problems());
    // 4095 bytes round up to 64 mini sectors of 64 bytes, so the root's mini stream is 4096 bytes.
    EXPECT_EQ(64 * 64, layout.Size(0));
    // Entry 1 is S; its chain is followed through the mini FAT.
    EXPECT_EQ(64u, Layout::Chain(layout.Start(1), layout.miniFat).size());

    const Bytes regular = Pattern(4096, 2);
    // 4096 bytes reaches the cutoff, so S moves to 8 regular sectors of 512 bytes.
    ASSERT_EQ(1, doc.WriteStream("S", regular));
    layout = OnDisk();
    EXPECT_EQ("", layout.Problems());
    EXPECT_EQ(8u, Layout::Chain(layout.Start(1), layout.fat).size());
    EXPECT_EQ(0, layout.Size(0)); // the mini stream is empty again
    EXPECT_EQ(-2, layout.Start(0));
    EXPECT_EQ(0, I32(layout.bytes, 64)); // and so is the mini FAT
    // The file shrinks to the header, one FAT sector, one directory sector and the 8 data sectors.
    EXPECT_EQ(512u * (1 + 2 + 8), layout.bytes.size());
    EXPECT_EQ(regular, Read("S"));

    ASSERT_EQ(1, doc.WriteStream("S", mini));
    layout = OnDisk();
    EXPECT_EQ("", layout.Problems());
    // Back below the cutoff: one mini FAT sector plus 8 sectors holding the 4096-byte mini stream
    // replace the 8 regular data sectors.
    EXPECT_EQ(512u * (1 + 2 + 1 + 8), layout.bytes.size());
    EXPECT_EQ(mini, Read("S"));
}

TEST_F(CompoundStream, WritingNothingReleasesTheChain)
{
    ASSERT_EQ(1, doc.MakeStream("S"));
    // One length below the cutoff and one above it, so both a mini chain and a regular chain are
    // released.
    for (std::size_t length : {300u, 9000u})
    {
        ASSERT_EQ(1, doc.WriteStream("S", Pattern(length, 3)));
        // A null pointer with length 0 is taken as an empty write.
        ASSERT_EQ(1, doc.WriteStream("S", nullptr, 0));
        const Layout layout = OnDisk();
        EXPECT_EQ("", layout.Problems()) << length;
        // -2 marks an empty chain, as Layout's chain check treats it.
        EXPECT_EQ(-2, layout.Start(1)) << length;
        EXPECT_EQ(0, layout.Size(1)) << length;
        // Three sectors of 512 bytes remain: the header, the FAT and the directory. Nothing of the
        // stream is left in the file.
        EXPECT_EQ(1536u, layout.bytes.size()) << length;
        EXPECT_TRUE(Read("S").empty());
    }
}

TEST_F(CompoundStream, ShorterMiniWriteKeepsItsSectorsAndTheirSlack)
{
    ASSERT_EQ(1, doc.MakeStream("S"));
    const Bytes first = Pattern(150, 4);
    ASSERT_EQ(1, doc.WriteStream("S", first));
    const Bytes second = Pattern(100, 5);
    ASSERT_EQ(1, doc.WriteStream("S", second));
    const Layout layout = OnDisk();
    EXPECT_EQ("", layout.Problems());
    // 150 bytes took mini sectors 0 to 2; the 100-byte rewrite keeps the first two in place.
    EXPECT_EQ(0, layout.Start(1));
    EXPECT_EQ((std::vector<std::int32_t>{0, 1}), Layout::Chain(0, layout.miniFat));
    Bytes stream;
    ASSERT_EQ(1, doc.ReadStream("\\", stream));
    // Reading the root path answers the mini stream itself: 2 mini sectors, 128 bytes, after the
    // third was released.
    ASSERT_EQ(128u, stream.size());
    EXPECT_EQ(second, Bytes(stream.begin(), stream.begin() + 100));
    // Bytes 100 to 127 of the last kept mini sector still hold the first write's data, because the
    // slack is not cleared.
    EXPECT_EQ(Bytes(first.begin() + 100, first.begin() + 128), Bytes(stream.begin() + 100, stream.end()));
    std::uint32_t size = 0;
    EXPECT_EQ(1, doc.GetStreamSize("\\", size));
    EXPECT_EQ(128u, size);
    EXPECT_EQ(1, doc.GetStreamSize("S", size));
    // A stream's size is its own length, while the root's size is the whole mini stream.
    EXPECT_EQ(100u, size);
}

TEST_F(CompoundStream, SecondMiniStreamFollowsTheFirst)
{
    ASSERT_EQ(1, doc.MakeStream("One"));
    ASSERT_EQ(1, doc.MakeStream("Two"));
    const Bytes one = Pattern(200, 6), two = Pattern(70, 7);
    ASSERT_EQ(1, doc.WriteStream("One", one));
    ASSERT_EQ(1, doc.WriteStream("Two", two));
    const Layout layout = OnDisk();
    EXPECT_EQ("", layout.Problems());
    EXPECT_EQ(u"One", layout.Name(1));
    EXPECT_EQ(0, layout.Start(1));
    // 200 bytes fill mini sectors 0 to 3 (256 bytes), so Two starts at mini sector 4.
    EXPECT_EQ(4, layout.Start(2));
    EXPECT_EQ(one, Read("One"));
    EXPECT_EQ(two, Read("Two"));
}

TEST_F(CompoundStream, ExactSectorMultipleHasNoPaddedSector)
{
    ASSERT_EQ(1, doc.MakeStream("S"));
    for (std::size_t extra : {0u, 1u})
    {
        const Bytes data = Pattern(512 * 10 + extra, 8);
        ASSERT_EQ(1, doc.WriteStream("S", data));
        const Layout layout = OnDisk();
        EXPECT_EQ("", layout.Problems());
        const std::vector<std::int32_t> chain = Layout::Chain(layout.Start(1), layout.fat);
        // 5120 bytes take exactly 10 sectors; 5121 bytes need an 11th sector that holds a single
        // byte.
        ASSERT_EQ(10u + extra, chain.size());
        if (extra)
        {
            const std::size_t last = Layout::Offset(chain.back());
            EXPECT_EQ(data.back(), layout.bytes[last]);
            // The rest of a partly used last sector is zero-filled.
            EXPECT_EQ(Bytes(511, 0), Bytes(layout.bytes.begin() + static_cast<std::ptrdiff_t>(last) + 1,
                                           layout.bytes.begin() + static_cast<std::ptrdiff_t>(last) + 512));
        }
        EXPECT_EQ(data, Read("S"));
    }
}

TEST_F(CompoundStream, MiniStreamPastEightKilobytesChainsASecondMiniFatSector)
{
    std::map<std::string, Bytes> model;
    for (int i = 0; i < 6; ++i)
    {
        const std::string name = "m" + std::to_string(i);
        // All six lengths, from 2000 to 3500 bytes, stay below the cutoff, so every stream goes
        // into the mini stream.
        model[name] = Pattern(2000 + 300 * static_cast<std::size_t>(i), static_cast<unsigned>(i));
        ASSERT_EQ(1, doc.MakeStream(name.c_str()));
        ASSERT_EQ(1, doc.WriteStream(name.c_str(), model[name]));
    }
    Layout layout = OnDisk();
    EXPECT_EQ("", layout.Problems());
    // Header offset 64 counts mini FAT sectors; more than 256 mini sectors need a third sector of
    // 128 entries.
    EXPECT_EQ(3, I32(layout.bytes, 64)); // 264 mini sectors
    ASSERT_TRUE(doc.Close());
    // Reopening makes the reads below come from the file as written.
    ASSERT_TRUE(doc.Open(file.c_str()));
    for (const auto& item : model)
        EXPECT_EQ(item.second, Read(item.first.c_str())) << item.first;
    for (int i = 0; i < 4; ++i)
        ASSERT_EQ(1, doc.RemoveStream(("m" + std::to_string(i)).c_str()));
    layout = OnDisk();
    EXPECT_EQ("", layout.Problems());
    // m4 and m5 keep 50 + 55 = 105 mini sectors, which one mini FAT sector of 128 entries covers,
    // so the mini FAT shrinks back to one sector.
    EXPECT_EQ(1, I32(layout.bytes, 64));
    EXPECT_EQ(model["m4"], Read("m4"));
    EXPECT_EQ(model["m5"], Read("m5"));
}

TEST_F(CompoundStream, ReadingIntoABufferNeedsRoomForTheWholeStream)
{
    ASSERT_EQ(1, doc.MakeStream("S"));
    const Bytes data = Pattern(1000, 9);
    ASSERT_EQ(1, doc.WriteStream("S", data));
    Bytes buffer(999);
    // The pointer overload needs room for the whole stream; a buffer one byte short is refused,
    // not partly filled.
    EXPECT_EQ(CD::CD_BUFFER_TOO_SMALL, doc.ReadStream("S", buffer.data(), buffer.size()));
    buffer.resize(1000);
    EXPECT_EQ(1, doc.ReadStream("S", buffer.data(), buffer.size()));
    EXPECT_EQ(data, buffer);
    std::vector<char> chars;
    // The wide-path overload reads into a char vector.
    EXPECT_EQ(1, doc.ReadStream(L"S", chars));
    EXPECT_EQ(1000u, chars.size());
    EXPECT_EQ(CD::CD_NO_STREAM, doc.ReadStream("Missing", buffer));
    EXPECT_EQ(CD::CD_NO_STREAM, doc.WriteStream("Missing", buffer));
    ASSERT_EQ(1, doc.MakeStorage("Folder"));
    // A storage is not a stream, so writing to it or asking its size also gives CD_NO_STREAM.
    EXPECT_EQ(CD::CD_NO_STREAM, doc.WriteStream("Folder", buffer));
    std::uint32_t size = 5;
    EXPECT_EQ(CD::CD_NO_STREAM, doc.GetStreamSize("Folder", size));
}

// A long run of writes, resizes, removals and reopenings over several streams in several
// storages; after every step each stream reads back as written and the file holds together.
TEST_F(CompoundStream, RoundTripsKeepEveryOtherStreamIntact)
{
    // Paths up to two storages deep; MakeStream creates the storages along each path.
    const char* paths[] = {"Workbook", "A\\small", "A\\big", "A\\B\\deep", "Other"};
    // Lengths on both sides of each boundary: 64 bytes per mini sector, 512 bytes per sector, 4096
    // bytes for the cutoff, and 70000 and 140000, beyond the 65536 and 131072 bytes that one and
    // two FAT sectors of 128 entries map.
    const std::size_t lengths[] = {0, 1, 63, 64, 65, 700, 4095, 4096, 4097, 20000, 70000, 140000};
    std::map<std::string, Bytes> model;
    std::uint32_t random = 12345;
    auto next = [&random](std::uint32_t bound) {
        random = random * 1103515245u + 12345u;
        return (random >> 8) % bound;
    };
    for (int step = 0; step < 60; ++step)
    {
        const char* path = paths[next(5)];
        // Six steps in ten write, creating the stream first if it is absent; two remove it; two
        // close and reopen the file.
        const std::uint32_t action = next(10);
        if (action < 6 || model.count(path) == 0)
        {
            if (!model.count(path))
            {
                ASSERT_EQ(1, doc.MakeStream(path)) << step;
                model[path] = Bytes();
            }
            model[path] = Pattern(lengths[next(12)], static_cast<unsigned>(step));
            ASSERT_EQ(1, doc.WriteStream(path, model[path])) << step << " " << path;
        }
        else if (action < 8)
        {
            ASSERT_EQ(1, doc.RemoveStream(path)) << step << " " << path;
            model.erase(path);
        }
        else
        {
            ASSERT_TRUE(doc.Close());
            ASSERT_TRUE(doc.Open(file.c_str())) << step;
        }
        // After every step the whole file must pass the layout check, and every stream in the
        // model must read back.
        ASSERT_EQ("", FileProblems(file.path)) << "step " << step;
        for (const auto& item : model)
            ASSERT_EQ(item.second, Read(item.first.c_str())) << "step " << step << " " << item.first;
    }
}

#ifndef _WIN32
// A disk that fills up mid-write: the write is reported as failed, never as done.
TEST_F(CompoundStream, AFailedBlockWriteFailsTheWholeOperation)
{
    ASSERT_EQ(1, doc.MakeStream("Workbook"));
    ASSERT_EQ(1, doc.WriteStream("Workbook", Pattern(5000, 1)));
    // The file-size limit is saved so it can be restored before any assertion can end the test.
    struct rlimit saved;
    ASSERT_EQ(0, getrlimit(RLIMIT_FSIZE, &saved));
    // If SIGXFSZ were not ignored, going past the limit would kill the process; with it ignored,
    // the write call fails instead.
    void (*previous)(int) = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limited = saved;
    // 64 KiB is more than the current file, which holds 5000 bytes of Workbook, but less than
    // 200000 bytes need.
    limited.rlim_cur = 64 * 1024;
    ASSERT_EQ(0, setrlimit(RLIMIT_FSIZE, &limited));
    const int result = doc.WriteStream("Workbook", Pattern(200000, 2));
    // The limit and the signal handler are restored before the check, so a failed expectation
    // leaves later tests unaffected.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    EXPECT_EQ(CD::CD_FILE_ERROR, result);
}
#endif
