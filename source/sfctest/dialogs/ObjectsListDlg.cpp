/*
 * Lists the take-off objects of one chosen list in a grid and stores the user's edits to them.
 * Each object gets one heading row, and a numbered group gets one row for its first object met;
 * rows for its user and height parameters sit beneath, numbered "n.m" and folded under the object.
 * The user can fold rows, show an object, delete objects or parameter rows, and add user parameter
 * rows; nothing reaches the drawing before OK. Row bookkeeping lives in grid user values: the row
 * kind in COL_DESCRIPTION, and on object rows a change flag in COL_FORMULA. Deleted objects wait
 * in m_deletedObjects. Every row edit saves the row states, unfolds, edits, then restores and
 * renumbers.
 */
#include "ObjectsListDlg.h"

#include <algorithm>
#include <set>
#include <string>
#include <utility>

#include "Configuration.h"
#include "DescriptionRecord.h"
#include "DialogServices.h"
#include "DocumentRecord.h"
#include "ExtraParametersGrid.h"
#include "MeasureTexts.h"
#include "SdsBlockInst.h"
#include "SdsDictionary.h"
#include "SdsException.h"
#include "SdsGroup.h"
#include "SdsResBuf.h"
#include "SdsText.h"
#include "TakeoffCodes.h"
#include "AppConfiguration.h"
#include "ConfiguredServices.h"
#include "NumberedObjects.h"
#include "TakeoffRecordStorage.h"
#include "TextUtilities.h"
#include "res/resource.h"

namespace
{
// Visible grid rows handed to SetVisibleRows and read back through GetVisibleRows when row heights
// are set.
const int kGridRows = 20;
// Column index where each row's heading number and an object's fold control are written.
const int kHeadingColumn = -1;
// Half the side of the window shown around an object without a name label.
const double kShowPadding = 5.0;

// Only user and height parameters get grid rows; measured and number parameters stay out of the
// grid and are carried over from the stored record by PrepareWriteBack.
bool IsShownParameter(int type)
{
    return type == PARAM_TYPE_USER || type == PARAM_TYPE_HEIGHT;
}

// One host command made of the list's values; a refusal raises.
void SendCommand(sds_resbuf* list)
{
    // Taken into the holder before the null check, so the list is released however the function
    // leaves, throws included.
    CSdsResBufListPtr held(list);
    if (!list)
        CSdsException::Throw(SDS_ERROR);
    // Any answer other than SDS_OK raises with the host's own code, which stops the commands that
    // would follow.
    const int result = sds_cmd(list);
    if (result != SDS_OK)
        CSdsException::Throw(result);
}
} // namespace

BEGIN_MESSAGE_MAP(CObjectsListDlg, CDialog)
    ON_CBN_SELCHANGE(IDC_OBJLIST_LISTS, &CObjectsListDlg::OnListChanged)
    ON_BN_CLICKED(IDC_OBJLIST_EXPAND, &CObjectsListDlg::OnExpandCollapseAll)
    ON_BN_CLICKED(IDC_OBJLIST_SHOW, &CObjectsListDlg::OnShowObjects)
    ON_BN_CLICKED(IDC_OBJLIST_DELETE, &CObjectsListDlg::OnDeleteSelected)
    ON_BN_CLICKED(IDC_OBJLIST_NEW_PARAMETER, &CObjectsListDlg::OnNewExtraParameter)
END_MESSAGE_MAP()

CObjectsListDlg::CObjectsListDlg(CWnd* pParent) : CDialog(IDD_OBJECTS_LIST, pParent)
{
}

void CObjectsListDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDOK, m_ok);
    DDX_Control(pDX, IDCANCEL, m_cancel);
    DDX_Control(pDX, IDC_OBJLIST_LISTS, m_lists);
    DDX_Control(pDX, IDC_OBJLIST_EXPAND, m_expandButton);
    DDX_Control(pDX, IDC_OBJLIST_SHOW, m_showButton);
    DDX_Control(pDX, IDC_OBJLIST_DELETE, m_deleteButton);
    DDX_Control(pDX, IDC_OBJLIST_NEW_PARAMETER, m_newParameterButton);
}

BOOL CObjectsListDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // a read the host refuses has changed nothing, and nothing is shown
    if (!RunTellingRefusal(m_hWnd, IDS_DIALOG_NOT_READ, [this] { FillControls(); }))
        EndDialog(IDCANCEL);
    return TRUE;
}

