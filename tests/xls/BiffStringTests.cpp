// Short and long BIFF8 strings, and the Windows-1250 texts they carry.
#include "BiffLongString.h"
#include "BiffShortString.h"
#include "Windows1250.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Writes the string into a buffer 8 bytes longer than its computed size, checks the written length
// against ComputeSize and cuts the buffer to it.
template <class S>
std::vector<uint8_t> Bytes(S& text)
{
    std::vector<uint8_t> out(static_cast<size_t>(text.ComputeSize()) + 8, 0xEE);
    const int written = text.WriteToBuffer(out.data());
    EXPECT_EQ(written, text.ComputeSize());
    out.resize(static_cast<size_t>(written));
    return out;
}

// "Zażółć gęślą jaźń" in Windows-1250 and in UTF-16.
const char kPolishCp1250[] = "Za\xBF\xF3\xB3\xE6 g\xEA\x9C\x6C\xB9 ja\x9F\xF1";
const char16_t kPolishUtf16[] = u"Zażółć gęślą jaźń";
} // namespace

// The short form is one count byte, one flag byte (1 for 2-byte UTF-16LE characters, 0 for one
// byte each), then the characters; an unset string writes only a zero count and flag 0.
TEST(BiffShortString, ByteFormsOfFontAndSheetNames)
{
    CBiffShortString arial;
    arial.SetWideText(u"Arial");
    EXPECT_EQ(Bytes(arial), (std::vector<uint8_t>{5, 1, 'A', 0, 'r', 0, 'i', 0, 'a', 0, 'l', 0}));

    CBiffShortString sheet;
    sheet.SetNarrowText("Sheet1");
    EXPECT_EQ(Bytes(sheet), (std::vector<uint8_t>{6, 0, 'S', 'h', 'e', 'e', 't', '1'}));

    CBiffShortString absent;
    EXPECT_EQ(Bytes(absent), (std::vector<uint8_t>{0, 0}));
}

// A count byte of 200 must read as 200, not as a negative signed value: 2 + 200 = 202 bytes are
// consumed, and one byte short is refused with -1.
TEST(BiffShortString, CountByteIsUnsigned)
{
    std::vector<uint8_t> bytes = {200, 0};
    bytes.insert(bytes.end(), 200, 'x');
    CBiffShortString text;
    ASSERT_EQ(text.ReadFromBuffer(bytes.data(), bytes.size()), 202);
    EXPECT_EQ(text.CharacterCount(), 200);
    EXPECT_EQ(text.ReadFromBuffer(bytes.data(), bytes.size() - 1), -1) << "one character missing";
}

// 300 characters are cut to the 255 a count byte holds: 1 + 1 + 255 = 257 bytes.
TEST(BiffShortString, TextLongerThanTheCountHoldsIsCut)
{
    const std::string longName(300, 'n');
    CBiffShortString text;
    text.SetNarrowText(longName.c_str());
    EXPECT_EQ(text.CharacterCount(), 255);
    const std::vector<uint8_t> bytes = Bytes(text);
    EXPECT_EQ(bytes[0], 255);
    EXPECT_EQ(bytes.size(), 257u);
}

// These Windows-1250 letters have no Latin-1 byte, so the name is written with flag 1 as UTF-16
// and reads back as the same wide text.
TEST(BiffShortString, PolishEightBitNameTravelsAsUtf16)
{
    CBiffShortString text;
    text.SetNarrowText(kPolishCp1250);
    ASSERT_NE(text.NarrowText(), nullptr);
    const std::vector<uint8_t> bytes = Bytes(text);
    ASSERT_EQ(bytes[1], 1) << "BIFF8 8-bit strings are Latin-1, not Windows-1250";
    CBiffShortString back;
    ASSERT_EQ(back.ReadFromBuffer(bytes.data(), bytes.size()), static_cast<int>(bytes.size()));
    ASSERT_NE(back.WideText(), nullptr);
    EXPECT_EQ(std::u16string(back.WideText()), kPolishUtf16);
}

