// Path texts and the file wrappers, on real files under a temporary folder.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "FileUtilities.h"
#include "TempFolder.h"

namespace
{
// One table row: the input text and the exact string the function must return for it.
struct PathCase
{
    const char* path;
    const char* expected;
};

// Bit by bit, the reflected polynomial 0xEDB88320: a reference apart from the library.
uint32_t BitwiseCrc32(const std::string& bytes)
{
    // The register starts at all ones and is inverted again on return. With no bytes the two
    // cancel (0xFFFFFFFF ^ 0xFFFFFFFF), which is why the empty file below must give 0.
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char byte : bytes)
    {
        // The byte is an unsigned char, so values from 0x80 up are not sign-extended into the
        // upper bits of the register.
        crc ^= byte;
        // Eight shifts per byte. 0u - (crc & 1u) is all ones when the bit shifted out is 1 and
        // zero otherwise, so the polynomial is XORed in only then, without a branch.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return crc ^ 0xFFFFFFFFu;
}

} // namespace

TEST(NormalizePath, OneSeparatorGoesAtEachEnd)
{
    // Forward slashes become backslashes, and at most one separator is trimmed from each end. So
    // "a" with two trailing backslashes keeps one, and a path with two leading backslashes keeps
    // one of them.
    const PathCase cases[] = {
        {"C:/dane/projekty/", "C:\\dane\\projekty"}, {"\\", ""},       {"", ""},
        {"\\\\server\\share\\", "\\server\\share"}, // only one leading separator goes
        {"\\dir\\file.txt", "dir\\file.txt"},        {"a\\\\", "a\\"},
    };
    for (const PathCase& c : cases)
        EXPECT_EQ(NormalizePath(c.path), c.expected) << c.path;
}

