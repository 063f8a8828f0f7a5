// The template edit under Wine: fixed text around the editable part, kept
// whole against typed characters, keys, line breaks, the text limit and the
// clipboard; as a dialog control and as a grid's editor.
#include "EditControlFixture.h"

#include "UGCtrl.h"
#include "UTEdit.h"

using namespace edittest;

namespace
{
// The application object that an MFC program needs; the edit and grid classes below run inside it.
CWinApp theTestApp;

// Counts the beeps instead of sounding them.
class CountingEdit : public CUTEdit
{
public:
    // Counts each refusal that would otherwise make a sound. Start sets the count back to zero, so
    // each case counts only the beeps of its own keys.
    void Beep() override { ++beeps; }
    int beeps = 0;
};

// Each test drives the dialog's IDC_TEMPLATE control through a CountingEdit, so its messages reach
// the template logic and the beep counter.
class TemplateEdit : public EditDialog
{
protected:
    void SetUp() override
    {
        // The base fixture creates the dialog first; subclassing needs the control to exist.
        EditDialog::SetUp();
        ASSERT_TRUE(edit.SubclassDlgItem(IDC_TEMPLATE, &host));
    }
    // The template and the text set from outside, the control focused
    // with the caret where asked.
    void Start(const char* templateText, const char* text, int caret)
    {
        // The template goes in before the text, so SetWindowText gets wrapped: "(#)" with "12"
        // shows as "(12)".
        ASSERT_TRUE(edit.SetTemplate(templateText)) << templateText;
        edit.SetWindowText(text);
        Focus(edit);
        edit.SetSel(caret, caret);
        // Reset last, so beeps raised by focusing or placing the caret are not counted.
        edit.beeps = 0;
    }
    CountingEdit edit;
};
} // namespace

TEST_F(TemplateEdit, HomeAndEndStayInsideTheFixedText)
{
    Start("(#)", "12", 2);
    EXPECT_EQ("(12)", TextOf(&edit));
    CString editable;
    edit.GetEditableText(editable);
    EXPECT_STREQ("12", editable);
    // In "(12)" the editable part runs from 1 to 3. Home stops after the prefix at 1, and End
    // stops before the suffix at 3.
    Key(&edit, VK_HOME);
    EXPECT_EQ(std::make_pair(1, 1), Selection(edit));
    Key(&edit, VK_END);
    EXPECT_EQ(std::make_pair(3, 3), Selection(edit));
    // Right at the end and Left at the start are refused rather than entering the fixed text.
    Key(&edit, VK_RIGHT);
    EXPECT_EQ(std::make_pair(3, 3), Selection(edit));
    Key(&edit, VK_HOME);
    Key(&edit, VK_LEFT);
    EXPECT_EQ(std::make_pair(1, 1), Selection(edit));
    // With Shift the selection may take the fixed text.
    Key(&edit, VK_END, true);
    // 4 is the whole window length, so the ')' of the suffix is inside the selection.
    EXPECT_EQ(std::make_pair(1, 4), Selection(edit));
}

TEST_F(TemplateEdit, TemplatesSplitAtTheSingleNumberSign)
{
    // Only a lone '#' marks the editable part, and "##" stands for a literal '#'. "##1#" gives the
    // prefix "#1", and "a#b##c" gives the suffix "b#c". A template with no lone sign, such as
    // "##", "####", "abc" or "", is refused.
    struct Case
    {
        const char* templateText;
        BOOL accepted;
        const char* prefix;
        const char* suffix;
    };
    // Each case starts from the template "<#>".
    const Case cases[] = {
        {"##1#", TRUE, "#1", ""},  {"a#b##c", TRUE, "a", "b#c"}, {"#", TRUE, "", ""},   {"##", FALSE, "<", ">"},
        {"####", FALSE, "<", ">"}, {"abc", FALSE, "<", ">"},     {"", FALSE, "<", ">"},
    };
    for (const Case& c : cases)
    {
        // Resetting to "<#>" makes a refusal visible. The prefix, suffix and template stay "<",
        // ">" and "<#>", and the window shows "<>".
        ASSERT_TRUE(edit.SetTemplate("<#>"));
        EXPECT_EQ(c.accepted, edit.SetTemplate(c.templateText)) << c.templateText;
        EXPECT_STREQ(c.prefix, edit.GetPrefix()) << c.templateText;
        EXPECT_STREQ(c.suffix, edit.GetSuffix()) << c.templateText;
        EXPECT_STREQ(c.accepted ? c.templateText : "<#>", edit.GetTemplate()) << c.templateText;
        // The window text is the prefix and suffix with an empty editable part between them.
        EXPECT_EQ(std::string(c.prefix) + c.suffix, TextOf(&edit)) << c.templateText;
    }
    EXPECT_FALSE(edit.SetTemplate(nullptr));
}

