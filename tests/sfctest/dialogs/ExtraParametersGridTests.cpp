// The extra-parameters grid on a real dialog under Wine, driven through the
// grid's edit and key notifications as the grid's editor calls them: the
// trailing empty row, formulas evaluated at once, the warnings, and the rows
// read back as records; and once through real mouse and key messages into
// the grid's own editor.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AfxTestDriver.h"
#include "DialogServices.h"
#include "ExtraParametersGrid.h"
#include "GridHost.h"
#include "TakeoffCodes.h"
#include "resource.h"

using gridtest::GridHost;

namespace
{
using Grid = ExtraParametersGrid;

struct Box
{
    HWND owner;
    std::string text;
    std::string caption;
    UINT type;
};
std::vector<Box> g_boxes;

int RecordBox(HWND owner, const char* text, const char* caption, UINT type)
{
    g_boxes.push_back({owner, text ? text : "", caption ? caption : "", type});
    return IDOK;
}

std::string StringOf(UINT id)
{
    char text[512] = {};
    LoadStringA(GetModuleHandleA(nullptr), id, text, sizeof(text));
    return text;
}

class ExtraGrid : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_boxes.clear();
        m_previous = AfxSetMessageBoxHook(RecordBox);
        SetDialogPrecisionSource([] { return CString("2"); });
    }
    void TearDown() override
    {
        AfxSetMessageBoxHook(m_previous);
        SetDialogPrecisionSource(nullptr);
    }

    // What the grid's editor does around a typed text: ask to begin, then
    // end with the text (the grid stores it when the end is accepted).
    static void Type(Grid& grid, int column, int row, const char* text)
    {
        ASSERT_EQ(1, grid.OnEditBegin(column, row, nullptr)) << column << "/" << row;
        ASSERT_EQ(1, grid.OnEditEnd(column, row, nullptr, text, 0));
        if (row < grid.GetRowCount())
            grid.SetCellText(column, row, text);
    }
    static void Key(Grid& grid, int column, int row, UINT key)
    {
        grid.GotoCell(column, row);
        grid.OnCellAreaKeyDown(&key, 0);
    }
    static int Mark(Grid& grid, int row)
    {
        CUGCell cell;
        grid.ReadStoredCell(Grid::COL_FORMULA, row, &cell);
        return cell.GetUserValue();
    }
    static COLORREF Fore(Grid& grid, int column, int row)
    {
        CUGCell cell;
        grid.ReadCell(column, row, &cell);
        return cell.GetForeColor();
    }
    static std::string Text(Grid& grid, int column, int row)
    {
        const char* text = grid.GetCellText(column, row);
        return text ? text : "";
    }

    AFX_MESSAGEBOX_HOOK m_previous = nullptr;
};

CExtraParameterRecord Record(int type, const char* name, const char* description, const char* expression, double value,
                             const char* unit)
{
    CExtraParameterRecord record;
    record.SetType(type);
    record.SetName(name);
    record.SetDescription(description);
    record.SetExpression(expression);
    record.SetValue(value);
    record.SetUnit(unit);
    return record;
}

std::string Describe(const CExtraParameterRecord& r)
{
    char value[64];
    snprintf(value, sizeof(value), "%g", r.GetValue());
    return std::to_string(r.GetType()) + "|" + std::string(r.GetName()) + "|" + std::string(r.GetDescription()) + "|" +
           std::string(r.GetExpression()) + "|" + value + "|" + std::string(r.GetUnit());
}

std::vector<std::string> Describe(const std::vector<CExtraParameterRecord>& records)
{
    std::vector<std::string> out;
    for (const CExtraParameterRecord& r : records)
        out.push_back(Describe(r));
    return out;
}
} // namespace

