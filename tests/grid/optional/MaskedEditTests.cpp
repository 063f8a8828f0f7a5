// The masked edit under Wine: typing through a mask, the separators of the
// locale, text set from outside, deleting, auto-tab, the clipboard, the
// leave notification, and the mask taken from a grid's cell on focus.
#include "EditControlFixture.h"

#include "UGCtrl.h"
#include "UTMaskedEdit.h"

using namespace edittest;

namespace
{
// Counts the control's beeps instead of sounding them, so a test can assert how many keys were
// refused.
class CountingMasked : public CUTMaskedEdit
{
public:
    explicit CountingMasked(const char* mask = nullptr) : CUTMaskedEdit(mask) {}
    void Beep() override { ++beeps; }
    int beeps = 0;
};

// Each test gets a control subclassed onto IDC_MASKED of the dialog, with US English separators
// chosen before subclassing.
class MaskedEdit : public EditDialog
{
protected:
    void SetUp() override
    {
        EditDialog::SetUp();
        edit.UseLocaleSeparators(kEnglishUS);
        ASSERT_TRUE(edit.SubclassDlgItem(IDC_MASKED, &host));
    }
    // The mask is set before the text so the text is read through it. The beep count is reset
    // last, so a case counts only the beeps from its own keys.
    void Start(const char* mask, const char* text = "")
    {
        edit.SetMask(mask);
        edit.SetWindowText(text);
        Focus(edit);
        edit.SetSel(0, 0);
        edit.beeps = 0;
    }
    CountingMasked edit;
};
} // namespace

TEST_F(MaskedEdit, TypingFillsTheInputPositions)
{
    struct Case
    {
        const char* mask;
        const char* typed;
        const char* shown;
        const char* input;
        int beeps;
    };
    const Case cases[] = {
        {"##/##/####", "12032024", "12/03/2024", "12032024", 0},
        {"##/##/####", "12a", "12/  /    ", "12      ", 1},
        {">>>", "abc", "ABC", "ABC", 0},
        {"<<-<", "XYZ", "xy-z", "xyz", 0},
        {"???", "\xB3\xA5z", "\xB3\xA5z", "\xB3\xA5z", 0},
        {"???", "1", "   ", "   ", 1},
        {"AA&", "a1~", "a1~", "a1~", 0},
        // On the fixed # the x only beeps; the caret goes on to the input.
        {"\\##", "x5", "#5", "5", 1},
        {"##:##", "0930", "09:30", "0930", 0},
        // Past the last position nothing more is taken.
        {"##", "123", "12", "12", 1},
    };
    for (const Case& c : cases)
    {
        Start(c.mask);
        // Type sends the characters one by one as keystrokes, so each refusal beeps on its own.
        Type(&edit, c.typed);
        EXPECT_EQ(c.shown, TextOf(&edit)) << c.mask << " " << c.typed;
        EXPECT_STREQ(c.input, edit.GetInputText()) << c.mask << " " << c.typed;
        EXPECT_EQ(c.beeps, edit.beeps) << c.mask << " " << c.typed;
    }
}

TEST_F(MaskedEdit, AnEscapedNumberSignCannotBeTypedOver)
{
    Start("\\##");
    EXPECT_EQ("# ", TextOf(&edit));
    EXPECT_STREQ("\\##", edit.GetMask());
    // The caret starts on the fixed '#', so the '7' beeps and the caret moves on. The '8' then
    // fills the one input position.
    Type(&edit, "78");
    EXPECT_EQ("#8", TextOf(&edit));
    // Over a selection of the fixed # alone nothing is typed.
    edit.SetSel(0, 1);
    Type(&edit, "9");
    EXPECT_EQ("#8", TextOf(&edit));
    // One beep came from the 7 and one from the 9.
    EXPECT_EQ(2, edit.beeps);
}

