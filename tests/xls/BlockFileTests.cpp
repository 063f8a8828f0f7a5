/*
 * Checks CBlockFile, which treats a file as a row of fixed-size blocks (512 bytes unless
 * SetBlockSize changes it) and reads, writes, swaps, moves, inserts and erases them on disk, plus
 * its static WriteReplacing, which writes a whole file beside its target and then puts it in
 * place. Most tests write a file whose blocks are each filled with one label letter, run calls
 * through a CBlockFile, close it and read the file back as a string of labels, so the block order
 * on disk can be compared as text. The open mode decides which calls are allowed: read-only
 * refuses every change and write-only refuses reading. Erasing and replacing both go through a
 * file beside the target, and the tests check that a failure leaves the target whole and that
 * nothing stays beside it.
 */
#include "BlockFile.h"
#include "CompoundDocumentTests.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#ifdef _WIN32
#include <direct.h>
// Folder helpers let tests put a folder where a file is expected, which makes file creation at
// that name fail.
#define MAKE_DIR(p) _mkdir(p)
#define REMOVE_DIR(p) _rmdir(p)
#else
#include <sys/stat.h>
#include <unistd.h>
#define MAKE_DIR(p) mkdir(p, 0700)
#define REMOVE_DIR(p) rmdir(p)
#endif

using namespace cfbtest;

namespace
{

// Matches the default block size that CBlockFile goes back to after Close.
const std::uint32_t kBlock = 512;

Bytes Filled(char label, std::uint32_t size = kBlock)
{
    return Bytes(size, static_cast<unsigned char>(label));
}

// A file whose blocks are labelled by their first letter, e.g. "ABCD".
void WriteLabelled(const std::string& path, const std::string& labels)
{
    Bytes bytes;
    for (char c : labels)
    {
        Bytes block = Filled(c);
        bytes.insert(bytes.end(), block.begin(), block.end());
    }
    WriteFile(path, bytes);
}

// The labels of the file's blocks as they lie on disk ('.' for a block of zeros).
std::string Labels(const std::string& path)
{
    const Bytes bytes = ReadFile(path);
    std::string labels;
    for (std::size_t i = 0; i < bytes.size(); i += kBlock)
        labels.push_back(bytes[i] ? static_cast<char>(bytes[i]) : '.');
    return labels;
}

} // namespace

// 1000 bytes count as 2 blocks (512 + 488), but block 1 holds only 488 bytes, so reading it fails,
// as does block 2, past the count.
TEST(BlockFileOpen, CountsAPartialLastBlockWholeButCannotReadIt)
{
    TempFile file;
    WriteFile(file.path, Bytes(1000, 7));
    CBlockFile blocks;
    ASSERT_TRUE(blocks.Open(file.c_str(), CBlockFile::modeRead));
    EXPECT_EQ(1000u, blocks.GetFileSize());
    EXPECT_EQ(2u, blocks.GetBlockCount());
    Bytes buffer(kBlock);
    EXPECT_TRUE(blocks.ReadBlock(0, buffer.data()));
    EXPECT_FALSE(blocks.ReadBlock(1, buffer.data()));
    EXPECT_FALSE(blocks.ReadBlock(2, buffer.data()));
}

TEST(BlockFileOpen, RefusesAMissingFileAndAModeWithoutReadOrWrite)
{
    TempFile file;
    CBlockFile blocks;
    EXPECT_FALSE(blocks.Open(file.c_str(), CBlockFile::modeRead));
    EXPECT_FALSE(blocks.IsOpen());
    WriteLabelled(file.path, "AB");
    // Mode 0 asks for neither reading nor writing and is refused even though the file exists.
    EXPECT_FALSE(blocks.Open(file.c_str(), 0));
    EXPECT_FALSE(blocks.IsOpen());
    EXPECT_FALSE(blocks.Open(static_cast<const char*>(nullptr), CBlockFile::modeRead));
    EXPECT_FALSE(blocks.Open(static_cast<const wchar_t*>(nullptr), CBlockFile::modeRead));
}

