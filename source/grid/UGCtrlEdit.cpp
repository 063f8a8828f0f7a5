// Editing a cell in place: placing the editor over the cell, taking its text
// back into the cell's own type, and going on to the next cell.
#include "UGCtrl.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace
{
bool IsUsable(const CWnd* wnd)
{
    return wnd && wnd->GetSafeHwnd() && ::IsWindow(wnd->GetSafeHwnd());
}
} // namespace

int CUGCtrl::BeginEditAt(int column, int row, UINT key)
{
    CUGGridInfo* gi = m_GI;
    if (m_editInProgress)
        return 1;
    // Heading cells exist down to the heading counts; nothing lies beyond the grid.
    if (column < -gi->m_numberSideHdgCols || column >= gi->m_numberCols || row < -gi->m_numberTopHdgRows ||
        row >= gi->m_numberRows || (column < 0 && row < 0))
        return 1;
    const bool heading = column < 0 || row < 0;
    // A joined cell is edited at its origin, where the move takes it.
    if (!heading && gi->m_enableJoins)
        GetJoinOrigin(&column, &row);
    m_editInProgress = 1;
    m_editColumn = column;
    m_editRow = row;
    m_editCell.Reset();

    // A heading edit leaves the current cell where it is.
    if (!heading && (column != gi->m_currentCol || row != gi->m_currentRow))
    {
        if (GotoCell(column, row) != 0)
        {
            m_editInProgress = 0;
            return 2;
        }
    }

    ReadCell(column, row, &m_editCell);
    CUGCellType* type = GetCellTypeOfCell(column, row);
    if (!type || !type->IsEditable())
    {
        m_editInProgress = 0;
        return 1;
    }

    CWnd* section = m_CUGGrid;
    if (row < 0)
        section = m_CUGTopHdg;
    else if (column < 0)
        section = m_CUGSideHdg;
    RECT rect = {};
    GetCellRectangle(column, row, &rect);
    --rect.right;
    --rect.bottom;
    type->ShrinkEditRect(&rect);

    if (m_editCell.GetReadOnlyFlag())
    {
        m_editInProgress = 0;
        return 1;
    }

    // The cell's mask asks for the masked editor, unless the program put an
    // editor of its own in; a masked editor of the program's wins over both.
    CWnd* editor = gi->m_editCtrl;
    if (m_editCell.TestProperty(CELLPROP_MASK))
    {
        const bool ownMasked = gi->m_maskedEditCtrl && gi->m_maskedEditCtrl != &m_defMaskedEditCtrl;
        const bool ownDefault = gi->m_editCtrl && gi->m_editCtrl != &m_defEditCtrl;
        if (ownMasked || !ownDefault)
            editor = gi->m_maskedEditCtrl;
    }

    int sourceColumn = 0;
    CUGDataSource* source = SourceForColumn(column, &sourceColumn);
    if ((source && source->OnEditBegin(column, row, &editor) == 0) || OnEditBegin(column, row, &editor) == 0 ||
        !IsUsable(editor) || !IsUsable(section))
    {
        m_editInProgress = 0;
        RepaintCell(column, row);
        return 1;
    }

    if (m_editCell.GetDataType() == CELLVALUE_NUMBER && !m_editCell.TestProperty(CELLPROP_NOLOCALEFORMAT))
        m_editCell.SetPropertyMask(m_editCell.GetPropertyMask() | CELLPROP_NOLOCALEFORMAT);

    // The edit has started: now the selection gives way to it.
    if (CUGMultiSelect* select = gi->m_multiSelect)
    {
        int left = gi->m_currentCol;
        int top = gi->m_currentRow;
        int right = left;
        int bottom = top;
        const bool any = select->GetTotalRange(&left, &top, &right, &bottom) == 0;
        select->ClearAll();
        if (any && (left != right || top != bottom || left != column || top != row))
            RepaintRange(left, top, right, bottom);
    }

    m_editCtrl = editor;
    m_editParent = section;
    editor->SetWindowText(m_editCell.GetDisplayText());
    CFont* font = m_editCell.GetFontObject();
    if (!font)
        font = gi->m_defFont;
    if (font)
        editor->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font->GetSafeHandle()), TRUE);
    ::SetParent(editor->GetSafeHwnd(), section->GetSafeHwnd());
    ::SetWindowPos(editor->GetSafeHwnd(), HWND_TOP, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                   SWP_SHOWWINDOW);
    editor->ShowWindow(SW_SHOW);
    ::SetActiveWindow(editor->GetSafeHwnd());
    editor->SetFocus();
    if (key > 0)
        editor->SendMessage(WM_CHAR, key, 0);
    return 0;
}

int CUGCtrl::HideEditor()
{
    m_editInProgress = 0;
    CWnd* editor = m_editCtrl;
    if (IsUsable(editor))
    {
        if (::GetFocus() == editor->GetSafeHwnd() && IsUsable(m_CUGGrid))
            m_CUGGrid->SetFocus();
        editor->ShowWindow(SW_HIDE);
    }
    return 0;
}

