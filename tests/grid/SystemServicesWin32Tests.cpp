// The system services over Win32 under wine: the real GetNumberFormatA,
// GetLocaleInfoA and automation date and currency conversions for pl-PL and
// en-US, and the portable stand-in the native build uses, checked against them.
#include <gtest/gtest.h>

#include <windows.h>

#include <cmath>
#include <string>

#include "UGCell.h"
#include "UGPortableSystem.h"
#include "UGSystemServicesWin32.h"

namespace
{
// NameOf maps this identifier to "pl-PL" and every other one to "en-US", so only kPolish and
// kEnglish may be passed where a name is needed.
const LCID kPolish = 0x415;
const LCID kEnglish = 0x409;

const char* NameOf(LCID lcid)
{
    return lcid == kPolish ? "pl-PL" : "en-US";
}

// Shows value through a fresh cell while system is the active services, and returns the cell's
// display text. The scope lasts to the end of the function, so GetDisplayText reads this system's
// locale. Any decimals below zero leaves the cell's own decimal count, and a null text comes back
// as "(null)" so that EXPECT_EQ can still compare it.
std::string Shown(CUGSystemServices& system, double value, int decimals)
{
    CUGSystemServicesScope scope(&system);
    CUGCell cell;
    cell.SetNumberValue(value);
    if (decimals >= 0)
        cell.SetDecimalCount(decimals);
    const char* text = cell.GetDisplayText();
    return text ? text : "(null)";
}

// Bytes from 0x80 up become the four characters \xNN, and every other byte is copied. A failed
// comparison then prints readable text: a single byte 0xA0 becomes "\xA0".
std::string Escaped(const std::string& text)
{
    std::string out;
    char buffer[8];
    for (unsigned char c : text)
    {
        if (c >= 0x80)
        {
            snprintf(buffer, sizeof buffer, "\\x%02X", c);
            out += buffer;
        }
        else
            out += static_cast<char>(c);
    }
    return out;
}
} // namespace

// One row of the number table: the locale, the value, the decimal count passed to Shown (-1 keeps
// the default) and the exact bytes expected.
struct Win32NumberCase
{
    LCID lcid;
    double value;
    int decimals;
    const char* shown;
};

class Win32NumberDisplay : public ::testing::TestWithParam<Win32NumberCase>
{
};

TEST_P(Win32NumberDisplay, RealGetNumberFormatShowsTheNumber)
{
    const Win32NumberCase& c = GetParam();
    CUGWin32System system(c.lcid);
    // Both sides are escaped, so a mismatch in a separator byte shows its code in the failure
    // message.
    EXPECT_EQ(Escaped(c.shown), Escaped(Shown(system, c.value, c.decimals))) << NameOf(c.lcid) << " " << c.value;
}

// With -1 the default count applies. 1.23456789 comes out with six decimals, "1,234568", rounded
// at the sixth digit. 1e20 is grouped across all 21 digits.
INSTANTIATE_TEST_SUITE_P(Grid, Win32NumberDisplay,
                         ::testing::Values(Win32NumberCase{kPolish, 0.5, -1, "0,5"},
                                           Win32NumberCase{kPolish, 1234.5, 2,
                                                           "1\xA0"
                                                           "234,50"},
                                           Win32NumberCase{kPolish, 12, -1, "12"}, Win32NumberCase{kPolish, 0, -1, "0"},
                                           Win32NumberCase{kPolish, 1.23456789, -1, "1,234568"},
                                           Win32NumberCase{kPolish, -1234567.125, 3,
                                                           "-1\xA0"
                                                           "234\xA0"
                                                           "567,125"},
                                           Win32NumberCase{kEnglish, 0.5, -1, "0.5"},
                                           Win32NumberCase{kEnglish, 1234.5, 2, "1,234.50"},
                                           Win32NumberCase{kEnglish, 1e20, -1, "100,000,000,000,000,000,000"}));

