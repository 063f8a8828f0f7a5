/*
 * Checks the text helpers on Windows: narrow-to-wide conversion through code page 1250,
 * printf-style formatting that grows its buffer, splitting and joining, trimming, bounded copies,
 * case folding and comparison, string resources, and process queries. Most tests only call a
 * helper and compare its answer with fixed texts. The executable-path test re-runs this same
 * executable as a child process: an environment variable names a temporary file, the child writes
 * its answers into that file, and the parent reads them back. Some tests need the process code
 * page to be 1250, no Shift key held, and string resources 100 to 102 in the executable.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "TextUtilities.h"

namespace
{
// "Zażółć gęślą jaźń" in Windows-1250 and as wide text
const char kPolishAnsi[] = "Za\xBF\xF3\xB3\xE6 g\xEA\x9Cl\xB9 ja\x9F\xF1";
const wchar_t kPolishWide[] = L"Za\u017C\u00F3\u0142\u0107 g\u0119\u015Bl\u0105 ja\u017A\u0144";

// Variadic front for FormatStringV, which takes a va_list: va_start and va_end bracket the single
// list it receives, so any retry FormatStringV makes must be served from that one list.
std::string Format(const char* format, ...)
{
    std::string out;
    va_list args;
    va_start(args, format);
    FormatStringV(out, format, args);
    va_end(args);
    return out;
}
} // namespace

TEST(TextConversion, PolishLettersRoundTripThroughTheAnsiCodePage)
{
    // The test stops here on any other code page, because NarrowToWide of the byte string is
    // compared with fixed wide letters.
    ASSERT_EQ(GetACP(), 1250u) << "tests run with the Polish code page";
    const CSdsWideText wide = NarrowToWide(kPolishAnsi);
    EXPECT_EQ(wide.str(), std::wstring(kPolishWide));
    EXPECT_EQ(wide.str().size(), std::string(kPolishAnsi).size()); // one wide character per byte
    EXPECT_EQ(ConvertWideToNarrow(kPolishWide), std::string(kPolishAnsi));
    // out is seeded with old text, so the expected empty answer cannot come from a buffer that was
    // already empty.
    std::string out = "old";
    EXPECT_EQ(WideToNarrow(out, L""), "");
    EXPECT_EQ(CStringToWide(CString(kPolishAnsi)).str(), std::wstring(kPolishWide));
}

TEST(TextConversion, EmptyTextsGiveEmptyTexts)
{
    EXPECT_STREQ(NarrowToWide("").c_str(), L"");
    // A null pointer is accepted and read as an empty text.
    EXPECT_STREQ(NarrowToWide(nullptr).c_str(), L"");
    EXPECT_EQ(ConvertWideToNarrow(L""), "");
}

TEST(FormatStringV, TextsAroundTheFirstBufferSizeComeOutWhole)
{
    // The lengths sit at, just below and just above 256 and 512, and far beyond them, so each
    // growth step is crossed; for example 256 'x' plus "|42|end" comes to 263 characters.
    for (size_t length : {0u, 1u, 255u, 256u, 257u, 511u, 512u, 600u, 5000u})
    {
        const std::string text(length, 'x');
        // the arguments after the long text must survive every retry
        const std::string out = Format("%s|%d|%s", text.c_str(), 42, "end");
        EXPECT_EQ(out, text + "|42|end") << length;
    }
}

TEST(FormatStringV, WideFormAlike)
{
    // 700 copies of one non-ASCII letter make the wide formatter pass the same buffer growth with
    // wide letters in "%ls".
    const std::wstring text(700, L'\u0105');
    std::wstring out;
    FormatWideString(out, L"%ls-%d", text.c_str(), 7);
    EXPECT_EQ(out, text + L"-7");
}

TEST(SplitText, PiecesAtTheSeparator)
{
    // Each case pairs an input with the exact pieces expected: an empty middle piece is kept, a
    // trailing separator adds no empty piece, a leading one gives an empty first piece, and an
    // empty text gives no pieces.
    struct Case
    {
        const char* text;
        std::vector<std::string> pieces;
    } cases[] = {
        {"45,0,0,0,3.1750", {"45", "0", "0", "0", "3.1750"}},
        {"0,0,0,0,5,12,-3", {"0", "0", "0", "0", "5", "12", "-3"}},
        {"a,,b", {"a", "", "b"}},
        {"a,b,", {"a", "b"}},
        {",a", {"", "a"}},
        {"", {}},
    };
    for (const Case& c : cases)
    {
        // out starts with "stale", so every case also shows that SplitText replaces the vector's
        // content rather than appending to it.
        std::vector<std::string> out = {"stale"};
        SplitText(c.text, ',', out);
        EXPECT_EQ(out, c.pieces) << c.text;
    }
    std::vector<std::wstring> wide;
    SplitWideText(L"a;b", L';', wide);
    EXPECT_EQ(wide.size(), 2u);
    std::string joined;
    // Joining keeps the empty middle piece, giving "a,,b", the same text that split into these
    // pieces above.
    JoinText({"a", "", "b"}, ',', joined);
    EXPECT_EQ(joined, "a,,b");
}

TEST(TextFunctions, TrimCopyAndFind)
{
    // Spaces and tabs go from both ends, and a text of blanks only becomes empty.
    EXPECT_EQ(TrimString("  abc \t"), "abc");
    EXPECT_EQ(TrimString("   "), "");
    EXPECT_EQ(TrimWideString(L"\t x y \n"), L"x y");
    // The answer is the zero-based index of the first matching newline-separated line ("b2" at 1,
    // not "b3" at 2), or -1 when no line matches.
    EXPECT_EQ(FindInLineList(CString("b"), 0, "a1\nb2\nb3"), 1);
    EXPECT_EQ(FindInLineList(CString("c"), 0, "a1\nb2"), -1);
    EXPECT_DOUBLE_EQ(TextToReal("2.5"), 2.5);
}

TEST(TextFunctions, CopiesHonourTheDestinationSize)
{
    // The buffer holds no terminator at first, so EXPECT_STREQ only passes if CopyText writes one.
    char buffer[4] = {'x', 'x', 'x', 'x'};
    EXPECT_TRUE(CopyText(buffer, sizeof buffer, "abc"));
    EXPECT_STREQ(buffer, "abc");
    // A refused copy returns false and leaves the buffer as an empty string rather than a cut-off
    // text.
    EXPECT_FALSE(CopyText(buffer, sizeof buffer, "abcd")); // the terminator has no room
    EXPECT_STREQ(buffer, "");
    // A destination size of zero is refused outright.
    EXPECT_FALSE(CopyText(buffer, 0, "a"));
    wchar_t wide[3];
    // Three slots hold two letters and the terminator; "abc" would need four, so it is refused and
    // the buffer is emptied.
    EXPECT_TRUE(CopyWideText(wide, 3, L"\u0142a"));
    EXPECT_STREQ(wide, L"\u0142a");
    EXPECT_FALSE(CopyWideText(wide, 3, L"abc"));
    EXPECT_STREQ(wide, L"");
}

// One table of letter case for every text function: the 8-bit texts are
// Windows-1250, the wide ones their Unicode letters.
struct CaseRow
{
    const char* lower;
    const char* upper;
    const wchar_t* wideLower;
    const wchar_t* wideUpper;
};
// The last row holds no letters, so both of its forms are identical and every case function must
// leave those characters untouched.
const CaseRow kCaseRows[] = {
    {"c:qmk_rect2d", "C:QMK_RECT2D", L"c:qmk_rect2d", L"C:QMK_RECT2D"},
    {"{acad_xdictionary", "{ACAD_XDICTIONARY", L"{acad_xdictionary", L"{ACAD_XDICTIONARY"},
    {"\xB3\xF3"
     "d\x9F",
     "\xA3\xD3"
     "D\x8F",
     L"\u0142\u00F3d\u017A", L"\u0141\u00D3D\u0179"}, // łódź
    {"\x9C"
     "ciana",
     "\x8C"
     "CIANA",
     L"\u015Bciana", L"\u015ACIANA"}, // ściana
    {"za\xBF\xF3\xB3\xE6 g\xEA\x9Cl\xB9 ja\x9F\xF1", "ZA\xAF\xD3\xA3\xC6 G\xCA\x8CL\xA5 JA\x8F\xD1",
     L"za\u017C\u00F3\u0142\u0107 g\u0119\u015Bl\u0105 ja\u017A\u0144",
     L"ZA\u017B\u00D3\u0141\u0106 G\u0118\u015AL\u0104 JA\u0179\u0143"},            // zażółć gęślą jaźń
    {"1.5 \xF7 \xD7", "1.5 \xF7 \xD7", L"1.5 \u00F7 \u00D7", L"1.5 \u00F7 \u00D7"}, // no letters
};

TEST(TextCase, EveryFunctionFoldsThePolishLettersAlike)
{
    // Each row drives every case path: narrow and wide folding both ways, the two case-blind
    // comparisons, CString's CompareNoCase and MakeUpper, and the conversion of the upper form.
    for (const CaseRow& r : kCaseRows)
    {
        EXPECT_EQ(ToUpperText(r.lower), r.upper) << r.upper;
        EXPECT_EQ(ToLowerText(r.upper), r.lower) << r.lower;
        EXPECT_EQ(ToUpperWideText(r.wideLower), r.wideUpper) << r.upper;
        EXPECT_EQ(ToLowerWideText(r.wideUpper), r.wideLower) << r.lower;
        EXPECT_EQ(CompareText(r.lower, r.upper, false), 0) << r.upper;
        EXPECT_EQ(CompareWideText(r.wideLower, r.wideUpper, false), 0) << r.upper;
        EXPECT_EQ(CString(r.upper).CompareNoCase(r.lower), 0) << r.upper;
        CString made(r.lower);
        // MakeUpper works in place and returns the string, so its result can go straight to
        // EXPECT_STREQ.
        EXPECT_STREQ(made.MakeUpper(), r.upper);
        // the conversions agree with the case mapping
        EXPECT_EQ(NarrowToWide(r.upper).str(), r.wideUpper) << r.upper;
    }
}

TEST(TextCase, DifferentLettersStayDifferent)
{
    // The expected results are exactly -1, 0 or 1, not just their signs, because EXPECT_EQ
    // compares them directly.
    const struct
    {
        const char* a;
        const char* b;
        int noCase; // CompareText without case
        int withCase;
    } cases[] = {
        {"abc", "abd", -1, -1},
        {"\xB9", "a", 1, 1}, // ą after a: code units compared unsigned
        {"\xA5", "a", 1, 1}, // Ą folds to ą, which comes after a
        {"\xB3\xF3"
         "d\x9F",
         "lodz", 1, 1}, // łódź is not lodz
        {"\x8C"
         "CIANA",
         "SCIANA", 1, 1},
        {"", "a", -1, -1},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(CompareText(c.a, c.b, false), c.noCase) << c.a << " " << c.b;
        // Swapping the arguments must negate the answer, so the comparison is antisymmetric.
        EXPECT_EQ(CompareText(c.b, c.a, false), -c.noCase) << c.a << " " << c.b;
        EXPECT_EQ(CompareText(c.a, c.b, true), c.withCase) << c.a << " " << c.b;
        EXPECT_EQ(CString(c.a).CompareNoCase(c.b), c.noCase) << c.a << " " << c.b;
        // The ternary maps noCase to -1, 0 or 1; the values in the table already are, so the wide
        // comparison must give the same exact values.
        EXPECT_EQ(CompareWideText(NarrowToWide(c.a), NarrowToWide(c.b), false), c.noCase > 0   ? 1
                                                                                : c.noCase < 0 ? -1
                                                                                               : 0)
            << c.a << " " << c.b;
    }
    // With case respected, names that differ only in letter case are unequal.
    EXPECT_NE(CompareWideText(L"{ACAD_XDICTIONARY", L"{acad_xdictionary", true), 0);
}

TEST(TextConversion, EveryByteAsTheSystemConvertsCodePage1250)
{
    // The system's own conversion is the reference; the process's code page
    // plays no part.
    for (int c = 1; c < 256; ++c)
    {
        const char text[2] = {static_cast<char>(c), '\0'};
        wchar_t expected[2] = {};
        // With a length of -1 the system counts the terminator too, so 2 means exactly one wide
        // character plus NUL.
        ASSERT_EQ(MultiByteToWideChar(1250, 0, text, -1, expected, 2), 2) << c;
        EXPECT_EQ(NarrowToWide(text).str(), std::wstring(expected)) << c;
        // The way back must restore the same byte, so the table is checked in both directions.
        EXPECT_EQ(ConvertWideToNarrow(expected), std::string(text)) << c;
    }
    EXPECT_EQ(ConvertWideToNarrow(L"a\u4E2Db"), "a?b"); // no place in the code page
}

TEST(TextConversion, NarrowToWideNStopsAfterItsLength)
{
    // The length counts bytes of narrow input: 4 bytes give four wide characters, even though the
    // text goes on.
    EXPECT_EQ(NarrowToWideN(kPolishAnsi, 4).str(), L"Za\u017C\u00F3");
    EXPECT_EQ(NarrowToWideN(kPolishAnsi, 0).str(), L"");
    // -1 means convert up to the terminator.
    EXPECT_EQ(NarrowToWideN(kPolishAnsi, -1).str(), kPolishWide);
    EXPECT_EQ(NarrowToWideN("ab", 10).str(), L"ab"); // the NUL comes first
}

TEST(FormatStringV, ATextTheRuntimeCannotConvertFailsAtOnce)
{
    // "%ls" goes through the C runtime, which has no Polish letters
    std::string out = "stale";
    // out is seeded with "stale": a failed format must return false and leave out empty.
    EXPECT_FALSE(FormatString(out, "%ls|%d", L"\u0142\u00F3d\u017A", 1));
    EXPECT_EQ(out, "");
    CString s("kept ");
    s.AppendFormat("%ls", L"\u0142");
    // AppendFormat with text it cannot convert leaves the existing content as it was.
    EXPECT_STREQ(s, "kept ");
    // After a failure, a convertible "%ls" argument formats normally, so the failure leaves
    // nothing behind.
    EXPECT_TRUE(FormatString(out, "%ls", L"abc"));
    EXPECT_EQ(out, "abc");
}

TEST(FormatStringV, AVeryLongTextComesOutWhole)
{
    // 4u << 20 is 4,194,304 characters; the result adds "|7", hence size plus 2.
    const std::string text(4u << 20, 'x');
    std::string out;
    ASSERT_TRUE(FormatString(out, "%s|%d", text.c_str(), 7));
    EXPECT_EQ(out.size(), text.size() + 2);
    // The last three characters "x|7" show that the number after the huge text was not cut off.
    EXPECT_EQ(out.substr(out.size() - 3), "x|7");
}

TEST(LoadResourceString, EntriesOfAnySize)
{
    // A null module name gives the running test executable, whose string table supplies entries
    // 100, 101 and 102.
    HINSTANCE module = GetModuleHandleW(nullptr);
    std::string out = "stale";
    // There is no entry 999: the call returns false and clears the seeded output.
    EXPECT_FALSE(LoadResourceString(module, 999, out));
    EXPECT_EQ(out, "");
    ASSERT_TRUE(LoadResourceString(module, 100, out));
    EXPECT_EQ(out, kPolishAnsi);
    ASSERT_TRUE(LoadResourceString(module, 101, out));
    // Entry 101 is 300 characters, ending in the ten digits, and entry 102 is 255, so entries on
    // either side of 256 are read whole.
    EXPECT_EQ(out.size(), 300u);
    EXPECT_EQ(out.substr(290), "0123456789");
    ASSERT_TRUE(LoadResourceString(module, 102, out));
    EXPECT_EQ(out.size(), 255u);
    std::wstring wide;
    // The wide load of entry 100 must equal the wide form of the narrow one.
    ASSERT_TRUE(LoadResourceWideString(module, 100, wide));
    EXPECT_EQ(wide, kPolishWide);
}

// Run as a child of the test below (the variable names the file to write):
// writes what GetExecutablePath answers there.
TEST(ProcessQueriesChild, WritesTheExecutablePath)
{
    char target[MAX_PATH] = {};
    // A zero result means the variable is unset, so in an ordinary run this test skips rather than
    // writing a file.
    if (!GetEnvironmentVariableA("SFC_EXECUTABLE_PATH_OUT", target, MAX_PATH))
        GTEST_SKIP() << "only as a child of ExecutablePathWhateverTheCommandLine";
    std::string path, directory;
    // The directory is only asked for when the path was found, and both must succeed for found to
    // be 1.
    const bool found = GetExecutablePath(path) && GetExecutableDirectory(directory);
    FILE* file = std::fopen(target, "wb");
    ASSERT_NE(file, nullptr);
    // Three newline-ended lines, read back in the same order by the parent's fgets calls.
    std::fprintf(file, "%d\n%s\n%s\n", found ? 1 : 0, path.c_str(), directory.c_str());
    std::fclose(file);
}

TEST(ProcessQueries, ExecutablePathWhateverTheCommandLine)
{
    char self[MAX_PATH] = {};
    // The module file name of the running process is the answer every child must give.
    ASSERT_GT(GetModuleFileNameA(nullptr, self, MAX_PATH), 0u);
    const std::string expected = self;
    // The directory keeps its trailing backslash; with no backslash find_last_of gives npos, npos
    // + 1 wraps to 0, and the directory would be empty.
    const std::string expectedDirectory = expected.substr(0, expected.find_last_of('\\') + 1);
    char temp[MAX_PATH] = {}, out[MAX_PATH] = {};
    ASSERT_GT(GetTempPathA(MAX_PATH, temp), 0u);
    // A unique number of 0 makes GetTempFileNameA create an empty file and return its name in out.
    ASSERT_NE(GetTempFileNameA(temp, "sfc", 0, out), 0u);
    // The child inherits this variable because CreateProcessA is given a null environment.
    SetEnvironmentVariableA("SFC_EXECUTABLE_PATH_OUT", out);
    // The filter makes each child run only the child test.
    const std::string filter = " --gtest_filter=ProcessQueriesChild.*";
    // the host may start its plug-ins' process with any of these
    for (const std::string& commandLine :
         {"\"" + expected + "\"" + filter, expected + filter, std::string("sds_bridge_tests.exe") + filter})
    {
        // The previous round's file is removed, so a child that writes nothing cannot pass on
        // stale data.
        std::remove(out);
        // CreateProcessA may write into its command line, so it gets a writable copy with a
        // terminator.
        std::vector<char> line(commandLine.begin(), commandLine.end());
        line.push_back('\0');
        STARTUPINFOA startup = {};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION process = {};
        // The program is fixed by the first argument, so only the command line's first token
        // changes: a quoted full path, an unquoted one, or a bare file name.
        ASSERT_TRUE(CreateProcessA(self, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
            << commandLine;
        // Waits up to 60 seconds for the child to exit before the file is read.
        EXPECT_EQ(WaitForSingleObject(process.hProcess, 60000), WAIT_OBJECT_0) << commandLine;
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
        FILE* file = std::fopen(out, "rb");
        ASSERT_NE(file, nullptr) << commandLine;
        char found[8] = {}, path[MAX_PATH] = {}, directory[MAX_PATH] = {};
        // fgets keeps each line's newline, which is why the expectations end in "\n".
        const bool read = std::fgets(found, sizeof found, file) && std::fgets(path, sizeof path, file) &&
                          std::fgets(directory, sizeof directory, file);
        std::fclose(file);
        ASSERT_TRUE(read) << commandLine;
        EXPECT_STREQ(found, "1\n") << commandLine;
        EXPECT_EQ(std::string(path), expected + "\n") << commandLine;
        EXPECT_EQ(std::string(directory), expectedDirectory + "\n") << commandLine;
    }
    // Passing null deletes the variable, so later runs of the child test in this process skip.
    SetEnvironmentVariableA("SFC_EXECUTABLE_PATH_OUT", nullptr);
    std::remove(out);
}

TEST(ProcessQueries, ShiftAndRegistry)
{
    // Assumes no one holds Shift while the tests run.
    EXPECT_FALSE(IsShiftKeyDown());
    std::string value;
    EXPECT_FALSE(QueryRegistryString(HKEY_CURRENT_USER, "NoSuchValueHere", value));
    std::wstring widePath;
    std::string path;
    ASSERT_TRUE(GetExecutablePathW(widePath));
    ASSERT_TRUE(GetExecutablePath(path));
    // The narrow path converted to wide must match the wide query, so both queries report the same
    // file.
    EXPECT_EQ(NarrowToWide(path.c_str()).str(), widePath);
}