// Sets up the grid and the picture buttons, chooses the list to show, then fills the grid for it;
// a host failure in here raises to OnInitDialog's refusal handling.
void CObjectsListDlg::FillControls()
{
    m_grid.SetVisibleRows(kGridRows);
    m_grid.AttachToDialogItem(this, IDC_OBJLIST_GRID);
    // 1 means folded, matching the CollapseAllInColumn call at the end of FillGrid;
    // OnExpandCollapseAll toggles on it.
    m_allCollapsed = 1;
    struct
    {
        CToolTipRessourceButton* button;
        UINT bitmap;
        UINT tip;
    } pictures[] = {
        {&m_expandButton, IDB_EXPAND_COLLAPSE, IDS_TIP_EXPAND_COLLAPSE},
        {&m_showButton, IDB_SHOW, IDS_TIP_SHOW},
        {&m_deleteButton, IDB_DELETE, IDS_TIP_DELETE},
        {&m_newParameterButton, IDB_NEW_PARAMETER, IDS_TIP_NEW_PARAMETER},
    };
    for (auto& p : pictures)
    {
        p.button->LoadStrip(p.bitmap);
        p.button->SetToolTipText(LoadDialogString(p.tip), TRUE);
    }

    CDocumentRecord record;
    // Its result is not checked: an unread drawing record leaves m_listNames empty and falls to
    // the default list below.
    record.ReadFromDrawing();
    const CConfiguration* configuration = GetAppConfiguration();
    // Without a configuration the default list is "*" and the current list is the default.
    const CString defaultList = configuration ? CString(configuration->GetDefaultList().c_str()) : CString("*");
    const CString currentList = configuration ? CString(configuration->GetCurrentList().c_str()) : defaultList;
    for (const CString& name : record.m_listNames)
        m_lists.AddString(name);
    // A drawing that records no list names still offers the default list, so the box is never
    // empty here.
    if (m_lists.GetCount() == 0)
        m_lists.AddString(defaultList);
    // Exactly the current list, else the default; the box's own searches
    // ignore case.
    int selected = -1;
    // Current list first, then default. Example: the current list is "Walls" and the box holds
    // "walls" at 0 and "Walls" at 1. The exact comparison picks 1, and the selected < 0 test stops
    // the default from overriding a match already found.
    for (const CString& wanted : {currentList, defaultList})
    {
        for (int i = 0; i < m_lists.GetCount() && selected < 0; ++i)
        {
            CString entry;
            m_lists.GetLBText(i, entry);
            if (entry == wanted)
                selected = i;
        }
    }
    // Neither name is in the box: the first entry is shown.
    if (selected < 0 && m_lists.GetCount() > 0)
        selected = 0;
    m_lists.SetCurSel(selected);

    CString shown;
    // The grid is filled from the text the box now shows, that is the selected entry.
    m_lists.GetWindowText(shown);
    FillGrid(shown);
}

void CObjectsListDlg::FillGrid(const CString& listName)
{
    // The rows of the list shown before go with their cells: a cell left
    // behind would lend its fold state to the row that takes its place.
    while (m_grid.GetRowCount() > 0)
        if (m_grid.RemoveRow(m_grid.GetRowCount() - 1) != 0)
            break;
    // Clears whatever the removal loop left, including rows after a RemoveRow that answered
    // non-zero.
    m_grid.SetRowCount(0, 0);
    m_grid.GetExpandType().ClearSavedHeights();

    // Everything the rows show is read before the first row is made, so a
    // host failure part-way leaves no row half made: the list is then shown
    // empty and the user told, as no row of it could be trusted. A count or
    // line-with-height group is listed once, by its first object met. A
    // record that does not read whole is left out (and counted for the
    // user): its edits could not be stored.
    std::vector<ListedObject> objects;
    // Counted before the list-name test, so damaged records of every list add to the number told.
    int damaged = 0;
    bool listed = true;
    try
    {
        // Number names already listed; a second member of a numbered group is skipped because
        // insert answers false for it.
        std::set<std::string> numbers;
        ForEachStoredRecord<CSdsBlockInst>(RECORD_TYPE_OBJECT, [&](CSdsBlockInst& insert, const CSdsRecord& stored) {
            CObjectRecord object;
            object.ReadFrom(stored);
            if (object.IsReadIncomplete())
            {
                ++damaged;
                return;
            }
            if (object.GetListName() != listName)
                return;
            CString number;
            if (GetNumberName(object, number) && !numbers.insert(number.GetString()).second)
                return;
            objects.push_back({CSdsEntityName(insert.GetName()), object, CString(), CString(), CString()});
        });
        // The texts are built in a second pass after the walk; a raise here also clears every
        // object, so no row shows a half-built text.
        const CString precision = GetDialogPrecision();
        const CConfiguration* configuration = GetAppConfiguration();
        const CString baseUnit = configuration ? CString(configuration->GetUnit().c_str()) : CString("m");
        for (ListedObject& object : objects)
        {
            object.formula = BuildMeasureFormula(object.record, 1.0, precision);
            object.value = BuildMeasureValueText(object.record, true, false, 1.0, precision);
            object.unit = GetObjectUnitOf(object.record, baseUnit);
        }
    }
    catch (CSdsException* e)
    {
        e->Delete();
        objects.clear();
        listed = false;
    }

    // Objects are numbered from 1 in the order the walk met them.
    int n = 0;
    for (const ListedObject& object : objects)
        AddObjectRows(object, ++n);
    m_grid.SetRowHeights(m_grid.GetVisibleRows(), 4);
    m_grid.RepaintAll();
    // Every object group starts folded, as m_allCollapsed says.
    m_grid.GetExpandType().CollapseAllInColumn(kHeadingColumn);

    // A list that could not be read is told alone; the damaged count is only told for a list read
    // in full.
    if (!listed)
    {
        MessageBox(LoadDialogString(IDS_DRAWING_NOT_LISTED), DIALOG_PRODUCT_NAME, MB_OK | MB_ICONWARNING);
    }
    else if (damaged > 0)
    {
        CString text;
        text.Format(LoadDialogString(IDS_EXPORT_DAMAGED_LEFT_OUT).GetString(), damaged);
        MessageBox(text, DIALOG_PRODUCT_NAME, MB_OK);
    }
}

