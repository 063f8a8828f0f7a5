// The digits of a numeric edit brought into shape, case by case.
#include <gtest/gtest.h>

#include <string>

#include "NumberText.h"

namespace
{
// Builds rules with '.' as the decimal separator, groups of three, two places and a leading zero.
// With maxWhole at -1, long numbers keep every whole digit, as the 400-digit case shows.
NumberTextRules Rules(char decimal = '.', int groupSize = 3, int places = 2, int leadingZero = 1, int maxWhole = -1)
{
    NumberTextRules rules;
    rules.decimalSeparator = decimal;
    rules.groupSize = groupSize;
    rules.decimalPlaces = places;
    rules.leadingZero = leadingZero;
    rules.maxWholeDigits = maxWhole;
    return rules;
}
} // namespace

TEST(NumberText, ShapesTypedDigits)
{
    struct Case
    {
        const char* typed;
        NumberTextRules rules;
        const char* shown;
        double value;
        bool minus;
    };
    // In "1.2.3" only the last '.' stays, so the digits 1, 2 and 3 read as 12.3. maxWhole 3 keeps
    // the last three whole digits: "12345.6" becomes "345.60". With maxWhole 0, "0.25" still shows
    // its leading zero. Groups of two give "12,34,56.00".
    const Case cases[] = {
        {"12345", Rules(), "12,345.00", 12345.0, false},
        {"0007.5", Rules(), "7.50", 7.5, false},
        {"0.5", Rules('.', 3, 2, 0), ".50", 0.5, false},
        {"3,75", Rules(',', 0), "3,75", 3.75, false},
        {"", Rules(), "0.00", 0.0, false},
        {"", Rules('.', 3, 2, 0), ".00", 0.0, false},
        {"", Rules('.', 3, 0), "0", 0.0, false},
        {"abc", Rules(), "0.00", 0.0, false},
        {"000", Rules(), "0.00", 0.0, false},
        // Only the last separator stays; the others were typed in error.
        {"1.2.3", Rules(), "12.30", 12.3, false},
        {"-5", Rules(), "5.00", 5.0, true},
        {"5-", Rules(), "5.00", 5.0, false},
        // Decimals beyond the places are cut, not rounded.
        {"1.239", Rules(), "1.23", 1.23, false},
        {"12.7", Rules('.', 3, 0), "12", 12.0, false},
        {"12345.6", Rules('.', 3, 2, 1, 3), "345.60", 345.6, false},
        {"0.25", Rules('.', 3, 2, 1, 0), "0.25", 0.25, false},
        {"123456", Rules('.', 2), "12,34,56.00", 123456.0, false},
        {"1,234,567.891", Rules(), "1,234,567.89", 1234567.89, false},
    };
    for (const Case& c : cases)
    {
        // The shaped text never carries a sign. A leading minus is reported in minusTyped, while a
        // trailing one is not.
        const NumberTextResult shaped = NormaliseNumberText(c.typed, c.rules);
        EXPECT_EQ(c.shown, shaped.text) << "typed " << c.typed;
        EXPECT_DOUBLE_EQ(c.value, NumberTextValue(shaped.text, c.rules)) << "typed " << c.typed;
        EXPECT_EQ(c.minus, shaped.minusTyped) << "typed " << c.typed;
    }
}

TEST(NumberText, TellsWhenTheShapeChanged)
{
    // reshaped is false only when the typed text was already in shape. Adding a group separator,
    // cutting a third decimal or cutting whole digits down to two all set it.
    EXPECT_FALSE(NormaliseNumberText("12.00", Rules()).reshaped);
    EXPECT_TRUE(NormaliseNumberText("1234.00", Rules()).reshaped);
    EXPECT_TRUE(NormaliseNumberText("1.234", Rules()).reshaped);
    EXPECT_TRUE(NormaliseNumberText("1234", Rules('.', 0, 2, 1, 2)).reshaped);
}

TEST(NumberText, KeepsEveryDigitOfALongNumber)
{
    const std::string digits(400, '7');
    // All 400 digits come back, followed by ".00".
    const NumberTextResult shaped = NormaliseNumberText(digits, Rules('.', 0));
    EXPECT_EQ(digits + ".00", shaped.text);
}
