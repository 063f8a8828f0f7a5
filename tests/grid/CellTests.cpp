// The cell value: mask and merge rules, numbers shown in the user's format,
// parsing, type changes, extra data and snapshots.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "UGCell.h"
#include "UGPortableSystem.h"

namespace
{
// Holds an English and a Polish system. Each test hands one to a CUGSystemServicesScope before
// making cells, and the number tests below show the display text following it.
class CellTest : public ::testing::Test
{
protected:
    CUGPortableSystem english{"en-US"};
    CUGPortableSystem polish{"pl-PL"};
};

// A null display text becomes "(null)", because building a std::string from a null pointer is
// undefined behaviour; fresh and emptied cells have no text.
std::string Shown(CUGCell& cell)
{
    const char* text = cell.GetDisplayText();
    return text ? text : "(null)";
}
} // namespace

TEST_F(CellTest, FreshCellHasTheDefaultMaskAndGetterDefaults)
{
    CUGSystemServicesScope scope(&english);
    CUGCell cell;
    // The whole default mask is compared at once; the getters below then show what each property
    // reads as.
    EXPECT_EQ(0x8008788u, cell.GetPropertyMask());
    EXPECT_EQ(CELLVALUE_STRING, cell.GetDataType());
    EXPECT_EQ(0, cell.GetUserValue()); // set to -1, but its bit is clear
    EXPECT_EQ(0, cell.GetCellTypeIndex());
    EXPECT_EQ(nullptr, cell.GetDisplayText());
    EXPECT_EQ(nullptr, cell.GetAuxText());
    EXPECT_EQ(1, cell.GetTextAlignment());
    EXPECT_EQ(UGRgb(255, 255, 255), cell.GetFillColor());
    EXPECT_EQ(1, cell.GetUseVisualStyle());
    // With all three out pointers null, the call still returns 1.
    EXPECT_EQ(1, cell.GetJoinInfo(nullptr, nullptr, nullptr));
}

TEST_F(CellTest, TextSettersFollowTheirBits)
{
    CUGSystemServicesScope scope(&english);
    CUGCell cell;
    // An empty string leaves the text bit clear and the display text null, so appending to it
    // fails with 1 and sets nothing.
    cell.SetString("");
    EXPECT_FALSE(cell.TestProperty(CELLPROP_TEXT));
    EXPECT_EQ(nullptr, cell.GetDisplayText());
    EXPECT_EQ(1, cell.AppendString("x"));
    EXPECT_FALSE(cell.TestProperty(CELLPROP_TEXT));

    cell.SetString("ab");
    // With text present, AppendString returns 0 and joins the strings, giving "abc" of length 3.
    EXPECT_EQ(0, cell.AppendString("c"));
    EXPECT_EQ("abc", Shown(cell));
    EXPECT_EQ(3, cell.GetTextLength());

    // The test only stores this pointer and compares what comes back, so any address serves;
    // setting null clears the bitmap bit.
    CBitmap* bitmap = reinterpret_cast<CBitmap*>(&cell);
    cell.SetBitmapObject(bitmap);
    EXPECT_EQ(bitmap, cell.GetBitmapObject());
    cell.SetBitmapObject(nullptr);
    EXPECT_FALSE(cell.TestProperty(CELLPROP_BITMAP));
    // A null format object returns 1 and leaves the format bit clear.
    EXPECT_EQ(1, cell.SetFormatObject(nullptr));
    EXPECT_FALSE(cell.TestProperty(CELLPROP_FORMAT));
    cell.SetReadOnlyFlag(7);
    // A nonzero read-only flag, here 7, reads back as 1.
    EXPECT_EQ(1, cell.GetReadOnlyFlag());
}

// One display case: the locale of the system, the number, the decimal count to set and the text
// the cell must show.
struct NumberCase
{
    const char* locale;
    double value;
    int decimals; // -1: none set
    const char* shown;
};

class NumberDisplay : public ::testing::TestWithParam<NumberCase>
{
};

