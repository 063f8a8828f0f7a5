// Whole files swapped in beside their target: a failed write leaves the
// target as it was and no temporary file behind.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "ReplacingFileWriter.h"
#include "TempFolder.h"

namespace
{
bool Write(const std::string& path, const std::string& bytes)
{
    return WriteFileReplacing(CString(path.c_str()), bytes.data(), bytes.size());
}

TEST(ReplacingFileWriter, NewAndExistingFilesGetTheWholeText)
{
    TempFolder folder;
    const struct
    {
        const char* name;
        const char* before; // null: no file yet
    } cases[] = {
        {"eksport.xml", nullptr},
        {"eksport.xml", "an older and much longer export that must not leave its tail"},
        {"\xbf\xf3\xb3w \x9c\x9f"
         "d\x9f\xb3o.xml",
         nullptr}, // Polish letters in Windows-1250
        {"bare", "x"},
    };
    for (const auto& c : cases)
    {
        const std::string path = folder.File(c.name);
        if (c.before)
        {
            ASSERT_TRUE(WriteBytes(path, c.before));
        }
        const std::string text = std::string("<a>\r\n") + c.name + std::string("\0tail", 5);
        EXPECT_TRUE(Write(path, text)) << c.name;
        EXPECT_EQ(ReadBytes(path), text) << c.name;
        const std::vector<std::string> entries = FolderEntries(folder.Path());
        EXPECT_EQ(entries.size(), 1u) << "a temporary file was left: " << entries.size();
        ::DeleteFileA(path.c_str());
    }
}

TEST(ReplacingFileWriter, EmptyContentMakesAnEmptyFile)
{
    TempFolder folder;
    const std::string path = folder.File("empty.xml");
    ASSERT_TRUE(WriteBytes(path, "old"));
    EXPECT_TRUE(WriteFileReplacing(CString(path.c_str()), "", 0));
    EXPECT_EQ(ReadBytes(path), "");
}

TEST(ReplacingFileWriter, FailuresAnswerFalseAndKeepTheTarget)
{
    TempFolder folder;
    // A folder bearing the file's name.
    const std::string asFolder = folder.File("taken.xml");
    ASSERT_TRUE(::CreateDirectoryA(asFolder.c_str(), nullptr));
    EXPECT_FALSE(Write(asFolder, "new"));
    EXPECT_TRUE(::GetFileAttributesA(asFolder.c_str()) & FILE_ATTRIBUTE_DIRECTORY);

    // A folder that is not there.
    EXPECT_FALSE(Write(folder.File("missing\\eksport.xml"), "new"));

    // An empty path.
    EXPECT_FALSE(Write("", "new"));

    // A file held open elsewhere without sharing.
    const std::string held = folder.File("held.xml");
    ASSERT_TRUE(WriteBytes(held, "old bytes"));
    HANDLE other = ::CreateFileA(held.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(other, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(Write(held, "new"));
    ::CloseHandle(other);
    EXPECT_EQ(ReadBytes(held), "old bytes");

    // A disk that fills up part-way through the write.
    const std::string full = folder.File("full.xml");
    ASSERT_TRUE(WriteBytes(full, "old bytes"));
    const size_t room = SetDiskRoomForTests(4);
    EXPECT_FALSE(Write(full, "new and longer bytes"));
    SetDiskRoomForTests(room);
    EXPECT_EQ(ReadBytes(full), "old bytes");

    // Nothing but the three entries made above remains.
    EXPECT_EQ(FolderEntries(folder.Path()).size(), 3u);
}
} // namespace
