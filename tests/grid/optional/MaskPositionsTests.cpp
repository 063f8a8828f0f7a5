// A mask's positions and the text they hold, without a window.
#include <gtest/gtest.h>

#include <string>

#include "MaskPositions.h"

namespace
{
// Returns a mask parsed after its separators are set. The four characters are the decimal, group,
// time and date separators: the separator test shows the first one replacing '.' and the last one
// replacing '/' in what is shown.
CMaskPositions Mask(const char* mask, char date = '/')
{
    CMaskPositions positions;
    positions.SetSeparators('.', ',', ':', date);
    positions.SetMask(mask);
    return positions;
}
} // namespace

TEST(MaskPositions, ParsesTheMaskCharacters)
{
    // Each case gives a mask, its display with every input position blank, the mask read back, and
    // how many input positions it has. For example, "(###) ###-####" has ten '#' and so ten
    // inputs, while "\\#-#" keeps only one because the escaped '#' is shown as a fixed character.
    struct Case
    {
        const char* mask;
        const char* shown;
        const char* maskBack;
        int inputs;
    };
    const Case cases[] = {
        {"##/##/####", "  /  /    ", "##/##/####", 8},
        {"##:##", "  :  ", "##:##", 4},
        {"#,###.##", " ,   .  ", "#,###.##", 6},
        {"A?><&", "     ", "A?><&", 5},
        {"(###) ###-####", "(   )    -    ", "(###) ###-####", 10},
        {"\\#-#", "#- ", "\\#-#", 1},
        // A backslash that ends the mask escapes nothing: the mask ends there.
        {"##\\", "  ", "##", 2},
        {"", "", "", 0},
    };
    // Each case is parsed afresh, and the mask is streamed as the failure message so a failing row
    // can be named.
    for (const Case& c : cases)
    {
        const CMaskPositions positions = Mask(c.mask);
        EXPECT_EQ(c.shown, positions.GetDisplayText()) << c.mask;
        EXPECT_EQ(c.maskBack, positions.GetMask()) << c.mask;
        // GetInputText holds one character per input position, blank or filled, so its size counts
        // the inputs.
        EXPECT_EQ(c.inputs, static_cast<int>(positions.GetInputText().size())) << c.mask;
    }
}

TEST(MaskPositions, SeparatorsAreTheLocales)
{
    // The '/' of the mask takes the date character '.' and the mask's '.' takes the decimal '.',
    // so both show alike as "  .  .  ".
    CMaskPositions positions = Mask("##/##.##", '.');
    EXPECT_EQ("  .  .  ", positions.GetDisplayText());
    // Changing the separators after the mask re-renders it: the mask keeps its '/' and '.'
    // placeholders, not the characters they first became, so "  -  ,  " follows.
    positions.SetSeparators(',', ' ', ':', '-');
    EXPECT_EQ("  -  ,  ", positions.GetDisplayText());
}

TEST(MaskPositions, EntersTextPositionByPosition)
{
    struct Case
    {
        const char* mask;
        const char* text;
        bool raw;
        const char* shown;
        int result;
    };
    const char lPolish[] = "\xB3\xA5";          // ł Ą
    const std::string polishUpper = "\xA3\xA5"; // Ł Ą
    // A refused character is skipped and the next one takes its position: "12a3" on "####" gives
    // "123 " with result 0. Characters past the last position are dropped without a 0, as "z9!" on
    // "AA" shows. '>' folds to upper case and '<' to lower case.
    const Case cases[] = {
        {"##/##/####", "12032024", false, "12/03/2024", 1},
        {"####", "12a3", false, "123 ", 0},
        {">>>", "abc", false, "ABC", 1},
        {"<<<", "ABC", false, "abc", 1},
        {"??", lPolish, false, lPolish, 1},
        {">>", lPolish, false, polishUpper.c_str(), 1},
        {"??", "1x", false, "x ", 0},
        {"&&&", "a \xB3", false, "a  ", 0},
        // Prompts in a raw text hold their places; otherwise they are dropped.
        {"####", "1 2", true, "1 2 ", 1},
        {"####", "1 2", false, "12  ", 1},
        {"AA", "z9!", false, "z9", 1},
    };
    for (const Case& c : cases)
    {
        CMaskPositions positions = Mask(c.mask);
        // The second argument is where entry starts; the third keeps the blanks of a raw text in
        // their places.
        EXPECT_EQ(c.result, positions.SetInputText(c.text, 0, c.raw)) << c.mask << " " << c.text;
        EXPECT_EQ(c.shown, positions.GetDisplayText()) << c.mask << " " << c.text;
    }
}