TEST_P(NumberDisplay, FormatsInTheUsersLocale)
{
    const NumberCase& c = GetParam();
    CUGPortableSystem system(c.locale);
    CUGSystemServicesScope scope(&system);
    CUGCell cell;
    cell.SetNumberValue(c.value);
    // A negative count in the case means the decimal count is never set, so the cell uses its
    // default places.
    if (c.decimals >= 0)
        cell.SetDecimalCount(c.decimals);
    EXPECT_EQ(c.shown, Shown(cell)) << c.locale << " " << c.value << " decimals " << c.decimals;
    // The number stays when its text is rebuilt.
    EXPECT_EQ(c.value, cell.GetNumberValue());
}

INSTANTIATE_TEST_SUITE_P(
    Cell, NumberDisplay,
    ::testing::Values(NumberCase{"pl-PL", 0.5, -1, "0,5"}, NumberCase{"pl-PL", 12, -1, "12"},
                      NumberCase{"pl-PL", 0, -1, "0"},
                      NumberCase{"pl-PL", 1234.5, 2,
                                 "1\xA0"
                                 "234,50"},
                      NumberCase{"pl-PL", -1234567.125, 3,
                                 "-1\xA0"
                                 "234\xA0"
                                 "567,125"},
                      NumberCase{"pl-PL", 1.23456789, -1, "1,234568"}, NumberCase{"pl-PL", 1e-7, -1, "0"},
                      NumberCase{"pl-PL", 0.1 + 0.2, -1, "0,3"},
                      NumberCase{"pl-PL", 1234567.0, -1,
                                 "1\xA0"
                                 "234\xA0"
                                 "567"},
                      NumberCase{"pl-PL", -0.25, -1, "-0,25"}, NumberCase{"pl-PL", 2.46, 1, "2,5"},
                      NumberCase{"en-US", 0.5, -1, "0.5"}, NumberCase{"en-US", 1234.5, 2, "1,234.50"},
                      NumberCase{"en-US", 100, -1, "100"}, NumberCase{"en-US", 1e20, -1, "100,000,000,000,000,000,000"},
                      NumberCase{"en-US", 0.000001, -1, "0.000001"},
                      NumberCase{"en-US", 1.5, 30, "1.500000000000000000000000000000"}));

TEST_F(CellTest, HugeNumbersAndDecimalCountsStayInBounds)
{
    CUGSystemServicesScope scope(&polish);
    CUGCell cell;
    cell.SetNumberValue(1e300);
    const std::string huge = Shown(cell);
    // 1e300 shows all of its whole digits: the 301 digits, in groups of three after the leading 1,
    // need 100 separators of one byte each.
    EXPECT_EQ('1', huge[0]);
    EXPECT_EQ(301u + 100u, huge.size()); // 301 digits and 100 separators
    cell.SetDecimalCount(1000);
    EXPECT_EQ(1000, cell.GetDecimalCount());
    const std::string withDecimals = Shown(cell);
    // 1000 places add the comma and 1000 zeros, 1001 characters.
    EXPECT_EQ(huge.size() + 1001, withDecimals.size());
    EXPECT_EQ("," + std::string(1000, '0'), withDecimals.substr(withDecimals.size() - 1001));
    // Past the places a double has, a count adds nothing but would exhaust memory.
    cell.SetDecimalCount(2000000000);
    EXPECT_EQ(2000000000, cell.GetDecimalCount());
    // The text grows by only 1075: the comma and 1074 places, the most an exact double can need,
    // since the smallest subnormal is 2 to the power -1074.
    EXPECT_EQ(huge.size() + 1075, Shown(cell).size());
    cell.SetDecimalCount(-3);
    // A negative count adds no places, so the text is the same as with no count set.
    EXPECT_EQ(huge, Shown(cell));

    // Six places, as the user's number format shows them.
    cell.SetNumberValue(-1e-300);
    cell.DropProperty(CELLPROP_DECIMALS);
    // With the count dropped, the six default places round -1e-300 to zero while the sign stays,
    // giving "-0".
    EXPECT_EQ("-0", Shown(cell));
    EXPECT_EQ(-1e-300, cell.GetNumberValue()) << "the number itself stays";
}

