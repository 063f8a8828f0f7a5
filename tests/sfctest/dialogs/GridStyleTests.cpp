// The grid style values: ranges and their list, font and border
// descriptors, and cell styles read from texts, coloured, aligned, bordered
// and merged.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>

#include "GridCellStyle.h"
#include "GridRange.h"

namespace
{
// ------------------------------------------------------------- ranges --

TEST(GridRange, HelpersMakeTheirKinds)
{
    // Each helper's range is compared with a brace-built one listing the kind first; the helpers
    // take their arguments in another order than the fields, so Cell(3, 7) comes out as 7, 3, 7,
    // 3.
    struct Case
    {
        const char* what;
        CGridRange range;
        CGridRange expected;
    } cases[] = {
        {"default", CGridRange(), {2, 0, 0, 0, 0}},
        {"cell", CGridRange::Cell(3, 7), {1, 7, 3, 7, 3}},
        {"block", CGridRange::Block(1, 2, 5, 9), {4, 2, 1, 9, 5}},
        {"columns", CGridRange::Columns(2, 4), {2, 2, 2, 4, 4}},
        {"one column", CGridRange::Columns(6, -1), {2, 6, 6, 6, 6}},
        {"rows", CGridRange::Rows(3, 8), {3, 3, 3, 8, 8}},
        {"one row", CGridRange::Rows(5, -3), {3, 5, 5, 5, 5}},
    };
    // The comparison is by operator==, over the kind and all four bounds.
    for (const Case& c : cases)
        EXPECT_TRUE(c.range == c.expected) << c.what;
    // AsBlock turns the range itself into a block and returns a copy of it, so both compare equal
    // afterwards.
    CGridRange range = CGridRange::Columns(2, 4);
    const CGridRange copy = range.AsBlock();
    EXPECT_EQ(GRID_RANGE_BLOCK, range.kind);
    EXPECT_TRUE(copy == range);
    const CGridRange block = CGridRange::Block(1, 2, 5, 9);
    // Spans are end minus start, with no plus one: 9 - 2 = 7 and 5 - 1 = 4.
    EXPECT_EQ(7, block.RowSpan());
    EXPECT_EQ(4, block.ColumnSpan());
}

TEST(GridRangeList, FirstOfAnEmptyListThrows)
{
    CGridRangeList list;
    // An empty list has no first range, so First throws std::invalid_argument.
    EXPECT_THROW(list.First(), std::invalid_argument);
    list.Add(CGridRange::Cell(1, 1));
    list.Add(CGridRange::Rows(0, 2));
    EXPECT_EQ(2, list.GetCount());
    // First returns the range that was added earliest.
    EXPECT_TRUE(list.First() == CGridRange::Cell(1, 1));
    list.RemoveAll();
    // After RemoveAll, First throws again.
    EXPECT_THROW(list.First(), std::invalid_argument);
}

// -------------------------------------------------------- descriptors --

TEST(GridFontStyle, SettersMarkTheirFlagsAndCompareByBytes)
{
    // A default font style has none of its four flags set.
    const CGridFontStyle empty;
    EXPECT_FALSE(empty.HasFaceName() || empty.HasSize() || empty.HasWeight() || empty.HasLogFont());
    CGridFontStyle font;
    // Each setter changes the style and returns a copy of it, so setters can be chained.
    const CGridFontStyle copy = font.SetFaceName("Tahoma");
    EXPECT_TRUE(copy == font);
    EXPECT_STREQ("Tahoma", font.GetFaceName());
    EXPECT_TRUE(font.HasFaceName());
    // A null name gives the default face name "MS Sans Serif".
    EXPECT_STREQ("MS Sans Serif", CGridFontStyle().SetFaceName(nullptr).GetFaceName());
    // A long name is cut to 31 characters.
    const std::string longName(40, 'x');
    EXPECT_EQ(31u, std::strlen(CGridFontStyle().SetFaceName(longName.c_str()).GetFaceName()));

    // Styles compare by their bytes, so the same number given as size and as weight differs, and
    // SetSize(0) differs from the default because its flag is set.
    EXPECT_TRUE(CGridFontStyle().SetSize(12) == CGridFontStyle().SetSize(12));
    EXPECT_TRUE(CGridFontStyle().SetSize(12) != CGridFontStyle().SetSize(13));
    EXPECT_TRUE(CGridFontStyle().SetSize(12) != CGridFontStyle().SetWeight(12));
    EXPECT_TRUE(CGridFontStyle() != CGridFontStyle().SetSize(0));
    GridLogFont lf = {};
    lf.lfHeight = -11;
    std::strcpy(lf.lfFaceName, "Arial");
    // A logical font is stored whole, and its height reads back unchanged.
    const CGridFontStyle withLogFont = CGridFontStyle().SetLogFont(lf);
    EXPECT_TRUE(withLogFont.HasLogFont());
    EXPECT_EQ(-11, withLogFont.GetLogFont().lfHeight);
    // Names set the same way compare equal whatever was there before.
    EXPECT_TRUE(CGridFontStyle().SetFaceName("Arial Narrow").SetFaceName("Arial") ==
                CGridFontStyle().SetFaceName("Arial"));
    const CGridBorderStyle border;
    // A default border has style 0, colour 0 and width 1.
    EXPECT_EQ(0, border.style);
    EXPECT_EQ(0, border.color);
    EXPECT_EQ(1, border.width);
}

// ------------------------------------------------------ value from text --

TEST(GridCellStyleValue, TextsBecomeNumbersBitmapsOrTexts)
{
    struct Case
    {
        const char* text;
        int type;
        const char* display;
        double number; // the int or the double
        // The number format expected for a double, compared as a whole value.
        uint32_t format;
    } cases[] = {
        {"12", STYLE_VALUE_INT, "12", 12, 0},
        {"12.50", STYLE_VALUE_DOUBLE, "12.50", 12.5, 0x160002},
        {"-3.", STYLE_VALUE_DOUBLE, "-3.00", -3, 0x70002},
        {"1e5", STYLE_VALUE_TEXT, "1e5", 0, 0},
        {"#bmp(7", STYLE_VALUE_BITMAP, "", 7, 0},
        {"abc", STYLE_VALUE_TEXT, "abc", 0, 0},
        {"  +42  ", STYLE_VALUE_INT, "42", 42, 0},
        {"2.5e3", STYLE_VALUE_DOUBLE, "2500.0", 2500, 0x1E0001},
        {"2.5e", STYLE_VALUE_TEXT, "2.5e", 0, 0},
        {"4.2x", STYLE_VALUE_TEXT, "4.2x", 0, 0},
        {"12%", STYLE_VALUE_TEXT, "12%", 0, 0},
        {"", STYLE_VALUE_TEXT, "", 0, 0},
        {"-", STYLE_VALUE_TEXT, "-", 0, 0},
        {"#BMP(  15)", STYLE_VALUE_BITMAP, "", 15, 0},
        // Beyond an int the number is kept whole as a double.
        {"12345678901", STYLE_VALUE_DOUBLE, "12345678901.00", 12345678901.0, 0x20000},
    };
    for (const Case& c : cases)
    {
        CGridCellStyle style;
        // SetValue returns a copy of the style, and the copy shows the same display text.
        const CGridCellStyle copy = style.SetValue(c.text);
        EXPECT_EQ(c.type, style.GetValueType()) << c.text;
        EXPECT_STREQ(c.display, style.GetDisplayText().GetString()) << c.text;
        // Every kind of value sets both the value flag and the display-text flag.
        EXPECT_TRUE(style.Has(STYLE_VALUE | STYLE_DISPLAYTEXT)) << c.text;
        // The bitmap flag is set for bitmap values only.
        EXPECT_EQ(c.type == STYLE_VALUE_BITMAP, style.Has(STYLE_BITMAP)) << c.text;
        EXPECT_STREQ(style.GetDisplayText().GetString(), copy.GetDisplayText().GetString()) << c.text;
        if (c.type == STYLE_VALUE_INT || c.type == STYLE_VALUE_BITMAP)
        {
            // A bitmap's number is its index, read as an int: "#bmp(7" gives 7 even without a
            // closing bracket, and "#BMP(  15)" gives 15.
            EXPECT_EQ(static_cast<int>(c.number), style.GetIntValue()) << c.text;
        }
        if (c.type == STYLE_VALUE_DOUBLE)
        {
            // For example "2.5e3" reads as 2500 and shows "2500.0", while "2.5e" and "4.2x" stay
            // texts.
            EXPECT_EQ(c.number, style.GetDoubleValue()) << c.text;
            EXPECT_EQ(c.format, style.GetNumberFormat()) << c.text;
        }
        if (c.type == STYLE_VALUE_TEXT)
        {
            EXPECT_STREQ(c.text, style.GetTextValue().GetString()) << c.text;
        }
        // A bitmap is centred both ways.
        if (c.type == STYLE_VALUE_BITMAP)
        {
            EXPECT_EQ(4 | 32, style.GetAlignment()) << c.text;
        }
    }
    CGridCellStyle none;
    // A null text becomes an empty text value.
    none.SetValue(nullptr);
    EXPECT_EQ(STYLE_VALUE_TEXT, none.GetValueType());
    EXPECT_STREQ("", none.GetTextValue().GetString());
}

TEST(GridCellStyleValue, LongNumbersAndManyDecimalsStayInBounds)
{
    // More decimals than shown: at most 20 after the point.
    CGridCellStyle style;
    style.SetValue("1.1234567890123456789012345");
    const std::string shown = style.GetDisplayText().GetString();
    ASSERT_NE(std::string::npos, shown.find('.'));
    // The part after the point is cut to 20 digits, even though the input has 25.
    EXPECT_EQ(20u, shown.size() - shown.find('.') - 1);
    // The double itself is as close as a double can come to the digits given.
    EXPECT_NEAR(1.1234567890123457, style.GetDoubleValue(), 1e-15);
    // A number of 400 digits reads into the double and shows in full.
    const std::string huge = std::string(1, '9') + std::string(300, '0') + ".5";
    style.SetValue(huge.c_str());
    EXPECT_EQ(STYLE_VALUE_DOUBLE, style.GetValueType());
    EXPECT_EQ(9e300, style.GetDoubleValue());
    EXPECT_EQ(303, style.GetDisplayText().GetLength());
    style.SetValue((std::string(400, '9') + ".25").c_str());
    // 400 nines overflow a double, and the value reads as infinity.
    EXPECT_TRUE(std::isinf(style.GetDoubleValue()));
    // Setting an int or a double directly also sets the display text.
    EXPECT_EQ(-7, CGridCellStyle().SetIntValue(-7).GetIntValue());
    EXPECT_STREQ("-7", CGridCellStyle().SetIntValue(-7).GetDisplayText().GetString());
    EXPECT_STREQ("0.25", CGridCellStyle().SetDoubleValue(0.25).GetDisplayText().GetString());
}

// --------------------------------------------------------- properties --

uint32_t FakeSystemColor(int index)
{
    // Puts the index in the third byte, so 5 gives 0x050000 and 39 gives 0x270000, which shows
    // what index was asked for.
    return 0x010000u * static_cast<uint32_t>(index);
}

TEST(GridCellStyleProperties, ColoursAreSystemIndicesUpTo39)
{
    struct Case
    {
        uint32_t argument;
        uint32_t expected;
    } cases[] = {{5, 0xFFFFFF}, {0x00FF00, 0x00FF00}, {15, 0xC0C0C0}, {0, 0}, {40, 40}, {39, 0}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.expected, CGridCellStyle().SetBackColor(c.argument).GetBackColor()) << c.argument;
        EXPECT_EQ(c.expected, CGridCellStyle().SetTextColor(c.argument).GetTextColor()) << c.argument;
    }
    // The index is asked of the system's colours.
    SetGridSystemColorFunction(FakeSystemColor);
    EXPECT_EQ(0x050000u, CGridCellStyle().SetBackColor(5).GetBackColor());
    EXPECT_EQ(0x270000u, CGridCellStyle().SetTextColor(39).GetTextColor());
    // After the reset, the lookup gives 0xFFFFFF for a window background again, as the next check
    // shows.
    SetGridSystemColorFunction(nullptr);
    // A new style's background is the window's colour.
    EXPECT_EQ(0xFFFFFFu, CGridCellStyle().GetBackColor());
    // The default background is reported without its flag being set.
    EXPECT_FALSE(CGridCellStyle().Has(STYLE_BACKCOLOR));
}

