// The pieces every optional cell type shares: the identity table, the rule of
// the button-on-current style bit, the colour rule, the printing scale, the
// button frame and arrow, and the two text helpers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "DrawCanvas.h"
#include "UGCtrl.h"
#include "UGOptionalTypes.h"
#include "UGTextConversions.h"

namespace
{
// MFC expects one CWinApp object in the process before grids and cell types are made.
CWinApp theTestApp;

// Formats a GUID in the braced upper-case hex form: 1+8+1+4+1+4+1+4+1+12+1 = 38 characters plus
// the terminator, which fits the 40-byte buffer. Data1 is cast to unsigned long to match %lX.
std::string GuidText(const GUID& g)
{
    char text[40];
    snprintf(text, sizeof text, "{%08lX-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
             static_cast<unsigned long>(g.Data1), g.Data2, g.Data3, g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3],
             g.Data4[4], g.Data4[5], g.Data4[6], g.Data4[7]);
    return text;
}

// ---------------------------------------------------------- identities --

TEST(OptionalTypeIdentity, NamesAndIdentifiersOfEveryType)
{
    // This is the identifier shared by types that have none of their own, and rows compare against
    // this very pointer below.
    const char* base = "{78A705C1-F3E9-11D0-9C7B-0080C83F712F}";
    struct Row
    {
        UGOptionalTypeId id;
        const char* className;
        const char* name;
        const char* guid;
    } rows[] = {
        {UGOPT_AUTOFONT, "CUGAutoFontType", "Auto Font", "{45858880-D9EB-11D5-9B37-0050BAD44BCD}"},
        {UGOPT_AUTOSIZE, "CUGCTAutoSize", "Normal Cell Type (default)", base},
        {UGOPT_DROPGRID, "CUGCTDropGrid", "Drop down grid", "{FD332181-D183-428A-B5C5-903C9201C6F1}"},
        {UGOPT_DATETIMEPICKER, "CUGCTDateTimePicker", "Date-Time Picker", "{1667A6A0-F746-11D0-9C7F-0080C83F712F}"},
        {UGOPT_ELLIPSIS, "CUGEllipsisType", "Ellipsis Text", "{45858885-D9EB-11D5-9B37-0050BAD44BCD}"},
        {UGOPT_LABELED, "CUGLabeledType", "Labeled", "{10F07B47-DCDE-11D5-9B3A-0050BAD44BCD}"},
        {UGOPT_MAIL, "CUGCTMail", "Normal Cell Type (default)", base},
        {UGOPT_MAILSORT, "CUGCTMailSort", "Normal Cell Type (default)", base},
        {UGOPT_MARQUEE, "CUGMarqueeType", "Marquee Text", "{B05FA28B-DCAA-11D5-9B39-0050BAD44BCD}"},
        {UGOPT_MULTIFONT, "CUGMultiFontType", "Multi-Font", "{45858888-D9EB-11D5-9B37-0050BAD44BCD}"},
        {UGOPT_NOTE, "CUGNoteType", "Note", "{5B379535-DCBF-11D5-9B39-0050BAD44BCD}"},
        {UGOPT_OUTLOOKHEADER, "CUGCTOutlookHeader", "Normal Cell Type (default)", base},
        {UGOPT_PIECHART, "CUGPieChartType", "Pie Chart", "{4585888B-D9EB-11D5-9B37-0050BAD44BCD}"},
        {UGOPT_ADVPROGRESS, "CUGAdvProgressType", "Advanced Progress Bar", "{4585887F-D9EB-11D5-9B37-0050BAD44BCD}"},
        {UGOPT_PROGRESS, "CUGProgressType", "Progress Bar", "{4585888D-D9EB-11D5-9B37-0050BAD44BCD}"},
        {UGOPT_RADIO, "CUGRadioType", "Radio Button", "{4585888F-D9EB-11D5-9B37-0050BAD44BCD}"},
        {UGOPT_SORTARROW, "CUGSortArrowType", "Sort Arrow", "{45858895-D9EB-11D5-9B37-0050BAD44BCD}"},
        {UGOPT_SLIDER, "CUGSliderType", "Slider Control", "{45858892-D9EB-11D5-9B37-0050BAD44BCD}"},
        {UGOPT_SPINBUTTON, "CUGSpinButtonType", "Spin Button", "{45858899-D9EB-11D5-9B37-0050BAD44BCD}"},
    };
    // The table must cover exactly UGOPT_COUNT ids, so an id added without a row fails here before
    // any field is checked.
    ASSERT_EQ(static_cast<size_t>(UGOPT_COUNT), std::size(rows));
    std::set<std::string> named;
    for (const Row& r : rows)
    {
        EXPECT_STREQ(r.className, OptionalTypeIdentity(r.id).className);
        EXPECT_STREQ(r.name, OptionalTypeName(r.id)) << r.className;
        EXPECT_EQ(r.guid, GuidText(*OptionalTypeGuid(r.id))) << r.className;
        // This is a pointer comparison, so only the four rows using the shared base string are
        // left out. A duplicate among the other fifteen would make the set smaller.
        if (r.guid != base)
            named.insert(r.guid);
    }
    // Fifteen types have their own name and identifier, all different.
    EXPECT_EQ(15u, named.size());
    // A plain cell type reports the same identifier as the four rows that share it.
    CUGCellType normal;
    EXPECT_EQ(base, GuidText(*normal.GetTypeGuid()));
    // The table's bytes are in the GUID layout: the first group little-endian.
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(OptionalTypeGuid(UGOPT_DROPGRID));
    // Data1 of the drop grid's identifier is 0xFD332181, which is stored as the bytes 81 21 33 FD.
    // Byte 8 is the first of the trailing eight bytes, kept in written order, so it is 0xB5.
    EXPECT_EQ(0x81, bytes[0]);
    EXPECT_EQ(0xFD, bytes[3]);
    EXPECT_EQ(0xB5, bytes[8]);
}