TEST_F(CellTest, WithoutLocaleFormatTheNumberKeepsItsPoint)
{
    CUGSystemServicesScope scope(&polish);
    CUGCell cell;
    cell.SetNumberValue(1.25);
    // Setting this bit makes the Polish system keep the point, "1.25", instead of a comma.
    cell.SetPropertyMask(cell.GetPropertyMask() | CELLPROP_NOLOCALEFORMAT);
    EXPECT_EQ("1.25", Shown(cell));
}

TEST_F(CellTest, NotFiniteNumbersShowWithoutCrashing)
{
    CUGSystemServicesScope scope(&english);
    CUGCell cell;
    cell.SetNumberValue(INFINITY);
    // Infinity shows as "inf", and NaN gets some display text rather than a null one.
    EXPECT_EQ("inf", Shown(cell));
    cell.SetNumberValue(NAN);
    EXPECT_NE(nullptr, cell.GetDisplayText());
    int i = 5;
    cell.SetNumberValue(1e30);
    // 1e30 is out of range for an int, so it clamps to 2147483647, and the call still returns 0.
    EXPECT_EQ(0, cell.GetNumberAsInt(&i));
    EXPECT_EQ(2147483647, i);
    cell.SetNumberValue(-2.9);
    // -2.9 becomes -2: the fraction is cut toward zero, not rounded.
    EXPECT_EQ(0, cell.GetNumberAsInt(&i));
    EXPECT_EQ(-2, i);
    float f = 0;
    cell.SetNumberValue(-1e300);
    // -1e300 is past the float range, so the float becomes negative infinity.
    EXPECT_EQ(0, cell.GetNumberAsFloat(&f));
    EXPECT_TRUE(std::isinf(f) && f < 0);
    long l = 0;
    EXPECT_EQ(0, cell.GetNumberAsLong(&l));
    EXPECT_LT(l, 0);
    CUGCell empty;
    // A cell with no number returns 1 from GetNumberAsDouble, here with a null out pointer.
    EXPECT_EQ(1, empty.GetNumberAsDouble(nullptr));
}

// A result of 0 means the whole text parsed and value is expected. A result of 1 means failure,
// with the out value left alone.
struct ParseCase
{
    const char* locale;
    const char* text;
    int result;
    double value;
};

class LocaleNumberParse : public ::testing::TestWithParam<ParseCase>
{
};

TEST_P(LocaleNumberParse, WholeTextOrFailure)
{
    const ParseCase& c = GetParam();
    CUGPortableSystem system(c.locale);
    CUGSystemServicesScope scope(&system);
    double value = -99;
    EXPECT_EQ(c.result, CUGCell::ParseLocaleNumber(c.text, &value)) << c.locale << " '" << c.text << "'";
    // On failure the value must still be -99, the number put in before the call.
    EXPECT_DOUBLE_EQ(c.result == 0 ? c.value : -99, value) << c.text;
}

// Group separators, a decimal sign, surrounding spaces and trailing text after a space, as in the
// second case, are accepted, but any other leftover fails: "12x", "1,2,3", "1e5", "0x10" and "12
// 3". Under pl-PL a point also works as the decimal sign, so "1.5" and "1234.5" parse while
// "1.234,5" fails. Under en-US, "$12.25" and "+.5" parse and "inf" does not.
INSTANTIATE_TEST_SUITE_P(Cell, LocaleNumberParse,
                         ::testing::Values(ParseCase{"pl-PL", "1234,5", 0, 1234.5},
                                           ParseCase{"pl-PL",
                                                     "1\xA0"
                                                     "234,50 z\xB3",
                                                     0, 1234.5},
                                           ParseCase{"pl-PL", " -0,25 ", 0, -0.25}, ParseCase{"pl-PL", "12x", 1, 0},
                                           ParseCase{"pl-PL", "abc", 1, 0}, ParseCase{"pl-PL", "", 1, 0},
                                           ParseCase{"pl-PL", "-", 1, 0}, ParseCase{"pl-PL", "1.5", 0, 1.5},
                                           ParseCase{"pl-PL", "1234.5", 0, 1234.5}, ParseCase{"pl-PL", "1.234,5", 1, 0},
                                           ParseCase{"pl-PL", "1,2,3", 1, 0}, ParseCase{"pl-PL", "1e5", 1, 0},
                                           ParseCase{"pl-PL", "0x10", 1, 0}, ParseCase{"en-US", "1,234.5", 0, 1234.5},
                                           ParseCase{"en-US", "$12.25", 0, 12.25}, ParseCase{"en-US", "12 3", 1, 0},
                                           ParseCase{"en-US", "+.5", 0, 0.5}, ParseCase{"en-US", "inf", 1, 0}));