TEST_F(MaskedEdit, FormattedAndBareTextsGiveTheSameInput)
{
    // The date text given with or without its '/' separators ends in the same display and the same
    // input.
    for (const char* text : {"12/03/2024", "12032024"})
    {
        Start("##/##/####", text);
        EXPECT_EQ("12/03/2024", TextOf(&edit)) << text;
        EXPECT_STREQ("12032024", edit.GetInputText()) << text;
    }
    // A half-filled mask, as the picture shows it.
    Start("##/##/####", "1203");
    EXPECT_EQ("12/03/    ", TextOf(&edit));
    edit.SetPromptChar('_');
    // The four empty positions show the prompt, while the separators stay.
    EXPECT_EQ("12/03/____", TextOf(&edit));
    Picture(edit, "masked_edit_half_filled");
    edit.SetPromptChar(' ');
}

TEST_F(MaskedEdit, TheLocaleGivesTheSeparators)
{
    // The control is subclassed onto IDC_NEXT, a second item, with Polish separators. The date
    // character is read from the system, so the expected text follows whatever the locale gives.
    CountingMasked polish("##/##/####");
    polish.UseLocaleSeparators(kPolish);
    ASSERT_TRUE(polish.SubclassDlgItem(IDC_NEXT, &host));
    char date[8] = {};
    ASSERT_TRUE(GetLocaleInfoA(kPolish, LOCALE_SDATE, date, sizeof date));
    EXPECT_EQ(std::string("  ") + date[0] + "  " + date[0] + "    ", TextOf(&polish));
    const std::string formatted = std::string("12") + date[0] + "03" + date[0] + "2024";
    polish.SetWindowText(formatted.c_str());
    EXPECT_EQ(formatted, TextOf(&polish));
    // The locale's separator is taken as a literal and stripped, leaving the same eight digits as
    // the US text.
    EXPECT_STREQ("12032024", polish.GetInputText());
}

TEST_F(MaskedEdit, DeletingShiftsTheInputLeft)
{
    struct Case
    {
        const char* what;
        const char* mask;
        int selStart;
        int selEnd;
        UINT key; // VK_DELETE, or VK_BACK as a character
        const char* shown;
        int caret;
    };
    // Deleting on the '-' removes the next input, the '3', and leaves the caret at 3. A selection
    // from 1 to 4 removes '2' and '3'. Backspace at 3 jumps back over the '-' and removes the '2',
    // placing the caret at 1. At position 0 backspace does nothing.
    const Case cases[] = {
        {"delete inside", "####", 1, 1, VK_DELETE, "134 ", 1},
        {"delete on a separator", "##-##", 2, 2, VK_DELETE, "12-4 ", 3},
        {"delete a selection", "##-##", 1, 4, VK_DELETE, "14-  ", 1},
        {"backspace", "####", 2, 2, VK_BACK, "134 ", 1},
        {"backspace after a separator", "##-##", 3, 3, VK_BACK, "13-4 ", 1},
        {"backspace at the start", "####", 0, 0, VK_BACK, "1234", 0},
    };
    for (const Case& c : cases)
    {
        Start(c.mask, "1234");
        edit.SetSel(c.selStart, c.selEnd);
        // Delete reaches the control as a key, while backspace arrives as the character '\b', so
        // each is sent its own way.
        if (c.key == VK_DELETE)
            Key(&edit, VK_DELETE);
        else
            Type(&edit, "\b");
        EXPECT_EQ(c.shown, TextOf(&edit)) << c.what;
        EXPECT_EQ(c.caret, Selection(edit).first) << c.what;
    }
}

TEST_F(MaskedEdit, InsertAndOverwrite)
{
    Start("####", "124");
    edit.SetSel(2, 2);
    // Insert mode is on by default: the '3' pushes the '4' right into the blank last position.
    Type(&edit, "3");
    EXPECT_EQ("1234", TextOf(&edit));
    // VK_INSERT switches to overwrite, so the '9' replaces the '1'. The second VK_INSERT switches
    // back.
    Key(&edit, VK_INSERT);
    EXPECT_EQ(0, edit.GetInsertMode());
    edit.SetSel(0, 0);
    Type(&edit, "9");
    EXPECT_EQ("9234", TextOf(&edit));
    Key(&edit, VK_INSERT);
    // A selection is replaced by what is typed.
    edit.SetSel(1, 3);
    // "23" is deleted first, the '4' moves left, and the '5' is inserted at 1, which gives "954 ".
    Type(&edit, "5");
    EXPECT_EQ("954 ", TextOf(&edit));
}