// Adds the object's heading row and one child row per shown parameter; a row the grid refuses to
// add (non-zero answer) is skipped, and a refused object row adds nothing.
void CObjectsListDlg::AddObjectRows(const ListedObject& object, int number)
{
    const CObjectRecord& record = object.record;
    const CSdsEntityName& name = object.name;

    if (m_grid.AddRow() != 0)
        return;
    const int row = m_grid.GetRowCount() - 1;
    CString heading;
    heading.Format("%d", number);
    m_grid.SetCellText(kHeadingColumn, row, heading);
    // Child rows carry the same entity, so PrepareWriteBack can tell which object a parameter row
    // came from.
    m_grid.SetRowEntity(row, name);
    m_grid.SetCellText(ObjectsListGrid::COL_NAME, row, record.GetName());
    m_grid.SetCellText(ObjectsListGrid::COL_DESCRIPTION, row, record.GetDescription());
    m_grid.SetCellText(ObjectsListGrid::COL_FORMULA, row, object.formula);
    m_grid.SetCellText(ObjectsListGrid::COL_VALUE, row, object.value);
    m_grid.SetCellText(ObjectsListGrid::COL_UNIT, row, object.unit);
    // The object row starts as a single row with nothing changed; only StoreChanges writes rows
    // whose COL_FORMULA value becomes ROW_STATE_CHANGED.
    m_grid.SetUserValue(ObjectsListGrid::COL_DESCRIPTION, row, EXPORT_ROW_SINGLE);
    m_grid.SetUserValue(ObjectsListGrid::COL_FORMULA, row, ROW_STATE_UNCHANGED);

    int children = 0;
    for (const CExtraParameterRecord& parameter : record.m_extraParameters)
    {
        if (!IsShownParameter(parameter.GetType()) || m_grid.AddRow() != 0)
            continue;
        const int child = m_grid.GetRowCount() - 1;
        // The child index grows only for rows actually added, so headings stay contiguous, for
        // example "3.1", "3.2".
        heading.Format("%d.%d", number, ++children);
        m_grid.SetCellText(kHeadingColumn, child, heading);
        m_grid.SetRowEntity(child, name);
        // A child row's kind is its parameter type, which OnDeleteSelected and OnNewExtraParameter
        // test for height rows.
        m_grid.SetUserValue(ObjectsListGrid::COL_DESCRIPTION, child, parameter.GetType());
        m_grid.SetCellText(ObjectsListGrid::COL_NAME, child, parameter.GetName());
        m_grid.SetCellText(ObjectsListGrid::COL_DESCRIPTION, child, parameter.GetDescription());
        m_grid.SetCellText(ObjectsListGrid::COL_FORMULA, child, parameter.GetExpression());
        m_grid.SetCellText(ObjectsListGrid::COL_VALUE, child, FormatWithPrecision(parameter.GetValue()));
        m_grid.SetCellText(ObjectsListGrid::COL_UNIT, child, parameter.GetUnit());
        // Records each shown expression text with its stored value in the grid's formula values.
        m_grid.m_formulaValues.emplace(std::string(parameter.GetExpression().GetString()), parameter.GetValue());
    }
    // Only an object with at least one parameter row becomes foldable; its kind switches to
    // EXPORT_ROW_WITH_CHILDREN.
    if (children > 0)
    {
        CUGCell cell;
        m_grid.ReadStoredCell(kHeadingColumn, row, &cell);
        cell.SetCellTypeIndex(m_grid.GetExpandTypeIndex());
        CUGExpandType::EnsureCellRecord(&cell, children);
        m_grid.WriteCell(kHeadingColumn, row, &cell);
        m_grid.GetExpandType().SetChildRowCount(kHeadingColumn, row, children);
        m_grid.SetUserValue(ObjectsListGrid::COL_DESCRIPTION, row, EXPORT_ROW_WITH_CHILDREN);
    }
}