TEST_F(ExtraGrid, AFreshGridHasItsColumnsAndOneEmptyNumberedRow)
{
    GridHost<Grid> host(6);
    ASSERT_TRUE(host.attached);
    Grid& grid = host.grid;
    EXPECT_EQ(1, grid.GetRowCount());
    EXPECT_EQ(5, grid.GetColumnCount());
    EXPECT_EQ("1", Text(grid, -1, 0));
    const char* headings[] = {"Lp.", "Nazwa", "Opis", "Obmiar", "Warto\x9c\xe6", "Jednostka"};
    for (int c = -1; c < 5; ++c)
        EXPECT_EQ(headings[c + 1], Text(grid, c, -1)) << c;

    // One row fits: the fixed widths stay and the unit column takes the rest.
    const int width = host.Client().right;
    EXPECT_EQ(30, grid.GetSideHeadingWidth());
    const int fixed[] = {140, 145, 110, 80};
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(fixed[c], grid.ColumnWidth(c)) << c;
    EXPECT_EQ(width - 505, grid.ColumnWidth(4));

    // Six rows fitted under the 20-pixel heading, which takes their height.
    const int height = host.Client().bottom;
    EXPECT_EQ((height - 20) / 6, grid.RowHeight(0));
    EXPECT_EQ(grid.RowHeight(0), grid.GetTopHeadingHeight());
    EXPECT_EQ(grid.RowHeight(0), grid.m_GI->m_defRowHeight);
    host.Save("extra-parameters-fresh");
}

TEST_F(ExtraGrid, ANarrowGridKeepsAUsableUnitColumnAndFillsItsWidth)
{
    GridHost<Grid> host(6, IDD_NARROW_GRID_HOST);
    ASSERT_TRUE(host.attached);
    Grid& grid = host.grid;
    ASSERT_LT(host.Client().right, 505);
    int sum = grid.GetSideHeadingWidth();
    for (int c = 0; c < 5; ++c)
    {
        EXPECT_GT(grid.ColumnWidth(c), 0) << c;
        sum += grid.ColumnWidth(c);
    }
    EXPECT_EQ(host.Client().right, sum);
    host.Save("extra-parameters-narrow");
}

TEST_F(ExtraGrid, TheTrailingEmptyRowFollowsTheEdits)
{
    GridHost<Grid> host(6);
    Grid& grid = host.grid;

    // Starting in the empty row adds the next one; leaving it empty takes it back.
    ASSERT_EQ(1, grid.OnEditBegin(0, 0, nullptr));
    EXPECT_EQ(2, grid.GetRowCount());
    EXPECT_EQ("2", Text(grid, -1, 1));
    grid.OnEditEnd(0, 0, nullptr, "", 0);
    EXPECT_EQ(1, grid.GetRowCount());

    // A cancelled edit in the empty row takes it back too.
    ASSERT_EQ(1, grid.OnEditBegin(1, 0, nullptr));
    grid.OnEditEnd(1, 0, nullptr, "typed", 1);
    EXPECT_EQ(1, grid.GetRowCount());

    // A letter typed into the empty row: that row and a new empty one.
    Type(grid, 0, 0, "a");
    EXPECT_EQ(2, grid.GetRowCount());
    EXPECT_EQ("a", Text(grid, 0, 0));
    EXPECT_EQ(5, grid.IsRowEmpty(1));

    // Editing a parameter row above a trailing empty row adds nothing.
    Type(grid, 1, 0, "opis");
    EXPECT_EQ(2, grid.GetRowCount());

    // A formula typed into the trailing row stays, with an empty row below.
    Type(grid, 2, 1, "3");
    EXPECT_EQ(3, grid.GetRowCount());
    EXPECT_EQ("3.00", Text(grid, 3, 1));
    EXPECT_EQ("3", Text(grid, -1, 2));

    // Clearing the last text of the last parameter row makes it the empty row.
    Type(grid, 2, 1, "");
    EXPECT_EQ(2, grid.GetRowCount());
    EXPECT_EQ(5, grid.IsRowEmpty(1));
    EXPECT_EQ("a", Text(grid, 0, 0));
    host.Save("extra-parameters-rows");
}

