/*
 * Gives the grid's notifications default answers and sizes rows and columns to the client area. A
 * double-click on a cell or column heading, or a character the grid has not processed, starts an
 * edit. The Delete key clears the current cell. Row resizing by the user is refused, so heights
 * change only through SetRowHeights, SetRowHeightInternal and FitToClient. SetRowHeights turns a
 * fit request into one uniform height, applies it row by row, then calls FitToClient to spread the
 * columns across the width and lays out the child windows.
 */
#include "GridCtrl.h"

#include <algorithm>

#include "UGXPThemes.h"

GridCtrl::GridCtrl() = default;

GridCtrl::~GridCtrl()
{
    UGXPThemes::ReleaseAll();
}

void GridCtrl::OnGridCreated()
{
}

int GridCtrl::OnCanResizeRow(int)
{
    // Answering 0 refuses the resize for every row, heading included.
    return 0;
}

void GridCtrl::OnCellDoubleClick(int, int, RECT*, POINT*, int)
{
    BeginEditCurrent();
}

void GridCtrl::OnColumnHeadingDoubleClick(int column, int row, RECT*, POINT*, int)
{
    BeginEditAt(column, row, 0);
}

void GridCtrl::OnCellAreaKeyDown(UINT* key, int)
{
    // The grid is repainted only when DeleteCellValue answers 0 for the current cell.
    if (key && *key == VK_DELETE && DeleteCellValue(GetCurrentColumn(), GetCurrentRow()) == 0)
        RepaintAll();
}

void GridCtrl::OnCellAreaChar(UINT* character, int processed)
{
    // Only a character the grid has not already processed starts an edit, and that character is
    // handed to the editor.
    if (!processed && character)
        BeginEditCurrentWithKey(*character);
}

void GridCtrl::OnCellRead(int, int, CUGCell*)
{
}

int GridCtrl::OnEditBegin(int, int, CWnd**)
{
    return 1;
}

int GridCtrl::OnEditCharCheck(int, int, CWnd*, UINT*)
{
    return 1;
}

int GridCtrl::OnEditEnd(int, int, CWnd*, const char*, int)
{
    return 1;
}

int GridCtrl::OnEditMoveOn(int, int, int*, int*)
{
    return 1;
}

void GridCtrl::OnPopupMenuCommand(int, int, int, UINT)
{
}

int GridCtrl::OnPopupMenuOpening(int, int, int)
{
    return 1;
}

// ---------------------------------------------------------------- sizing --

void GridCtrl::SetRowHeights(int value, int mode)
{
    // Modes 4 and 5 become mode 3 with a computed height: a 200-pixel client with a 20-pixel
    // heading and mode 4, value 6, gives (200-20)/6 = 30 for every row; the division drops any
    // remainder.
    if (mode == 4 || mode == 5)
    {
        const int rows = mode == 4 ? value : GetRowCount();
        // Nothing sensible to fit into: leave every height as it is.
        if (rows <= 0 || !::IsWindow(m_hWnd))
            return;
        RECT client = {};
        GetClientRect(&client);
        const int height = (client.bottom - client.top - GetTopHeadingHeight()) / rows;
        if (height <= 0)
            return;
        value = height;
        mode = 3;
    }
    if (mode >= 1 && mode <= 3)
    {
        bool changed = false;
        const int rowCount = GetRowCount();
        // Starting at -1 lets the heading row take the height too.
        for (int r = -1; r < rowCount; ++r)
        {
            bool set = mode == 3;
            if (!set)
            {
                // Compared as the grid has always done: the height of the
                // row one heading further down (0 beyond the last row).
                int current = 0;
                QueryRowHeight(r + m_headingRows, &current);
                // Mode 1 only raises rows shorter than value; mode 2 only lowers taller ones.
                set = mode == 1 ? current < value : current > value;
            }
            if (set && SetRowHeightInternal(r, value))
                changed = true;
        }
        if (changed)
        {
            // With -3 for both ends, columnHi becomes the last column and columnLo is clamped to
            // -2, so every column from -2 on is scaled to the client width.
            FitToClient(-3, -3, 0);
            // The heading grew or shrank with the rows: place the children anew.
            LayoutChildWindows();
        }
    }
    // Reached in every mode, so the default height follows the computed height after modes 4 and
    // 5.
    SetDefaultRowHeight(value);
}

bool GridCtrl::SetRowHeightInternal(int row, int height)
{
    // Only a height the grid took counts: a heading height above its limit
    // is answered with 2 and changes nothing.
    if (row >= -1 && row <= GetRowCount() - m_headingRows)
        return SetRowHeight(row, height) == 0;
    // Rows -2 down to -m_headingRows are extra heading rows.
    if (row >= -m_headingRows && row <= -2)
        return SetTopHeadingRowHeight(row, height) == 0;
    return false;
}

