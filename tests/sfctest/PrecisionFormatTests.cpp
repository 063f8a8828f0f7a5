// Numbers shown with a precision stored as text: the text only ever chooses
// the decimals, whatever a settings file or a drawing holds.
#include <gtest/gtest.h>

#include <string>

#include "PrecisionFormat.h"

// Accepted texts are a whole number with optional blanks or tabs around it, a sign and leading
// zeros; the result is clamped to 0..10 ("11" and overflowing digits give 10, "-1" gives 0), and
// anything else gives 2.
TEST(PrecisionFormat, TheTextIsAWholeNumberClampedOrTheDefault)
{
    struct Case
    {
        const char* text;
        int digits;
    };
    const Case cases[] = {
        {"2", 2},
        {"0", 0},
        {"10", 10},
        {"3", 3},
        {" 4 ", 4},
        {"+5", 5},
        {"007", 7},
        {"11", 10},
        {"-1", 0},
        {"-0", 0},
        {"99999999999999999999999", 10},
        {"", 2},
        {"s", 2},
        {"%n", 2},
        {"3.5", 2},
        {"3x", 2},
        {"x3", 2},
        {"-", 2},
        {"3 4", 2},
        {".2", 2},
        {"2f", 2},
        {"*", 2},
        {"\t6\t", 6},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetPrecisionDigits(c.text), c.digits) << '"' << c.text << '"';
    // A null pointer takes the same default as an empty text.
    EXPECT_EQ(GetPrecisionDigits(nullptr), 2);
}

TEST(PrecisionFormat, FormatsWithTheDecimalsItStandsFor)
{
    struct Case
    {
        double value;
        const char* precision;
        const char* text;
    };
    // Precision texts follow the same rule: "%s" gives 2 decimals, "20" gives 10 and "-3" gives 0;
    // -0.004 keeps its minus sign at two decimals.
    const Case cases[] = {
        {3.14159, "3", "3.142"}, {3.14159, "%s", "3.14"},          {-12.5, "1", "-12.5"},
        {2.75, "0", "3"},        {1.0, "20", "1.0000000000"},      {0.5, "-3", "0"},
        {-0.004, "2", "-0.00"},  {1234567.891, "2", "1234567.89"}, {1.0 / 3, "%n%n%n", "0.33"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(FormatWithPrecision(c.value, c.precision), c.text) << c.value << " with \"" << c.precision << '"';

    // the largest values stay whole numbers of their full length
    const CString huge = FormatWithPrecision(1e300, "10");
    // 1e300 prints its 301 integer digits, then the point and 10 decimals: 301 + 11 = 312.
    EXPECT_EQ(huge.GetLength(), 301 + 11);
    EXPECT_STREQ(FormatWithDigits(2.5, 99), "2.5000000000");
    // A digit count is clamped the same way: 99 gives 10 and -1 gives 0.
    EXPECT_STREQ(FormatWithDigits(2.5, -1), "2");
}