TEST(GridCellStyleProperties, ReadOnlyAndEnabledSwitchTheBackground)
{
    struct Case
    {
        const char* what;
        CGridCellStyle style;
        bool readOnly;
        uint32_t back;
        // With the second argument true, read-only or disabled turns the background 0xC0C0C0 and
        // writable turns it 0xFFFFFF, setting the flag either way; with false the background is
        // left alone.
        bool backSet;
    } cases[] = {
        {"read-only, switched", CGridCellStyle().SetReadOnly(true, true), true, 0xC0C0C0, true},
        {"writable again, switched", CGridCellStyle().SetReadOnly(true, true).SetReadOnly(false, true), false, 0xFFFFFF,
         true},
        {"read-only alone", CGridCellStyle().SetBackColor(0x123456).SetReadOnly(true, false), true, 0x123456, true},
        {"disabled, switched", CGridCellStyle().SetEnabled(false, true), false, 0xC0C0C0, true},
        {"the read-only kind", CGridCellStyle().SetIntProperty(STYLE_KIND, GRID_STYLE_READONLY_KIND), true, 0xFFFFFF,
         false},
        {"another kind", CGridCellStyle().SetIntProperty(STYLE_KIND, 3), false, 0xFFFFFF, false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.readOnly, c.style.IsReadOnly()) << c.what;
        EXPECT_EQ(c.back, c.style.GetBackColor()) << c.what;
        EXPECT_EQ(c.backSet, c.style.Has(STYLE_BACKCOLOR)) << c.what;
    }
    EXPECT_FALSE(CGridCellStyle().SetEnabled(false, false).IsEnabled());
    // The enabled flag is recorded even when the background is not switched.
    EXPECT_TRUE(CGridCellStyle().SetEnabled(false, false).Has(STYLE_ENABLED));
}