TEST(OptionalTypeRegistration, NullIsRefusedAndAnUnknownIndexIsTheNormalType)
{
    CUGCtrl grid;
    // Registering nothing fails with -1 instead of giving an index.
    EXPECT_EQ(-1, grid.RegisterCellType(nullptr));
    CUGCellType own;
    const int index = grid.RegisterCellType(&own);
    // Index 0 holds the normal type, so a registered type lands above it.
    EXPECT_GT(index, 0);
    EXPECT_EQ(&grid, own.GetGrid());
    EXPECT_EQ(index, own.GetTypeIndex());
    // An index past every registered type falls back to the type at index 0.
    EXPECT_EQ(grid.GetCellTypeAt(0), grid.GetCellTypeAt(index + 7));
    EXPECT_STREQ("Normal Cell Type (default)", grid.GetCellTypeAt(index + 7)->GetTypeName());
}

// ------------------------------------------------------- button rules --

TEST(OptionalButtonRules, ButtonOnCurrentOnlyStyle)
{
    struct Case
    {
        int style; // -1: the cell has no style
        int current;
        bool shows;
    } cases[] = {{-1, 0, true}, {0, 0, true}, {0x200, 0, false}, {0x200, 1, true}, {0x202, 0, false}, {0x2, 0, true}};
    for (const Case& c : cases)
    {
        CUGCell cell;
        if (c.style >= 0)
            cell.SetCellTypeStyle(c.style);
        EXPECT_EQ(c.shows, OptionalShowsButton(&cell, c.current)) << c.style << " current " << c.current;
    }
    // The button is as wide as a system vertical scroll bar.
    EXPECT_EQ(GetSystemMetrics(SM_CXVSCROLL), OptionalButtonWidth());
}

