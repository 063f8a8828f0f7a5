// The take-off objects of one object list, with their user and height
// parameters as child rows: names, descriptions and parameters are edited in
// the grid, parameters added and deleted, whole objects deleted, and an
// object shown in the drawing. OK writes back exactly the objects whose rows
// were edited and erases the deleted ones with their labels; only showing an
// object changes the drawing before OK.
#pragma once

#include <vector>

#include "afxwin.h"
#include "afxctl.h"
#include "afxdlg.h"

#include "ButtonXP.h"
#include "ObjectRecord.h"
#include "ObjectsListGrid.h"
#include "SdsEntityName.h"
#include "ToolTipRessourceButton.h"

class CSdsBlockInst;

class CObjectsListDlg : public CDialog
{
public:
    explicit CObjectsListDlg(CWnd* pParent = nullptr);

    // One per grid row while rows are removed or inserted.
    struct RowState
    {
        int kind = 0;       // column 1's marker
        int childCount = 0; // for EXPORT_ROW_WITH_CHILDREN
        bool expanded = false;
    };

    // The lists' box and the shown list's rows, from the drawing.
    void FillControls();
    void FillGrid(const CString& listName);
    // False when the object could not be stored (the user is told).
    bool WriteBackObject(const CSdsEntityName& name, int objectRow, int childCount);

    // One object to store on OK: its record as read and as edited.
    struct PendingWrite
    {
        CSdsEntityName name;
        CObjectRecord before;
        CObjectRecord after;
    };
    // Reads the object and builds its edited record from the rows; false
    // (the user told) when it cannot be read whole.
    bool PrepareWriteBack(const CSdsEntityName& name, int objectRow, int childCount, PendingWrite& write);
    // Stores a record with its labels (the group's, for a numbered object).
    void StoreObject(const CSdsEntityName& name, const CObjectRecord& record);
    // Zooms to the selected row's object and grips it with its labels.
    void ShowSelectedObject();
    // The entity name of the last selected cell's row; null when none.
    CSdsEntityName GetSelectedEntityName();
    std::vector<RowState> SaveRowStates();
    void RestoreRowStates(const std::vector<RowState>& states);

    ObjectsListGrid m_grid;
    // 1: the next click of button 4 expands all; 0: it collapses all.
    int m_allCollapsed = 1;
    // The INSERTs of the objects deleted here, erased on OK.
    std::vector<CSdsEntityName> m_deletedObjects;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    afx_msg void OnListChanged();
    afx_msg void OnExpandCollapseAll();
    afx_msg void OnShowObjects();
    afx_msg void OnDeleteSelected();
    afx_msg void OnNewExtraParameter();

    // One object of the list as its rows show it, read whole before any
    // row is made.
    struct ListedObject
    {
        CSdsEntityName name;
        CObjectRecord record;
        CString formula;
        CString value;
        CString unit;
    };
    void AddObjectRows(const ListedObject& object, int number);
    void RenumberRows();
    // The row of the first selected cell (columns from 0, rows within a
    // column from 0); -1 when none.
    int FirstSelectedRow();
    // What erasing one deleted object takes: its labels and insert and, for
    // a numbered one, the rest of its group; one that no longer opens (listed
    // twice, or gone with its group) gives nothing.
    void CollectDeletedObject(const CSdsEntityName& name, std::vector<CSdsEntityName>& out);
    // Told once per OK that an object could not be read.
    bool m_toldNotRead = false;
    // Stores the edited objects and erases the deleted ones, all or nothing:
    // false, the user told why, when the edits are not stored as they stand;
    // a host failure takes back what was stored and raises (naming what
    // stays when the host refuses that too).
    bool StoreChanges();

    CButtonXP m_ok;
    CButtonXP m_cancel;
    CToolTipRessourceButton m_expandButton;
    CToolTipRessourceButton m_showButton;
    CToolTipRessourceButton m_deleteButton;
    CToolTipRessourceButton m_newParameterButton;
    CComboBox m_lists;

    DECLARE_MESSAGE_MAP()
};