// One-byte characters are taken as Latin-1 when read, so 0xE9 becomes U+00E9.
TEST(BiffShortString, LatinOneByteFormIsReadAsWhatItMeans)
{
    const std::vector<uint8_t> bytes = {3, 0, 'c', 0xE9, 'z'}; // "céz" in Latin-1
    CBiffShortString text;
    ASSERT_EQ(text.ReadFromBuffer(bytes.data(), bytes.size()), 5);
    ASSERT_NE(text.WideText(), nullptr);
    EXPECT_EQ(std::u16string(text.WideText()), u"c\u00E9z");
}

// Long strings use a 2-byte count before the flag byte; the flag is 0 only when every character is
// at most 0xFF.
TEST(BiffLongString, ByteForms)
{
    // A wide text whose characters all fit in one byte takes the compressed form.
    CBiffLongString abc;
    abc.SetWideText(u"abc\u00E9");
    EXPECT_EQ(abc.ComputeSize(), 7);
    EXPECT_EQ(Bytes(abc), (std::vector<uint8_t>{4, 0, 0, 'a', 'b', 'c', 0xE9}));

    CBiffLongString polish;
    // U+0142 is above 0xFF, so the whole text goes wide: 'a' as 61 00 and the second letter as 42
    // 01.
    polish.SetWideText(u"a\u0142");
    EXPECT_EQ(Bytes(polish), (std::vector<uint8_t>{2, 0, 1, 'a', 0, 0x42, 0x01}));

    CBiffLongString empty;
    empty.SetWideText(u"");
    // An empty text still writes its count and flag: 3 bytes.
    EXPECT_EQ(Bytes(empty), (std::vector<uint8_t>{0, 0, 0}));

    // 8-bit texts are Windows-1250: "\xE9" is é (Latin-1 too), "\xB3" is ł (not Latin-1).
    CBiffLongString accented;
    accented.SetNarrowText("\xE9");
    EXPECT_EQ(Bytes(accented), (std::vector<uint8_t>{1, 0, 0, 0xE9}));
    CBiffLongString beyond;
    beyond.SetNarrowText("\xB3");
    // 0xB3 in Windows-1250 is U+0142, which has no one-byte form, so this 8-bit text is written
    // wide.
    EXPECT_EQ(Bytes(beyond), (std::vector<uint8_t>{1, 0, 1, 0x42, 0x01}));

    CBiffLongString narrow;
    narrow.SetNarrowText("abcd");
    EXPECT_EQ(narrow.CharacterCount(), 4) << "no terminator is kept";
    EXPECT_EQ(Bytes(narrow), (std::vector<uint8_t>{4, 0, 0, 'a', 'b', 'c', 'd'}));
}

TEST(BiffLongString, RichAndPhoneticPartsAreSkippedAndDropped)
{
    // Flag 0x0C announces both a 2-byte run count and a 4-byte phonetic size ahead of the
    // characters; after the characters come 4 bytes per run and then the phonetic bytes. 3 + 2 + 4
    // + 2 + 4 + 6 = 21 bytes are consumed, but only count, flag and characters are written back.
    const std::vector<uint8_t> bytes = {2,   0,   0x0C, 1, 0,     // count, flags, one run
                                        6,   0,   0,    0,        // phonetic block of six
                                        'h', 'i',                 // characters
                                        1,   2,   3,    4,        // the run
                                        9,   9,   9,    9, 9, 9}; // the phonetic block
    CBiffLongString text;
    ASSERT_EQ(text.ReadFromBuffer(bytes.data(), bytes.size()), 21);
    EXPECT_EQ(std::string(text.NarrowCharacters().begin(), text.NarrowCharacters().end()), "hi");
    EXPECT_EQ(Bytes(text), (std::vector<uint8_t>{2, 0, 0, 'h', 'i'}));
    EXPECT_EQ(text.ReadFromBuffer(bytes.data(), bytes.size() - 1), -1) << "phonetic block cut short";
}