TEST(JoinPath, OneSeparatorAtTheSeamAndTheFirstPartKeepsItsRoot)
{
    // The rows fix the seam rules. Separators on both sides of the seam, doubled or not, collapse
    // to one. An empty first part returns the second unchanged, without turning its slashes. An
    // empty second part returns the first. The first part's leading separators, even a double UNC
    // pair, are kept, unlike NormalizePath. A trailing separator on the second part is dropped.
    const struct
    {
        const char* first;
        const char* second;
        const char* expected;
    } cases[] = {
        {"C:\\dane\\", "\\plik.ini", "C:\\dane\\plik.ini"},
        {"C:/dane", "plik.ini", "C:\\dane\\plik.ini"},
        {"", "a/b", "a/b"}, // unchanged, forward slash included
        {"C:\\dane", "", "C:\\dane"},
        {"\\\\server\\share\\Roaming", "Kormavent", "\\\\server\\share\\Roaming\\Kormavent"},
        {"\\\\server\\share\\", "\\Kormavent\\", "\\\\server\\share\\Kormavent"},
        {"\\folder", "x", "\\folder\\x"},
        {"C:\\dane\\\\", "\\\\plik", "C:\\dane\\plik"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(JoinPath(c.first, c.second), c.expected) << c.first << " + " << c.second;
}

TEST(PathParts, NameTitleExtensionAndDirectory)
{
    // The rows show that only the last dot of the final part splits off the extension
    // ("raport.2024.xls"). A dot inside a folder name ("wersja.1") is never an extension. A
    // trailing dot gives an empty extension and is dropped from the title. A trailing separator is
    // trimmed before splitting ("C:/a/b.txt/").
    const struct
    {
        const char* path;
        const char* name;
        const char* title;
        const char* extension;
        const char* directory;
        // In every row this equals the directory joined with the title, for example "C:\\a" and
        // "b" giving "C:\\a\\b". A path without a separator has an empty directory, so it gives
        // just the title.
        const char* withoutExtension;
    } cases[] = {
        {"C:\\dane\\raport.2024.xls", "raport.2024.xls", "raport.2024", "xls", "C:\\dane", "C:\\dane\\raport.2024"},
        {"C:\\wersja.1\\plik", "plik", "plik", "", "C:\\wersja.1", "C:\\wersja.1\\plik"},
        {"C:\\dane\\plik.", "plik.", "plik", "", "C:\\dane", "C:\\dane\\plik"},
        {"plik.txt", "plik.txt", "plik", "txt", "", "plik"},
        {"C:\\dane\\projekty", "projekty", "projekty", "", "C:\\dane\\projekty", "C:\\dane\\projekty\\projekty"},
        {"C:/a/b.txt/", "b.txt", "b", "txt", "C:\\a", "C:\\a\\b"},
        {"", "", "", "", "", ""},
    };
    // All five accessors run on each row, so one path checks them against each other.
    for (const auto& c : cases)
    {
        EXPECT_EQ(GetFileName(c.path), c.name) << c.path;
        EXPECT_EQ(GetFileTitle(c.path), c.title) << c.path;
        EXPECT_EQ(GetExtension(c.path), c.extension) << c.path;
        EXPECT_EQ(GetDirectory(c.path), c.directory) << c.path;
        EXPECT_EQ(GetPathWithoutExtension(c.path), c.withoutExtension) << c.path;
    }
}

TEST(FileWrappers, ExistsCopyAndMoveOnRealFiles)
{
    TempFolder folder;
    const std::string source = folder.File("zrodlo.txt");
    const std::string target = folder.File("cel.txt");
    // FileExists answers with an int, so it is compared with 0 rather than as a bool. Nothing has
    // been written yet, so the source must be absent.
    EXPECT_EQ(FileExists(source), 0);
    EXPECT_NE(FileExists(folder.Path()), 0); // a folder counts
    ASSERT_TRUE(WriteBytes(source, "nowy"));
    ASSERT_TRUE(WriteBytes(target, "stary"));
    EXPECT_NE(FileExists(source), 0);

    // With a nonzero last argument the copy is refused because the target already exists. The next
    // line proves the target's bytes were left alone. With 0 the copy overwrites.
    EXPECT_FALSE(CopyFileTo(source, target, 1));
    EXPECT_EQ(ReadBytes(target), "stary");
    EXPECT_TRUE(CopyFileTo(source, target, 0));
    EXPECT_EQ(ReadBytes(target), "nowy");

    const std::string moved = folder.File("przeniesiony.txt");
    // The destination is filled first, so the move must replace an existing file rather than make
    // a new one.
    ASSERT_TRUE(WriteBytes(moved, "do zast\xB9pienia"));
    EXPECT_TRUE(MoveFileTo(source, moved));
    EXPECT_EQ(FileExists(source), 0);
    EXPECT_EQ(ReadBytes(moved), "nowy");
    // A missing source makes the move fail.
    EXPECT_FALSE(MoveFileTo(folder.File("brak.txt"), moved));
}

// Afterwards the path is a folder exactly when the answer says so: one that
// is there is kept, a missing one is made under an existing parent, and a
// file of the name or a missing parent is refused.
TEST(CreateFolderIfMissing, AFolderAfterwardsExactlyWhenItAnswersYes)
{
    TempFolder folder;
    // A file named "plik" occupies the name, so no folder of that name can be made there.
    ASSERT_TRUE(WriteBytes(folder.File("plik"), "x"));
    // "jest" exists beforehand, so the call must keep it and still answer true.
    ASSERT_TRUE(::CreateDirectoryA(folder.File("jest").c_str(), nullptr));
    const struct
    {
        const char* name;
        bool answer;
    } cases[] = {
        {"jest", true},
        {"nowy", true},
        {"plik", false},
        {"brak\\nowy", false},
    };
    for (const auto& c : cases)
    {
        const std::string path = folder.File(c.name);
        EXPECT_EQ(c.answer, CreateFolderIfMissing(path)) << c.name;
        // GetFileAttributesA returns INVALID_FILE_ATTRIBUTES for a missing path, and that value
        // has every bit set. So the directory bit alone would wrongly pass, and both conditions
        // are needed.
        const DWORD attributes = ::GetFileAttributesA(path.c_str());
        EXPECT_EQ(c.answer, attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
            << c.name;
    }
    ::RemoveDirectoryA(folder.File("jest").c_str());
    ::RemoveDirectoryA(folder.File("nowy").c_str());
}

TEST(ComputeFileCrc32, ChecksumOfTheBytesOnDisk)
{
    TempFolder folder;
    // The starting value of 7 is a marker. A successful call must overwrite it (0 for the empty
    // file), and the last check proves a failed call leaves it as it was.
    uint32_t crc = 7;
    ASSERT_TRUE(WriteBytes(folder.File("pusty"), ""));
    EXPECT_TRUE(ComputeFileCrc32(folder.File("pusty"), crc));
    EXPECT_EQ(crc, 0u);

    ASSERT_TRUE(WriteBytes(folder.File("cyfry"), "123456789"));
    EXPECT_TRUE(ComputeFileCrc32(folder.File("cyfry"), crc));
    EXPECT_EQ(crc, 0xCBF43926u); // the standard check value

    // carriage returns and Ctrl-Z count like any other byte
    ASSERT_TRUE(WriteBytes(folder.File("tekst"), std::string("a\r\nb\x1A"
                                                             "c",
                                                             6)));
    // "a\nb" is what a text-mode read of the first file would yield, folding CR-LF and stopping at
    // Ctrl-Z. Different checksums therefore show the file is read in binary. The first literal is
    // split after \x1A so the following c is not taken into the hex escape.
    ASSERT_TRUE(WriteBytes(folder.File("tekst2"), std::string("a\nb", 3)));
    uint32_t other = 0;
    EXPECT_TRUE(ComputeFileCrc32(folder.File("tekst"), crc));
    EXPECT_TRUE(ComputeFileCrc32(folder.File("tekst2"), other));
    EXPECT_NE(crc, other);

    // more than one read block
    std::string big(200000, '\0');
    // Each byte is the low 8 bits of i * 31 + 7. The data varies across all blocks and is checked
    // against the bitwise reference rather than the library's own method.
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>(i * 31 + 7);
    ASSERT_TRUE(WriteBytes(folder.File("duzy"), big));
    EXPECT_TRUE(ComputeFileCrc32(folder.File("duzy"), crc));
    EXPECT_EQ(crc, BitwiseCrc32(big));

    // The marker is restored before the failing call, so the next check tests that failure only.
    crc = 7;
    EXPECT_FALSE(ComputeFileCrc32(folder.File("brak"), crc));
    EXPECT_EQ(crc, 7u);
}