int GridCtrl::FitToClient(int first, int last, int mode)
{
    // An unknown mode or a grid without a window refuses the fit.
    if (mode < 0 || mode > 2 || !::IsWindow(m_hWnd))
        return 0;
    RECT client = {};
    GetClientRect(&client);
    const int clientWidth = client.right - client.left;
    const int clientHeight = client.bottom - client.top;
    // The ends may come in either order.
    const int lo = std::min(first, last);
    int hi = std::max(first, last);

    // Scales `sizes` to add up to `target`, the last one taking the rest.
    auto scale = [](std::vector<int>& sizes, int target) {
        long long sum = 0;
        for (int size : sizes)
            sum += size;
        // No change when the sizes already add up to the target, add up to zero or less, or are
        // empty.
        if (sum == target || sum <= 0 || sizes.empty())
            return false;
        const double factor = static_cast<double>(target) / static_cast<double>(sum);
        int given = 0;
        for (size_t i = 0; i + 1 < sizes.size(); ++i)
        {
            // Truncation errors go to the last size: 50, 50, 100 scaled to 300 become 75, 75 and
            // 300-150 = 150.
            sizes[i] = static_cast<int>(sizes[i] * factor);
            given += sizes[i];
        }
        sizes.back() = target - given;
        return true;
    };

    if (mode == 1 || mode == 2)
    {
        if (hi >= GetRowCount() + m_headingRows)
            return 0;
        // Only rows the grid has take part, so the last of them takes the rest.
        const int rowHi = hi < 0 ? GetRowCount() - 1 : std::min(hi, GetRowCount() - 1);
        std::vector<int> heights;
        for (int r = std::max(lo, 0); r <= rowHi; ++r)
        {
            int height = 0;
            QueryRowHeight(r, &height);
            // A negative height refuses the fit before any row height is set.
            if (height < 0)
                return 0;
            heights.push_back(height);
        }
        if (scale(heights, clientHeight))
            for (size_t i = 0; i < heights.size(); ++i)
                SetRowHeight(std::max(lo, 0) + static_cast<int>(i), heights[i]);
    }

    if (mode == 0 || mode == 2)
    {
        int target = clientWidth;
        // When the rows and heading are taller than the client area, the width target leaves room
        // for the vertical scroll bar.
        long long allRows = GetTopHeadingHeight();
        for (int r = 0; r < GetRowCount(); ++r)
            allRows += RowHeight(r);
        if (allRows > clientHeight)
            target -= GetVScrollBarWidth();

        // An end below -2 stands for the last column.
        const int columnHi = hi < -2 ? GetColumnCount() - 1 : hi;
        if (columnHi >= GetColumnCount() + m_headingColumns)
            return 0;
        const int columnLo = std::max(lo, -2);
        std::vector<int> widths;
        for (int c = columnLo; c <= columnHi; ++c)
        {
            int width = 0;
            QueryColumnWidth(c, &width);
            if (width < 0)
                return 0;
            widths.push_back(width);
        }
        if (widths.empty())
            return 0;
        long long sum = 0;
        for (int width : widths)
            sum += width;
        // Nothing to share out: a fit of no width changes nothing.
        if (sum == 0)
            return 0;
        if (scale(widths, target))
            for (size_t i = 0; i < widths.size(); ++i)
            {
                const int column = columnLo + static_cast<int>(i);
                int unused = 0;
                // A heading column the grid does not have stays absent.
                if (QueryColumnWidth(column, &unused) == 0)
                    SetColumnWidth(column, widths[i]);
            }
    }
    // Answers 1 even when the sizes already fitted and nothing changed.
    return 1;
}

// ------------------------------------------------------------ row tests --

int GridCtrl::IsRowEmpty(int row)
{
    const int columns = GetColumnCount();
    for (int c = 0; c < columns; ++c)
    {
        const char* text = GetCellText(c, row);
        if (text && *text)
            return 0;
    }
    // A grid with no columns answers 0, the same as a row that shows text.
    return columns;
}

bool GridCtrl::IsRowEmptyAfterEdit(int row, int column, CString text)
{
    const int columns = GetColumnCount();
    for (int c = 0; c < columns; ++c)
    {
        // The edited column is judged by the new text, not by what the cell shows now.
        if (c == column)
        {
            if (!text.IsEmpty())
                return false;
            continue;
        }
        const char* shown = GetCellText(c, row);
        if (shown && *shown)
            return false;
    }
    return true;
}