TEST(MaskPositions, KeepsTheFirstCharactersAsked)
{
    CMaskPositions positions = Mask("####");
    positions.SetInputText("1234", 0, false);
    // Entering "9" from index 2 keeps indices 0 and 1, writes 9 at index 2 and blanks index 3.
    // What is set replaces everything from its start onwards.
    EXPECT_EQ(1, positions.SetInputText("9", 2, false));
    EXPECT_EQ("129 ", positions.GetDisplayText());
}

TEST(MaskPositions, StripsTheLiteralsAFormattedTextRepeats)
{
    struct Case
    {
        const char* mask;
        const char* text;
        const char* stripped;
    };
    const Case cases[] = {
        {"##/##/####", "12/03/2024", "12032024"},
        {"##/##/####", "12032024", "12032024"},
        {"##/##/####", "12/03", "1203"},
        // A run at the end of the mask stays.
        {"(###)", "(123)", "123)"},
        {"(###) ###", "(123) 456", "123456"},
        {"##-##", "", ""},
    };
    // A text that does not repeat the literals, such as "12032024", passes through unchanged, and
    // an empty text gives an empty result.
    for (const Case& c : cases)
        EXPECT_EQ(c.stripped, Mask(c.mask).StripLiterals(c.text)) << c.mask << " " << c.text;
}

TEST(MaskPositions, DeletingShiftsTheRestLeft)
{
    CMaskPositions positions = Mask("####");
    positions.SetInputText("1234", 0, false);
    // The range is half-open: [1,2) covers only the '2', so one input character goes, 3 and 4 move
    // left, and the last position is left blank. The return value counts the input characters
    // removed.
    EXPECT_EQ(1, positions.DeleteInputRange(1, 2));
    EXPECT_EQ("134 ", positions.GetDisplayText());

    CMaskPositions date = Mask("##/##");
    date.SetInputText("1234", 0, false);
    // [2,3) covers only the fixed '/', so nothing is removed and 0 comes back.
    EXPECT_EQ(0, date.DeleteInputRange(2, 3));
    EXPECT_EQ("12/34", date.GetDisplayText());
    // [1,4) covers '2', '/' and '3': two inputs go and the '4' moves up to index 1, giving "14/
    // ".
    EXPECT_EQ(2, date.DeleteInputRange(1, 4));
    EXPECT_EQ("14/  ", date.GetDisplayText());
}

TEST(MaskPositions, InsertingPushesRightAndRefusesAsAWhole)
{
    CMaskPositions positions = Mask("##/##");
    // Raw entry keeps the blank at index 1, so the display is "1 /34".
    positions.SetInputText("1 34", 0, true);
    // The empty position takes up the shift: nothing typed is lost.
    EXPECT_EQ(1, positions.InsertInputChar(1, '2'));
    EXPECT_EQ("12/34", positions.GetDisplayText());
    // A full mask loses its last character.
    EXPECT_EQ(0, positions.InsertInputChar(0, '9'));
    EXPECT_EQ("91/23", positions.GetDisplayText());
    // The fixed position gives way to the next input position.
    EXPECT_EQ(3, positions.InsertInputChar(2, '5'));
    EXPECT_EQ("91/52", positions.GetDisplayText());
    // Position 5 lies past the last of the five positions, so the insert is refused.
    EXPECT_EQ(-1, positions.InsertInputChar(5, '5'));
    // A letter is refused by a '#' position, and the line after confirms that nothing moved.
    EXPECT_EQ(-1, positions.InsertInputChar(0, 'x'));
    EXPECT_EQ("91/52", positions.GetDisplayText());

    CMaskPositions mixed = Mask("#?");
    mixed.SetInputText("1a", 0, false);
    // The 1 would have to move into the letter position.
    EXPECT_EQ(-1, mixed.InsertInputChar(0, '5'));
    EXPECT_EQ("1a", mixed.GetDisplayText());
}