TEST_F(CellTest, BoolValues)
{
    CUGSystemServicesScope scope(&polish);
    CUGCell cell;
    const struct
    {
        const char* text;
        int expected;
    } cases[] = {{"True", 1}, {"0", 0}, {"2", 1}, {"false", 0}, {"t", 1}, {"-3", 0}};
    for (const auto& c : cases)
    {
        cell.SetString(c.text);
        EXPECT_EQ(c.expected, cell.GetBoolValue()) << c.text;
    }
    // Any nonzero value is stored as true and shown as "1", and the data type becomes bool.
    cell.SetBoolValue(5);
    EXPECT_EQ("1", Shown(cell));
    EXPECT_EQ(CELLVALUE_BOOL, cell.GetDataType());
    int flag = -1;
    // The static parser writes 0 for "F" and 1 for "yes".
    CUGCell::ParseBoolText("F", &flag);
    EXPECT_EQ(0, flag);
    CUGCell::ParseBoolText("yes", &flag);
    EXPECT_EQ(1, flag);
}

TEST_F(CellTest, ChangeDataTypeToNumberParsesOrChangesNothing)
{
    CUGSystemServicesScope scope(&polish);
    CUGCell cell;
    cell.SetString("1234,5");
    // The Polish text "1234,5" parses to 1234.5 and the call returns 0. The display is then
    // rebuilt in the Polish format, with a group separator after the 1.
    EXPECT_EQ(0, cell.ChangeDataType(CELLVALUE_NUMBER));
    EXPECT_EQ(CELLVALUE_NUMBER, cell.GetDataType());
    EXPECT_EQ(1234.5, cell.GetNumberValue());
    EXPECT_EQ("1\xA0"
              "234,5",
              Shown(cell));

    CUGCell bad;
    bad.SetString("12x");
    // Text that does not parse returns 1 and keeps both the string type and the text. An unknown
    // type number, 9, also returns 1.
    EXPECT_EQ(1, bad.ChangeDataType(CELLVALUE_NUMBER));
    EXPECT_EQ(CELLVALUE_STRING, bad.GetDataType());
    EXPECT_EQ("12x", Shown(bad));
    EXPECT_EQ(1, bad.ChangeDataType(9));
}

TEST_F(CellTest, ChangeDataTypeToCurrencyKeepsTheFraction)
{
    CUGSystemServicesScope scope(&polish);
    CUGCell text;
    text.SetString("12,50 z\xB3");
    // The text after the number is skipped, and "12,50" becomes 12.5 with the currency type.
    EXPECT_EQ(0, text.ChangeDataType(CELLVALUE_CURRENCY));
    EXPECT_EQ(12.5, text.GetNumberValue());
    EXPECT_EQ(CELLVALUE_CURRENCY, text.GetDataType());

    CUGCell number;
    number.SetNumberValue(3.14159);
    EXPECT_EQ(0, number.ChangeDataType(CELLVALUE_CURRENCY));
    // A number turned into currency shows two places, here with a point, while the number keeps
    // all of 3.14159.
    EXPECT_EQ("3.14", Shown(number));
    EXPECT_EQ(3.14159, number.GetNumberValue());

    CUGCell junk;
    junk.SetString("dwa");
    // "dwa" holds no number, so the change returns 1 and the type stays string.
    EXPECT_EQ(1, junk.ChangeDataType(CELLVALUE_CURRENCY));
    EXPECT_EQ(CELLVALUE_STRING, junk.GetDataType());
}

