// The numeric and currency edits under Wine, with their locale pinned:
// digits typed and shaped, the sign, the separators, the formats and the
// symbol, values set from outside, the clipboard, and the negative colour.
#include "EditControlFixture.h"

#include <cmath>
#include <functional>
#include <limits>

#include "UGCtrl.h"
#include "UTCurrencyEdit.h"
#include "UTNumericEdit.h"

using namespace edittest;

namespace
{
// Counts beeps for either edit class, so refused keys can be asserted.
template <class Base>
class Counting : public Base
{
public:
    void Beep() override { ++beeps; }
    int beeps = 0;
};

class NumericEdit : public EditDialog
{
protected:
    // A control of the dialog reading the locale given, focused, the
    // caret at the start of its digits.
    template <class Edit>
    void Attach(Edit& edit, UINT id, LCID locale)
    {
        // What an earlier control left in the window would be taken up.
        ::SetDlgItemTextA(dialog.hwnd, static_cast<int>(id), "");
        // The locale is set before subclassing. A later change only takes effect at PrepareFormat,
        // as the locale test shows.
        edit.SetFormatLocale(locale);
        ASSERT_TRUE(edit.SubclassDlgItem(id, &host));
        Focus(edit);
    }
    Counting<CUTNumericEdit> numeric;
    Counting<CUTCurrencyEdit> currency;
};

using Settings = std::function<void(CUTNumericEdit&)>;
} // namespace

TEST_F(NumericEdit, TypedDigitsAreShaped)
{
    struct Case
    {
        const char* what;
        Settings setup;
        const char* typed;
        const char* shown;
        double value;
        int beeps;
    };
    const Settings none = [](CUTNumericEdit&) {};
    // A minus typed after the digits turns the number negative, and a second minus turns it back.
    // The ',' is the group separator and beeps. A third decimal beeps once the places are full. A
    // second '.' is taken silently. Each leading zero and each letter beeps.
    const Case cases[] = {
        {"digits", none, "12345", "12,345.00", 12345.0, 0},
        {"and the sign", none, "12345-", "-12,345.00", -12345.0, 0},
        {"the sign twice", none, "12-3-", "123.00", 123.0, 0},
        {"decimals", none, "1.5", "1.50", 1.5, 0},
        {"a comma counts for nothing", none, "1,5", "15.00", 15.0, 1},
        {"more decimals than places", none, "1.567", "1.56", 1.56, 1},
        {"the separator jumps", none, "12..3", "12.30", 12.3, 0},
        {"no zero in front", none, "007", "7.00", 7.0, 2},
        {"letters", none, "a1b", "1.00", 1.0, 2},
        {"no decimal places", [](CUTNumericEdit& e) { e.SetDecimalPlaces(0); }, "12.5", "125", 125.0, 1},
        // Past the last whole digit the typing goes on in the decimals.
        {"at most three whole digits", [](CUTNumericEdit& e) { e.SetMaxWholeDigits(3); }, "12345", "123.45", 123.45, 0},
        {"no grouping", [](CUTNumericEdit& e) { e.SetGroupSize(0); }, "1234567", "1234567.00", 1234567.0, 0},
        {"negative in parentheses", [](CUTNumericEdit& e) { e.SetNegativeFormat("(1.1)"); }, "-42", "(42.00)", -42.0,
         0},
        {"a point for a comma separator",
         [](CUTNumericEdit& e) {
             e.SetGroupSeparator(' ');
             e.SetDecimalSeparator(',');
         },
         "3.75", "3,75", 3.75, 0},
    };
    for (const Case& c : cases)
    {
        // A fresh control for each case is subclassed onto the same item and released at the end,
        // so the next case can subclass it again.
        Counting<CUTNumericEdit> edit;
        Attach(edit, IDC_NUMERIC, kEnglishUS);
        c.setup(edit);
        // The text is cleared after the settings, so typing starts from their empty shape.
        edit.SetWindowText("");
        edit.SetSel(0, 0);
        edit.beeps = 0;
        Type(&edit, c.typed);
        EXPECT_EQ(c.shown, TextOf(&edit)) << c.what;
        EXPECT_DOUBLE_EQ(c.value, edit.GetValue()) << c.what;
        EXPECT_EQ(c.beeps, edit.beeps) << c.what;
        edit.UnsubclassWindow();
    }
}

