#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TextUtilities.h"

namespace
{
// "Zażółć gęślą jaźń" in Windows-1250 and as wide text
const char kPolishAnsi[] = "Za\xBF\xF3\xB3\xE6 g\xEA\x9Cl\xB9 ja\x9F\xF1";
const wchar_t kPolishWide[] = L"Za\u017C\u00F3\u0142\u0107 g\u0119\u015Bl\u0105 ja\u017A\u0144";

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
    ASSERT_EQ(GetACP(), 1250u) << "tests run with the Polish code page";
    const CSdsWideText wide = NarrowToWide(kPolishAnsi);
    EXPECT_EQ(wide.str(), std::wstring(kPolishWide));
    EXPECT_EQ(wide.str().size(), std::string(kPolishAnsi).size()); // one wide character per byte
    EXPECT_EQ(ConvertWideToNarrow(kPolishWide), std::string(kPolishAnsi));
    std::string out = "old";
    EXPECT_EQ(WideToNarrow(out, L""), "");
    EXPECT_EQ(CStringToWide(CString(kPolishAnsi)).str(), std::wstring(kPolishWide));
}

TEST(TextConversion, EmptyTextsGiveEmptyTexts)
{
    EXPECT_STREQ(NarrowToWide("").c_str(), L"");
    EXPECT_STREQ(NarrowToWide(nullptr).c_str(), L"");
    EXPECT_EQ(ConvertWideToNarrow(L""), "");
}

TEST(FormatStringV, TextsAroundTheFirstBufferSizeComeOutWhole)
{
    for (size_t length : {0u, 1u, 255u, 256u, 257u, 511u, 512u, 600u, 5000u}) {
        const std::string text(length, 'x');
        // the arguments after the long text must survive every retry
        const std::string out = Format("%s|%d|%s", text.c_str(), 42, "end");
        EXPECT_EQ(out, text + "|42|end") << length;
    }
}

TEST(FormatStringV, WideFormAlike)
{
    const std::wstring text(700, L'\u0105');
    std::wstring out;
    FormatWideString(out, L"%ls-%d", text.c_str(), 7);
    EXPECT_EQ(out, text + L"-7");
}

TEST(SplitText, PiecesAtTheSeparator)
{
    struct Case { const char* text; std::vector<std::string> pieces; } cases[] = {
        {"45,0,0,0,3.1750", {"45", "0", "0", "0", "3.1750"}},
        {"0,0,0,0,5,12,-3", {"0", "0", "0", "0", "5", "12", "-3"}},
        {"a,,b", {"a", "", "b"}},
        {"a,b,", {"a", "b"}},
        {",a", {"", "a"}},
        {"", {}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> out = {"stale"};
        SplitText(c.text, ',', out);
        EXPECT_EQ(out, c.pieces) << c.text;
    }
    std::vector<std::wstring> wide;
    SplitWideText(L"a;b", L';', wide);
    EXPECT_EQ(wide.size(), 2u);
    std::string joined;
    JoinText({"a", "", "b"}, ',', joined);
    EXPECT_EQ(joined, "a,,b");
}

TEST(TextFunctions, TrimCaseAndCompare)
{
    EXPECT_EQ(TrimString("  abc \t"), "abc");
    EXPECT_EQ(TrimString("   "), "");
    EXPECT_EQ(TrimWideString(L"\t x y \n"), L"x y");
    EXPECT_EQ(ToUpperText("c:qmk_rect2d"), "C:QMK_RECT2D");
    EXPECT_EQ(CompareWideText(L"{ACAD_XDICTIONARY", L"{acad_xdictionary", false), 0);
    EXPECT_NE(CompareWideText(L"{ACAD_XDICTIONARY", L"{acad_xdictionary", true), 0);
    EXPECT_EQ(CompareText("\xB9", "a", true), 1); // code units compared unsigned
    EXPECT_EQ(CompareText("abc", "abd", true), -1);
    char buffer[8];
    CopyText(buffer, "abc");
    EXPECT_STREQ(buffer, "abc");
    EXPECT_EQ(FindInLineList(CString("b"), 0, "a1\nb2\nb3"), 1);
    EXPECT_EQ(FindInLineList(CString("c"), 0, "a1\nb2"), -1);
    EXPECT_DOUBLE_EQ(TextToReal("2.5"), 2.5);
}

TEST(LoadResourceString, EntriesOfAnySize)
{
    HINSTANCE module = GetModuleHandleW(nullptr);
    std::string out = "stale";
    EXPECT_FALSE(LoadResourceString(module, 999, out));
    EXPECT_EQ(out, "");
    ASSERT_TRUE(LoadResourceString(module, 100, out));
    EXPECT_EQ(out, kPolishAnsi);
    ASSERT_TRUE(LoadResourceString(module, 101, out));
    EXPECT_EQ(out.size(), 300u);
    EXPECT_EQ(out.substr(290), "0123456789");
    ASSERT_TRUE(LoadResourceString(module, 102, out));
    EXPECT_EQ(out.size(), 255u);
    std::wstring wide;
    ASSERT_TRUE(LoadResourceWideString(module, 100, wide));
    EXPECT_EQ(wide, kPolishWide);
}

TEST(ProcessQueries, ExecutablePathFromTheCommandLine)
{
    std::string directory;
    if (GetCommandLineA()[0] == '"') {
        ASSERT_TRUE(GetExecutableDirectory(directory));
        EXPECT_EQ(directory.back(), '\\');
    }
    EXPECT_FALSE(IsShiftKeyDown());
    std::string value;
    EXPECT_FALSE(QueryRegistryString(HKEY_CURRENT_USER, "NoSuchValueHere", value));
}