TEST(OptionalButtonRules, ScaleAppliesOnlyWhenPrinting)
{
    drawtest::Canvas canvas(10, 10);
    // When not printing, the asked 3.5 is ignored and 1.0 comes back.
    EXPECT_EQ(1.0, OptionalDrawScale(&canvas.dc, 3.5));
    canvas.dc.m_bPrinting = TRUE;
    EXPECT_EQ(3.5, OptionalDrawScale(&canvas.dc, 3.5));
    // A scale that would draw nothing leaves the screen's.
    EXPECT_EQ(1.0, OptionalDrawScale(&canvas.dc, 0.0));
    EXPECT_EQ(1.0, OptionalDrawScale(&canvas.dc, std::numeric_limits<double>::quiet_NaN()));
    canvas.dc.m_bPrinting = FALSE;
    // A null device context gets the screen's scale of 1.
    EXPECT_EQ(1.0, OptionalDrawScale(nullptr, 2.0));

    struct Case
    {
        int pixels;
        double scale;
        int expected;
    } cases[] = {{1, 1.0, 1}, {1, 0.3, 1}, {17, 2.5, 42}, {0, 4.0, 0}, {1, 1e300, 1000000}};
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, OptionalScaled(c.pixels, c.scale)) << c.pixels << " x " << c.scale;
}

// --------------------------------------------------------- colour rule --

TEST(OptionalColourRule, SelectedOrCurrentInTheSelectedColoursMode)
{
    CUGCtrl grid;
    CUGCell cell;
    cell.SetForeColor(RGB(1, 2, 3));
    cell.SetFillColor(RGB(4, 5, 6));
    cell.SetSelectedForeColor(RGB(7, 8, 9));
    cell.SetSelectedFillColor(RGB(10, 11, 12));
    struct Case
    {
        int mode, selected, current;
        bool selectedColours;
    } cases[] = {{1, 0, 0, false}, {1, 1, 0, true},  {1, 0, 1, false}, {2, 0, 1, true},
                 {3, 0, 1, true},  {2, 0, 0, false}, {0, 1, 1, true}};
    for (const Case& c : cases)
    {
        grid.SetCurrentCellMode(c.mode);
        COLORREF text = 0, back = 0;
        OptionalCellColours(&grid, &cell, c.selected, c.current, &text, &back);
        EXPECT_EQ(c.selectedColours ? RGB(7, 8, 9) : RGB(1, 2, 3), text) << c.mode << c.selected << c.current;
        EXPECT_EQ(c.selectedColours ? RGB(10, 11, 12) : RGB(4, 5, 6), back) << c.mode << c.selected << c.current;
    }
    // Without a grid only the selection counts.
    COLORREF text = 0;
    // The fill output may be null when only the text colour is wanted.
    OptionalCellColours(nullptr, &cell, 0, 1, &text, nullptr);
    EXPECT_EQ(RGB(1, 2, 3), text);
}

// ------------------------------------------------- frame and the arrow --

TEST(OptionalButtonDrawing, PressedAndRaisedFramesSwapTheirEdges)
{
    CUGCtrl grid;
    CUGCellType type;
    grid.RegisterCellType(&type);
    const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT);
    const COLORREF dark = GetSysColor(COLOR_BTNSHADOW);
    for (bool pressed : {false, true})
    {
        drawtest::Canvas canvas(40, 30);
        CUGCell cell;
        RECT face = {};
        // The 20×20 rect loses one pixel on each side for the edge, which leaves the face
        // (11,6,29,24). The frame style is also written into the cell's border mask.
        DrawOptionalButtonFrame(&type, &canvas.dc, {10, 5, 30, 25}, &face, &cell, pressed);
        EXPECT_EQ(pressed ? UGCT_FRAMEPRESSED : UGCT_FRAMERAISED, cell.GetBorderMask());
        EXPECT_EQ("(11,6,29,24)", drawtest::Text(face));
        const afxtest::Picture picture = canvas.Picture();
        // The top-left edge is light when raised and dark when pressed.
        EXPECT_EQ(afxtest::Rgb(pressed ? dark : light), picture.At(10, 15)) << pressed;
        // x 29 is the right rect's last column, at the same middle height 15 as the left edge at x
        // 10.
        EXPECT_EQ(afxtest::Rgb(pressed ? light : dark), picture.At(29, 15)) << pressed;
    }
}