TEST_F(NumericEdit, TheDecimalSeparatorMovesTheCaretBehindIt)
{
    Attach(numeric, IDC_NUMERIC, kEnglishUS);
    numeric.SetWindowText("12");
    EXPECT_EQ("12.00", TextOf(&numeric));
    numeric.SetSel(0, 0);
    // The caret jumps from 0 to 3, just behind the separator of "12.00".
    Type(&numeric, ".");
    EXPECT_EQ(std::make_pair(3, 3), Selection(numeric));
    // The places are full: more digits write over the decimals.
    Type(&numeric, "59");
    EXPECT_EQ("12.59", TextOf(&numeric));
    EXPECT_DOUBLE_EQ(12.59, numeric.GetValue());
}

TEST_F(NumericEdit, TheSignTurnsOverWithTheCaretInPlace)
{
    Attach(numeric, IDC_NUMERIC, kEnglishUS);
    numeric.SetValue(-5);
    EXPECT_EQ("-5.00", TextOf(&numeric));
    numeric.SetSel(1, 1);
    // The caret at 1 sits just after the minus. Removing the sign moves it to 0, so it stays
    // before the same digit.
    Type(&numeric, "-");
    EXPECT_EQ("5.00", TextOf(&numeric));
    EXPECT_EQ(std::make_pair(0, 0), Selection(numeric));
    Type(&numeric, "-");
    EXPECT_EQ("-5.00", TextOf(&numeric));
    EXPECT_EQ(std::make_pair(1, 1), Selection(numeric));
    numeric.SetSel(3, 3);
    // In "-5.00" the caret at 3 ends at 2 once the minus is gone.
    Type(&numeric, "-");
    EXPECT_EQ(std::make_pair(2, 2), Selection(numeric));
    EXPECT_EQ(0, numeric.beeps);
    EXPECT_DOUBLE_EQ(5.0, numeric.GetValue());
}

TEST_F(NumericEdit, TextsSetFromOutsideAreShaped)
{
    struct Case
    {
        const char* what;
        Settings setup;
        const char* text;
        const char* shown;
        double value;
    };
    const Settings none = [](CUTNumericEdit&) {};
    const Case cases[] = {
        {"leading zeros", none, "0007.5", "7.50", 7.5},
        {"no leading zero", [](CUTNumericEdit& e) { e.SetLeadingZero(0); }, "0.5", ".50", 0.5},
        {"comma separator without groups",
         [](CUTNumericEdit& e) {
             e.SetGroupSize(0);
             e.SetGroupSeparator(' ');
             e.SetDecimalSeparator(',');
         },
         "3,75", "3,75", 3.75},
        {"a minus first", none, "-1234.5", "-1,234.50", -1234.5},
        {"letters only", none, "abc", "0.00", 0.0},
        // A new text brings its own sign.
        {"after a negative one", [](CUTNumericEdit& e) { e.SetValue(-3); }, "5", "5.00", 5.0},
    };
    for (const Case& c : cases)
    {
        CUTNumericEdit edit;
        Attach(edit, IDC_NUMERIC, kEnglishUS);
        c.setup(edit);
        edit.SetWindowText(c.text);
        EXPECT_EQ(c.shown, TextOf(&edit)) << c.what;
        EXPECT_DOUBLE_EQ(c.value, edit.GetValue()) << c.what;
        edit.UnsubclassWindow();
    }
}