TEST_F(TemplateEdit, PositionsMapBetweenWindowAndEditablePart)
{
    Start("ab#c", "12", 2);
    // "ab#c" with "12" shows "ab12c". Window positions 0 and 1 are in the prefix, so they map to
    // -1. Positions 2 to 4 map to 0 to 2, where 4 is the caret after "2". Position 5 is past the
    // editable part, and -1 stays -1.
    const int windowToEdit[][2] = {{0, -1}, {1, -1}, {2, 0}, {3, 1}, {4, 2}, {5, -1}, {-1, -1}};
    for (const auto& pair : windowToEdit)
        EXPECT_EQ(pair[1], edit.WindowToEditIndex(pair[0])) << pair[0];
    // Edit index 2 is the end of "12", so it maps to window index 4. Index 3 is past the editable
    // text, so it has no window position.
    const int editToWindow[][2] = {{0, 2}, {2, 4}, {3, -1}, {-1, -1}};
    for (const auto& pair : editToWindow)
        EXPECT_EQ(pair[1], edit.EditToWindowIndex(pair[0])) << pair[0];
}

TEST_F(TemplateEdit, TypingGoesIntoTheEditablePartOnly)
{
    struct Case
    {
        const char* what;
        int selStart;
        int selEnd;
        bool overwrite;
        const char* typed;
        const char* shown;
        int beeps;
        std::pair<int, int> caret;
    };
    // Each case starts from "ab12cd" (template "ab#cd").
    const Case cases[] = {
        {"inside", 3, 3, false, "x", "ab1x2cd", 0, {4, 4}},
        {"at the end", 4, 4, false, "xy", "ab12xycd", 0, {6, 6}},
        {"in the prefix", 1, 1, false, "x", "ab12cd", 1, {2, 2}},
        {"in the suffix", 5, 5, false, "x", "ab12cd", 1, {4, 4}},
        {"over", 2, 2, true, "x", "abx2cd", 0, {3, 3}},
        {"over at the end", 4, 4, true, "x", "ab12cd", 1, {4, 4}},
        {"over a selection", 2, 4, false, "z", "abzcd", 0, {3, 3}},
        {"over fixed text only", 0, 2, false, "z", "ab12cd", 1, {2, 2}},
    };
    for (const Case& c : cases)
    {
        // Insert toggles the mode, so each case starts from insert mode before the optional
        // VK_INSERT.
        edit.SetInsertMode(1);
        Start("ab#cd", "12", 0);
        if (c.overwrite)
            Key(&edit, VK_INSERT);
        // The Insert key turns insert mode (1) into overwrite mode (0).
        EXPECT_EQ(c.overwrite ? 0 : 1, edit.GetInsertMode()) << c.what;
        edit.SetSel(c.selStart, c.selEnd);
        Type(&edit, c.typed);
        EXPECT_EQ(c.shown, TextOf(&edit)) << c.what;
        EXPECT_EQ(c.beeps, edit.beeps) << c.what;
        EXPECT_EQ(c.caret, Selection(edit)) << c.what;
    }
    // Leaves the control in insert mode, as each case started.
    edit.SetInsertMode(1);
}