TEST_F(CellTest, ChangeDataTypeBackToTextKeepsTheNumberShown)
{
    CUGSystemServicesScope scope(&polish);
    CUGCell cell;
    cell.SetNumberValue(2.5);
    // Turning a number back into a string keeps the text it showed, "2,5" in the Polish format.
    EXPECT_EQ(0, cell.ChangeDataType(CELLVALUE_STRING));
    EXPECT_EQ("2,5", Shown(cell));
    // The same type again with its bit set changes nothing.
    cell.SetString("x");
    // Changing to the type the cell already has returns 0 and leaves "x" as it is.
    EXPECT_EQ(0, cell.ChangeDataType(CELLVALUE_STRING));
    EXPECT_EQ("x", Shown(cell));
}

TEST_F(CellTest, DatesTravelThroughTheNumber)
{
    CUGSystemServicesScope scope(&polish);
    CUGCell cell;
    // The parts go in as seconds, minutes, hours, day, month and year. 29 February 2024 exists, so
    // the call returns 0.
    EXPECT_EQ(0, cell.SetDateTimeValue(30, 45, 13, 29, 2, 2024));
    EXPECT_EQ(CELLVALUE_DATETIME, cell.GetDataType());
    EXPECT_EQ("29.02.2024 13:45:30", Shown(cell));
    // The whole part counts days and the fraction is the time of day: 13:45:30 is 49530 of 86400
    // seconds, which is 0.5732638889.
    EXPECT_NEAR(45351.5732638889, cell.GetNumberValue(), 1e-9);

    int s, mi, h, d, mo, y;
    // The type, not the aux text, says the number is the date.
    cell.SetAuxText("a caption");
    // The caption stays in the aux text and the text is cleared, yet the parts still come from the
    // date set next.
    cell.SetString("");
    cell.SetDateTimeValue(0, 0, 0, 1, 1, 2000);
    EXPECT_EQ(0, cell.GetDateTimeParts(&s, &mi, &h, &d, &mo, &y));
    EXPECT_EQ(2000, y);
    EXPECT_EQ(1, mo);
    EXPECT_EQ(1, d);

    CUGCell text;
    text.SetString("31.12.1999 23:59:58");
    // Text in the display format parses back into parts, here the year 1999 and 58 seconds.
    text.GetDateTimeParts(&s, &mi, &h, &d, &mo, &y);
    EXPECT_EQ(1999, y);
    EXPECT_EQ(58, s);
    text.SetString("wczoraj");
    text.GetDateTimeParts(&s, &mi, &h, &d, &mo, &y);
    // Text that is no date sets each part checked to -1, and the static parser returns 1.
    EXPECT_EQ(-1, y);
    EXPECT_EQ(-1, s);
    EXPECT_EQ(1, CUGCell::ParseDateTimeText("wczoraj", &s, &mi, &h, &d, &mo, &y));

    // A date that does not exist changes nothing.
    CUGCell none;
    none.SetString("keep");
    // 30 February 2023 does not exist, so the call returns 1 and the text "keep" stays.
    EXPECT_EQ(1, none.SetDateTimeValue(0, 0, 0, 30, 2, 2023));
    EXPECT_EQ("keep", Shown(none));

    CUGCell change;
    change.SetString("01.03.2024");
    EXPECT_EQ(0, change.ChangeDataType(CELLVALUE_DATETIME));
    // A date without a time turns into a whole day count, one more than that of 29 February 2024.
    EXPECT_NEAR(45352.0, change.GetNumberValue(), 1e-9);
}

// ---- Merge rules ----------------------------------------------------------

TEST_F(CellTest, MergeKeepsTheDestinationsMaskAndAddsTheSourcesBits)
{
    CUGSystemServicesScope scope(&english);
    CUGCell column;
    column.SetFillColor(UGRgb(1, 2, 3));
    column.SetUserValue(7);
    CUGCell stored;
    // With a mask of 0, only the text bit set by SetString is on in stored.
    stored.SetPropertyMask(0);
    stored.SetString("A");

    CUGCell read;
    read.SetPropertyMask(0);
    // read takes column's mask and values. The merge then adds stored's text, while the fill color
    // and user value from column stay.
    read.CopyFrom(&column);
    read.MergeFrom(&stored);
    EXPECT_EQ("A", Shown(read));
    EXPECT_EQ(UGRgb(1, 2, 3), read.GetFillColor());
    EXPECT_EQ(7, read.GetUserValue());

    // A copy takes the source's mask: what the source did not set is dropped.
    CUGCell copy;
    copy.SetUserValue(9);
    stored.CopyTo(&copy);
    EXPECT_EQ(stored.GetPropertyMask(), copy.GetPropertyMask());
    // The copy loses its own user value 9 because the copied mask has no user value bit, so the
    // getter reads 0.
    EXPECT_EQ(0, copy.GetUserValue());
}