void CObjectsListDlg::OnListChanged()
{
    CString shown;
    // With no selection the grid is filled for an empty list name.
    const int selected = m_lists.GetCurSel();
    if (selected >= 0)
        m_lists.GetLBText(selected, shown);
    FillGrid(shown);
}

void CObjectsListDlg::OnExpandCollapseAll()
{
    if (m_allCollapsed == 1)
    {
        m_grid.GetExpandType().ExpandAllInColumn(kHeadingColumn);
        m_allCollapsed = 0;
        m_grid.SetRowHeights(m_grid.GetVisibleRows(), 4);
    }
    else
    {
        m_grid.GetExpandType().CollapseAllInColumn(kHeadingColumn);
        m_allCollapsed = 1;
    }
    m_grid.RepaintAll();
}

// Scans column by column, so with several cells selected the row of the first selected cell in the
// lowest column wins. Example: cells (0,5) and (2,1) selected answer 5.
int CObjectsListDlg::FirstSelectedRow()
{
    for (int column = 0; column < m_grid.GetColumnCount(); ++column)
        for (int row = 0; row < m_grid.GetRowCount(); ++row)
            if (m_grid.IsCellSelected(column, row, nullptr))
                return row;
    return -1;
}

// Unlike FirstSelectedRow this keeps the last selected cell met in the scan, so with several
// selections the two can name different rows; no selection gives a null name.
CSdsEntityName CObjectsListDlg::GetSelectedEntityName()
{
    int found = -1;
    for (int column = 0; column < m_grid.GetColumnCount(); ++column)
        for (int row = 0; row < m_grid.GetRowCount(); ++row)
            if (m_grid.IsCellSelected(column, row, nullptr))
                found = row;
    CSdsEntityName name;
    if (found >= 0)
        m_grid.GetRowEntity(found, name);
    return name;
}

// Snapshot indexed by row. Callers erase or insert entries in step with the rows they remove or
// add, then hand it to RestoreRowStates.
std::vector<CObjectsListDlg::RowState> CObjectsListDlg::SaveRowStates()
{
    std::vector<RowState> states(static_cast<size_t>(m_grid.GetRowCount()));
    for (int row = 0; row < m_grid.GetRowCount(); ++row)
    {
        RowState& state = states[static_cast<size_t>(row)];
        state.kind = m_grid.RowKind(row);
        if (state.kind == EXPORT_ROW_WITH_CHILDREN)
        {
            // Only foldable object rows carry a child count and fold state; other entries keep
            // their defaults.
            state.childCount = m_grid.GetExpandType().GetChildRowCount(kHeadingColumn, row);
            state.expanded = m_grid.GetExpandType().IsRowExpanded(kHeadingColumn, row) != 0;
        }
    }
    return states;
}

void CObjectsListDlg::RestoreRowStates(const std::vector<RowState>& states)
{
    // Restores no more rows than both the grid and the snapshot hold.
    const int rows = std::min(m_grid.GetRowCount(), static_cast<int>(states.size()));
    for (int row = 0; row < rows; ++row)
    {
        const RowState& state = states[static_cast<size_t>(row)];
        if (state.kind == EXPORT_ROW_WITH_CHILDREN)
        {
            CUGCell cell;
            m_grid.ReadStoredCell(kHeadingColumn, row, &cell);
            cell.SetCellTypeIndex(m_grid.GetExpandTypeIndex());
            CUGExpandType::EnsureCellRecord(&cell, state.childCount);
            m_grid.WriteCell(kHeadingColumn, row, &cell);
            m_grid.GetExpandType().SetChildRowCount(kHeadingColumn, row, state.childCount);
            m_grid.SetUserValue(ObjectsListGrid::COL_DESCRIPTION, row, EXPORT_ROW_WITH_CHILDREN);
            if (state.expanded)
                m_grid.GetExpandType().ExpandRow(kHeadingColumn, row);
            else
                m_grid.GetExpandType().CollapseRow(kHeadingColumn, row);
        }
        else if (state.kind == EXPORT_ROW_SINGLE)
        {
            // Cell type 0 takes the fold control off the heading, for an object that has lost all
            // its parameter rows.
            m_grid.SetCellTypeAt(kHeadingColumn, row, 0);
            m_grid.SetUserValue(ObjectsListGrid::COL_DESCRIPTION, row, EXPORT_ROW_SINGLE);
        }
    }
}