TEST(OptionalButtonDrawing, StrokeArrowsPointDownAndUp)
{
    for (bool down : {true, false})
    {
        drawtest::Canvas canvas(20, 20);
        // Pointing down, rows 8, 9 and 10 hold 5, 3 and 1 pixels starting at x 5, 6 and 7, and
        // pointing up reverses that order. Each centre works out to 7, for example (5+10)/2, and
        // 5+3+1 gives 9 inked pixels.
        DrawStrokeArrow(&canvas.dc, 5, 8, down, RGB(0, 0, 0));
        const afxtest::Picture picture = canvas.Picture();
        const int widths[3] = {down ? 5 : 1, 3, down ? 1 : 5};
        for (int line = 0; line < 3; ++line)
        {
            const RECT box = drawtest::InkBox(picture, RGB(0, 0, 0), {0, 8 + line, 20, 9 + line});
            EXPECT_EQ(widths[line], box.right - box.left) << down << " line " << line;
            EXPECT_EQ(7, (box.left + box.right) / 2) << down << " line " << line;
        }
        EXPECT_EQ(9, picture.Count(0, {0, 0, 20, 20}));
    }
}

// -------------------------------------------------------- text helpers --

TEST(ConvertDoubleToDigits, DigitsPointAndSign)
{
    struct Case
    {
        double value;
        int decimals;
        const char* digits;
        int position, negative;
    } cases[] = {
        {12345.678, 2, "1234568", 5, 0},
        {-0.05, 2, "5", -1, 1},
        {0.0, 2, "00", 0, 0},
        {7.5, 0, "8", 1, 0},
        {-3.0, 3, "3000", 1, 1},
        {1e20, 1, "1000000000000000000000", 21, 0},
        {0.0, 0, "0", 1, 0},
    };
    for (const Case& c : cases)
    {
        // Starting at -99 shows that each call writes both outputs.
        int position = -99, negative = -99;
        auto digits = ConvertDoubleToDigits(c.value, c.decimals, &position, &negative);
        ASSERT_TRUE(digits) << c.value;
        EXPECT_STREQ(c.digits, digits.get()) << c.value;
        EXPECT_EQ(c.position, position) << c.value;
        EXPECT_EQ(c.negative, negative) << c.value;
    }
    int position = 0, negative = 0;
    // Infinity and NaN give no digits at all.
    EXPECT_FALSE(ConvertDoubleToDigits(std::numeric_limits<double>::infinity(), 2, &position, &negative));
    EXPECT_FALSE(ConvertDoubleToDigits(std::nan(""), 2, &position, &negative));
}

TEST(TokenizeMultibyte, SplitsAtAnyDelimiterAndSkipsRuns)
{
    struct Case
    {
        const char* text;
        const char* delimiters;
        std::vector<std::string> tokens;
    } cases[] = {
        {"a\vbb\v\vccc", "\v", {"a", "bb", "ccc"}},
        {"\v\vx\v", "\v", {"x"}},
        {"", "\v", {}},
        {"one two,three", " ,", {"one", "two", "three"}},
        {"no delimiter", "", {"no delimiter"}},
        {"Zażółć\vgęślą", "\v", {"Zażółć", "gęślą"}},
    };
    for (const Case& c : cases)
    {
        // The tokenizer takes a char*, so each case gets a writable copy with its terminator.
        std::vector<char> text(c.text, c.text + std::strlen(c.text) + 1);
        char* context = nullptr;
        std::vector<std::string> tokens;
        for (char* t = TokenizeMultibyte(text.data(), c.delimiters, &context); t;
             t = TokenizeMultibyte(nullptr, c.delimiters, &context))
            tokens.push_back(t);
        EXPECT_EQ(c.tokens, tokens) << c.text;
        // Once the text is used up it stays so.
        EXPECT_EQ(nullptr, TokenizeMultibyte(nullptr, c.delimiters, &context));
    }
    // With no context pointer the call returns null.
    EXPECT_EQ(nullptr, TokenizeMultibyte(nullptr, "\v", nullptr));
}
} // namespace
