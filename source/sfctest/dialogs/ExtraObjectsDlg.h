// The drawing's notebook: the drawing-level extra objects (named quantities
// of no take-off object) and free comment lines, both kept in the document
// record and exported with the take-off. Read when the dialog opens, written
// back on OK.
#pragma once

#include <functional>
#include <vector>

#include "afxwin.h"
#include "afxdlg.h"

#include "ButtonXP.h"
#include "CommentsGrid.h"
#include "ExtraParameterRecord.h"
#include "ExtraParametersGrid.h"
#include "ToolTipRessourceButton.h"

// The extra-objects grid, telling its dialog when a cell was clicked.
class NotebookObjectsGrid : public ExtraParametersGrid
{
public:
    void OnCellClick(int column, int row, int down, RECT* rect, POINT* point, int processed) override;
    std::function<void()> m_clicked;
};

class CExtraObjectsDlg : public CDialog
{
public:
    explicit CExtraObjectsDlg(CWnd* pParent = nullptr);

    NotebookObjectsGrid m_objectsGrid;
    CommentsGrid m_commentsGrid;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    // "Usuń": the row of the selected cell of the grid clicked last (the
    // extra objects first when neither was); the empty row at the end stays.
    afx_msg void OnDeleteRows();

    CButtonXP m_ok;
    CButtonXP m_cancel;
    CToolTipRessourceButton m_deleteButton;
    // The grid the user clicked last; null before any click.
    GridCtrl* m_lastClicked = nullptr;
    // The extra objects and comment lines the grids were filled with, as
    // read when the dialog opened: OK stores over no others.
    std::vector<CExtraParameterRecord> m_shownObjects;
    std::vector<CString> m_shownComments;

    DECLARE_MESSAGE_MAP()
};