TEST(MaskPositions, ReplacingTakesOnePosition)
{
    CMaskPositions positions = Mask("#-?");
    // Each successful replacement returns the position it wrote to and touches only that position.
    EXPECT_EQ(0, positions.ReplaceInputChar(0, '7'));
    EXPECT_EQ(1, positions.ReplaceInputChar(1, '7'));
    // The '?' at position 2 refuses the digit, so -1 comes back and the position stays blank.
    EXPECT_EQ(-1, positions.ReplaceInputChar(2, '7'));
    EXPECT_EQ(2, positions.ReplaceInputChar(2, 'q'));
    // Positions before 0 or past the end are refused as well.
    EXPECT_EQ(-1, positions.ReplaceInputChar(3, 'q'));
    EXPECT_EQ(-1, positions.ReplaceInputChar(-1, 'q'));
    EXPECT_EQ("7-q", positions.GetDisplayText());
    // Replacing with the prompt character, a blank here, empties the position again.
    EXPECT_EQ(0, positions.ReplaceInputChar(0, ' '));
    EXPECT_EQ(" -q", positions.GetDisplayText());
}

TEST(MaskPositions, FindsInputPositions)
{
    // Positions run from 0 '(' through 1 and 2 (inputs), 3 ')' and 4 '-', to 5 (input); the length
    // is 6. Only input index 0 is filled, at position 1.
    CMaskPositions positions = Mask("(##)-#");
    positions.SetInputText("1", 0, false);
    struct Case
    {
        int position;
        int next;
        int previous;
        int firstEmpty;
        int index;
    };
    // Next goes forward to the nearest input or to the end (6), clamping out-of-range positions.
    // Previous stops just after the nearest input at or before the position, so 3 and 4 both give
    // 3, and it falls back to 1 at the front. FirstEmpty skips the filled position 1.
    const Case cases[] = {
        {-3, 1, 1, 2, -1}, {0, 1, 1, 2, -1}, {1, 1, 1, 2, 0},  {2, 2, 2, 2, 1},  {3, 5, 3, 5, -1},
        {4, 5, 3, 5, -1},  {5, 5, 5, 5, 2},  {6, 6, 6, 6, -1}, {9, 6, 6, 6, -1},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.next, positions.NextInputPosition(c.position)) << c.position;
        EXPECT_EQ(c.previous, positions.PreviousInputPosition(c.position)) << c.position;
        EXPECT_EQ(c.firstEmpty, positions.FirstEmptyInputPosition(c.position)) << c.position;
        EXPECT_EQ(c.index, positions.PositionToInputIndex(c.position)) << c.position;
        EXPECT_EQ(c.index >= 0, positions.IsInputPosition(c.position)) << c.position;
    }
    EXPECT_EQ(1, positions.InputIndexToPosition(0));
    EXPECT_EQ(5, positions.InputIndexToPosition(2));
    EXPECT_EQ(-1, positions.InputIndexToPosition(3));
    EXPECT_EQ(-1, positions.InputIndexToPosition(-1));
    // With no mask every position counts as input.
    EXPECT_TRUE(Mask("").IsInputPosition(4));
}

TEST(MaskPositions, PromptAndEmptiness)
{
    CMaskPositions positions = Mask("##-#");
    EXPECT_TRUE(positions.IsEmpty());
    positions.SetInputText("5", 0, false);
    EXPECT_FALSE(positions.IsEmpty());
    // NUL, newline, carriage return and DEL are refused as prompt characters.
    for (char refused : {'\0', '\n', '\r', '\x7F'})
        EXPECT_FALSE(positions.SetPromptChar(refused)) << static_cast<int>(refused);
    EXPECT_TRUE(positions.SetPromptChar('_'));
    EXPECT_EQ("5_-_", positions.GetDisplayText());
    // The prompt fills the empty inputs of GetInputText as well as the display, so one digit and
    // two prompts give "5__".
    EXPECT_EQ("5__", positions.GetInputText());
    positions.ClearInput();
    // ClearInput empties every input to the prompt, leaving the literal '-' in place, and IsEmpty
    // holds again.
    EXPECT_EQ("__-_", positions.GetDisplayText());
    EXPECT_TRUE(positions.IsEmpty());
}
