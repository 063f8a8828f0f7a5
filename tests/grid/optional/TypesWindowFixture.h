// The dialog of the tests' resources with a grid of every optional type,
// and the posted input the tests drive it with.
#pragma once

#include <string>

#include "AllTypesGrid.h"

namespace opttest
{
using afxtest::Pump;

// Rows of the sample grid, one type a row; column 0 plain, column 1
// read-only, column 2 with the button on the current cell only.
enum SampleRow
{
    ROW_DROPGRID,
    ROW_ELLIPSIS,
    ROW_SPIN,
    ROW_RADIO,
    ROW_SLIDER,
    ROW_DATE,
    ROW_PLAIN,
    ROW_COUNT = 9
};

class TypesWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dialog = CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(opttest::IDD_TYPES), nullptr,
                                    afxtest::PlainDialogProc, 0);
        ASSERT_NE(nullptr, dialog);
        ASSERT_TRUE(grid.AttachToDialogItem(CWnd::FromHandle(dialog), opttest::IDC_TYPES_GRID));
        grid.SetColumnCount(3, 0);
        grid.SetRowCount(ROW_COUNT, 0);
        for (int c = 0; c < 3; ++c)
            grid.SetColumnWidth(c, 140);
        for (int r = 0; r < ROW_COUNT; ++r)
            grid.SetRowHeight(r, r == ROW_RADIO ? 40 : 22);
        const int types[] = {grid.dropGrid, grid.ellipsis, grid.spin, grid.radio, grid.slider};
        const char* texts[] = {"beta", "Plik.txt", "12", "", "40"};
        for (int r = 0; r < 5; ++r)
            for (int c = 0; c < 3; ++c)
            {
                grid.SetCellTypeAt(c, r, types[r]);
                grid.SetCellText(c, r, texts[r]);
                if (c == 2 && r <= ROW_SPIN)
                    grid.SetCellTypeStyleAt(c, r, UGCT_BUTTONONCURRENTONLY);
            }
        for (int c = 0; c < 3; ++c)
        {
            grid.SetCellAuxText(c, ROW_RADIO,
                                "Tak\nNie\nMo\xbf"
                                "e\n");
            grid.SetCellNumber(c, ROW_RADIO, 0);
            grid.SetReadOnly(1, c == 0 ? 0 : c == 1 ? 1 : 2);
        }
        grid.SetReadOnly(1, ROW_RADIO);
        grid.SetReadOnly(1, ROW_SLIDER);
        for (int c = 0; c < 3; ++c)
        {
            grid.SetCellTypeAt(c, ROW_DATE, grid.datePicker);
            grid.SetCellText(c, ROW_DATE, DateText(2024, 3, 15).c_str());
        }
        grid.SetReadOnly(1, ROW_DATE);
        grid.SetCellTypeStyleAt(2, ROW_DATE, UGCT_BUTTONONCURRENTONLY);
        grid.SetCellTypeAt(0, ROW_COUNT - 1, grid.dropGrid);
        grid.SetCellText(0, ROW_COUNT - 1, "beta");
        grid.fillList = [](DropGridInfo* info) {
            CDropDownCug* list = info->grid;
            list->SetColumnCount(1, 0);
            list->SetRowCount(3, 0);
            list->SetColumnWidth(0, 80);
            const char* choices[] = {"alpha", "beta", "gamma"};
            for (int r = 0; r < 3; ++r)
                list->SetCellText(0, r, choices[r]);
            list->GotoCell(0, 0);
        };
        ShowWindow(dialog, SW_SHOW);
        SetForegroundWindow(dialog);
        for (int i = 0; i < 10; ++i)
        {
            Pump();
            Sleep(10);
        }
        grid.GotoCell(0, ROW_PLAIN);
        SetFocus(Cells());
        Pump();
    }
    void TearDown() override
    {
        grid.DestroyWindow();
        if (dialog)
            DestroyWindow(dialog);
        Pump();
    }
    HWND Cells() { return grid.m_CUGGrid->GetSafeHwnd(); }
    // A date as the picker writes it: the user's date form.
    std::string DateText(int year, int month, int day)
    {
        SYSTEMTIME st = {};
        st.wYear = static_cast<WORD>(year);
        st.wMonth = static_cast<WORD>(month);
        st.wDay = static_cast<WORD>(day);
        COleDateTime date(st);
        CString text;
        grid.m_datePicker.FormatDate(&date, &text);
        return text.GetString();
    }
    RECT CellRect(int column, int row)
    {
        RECT rect = {};
        grid.GetCellRectangle(column, row, &rect);
        return rect;
    }
    LPARAM At(int column, int row, int dx, int dy)
    {
        const RECT r = CellRect(column, row);
        return MAKELPARAM(r.left + dx, r.top + dy);
    }
    // A point dx from the cell's right edge.
    LPARAM FromRight(int column, int row, int dx, int dy)
    {
        const RECT r = CellRect(column, row);
        return MAKELPARAM(r.right - dx, r.top + dy);
    }
    void Post(HWND to, UINT message, WPARAM wParam, LPARAM lParam)
    {
        PostMessageA(to, message, wParam, lParam);
        Pump();
    }
    void Post(UINT message, WPARAM wParam, LPARAM lParam) { Post(Cells(), message, wParam, lParam); }
    void Click(LPARAM at)
    {
        Post(WM_LBUTTONDOWN, MK_LBUTTON, at);
        Post(WM_LBUTTONUP, 0, at);
    }
    void Key(HWND to, UINT vk)
    {
        Post(to, WM_KEYDOWN, vk, 1);
        Post(to, WM_KEYUP, vk, 0xC0000001);
    }
    void Key(UINT vk) { Key(Cells(), vk); }
    HWND ListCells()
    {
        CDropDownCug* list = grid.m_dropGrid.GetDropGrid();
        return list ? list->m_CUGGrid->GetSafeHwnd() : nullptr;
    }
    void Paint()
    {
        grid.m_CUGGrid->RedrawAll();
        RedrawWindow(Cells(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        Pump();
    }
    // The grid as painted now, saved as pictures/<name>.png.
    afxtest::Picture Picture(const std::string& name)
    {
        Paint();
        afxtest::Picture picture = afxtest::CaptureWindow(grid.m_hWnd);
        picture.Save(name);
        return picture;
    }
    std::string Ev(int type, int column, int row, int message, const std::string& value = "0")
    {
        return std::to_string(type) + "," + std::to_string(column) + "," + std::to_string(row) + "," +
               std::to_string(message) + "," + value;
    }

    HWND dialog = nullptr;
    AllTypesGrid grid;
};

} // namespace opttest
