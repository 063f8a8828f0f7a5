/*
 * Tests the directory side of CCompoundDocument: making, finding, listing and removing streams and
 * storages by path, and the bytes this leaves on disk. Each fixture test creates a fresh file in
 * SetUp and changes it through doc. It then reads the raw file into a Layout to inspect directory
 * entries by index, and an empty Problems() string means Layout's own consistency checks passed.
 * Several tests close and reopen the document to show that the tree read back from disk takes
 * further changes. The free-standing tests cover a closed document and 8-bit and wide names and
 * file paths.
 */
#include "CompoundDocument.h"
#include "CompoundDocumentTests.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace cfbtest;

namespace
{

typedef CCompoundDocument CD;

// Lists the names in path, or in the current storage when path is null. A result other than 1 is
// flagged as a test failure, but whatever was gathered is still returned.
std::vector<std::wstring> List(CCompoundDocument& doc, const wchar_t* path = nullptr)
{
    std::vector<std::wstring> names;
    EXPECT_EQ(1, doc.ListStorage(names, path));
    return names;
}

// Returns the current storage path, such as "\\A\\B"; the root is a lone separator.
std::wstring Current(CCompoundDocument& doc)
{
    std::wstring path;
    EXPECT_EQ(1, doc.GetCurrentPath(path));
    return path;
}

// Fixture that creates the document in a new temporary file before each test. ASSERT in SetUp
// stops the test when creation fails.
class CompoundDirectory : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(doc.Create(file.c_str())); }
    // Reads the whole file as it stands, so it shows what the still-open document has already
    // written.
    Layout OnDisk() const { return Layout(ReadFile(file.path)); }

    TempFile file;
    CCompoundDocument doc;
};

} // namespace

TEST_F(CompoundDirectory, NewStreamIsAnEmptyChildOfTheRoot)
{
    ASSERT_EQ(1, doc.MakeStream("Workbook"));
    const Layout layout = OnDisk();
    // Index 0 is the root entry; the new stream takes index 1 and becomes the root's only child.
    EXPECT_EQ(u"Root Entry", layout.Name(0));
    EXPECT_EQ(1, layout.Child(0));
    EXPECT_EQ(u"Workbook", layout.Name(1));
    // Type 2 marks a stream. The -1 links mean no siblings or child, and start -2 with size 0
    // means the stream owns no sectors yet.
    EXPECT_EQ(2, layout.Type(1));
    EXPECT_EQ(-1, layout.Left(1));
    EXPECT_EQ(-1, layout.Right(1));
    EXPECT_EQ(-1, layout.Child(1));
    EXPECT_EQ(-2, layout.Start(1));
    EXPECT_EQ(0, layout.Size(1));
    // The name length at offset 64 is in bytes and counts the terminator: ("Workbook" 8 units + 1)
    // * 2 = 18. Byte 67 is the entry's colour, where 1 means black.
    EXPECT_EQ(18, U16(layout.bytes, layout.entryOffsets[1] + 64));
    EXPECT_EQ(1, layout.bytes[layout.entryOffsets[1] + 67]);
    EXPECT_EQ("", layout.Problems());
}

