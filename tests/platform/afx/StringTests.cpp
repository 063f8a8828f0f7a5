/*
 * Unit tests for CString and the Windows-1250, wide and UTF-16 helpers. They cover case mapping
 * outside ASCII, clamping of substring arguments, searching, replacing, trimming and tokenizing,
 * and Format with long results. Buffer access, editing and conversions between single-byte text,
 * wchar_t and char16_t are tested as well.
 */
#include <gtest/gtest.h>

#include <string>

#include "afxstr.h"

// MakeUpper and MakeLower must undo each other for the non-ASCII letters too, and CompareNoCase
// must ignore their case.
TEST(CStringTest, CaseMappingCoversPolishLetters)
{
    // "zażółć gęślą jaźń" in Windows-1250, and its upper-case form
    CString s("za\xBF\xF3\xB3\xE6 g\xEA\x9Cl\xB9 ja\x9F\xF1");
    CString upper(s);
    upper.MakeUpper();
    EXPECT_STREQ(upper, "ZA\xAF\xD3\xA3\xC6 G\xCA\x8CL\xA5 JA\x8F\xD1");
    upper.MakeLower();
    EXPECT_EQ(upper, s);
    EXPECT_EQ(CString("\xA3\xD3\xDE").CompareNoCase("\xB3\xF3\xFE"), 0);
    // division and multiplication signs are not letters
    EXPECT_EQ(AfxToUpper1250('\xF7'), '\xF7');
    EXPECT_EQ(AfxToLower1250('\xD7'), '\xD7');
}

TEST(CStringTest, SubstringsClampOutOfRangeArguments)
{
    const CString s("abcdef");
    struct Case
    {
        int first, count;
        const char* expected;
    } cases[] = {
        {0, 3, "abc"}, {2, 100, "cdef"}, {-5, 2, "ab"}, {6, 1, ""}, {10, 1, ""}, {3, -1, ""},
    };
    // Mid clamps rather than fails. A negative start becomes 0 and keeps the count, so (-5,2)
    // gives "ab". A count past the end stops there, so (2,100) gives "cdef". A start at or past
    // the length, or a negative count, gives an empty string.
    for (const Case& c : cases)
        EXPECT_STREQ(s.Mid(c.first, c.count), c.expected) << c.first << "," << c.count;
    EXPECT_STREQ(s.Left(10), "abcdef");
    EXPECT_STREQ(s.Right(2), "ef");
    EXPECT_STREQ(s.Right(-1), "");
    // GetAt at an index equal to the length answers the terminator instead of throwing.
    EXPECT_EQ(s.GetAt(6), '\0');
}

TEST(CStringTest, FindReplaceTrimAndTokenize)
{
    // In "  a,b,,c \t" the commas sit at 3, 5 and 6. Searching from 4 skips the first comma, and a
    // start past the end answers -1.
    CString s("  a,b,,c \t");
    EXPECT_EQ(s.Find(','), 3);
    EXPECT_EQ(s.Find(',', 4), 5);
    EXPECT_EQ(s.Find("b,"), 4);
    EXPECT_EQ(s.Find('x'), -1);
    EXPECT_EQ(s.Find(',', 99), -1);
    EXPECT_EQ(s.ReverseFind(','), 6);
    s.Trim();
    EXPECT_STREQ(s, "a,b,,c");
    // Replace answers how many replacements it made: each of the three commas becomes ";;". An
    // empty search text replaces nothing and answers 0.
    EXPECT_EQ(s.Replace(",", ";;"), 3);
    EXPECT_STREQ(s, "a;;b;;;;c");
    EXPECT_EQ(s.Replace("", "x"), 0);

    int pos = 0;
    CString parts;
    // Runs of delimiters give no empty tokens. Tokenize sets pos to -1 once the text is used up,
    // and the loop tests pos before appending, so the last call's result is never used.
    for (CString tok = s.Tokenize(";", pos); pos != -1; tok = s.Tokenize(";", pos))
        parts += tok + "|";
    EXPECT_STREQ(parts, "a|b|c|");
}