TEST(GridCellStyleProperties, AlignmentBitsAddUp)
{
    struct Case
    {
        int argument;
        int alignment;
    } cases[] = {{1, 4}, {2, 2}, {4, 36}, {8, 16}, {16, 16}, {32, 32}, {64, 0}, {4096, 0}, {1 | 8, 20}, {2 | 32, 34}};
    for (const Case& c : cases)
    {
        const CGridCellStyle style = CGridCellStyle().SetAlignment(c.argument);
        EXPECT_EQ(c.alignment, style.GetAlignment()) << c.argument;
        EXPECT_TRUE(style.Has(STYLE_ALIGNMENT)) << c.argument;
    }
    // A second SetAlignment adds to the first: 4 from 1 and 2 from 2 give 6.
    EXPECT_EQ(4 | 2, CGridCellStyle().SetAlignment(1).SetAlignment(2).GetAlignment());
}

TEST(GridCellStyleProperties, BorderFlagsBySideAndWidth)
{
    struct Case
    {
        int side, width;
        int flags;
    } cases[] = {
        {0, 1, 1},   {0, 2, 16},     {0, 3, 256}, {1, 1, 4},   {1, 2, 64},  {1, 3, 1024},
        {2, 1, 2},   {2, 2, 32},     {2, 3, 512}, {3, 1, 8},   {3, 2, 128}, {3, 3, 2048},
        {-1, 1, 15}, {-1, 3, 0xF00}, {0, 0, 1},   {0, 9, 256}, {4, 1, 0},   {-2, 2, 0},
    };
    for (const Case& c : cases)
    {
        CGridBorderStyle border;
        border.width = c.width;
        const CGridCellStyle style = CGridCellStyle().SetBorder(c.side, border);
        EXPECT_EQ(c.flags, style.GetBorderFlags()) << c.side << " width " << c.width;
        EXPECT_TRUE(style.Has(STYLE_BORDER | STYLE_BORDERSTYLE));
    }
    CGridBorderStyle thin, thick;
    thick.width = 3;
    // Borders set one after the other add up: side 0 thin is 1 and side 3 thick is 2048.
    EXPECT_EQ(1 | 2048, CGridCellStyle().SetBorder(0, thin).SetBorder(3, thick).GetBorderFlags());
}