TEST_F(CompoundDirectory, EntriesStayInNameOrderWithTheMiddleChildAtTheTop)
{
    // The names are made in this order so that name order differs from creation order.
    for (const char* name : {"BB", "X", "Y", "AAA"})
        ASSERT_EQ(1, doc.MakeStream(name));
    const Layout layout = OnDisk();
    // Each 512-byte sector holds four 128-byte entries, so five entries take 8 slots.
    ASSERT_EQ(8u, layout.EntryCount()); // five entries take two directory sectors
    // Indexes follow name order, shorter names first: "X" and "Y" (1 unit), "BB" (2), then "AAA"
    // (3).
    const std::u16string names[] = {u"Root Entry", u"X", u"Y", u"BB", u"AAA"};
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_EQ(names[i], layout.Name(i)) << i;
    // The root's child is the middle index 3 ("BB"). Its left is "Y", which has "X" on its left,
    // and its right is "AAA".
    EXPECT_EQ(3, layout.Child(0));
    EXPECT_EQ(2, layout.Left(3));
    EXPECT_EQ(4, layout.Right(3));
    EXPECT_EQ(1, layout.Left(2));
    EXPECT_EQ(-1, layout.Right(2));
    for (std::size_t i : {1u, 4u})
    {
        EXPECT_EQ(-1, layout.Left(i)) << i;
        EXPECT_EQ(-1, layout.Right(i)) << i;
    }
    // Unused slots 5 to 7 of the second directory sector are all zeros.
    EXPECT_EQ(Bytes(3 * 128, 0),
              Bytes(layout.bytes.begin() + static_cast<std::ptrdiff_t>(layout.entryOffsets[5]),
                    layout.bytes.begin() + static_cast<std::ptrdiff_t>(layout.entryOffsets[5] + 3 * 128)));
    // Listing returns names in the same order as the directory indexes.
    EXPECT_EQ((std::vector<std::wstring>{L"X", L"Y", L"BB", L"AAA"}), List(doc));
    EXPECT_EQ("", layout.Problems());
}

TEST_F(CompoundDirectory, NameRules)
{
    // 31 units plus the terminator fill the 64-byte name field, so one more unit is refused.
    const std::string name31(31, 'n');
    EXPECT_EQ(1, doc.MakeStream(name31.c_str()));
    EXPECT_EQ(CD::CD_NAME_TOO_LONG, doc.MakeStream((name31 + "n").c_str()));
    EXPECT_EQ(CD::CD_DUPLICATE_NAME, doc.MakeStream(name31.c_str()));
    EXPECT_EQ(CD::CD_DUPLICATE_NAME, doc.MakeStorage(name31.c_str()));
    // A trailing separator leaves an empty last name, which is refused like an empty string.
    EXPECT_EQ(CD::CD_EMPTY_NAME, doc.MakeStream("Folder\\"));
    EXPECT_EQ(CD::CD_EMPTY_NAME, doc.MakeStream(""));
    // Letter case does not make another name (olefile refuses such files), Polish letters
    // included; a path finds the entry whatever its case.
    EXPECT_EQ(1, doc.MakeStream("abc"));
    EXPECT_EQ(CD::CD_DUPLICATE_NAME, doc.MakeStream("ABC"));
    EXPECT_EQ(1, doc.MakeStream(L"\u0142\u00f3d\u017a"));
    EXPECT_EQ(CD::CD_DUPLICATE_NAME, doc.MakeStream(L"\u0141\u00d3D\u0179"));
    // Preset to a non-zero value so the check sees GetStreamSize overwrite it.
    std::uint32_t size = 7;
    EXPECT_EQ(1, doc.GetStreamSize("ABC", size));
    EXPECT_EQ(0u, size);
    // Names of one length go by their upper-cased units: "ab" before "Ba".
    EXPECT_EQ(1, doc.MakeStream("Ba"));
    EXPECT_EQ(1, doc.MakeStream("ab"));
    // The same name in another storage is accepted and placed before the earlier one.
    ASSERT_EQ(1, doc.MakeStorage("S"));
    ASSERT_EQ(1, doc.MakeStream("S\\ABC"));
    const Layout layout = OnDisk();
    EXPECT_EQ("", layout.Problems());
    std::vector<std::u16string> order;
    // Entries are packed from index 0, so the first empty name marks the end of the used slots.
    for (std::size_t i = 0; i < layout.EntryCount() && !layout.Name(i).empty(); ++i)
        order.push_back(layout.Name(i));
    // Sorted across the whole directory by length, then by upper-cased units: "S" (1), "ab" and
    // "Ba" (2), the two three-unit names, the four-unit name, and last the 31-unit one.
    const std::vector<std::u16string> expected = {
        u"Root Entry", u"S", u"ab", u"Ba", u"ABC", u"abc", u"\u0142\u00f3d\u017a", std::u16string(31, u'n')};
    EXPECT_EQ(expected, order);
    EXPECT_EQ(1, layout.Type(1));
    EXPECT_EQ(4, layout.Child(1)); // the storage's "ABC" is the earlier index
}