TEST_F(NumericEdit, ValuesSetFromOutside)
{
    Attach(numeric, IDC_NUMERIC, kEnglishUS);
    struct Case
    {
        double value;
        const char* shown;
    };
    const Case cases[] = {
        {-0.05, "-0.05"}, {0.0, "0.00"}, {12345.678, "12,345.68"}, {-7.0, "-7.00"}, {0.004, "0.00"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(1, numeric.SetValue(c.value)) << c.value;
        EXPECT_EQ(c.shown, TextOf(&numeric)) << c.value;
        EXPECT_EQ(c.value < 0 ? 1 : 0, numeric.IsNegative()) << c.value;
    }
    // The comma operator sets the value first and then reads it back.
    EXPECT_DOUBLE_EQ(-7.0, (numeric.SetValue(-7.0), numeric.GetValue()));
}

TEST_F(NumericEdit, HugeAndNonFiniteValues)
{
    Attach(numeric, IDC_NUMERIC, kEnglishUS);
    numeric.SetDecimalPlaces(4);
    numeric.SetGroupSize(0);
    ASSERT_EQ(1, numeric.SetValue(1e300));
    const std::string shown = TextOf(&numeric);
    // With four places and no grouping, 1e300 shows 301 whole digits followed by ".0000".
    EXPECT_EQ(301u + 5u, shown.size());
    EXPECT_EQ(".0000", shown.substr(301));
    EXPECT_DOUBLE_EQ(1e300, numeric.GetValue());

    numeric.SetValue(2.5);
    for (double refused : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                           -std::numeric_limits<double>::infinity()})
    {
        // NaN and both infinities return 0 and leave the shown text and the value as they were.
        EXPECT_EQ(0, numeric.SetValue(refused));
        EXPECT_EQ("2.5000", TextOf(&numeric));
        EXPECT_DOUBLE_EQ(2.5, numeric.GetValue());
    }
}

TEST_F(NumericEdit, SettingsAreCheckedBeforeTheyTakeEffect)
{
    Attach(numeric, IDC_NUMERIC, kEnglishUS);
    numeric.SetValue(1234.5);
    // A group separator is refused if it is a digit, '-', the current decimal '.', or NUL.
    for (char refused : {'5', '-', '.', '\0'})
        EXPECT_FALSE(numeric.SetGroupSeparator(refused)) << static_cast<int>(refused);
    // A decimal separator is refused if it is a digit, '-', the current group ',', or NUL.
    for (char refused : {'5', '-', ',', '\0'})
        EXPECT_FALSE(numeric.SetDecimalSeparator(refused)) << static_cast<int>(refused);
    EXPECT_FALSE(numeric.SetGroupSize(-1));
    EXPECT_FALSE(numeric.SetDecimalPlaces(-1));
    EXPECT_FALSE(numeric.SetMaxWholeDigits(-2));
    EXPECT_FALSE(numeric.SetNegativeFormat("(x)"));
    EXPECT_FALSE(numeric.SetPositiveFormat(nullptr));
    // None of the refused settings touched the text.
    EXPECT_EQ("1,234.50", TextOf(&numeric));

    // An accepted setting reshapes the shown text at once.
    EXPECT_TRUE(numeric.SetGroupSeparator('\''));
    EXPECT_EQ("1'234.50", TextOf(&numeric));
    EXPECT_TRUE(numeric.SetDecimalPlaces(3));
    EXPECT_EQ("1'234.500", TextOf(&numeric));
    // In a format, "1.1" stands for the number; the text around it is kept as written.
    EXPECT_TRUE(numeric.SetPositiveFormat("+1.1 m"));
    EXPECT_EQ("+1'234.500 m", TextOf(&numeric));
    EXPECT_DOUBLE_EQ(1234.5, numeric.GetValue());
}

