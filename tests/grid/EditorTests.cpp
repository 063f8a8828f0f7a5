// The in-cell editors under Wine: real EDIT controls laid over a cell of a
// real grid, driven by posted keys and characters through a message loop
// that offers each message to the framework first, as an application does.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AfxTestDriver.h"
#include "UGCtrl.h"

namespace
{
// MFC needs exactly one CWinApp object for the framework calls these tests make.
CWinApp theTestApp;

const UINT IDD_GRID = 2000;
const UINT IDC_GRID = 2001;
// Marks a case in which OnEditMoveOn must not be called at all.
const int kNoMove = -99;

// As an application's loop does: the framework sees each message first.
void Pump()
{
    afxtest::Pump(afxtest::Loop::Framework);
}

// Posted key messages carry no modifier state, so this rewrites the thread's keyboard state to
// make Shift or Ctrl read as held. Both the generic key and the left key are set. SetUp and
// TearDown clear both, so a failed case cannot leave a key held down.
void HoldKeys(bool shift, bool control)
{
    BYTE state[256];
    GetKeyboardState(state);
    state[VK_SHIFT] = shift ? 0x80 : 0;
    state[VK_LSHIFT] = state[VK_SHIFT];
    state[VK_CONTROL] = control ? 0x80 : 0;
    state[VK_LCONTROL] = state[VK_CONTROL];
    SetKeyboardState(state);
}

struct EndCall
{
    int column;
    int row;
    std::string text;
    int cancelled;
};

class EditGrid : public CUGCtrl
{
public:
    void OnGridCreated() override
    {
        SetColumnCount(4, 0);
        SetRowCount(6, 0);
    }
    // Records every end request. While refuseEnds is positive, each call uses up one refusal and
    // returns 0, and the tests expect that refusal to keep the editor open.
    int OnEditEnd(int column, int row, CWnd*, const char* text, int cancelled) override
    {
        ends.push_back({column, row, text ? text : "", cancelled});
        if (refuseEnds > 0)
        {
            --refuseEnds;
            return 0;
        }
        return 1;
    }
    // Recorded and declined, so that each case is one edit.
    int OnEditMoveOn(int, int, int* newColumn, int* newRow) override
    {
        moves.push_back({*newColumn, *newRow});
        return 0;
    }
    // Records each character that the grid asks about. It refuses x, and refuses 127 (Delete)
    // while refuseDelete is set. It changes a into b through the pointer, so the tests see both a
    // refusal and a substitution.
    int OnEditCharCheck(int, int, CWnd*, UINT* character) override
    {
        checks.push_back(*character);
        if (*character == 'x' || (*character == 127 && refuseDelete))
            return 0;
        if (*character == 'a')
            *character = 'b';
        return 1;
    }
    // Records the section and then calls the base class, so the grid keeps its own behaviour on
    // focus loss.
    void OnCellAreaFocusLost(int section, CWnd* newFocus) override
    {
        focusLost.push_back(section);
        CUGCtrl::OnCellAreaFocusLost(section, newFocus);
    }