TEST_F(MaskedEdit, TheCaretSkipsFixedPositions)
{
    Start("(###) ###", "123456");
    edit.SetSel(4, 4);
    // The display is "(123) 456": from 4, just before ')', Right skips ')' and the space to reach
    // 6, the first digit after them.
    Key(&edit, VK_RIGHT);
    EXPECT_EQ(std::make_pair(6, 6), Selection(edit));
    Key(&edit, VK_LEFT);
    EXPECT_EQ(std::make_pair(4, 4), Selection(edit));
    // Home goes to the first input position, 1, not to the fixed '(' at 0.
    Key(&edit, VK_HOME);
    EXPECT_EQ(std::make_pair(1, 1), Selection(edit));
}

TEST_F(MaskedEdit, AutoTabMovesTheFocusOn)
{
    Start("##");
    // With auto-tab on, the focus leaves only once the last position is filled, and it moves to
    // IDC_NEXT.
    edit.SetAutoTab(1);
    Type(&edit, "1");
    EXPECT_EQ(edit.m_hWnd, GetFocus());
    Type(&edit, "2");
    EXPECT_EQ(GetDlgItem(dialog.hwnd, IDC_NEXT), GetFocus());
    EXPECT_EQ("12", TextOf(&edit));
    edit.SetAutoTab(0);
}

TEST_F(MaskedEdit, TheClipboard)
{
    Start("##/##/####", "");
    ASSERT_TRUE(PutOnClipboard("12032024"));
    PasteByKey(&edit);
    EXPECT_EQ("12/03/2024", TextOf(&edit));

    // A paste longer than the control holds, letters in digit positions.
    Start("##-##", "");
    // Three hundred letters come before the digits, and the limit of 20 is far below the
    // clipboard's length.
    ASSERT_TRUE(PutOnClipboard((std::string(300, 'x') + "98765").c_str()));
    edit.SetLimitText(20);
    PasteByKey(&edit);
    // Whatever the paste does, the text keeps the mask's five characters.
    EXPECT_EQ(5, static_cast<int>(TextOf(&edit).size()));
    edit.SetLimitText(0);

    Start("##-##", "1234");
    edit.SetSel(1, 4);
    // Shift+Delete removes the selection the way Delete does: '2' and '3' go, and '4' moves up.
    Key(&edit, VK_DELETE, true); // Shift+Delete cuts
    EXPECT_EQ("14-  ", TextOf(&edit));
}

TEST_F(MaskedEdit, TheParentHearsOfTheLeave)
{
    Start("##", "1");
    CWnd* next = CWnd::FromHandle(GetDlgItem(dialog.hwnd, IDC_NEXT));
    Focus(*next);
    // The host records the control's id once for each time the focus leaves it.
    ASSERT_EQ(1u, host.leaves.size());
    EXPECT_EQ(static_cast<int>(IDC_MASKED), host.leaves[0]);
    EXPECT_EQ(next->m_hWnd, GetFocus());

    // Refused: the control takes the focus back with the caret where asked.
    Focus(edit);
    // The host refuses the next leave and asks for the caret at 1.
    host.refuseLeaves = 1;
    host.caretOnRefusal = 1;
    Focus(*next);
    // The queued messages run before the focus is checked.
    Pump();
    EXPECT_EQ(edit.m_hWnd, GetFocus());
    EXPECT_EQ(std::make_pair(1, 1), Selection(edit));
    // The refusal is signalled by one beep.
    EXPECT_EQ(1, edit.beeps);
}

TEST_F(MaskedEdit, ReadOnlyTakesNothing)
{
    Start("##-##", "1234");
    edit.SetReadOnly(TRUE);
    edit.SetSel(1, 1);
    // In read-only mode, typing, backspace, Delete and paste all leave the text as it was.
    Type(&edit, "9\b");
    Key(&edit, VK_DELETE);
    ASSERT_TRUE(PutOnClipboard("55"));
    PasteByKey(&edit);
    EXPECT_EQ("12-34", TextOf(&edit));
    edit.SetReadOnly(FALSE);
}