TEST_F(CompoundDirectory, MakingAStreamMakesTheStoragesOnItsPath)
{
    // One call creates both storages on the path and leaves the current storage at the root.
    ASSERT_EQ(1, doc.MakeStream("Outer\\Inner\\Data"));
    EXPECT_EQ((std::vector<std::wstring>{L"Outer"}), List(doc));
    EXPECT_EQ((std::vector<std::wstring>{L"Inner"}), List(doc, L"Outer"));
    EXPECT_EQ((std::vector<std::wstring>{L"Data"}), List(doc, L"\\Outer\\Inner"));
    EXPECT_EQ(L"\\", Current(doc));
    const Layout layout = OnDisk();
    EXPECT_EQ("", layout.Problems());
    // Data, Inner, Outer by name order; each storage's child is its only entry.
    EXPECT_EQ(u"Data", layout.Name(1));
    EXPECT_EQ(u"Inner", layout.Name(2));
    EXPECT_EQ(u"Outer", layout.Name(3));
    // The root points to Outer (3), Outer to Inner (2), and Inner to Data (1).
    EXPECT_EQ(3, layout.Child(0));
    EXPECT_EQ(2, layout.Child(3));
    EXPECT_EQ(1, layout.Child(2));
    EXPECT_EQ(1, layout.Type(2));
    EXPECT_EQ(2, layout.Type(1));
    // A stream is no storage: nothing can be made inside it.
    EXPECT_EQ(CD::CD_DUPLICATE_NAME, doc.MakeStream("Outer\\Inner\\Data\\Deeper"));
    EXPECT_EQ(CD::CD_NO_STORAGE, doc.ChangeStorage("Outer\\Inner\\Data"));
}

TEST_F(CompoundDirectory, ChangingStorageAndPaths)
{
    // MakeStorage takes a path like MakeStream does; A exists afterwards, as the final root
    // listing shows.
    ASSERT_EQ(1, doc.MakeStorage("A\\B"));
    ASSERT_EQ(1, doc.MakeStream("A\\B\\s"));
    // At the root, ".." stays at the root rather than failing.
    EXPECT_EQ(1, doc.ChangeStorage(".."));
    EXPECT_EQ(L"\\", Current(doc));
    EXPECT_EQ(1, doc.ChangeStorage("A\\B\\")); // a trailing separator is ignored
    EXPECT_EQ(L"\\A\\B", Current(doc));
    std::string narrow;
    // The narrow overload gives the same path as 8-bit text.
    EXPECT_EQ(1, doc.GetCurrentPath(narrow));
    EXPECT_EQ("\\A\\B", narrow);
    EXPECT_EQ((std::vector<std::wstring>{L"s"}), List(doc));
    std::uint32_t size = 99;
    EXPECT_EQ(1, doc.GetStreamSize("s", size)); // relative to the current storage
    EXPECT_EQ(0u, size);
    EXPECT_EQ(CD::CD_NO_STORAGE, doc.ChangeStorage("Missing"));
    // A doubled separator makes an empty part, which matches no storage. A failed change leaves
    // the current storage where it was.
    EXPECT_EQ(CD::CD_NO_STORAGE, doc.ChangeStorage("\\A\\\\B"));
    EXPECT_EQ(L"\\A\\B", Current(doc));
    // Absolute paths work from anywhere and leave the current storage where it was.
    EXPECT_EQ(1, doc.MakeStream("\\Top"));
    EXPECT_EQ(L"\\A\\B", Current(doc));
    // "." keeps the current storage, and ".." then goes up one level.
    EXPECT_EQ(1, doc.ChangeStorage("."));
    EXPECT_EQ(1, doc.ChangeStorage(".."));
    EXPECT_EQ(L"\\A", Current(doc));
    EXPECT_EQ(1, doc.ChangeStorage("\\"));
    EXPECT_EQ(L"\\", Current(doc));
    EXPECT_EQ(1, doc.ChangeStorage(".."));
    EXPECT_EQ(L"\\", Current(doc));
    EXPECT_EQ((std::vector<std::wstring>{L"A", L"Top"}), List(doc));
}