TEST(GridCellStyleProperties, NotesEndInALineBreakAndOptionsSwitch)
{
    // A note gets a trailing line break when it lacks one, and a null note becomes "\n".
    EXPECT_STREQ("uwaga\n", CGridCellStyle().SetNote("uwaga").GetNote().GetString());
    EXPECT_STREQ("dwie\nlinie\n", CGridCellStyle().SetNote("dwie\nlinie\n").GetNote().GetString());
    EXPECT_STREQ("\n", CGridCellStyle().SetNote(nullptr).GetNote().GetString());
    const CGridCellStyle on = CGridCellStyle().SetOption(STYLE_OPTION_4000, true);
    EXPECT_TRUE(on.GetOption(STYLE_OPTION_4000));
    EXPECT_FALSE(on.GetOption(STYLE_OPTION_8000));
    // Switching the option off again clears its bit.
    EXPECT_FALSE(CGridCellStyle(on).SetOption(STYLE_OPTION_4000, false).GetOption(STYLE_OPTION_4000));
    // Only the two options switch that way.
    EXPECT_FALSE(CGridCellStyle().SetOption(STYLE_READONLY, true).Has(STYLE_READONLY));
    const CGridCellStyle ints = CGridCellStyle().SetIntProperty(STYLE_INT_8, 8).SetIntProperty(STYLE_INT_20000, 2);
    EXPECT_EQ(8, ints.GetIntProperty(STYLE_INT_8));
    EXPECT_EQ(2, ints.GetIntProperty(STYLE_INT_20000));
    EXPECT_TRUE(ints.Has(STYLE_INT_8 | STYLE_INT_20000));
    // SetIntProperty does not set a note.
    EXPECT_FALSE(CGridCellStyle().SetIntProperty(STYLE_NOTE, 1).Has(STYLE_NOTE));
    EXPECT_STREQ("Etykieta", CGridCellStyle().SetLabel("Etykieta").GetLabel().GetString());
}