TEST_F(MaskedEdit, WithoutAMaskItIsAPlainEdit)
{
    Start("");
    Type(&edit, "a-1");
    EXPECT_EQ("a-1", TextOf(&edit));
    EXPECT_STREQ("a-1", edit.GetInputText());
    // Setting a mask replaces the plain text with the mask's empty positions; "a-1" is not carried
    // over.
    edit.SetMask("##");
    EXPECT_EQ("  ", TextOf(&edit));
    EXPECT_TRUE(edit.IsEmpty());
    // ClearInput(0) leaves the window text empty, rather than the two blanks, and the control
    // still reports empty.
    edit.ClearInput(0);
    EXPECT_EQ("", TextOf(&edit));
    EXPECT_TRUE(edit.IsEmpty());
}

namespace
{
// A grid that edits every cell with a masked edit, which takes each cell's mask.
class MaskGrid : public CUGCtrl
{
public:
    void OnGridCreated() override
    {
        SetColumnCount(2, 0);
        SetRowCount(3, 0);
        editor.UseLocaleSeparators(kEnglishUS);
        // The editor is created as a hidden child of the grid with id 302. The separators are
        // chosen before it is created.
        editor.Create(WS_CHILD | ES_AUTOHSCROLL, RECT{0, 0, 10, 10}, this, 302);
    }
    // The same masked edit is handed out for every cell, and it takes each cell's mask when
    // editing begins.
    int OnEditBegin(int, int, CWnd** edit) override
    {
        *edit = &editor;
        return 1;
    }
    // Each edit end is recorded in order; a null text is stored as empty.
    int OnEditEnd(int, int, CWnd*, const char* text, int) override
    {
        ends.push_back(text ? text : "");
        return 1;
    }
    int OnEditMoveOn(int, int, int*, int*) override { return 0; }
    CUTMaskedEdit editor;
    std::vector<std::string> ends;
};
} // namespace

TEST_F(MaskedEdit, AGridCellGivesItsMaskAndText)
{
    MaskGrid grid;
    ASSERT_EQ(1, grid.AttachToDialogItem(&host, IDC_GRID));
    CUGCell cell;
    grid.ReadStoredCell(1, 1, &cell);
    cell.SetString("1234");
    // The mask belongs to the cell: the stored cell is read, given text and mask, and written
    // back.
    cell.SetMaskText("##-##");
    grid.WriteCell(1, 1, &cell);
    grid.SetCellText(0, 2, "12");
    ASSERT_EQ(0, grid.BeginEditAt(1, 1));
    Pump();
    EXPECT_EQ(grid.editor.m_hWnd, GetFocus());
    EXPECT_EQ("12-34", TextOf(&grid.editor));
    EXPECT_STREQ("##-##", grid.editor.GetMask());
    // Editing starts with the caret at the front.
    EXPECT_EQ(std::make_pair(0, 0), Selection(grid.editor));
    grid.editor.SetSel(3, 3);
    // Insert mode pushes the '3' right past the last input, so the '4' is lost: "12-93".
    Type(&grid.editor, "9");
    EXPECT_EQ("12-93", TextOf(&grid.editor));
    Picture(grid.editor, "masked_edit_in_grid");
    Key(&grid.editor, VK_RETURN);
    ASSERT_EQ(1u, grid.ends.size());
    // The text handed back on Return is the display, separator included.
    EXPECT_EQ("12-93", grid.ends[0]);

    // A cell without a mask: a plain edit.
    ASSERT_EQ(0, grid.BeginEditAt(0, 2));
    Pump();
    EXPECT_EQ("12", TextOf(&grid.editor));
    Type(&grid.editor, "x");
    // The 'x' replaces the whole "12".
    EXPECT_EQ("x", TextOf(&grid.editor));
    Key(&grid.editor, VK_RETURN);
    ASSERT_EQ(2u, grid.ends.size());
    EXPECT_EQ("x", grid.ends[1]);
}