// Headings follow the rows as they now stand; the parameter count restarts at each object row.
void CObjectsListDlg::RenumberRows()
{
    int object = 0, parameter = 0;
    for (int row = 0; row < m_grid.GetRowCount(); ++row)
    {
        CString heading;
        if (m_grid.IsObjectRow(row))
        {
            parameter = 0;
            heading.Format("%d", ++object);
        }
        else
        {
            heading.Format("%d.%d", object, ++parameter);
        }
        m_grid.SetCellText(kHeadingColumn, row, heading);
    }
}

void CObjectsListDlg::OnDeleteSelected()
{
    const int row = FirstSelectedRow();
    if (row < 0)
        return;
    std::vector<RowState> states = SaveRowStates();
    // The row kind as saved: a height parameter row cannot be deleted.
    const int kind = states[static_cast<size_t>(row)].kind;
    if (kind == PARAM_TYPE_HEIGHT)
    {
        MessageBox(LoadDialogString(IDS_PARAMETER_NOT_DELETED), DIALOG_PRODUCT_NAME, MB_OK);
        return;
    }
    // Every group is unfolded before rows go; RestoreRowStates folds each back as the snapshot
    // says.
    m_grid.GetExpandType().ExpandAllInColumn(kHeadingColumn);
    if (kind == EXPORT_ROW_WITH_CHILDREN || kind == EXPORT_ROW_SINGLE)
    {
        CSdsEntityName name;
        m_grid.GetRowEntity(row, name);
        // The object is only noted here; StoreChanges erases it at OK.
        m_deletedObjects.push_back(name);
        // the object row with its parameter rows
        int end = row + 1;
        while (end < m_grid.GetRowCount() && !m_grid.IsObjectRow(end))
            ++end;
        // Removed bottom-up so the indices still to remove keep pointing at the same rows.
        for (int r = end - 1; r >= row; --r)
            m_grid.RemoveRow(r);
        states.erase(states.begin() + row, states.begin() + end);
    }
    else
    {
        // Taken before the removal; the owner sits above the removed row, so its index stays valid
        // in both grid and snapshot.
        const int owner = m_grid.OwnerRow(row);
        m_grid.RemoveRow(row);
        states.erase(states.begin() + row);
        if (owner >= 0)
        {
            RowState& state = states[static_cast<size_t>(owner)];
            state.childCount = std::max(state.childCount - 1, 0);
            // An object left without parameter rows has no group to fold:
            // folding one of no rows would hide the objects below it.
            if (state.childCount == 0)
                state = RowState{EXPORT_ROW_SINGLE, 0, false};
            // Marks the owner for rewriting at OK, now without this parameter.
            m_grid.SetUserValue(ObjectsListGrid::COL_FORMULA, owner, ROW_STATE_CHANGED);
        }
    }
    m_grid.ClearSelection();
    RestoreRowStates(states);
    RenumberRows();
    m_grid.RepaintAll();
}

void CObjectsListDlg::OnNewExtraParameter()
{
    int row = FirstSelectedRow();
    if (row < 0)
        return;
    const int count = m_grid.GetRowCount();
    // Height parameters stay first under their object.
    if (m_grid.RowKind(row) == EXPORT_ROW_WITH_CHILDREN && row + 1 < count &&
        m_grid.RowKind(row + 1) == PARAM_TYPE_HEIGHT)
        ++row;
    if (m_grid.RowKind(row) == PARAM_TYPE_HEIGHT && row + 1 < count && m_grid.RowKind(row + 1) == PARAM_TYPE_HEIGHT)
        ++row;
    const int owner = m_grid.OwnerRow(row);
    if (owner < 0)
        return;

    std::vector<RowState> states = SaveRowStates();
    m_grid.GetExpandType().ExpandAllInColumn(kHeadingColumn);
    // The new row goes after the chosen row, appended when that row is last.
    if (row + 1 == count)
        m_grid.AddRow();
    else
        m_grid.InsertRowBefore(row + 1);
    // Kept in step with the inserted row; the owner is above it, so its index is unchanged.
    states.insert(states.begin() + row + 1, RowState{PARAM_TYPE_USER, 0, false});
    RowState& ownerState = states[static_cast<size_t>(owner)];
    // An object without parameter rows becomes foldable with one child; the group is left unfolded
    // to show the new row.
    ownerState.childCount = ownerState.kind == EXPORT_ROW_WITH_CHILDREN ? ownerState.childCount + 1 : 1;
    ownerState.kind = EXPORT_ROW_WITH_CHILDREN;
    ownerState.expanded = true;
    // The new row names no entity, which PrepareWriteBack accepts as this object's own.
    m_grid.SetUserValue(ObjectsListGrid::COL_DESCRIPTION, row + 1, PARAM_TYPE_USER);
    m_grid.SetUserValue(ObjectsListGrid::COL_FORMULA, owner, ROW_STATE_CHANGED);
    RestoreRowStates(states);
    RenumberRows();
    m_grid.RepaintAll();
}