TEST_F(TemplateEdit, DeleteAndBackspaceSkipTheFixedText)
{
    struct Case
    {
        const char* what;
        int selStart;
        int selEnd;
        UINT key; // VK_DELETE, or VK_BACK as a character
        const char* shown;
        int caret;
    };
    // Each case starts from "[12]" (template "[#]").
    const Case cases[] = {
        {"delete inside", 1, 1, VK_DELETE, "[2]", 1},
        {"delete in the prefix", 0, 0, VK_DELETE, "[2]", 1},
        {"delete at the end", 3, 3, VK_DELETE, "[12]", 3},
        {"delete a selection over the fixed text", 0, 4, VK_DELETE, "[]", 1},
        {"backspace inside", 2, 2, VK_BACK, "[2]", 1},
        {"backspace from the suffix", 4, 4, VK_BACK, "[1]", 2},
        {"backspace at the start", 1, 1, VK_BACK, "[12]", 1},
        {"backspace at position 0", 0, 0, VK_BACK, "[12]", 0},
    };
    for (const Case& c : cases)
    {
        Start("[#]", "12", 0);
        edit.SetSel(c.selStart, c.selEnd);
        // Delete is a key, but Backspace arrives as the character "\b", the way the edit receives
        // it when typed.
        if (c.key == VK_DELETE)
            Key(&edit, VK_DELETE);
        else
            Type(&edit, "\b");
        EXPECT_EQ(c.shown, TextOf(&edit)) << c.what;
        EXPECT_EQ(c.caret, Selection(edit).first) << c.what;
    }
}

TEST_F(TemplateEdit, LineBreaksGoWhole)
{
    // A second edit with no template set, in the multiline control, to show how it keeps "\r\n"
    // pairs together.
    CountingEdit lines;
    ASSERT_TRUE(lines.SubclassDlgItem(IDC_MULTILINE, &host));
    Focus(lines);
    // In a multiline edit the typed "\r" becomes "\r\n", so "a\rb" is 4 characters long and the
    // caret ends at 4.
    Type(&lines, "a\rb");
    EXPECT_EQ("a\r\nb", TextOf(&lines));
    EXPECT_EQ(std::make_pair(4, 4), Selection(lines));

    // Deleting the carriage return takes the line feed with it ...
    lines.SetSel(1, 1);
    Key(&lines, VK_DELETE);
    EXPECT_EQ("ab", TextOf(&lines));

    // ... and deleting the line feed the carriage return before it.
    lines.SetWindowText("a\r\nb");
    // The selection 2..3 holds only the "\n"; Backspace takes the "\r" at 1 as well, so the caret
    // lands on 1.
    lines.SetSel(2, 3);
    Type(&lines, "\b");
    EXPECT_EQ("ab", TextOf(&lines));
    EXPECT_EQ(1, Selection(lines).first);

    // A whole break goes alone: the break before it stays.
    lines.SetWindowText("a\r\n\r\nb");
    // In "a\r\n\r\nb" the range 3..5 is exactly the second break, so only that break goes.
    lines.SetSel(3, 5);
    Key(&lines, VK_DELETE);
    EXPECT_EQ("a\r\nb", TextOf(&lines));
}

TEST_F(TemplateEdit, TheTextLimitPutsThePreviousTextBack)
{
    Start("(#)", "", 1);
    // With the limit at 5, five characters fit although the window shows seven. The limit counts
    // the editable part only, and any character past it restores the text from before the
    // keystroke.
    edit.SetLimitText(5);
    Type(&edit, "12345");
    EXPECT_EQ("(12345)", TextOf(&edit));
    Type(&edit, "6");
    EXPECT_EQ("(12345)", TextOf(&edit));
    edit.SetSel(1, 1);
    // The refusal holds wherever the caret is, here at the start of the editable part.
    Type(&edit, "0");
    EXPECT_EQ("(12345)", TextOf(&edit));
}