TEST_F(CompoundDirectory, RemovingStorages)
{
    ASSERT_EQ(1, doc.MakeStream("Keep"));
    // 5000 bytes is above the 4096-byte mini stream cutoff, so Keep takes regular sectors.
    const Bytes keep = Pattern(5000, 1);
    ASSERT_EQ(1, doc.WriteStream("Keep", keep));
    ASSERT_EQ(1, doc.MakeStorage("Empty"));
    const char* streams[] = {"Full\\one", "Full\\two", "Full\\three"};
    // 100 and 3000 bytes go to the mini stream and 9000 to regular sectors, so removing the tree
    // has to free both kinds.
    std::size_t lengths[] = {100, 9000, 3000};
    for (int i = 0; i < 3; ++i)
    {
        ASSERT_EQ(1, doc.MakeStream(streams[i]));
        ASSERT_EQ(1, doc.WriteStream(streams[i], Pattern(lengths[i], static_cast<unsigned>(i))));
    }
    // RemoveStorage only takes an empty storage. A missing name or a stream gives CD_NO_STORAGE.
    EXPECT_EQ(CD::CD_NOT_EMPTY, doc.RemoveStorage("Full"));
    EXPECT_EQ(CD::CD_NO_STORAGE, doc.RemoveStorage("Missing"));
    EXPECT_EQ(CD::CD_NO_STORAGE, doc.RemoveStorage("Keep")); // a stream, not a storage
    EXPECT_EQ(1, doc.RemoveStorage("Empty"));
    EXPECT_EQ("", FileProblems(file.path));
    ASSERT_EQ(1, doc.ChangeStorage("Full"));
    // RemoveStorageTree removes the storage and every stream inside it, even while it is the
    // current storage.
    EXPECT_EQ(1, doc.RemoveStorageTree("\\Full"));
    EXPECT_EQ(L"\\", Current(doc)); // the current storage went with the tree
    EXPECT_EQ(CD::CD_NO_STORAGE, doc.RemoveStorageTree("Full"));
    EXPECT_EQ((std::vector<std::wstring>{L"Keep"}), List(doc));
    const Layout layout = OnDisk();
    EXPECT_EQ("", layout.Problems());
    EXPECT_EQ(4u, layout.EntryCount()); // one directory sector again: root and Keep
    EXPECT_EQ(0, layout.Size(0));       // nothing left in the mini stream
    // Header, FAT sector, directory sector, then ceil(5000 / 512) = 10 sectors for Keep. The
    // removed streams' sectors are gone from the file, not just marked free.
    EXPECT_EQ(512u * (1 + 2 + 10), layout.bytes.size());
    std::vector<unsigned char> read;
    ASSERT_EQ(1, doc.ReadStream("Keep", read));
    // Keep's content is unchanged by the removals.
    EXPECT_EQ(keep, read);
}

TEST_F(CompoundDirectory, PolishNamesAreStoredAsUtf16AndSurviveReopening)
{
    const wchar_t* storage = L"Zestawienie \u0142\u0105k"; // "łąk"
    const wchar_t* stream = L"Za\u017c\u00f3\u0142\u0107 g\u0119\u015bl\u0105 ja\u017a\u0144";
    const std::wstring path = std::wstring(storage) + L"\\" + stream;
    // MakeStream also creates the storage on the path.
    ASSERT_EQ(1, doc.MakeStream(path.c_str()));
    const Bytes data = Pattern(777, 3);
    ASSERT_EQ(1, doc.WriteStream(path.c_str(), data));
    const Layout layout = OnDisk();
    // The shorter storage name takes index 1 and the longer stream name index 2. Name gives the
    // raw UTF-16 units, so equality shows every unit was stored.
    EXPECT_EQ(u"Za\u017c\u00f3\u0142\u0107 g\u0119\u015bl\u0105 ja\u017a\u0144", layout.Name(2));
    EXPECT_EQ(u"Zestawienie \u0142\u0105k", layout.Name(1));
    ASSERT_TRUE(doc.Close());
    // After reopening, the names come from the file rather than from memory.
    ASSERT_TRUE(doc.Open(file.c_str()));
    EXPECT_EQ((std::vector<std::wstring>{storage}), List(doc));
    EXPECT_EQ((std::vector<std::wstring>{stream}), List(doc, storage));
    std::vector<unsigned char> read;
    ASSERT_EQ(1, doc.ReadStream(path.c_str(), read));
    EXPECT_EQ(data, read);
}

