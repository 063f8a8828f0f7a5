// The export dialog: the take-off objects of one object list in the export
// grid, with row and column choice, moves, and the export to a file of the
// type the drawing's document record names. It stays open after an export.
#pragma once

#include <vector>

#include "afxwin.h"
#include "afxctl.h"
#include "afxdlg.h"

#include "ButtonXP.h"
#include "DocumentRecord.h"
#include "ExportFileText.h"
#include "ExportGrid.h"
#include "ExportRows.h"
#include "ToolTipRessourceButton.h"
#include "res/resource.h"

class CObjectRecord;
class CSdsBlockInst;

class CExportDlg : public CDialog
{
public:
    explicit CExportDlg(CWnd* pParent = nullptr);
    ~CExportDlg() override;

    ExportRowStore CollectListRows(CString listName, ExportIndexLists& indexLists);
    void ShowRows(const ExportRowStore& rows);
    void RenumberRows();
    ExportRowStore CaptureGridRows();
    void Regroup(bool reapplyUnits, bool regroup);

    // The unit change of a row.
    // TODO(tarvelonium): convert the row's measure to the unit; it changes nothing meanwhile.
    void ConvertRowUnit(int row, CString unitPrefix);

    bool ExportToXml(CString path);
    CString BuildXmlDocument();
    bool ExportToZpr(CString path);
    bool ExportToAth(CString path);
    bool ExportToXls(CString path);
    // What the writers read of the record copy.
    ExportXmlSettings GetWriterSettings() const;
    // The dates of the .zpr and .ath files: local time unless a clock is set.
    void SetClock(ExportClock clock) { m_clock = clock; }

    ExportGrid& GetGrid() { return m_grid; }
    CDocumentRecord& GetRecord() { return m_record; }
    // Only for the dialog's own objects: how many were left out at the last
    // collection because their records lack what their kind needs.
    int GetSkippedObjectCount() const { return m_skippedObjects; }
    // How many take-off objects were left out at the last collection because
    // their records do not read whole (or are gone from a take-off insert).
    int GetDamagedObjectCount() const { return m_damagedObjects; }
    // The type the export writes: the record's, or the default (XML) for a
    // stored type that names none of the export types.
    int GetExportTypeToWrite() const;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    afx_msg void OnListChanged();
    afx_msg void OnExpandCollapseAll();
    afx_msg void OnCheckUncheckAll();
    afx_msg void OnMoveUp();
    afx_msg void OnMoveDown();
    afx_msg void OnChangeAllUnits();
    afx_msg void OnGroupSelected();

    void ShowListRows();
    enum ExportedObject
    {
        OBJECT_NONE,    // no take-off object
        OBJECT_DAMAGED, // a take-off object whose record does not read whole
        OBJECT_READ,
    };
    ExportedObject ReadExportedObject(const CSdsBlockInst& insert, CObjectRecord& object);
    void Move(bool up);
    // The column map between a row and the grid's cells: a row's values
    // written into grid row `r`, and read back from it.
    void WriteGridRow(int r, const ExportRow& row, int childRows);
    ExportRow ReadGridRow(int r);
    std::vector<int> GetGridMarkers();
    void TellUser(const CString& text);

    ExportGrid m_grid;
    int m_collapsed = 1;
    bool m_checkAll = true;
    ExportRowStore m_baseRows;
    ExportRowStore m_shownRows;
    ExportIndexLists m_baseIndexLists;
    ExportIndexLists m_shownIndexLists;
    bool m_grouped = false;
    CDocumentRecord m_record;
    CButtonXP m_ok;
    CButtonXP m_close;
    CToolTipRessourceButton m_expandButton;
    CToolTipRessourceButton m_checkAllButton;
    CToolTipRessourceButton m_moveUpButton;
    CToolTipRessourceButton m_moveDownButton;
    CToolTipRessourceButton m_unitsButton;
    CToolTipRessourceButton m_groupButton;
    CComboBox m_lists;
    CString m_registryKey;
    CString m_settingsFileName;
    int m_skippedObjects = 0;
    int m_damagedObjects = 0;
    ExportClock m_clock = nullptr;

    DECLARE_MESSAGE_MAP()
};
