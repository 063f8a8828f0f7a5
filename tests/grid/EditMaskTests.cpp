// The edit mask without a window: positions made from a mask text, which
// characters fit which kind of position, and texts forced through a mask.
#include <gtest/gtest.h>

#include <string>

#include "UGEditMask.h"

namespace
{
const char L = CUGEditMask::kLiteral;
} // namespace

TEST(EditMask, PositionsComeFromTheMaskText)
{
    struct Case
    {
        const char* mask;
        std::string kinds;
        std::string literals;
    };
    const Case cases[] = {
        {"00-00", std::string("00") + L + "00", std::string(2, L) + "-" + std::string(2, L)},
        // A backslash makes the next character a literal and takes no position.
        {"\\000", std::string(1, L) + "00", std::string("0") + L + L},
        {"\\\\a", std::string(1, L) + "a", std::string("\\") + L},
        {"(L?)", std::string(1, L) + "L?" + L, std::string("(") + L + L + ")"},
        {"9#AaC&", "9#AaC&", std::string(6, L)},
        // A trailing backslash escapes nothing.
        {"0\\", "0", std::string(1, L)},
        {"", "", ""},
    };
    for (const Case& c : cases)
    {
        CUGEditMask mask;
        mask.Parse(c.mask);
        EXPECT_EQ(c.kinds, mask.Kinds()) << c.mask;
        EXPECT_EQ(c.literals, mask.Literals()) << c.mask;
        EXPECT_EQ(!c.kinds.empty(), mask.IsActive()) << c.mask;
    }
    CUGEditMask none;
    none.Parse(nullptr);
    EXPECT_FALSE(none.IsActive());
}

TEST(EditMask, CharactersFitTheirKindOfPosition)
{
    // Each row: a character and the kinds "09#L?Aa&C" it fits (1) or not (0).
    struct Case
    {
        unsigned char ch;
        const char* fits;
    };
    const Case cases[] = {
        {'5', "111001111"},
        {' ', "011010111"},
        {'+', "001000011"},
        {'-', "001000011"},
        {'x', "000111111"},
        {'Q', "000111111"},
        {'.', "000000011"},
        // Polish letters are letters, never digits (the UI is Polish).
        {0xB9 /* ą */, "000111111"},
        {0xA3 /* Ł */, "000111111"},
        {0x9C /* ś */, "000111111"},
        {0xDF /* ß */, "000111111"},
        // Signs above 126 are printable but no letters.
        {0xA7 /* § */, "000000011"},
        {0xBB /* » */, "000000011"},
    };
    const char kinds[] = "09#L?Aa&C";
    for (const Case& c : cases)
        for (int k = 0; k < 9; ++k)
            EXPECT_EQ(c.fits[k] == '1', CUGEditMask::Fits(kinds[k], c.ch))
                << "character " << static_cast<int>(c.ch) << " kind " << kinds[k];
    // A literal position takes whatever is typed over it.
    EXPECT_TRUE(CUGEditMask::Fits(L, 'z'));
}

TEST(EditMask, ApplyForcesTextThroughTheMask)
{
    struct Case
    {
        const char* mask;
        const char* text;
        const char* result;
    };
    const Case cases[] = {
        {"00-00", "12-34", "12-34"},
        {"00-00", "1234", "12-34"},
        {"000", "1a2", "12"},
        // Stops where the text ends: no trailing literal for a short text.
        {"00-00", "12", "12"},
        {"00-00", "", ""},
        // Stops where the positions end, however long the text.
        {"00-00", "123456789", "12-34"},
        {"0", "\xB9\xB9\xB9", ""},
        {"LL",
         "\xB9"
         "b7",
         "\xB9"
         "b"},
        {"\\000", "99", "099"},
        {"(000)", "12", "(12"},
    };
    for (const Case& c : cases)
    {
        CUGEditMask mask;
        mask.Parse(c.mask);
        EXPECT_EQ(c.result, mask.Apply(c.text)) << c.mask << " / " << c.text;
    }
}
