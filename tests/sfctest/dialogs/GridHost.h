// A test dialog from the grids' test resource script with a program grid
// attached to its "Grid" placeholder, as an owning dialog's OnInitDialog does.
#pragma once

#include "afxwin.h"

#include <string>

#include "AfxTestDriver.h"

#include "ButtonXP.h"
#include "GridsTestIds.h"
#include "ToolTipRessourceButton.h"
#include "resource.h"

namespace gridtest
{
template <class Grid>
class GridHost
{
public:
    explicit GridHost(int visibleRows, UINT templateId = IDD_GRID_HOST)
    {
        hwnd = CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(templateId), nullptr,
                                  afxtest::PlainDialogProc, 0);
        ShowWindow(hwnd, SW_SHOWNOACTIVATE);
        // Through the framework the dialog hands its buttons their drawing.
        dialogWnd.SubclassWindow(hwnd);
        CWnd* dialog = &dialogWnd;
        // The buttons beside the grid take their XP and picture looks.
        const UINT flat[] = {IDC_GRID_COMPUTE, IDOK, IDCANCEL};
        for (int i = 0; i < 3; ++i)
            if (GetDlgItem(hwnd, static_cast<int>(flat[i])))
                buttons[i].SubclassDlgItem(flat[i], dialog);
        if (GetDlgItem(hwnd, IDC_GRID_DELETE) && pictureButton.SubclassDlgItem(IDC_GRID_DELETE, dialog))
        {
            pictureButton.LoadStrip(IDB_DELETE);
            pictureButton.SetToolTipText("Usu\xf1 parametr", TRUE);
        }
        grid.SetVisibleRows(visibleRows);
        attached = grid.AttachToDialogItem(dialog, IDC_GRID) != 0;
        afxtest::Pump();
    }
    ~GridHost()
    {
        if (hwnd)
            DestroyWindow(hwnd);
    }
    GridHost(const GridHost&) = delete;
    GridHost& operator=(const GridHost&) = delete;

    // The dialog as it shows now, saved for a person to look at.
    void Save(const std::string& name) const
    {
        RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        afxtest::Pump();
        afxtest::CaptureWindow(hwnd).Save(name);
    }

    RECT Client() const
    {
        RECT client = {};
        GetClientRect(grid.m_hWnd, &client);
        return client;
    }

    HWND hwnd = nullptr;
    CWnd dialogWnd;
    CButtonXP buttons[3];
    CToolTipRessourceButton pictureButton;
    Grid grid;
    bool attached = false;
};
} // namespace gridtest