TEST(CStringTest, FormatHandlesLongTextsAndAppends)
{
    CString s;
    const std::string longText(5000, 'x');
    // 5000 x's, "-" and "42" make 5003 characters, well past a small fixed buffer.
    s.Format("%s-%d", longText.c_str(), 42);
    EXPECT_EQ(s.GetLength(), 5003);
    EXPECT_STREQ(s.Right(3), "-42");
    s.AppendFormat("(%.2f)", 1.5);
    EXPECT_STREQ(s.Right(6), "(1.50)");
}

TEST(CStringTest, BufferAccessKeepsTextUpToTerminator)
{
    CString s("abc");
    // GetBuffer(10) leaves room for 10 characters and a terminator, hence the 11 given to
    // snprintf. ReleaseBuffer() with no length measures up to the first zero.
    char* p = s.GetBuffer(10);
    std::snprintf(p, 11, "%s", "hello");
    s.ReleaseBuffer();
    EXPECT_STREQ(s, "hello");
    EXPECT_EQ(s.GetLength(), 5);
    // An explicit length in ReleaseBuffer cuts "hello" to "he" whatever the buffer holds.
    p = s.GetBufferSetLength(2);
    s.ReleaseBuffer(2);
    EXPECT_STREQ(s, "he");
}

TEST(CStringTest, AssignmentFromOwnTextAndEditing)
{
    CString s("abcdef");
    // The source points into s's own text, so the assignment has to read it before replacing that
    // text; the result is "cdef".
    s = s.GetString() + 2;
    EXPECT_STREQ(s, "cdef");
    s.Insert(0, "ab");
    // Inserting past the end appends, giving "abcdefg", and Delete(1,2) then removes "bc".
    s.Insert(100, 'g');
    s.Delete(1, 2);
    EXPECT_STREQ(s, "adefg");
    EXPECT_EQ(s.Remove('e'), 1);
    // After Remove('e') the text is "adfg", and SpanExcluding stops before the first "f".
    EXPECT_STREQ(s.SpanExcluding("f"), "ad");
    EXPECT_STREQ(CString("123abc").SpanIncluding("0123456789"), "123");
    EXPECT_TRUE(CString("a") < CString("b"));
    EXPECT_TRUE(CString("x") == "x");
    // A null char pointer builds an empty string.
    EXPECT_TRUE(CString(static_cast<const char*>(nullptr)).IsEmpty());
}

TEST(Cp1250Test, ConversionsAndCaseAgreeOnThePolishLetters)
{
    // "ŁÓDŹ ściana" in Windows-1250 and in Unicode
    const char ansi[] = "\xA3\xD3"
                        "D\x8F \x9C"
                        "ciana";
    const std::wstring wide = L"\u0141\u00D3D\u0179 \u015Bciana";
    EXPECT_EQ(AfxWideFrom1250(ansi), wide);
    EXPECT_EQ(AfxWideFrom1250(ansi, 2), wide.substr(0, 2));
    // lossy starts true so that the check shows the conversion clears it. The
    // one-byte-per-character results must round-trip exactly, and the count form converts only the
    // first 2 bytes.
    bool lossy = true;
    EXPECT_EQ(Afx1250FromWide(wide.c_str(), &lossy), ansi);
    EXPECT_FALSE(lossy);
    // A character with no Windows-1250 byte becomes '?' and sets lossy.
    EXPECT_EQ(Afx1250FromWide(L"\u20AC\u4E2D", &lossy), "\x80?");
    EXPECT_TRUE(lossy);

    const struct
    {
        wchar_t lower, upper;
    } pairs[] = {{L'a', L'A'},           {L'\u0105', L'\u0104'}, {L'\u0107', L'\u0106'}, {L'\u0119', L'\u0118'},
                 {L'\u0142', L'\u0141'}, {L'\u0144', L'\u0143'}, {L'\u00F3', L'\u00D3'}, {L'\u015B', L'\u015A'},
                 {L'\u017A', L'\u0179'}, {L'\u017C', L'\u017B'}};
    // Every lower/upper pair must map both ways through the wide case functions.
    for (const auto& p : pairs)
    {
        EXPECT_EQ(AfxToUpperWide(p.lower), p.upper) << static_cast<int>(p.lower);
        EXPECT_EQ(AfxToLowerWide(p.upper), p.lower) << static_cast<int>(p.upper);
    }
    // A character with no case comes back unchanged.
    EXPECT_EQ(AfxToUpperWide(L'\u4E2D'), L'\u4E2D');
    EXPECT_EQ(AfxCompareNoCaseWide(L"\u0141\u00D3D\u0179", L"\u0142\u00F3d\u017A"), 0);
    EXPECT_EQ(AfxCompareNoCase1250("\xA3\xD3"
                                   "D\x8F",
                                   "\xB3\xF3"
                                   "d\x9F"),
              0);
    // A null pointer compares equal to an empty text.
    EXPECT_EQ(AfxCompareNoCase1250(nullptr, ""), 0);
    // Here the first text sorts after the second, and the answer is exactly 1, not merely
    // positive.
    EXPECT_EQ(AfxCompareNoCase1250("\xB3", "l"), 1);
}