TEST(BlockFileOpen, ReadOnlyFileRefusesEveryChange)
{
    TempFile file;
    WriteLabelled(file.path, "ABC");
    CBlockFile blocks;
    ASSERT_TRUE(blocks.Open(file.c_str(), CBlockFile::modeRead));
    const Bytes data = Filled('Z');
    EXPECT_FALSE(blocks.WriteBlock(0, data.data()));
    EXPECT_FALSE(blocks.SwapBlocks(0, 1));
    EXPECT_FALSE(blocks.MoveBlock(0, 2));
    EXPECT_FALSE(blocks.InsertBlock(1, data.data()));
    // 0u picks the single-block EraseBlocks overload, and the empty vector the list overload; both
    // are refused in read-only mode.
    EXPECT_FALSE(blocks.EraseBlocks(0u));
    EXPECT_FALSE(blocks.EraseBlocks(std::vector<std::uint32_t>()));
    blocks.Close();
    EXPECT_EQ("ABC", Labels(file.path));
}

TEST(BlockFileOpen, WriteOnlyModeStillKeepsTheFileAndRefusesReading)
{
    TempFile file;
    WriteLabelled(file.path, "ABC");
    CBlockFile blocks;
    // Write-only mode keeps the existing blocks, unlike Create, so the count is still 3 and one
    // block can be replaced in place.
    ASSERT_TRUE(blocks.Open(file.c_str(), CBlockFile::modeWrite));
    EXPECT_EQ(3u, blocks.GetBlockCount());
    Bytes buffer(kBlock);
    EXPECT_FALSE(blocks.ReadBlock(0, buffer.data()));
    const Bytes data = Filled('Z');
    EXPECT_TRUE(blocks.WriteBlock(1, data.data()));
    blocks.Close();
    EXPECT_EQ("AZC", Labels(file.path));
}

TEST(BlockFileCreate, CutsAnExistingFileToNothing)
{
    TempFile file;
    WriteLabelled(file.path, "ABCD");
    CBlockFile blocks;
    // Create truncates, and opens for both reading and writing.
    ASSERT_TRUE(blocks.Create(file.c_str()));
    EXPECT_EQ(0u, blocks.GetBlockCount());
    EXPECT_EQ(CBlockFile::modeRead | CBlockFile::modeWrite, blocks.GetMode());
    const Bytes data = Filled('Q');
    EXPECT_TRUE(blocks.WriteBlock(0, data.data()));
    blocks.Close();
    EXPECT_EQ("Q", Labels(file.path));
}

TEST(BlockFileCreate, WidePathAndUnreachableFolder)
{
    TempFile file;
    const std::wstring wide(file.path.begin(), file.path.end());
    CBlockFile blocks;
    EXPECT_TRUE(blocks.Create(wide.c_str()));
    EXPECT_TRUE(blocks.IsOpen());
    EXPECT_EQ(file.path, blocks.GetPath());
    // A failed Create leaves the object closed, even though it was open on another file just
    // before.
    EXPECT_FALSE(blocks.Create("no_such_folder_for_cfbtest/file.bin"));
    EXPECT_FALSE(blocks.IsOpen());
}

TEST(BlockFileWrite, PastTheEndLeavesAZeroGapAndCountsIt)
{
    TempFile file;
    WriteLabelled(file.path, "AB");
    CBlockFile blocks;
    ASSERT_TRUE(blocks.Open(file.c_str(), CBlockFile::modeRead | CBlockFile::modeWrite));
    const Bytes data = Filled('F');
    // Writing block 5 of a 2-block file extends it: blocks 2 to 4 are filled with zeros and the
    // count becomes 6.
    ASSERT_TRUE(blocks.WriteBlock(5, data.data()));
    EXPECT_EQ(6u, blocks.GetBlockCount());
    // The size follows the file on disk, gap included.
    EXPECT_EQ(6u * kBlock, blocks.GetFileSize());
    Bytes buffer(kBlock, 1);
    EXPECT_TRUE(blocks.ReadBlock(3, buffer.data()));
    EXPECT_EQ(Bytes(kBlock, 0), buffer);
    EXPECT_EQ("AB...F", Labels(file.path));
    // An erasure after the gap keeps counts and file in step.
    ASSERT_TRUE(blocks.EraseBlocks(std::vector<std::uint32_t>{2, 3}));
    EXPECT_EQ(4u, blocks.GetBlockCount());
    EXPECT_EQ(4u * kBlock, blocks.GetFileSize());
    EXPECT_EQ("AB.F", Labels(file.path));
}