TEST_F(ExtraGrid, FormulasShowTheirValueOrTheSyntaxError)
{
    struct Case
    {
        std::string formula;
        std::string shown; // empty: the syntax error text
        const char* precision;
    };
    const std::string polish = "2*\xb9\xea\xb3"; // letters of Windows-1250
    const std::string longSum = [] {
        std::string f = "1";
        while (f.size() < 298)
            f += "+1";
        return f;
    }();
    const Case cases[] = {
        {"2*(3+4)", "14.00", "2"},
        {"2*(3+4)", "14.000", "3"},
        {"2*(3+4)", "14", "0"},
        {"2,5*2", "5.00", "2"},
        {"-1", "-1.00", "2"},
        {"2*(3+", "", "2"},
        {"(1+2", "", "2"},
        {"1+2)", "", "2"},
        {"1/0", "", "2"},
        {polish, "", "2"},
        {longSum, "150.00", "2"},
        {std::string(300, '('), "", "2"},
        {std::string(300, '9'), "", "2"},
    };
    const std::string syntax = StringOf(IDS_SYNTAX_ERROR);
    ASSERT_EQ("B\xb3\xb9"
              "d sk\xb3"
              "adni!",
              syntax);
    for (const Case& c : cases)
    {
        GridHost<Grid> host(6);
        Grid& grid = host.grid;
        SetDialogPrecisionSource([p = c.precision] { return CString(p); });
        Type(grid, Grid::COL_FORMULA, 0, c.formula.c_str());
        const bool faulty = c.shown.empty();
        const std::string what = c.formula.substr(0, 20) + " (" + c.precision + ")";
        if (c.formula == std::string(300, '9'))
        {
            // A number too large to evaluate to anything finite is refused
            // or shown as the evaluator answers; either way it is marked
            // consistently with its text.
            EXPECT_EQ(Text(grid, 3, 0) == syntax, Mark(grid, 0) == 1) << what;
            continue;
        }
        EXPECT_EQ(faulty ? syntax : c.shown, Text(grid, Grid::COL_VALUE, 0)) << what;
        EXPECT_EQ(c.formula, Text(grid, Grid::COL_FORMULA, 0)) << what;
        EXPECT_EQ(faulty ? 1 : 0, Mark(grid, 0)) << what;
        const COLORREF colour = faulty ? RGB(255, 0, 0) : RGB(0, 0, 0);
        EXPECT_EQ(colour, Fore(grid, Grid::COL_VALUE, 0)) << what;
        EXPECT_EQ(colour, Fore(grid, Grid::COL_FORMULA, 0)) << what;
        EXPECT_EQ(2, grid.GetRowCount()) << what;
        EXPECT_TRUE(g_boxes.empty()) << what;
    }
}

TEST_F(ExtraGrid, AFaultyFormulaBlocksValidationUntilCorrectedOrDeleted)
{
    GridHost<Grid> host(6);
    Grid& grid = host.grid;
    Type(grid, 0, 0, "a");
    Type(grid, Grid::COL_FORMULA, 0, "2*(3+");
    host.Save("extra-parameters-syntax-error");

    EXPECT_FALSE(grid.ValidateFormulas());
    ASSERT_EQ(1u, g_boxes.size());
    EXPECT_EQ(StringOf(IDS_EXTRA_PARAM_SYNTAX_ERROR), g_boxes[0].text);
    EXPECT_EQ("W obmiarach parametr\xf3w dodatkowych wykryto b\xb3\xb9"
              "d sk\xb3"
              "adniowy!",
              g_boxes[0].text);
    EXPECT_EQ("Kormavent-Quantara", g_boxes[0].caption);
    EXPECT_EQ(UINT(MB_ICONWARNING), g_boxes[0].type & MB_ICONMASK);
    EXPECT_EQ(host.hwnd, g_boxes[0].owner);

    // Corrected: valid again, black, the value shown.
    Type(grid, Grid::COL_FORMULA, 0, "2*(3+4)");
    EXPECT_TRUE(grid.ValidateFormulas());
    EXPECT_EQ("14.00", Text(grid, 3, 0));
    EXPECT_EQ(RGB(0, 0, 0), Fore(grid, 3, 0));

    // Faulty again, then deleted with the Delete key: both cells and the mark go.
    Type(grid, Grid::COL_FORMULA, 0, ")(");
    EXPECT_EQ(1, Mark(grid, 0));
    const int rows = grid.GetRowCount();
    Key(grid, Grid::COL_FORMULA, 0, VK_DELETE);
    EXPECT_EQ("", Text(grid, 2, 0));
    EXPECT_EQ("", Text(grid, 3, 0));
    EXPECT_EQ(0, Mark(grid, 0));
    EXPECT_EQ(rows, grid.GetRowCount());
    g_boxes.clear();
    EXPECT_TRUE(grid.ValidateFormulas());
    EXPECT_TRUE(g_boxes.empty());

    // An emptied formula clears the mark the same way.
    Type(grid, Grid::COL_FORMULA, 0, "((");
    Type(grid, Grid::COL_FORMULA, 0, "");
    EXPECT_EQ(0, Mark(grid, 0));
    EXPECT_EQ(RGB(0, 0, 0), Fore(grid, Grid::COL_FORMULA, 0));
    EXPECT_EQ(RGB(0, 0, 0), Fore(grid, Grid::COL_VALUE, 0));
    EXPECT_EQ("", Text(grid, 3, 0));
    EXPECT_TRUE(grid.ValidateFormulas());
}