TEST_F(NumericEdit, ACurrencyPlacesItsSymbol)
{
    Attach(currency, IDC_CURRENCY, kEnglishUS);
    EXPECT_STREQ("$", currency.GetCurrencySymbol());
    currency.SetValue(10);
    EXPECT_EQ("$10.00", TextOf(&currency));
    currency.SetValue(-10);
    // The default negative US currency format puts the amount in parentheses.
    EXPECT_EQ("($10.00)", TextOf(&currency));

    EXPECT_TRUE(currency.SetCurrencySymbol("EUR"));
    // '$' in a currency format stands for the symbol, here "EUR".
    EXPECT_TRUE(currency.SetPositiveFormat("1.1 $"));
    currency.SetValue(10);
    EXPECT_EQ("10.00 EUR", TextOf(&currency));
    EXPECT_TRUE(currency.SetNegativeFormat("-$ 1.1"));
    currency.SetValue(-3);
    EXPECT_EQ("-EUR 3.00", TextOf(&currency));

    // A currency format without '$' is refused, as is one without "1.1". An empty or null symbol
    // is refused too.
    EXPECT_FALSE(currency.SetPositiveFormat("1.1"));
    EXPECT_FALSE(currency.SetNegativeFormat("$"));
    EXPECT_FALSE(currency.SetCurrencySymbol(""));
    EXPECT_FALSE(currency.SetCurrencySymbol(nullptr));
    EXPECT_EQ("-EUR 3.00", TextOf(&currency));

    // Within a template the symbol keeps its place in the format.
    EXPECT_TRUE(currency.SetTemplate("Kwota: #"));
    currency.SetValue(-5);
    EXPECT_EQ("Kwota: -EUR 5.00", TextOf(&currency));
    // Position 13 falls just after the '5' of "Kwota: -EUR 5.00", so the '1' turns 5 into 51.
    currency.SetSel(13, 13);
    Type(&currency, "1");
    EXPECT_EQ("Kwota: -EUR 51.00", TextOf(&currency));
    EXPECT_DOUBLE_EQ(-51.0, currency.GetValue());
}

// What the system's own number and currency formatting makes of a value
// in each locale is what the controls show (up to six whole digits: past
// them Wine's formatting stops grouping).
TEST_F(NumericEdit, TheLocaleFormatsAsTheSystemDoes)
{
    struct Case
    {
        const char* value;
        double number;
    };
    const Case values[] = {{"1234.5", 1234.5}, {"-5", -5.0}, {"-0.05", -0.05}, {"0", 0.0}};
    for (LCID locale : {kEnglishUS, kPolish})
    {
        Counting<CUTNumericEdit> number;
        Counting<CUTCurrencyEdit> amount;
        Attach(number, IDC_NUMERIC, locale);
        Attach(amount, IDC_CURRENCY, locale);
        for (const Case& c : values)
        {
            char expected[64] = {};
            // The expected text is what GetNumberFormatA makes of the same value, given as a
            // string.
            ASSERT_GT(GetNumberFormatA(locale, 0, c.value, nullptr, expected, sizeof expected), 0);
            number.SetValue(c.number);
            EXPECT_EQ(expected, TextOf(&number)) << locale << " " << c.value;
            ASSERT_GT(GetCurrencyFormatA(locale, 0, c.value, nullptr, expected, sizeof expected), 0);
            amount.SetValue(c.number);
            EXPECT_EQ(expected, TextOf(&amount)) << locale << " " << c.value;
            EXPECT_DOUBLE_EQ(c.number, amount.GetValue()) << locale << " " << c.value;
        }
        if (locale == kPolish)
        {
            EXPECT_EQ(',', number.GetDecimalSeparator());
            EXPECT_STREQ("z\xB3", amount.GetCurrencySymbol());
            amount.SetValue(1234.5);
            Picture(amount, "currency_edit_polish");
        }
        // Both controls are released so the next locale can subclass the same items.
        number.UnsubclassWindow();
        amount.UnsubclassWindow();
    }
}