TEST(BlockFileWrite, EveryWrittenBlockIsOnDiskWhenTheCallReturns)
{
    TempFile file;
    CBlockFile blocks;
    ASSERT_TRUE(blocks.Create(file.c_str()));
    const Bytes a = Filled('A'), b = Filled('B');
    ASSERT_TRUE(blocks.WriteBlock(0, a.data()));
    ASSERT_TRUE(blocks.WriteBlock(1, b.data()));
    // The labels are read from disk while the file is still open, so each write must already be in
    // the file, not held back until Close.
    EXPECT_EQ("AB", Labels(file.path));
}

struct BlockMoveCase
{
    const char* name;
    const char* before;
    // The letter picks the call below; for 'i' only a is used, as the index where an 'N' block
    // goes.
    char operation; // 's' swap, 'm' move, 'i' insert 'N'
    std::uint32_t a, b;
    bool result;
    const char* after;
};

class BlockFileRearrange : public ::testing::TestWithParam<BlockMoveCase>
{
};

TEST_P(BlockFileRearrange, LeavesTheBlocksInTheExpectedOrder)
{
    const BlockMoveCase& c = GetParam();
    TempFile file;
    WriteLabelled(file.path, c.before);
    CBlockFile blocks;
    ASSERT_TRUE(blocks.Open(file.c_str(), CBlockFile::modeRead | CBlockFile::modeWrite));
    const Bytes inserted = Filled('N');
    bool result = false;
    switch (c.operation)
    {
    case 's':
        result = blocks.SwapBlocks(c.a, c.b);
        break;
    case 'm':
        result = blocks.MoveBlock(c.a, c.b);
        break;
    case 'i':
        result = blocks.InsertBlock(c.a, inserted.data());
        break;
    }
    EXPECT_EQ(c.result, result) << c.name;
    // The block count is checked before Close, while the object still reflects the rearranged
    // file.
    EXPECT_EQ(std::string(c.after).size(), blocks.GetBlockCount()) << c.name;
    blocks.Close();
    EXPECT_EQ(c.after, Labels(file.path)) << c.name;
}