TEST_F(CellTest, ExtraDataIsSharedByCopiesAndFreedByTheLast)
{
    CUGSystemServicesScope scope(&english);
    CUGCell owner;
    auto* block = static_cast<unsigned char*>(owner.AllocateExtraData(8));
    ASSERT_NE(nullptr, block);
    block[0] = 42;
    {
        CUGCell copy;
        // The copy shares the owner's block and size rather than getting a block of its own.
        copy.CopyFrom(&owner);
        EXPECT_EQ(block, copy.GetExtraData());
        EXPECT_EQ(8u, copy.GetExtraDataSize());
        // Copy construction shares the block as well, leaving three cells that hold it.
        CUGCell assigned = copy;
        // Freeing one copy's hold leaves the others' block alive.
        owner.FreeExtraData();
        EXPECT_EQ(nullptr, owner.GetExtraData());
        EXPECT_EQ(42, static_cast<unsigned char*>(assigned.GetExtraData())[0]);
        // Discarding a snapshot on the copy leaves the shared block untouched too.
        copy.DiscardSnapshot();
        EXPECT_EQ(42, static_cast<unsigned char*>(assigned.GetExtraData())[0]);
    }
    // A reallocation replaces only this cell's block.
    CUGCell a, b;
    a.AllocateExtraData(4);
    b.CopyFrom(&a);
    void* newBlock = a.AllocateExtraData(16);
    // a gets a new block of 16 bytes, while b keeps the old block of 4.
    EXPECT_NE(newBlock, b.GetExtraData());
    EXPECT_EQ(4u, b.GetExtraDataSize());
}

TEST_F(CellTest, SourceWithoutExtraDataTouchesNoBlock)
{
    CUGSystemServicesScope scope(&english);
    CUGCell destination;
    void* block = destination.AllocateExtraData(4);
    CUGCell style;
    style.SetPropertyMask(0);
    style.SetFillColor(UGRgb(9, 9, 9));
    // The style has no extra data, so merging leaves the destination's block and its bit in place.
    destination.MergeFrom(&style);
    EXPECT_EQ(block, destination.GetExtraData());
    EXPECT_TRUE(destination.TestProperty(CELLPROP_EXTRADATA));

    CUGCell plain, other;
    // Copying between two cells that never allocated leaves both without a block.
    plain.CopyFrom(&other);
    EXPECT_EQ(nullptr, plain.GetExtraData());
    EXPECT_EQ(nullptr, other.GetExtraData());
}

TEST_F(CellTest, SnapshotsStayWithTheirCell)
{
    CUGSystemServicesScope scope(&english);
    CUGCell cell;
    cell.SetString("before");
    cell.SaveSnapshot();
    cell.SetString("after");

    CUGCell copy;
    copy.CopyFrom(&cell);
    // CopyFrom does not carry the snapshot, and neither does the copy constructor below.
    EXPECT_EQ(nullptr, copy.GetSnapshot());
    CUGCell assigned(cell);
    EXPECT_EQ(nullptr, assigned.GetSnapshot());

    // Saving again replaces the copy; restoring twice works.
    cell.SaveSnapshot();
    cell.SetString("third");
    // Restoring returns 0 and goes back to "after", the text at the second save.
    EXPECT_EQ(0, cell.RestoreSnapshot());
    EXPECT_EQ("after", Shown(cell));
    cell.SetString("fourth");
    // The snapshot survives a restore, so a second restore gives "after" again.
    EXPECT_EQ(0, cell.RestoreSnapshot());
    EXPECT_EQ("after", Shown(cell));
    cell.DiscardSnapshot();
    // With the snapshot discarded there is nothing to restore, so the call returns 1.
    EXPECT_EQ(1, cell.RestoreSnapshot());
}