// The rows read back include the last one when it holds text (no empty row
// could be added below it), so a faulty formula there blocks OK as well:
// read back, it would be a parameter worth 0.
TEST_F(ExtraGrid, AFaultyFormulaInTheLastRowBlocksValidationToo)
{
    GridHost<Grid> host(6);
    Grid& grid = host.grid;
    ASSERT_EQ(1, grid.GetRowCount());
    grid.SetCellText(Grid::COL_NAME, 0, "a");
    ASSERT_EQ(1, grid.OnEditEnd(Grid::COL_FORMULA, 0, nullptr, "2*(3+", 0));
    grid.SetCellText(Grid::COL_FORMULA, 0, "2*(3+");
    ASSERT_EQ(1, grid.GetRowCount());
    ASSERT_EQ(1u, ReadExtraParametersFromGrid(grid).size());

    EXPECT_FALSE(grid.ValidateFormulas());
    ASSERT_EQ(1u, g_boxes.size());
    EXPECT_EQ(StringOf(IDS_EXTRA_PARAM_SYNTAX_ERROR), g_boxes[0].text);
}

TEST_F(ExtraGrid, AHeightBelowZeroWarnsAndStaysShown)
{
    GridHost<Grid> host(6);
    Grid& grid = host.grid;
    WriteExtraParametersToGrid(
        grid, {Record(PARAM_TYPE_HEIGHT, "H", "", "2", 2.0, "m"), Record(PARAM_TYPE_USER, "U", "", "2", 2.0, "m")});
    Type(grid, Grid::COL_FORMULA, 0, "-1");
    ASSERT_EQ(1u, g_boxes.size());
    EXPECT_EQ(StringOf(IDS_HEIGHT_BELOW_ZERO), g_boxes[0].text);
    EXPECT_EQ("Wysoko\x9c\xe6 nie mo\xbf"
              "e by\xe6 mniejsza od zera!",
              g_boxes[0].text);
    EXPECT_EQ("Kormavent-Quantara", g_boxes[0].caption);
    EXPECT_EQ(UINT(MB_ICONWARNING), g_boxes[0].type & MB_ICONMASK);
    EXPECT_EQ("-1.00", Text(grid, 3, 0));
    EXPECT_EQ(0, Mark(grid, 0));
    EXPECT_TRUE(grid.ValidateFormulas());

    // Zero is no warning, nor is a negative value of a user parameter.
    g_boxes.clear();
    Type(grid, Grid::COL_FORMULA, 0, "0");
    Type(grid, Grid::COL_FORMULA, 1, "-1");
    EXPECT_TRUE(g_boxes.empty());
    EXPECT_EQ("-1.00", Text(grid, 3, 1));
}

TEST_F(ExtraGrid, WhatMayBeEdited)
{
    GridHost<Grid> host(6);
    Grid& grid = host.grid;
    WriteExtraParametersToGrid(
        grid, {Record(PARAM_TYPE_HEIGHT, "H", "", "2", 2.0, "m"), Record(PARAM_TYPE_USER, "U", "", "2", 2.0, "m2")});
    struct Case
    {
        int column, row, answer;
    };
    const Case cases[] = {
        {Grid::COL_VALUE, 0, 0},
        {Grid::COL_VALUE, 1, 0},
        {Grid::COL_VALUE, 2, 0}, // never the value
        {0, -1, 0},
        {4, -1, 0},
        {-1, -1, 0},            // nor a heading
        {-1, 1, 0},             // nor a row number
        {Grid::COL_UNIT, 0, 0}, // nor a height's unit
        {Grid::COL_NAME, 0, 1},
        {Grid::COL_FORMULA, 0, 1}, // its other columns
        {Grid::COL_UNIT, 1, 1},
        {Grid::COL_DESCRIPTION, 1, 1},
    };
    for (const Case& c : cases)
    {
        const int rows = grid.GetRowCount();
        EXPECT_EQ(c.answer, grid.OnEditBegin(c.column, c.row, nullptr)) << c.column << "/" << c.row;
        // A refused edit adds no row.
        if (!c.answer)
            EXPECT_EQ(rows, grid.GetRowCount()) << c.column << "/" << c.row;
        else
            grid.OnEditEnd(c.column, c.row, nullptr, Text(grid, c.column, c.row).c_str(), 0);
    }
    EXPECT_EQ(3, grid.GetRowCount());
}

