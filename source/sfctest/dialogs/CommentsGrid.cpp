/*
 * Runs the comments grid: one text column beside a numbering heading column at index -1. Starting
 * an edit on the last row, or on any row while the last one holds text, adds a row. Ending an edit
 * that leaves the next-to-last row empty takes the last row away again. WriteLines and ReadLines
 * move the lines in and out around that one trailing empty row.
 */
#include "CommentsGrid.h"

#include <algorithm>

namespace
{
const int kHeadingWidth = 60;

CString RowNumber(int row)
{
    CString text;
    text.Format("%d", row + 1);
    return text;
}
} // namespace

CommentsGrid::CommentsGrid() = default;
CommentsGrid::~CommentsGrid() = default;

void CommentsGrid::OnGridCreated()
{
    SetRowCount(1, 0);
    SetColumnCount(1, 0);
    SetCellText(-1, -1, "Lp.");
    SetCellText(0, -1, "Komentarz");

    RECT client = {};
    GetClientRect(&client);
    SetColumnWidth(-1, kHeadingWidth);
    // The comment column takes the client width left beside the heading, but no less than
    // MIN_LAST_COLUMN_WIDTH.
    SetColumnWidth(0, std::max(static_cast<int>(client.right - client.left) - kHeadingWidth,
                               static_cast<int>(MIN_LAST_COLUMN_WIDTH)));
    SetCellText(-1, 0, RowNumber(0));

    LayoutChildWindows();
    m_headingRows = 1;
    m_headingColumns = 1;
    SetRowHeights(VISIBLE_ROWS, 4);
}

void CommentsGrid::OnCellClick(int column, int row, int, RECT*, POINT*, int)
{
    ClearSelection();
    SelectSingleCell(column, row);
    RepaintAll();
    if (m_clicked)
        m_clicked();
}

int CommentsGrid::OnEditBegin(int column, int row, CWnd**)
{
    // Heading cells, at index -1, get 0 and no new row.
    if (row < 0 || column < 0)
        return 0;
    const int last = GetRowCount() - 1;
    if (!IsRowEmpty(last) || row == last)
    {
        if (AddRow() == 0)
        {
            const int added = GetRowCount() - 1;
            SetCellText(-1, added, RowNumber(added));
            RepaintAll();
        }
    }
    SetRowHeights(VISIBLE_ROWS, 4);
    return 1;
}

int CommentsGrid::OnEditEnd(int column, int row, CWnd*, const char* text, int cancelled)
{
    const CString newText = cancelled ? CString(GetCellText(column, row)) : CString(text ? text : "");
    // Undo the row the edit added when nothing was typed, and let an emptied
    // last line become the empty row. A line emptied further up stays as an
    // empty line: the empty row at the end is never taken away.
    const int beforeLast = GetRowCount() - 2;
    // Example: rows 0-3 with row 3 empty, and editing row 3 added row 4; ended with nothing typed,
    // beforeLast is 3 and that row is empty, so row 4 is removed.
    if (beforeLast >= 0 && ((IsRowEmpty(beforeLast) && newText.IsEmpty()) ||
                            (row == beforeLast && IsRowEmptyAfterEdit(row, column, newText))))
        RemoveRow(GetRowCount() - 1);
    SetRowHeights(VISIBLE_ROWS, 4);
    RepaintAll();
    return 1;
}

void CommentsGrid::WriteLines(const std::vector<CString>& lines)
{
    for (size_t i = 0; i < lines.size(); ++i)
    {
        if (AddRow() != 0)
            break;
        const int row = static_cast<int>(i);
        // Line i fills row i while the row just added, i + 1, gets its number, so the row after
        // the last line stays empty.
        SetCellText(-1, row + 1, RowNumber(row + 1));
        SetCellText(0, row, lines[i]);
    }
    SetRowHeights(VISIBLE_ROWS, 4);
    RepaintAll();
}

std::vector<CString> CommentsGrid::ReadLines()
{
    std::vector<CString> lines;
    const int count = GetRowCount();
    for (int row = 0; row < count; ++row)
        lines.push_back(CString(GetCellText(0, row)));
    if (!lines.empty() && lines.back().IsEmpty())
        lines.pop_back();
    return lines;
}