TEST_F(TemplateEdit, EachControlKeepsItsOwnLastText)
{
    CountingEdit other;
    // The other control shares the dialog but must not lend its text to this one's restore.
    ASSERT_TRUE(other.SubclassDlgItem(IDC_MULTILINE, &host));
    Start("(#)", "", 1);
    edit.SetLimitText(3);
    Type(&edit, "abc");
    Focus(other);
    Type(&other, "xyz");
    Focus(edit);
    // Position 4 is the end of "abc" in "(abc)"; a fourth character exceeds the limit of 3.
    edit.SetSel(4, 4);
    Type(&edit, "d");
    // The refused change brings back this control's text, not the other's.
    EXPECT_EQ("(abc)", TextOf(&edit));
    EXPECT_EQ("xyz", TextOf(&other));
}

TEST_F(TemplateEdit, PastingKeepsOnePrefix)
{
    struct Case
    {
        const char* what;
        const char* clipboard;
        int selStart;
        int selEnd;
        const char* shown;
    };
    // Each case starts from "(12)" (template "(#)").
    const Case cases[] = {
        {"at the caret", "34", 3, 3, "(1234)"},
        {"over everything", "34", 0, 4, "(34)"},
        {"a copy with its parentheses over everything", "(56)", 0, 4, "(56)"},
        {"over the editable part", "7", 1, 3, "(7)"},
    };
    for (const Case& c : cases)
    {
        Start("(#)", "12", 0);
        ASSERT_TRUE(PutOnClipboard(c.clipboard));
        edit.SetSel(c.selStart, c.selEnd);
        PasteByKey(&edit);
        EXPECT_EQ(c.shown, TextOf(&edit)) << c.what;
    }
}

TEST_F(TemplateEdit, CutAndClearTakeOnlyTheEditablePart)
{
    // Shift+Delete on 0..3 of "(1234)" puts the whole selection, "(12", on the clipboard. Only the
    // editable "12" is removed from the control.
    Start("(#)", "1234", 0);
    edit.SetSel(0, 3);
    Key(&edit, VK_DELETE, true); // Shift+Delete cuts
    EXPECT_EQ("(34)", TextOf(&edit));
    ASSERT_TRUE(OpenClipboard(nullptr));
    HANDLE data = GetClipboardData(CF_TEXT);
    // Without CF_TEXT data the cut reads as empty, and only a locked handle is unlocked.
    const std::string cut = data ? static_cast<const char*>(GlobalLock(data)) : "";
    if (data)
        GlobalUnlock(data);
    CloseClipboard();
    EXPECT_EQ("(12", cut);

    // The range 2..4 of "(34)" covers "4" and ")"; Clear removes only the "4".
    edit.SetSel(2, 4);
    edit.Clear();
    EXPECT_EQ("(3)", TextOf(&edit));
    edit.SetSel(3, 3);
    Type(&edit, "\x1A"); // Ctrl+Z has nothing to undo here
    EXPECT_EQ("(3)", TextOf(&edit));
}

TEST_F(TemplateEdit, FocusPutsTheCaretAtTheEditablePart)
{
    Start("Nr #.", "7", 0);
    // The focus moves away first, so returning to the edit is a real focus change.
    Focus(*CWnd::FromHandle(GetDlgItem(dialog.hwnd, IDC_NEXT)));
    edit.SetSel(0, -1);
    Focus(edit);
    // "Nr #." with "7" shows "Nr 7."; taking focus moves the caret to 3, after "Nr ", and drops
    // the select-all.
    EXPECT_EQ(std::make_pair(3, 3), Selection(edit));
    edit.SetKeepSelectionOnFocus(1);
    Focus(*CWnd::FromHandle(GetDlgItem(dialog.hwnd, IDC_NEXT)));
    edit.SetSel(0, -1);
    Focus(edit);
    // With keep-selection turned on, the select-all 0..5 survives the focus change.
    EXPECT_EQ(std::make_pair(0, 5), Selection(edit));
}

