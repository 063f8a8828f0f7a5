// The export dialog: the take-off objects of one object list in the export
// grid, with row and column choice, moves, and the export to a file of the
// type the drawing's document record names. It stays open after an export.
#pragma once

#include <memory>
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

class CComboButton;
class CObjectRecord;
class CSdsBlockInst;

// A parameter of a take-off object, or a drawing-level extra object, as the
// export rows and writers take it.
ExportParameterValues ExportParameterOf(const CExtraParameterRecord& parameter);

class CExportDlg : public CDialog
{
public:
    explicit CExportDlg(CWnd* pParent = nullptr);
    ~CExportDlg() override;

    ExportRowStore CollectListRows(CString listName, ExportIndexLists& indexLists);
    void ShowRows(const ExportRowStore& rows);
    // The grid shows the rows of a list as collected, ungrouped; the row
    // stores and their index lists stay as they are.
    void FillGridFromList(CString listName);
    void RenumberRows();
    ExportRowStore CaptureGridRows();
    // Shows the rows again (regrouped from the base rows, restated in the
    // units they show, or both); answers how many take-off objects it left
    // out because a row's total would be out of range.
    int Regroup(bool reapplyUnits, bool regroup);
    // After the record's settings changed: the rows restated in their units
    // at the precision, regrouped only when the grouping is another than the
    // one they show, and the user told of the objects this leaves out anew.
    void ShowChangedSettings(bool reapplyUnits);

    // Grouping (the record's grouping type) and the columns it shows.
    void ApplyHiddenColumns();
    void AddMarkColumn();
    int FindNextMarkedRow(int start);

    // The unit change: every row that offers units, one row (answering the
    // row's unit now), and every row again in the unit it shows. A row that
    // cannot be shown in range in its new unit keeps its unit until the
    // change is finished, when it is left out with its child rows and the
    // user is told how many objects it stood for.
    void ShowUnitList(const CString& listText);
    void SetAllUnits(const CString& unit);
    CString ConvertRowUnit(int row, CString unit);
    void FinishUnitChange();
    int ReapplyRowUnits();
    // The size of a unit in millimetres: a unit of the unit list, with or
    // without its power; 0 for any other text (its size is not known).
    static int GetUnitSize(const CString& unit);
    // The take-off object a row names by its entity name.
    static bool ReadObjectOfRow(const intptr_t entity[2], CObjectRecord& record);
    // What the rows take of a take-off object's record: its kind, value and
    // parameters; then its texts built at the scale in the unit (the unit
    // change's or the base unit). A count or a line with height is counted in
    // its group in the drawing; with countGroup false its texts are left to
    // the caller, who counts every group in one walk.
    static void ReadObjectValues(const CObjectRecord& record, ExportObjectReading& object);
    void BuildObjectTexts(const CObjectRecord& record, double scale, const CString& unit, bool countGroup,
                          ExportObjectReading& object) const;
    // A text accepted in the grid reaches the rows the grid row stands for.
    void TakeEditedText(int row, int column, const CString& text);

    // The export settings: the defaults of the settings file, the built-in
    // values, and the same defaults kept in the registry (offered).
    void LoadExportDefaults(CDocumentRecord& record);
    void ResetExportSettings(CDocumentRecord& record);
    void SaveSettingsToRegistry();
    void LoadSettingsFromRegistry();
    // The settings file's path; false when there is no application-data folder.
    bool GetSettingsFilePath(CString& folder, CString& path) const;
    // The export defaults put into the settings file at path, under its lock;
    // answers what the user is to be told.
    CString SaveDefaultsUnderLock(const CDocumentRecord& record, const CString& path);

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
    // How many the rows shown leave out because a measure is out of range:
    // their own (a stored value that overflows or is no number), or the
    // total of the group or the row in another unit that they stand in.
    int GetOutOfRangeObjectCount() const { return m_outOfRangeObjects + m_outOfRangeShownObjects; }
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
    afx_msg void OnExportOptions();
    afx_msg void OnSaveDefaults();
    afx_msg void OnLoadDefaults();
    afx_msg void OnResetSettings();
    afx_msg void OnMenuClose();

    void ShowListRows();
    enum ExportedObject
    {
        OBJECT_NONE,    // no take-off object
        OBJECT_DAMAGED, // a take-off object whose record does not read whole
        OBJECT_READ,
    };
    // A take-off object of the export: its own record, or an insert on a
    // take-off layer without one (damaged); read afresh, twice, while it does
    // not read whole.
    ExportedObject ReadExportedObject(const CSdsBlockInst& insert, CObjectRecord& object);
    ExportedObject ReadExportedObjectOnce(const CSdsBlockInst& insert, CObjectRecord& object);
    // The insert's own record: none stored, damaged, or read whole.
    static ExportedObject ReadStoredObject(const CSdsBlockInst& insert, CObjectRecord& object);
    void Move(bool up);
    // The column map between a row and the grid's cells: a row's values
    // written into grid row `r`, and read back from it.
    void WriteGridRow(int r, const ExportRow& row, int childRows, bool withMark = false);
    void WriteMarkCell(int r, const ExportRow& row);
    // Item rows get an unticked marking box, child rows none.
    void SetMarkBoxes();
    void RemoveMarkColumn();
    int GetPrecisionDigits() const;
    // The stored record's settings read into the record (kept when none is
    // stored); false, the user told and the dialog closing, when the host
    // refuses the read (asked again).
    bool ReadStoredSettings(CDocumentRecord& record);
    ExportRow ReadGridRow(int r);
    std::vector<int> GetGridMarkers();
    void TellUser(const CString& text);
    // Tells how many objects were left out as out of range, when any were.
    void TellOutOfRange(int objects);
    // Leaves out the rows the unit change found out of range; answers how
    // many objects they stood for.
    int LeaveOutRowsOutOfRange();

    ExportGrid m_grid;
    int m_collapsed = 1;
    bool m_checkAll = true;
    ExportRowStore m_baseRows;
    ExportRowStore m_shownRows;
    ExportIndexLists m_baseIndexLists;
    ExportIndexLists m_shownIndexLists;
    bool m_grouped = false;
    // The grouping the rows shown were last grouped by: a grouping chosen
    // again leaves them, and what they leave out, as they are.
    int m_shownGrouping = GROUPING_NONE;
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
    // Out of range: objects the base rows lack (left out when collected, or
    // by a unit change without grouping), and objects of the base rows that
    // the rows shown lack (in a group or a row whose total is out of range).
    int m_outOfRangeObjects = 0;
    int m_outOfRangeShownObjects = 0;
    // Grid rows the unit change under way found out of range.
    std::vector<int> m_rowsOutOfRange;
    // The rows of the list shown were read whole: only then is there
    // anything to export.
    bool m_listed = false;
    ExportClock m_clock = nullptr;

    // The unit pop-up: one per dialog, made when first shown.
    std::unique_ptr<CComboButton> m_unitList;

    DECLARE_MESSAGE_MAP()
};