TEST_F(ExtraGrid, TabAndDeleteKeys)
{
    GridHost<Grid> host(6);
    Grid& grid = host.grid;
    WriteExtraParametersToGrid(grid, {Record(PARAM_TYPE_USER, "A", "opis", "2*2", 4.0, "m"),
                                      Record(PARAM_TYPE_USER, "B", "", "5", 5.0, "szt.")});

    struct KeyCase
    {
        int column;
        UINT key, becomes;
    };
    const KeyCase keys[] = {
        {Grid::COL_VALUE, VK_TAB, VK_RIGHT},
        {Grid::COL_FORMULA, VK_TAB, VK_TAB},
        {Grid::COL_NAME, VK_TAB, VK_TAB},
        {Grid::COL_VALUE, VK_LEFT, VK_LEFT},
    };
    for (const KeyCase& k : keys)
    {
        grid.GotoCell(k.column, 0);
        UINT key = k.key;
        grid.OnCellAreaKeyDown(&key, 0);
        EXPECT_EQ(k.becomes, key) << k.column << " " << k.key;
    }

    // Delete in the value column does nothing.
    Key(grid, Grid::COL_VALUE, 0, VK_DELETE);
    EXPECT_EQ("4.00", Text(grid, 3, 0));
    // Delete elsewhere takes the one cell; a formula takes its value along.
    Key(grid, Grid::COL_DESCRIPTION, 0, VK_DELETE);
    EXPECT_EQ("", Text(grid, 1, 0));
    EXPECT_EQ("A", Text(grid, 0, 0));
    EXPECT_EQ("4.00", Text(grid, 3, 0));
    Key(grid, Grid::COL_FORMULA, 0, VK_DELETE);
    EXPECT_EQ("", Text(grid, 2, 0));
    EXPECT_EQ("", Text(grid, 3, 0));

    // Deleting the only texts of the last parameter row adds or removes no
    // row: two empty rows end the grid, and reading back skips both.
    Key(grid, Grid::COL_NAME, 1, VK_DELETE);
    Key(grid, Grid::COL_FORMULA, 1, VK_DELETE);
    Key(grid, Grid::COL_UNIT, 1, VK_DELETE);
    EXPECT_EQ(3, grid.GetRowCount());
    EXPECT_EQ(5, grid.IsRowEmpty(1));
    EXPECT_EQ((std::vector<std::string>{"10022|A|||0|m"}), Describe(ReadExtraParametersFromGrid(grid)));
}