// All 256 byte values are checked: each gives the same unit as the wide conversion, converts back
// to the same byte, and upper-cases alike in both foldings, apart from the one byte excluded
// below.
TEST(Cp1250Test, Utf16FormsAgreeWithTheWideOnes)
{
    // Every byte, NUL included, gives the unit the wide conversion gives, and comes back.
    for (int b = 0; b < 256; ++b)
    {
        const char byte = static_cast<char>(b);
        const char16_t unit = AfxUtf16From1250(static_cast<unsigned char>(b));
        const wchar_t wide = b == 0 ? L'\0' : AfxWideFrom1250(&byte, 1).at(0);
        EXPECT_EQ(static_cast<unsigned>(unit), static_cast<unsigned>(wide)) << b;
        char back = 'x';
        ASSERT_TRUE(Afx1250FromUtf16(unit, back)) << b;
        EXPECT_EQ(back, byte);
        // The file formats' folding knows more letters (µ has a Greek capital), never fewer.
        if (b != 0xB5)
        {
            EXPECT_EQ(static_cast<unsigned>(AfxToUpperUtf16(unit)), static_cast<unsigned>(AfxToUpperWide(wide))) << b;
        }
    }
    char none = 'x';
    // A unit with no Windows-1250 byte answers false.
    EXPECT_FALSE(Afx1250FromUtf16(u'\u4E2D', none));
    // The form that takes a length keeps an embedded zero instead of stopping at it.
    EXPECT_EQ(AfxUtf16From1250("a\0\xB3", 3), std::u16string(u"a\0\u0142", 3));

    const struct
    {
        char16_t unit, upper;
    } cases[] = {{u'\u00B5', u'\u039C'}, {u'\u00E0', u'\u00C0'}, {u'\u00FF', u'\u0178'}, {u'\u0131', u'I'},
                 {u'\u013A', u'\u0139'}, {u'\u017E', u'\u017D'}, {u'\u0149', u'\u0149'}, {u'\u03C2', u'\u03A3'},
                 {u'\u0436', u'\u0416'}, {u'\u0451', u'\u0401'}, {u'\u00F7', u'\u00F7'}, {u'\u4E2D', u'\u4E2D'}};
    // AfxToUpperUtf16 also folds letters outside the single-byte set: Latin-1, Greek and Cyrillic
    // letters get their capitals, final sigma gives capital sigma and dotless i gives I.
    // Characters with no single-unit capital or no case stay as they are.
    for (const auto& c : cases)
        EXPECT_EQ(static_cast<unsigned>(AfxToUpperUtf16(c.unit)), static_cast<unsigned>(c.upper))
            << static_cast<unsigned>(c.unit);
    EXPECT_EQ(AfxCompareUpperUtf16(u"\u0142\u00F3d\u017A", u"\u0141\u00D3D\u0179"), 0);
    // Upper-cased units are compared in order, so "AB" matches the start of "abc" and, being
    // shorter, sorts first.
    EXPECT_LT(AfxCompareUpperUtf16(u"AB", u"abc"), 0);
    EXPECT_GT(AfxCompareUpperUtf16(u"b", u"A"), 0);
}

TEST(CStringTest, FormatOfALongTextIsWhole)
{
    // 2^20 characters of text, formatted whole: the length is text.size() + 2 for "|3".
    const std::string text(1u << 20, 'y');
    CString s;
    s.Format("%s|%d", text.c_str(), 3);
    EXPECT_EQ(s.GetLength(), static_cast<int>(text.size()) + 2);
    EXPECT_STREQ(s.Right(3), "y|3");
}