TEST_F(NumericEdit, TheLocaleChangesOnlyWhatTheProgramLeftAlone)
{
    Attach(numeric, IDC_NUMERIC, kEnglishUS);
    // Settings made by the program survive a change of locale.
    EXPECT_TRUE(numeric.SetDecimalPlaces(3));
    EXPECT_TRUE(numeric.SetNegativeFormat("(1.1)"));
    numeric.SetFormatLocale(kPolish);
    numeric.PrepareFormat();
    // The separator was never set by the program, so it follows the Polish locale.
    EXPECT_EQ(',', numeric.GetDecimalSeparator());
    EXPECT_EQ(3, numeric.GetDecimalPlaces());
    EXPECT_STREQ("(1.1)", numeric.GetNegativeFormat());
    // Once the program set the separator, the locale no longer moves it.
    EXPECT_TRUE(numeric.SetDecimalSeparator('.'));
    numeric.PrepareFormat();
    EXPECT_EQ('.', numeric.GetDecimalSeparator());
}

TEST_F(NumericEdit, PastingLettersOrTooMuch)
{
    Attach(numeric, IDC_NUMERIC, kEnglishUS);
    numeric.SetValue(12);
    // Letters from the clipboard leave both the text and the value unchanged.
    ASSERT_TRUE(PutOnClipboard("abc"));
    numeric.SetSel(0, 0);
    PasteByKey(&numeric);
    EXPECT_EQ("12.00", TextOf(&numeric));
    EXPECT_DOUBLE_EQ(12.0, numeric.GetValue());

    ASSERT_TRUE(PutOnClipboard("-9876"));
    // Selecting all and pasting "-9876" replaces the number, sign included.
    numeric.SetSel(0, -1);
    PasteByKey(&numeric);
    EXPECT_EQ("-9,876.00", TextOf(&numeric));
    EXPECT_DOUBLE_EQ(-9876.0, numeric.GetValue());

    // Longer than the limit: the text before the paste stays, and the value with it.
    numeric.SetLimitText(8);
    ASSERT_TRUE(PutOnClipboard(std::string(500, '7').c_str()));
    numeric.SetSel(0, -1);
    PasteByKey(&numeric);
    CString digits;
    numeric.GetEditableText(digits);
    EXPECT_LE(digits.GetLength(), 8);
    EXPECT_EQ("-9,876.00", TextOf(&numeric));
    EXPECT_DOUBLE_EQ(-9876.0, numeric.GetValue());
}

TEST_F(NumericEdit, TwoControlsTypedInTurn)
{
    Counting<CUTNumericEdit> second;
    Attach(numeric, IDC_NUMERIC, kEnglishUS);
    Attach(second, IDC_NUMERIC2, kEnglishUS);
    // Each control has its own limit of six characters, which "123.00" and "987.00" just fill.
    numeric.SetLimitText(6);
    second.SetLimitText(6);
    Focus(numeric);
    numeric.SetSel(0, 0);
    // The controls are typed in turn to show that each one keeps its own text and caret.
    Type(&numeric, "12");
    Focus(second);
    second.SetSel(0, 0);
    Type(&second, "987");
    Focus(numeric);
    numeric.SetSel(2, 2);
    Type(&numeric, "3");
    Focus(second);
    second.SetSel(3, 3);
    // A fourth whole digit makes seven characters: refused, this text stays.
    Type(&second, "6");
    EXPECT_EQ("123.00", TextOf(&numeric));
    EXPECT_EQ("987.00", TextOf(&second));
    EXPECT_DOUBLE_EQ(987.0, second.GetValue());
}

TEST_F(NumericEdit, ANegativeNumberInItsColour)
{
    Attach(numeric, IDC_NUMERIC, kEnglishUS);
    const COLORREF red = RGB(255, 0, 0);
    // With red set as the negative colour, GetNegativeColour returns it.
    numeric.SetNegativeColour(red, TRUE);
    EXPECT_EQ(red, numeric.GetNegativeColour());
    numeric.SetValue(-1234.5);
    afxtest::Picture picture = Picture(numeric, "numeric_edit_negative");
    const RECT all = {0, 0, picture.width, picture.height};
    // A negative value is drawn in red, counted as more than ten red pixels, while the positive
    // one below has none.
    EXPECT_GT(picture.Count(afxtest::Rgb(red), all), 10);
    numeric.SetValue(1234.5);
    picture = Picture(numeric, "numeric_edit_positive");
    EXPECT_EQ(0, picture.Count(afxtest::Rgb(red), all));
}