TEST_F(CompoundDirectory, ReopenedTreeAcceptsFurtherChanges)
{
    // Mixed order and depths, so the tree read back has to be both sorted and nested correctly.
    const char* names[] = {"d\\x", "a", "ccc", "d\\yy", "bb", "d\\e\\z"};
    for (const char* name : names)
        ASSERT_EQ(1, doc.MakeStream(name));
    ASSERT_TRUE(doc.Close());
    ASSERT_TRUE(doc.Open(file.c_str()));
    // Length comes first, so "a" and "d" sort before "bb" and "ccc".
    EXPECT_EQ((std::vector<std::wstring>{L"a", L"d", L"bb", L"ccc"}), List(doc));
    EXPECT_EQ((std::vector<std::wstring>{L"e", L"x", L"yy"}), List(doc, L"d"));
    ASSERT_EQ(1, doc.MakeStream("d\\f"));
    ASSERT_EQ(1, doc.RemoveStream("bb"));
    // A second removal fails, and a storage given to RemoveStream gives CD_NO_STREAM.
    EXPECT_EQ(CD::CD_NO_STREAM, doc.RemoveStream("bb"));
    EXPECT_EQ(CD::CD_NO_STREAM, doc.RemoveStream("d"));
    EXPECT_EQ("", FileProblems(file.path));
    ASSERT_TRUE(doc.Close());
    ASSERT_TRUE(doc.Open(file.c_str()));
    EXPECT_EQ((std::vector<std::wstring>{L"a", L"d", L"ccc"}), List(doc));
    EXPECT_EQ((std::vector<std::wstring>{L"e", L"f", L"x", L"yy"}), List(doc, L"d"));
    EXPECT_EQ((std::vector<std::wstring>{L"z"}), List(doc, L"\\d\\e"));
}

TEST_F(CompoundDirectory, ReadOnlyFileRefusesChangesAndStaysAsItWas)
{
    ASSERT_EQ(1, doc.MakeStream("Workbook"));
    ASSERT_EQ(1, doc.WriteStream("Workbook", Pattern(300, 1)));
    ASSERT_TRUE(doc.Close());
    // Snapshot of the closed file, compared after the read-only session.
    const Bytes before = ReadFile(file.path);
    ASSERT_TRUE(doc.Open(file.c_str(), CBlockFile::modeRead));
    // In read-only mode each change tried here returns CD_FILE_ERROR, while reads still work.
    EXPECT_EQ(CD::CD_FILE_ERROR, doc.MakeStream("Other"));
    EXPECT_EQ(CD::CD_FILE_ERROR, doc.WriteStream("Workbook", Pattern(10, 2)));
    EXPECT_EQ(CD::CD_FILE_ERROR, doc.RemoveStream("Workbook"));
    std::vector<unsigned char> read;
    EXPECT_EQ(1, doc.ReadStream("Workbook", read));
    EXPECT_EQ(Pattern(300, 1), read);
    ASSERT_TRUE(doc.Close());
    // Closing the read-only document leaves the file byte for byte as before.
    EXPECT_EQ(before, ReadFile(file.path));
}