int CUGCtrl::EndEdit(const char* text, int cancelled, int moveOn, int nextColumn, int nextRow)
{
    CUGGridInfo* gi = m_GI;
    if (!m_editInProgress)
    {
        // Nothing to end: counts as cancelled, and nothing goes on.
        HideEditor();
        return 1;
    }
    // The editor's own buffer may change while the edit ends.
    const std::string ended = text ? text : "";
    text = ended.c_str();
    const int column = m_editColumn;
    const int row = m_editRow;
    CWnd* editor = m_editCtrl;

    int sourceColumn = 0;
    CUGDataSource* source = SourceForColumn(column, &sourceColumn);
    if ((source && source->OnEditEnd(column, row, editor, text, cancelled) != 1) ||
        OnEditEnd(column, row, editor, text, cancelled) == 0)
        return 0;

    CUGCell cell;
    bool write = false;
    if (!cancelled)
    {
        ReadCell(column, row, &cell);
        // Text left as it was shown is not written back: a number would be
        // rounded to the six places the editor shows of it.
        const char* shown = m_editCell.GetDisplayText();
        if (std::strcmp(text, shown ? shown : "") != 0)
        {
            const int type = cell.GetDataType();
            cell.SetString(text);
            if (type >= CELLVALUE_NUMBER && type <= CELLVALUE_CURRENCY && text[0] != '\0' &&
                cell.ChangeDataType(type) != 0)
            {
                // Text that is no value of the cell's kind stays in the editor: converted, a typo would store 0.
                if (IsUsable(editor))
                    editor->SetFocus();
                return 0;
            }
            write = true;
        }
    }

    // The edit is over before the editor loses the focus, so that its
    // losing the focus does not end the edit a second time.
    m_editInProgress = 0;
    if (IsUsable(editor) && ::GetFocus() == editor->GetSafeHwnd() && IsUsable(m_CUGGrid))
        m_CUGGrid->SetFocus();
    if (IsUsable(editor))
        editor->ShowWindow(SW_HIDE);
    if (write)
        WriteCell(column, row, &cell);

    // Text wider than its column may run into an empty neighbour.
    if (!cancelled && column >= 0 && row >= 0 && gi->m_enableCellOverLap && column + 1 < gi->m_numberCols &&
        IsUsable(editor))
    {
        RECT client = {};
        editor->GetClientRect(&client);
        CUGCell next;
        ReadCell(column + 1, row, &next);
        if (ColumnWidth(column) >= client.right - client.left && !next.TestProperty(CELLPROP_TEXT))
        {
            RECT cellRect = {};
            GetCellRectangle(column, row, &cellRect);
            HDC dc = ::GetDC(editor->GetSafeHwnd());
            HGDIOBJ font = reinterpret_cast<HGDIOBJ>(editor->SendMessage(WM_GETFONT));
            HGDIOBJ old = font ? ::SelectObject(dc, font) : nullptr;
            ::DrawTextA(dc, text, -1, &cellRect, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
            if (old)
                ::SelectObject(dc, old);
            ::ReleaseDC(editor->GetSafeHwnd(), dc);
            if (ColumnWidth(column) < cellRect.right - cellRect.left)
                RepaintAll();
        }
    }

    const bool inCells = column >= 0 && row >= 0; // heading cells have a negative one
    m_editParent = nullptr;

    if (moveOn && inCells)
    {
        int nc = nextColumn;
        int nr = nextRow;
        if (gi->m_enableJoins && nc >= 0 && nr >= 0 && nc < gi->m_numberCols && nr < gi->m_numberRows)
        {
            int oc = nc;
            int orow = nr;
            int lc = 0;
            int lr = 0;
            if (GetJoinRange(&oc, &orow, &lc, &lr) == 0)
            {
                const bool own = column >= oc && column <= lc && row >= orow && row <= lr;
                if (own)
                {
                    // Leaving a joined cell steps over the rest of it.
                    if (nc > column)
                        nc = lc + 1;
                    else if (nc < column)
                        nc = oc - 1;
                    if (nr > row)
                        nr = lr + 1;
                    else if (nr < row)
                        nr = orow - 1;
                }
                else
                {
                    nc = oc;
                    nr = orow;
                }
            }
        }
        if (nc < 0)
            nc = gi->m_numberCols - 1;
        else if (nc >= gi->m_numberCols)
            nc = 0;
        if (nr < 0)
            nr = gi->m_numberRows - 1;
        else if (nr >= gi->m_numberRows)
            nr = 0;
        CUGDataSource* nextSource = SourceForColumn(column, &sourceColumn);
        if ((!nextSource || nextSource->OnEditMoveOn(column, row, &nc, &nr) == 1) &&
            OnEditMoveOn(column, row, &nc, &nr) != 0)
        {
            BeginEditAt(nc, nr, 0);
            return 1;
        }
    }
    RepaintCell(column, row);
    return 1;
}