void CObjectsListDlg::OnShowObjects()
{
    // The view and the grips are all it changes: a refusal leaves every
    // object as it was.
    RunTellingRefusal(m_hWnd, IDS_OBJECT_NOT_SHOWN, [this] { ShowSelectedObject(); });
}

void CObjectsListDlg::ShowSelectedObject()
{
    const CSdsEntityName name = GetSelectedEntityName();
    if (name.IsNull())
        return;
    // The row's object is in the drawing (the dialog is modal, and a row
    // deleted here is gone): a highlight or a read the host refuses is a
    // failure to show it, not an object that is gone.
    const int highlighted = sds_redraw(name, 3);
    if (highlighted != SDS_OK)
        CSdsException::Throw(highlighted);
    CSdsBlockInst insert;
    if (!OpenTyped(name, insert))
        CSdsException::Throw(SDS_ERROR);
    CSdsVector first = insert.GetInsertionPoint();
    const CString handle(insert.GetHandle().c_str());
    CSdsVector second;
    bool labelFound = false;
    // Finds the first name label whose owner handle is the insert's; later walk calls return at
    // once.
    ForEachStoredRecord<CSdsText>(RECORD_TYPE_DESCRIPTION, [&](CSdsText& text, const CSdsRecord& stored) {
        if (labelFound)
            return;
        CDescriptionRecord description;
        description.ReadFrom(stored);
        if (description.GetLabelKind() == LABEL_KIND_NAME && description.GetOwnerHandle() == handle)
        {
            second = text.GetAlignmentPoint();
            labelFound = true;
        }
    });
    // Without a name label (or with one on the insertion point) the window
    // is a square around the object, never one reaching to the origin.
    if (!labelFound || (second.x == first.x && second.y == first.y))
    {
        second = CSdsVector(first.x + kShowPadding, first.y + kShowPadding, first.z);
        first = CSdsVector(first.x - kShowPadding, first.y - kShowPadding, first.z);
    }

    // Three commands follow in order, each raising on refusal: a regeneration with the view saved
    // under the dialog's view name, the window zoom, then a further VIEW call. A refused command
    // leaves the later ones unsent.
    const CSdsWideText view = CStringToWide(LoadDialogString(IDS_NAMED_VIEW));
    SendCommand(sds_buildlist(SDS_ARG_STRING, L"_REGEN", SDS_ARG_STRING, L"_-VIEW", SDS_ARG_STRING, L"_S",
                              SDS_ARG_STRING, view.c_str(), SDS_ARG_STRING, L"_Yes", SDS_LIST_END));
    sds_point from = {first.x, first.y, first.z};
    sds_point to = {second.x, second.y, second.z};
    SendCommand(sds_buildlist(SDS_ARG_STRING, L"_ZOOM", SDS_ARG_STRING, L"_W", SDS_ARG_3DPOINT, from, SDS_ARG_3DPOINT,
                              to, SDS_LIST_END));
    SendCommand(sds_buildlist(SDS_ARG_STRING, L"_-VIEW", SDS_ARG_STRING, L"_U", SDS_ARG_STRING, L"_Yes", SDS_LIST_END));

    // The object's labels and the object itself, gripped.
    std::vector<CSdsEntityName> groups;
    // Only the first group holding the insert has its text members gripped; members that are not
    // texts are passed over.
    ListGroupObjects(groups);
    for (const CSdsEntityName& groupName : groups)
    {
        CSdsGroup group;
        if (!OpenTyped(groupName, group) || !group.Contains(name))
            continue;
        std::vector<CSdsEntityName> members;
        group.ListEntities(members);
        for (const CSdsEntityName& member : members)
        {
            CSdsText label;
            if (OpenTyped(member, label))
                label.AddToPickfirstSet();
        }
        break;
    }
    // The insert is gripped whether or not a group held it.
    insert.AddToPickfirstSet();
}