TEST_F(ExtraGrid, RecordsWrittenAndReadBack)
{
    struct Case
    {
        const char* what;
        std::vector<CExtraParameterRecord> records;
        std::vector<std::string> shownValues;
        std::vector<std::string> readBack;
    };
    const Case cases[] = {
        {"none", {}, {}, {}},
        {"one of each type",
         {Record(PARAM_TYPE_HEIGHT, "Wysoko\x9c\xe6", "", "2,5", 2.5, "m"),
          Record(PARAM_TYPE_USER, "Tynk",
                 "\xb3\xb9"
                 "cznie",
                 "3*(2+1)", 9.0, "m2"),
          Record(PARAM_TYPE_NUMBER, "7", "", "", 0.0, "szt.")},
         {"2.50", "9.00", "0.00"},
         {"10029|Wysoko\x9c\xe6||2,5|2.5|m",
          "10022|Tynk|\xb3\xb9"
          "cznie|3*(2+1)|9|m2",
          "10033|7|||0|szt."}},
        // The value read back is the formula's, never the stored or shown one.
        {"stale value", {Record(PARAM_TYPE_USER, "A", "", "1+1", 7.0, "")}, {"7.00"}, {"10022|A||1+1|2|"}},
        {"faulty formula reads as 0",
         {Record(PARAM_TYPE_USER, "A", "", "2*(", 3.0, "m")},
         {"3.00"},
         {"10022|A||2*(|0|m"}},
        {"type 0 reads as a user parameter", {Record(0, "A", "", "4", 4.0, "")}, {"4.00"}, {"10022|A||4|4|"}},
    };
    for (const Case& c : cases)
    {
        GridHost<Grid> host(6);
        Grid& grid = host.grid;
        WriteExtraParametersToGrid(grid, c.records);
        ASSERT_EQ(static_cast<int>(c.records.size()) + 1, grid.GetRowCount()) << c.what;
        for (size_t i = 0; i < c.records.size(); ++i)
        {
            const int row = static_cast<int>(i);
            EXPECT_EQ(std::to_string(row + 1), Text(grid, -1, row)) << c.what;
            EXPECT_EQ(c.shownValues[i], Text(grid, 3, row)) << c.what;
            EXPECT_EQ(std::string(c.records[i].GetName()), Text(grid, 0, row)) << c.what;
        }
        EXPECT_EQ(std::to_string(c.records.size() + 1), Text(grid, -1, static_cast<int>(c.records.size())));
        EXPECT_EQ(5, grid.IsRowEmpty(grid.GetRowCount() - 1)) << c.what;
        EXPECT_EQ(c.readBack, Describe(ReadExtraParametersFromGrid(grid))) << c.what;
    }
}

TEST_F(ExtraGrid, TypedRowsReadBackAndEmptiedRowsAreSkipped)
{
    GridHost<Grid> host(6);
    Grid& grid = host.grid;
    Type(grid, 0, 0, "A");
    Type(grid, 2, 0, "2*(3+4)");
    Type(grid, 0, 1, "B");
    Type(grid, 4, 1, "m");
    Type(grid, 0, 2, "C");
    ASSERT_EQ(4, grid.GetRowCount());

    // The middle row emptied: it stays in the grid, but is no parameter.
    Type(grid, 4, 1, "");
    Type(grid, 0, 1, "");
    EXPECT_EQ(4, grid.GetRowCount());
    EXPECT_EQ(5, grid.IsRowEmpty(3));
    EXPECT_EQ((std::vector<std::string>{"10022|A||2*(3+4)|14|", "10022|C|||0|"}),
              Describe(ReadExtraParametersFromGrid(grid)));
    host.Save("extra-parameters-typed");
}

TEST_F(ExtraGrid, ClickSelectsOnlyTheClickedCell)
{
    GridHost<Grid> host(6);
    Grid& grid = host.grid;
    WriteExtraParametersToGrid(
        grid, {Record(PARAM_TYPE_USER, "A", "", "1", 1.0, ""), Record(PARAM_TYPE_USER, "B", "", "2", 2.0, "")});
    grid.SelectSingleCell(0, 0);
    grid.OnCellClick(2, 1, 1, nullptr, nullptr, 0);
    EXPECT_TRUE(grid.m_GI->m_multiSelect->IsSelected(2, 1));
    EXPECT_FALSE(grid.m_GI->m_multiSelect->IsSelected(0, 0));
    EXPECT_FALSE(grid.m_GI->m_multiSelect->IsSelected(1, 1));
}