TEST(CompoundClosed, EveryOperationAnswersNotOpen)
{
    CCompoundDocument doc;
    std::vector<unsigned char> data;
    std::vector<std::wstring> names;
    std::uint32_t size = 0;
    EXPECT_FALSE(doc.IsOpen());
    EXPECT_EQ(CD::CD_NOT_OPEN, doc.MakeStream("x"));
    EXPECT_EQ(CD::CD_NOT_OPEN, doc.ChangeStorage("x"));
    EXPECT_EQ(CD::CD_NOT_OPEN, doc.WriteStream("x", data));
    EXPECT_EQ(CD::CD_NOT_OPEN, doc.ReadStream("x", data));
    EXPECT_EQ(CD::CD_NOT_OPEN, doc.GetStreamSize("x", size));
    EXPECT_EQ(CD::CD_NOT_OPEN, doc.ListStorage(names));
    EXPECT_EQ(CD::CD_NOT_OPEN, doc.RemoveStorageTree("x"));
    // A failed Open or Create leaves the document closed.
    EXPECT_FALSE(doc.Open("cfbtest_no_such_file.bin"));
    EXPECT_FALSE(doc.Create("no_such_folder_for_cfbtest/file.bin"));
    EXPECT_FALSE(doc.IsOpen());
}

TEST(CompoundNames, EightBitNamesAreWindows1250AndWidePathsOpenByTheirName)
{
    // A non-ASCII file name checks that a wide path names the file itself.
    const std::wstring widePath = L"cfbtest-probe-\u0142\u00f3d\u017a.cfb";
#ifdef _WIN32
    auto openRaw = [&] { return _wfopen(widePath.c_str(), L"rb"); };
    auto removeRaw = [&] { _wremove(widePath.c_str()); };
#else
    // Outside Windows the file system takes the UTF-8 form of the name.
    const char* utf8Path = "cfbtest-probe-\xC5\x82\xC3\xB3"
                           "d\xC5\xBA.cfb";
    auto openRaw = [&] { return std::fopen(utf8Path, "rb"); };
    auto removeRaw = [&] { std::remove(utf8Path); };
#endif
    // Clears a file left by an earlier run, so the later existence check means something.
    removeRaw();
#ifdef _WIN32
    // Wine without a UTF-8 locale on the host cannot give a file such a name at all.
    if (FILE* probe = _wfopen(widePath.c_str(), L"wb"))
        std::fclose(probe);
    else
        GTEST_SKIP() << "the file system here takes no such names";
    // Removes the probe so Create starts with no file there.
    removeRaw();
#endif
    {
        CCompoundDocument doc;
        ASSERT_TRUE(doc.Create(widePath.c_str()));
        ASSERT_EQ(1, doc.MakeStream("Arkusz\xB3")); // "Arkuszł" in Windows-1250
        std::vector<std::wstring> names;
        ASSERT_EQ(1, doc.ListStorage(names));
        EXPECT_EQ((std::vector<std::wstring>{L"Arkusz\u0142"}), names);
        ASSERT_EQ(1, doc.MakeStorage(L"Dzia\u0142"));
        // A narrow Windows-1250 name finds the storage that was made with the wide name.
        ASSERT_EQ(1, doc.ChangeStorage("Dzia\xB3"));
        std::string path;
        ASSERT_EQ(1, doc.GetCurrentPath(path));
        // The narrow path comes back in Windows-1250, the same bytes as given.
        EXPECT_EQ("\\Dzia\xB3", path);
        ASSERT_EQ(1, doc.ChangeStorage(L"\\"));
        ASSERT_EQ(1, doc.MakeStream(L"\u65E5"));
        EXPECT_EQ(CCompoundDocument::CD_NO_STORAGE, doc.ChangeStorage(L"\u65E5")) << "a stream is no storage";
    }
    // Opened without the library, using the platform's own form of the name.
    FILE* raw = openRaw();
    ASSERT_NE(nullptr, raw) << "the file carries the whole wide name";
    std::fclose(raw);
    {
        CCompoundDocument doc;
        ASSERT_TRUE(doc.Open(widePath.c_str()));
        std::uint32_t size = 1;
        // Lookup ignoring case still works on names read back from the file.
        EXPECT_EQ(1, doc.GetStreamSize(L"ARKUSZ\u0141", size));
    }
    removeRaw();
}