// A move takes the block out and puts it at the new index, so moving 1 to 3 in "ABCDE" gives
// "ACDBE"; an index at the count is refused for swap and move but appends for insert, and
// inserting at 4 in "AB" leaves two zero blocks before the new one.
INSTANTIATE_TEST_SUITE_P(
    Cases, BlockFileRearrange,
    ::testing::Values(BlockMoveCase{"swap", "ABCD", 's', 0, 3, true, "DBCA"},
                      BlockMoveCase{"swap with itself", "ABCD", 's', 2, 2, true, "ABCD"},
                      BlockMoveCase{"swap past the end", "ABCD", 's', 1, 4, false, "ABCD"},
                      BlockMoveCase{"move up", "ABCDE", 'm', 1, 3, true, "ACDBE"},
                      BlockMoveCase{"move down", "ABCDE", 'm', 4, 0, true, "EABCD"},
                      BlockMoveCase{"move past the end", "ABC", 'm', 0, 3, false, "ABC"},
                      BlockMoveCase{"insert at the count appends", "ABC", 'i', 3, 0, true, "ABCN"},
                      BlockMoveCase{"insert at 0 moves every block", "ABC", 'i', 0, 0, true, "NABC"},
                      BlockMoveCase{"insert in the middle", "ABCD", 'i', 2, 0, true, "ABNCD"},
                      BlockMoveCase{"insert past the count leaves a gap", "AB", 'i', 4, 0, true, "AB..N"}),
    [](const ::testing::TestParamInfo<BlockMoveCase>& info) {
        // Test parameter names may hold only letters, digits and underscores, so every other
        // character becomes '_'.
        std::string name = info.param.name;
        for (char& ch : name)
            if (!isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name;
    });

struct EraseCase
{
    const char* name;
    std::vector<std::uint32_t> erased;
    bool result;
    const char* after;
};

class BlockFileErase : public ::testing::TestWithParam<EraseCase>
{
};

TEST_P(BlockFileErase, RewritesTheFileWithoutTheBlocks)
{
    const EraseCase& c = GetParam();
    TempFile file;
    WriteLabelled(file.path, "ABCDE");
    CBlockFile blocks;
    ASSERT_TRUE(blocks.Open(file.c_str(), CBlockFile::modeRead | CBlockFile::modeWrite));
    EXPECT_EQ(c.result, blocks.EraseBlocks(c.erased)) << c.name;
    EXPECT_EQ(std::string(c.after).size(), blocks.GetBlockCount()) << c.name;
    EXPECT_EQ(std::string(c.after).size() * kBlock, blocks.GetFileSize()) << c.name;
    // The file is open again in its mode: it can still be written.
    EXPECT_TRUE(blocks.IsOpen());
    EXPECT_EQ(CBlockFile::modeRead | CBlockFile::modeWrite, blocks.GetMode());
    blocks.Close();
    EXPECT_EQ(c.after, Labels(file.path)) << c.name;
}

// Indexes may come in any order ({2, 0} removes C and A), but a repeated index or one past the
// last block refuses the whole list and changes nothing.
INSTANTIATE_TEST_SUITE_P(Cases, BlockFileErase,
                         ::testing::Values(EraseCase{"empty_list", {}, true, "ABCDE"},
                                           EraseCase{"first_and_middle", {2, 0}, true, "BDE"},
                                           EraseCase{"last", {4}, true, "ABCD"},
                                           EraseCase{"all", {0, 1, 2, 3, 4}, true, ""},
                                           EraseCase{"repeated_number", {1, 1}, false, "ABCDE"},
                                           EraseCase{"number_past_the_end", {1, 5}, false, "ABCDE"}),
                         [](const ::testing::TestParamInfo<EraseCase>& info) { return std::string(info.param.name); });

// The file is one full block and a 100-byte tail, so 2 blocks: index 2 is refused, and erasing
// block 0 leaves just the 100-byte tail as the single block.
TEST(BlockFileEraseOne, KeepsThePartialLastBlock)
{
    TempFile file;
    Bytes bytes = Filled('A');
    Bytes tail(100, 'T');
    bytes.insert(bytes.end(), tail.begin(), tail.end());
    WriteFile(file.path, bytes);
    CBlockFile blocks;
    ASSERT_TRUE(blocks.Open(file.c_str(), CBlockFile::modeRead | CBlockFile::modeWrite));
    EXPECT_FALSE(blocks.EraseBlocks(2u));
    ASSERT_TRUE(blocks.EraseBlocks(0u));
    EXPECT_EQ(100u, blocks.GetFileSize());
    EXPECT_EQ(1u, blocks.GetBlockCount());
    blocks.Close();
    EXPECT_EQ(tail, ReadFile(file.path));
}

TEST(BlockFileEraseOne, AFailedRewriteIsReportedAndTheFileStaysWhole)
{
    TempFile file;
    WriteLabelled(file.path, "ABC");
    // The rewrite goes through a file beside the old one; a folder in its place stops it.
    const std::string blocker = file.path + ".erase~";
    ASSERT_EQ(0, MAKE_DIR(blocker.c_str()));
    CBlockFile blocks;
    ASSERT_TRUE(blocks.Open(file.c_str(), CBlockFile::modeRead | CBlockFile::modeWrite));
    EXPECT_FALSE(blocks.EraseBlocks(1u));
    // After the failed erase the count is still 3 and the file keeps all three blocks.
    EXPECT_EQ(3u, blocks.GetBlockCount());
    blocks.Close();
    REMOVE_DIR(blocker.c_str());
    EXPECT_EQ("ABC", Labels(file.path));
}

// A whole file written beside its target and then put in its place: the target holds
// either its old bytes or all the new ones, and nothing stays beside it.
TEST(BlockFileWriteReplacing, TheTargetIsOldOrWholeAndNothingStaysBeside)
{
    const struct
    {
        const char* what;
        bool existed;
        // The callback writes "NE" to the path it is given before returning this flag, so a
        // failure follows a partial write.
        bool writeSucceeds; // the writer writes part of the file first either way
        bool replaced;
    } cases[] = {
        {"a new file", false, true, true},
        {"an existing file", true, true, true},
        {"a write that fails half way, no file before", false, false, false},
        {"a write that fails half way over an old file", true, false, false},
    };
    for (const auto& c : cases)
    {
        TempFile file;
        const std::string beside = file.path + ".saving~";
        if (c.existed)
            WriteLabelled(file.path, "OLD");
        // The callback gets the path beside the target, never the target itself.
        const bool answer = CBlockFile::WriteReplacing(file.c_str(), [&](const char* path) {
            EXPECT_EQ(beside, path) << c.what;
            WriteLabelled(path, "NE");
            return c.writeSucceeds;
        });
        EXPECT_EQ(c.replaced, answer) << c.what;
        // The target holds the new blocks only on success; otherwise it keeps "OLD", or stays
        // absent, which reads as empty.
        EXPECT_EQ(c.replaced ? "NE" : c.existed ? "OLD" : "", Labels(file.path)) << c.what;
        EXPECT_TRUE(ReadFile(beside).empty()) << c.what << ": the file beside was left";
        // Clears anything left beside so the next case starts clean even if the check above
        // failed.
        std::remove(beside.c_str());
    }
}

TEST(BlockFileWriteReplacing, AFolderUnderTheNameIsRefusedBeforeAnyWriting)
{
    TempFile file;
    ASSERT_EQ(0, MAKE_DIR(file.c_str()));
    bool called = false;
    // Neither a folder under the target name nor an empty or null name ever reaches the writing
    // callback.
    EXPECT_FALSE(CBlockFile::WriteReplacing(file.c_str(), [&](const char*) { return called = true; }));
    EXPECT_FALSE(called);
    EXPECT_EQ(0, REMOVE_DIR(file.c_str())) << "the folder is still a folder";
    EXPECT_FALSE(CBlockFile::WriteReplacing("", [&](const char*) { return called = true; }));
    EXPECT_FALSE(CBlockFile::WriteReplacing(nullptr, [&](const char*) { return called = true; }));
    EXPECT_FALSE(called);
}

// A name of 8-bit letters outside ASCII ("żółw" in Windows-1250, the code page the
// Windows tests run in) is the same file for the replace as for the writes: the new
// file takes the old one's place, and the erase rewrite keeps working on it.
TEST(BlockFileWriteReplacing, AnEightBitNameIsReplacedAndRewritten)
{
    // The name is made only of 8-bit letters outside ASCII, so each path built from it, including
    // the beside files, must name the same file on disk.
    TempFile file("\xbf\xf3\xb3w");
    WriteLabelled(file.path, "OLD");
    EXPECT_TRUE(CBlockFile::WriteReplacing(file.c_str(), [&](const char* path) {
        WriteLabelled(path, "ABC");
        return true;
    }));
    EXPECT_EQ("ABC", Labels(file.path));
    EXPECT_TRUE(ReadFile(file.path + ".saving~").empty());
    CBlockFile blocks;
    ASSERT_TRUE(blocks.Open(file.c_str(), CBlockFile::modeRead | CBlockFile::modeWrite));
    // The erase rewrite also goes through its beside file under the 8-bit name, and must leave
    // none behind.
    EXPECT_TRUE(blocks.EraseBlocks(1u));
    blocks.Close();
    EXPECT_EQ("AC", Labels(file.path));
    EXPECT_TRUE(ReadFile(file.path + ".erase~").empty());
}

TEST(BlockFileSize, CloseRestoresTheDefaultAndSetBlockSizeRecounts)
{
    TempFile file;
    WriteFile(file.path, Bytes(3000, 1));
    CBlockFile blocks;
    ASSERT_TRUE(blocks.Open(file.c_str(), CBlockFile::modeRead));
    EXPECT_EQ(6u, blocks.GetBlockCount());
    // 3000 bytes are 6 blocks of 512 (the last partial) but 3 of 1024; block 1 then covers bytes
    // 1024 to 2047, which are all there.
    ASSERT_TRUE(blocks.SetBlockSize(1024));
    EXPECT_EQ(3u, blocks.GetBlockCount());
    Bytes buffer(1024);
    EXPECT_TRUE(blocks.ReadBlock(1, buffer.data()));
    // A block size of 0 is refused.
    EXPECT_FALSE(blocks.SetBlockSize(0));
    // Close puts the block size back to 512 and clears the count and path.
    EXPECT_TRUE(blocks.Close());
    EXPECT_EQ(512u, blocks.GetBlockSize());
    EXPECT_EQ(0u, blocks.GetBlockCount());
    EXPECT_TRUE(blocks.GetPath().empty());
}