TEST_F(ExtraGrid, AFaultyFormulaIsPaintedRedUntilCorrected)
{
    GridHost<Grid> host(6);
    Grid& grid = host.grid;
    Type(grid, Grid::COL_NAME, 0, "a");
    Type(grid, Grid::COL_FORMULA, 0, "2*(3+");

    // Pixels of a colour in one cell of row 0, as the cell area shows it.
    auto count = [&](int column, uint32_t rgb) {
        HWND cells = grid.m_CUGGrid->m_hWnd;
        RedrawWindow(cells, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        afxtest::Pump();
        RECT rect = {};
        grid.GetCellRectangle(column, 0, &rect);
        return afxtest::CaptureWindow(cells).Count(rgb, rect);
    };
    const uint32_t red = 0xFF0000, black = 0x000000;
    EXPECT_GT(count(Grid::COL_FORMULA, red), 10);
    EXPECT_GT(count(Grid::COL_VALUE, red), 10);
    EXPECT_EQ(0, count(Grid::COL_NAME, red));
    EXPECT_GT(count(Grid::COL_NAME, black), 0);

    Type(grid, Grid::COL_FORMULA, 0, "2*(3+4)");
    EXPECT_EQ(0, count(Grid::COL_FORMULA, red));
    EXPECT_EQ(0, count(Grid::COL_VALUE, red));
    EXPECT_GT(count(Grid::COL_VALUE, black), 10);
}

// The same grid driven only by window messages, as a user works it: a
// double click (or a key typed on the cell) opens the grid's own editor,
// the characters go into that editor and Enter ends the edit.
TEST_F(ExtraGrid, FormulasTypedIntoTheGridsEditorShowTheirValueOrTheSyntaxError)
{
    struct Case
    {
        const char* typed;
        const char* shown; // nullptr: the syntax error text in red
        bool startByTyping;
    };
    const Case cases[] = {
        {"2*(3+4)", "14.00", false}, {"2*(3+", nullptr, false}, {"2*(3+4)", "14.00", true},
        {"2*(3+", nullptr, true},    {"1,5+1", "2.50", false},
    };
    for (const Case& c : cases)
    {
        GridHost<Grid> host(6);
        ASSERT_TRUE(host.attached);
        Grid& grid = host.grid;
        SetForegroundWindow(host.hwnd);
        SetActiveWindow(host.hwnd);
        HWND cells = grid.m_CUGGrid->m_hWnd;
        RECT rect = {};
        grid.GetCellRectangle(Grid::COL_FORMULA, 0, &rect);
        const LPARAM at = MAKELPARAM((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
        SendMessageA(cells, WM_LBUTTONDOWN, MK_LBUTTON, at);
        SendMessageA(cells, WM_LBUTTONUP, 0, at);
        afxtest::Pump();
        const char* rest = c.typed;
        if (c.startByTyping)
        {
            ::SetFocus(cells);
            SendMessageA(cells, WM_CHAR, static_cast<unsigned char>(*rest++), 0);
        }
        else
        {
            SendMessageA(cells, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
            SendMessageA(cells, WM_LBUTTONUP, 0, at);
        }
        afxtest::Pump();
        ASSERT_TRUE(grid.IsEditing()) << c.typed;
        CWnd* editor = grid.GetEditorWindow();
        ASSERT_NE(editor, nullptr);
        ASSERT_TRUE(::IsWindowVisible(editor->m_hWnd)) << c.typed;
        for (; *rest; ++rest)
            editor->PostMessage(WM_CHAR, static_cast<unsigned char>(*rest), 0);
        afxtest::Pump();
        CString inEditor;
        editor->GetWindowText(inEditor);
        EXPECT_EQ(std::string(c.typed), inEditor.GetString());
        editor->PostMessage(WM_KEYDOWN, VK_RETURN, 0);
        afxtest::Pump();
        // Enter goes on to the row below; leave that edit untouched.
        if (grid.IsEditing())
        {
            grid.GetEditorWindow()->PostMessage(WM_KEYDOWN, VK_ESCAPE, 0);
            afxtest::Pump();
        }
        EXPECT_FALSE(grid.IsEditing()) << c.typed;

        const std::string what = std::string(c.typed) + (c.startByTyping ? " (typed on the cell)" : "");
        EXPECT_EQ(c.typed, Text(grid, Grid::COL_FORMULA, 0)) << what;
        const bool faulty = c.shown == nullptr;
        EXPECT_EQ(faulty ? std::string("B\xb3\xb9"
                                       "d sk\xb3"
                                       "adni!")
                         : std::string(c.shown),
                  Text(grid, Grid::COL_VALUE, 0))
            << what;
        const COLORREF colour = faulty ? RGB(255, 0, 0) : RGB(0, 0, 0);
        EXPECT_EQ(colour, Fore(grid, Grid::COL_VALUE, 0)) << what;
        EXPECT_EQ(colour, Fore(grid, Grid::COL_FORMULA, 0)) << what;
        EXPECT_EQ(faulty ? 1 : 0, Mark(grid, 0)) << what;
        EXPECT_EQ(faulty, !grid.ValidateFormulas()) << what;
        EXPECT_EQ(2, grid.GetRowCount()) << what << ": the row and the empty one after it";
        if (!c.startByTyping)
            host.Save(faulty ? "extra-parameters-typed-faulty" : "extra-parameters-typed");
    }
}