    std::vector<EndCall> ends;
    std::vector<std::pair<int, int>> moves;
    std::vector<UINT> checks;
    std::vector<int> focusLost;
    int refuseEnds = 0;
    bool refuseDelete = false;
};

// A column's own source: refuses q and turns c into d, before the grid asks.
class CheckingSource : public CUGDataSource
{
public:
    // Logs column, row and character, so a test can show that the source is asked about every
    // character, including those it refuses, before the grid is asked.
    int OnEditCharCheck(int column, int row, CWnd*, unsigned int* character) override
    {
        log->push_back("source " + std::to_string(column) + "," + std::to_string(row) + " " +
                       std::string(1, static_cast<char>(*character)));
        if (*character == 'q')
            return 0;
        if (*character == 'c')
            *character = 'd';
        return 1;
    }
    // This must point to a live vector before any character reaches this source.
    std::vector<std::string>* log = nullptr;
};

// What the grid does when an edit begins, short of the editor choice: the
// edit cell read, the editor over the cell in the cell area, focused.
void StartEdit(EditGrid& grid, CEdit* editor, int column, int row, const char* text, const char* mask = nullptr,
               bool readOnly = false)
{
    // One grid serves every case of a test, so the logs are cleared here and each case's
    // recordings start empty.
    grid.ends.clear();
    grid.moves.clear();
    grid.checks.clear();
    grid.focusLost.clear();
    // Sets the grid's edit state directly: the edit cell, the editor and the in-progress flag. The
    // mask and read-only flag are put on the cell that was read, which the editor then takes from.
    grid.m_editColumn = column;
    grid.m_editRow = row;
    grid.ReadCell(column, row, &grid.m_editCell);
    if (mask)
        grid.m_editCell.SetMaskText(mask);
    if (readOnly)
        grid.m_editCell.SetReadOnlyFlag(1);
    grid.m_editCtrl = editor;
    grid.m_editInProgress = 1;
    ::SetParent(editor->m_hWnd, grid.m_CUGGrid->m_hWnd);
    RECT cell = {};
    int c = 0;
    int r = 0;
    // The point assumes 75-pixel columns and 20-pixel rows, so cell (1,2) is looked up at (76,41).
    // The +1 keeps the point inside the cell rather than on its top-left edge.
    grid.CellFromPointWithRect(column * 75 + 1, row * 20 + 1, &c, &r, &cell);
    editor->SetWindowText(text);
    // The editor is sized one pixel narrower and shorter than the cell rectangle.
    editor->MoveWindow(cell.left, cell.top, cell.right - cell.left - 1, cell.bottom - cell.top - 1);
    editor->ShowWindow(SW_SHOW);
    editor->SetFocus();
    // Delivers the show and focus messages before the test posts any keys.
    Pump();
}

void Post(CWnd* wnd, UINT message, WPARAM wParam)
{
    wnd->PostMessage(message, wParam, 0);
    Pump();
}

void Type(CWnd* wnd, const char* text)
{
    for (const char* p = text; *p; ++p)
        wnd->PostMessage(WM_CHAR, static_cast<unsigned char>(*p), 0);
    // Every character is queued before the loop runs, so they arrive in order in one pass.
    Pump();
}

std::string TextOf(CWnd* wnd)
{
    CString text;
    wnd->GetWindowText(text);
    return text.GetString();
}

// Converts the window's screen rectangle into the client coordinates of parent; the RECT is passed
// as two POINTs so that both corners are mapped.
RECT RectIn(CWnd* wnd, CWnd* parent)
{
    RECT r;
    wnd->GetWindowRect(&r);
    MapWindowPoints(nullptr, parent->m_hWnd, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

class Editors : public ::testing::Test
{
protected:
    // The dialog is built as a member before SetUp runs, and the grid attaches to its IDC_GRID
    // control.
    void SetUp() override
    {
        ASSERT_NE(nullptr, dialog.hwnd);
        ASSERT_EQ(1, grid.AttachToDialogItem(dialog.Wnd(), IDC_GRID));
        // The keyboard focus goes only to the active window's children; a
        // freshly started desktop may not have activated the dialog yet.
        SetForegroundWindow(dialog.hwnd);
        SetActiveWindow(dialog.hwnd);
        // Let late activation messages of a new desktop arrive before the test.
        for (int round = 0; round < 20; ++round)
        {
            Pump();
            Sleep(5);
        }
        HoldKeys(false, false);
    }
    void TearDown() override { HoldKeys(false, false); }

    afxtest::TestDialog dialog{IDD_GRID};
    EditGrid grid;
};
} // namespace

TEST_F(Editors, KeysEndTheEditAndNameTheNextCell)
{
    // selStart and selEnd set the selection before the key is sent. newColumn and newRow are the
    // cell offered to OnEditMoveOn from (1,2): for example Tab gives (2,2), Shift+Tab gives (0,2)
    // and Enter gives (1,3).
    struct Case
    {
        const char* what;
        UINT key;
        bool shift;
        int selStart;
        int selEnd;
        bool ends;
        int cancelled;
        int newColumn;
        int newRow;
    };
    // Editing cell (1, 2) holding "abcd".
    const Case cases[] = {
        {"tab", VK_TAB, false, 4, 4, true, 0, 2, 2},
        {"shift tab", VK_TAB, true, 4, 4, true, 0, 0, 2},
        {"enter", VK_RETURN, false, 0, 4, true, 0, 1, 3},
        {"down", VK_DOWN, false, 2, 2, true, 0, 1, 3},
        {"up", VK_UP, false, 2, 2, true, 0, 1, 1},
        {"escape", VK_ESCAPE, false, 2, 2, true, 1, kNoMove, kNoMove},
        {"left at the start", VK_LEFT, false, 0, 0, true, 0, 0, 2},
        {"left with a selection from the start", VK_LEFT, false, 0, 2, false, 0, kNoMove, kNoMove},
        {"left inside", VK_LEFT, false, 2, 2, false, 0, kNoMove, kNoMove},
        {"right at the end", VK_RIGHT, false, 4, 4, true, 0, 2, 2},
        {"right with all selected", VK_RIGHT, false, 0, 4, true, 0, 2, 2},
        {"right inside", VK_RIGHT, false, 1, 1, false, 0, kNoMove, kNoMove},
    };
    // Every case runs against both default editors, the plain one and the masked one.
    CEdit* editors[] = {&grid.m_defEditCtrl, &grid.m_defMaskedEditCtrl};
    for (CEdit* editor : editors)
        for (const Case& c : cases)
        {
            const std::string what = std::string(c.what) + (editor == editors[0] ? " (edit)" : " (masked edit)");
            StartEdit(grid, editor, 1, 2, "abcd");
            ASSERT_EQ(editor->m_hWnd, GetFocus()) << what;
            editor->SetSel(c.selStart, c.selEnd);
            HoldKeys(c.shift, false);
            Post(editor, WM_KEYDOWN, c.key);
            HoldKeys(false, false);
            // The default editor takes Esc before the control sees it.
            const bool eaten = c.key == VK_ESCAPE && editor == editors[0];
            // GetLastKey is the key that the editor recorded; for Esc the plain editor shows 0.
            EXPECT_EQ(eaten ? 0 : static_cast<int>(c.key), static_cast<CUGEditBase*>(editor)->GetLastKey()) << what;
            if (!c.ends)
            {
                EXPECT_TRUE(grid.ends.empty()) << what;
                EXPECT_EQ(editor->m_hWnd, GetFocus()) << what;
                // Moves the focus off an editor that is still open, so the next StartEdit begins
                // from the cell area.
                grid.m_defEditCtrl.GetParent()->SetFocus();
                Pump();
                continue;
            }
            ASSERT_EQ(1u, grid.ends.size()) << what;
            EXPECT_EQ("abcd", grid.ends[0].text) << what;
            EXPECT_EQ(c.cancelled, grid.ends[0].cancelled) << what;
            if (c.newColumn == kNoMove)
            {
                EXPECT_TRUE(grid.moves.empty()) << what;
            }
            else
            {
                // at(0) throws when no move was offered, so the case fails instead of reading past
                // the end.
                EXPECT_EQ(std::make_pair(c.newColumn, c.newRow), grid.moves.at(0)) << what;
            }
            // The focus went to the grid, which hands it to its cell area.
            EXPECT_EQ(grid.m_CUGGrid->m_hWnd, GetFocus()) << what;
            EXPECT_FALSE(editor->IsWindowVisible()) << what;
        }
}

TEST_F(Editors, TypedCharactersPassTheGridsCheck)
{
    CUGEdit& editor = grid.m_defEditCtrl;
    StartEdit(grid, &editor, 0, 0, "");
    // x is refused, a becomes b; Tab, Enter and Esc characters never arrive.
    Type(&editor, "xa\tc\r\x1b"
                  "d");
    EXPECT_EQ("bcd", TextOf(&editor));
    // Only x, a, c and d were checked: the control characters never reached OnEditCharCheck, and x
    // is recorded even though it was refused.
    EXPECT_EQ((std::vector<UINT>{'x', 'a', 'c', 'd'}), grid.checks);

    // Delete asks with 127; refused, the character stays.
    editor.SetSel(0, 0);
    grid.refuseDelete = true;
    // With the caret at 0, Delete would remove the b. It asks with 127, so the first refusal
    // leaves "bcd", and the second attempt removes the b.
    Post(&editor, WM_KEYDOWN, VK_DELETE);
    EXPECT_EQ("bcd", TextOf(&editor));
    grid.refuseDelete = false;
    Post(&editor, WM_KEYDOWN, VK_DELETE);
    EXPECT_EQ("cd", TextOf(&editor));
    EXPECT_EQ(127u, grid.checks.back());
}

TEST_F(Editors, ColumnSourceChecksBeforeTheGrid)
{
    std::vector<std::string> log;
    CheckingSource source;
    source.log = &log;
    // Column 3 gets its own source, and the edit is then made in that column at (3,4).
    grid.SetColumnDataSourceObject(3, &source);
    CUGEdit& editor = grid.m_defEditCtrl;
    StartEdit(grid, &editor, 3, 4, "");
    Type(&editor, "qce");
    // q stops at the source; c reaches the grid as d, which the editor types.
    EXPECT_EQ("de", TextOf(&editor));
    EXPECT_EQ((std::vector<std::string>{"source 3,4 q", "source 3,4 c", "source 3,4 e"}), log);
    // The grid was never asked about q, which the source refused, and it saw d rather than the c
    // that was typed.
    EXPECT_EQ((std::vector<UINT>{'d', 'e'}), grid.checks);
    Post(&editor, WM_KEYDOWN, VK_ESCAPE);
    // The source is a local, so the grid's pointer to it is cleared before the source goes out of
    // scope.
    grid.m_GI->m_colInfo[3].dataSource = nullptr;
}

TEST_F(Editors, ControlEnterBreaksTheLineOnlyInMultiLineCells)
{
    CUGEdit& editor = grid.m_defEditCtrl;
    // Only cell (2,1) gets this style; cell (2,2) keeps its own, and there Ctrl+Enter ends the
    // edit and offers (2,3).
    grid.SetCellTypeStyleAt(2, 1, 2);
    StartEdit(grid, &editor, 2, 1, "ab");
    editor.SetSel(1, 1);
    HoldKeys(false, true);
    Post(&editor, WM_KEYDOWN, VK_RETURN);
    HoldKeys(false, false);
    EXPECT_TRUE(grid.ends.empty());
    // With the caret between a and b, the line break goes in there as CR LF.
    EXPECT_EQ("a\r\nb", TextOf(&editor));
    // Escape closes this edit so that the second StartEdit begins without an edit open.
    Post(&editor, WM_KEYDOWN, VK_ESCAPE);

    StartEdit(grid, &editor, 2, 2, "ab");
    HoldKeys(false, true);
    Post(&editor, WM_KEYDOWN, VK_RETURN);
    HoldKeys(false, false);
    ASSERT_EQ(1u, grid.ends.size());
    EXPECT_EQ(std::make_pair(2, 3), grid.moves.at(0));
}

TEST_F(Editors, ReadOnlyCellsShowTheirTextUntilTheEditEnds)
{
    CUGEdit& editor = grid.m_defEditCtrl;
    StartEdit(grid, &editor, 0, 0, "stay", nullptr, true);
    // The read-only flag set by StartEdit reaches the control as ES_READONLY. After Tab ends the
    // edit the style is cleared again, so the shared editor is writable for the next edit.
    EXPECT_TRUE(editor.GetStyle() & ES_READONLY);
    Type(&editor, "zz");
    EXPECT_EQ("stay", TextOf(&editor));
    Post(&editor, WM_KEYDOWN, VK_TAB);
    EXPECT_FALSE(editor.GetStyle() & ES_READONLY);
}

TEST_F(Editors, RefusedEndKeepsTheEditorFocused)
{
    CUGEdit& editor = grid.m_defEditCtrl;
    StartEdit(grid, &editor, 1, 1, "12");
    // One refusal: the first Tab is refused, so the editor stays and the current cell stays (1,1).
    // The second Tab finds refuseEnds at 0 and is accepted.
    grid.refuseEnds = 1;
    Post(&editor, WM_KEYDOWN, VK_TAB);
    ASSERT_EQ(1u, grid.ends.size());
    EXPECT_EQ(editor.m_hWnd, GetFocus());
    EXPECT_TRUE(editor.IsWindowVisible());
    EXPECT_EQ(1, grid.GetCurrentColumn());
    EXPECT_EQ(1, grid.GetCurrentRow());
    Post(&editor, WM_KEYDOWN, VK_TAB);
    EXPECT_EQ(2u, grid.ends.size());
    EXPECT_FALSE(editor.IsWindowVisible());
}

TEST_F(Editors, TwoRefusingEditorsDoNotTradeTheFocusForEver)
{
    // A second grid in the same dialog, with both grids refusing any number of ends. Starting the
    // second edit takes the focus from the first editor, and a refusal may try to take it back.
    EditGrid other;
    const RECT rect = {0, 0, 200, 100};
    ASSERT_TRUE(other.CreateGridWindow(WS_CHILD | WS_VISIBLE, rect, dialog.Wnd(), 3001));
    grid.refuseEnds = 1000;
    other.refuseEnds = 1000;
    StartEdit(grid, &grid.m_defEditCtrl, 0, 0, "a");
    StartEdit(other, &other.m_defEditCtrl, 0, 0, "b");
    for (int round = 0; round < 50; ++round)
    {
        Pump();
        Sleep(1);
    }
    // Each end was asked about once for the one focus change, not without end.
    EXPECT_LE(grid.ends.size() + other.ends.size(), 3u);
    EXPECT_EQ(other.m_defEditCtrl.m_hWnd, GetFocus());
    // Clears the refusals and in-progress flags so that no edit is left open once the test ends.
    grid.refuseEnds = 0;
    other.refuseEnds = 0;
    grid.m_editInProgress = 0;
    other.m_editInProgress = 0;
}

TEST_F(Editors, FocusLeavingTheGridCancelsWhenAsked)
{
    struct Case
    {
        const char* what;
        int cancelOnLoss;
        int target; // 0 the dialog's OK button, 1 another top-level window, 2 the grid
        int cancelled;
    };
    const Case cases[] = {
        {"button, option off", 0, 0, 0},         {"button, option on", 1, 0, 1},
        {"other window, option on", 1, 1, 1},    {"other window, option off", 0, 1, 0},
        {"the grid itself, option on", 1, 2, 0},
    };
    // A popup top-level window outside the dialog, used as the "other window" target.
    const char* cls = AfxRegisterWndClass(0);
    CWnd elsewhere;
    ASSERT_TRUE(elsewhere.CreateEx(0, cls, "", WS_POPUP | WS_VISIBLE, 400, 400, 50, 50, nullptr, nullptr));
    for (const Case& c : cases)
    {
        grid.SetCancelEditOnFocusLoss(c.cancelOnLoss);
        StartEdit(grid, &grid.m_defEditCtrl, 0, 1, "text");
        // Target 2 is the grid's own window, which hands the focus to its cell area. That ends the
        // edit without cancelling, and the cell area does not report a focus loss.
        HWND target = c.target == 0 ? GetDlgItem(dialog.hwnd, IDOK) : c.target == 1 ? elsewhere.m_hWnd : grid.m_hWnd;
        ::SetFocus(target);
        Pump();
        ASSERT_EQ(1u, grid.ends.size()) << c.what;
        EXPECT_EQ(c.cancelled, grid.ends[0].cancelled) << c.what;
        EXPECT_TRUE(grid.moves.empty()) << c.what;
        if (c.target == 2)
        {
            EXPECT_EQ(grid.m_CUGGrid->m_hWnd, GetFocus()) << c.what;
            EXPECT_TRUE(grid.focusLost.empty()) << c.what;
        }
        else
        {
            // When the focus leaves the grid, section 1 reports the focus loss once.
            EXPECT_EQ(std::vector<int>{1}, grid.focusLost) << c.what;
        }
    }
    // Restores the option and removes the popup window.
    grid.SetCancelEditOnFocusLoss(0);
    elsewhere.DestroyWindow();
}

TEST_F(Editors, EditorGrowsWithItsTextToCellEdges)
{
    struct Case
    {
        const char* what;
        int autoSize;
        int overflow;
        bool grows;
    };
    const Case cases[] = {
        {"auto-size on", 1, 1, true},
        {"auto-size off", 0, 1, false},
        {"overflow off", 1, 0, false},
    };
    CUGEdit& editor = grid.m_defEditCtrl;
    grid.SetCellAlignment(0, 1, 1);
    for (const Case& c : cases)
    {
        editor.SetAutoSize(c.autoSize);
        grid.EnableOverflow(c.overflow);
        StartEdit(grid, &editor, 0, 1, "");
        const RECT before = RectIn(&editor, grid.m_CUGGrid);
        // Typing, not setting the text: the growth follows each update.
        Type(&editor, "Ilo\x9C\xE6 d\xB3ugiego tekstu w kom\xF3rce");
        const RECT after = RectIn(&editor, grid.m_CUGGrid);
        EXPECT_EQ(before.left, after.left) << c.what;
        EXPECT_EQ(before.top, after.top) << c.what;
        if (c.grows)
        {
            EXPECT_GT(after.right, before.right) << c.what;
            // It ends one pixel short of a column's right edge or the area's.
            RECT area;
            grid.m_CUGGrid->GetClientRect(&area);
            // With 75-pixel columns, a right edge of 224 is one pixel short of the column edge at
            // 225.
            EXPECT_TRUE((after.right + 1) % 75 == 0 || after.right + 1 == area.right)
                << c.what << " right " << after.right;
            // Saves a screenshot of the grown editor for inspection.
            afxtest::CaptureWindow(dialog.hwnd).Save("editor_grown");
        }
        else
        {
            EXPECT_EQ(before.right, after.right) << c.what;
            EXPECT_EQ(before.bottom, after.bottom) << c.what;
        }
        // Text removed again: it never shrinks while the edit lasts.
        if (c.grows)
        {
            // Setting the text directly empties it, but the width reached while typing stays.
            editor.SetWindowText("");
            Pump();
            EXPECT_EQ(after.right, RectIn(&editor, grid.m_CUGGrid).right);
        }
        Post(&editor, WM_KEYDOWN, VK_ESCAPE);
    }
    // Auto-size and overflow are set back on for the editor and grid that the later cases share.
    editor.SetAutoSize(1);
    grid.EnableOverflow(1);
}

TEST_F(Editors, MaskedEditorTakesOnlyWhatTheMaskAllows)
{
    struct Case
    {
        const char* what;
        const char* mask;
        const char* typed;
        const char* text;
    };
    // For "00-00", typing 123 gives "12-3": after the second digit the editor types the dash
    // itself, before the 3.
    const Case cases[] = {
        {"the editor types the dash", "00-00", "123", "12-3"},
        {"a letter at a digit is refused", "00-00", "1x2", "12"},
        {"a Polish letter is no digit", "00-00",
         "1\xB9"
         "2",
         "12"},
        {"a Polish letter is a letter", "LL", "\xB9\xA3", "\xB9\xA3"},
        {"nothing beyond the positions", "00", "1234", "12"},
        {"an escaped literal is typed by the editor", "\\000", "12", "012"},
        {"backspace is the control's", "000", "12\b3", "13"},
    };
    CUGMaskedEdit& editor = grid.m_defMaskedEditCtrl;
    for (const Case& c : cases)
    {
        // The mask goes on the edit cell, and the masked editor takes it from there when the edit
        // begins.
        StartEdit(grid, &editor, 2, 0, "", c.mask);
        Type(&editor, c.typed);
        EXPECT_EQ(c.text, TextOf(&editor)) << c.what;
        Post(&editor, WM_KEYDOWN, VK_ESCAPE);
    }
}

TEST_F(Editors, MaskedEditorLimitsAndFiltersPastedText)
{
    CUGMaskedEdit& editor = grid.m_defMaskedEditCtrl;
    // The limit counts positions; the backslash takes none.
    StartEdit(grid, &editor, 2, 0, "", "\\000");
    // "\\000" has three positions, so the limit is 3; after Escape the limit is lifted above 1000.
    EXPECT_EQ(3u, editor.GetLimitText());
    Post(&editor, WM_KEYDOWN, VK_ESCAPE);
    EXPECT_GT(editor.GetLimitText(), 1000u);

    // A text that was there is brought into shape when the edit begins.
    StartEdit(grid, &editor, 2, 0, "1234", "00-00");
    EXPECT_EQ("12-34", TextOf(&editor));
    Post(&editor, WM_KEYDOWN, VK_ESCAPE);

    StartEdit(grid, &editor, 2, 0, "", "00-00");
    ASSERT_TRUE(OpenClipboard(editor.m_hWnd));
    EmptyClipboard();
    // Only the digits 1, 2, 3 and 4 in the pasted text fit "00-00". They are laid out as 12-34,
    // with the dash added by the mask.
    const char pasted[] = "1a2b3\xB9"
                          "4";
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, sizeof(pasted));
    memcpy(GlobalLock(memory), pasted, sizeof(pasted));
    GlobalUnlock(memory);
    SetClipboardData(CF_TEXT, memory);
    CloseClipboard();
    Post(&editor, WM_PASTE, 0);
    EXPECT_EQ("12-34", TextOf(&editor));
    // Ctrl+V, as the control gets it from the keyboard, pastes the same way.
    editor.SetSel(0, -1);
    // 0x16 is the character that Ctrl+V produces.
    Post(&editor, WM_CHAR, 0x16);
    EXPECT_EQ("12-34", TextOf(&editor));
    // Replacing "-34" with the pasted text keeps "12", and the next digits 1 and 2 fill the
    // positions after the dash, giving "12-12".
    editor.SetSel(2, 5);
    Post(&editor, WM_CHAR, 0x16);
    EXPECT_EQ("12-12", TextOf(&editor));
    Post(&editor, WM_KEYDOWN, VK_ESCAPE);

    CString text = "9z9";
    editor.SetMask(nullptr);
    // With no mask, ApplyMask returns 1 and leaves the text as it was.
    EXPECT_EQ(1, editor.ApplyMask(text));
    EXPECT_EQ("9z9", std::string(text.GetString()));
}

TEST_F(Editors, EditorWithoutAGridFindsTheOneItSitsIn)
{
    // A program's own editor, made in the cell area, never told its grid.
    CUGEdit own;
    // The editor is created as a child of the cell area, and GetGridCtrl finds the grid from that
    // placement alone.
    ASSERT_TRUE(own.CreateChild(grid.m_CUGGrid, 200));
    EXPECT_EQ(&grid, own.GetGridCtrl());
    StartEdit(grid, &own, 1, 0, "");
    Type(&own, "ax");
    // The a became b and the x was refused, so this editor reaches the grid's character check.
    EXPECT_EQ("b", TextOf(&own));
    Post(&own, WM_KEYDOWN, VK_DOWN);
    ASSERT_EQ(1u, grid.ends.size());
    // Down from (1,0) offers (1,1).
    EXPECT_EQ(std::make_pair(1, 1), grid.moves.at(0));
    own.DestroyWindow();
}