// Reads the object's record fresh from its dictionary and builds the edited record from its grid
// rows. An unreadable object is told once per StoreChanges and skipped by answering false.
bool CObjectsListDlg::PrepareWriteBack(const CSdsEntityName& name, int objectRow, int childCount, PendingWrite& write)
{
    CSdsBlockInst insert;
    CSdsDictionary dictionary;
    CObjectRecord& record = write.after;
    if (!OpenTyped(name, insert) || !insert.GetExtensionDictionary(dictionary) || !HoldsTakeoffRecord(dictionary) ||
        !record.ReadFromDictionary(dictionary) || record.GetType() != RECORD_TYPE_OBJECT)
    {
        if (!m_toldNotRead)
            MessageBox(LoadDialogString(IDS_OBJECT_NOT_READ), DIALOG_PRODUCT_NAME, MB_OK | MB_ICONWARNING);
        m_toldNotRead = true;
        return false;
    }
    write.name = name;
    // The record as stored, kept for the put-back.
    write.before = record;
    record.SetName(CString(m_grid.GetCellText(ObjectsListGrid::COL_NAME, objectRow)));
    record.SetDescription(CString(m_grid.GetCellText(ObjectsListGrid::COL_DESCRIPTION, objectRow)));

    std::vector<CExtraParameterRecord> parameters;
    // Measured and number parameters come from the stored record, then one parameter per grid row
    // is appended; stored user and height parameters are replaced by the rows.
    for (const CExtraParameterRecord& parameter : record.m_extraParameters)
        if (parameter.GetType() == PARAM_TYPE_MEASURED || parameter.GetType() == PARAM_TYPE_NUMBER)
            parameters.push_back(parameter);
    for (int row = objectRow + 1; row <= objectRow + childCount; ++row)
    {
        // A row filled from another object never goes into this one's record
        // (rows added here name no object).
        CSdsEntityName owner;
        m_grid.GetRowEntity(row, owner);
        if (!owner.IsNull() && !EntityNamesEqual(owner, name))
            continue;
        CExtraParameterRecord parameter;
        const int type = m_grid.RowKind(row);
        // A row kind of 0 is stored as a user parameter.
        parameter.SetType(type == 0 ? PARAM_TYPE_USER : type);
        parameter.SetName(CString(m_grid.GetCellText(ObjectsListGrid::COL_NAME, row)));
        parameter.SetDescription(CString(m_grid.GetCellText(ObjectsListGrid::COL_DESCRIPTION, row)));
        const CString formula(m_grid.GetCellText(ObjectsListGrid::COL_FORMULA, row));
        parameter.SetExpression(formula);
        // Evaluated again: the value of the text as it stands now.
        double value = 0.0;
        // An empty formula, or one that does not evaluate, stores the value 0.
        if (formula.IsEmpty() || !EvaluateGridFormula(formula, &value))
            value = 0.0;
        parameter.SetValue(value);
        parameter.SetUnit(CString(m_grid.GetCellText(ObjectsListGrid::COL_UNIT, row)));
        parameters.push_back(parameter);
    }
    record.m_extraParameters = parameters;
    return true;
}

// Writes the record. A write that answers false returns without touching labels and without
// raising; a numbered object syncs its group, any other refreshes its own labels.
void CObjectsListDlg::StoreObject(const CSdsEntityName& name, const CObjectRecord& record)
{
    CSdsBlockInst insert;
    CSdsDictionary dictionary;
    if (!OpenTyped(name, insert) || !insert.GetExtensionDictionary(dictionary))
        CSdsException::Throw(SDS_ERROR);
    bool told = false;
    if (!WriteTakeoffRecord(record, dictionary, told))
        return;
    CString number;
    if (GetNumberName(record, number))
        SyncNumberedObjects(record);
    else
        RefreshObjectLabels(insert);
}

bool CObjectsListDlg::WriteBackObject(const CSdsEntityName& name, int objectRow, int childCount)
{
    PendingWrite write;
    if (!PrepareWriteBack(name, objectRow, childCount, write))
        return false;
    StoreObject(name, write.after);
    return true;
}