// -------------------------------------------------------------- merge --

TEST(GridCellStyleMerge, ModesCopyFillReplaceAndClear)
{
    const CGridCellStyle source =
        CGridCellStyle().SetTextColor(0x0000FF).SetBackColor(0x00FF00).SetNote("z").SetValue("7");
    // The target sets a different text colour, a label and an alignment, which the source does not
    // have.
    const CGridCellStyle target = CGridCellStyle().SetTextColor(0xFF0000).SetLabel("L").SetAlignment(2);
    struct Case
    {
        int mode;
        uint32_t text, back;
        const char* note;
        const char* label;
        int alignment;
        const char* display;
    } cases[] = {
        {0, 0x0000FF, 0x00FF00, "z\n", "L", 2, "7"},
        // Mode 1 never overwrites what is set.
        {1, 0xFF0000, 0x00FF00, "z\n", "L", 2, "7"},
        {2, 0x0000FF, 0x00FF00, "z\n", "", 0, "7"},
        // Mode 3 clears here what the source has set: text colour only of these.
        {3, 0, 0xFFFFFF, "", "L", 2, ""},
        {9, 0xFF0000, 0xFFFFFF, "", "L", 2, ""},
    };
    for (const Case& c : cases)
    {
        CGridCellStyle style = target;
        style.Merge(source, c.mode);
        EXPECT_EQ(c.text, style.GetTextColor()) << c.mode;
        EXPECT_EQ(c.back, style.GetBackColor()) << c.mode;
        EXPECT_STREQ(c.note, style.GetNote().GetString()) << c.mode;
        EXPECT_STREQ(c.label, style.GetLabel().GetString()) << c.mode;
        EXPECT_EQ(c.alignment, style.GetAlignment()) << c.mode;
        EXPECT_STREQ(c.display, style.GetDisplayText().GetString()) << c.mode;
    }
    CGridCellStyle cleared = target;
    cleared.Merge(source, 3);
    EXPECT_FALSE(cleared.Has(STYLE_TEXTCOLOR));
    // Mode 3 leaves the label and alignment, which the source lacks.
    EXPECT_TRUE(cleared.Has(STYLE_LABEL | STYLE_ALIGNMENT));
    CGridCellStyle filled = target;
    filled.Merge(source, 1);
    EXPECT_TRUE(filled.Has(STYLE_TEXTCOLOR | STYLE_BACKCOLOR | STYLE_NOTE | STYLE_VALUE | STYLE_LABEL));
    // The filled value keeps its type: "7" comes over as the int 7.
    EXPECT_EQ(STYLE_VALUE_INT, filled.GetValueType());
    EXPECT_EQ(7, filled.GetIntValue());
}
} // namespace