// The portable services must agree with the real ones wherever the tests of
// the native build lean on them.
TEST(PortableAgainstWin32, NumbersShowTheSame)
{
    // Besides the plain values, 0.1 + 0.2 and 1.005 have binary forms that lie close to a rounding
    // edge, and 1e15 and 0.000123 test the long and the tiny ends. Both services must round each
    // of them the same way.
    const double values[] = {0.5,  -0.5,           12,       1234.5, -1234567.125, 0.1 + 0.2,
                             1e15, 987654321.0123, 0.000123, -42,    1.005,        99999.9999};
    // Decimal counts from the default (-1) through 15, each crossed with every value in both
    // locales.
    const int decimals[] = {-1, 0, 1, 2, 3, 9, 15};
    for (LCID lcid : {kPolish, kEnglish})
    {
        CUGWin32System real(lcid);
        CUGPortableSystem portable(NameOf(lcid));
        for (double v : values)
            for (int d : decimals)
                EXPECT_EQ(Escaped(Shown(real, v, d)), Escaped(Shown(portable, v, d)))
                    << NameOf(lcid) << " " << v << " decimals " << d;
    }
}

TEST(PortableAgainstWin32, LocaleItems)
{
    const UGLocaleItem items[] = {UGLocaleItem::DecimalSeparator, UGLocaleItem::ThousandSeparator,
                                  UGLocaleItem::CurrencySymbol, UGLocaleItem::LeadingZero,
                                  UGLocaleItem::NegativeNumber};
    for (LCID lcid : {kPolish, kEnglish})
    {
        CUGWin32System real(lcid);
        CUGPortableSystem portable(NameOf(lcid));
        for (UGLocaleItem item : items)
            EXPECT_EQ(Escaped(real.GetLocaleText(item)), Escaped(portable.GetLocaleText(item)))
                << NameOf(lcid) << " item " << static_cast<int>(item);
    }
}

TEST(PortableAgainstWin32, AutomationDates)
{
    // Each row is year, month, day, hour, minute, second. The rows include the automation epoch, a
    // moment just before it, the last second of year 9999 and a date in year 100.
    const int dates[][6] = {{2024, 2, 29, 13, 45, 30}, {1899, 12, 30, 0, 0, 0}, {1899, 12, 29, 6, 0, 0},
                            {1900, 1, 1, 0, 0, 1},     {2000, 1, 1, 0, 0, 0},   {9999, 12, 31, 23, 59, 59},
                            {100, 1, 1, 12, 0, 0},     {1850, 6, 15, 18, 30, 0}};
    CUGWin32System real(kPolish);
    CUGPortableSystem portable("pl-PL");
    for (const auto& p : dates)
    {
        // a and b start unequal, so a call that reported success without writing its result fails
        // the comparison below.
        double a = -1, b = -2;
        ASSERT_TRUE(real.DateFromParts(p[0], p[1], p[2], p[3], p[4], p[5], a)) << p[0] << "-" << p[1] << "-" << p[2];
        ASSERT_TRUE(portable.DateFromParts(p[0], p[1], p[2], p[3], p[4], p[5], b));
        EXPECT_NEAR(a, b, 1e-9) << p[0] << "-" << p[1] << "-" << p[2];
        int back[6];
        // The round trip is crossed: the portable services take apart the real services' value,
        // and the real services take apart the portable value.
        ASSERT_TRUE(portable.DateToParts(a, back));
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(p[i], back[i]) << "part " << i << " of " << a;
        ASSERT_TRUE(real.DateToParts(b, back));
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(p[i], back[i]) << "part " << i << " of " << b;
    }
    double date = 0;
    // Month 13 must fail in both services.
    EXPECT_FALSE(real.DateFromParts(2024, 13, 1, 0, 0, 0, date));
    EXPECT_FALSE(portable.DateFromParts(2024, 13, 1, 0, 0, 0, date));
}