TEST_F(TemplateEdit, ColoursAndTooltip)
{
    Start("(#)", "1234", 0);
    // The created control accepts a tooltip with 1; a CUTEdit with no window answers 0.
    EXPECT_EQ(1, edit.SetToolTipText("Numer"));
    CUTEdit unmade;
    EXPECT_EQ(0, unmade.SetToolTipText("Numer"));

    const COLORREF yellow = RGB(255, 255, 0);
    edit.SetBackColour(yellow, TRUE);
    edit.SetTextColour(RGB(0, 0, 255), TRUE);
    EXPECT_EQ(yellow, edit.GetBackColour());
    afxtest::Picture picture = Picture(edit, "template_edit");
    RECT all = {0, 0, picture.width, picture.height};
    // More than a third of the pixels must be yellow, so the background fill, not only a border,
    // takes the colour.
    EXPECT_GT(picture.Count(afxtest::Rgb(yellow), all), picture.width * picture.height / 3);
    EXPECT_GT(picture.Count(afxtest::Rgb(RGB(0, 0, 255)), all), 0);

    // Disabled: the system's grey, whatever the colours set.
    edit.EnableWindow(FALSE);
    picture = Picture(edit, "template_edit_disabled");
    EXPECT_EQ(0, picture.Count(afxtest::Rgb(yellow), all));
    EXPECT_GT(picture.Count(afxtest::Rgb(GetSysColor(COLOR_BTNFACE)), all), picture.width * picture.height / 3);
    edit.EnableWindow(TRUE);

    // Read-only: its own colours, and keys change nothing.
    edit.SetReadOnly(TRUE);
    picture = Picture(edit, "template_edit_read_only");
    EXPECT_EQ(0, picture.Count(afxtest::Rgb(yellow), all));
    edit.SetSel(2, 2);
    Type(&edit, "9");
    Key(&edit, VK_DELETE);
    EXPECT_EQ("(1234)", TextOf(&edit));
}

namespace
{
// A grid that edits column 0 with a template edit.
class TemplateGrid : public CUGCtrl
{
public:
    // Two columns and three rows. The editor is created hidden, with no WS_VISIBLE, and gets its
    // template once, before any edit begins.
    void OnGridCreated() override
    {
        SetColumnCount(2, 0);
        SetRowCount(3, 0);
        editor.Create(WS_CHILD | ES_AUTOHSCROLL, RECT{0, 0, 10, 10}, this, 300);
        editor.SetTemplate("(#)");
    }
    // Column 0 hands back the template editor; other columns leave *edit as the grid passed it.
    int OnEditBegin(int column, int, CWnd** edit) override
    {
        if (column == 0)
            *edit = &editor;
        return 1;
    }
    int OnEditEnd(int, int, CWnd*, const char* text, int cancelled) override
    {
        // Each edit end is recorded in order; a null text is recorded as an empty string.
        ends.push_back(text ? text : "");
        cancels.push_back(cancelled);
        return 1;
    }
    int OnEditMoveOn(int, int, int*, int*) override { return 0; }
    CUTEdit editor;
    std::vector<std::string> ends;
    std::vector<int> cancels;
};
} // namespace

TEST_F(TemplateEdit, AGridHandsItBackAsItsEditor)
{
    TemplateGrid grid;
    ASSERT_EQ(1, grid.AttachToDialogItem(&host, IDC_GRID));
    grid.SetCellText(0, 1, "12");
    // BeginEditAt answers 0 here; Pump then delivers the messages that give the editor focus.
    ASSERT_EQ(0, grid.BeginEditAt(0, 1));
    Pump();
    EXPECT_EQ(grid.editor.m_hWnd, GetFocus());
    EXPECT_EQ("(12)", TextOf(&grid.editor));
    // The focus put the caret at the start of the editable part.
    Type(&grid.editor, "3");
    EXPECT_EQ("(312)", TextOf(&grid.editor));
    Picture(grid.editor, "template_edit_in_grid");
    Key(&grid.editor, VK_RETURN);
    ASSERT_EQ(1u, grid.ends.size());
    // The grid receives the whole window text, fixed parentheses included, with the edit not
    // cancelled.
    EXPECT_EQ("(312)", grid.ends[0]);
    EXPECT_EQ(0, grid.cancels[0]);
}