TEST_F(NumericEdit, DeletingKeepsTheSeparator)
{
    Attach(numeric, IDC_NUMERIC, kEnglishUS);
    numeric.SetValue(1234.56);
    // Selecting all eight characters of "1,234.56" and deleting them leaves "0.00", with the
    // separator still there.
    numeric.SetSel(0, 9);
    Key(&numeric, VK_DELETE);
    EXPECT_EQ("0.00", TextOf(&numeric));
    numeric.SetValue(1234.56);
    // Backspace behind the group separator takes the digit before it.
    numeric.SetSel(2, 2);
    Type(&numeric, "\b");
    EXPECT_EQ("234.56", TextOf(&numeric));
    // In "234.56" index 4 is the '5'; once it is gone the '6' moves up and a zero fills the last
    // place.
    numeric.SetSel(4, 5);
    Type(&numeric, "\b");
    EXPECT_EQ("234.60", TextOf(&numeric));
}

namespace
{
// A grid that edits column 0 with a currency edit, column 1 with a numeric one.
class AmountGrid : public CUGCtrl
{
public:
    void OnGridCreated() override
    {
        SetColumnCount(2, 0);
        SetRowCount(3, 0);
        editor.SetFormatLocale(kEnglishUS);
        editor.Create(WS_CHILD | ES_AUTOHSCROLL, RECT{0, 0, 10, 10}, this, 301);
        number.SetFormatLocale(kEnglishUS);
        number.Create(WS_CHILD | ES_AUTOHSCROLL, RECT{0, 0, 10, 10}, this, 303);
    }
    // Column 0 gets the currency edit and every other column the numeric one.
    int OnEditBegin(int column, int, CWnd** edit) override
    {
        *edit = column == 0 ? static_cast<CWnd*>(&editor) : &number;
        return 1;
    }
    // Each edit end is recorded in order; a null text is stored as empty.
    int OnEditEnd(int, int, CWnd*, const char* text, int) override
    {
        ends.push_back(text ? text : "");
        return 1;
    }
    int OnEditMoveOn(int, int, int*, int*) override { return 0; }
    CUTCurrencyEdit editor;
    CUTNumericEdit number;
    std::vector<std::string> ends;
};
} // namespace

TEST_F(NumericEdit, AGridHandsBackNumberEdits)
{
    AmountGrid grid;
    ASSERT_EQ(1, grid.AttachToDialogItem(&host, IDC_GRID));
    grid.SetCellText(0, 0, "25");
    ASSERT_EQ(0, grid.BeginEditAt(0, 0));
    Pump();
    EXPECT_EQ("$25.00", TextOf(&grid.editor));
    // The caret at 3 sits after "$25": the '0' is inserted there, and the '-' turns the sign.
    grid.editor.SetSel(3, 3);
    Type(&grid.editor, "0-");
    EXPECT_EQ("($250.00)", TextOf(&grid.editor));
    EXPECT_DOUBLE_EQ(-250.0, grid.editor.GetValue());
    Picture(grid.editor, "currency_edit_in_grid");
    Key(&grid.editor, VK_RETURN);
    ASSERT_EQ(1u, grid.ends.size());
    // The grid receives the displayed text, parentheses and symbol included.
    EXPECT_EQ("($250.00)", grid.ends[0]);

    grid.SetCellText(1, 1, "7");
    ASSERT_EQ(0, grid.BeginEditAt(1, 1));
    Pump();
    EXPECT_EQ(grid.number.m_hWnd, GetFocus());
    EXPECT_EQ("7.00", TextOf(&grid.number));
    Type(&grid.number, "4");
    // The '4' lands before the '7', so the caret starts at the front.
    EXPECT_EQ("47.00", TextOf(&grid.number));
    Key(&grid.number, VK_RETURN);
    ASSERT_EQ(2u, grid.ends.size());
    EXPECT_EQ("47.00", grid.ends[1]);
}
