// A user's hand on a program grid shown in a dialog: clicks on cells and
// typing into the in-cell editor, as real mouse and key messages.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "AfxTestDriver.h"
#include "UGCtrl.h"
#include "UGGridWindows.h"

namespace gridtest
{
inline LPARAM CellCentre(CUGCtrl& grid, int column, int row)
{
    RECT rect = {};
    grid.GetCellRectangle(column, row, &rect);
    return MAKELPARAM((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
}

inline void ClickCell(CUGCtrl& grid, int column, int row)
{
    HWND cells = grid.m_CUGGrid->m_hWnd;
    const LPARAM at = CellCentre(grid, column, row);
    ::SendMessageA(cells, WM_LBUTTONDOWN, MK_LBUTTON, at);
    ::SendMessageA(cells, WM_LBUTTONUP, 0, at);
    afxtest::Pump();
}

// Double-clicks the cell, types the text into the editor and presses Enter;
// the edit Enter starts on the next row is left with Escape. An empty text
// clears the cell's text.
inline void TypeIntoCell(CUGCtrl& grid, int column, int row, const std::string& text)
{
    HWND cells = grid.m_CUGGrid->m_hWnd;
    ClickCell(grid, column, row);
    const LPARAM at = CellCentre(grid, column, row);
    ::SendMessageA(cells, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
    ::SendMessageA(cells, WM_LBUTTONUP, 0, at);
    afxtest::Pump();
    CWnd* editor = grid.GetEditorWindow();
    if (!grid.IsEditing() || !editor)
    {
        ADD_FAILURE() << "no editor on " << column << "/" << row;
        return;
    }
    editor->SetWindowText("");
    for (char c : text)
        editor->PostMessage(WM_CHAR, static_cast<unsigned char>(c), 0);
    afxtest::Pump();
    editor->PostMessage(WM_KEYDOWN, VK_RETURN, 0);
    afxtest::Pump();
    if (grid.IsEditing())
    {
        grid.GetEditorWindow()->PostMessage(WM_KEYDOWN, VK_ESCAPE, 0);
        afxtest::Pump();
    }
}

inline std::string Text(CUGCtrl& grid, int column, int row)
{
    const char* text = grid.GetCellText(column, row);
    return text ? text : "";
}
} // namespace gridtest