// Adds the object's entities and, for a numbered object, every member of its group. An object that
// no longer opens or holds no record adds nothing.
void CObjectsListDlg::CollectDeletedObject(const CSdsEntityName& name, std::vector<CSdsEntityName>& out)
{
    CSdsBlockInst insert;
    CSdsRecord stored;
    if (!OpenTyped(name, insert) || !ReadStoredRecord(insert, RECORD_TYPE_OBJECT, stored))
        return;
    CObjectRecord record;
    record.ReadFrom(stored);
    CollectObjectEntities(insert, record, out);
    CString number;
    if (!GetNumberName(record, number))
        return;
    std::vector<CSdsEntityName> group;
    CollectNumberedObjects(number, group);
    // The walk must meet the object itself; one that does not has failed.
    bool met = false;
    for (const CSdsEntityName& member : group)
        met = met || EntityNamesEqual(member, name);
    if (!met)
        CSdsException::Throw(SDS_ERROR);
    out.insert(out.end(), group.begin(), group.end());
}

// Answers false only when a formula does not validate; host failures raise.
bool CObjectsListDlg::StoreChanges()
{
    if (!m_grid.ValidateFormulas())
        return false;
    m_toldNotRead = false;

    // Everything is read first, so that a failing read changes nothing.
    std::vector<PendingWrite> writes;
    const int count = m_grid.GetRowCount();
    // Walks object rows, counting each one's children up to the next object row; rows before the
    // first object row are stepped over.
    for (int row = 0; row < count;)
    {
        if (!m_grid.IsObjectRow(row))
        {
            ++row;
            continue;
        }
        int children = 0;
        while (row + 1 + children < count && !m_grid.IsObjectRow(row + 1 + children))
            ++children;
        if (m_grid.UserValue(ObjectsListGrid::COL_FORMULA, row) == ROW_STATE_CHANGED)
        {
            CSdsEntityName name;
            m_grid.GetRowEntity(row, name);
            PendingWrite write;
            // An unreadable object is dropped from the writes; the rest are still stored.
            if (PrepareWriteBack(name, row, children, write))
                writes.push_back(write);
        }
        row += 1 + children;
    }
    // Collecting for erasure can raise as well, still before anything is written.
    std::vector<CSdsEntityName> doomed;
    for (const CSdsEntityName& name : m_deletedObjects)
        CollectDeletedObject(name, doomed);
    ObjectLeftovers leftovers;
    CollectObjectLeftovers(doomed, leftovers);

    // Then the changes. A host failure while storing or erasing puts back
    // what was stored before it (the erasures undo themselves) and raises. A
    // put-back the host refuses is tried once more; when something stays all
    // the same, the failure names what (CPutBackRefusedException).
    size_t stored = 0;
    try
    {
        // stored counts the writes completed; a throw during erasure leaves it at writes.size().
        for (; stored < writes.size(); ++stored)
            StoreObject(writes[stored].name, writes[stored].after);
        EraseTakeoffObjects(doomed, leftovers);
    }
    catch (CSdsException* e)
    {
        CPutBackLeft left;
        // Also puts back the write that raised, which may have partly gone in. Example: three
        // writes failing at index 1 put back 1, then 0; a failed erasure puts back all three.
        for (size_t i = std::min(stored + 1, writes.size()); i-- > 0;)
        {
            bool restored = false;
            // Two tries per record; one refused both times is named for the user.
            for (int tries = 0; tries < 2 && !restored; ++tries)
            {
                try
                {
                    StoreObject(writes[i].name, writes[i].before);
                    restored = true;
                }
                catch (CSdsException* again)
                {
                    again->Delete();
                }
            }
            if (!restored)
                left.NotRewritten(RecordForUser(writes[i].before.GetName()));
        }
        // The first failure goes on with what stayed, for OnOK's CPutBackRefusedException handler.
        left.Raise(e);
    }
    return true;
}

// A refusal that put everything back keeps the dialog open; a formula that fails to validate also
// keeps it open, with stored left false.
void CObjectsListDlg::OnOK()
{
    bool stored = false;
    try
    {
        // Taken back whole, the dialog stays open over the user's edits, to
        // be stored again or dropped.
        if (!RunTellingRefusal(m_hWnd, IDS_OBJECTS_NOT_STORED, [&] { stored = StoreChanges(); }))
            return;
    }
    catch (CPutBackRefusedException* refused)
    {
        // Something stays as the failure left it: the user hears what, and
        // the dialog, whose rows no longer tell the drawing, closes; opened
        // again, it shows the drawing as it is now.
        TellPutBackRefused(m_hWnd, refused->GetLeft());
        refused->Delete();
        EndDialog(IDCANCEL);
        return;
    }
    if (stored)
        EndDialog(IDOK);
}

// Drops every edit and the deletions noted, storing nothing.
void CObjectsListDlg::OnCancel()
{
    EndDialog(IDCANCEL);
}