TEST(BiffLongString, PolishEightBitTextTravelsAsUtf16)
{
    CBiffLongString text;
    text.SetNarrowText(kPolishCp1250);
    EXPECT_TRUE(text.IsWrittenWide());
    // The Polish text has 17 characters, each written in 2 bytes.
    EXPECT_EQ(text.CharacterBytes(), 2 * 17);
    const std::vector<uint8_t> bytes = Bytes(text);
    EXPECT_EQ(bytes[2], 1);
    CBiffLongString back;
    ASSERT_EQ(back.ReadFromBuffer(bytes.data(), bytes.size()), static_cast<int>(bytes.size()));
    ASSERT_TRUE(back.IsWide());
    EXPECT_EQ(std::u16string(back.WideCharacters().begin(), back.WideCharacters().end()), kPolishUtf16);
}

// Each piece starts with its own flag byte, and the call returns the bytes it used: 1 + 2, 1 +
// 2*2, then 1 + 1. Once a wide piece arrives the earlier one-byte characters are widened, and a
// later one-byte piece is widened on arrival, so é keeps its meaning.
TEST(BiffLongString, PiecesOfBothWidthsJoinWithoutLoss)
{
    CBiffLongString text;
    const uint8_t narrowPiece[] = {0, 'a', 'b'};
    const uint8_t widePiece[] = {1, 0x05, 0x01, 'c', 0}; // "ąc"
    const uint8_t latinPiece[] = {0, 0xE9};              // "é"
    EXPECT_EQ(text.AppendCharacters(narrowPiece, sizeof narrowPiece, 2), 3);
    EXPECT_FALSE(text.IsWide());
    EXPECT_EQ(text.AppendCharacters(widePiece, sizeof widePiece, 2), 5);
    EXPECT_EQ(text.AppendCharacters(latinPiece, sizeof latinPiece, 1), 2);
    ASSERT_TRUE(text.IsWide());
    EXPECT_EQ(std::u16string(text.WideCharacters().begin(), text.WideCharacters().end()), u"abącé");
    // Two wide characters need 1 + 4 = 5 bytes; given 4 the call refuses with -1.
    EXPECT_EQ(text.AppendCharacters(widePiece, 4, 2), -1) << "a piece cut short";
}

// 70000 characters are cut to 65535, written as the count bytes FF FF.
TEST(BiffLongString, TextLongerThanTheCountHoldsIsCut)
{
    const std::u16string longText(70000, u'x');
    CBiffLongString text;
    text.SetWideText(longText.c_str());
    EXPECT_EQ(text.CharacterCount(), 65535);
    std::vector<uint8_t> bytes = Bytes(text);
    EXPECT_EQ(bytes[0], 0xFF);
    EXPECT_EQ(bytes[1], 0xFF);
}

TEST(Windows1250, PolishLettersMapToTheirUnicodeLetters)
{
    EXPECT_EQ(Cp1250ToUtf16(kPolishCp1250, sizeof kPolishCp1250 - 1), kPolishUtf16);
    const std::u16string upper = u"ĄĆĘŁŃÓŚŹŻ";
    const char upperCp1250[] = "\xA5\xC6\xCA\xA3\xD1\xD3\x8C\x8F\xAF";
    EXPECT_EQ(Cp1250ToUtf16(upperCp1250, 9), upper);
    // Every byte from 0 to 255 must convert to a UTF-16 unit that converts back to that same byte.
    for (int b = 0; b < 256; ++b)
    {
        char back = 0;
        ASSERT_TRUE(Utf16ToCp1250(Cp1250ToUtf16(static_cast<unsigned char>(b)), back)) << b;
        EXPECT_EQ(static_cast<unsigned char>(back), b);
    }
    char none;
    // A character outside the code page has no byte and reports false.
    EXPECT_FALSE(Utf16ToCp1250(u'\u4E2D', none));
}