TEST(PortableAgainstWin32, DateTextsAndCurrency)
{
    for (LCID lcid : {kPolish, kEnglish})
    {
        CUGWin32System real(lcid);
        CUGPortableSystem portable(NameOf(lcid));
        // After formatting, both services must read the real services' text back to the same date,
        // within 1e-6 of a day.
        for (double date : {45351.5732638889, 45351.0, 36526.25})
        {
            std::string a, b;
            ASSERT_TRUE(real.FormatDate(date, a));
            ASSERT_TRUE(portable.FormatDate(date, b));
            EXPECT_EQ(a, b) << NameOf(lcid) << " " << date;
            double parsedReal = -1, parsedPortable = -2;
            ASSERT_TRUE(real.ParseDate(a.c_str(), parsedReal)) << a;
            ASSERT_TRUE(portable.ParseDate(a.c_str(), parsedPortable)) << a;
            EXPECT_NEAR(date, parsedReal, 1e-6) << a;
            EXPECT_NEAR(date, parsedPortable, 1e-6) << a;
        }
        double date = 0;
        // A word that is not a date must fail in both services.
        EXPECT_FALSE(real.ParseDate("wczoraj", date));
        EXPECT_FALSE(portable.ParseDate("wczoraj", date));
    }
    CUGWin32System polish(kPolish);
    CUGPortableSystem portable("pl-PL");
    // A sum with the currency symbol, one with grouped thousands and a negative one; both parsers
    // must give the same double for each.
    for (const char* text : {"12,50 z\xB3",
                             "1\xA0"
                             "234,56",
                             "-3,25"})
    {
        double a = 0, b = 0;
        ASSERT_TRUE(polish.ParseCurrency(text, a)) << Escaped(text);
        ASSERT_TRUE(portable.ParseCurrency(text, b)) << Escaped(text);
        EXPECT_DOUBLE_EQ(a, b) << Escaped(text);
    }
    double value = 0;
    // A word with no number in it must fail in both services.
    EXPECT_FALSE(polish.ParseCurrency("dwa", value));
    EXPECT_FALSE(portable.ParseCurrency("dwa", value));
}

TEST(Win32Cell, ParsesAndChangesTypeWithTheRealLocale)
{
    CUGWin32System polish(kPolish);
    // The Polish services stay active for every call in this test, including the cell methods that
    // do not take a system.
    CUGSystemServicesScope scope(&polish);
    double value = 0;
    // ParseLocaleNumber returns 0 when the whole text is a number, and 1 when text is left over,
    // as with "12x".
    EXPECT_EQ(0, CUGCell::ParseLocaleNumber("1\xA0"
                                            "234,5",
                                            &value));
    EXPECT_EQ(1234.5, value);
    EXPECT_EQ(1, CUGCell::ParseLocaleNumber("12x", &value));
    // The editor shows numbers with a point: it reads back in a comma locale.
    EXPECT_EQ(0, CUGCell::ParseLocaleNumber("1234.6", &value));
    EXPECT_EQ(1234.6, value);
    CUGCell cell;
    cell.SetString("12,50 z\xB3");
    // Changing the type to currency parses the string under the active locale. The symbol is
    // accepted, and the value becomes 12.5.
    EXPECT_EQ(0, cell.ChangeDataType(CELLVALUE_CURRENCY));
    EXPECT_EQ(12.5, cell.GetNumberValue());
    CUGCell date;
    // The arguments run from seconds up to year. The display text follows the locale's
    // day.month.year order.
    EXPECT_EQ(0, date.SetDateTimeValue(30, 45, 13, 29, 2, 2024));
    EXPECT_STREQ("29.02.2024 13:45:30", date.GetDisplayText());
}

TEST(Win32Cell, HugeNumbersFitTheBuffers)
{
    CUGWin32System polish(kPolish);
    // Wine's GetNumberFormatA refuses a text this long; the digits then come
    // ungrouped (301 characters), grouped they would be 401.
    const std::string huge = Shown(polish, 1e300, -1);
    // 1e300 prints as 301 digits. Grouping in threes adds 100 one-byte separators, giving 401.
    EXPECT_TRUE(huge.size() == 301u || huge.size() == 401u) << huge.size();
    EXPECT_EQ('1', huge[0]);
    const std::string withDecimals = Shown(polish, 1e300, 1000);
    EXPECT_EQ('1', withDecimals[0]);
    // With 1000 decimals, the last 1001 characters are the comma and 1000 zeros.
    EXPECT_EQ("," + std::string(1000, '0'), withDecimals.substr(withDecimals.size() - 1001));
    EXPECT_EQ("inf", Shown(polish, INFINITY, -1));
}

TEST(Win32Cell, DefaultServicesAreTheSystemsOwn)
{
    CUGCell cell;
    // With no services scope active, the cell's fill colours are the ones GetSysColor reports.
    EXPECT_EQ(::GetSysColor(COLOR_WINDOW), cell.GetFillColor());
    EXPECT_EQ(::GetSysColor(COLOR_HIGHLIGHT), cell.GetSelectedFillColor());
}
