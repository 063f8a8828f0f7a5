/*
 * Runs the export dialog. It reads the drawing's record, lists the take-off objects of the chosen
 * list into rows, shows them in the grid, lets the user tick, move and regroup them, and on OK
 * writes the file through the writer that the record's export type picks. The rows are kept twice:
 * the base rows as collected, and the shown rows after grouping, each with its index lists. The
 * grid is the live copy. A move reads the grid back, rewrites the changed rows and renumbers the
 * headings, then copies the result into whichever pair is in use. m_listed gates OK, so no file is
 * written unless a list was read whole.
 */
#include "ExportDlg.h"

#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>

#include "afxfiledlg.h"

#include "ComboButton.h"
#include "ConfigurationExportDlg.h"

#include "Configuration.h"
#include "DialogServices.h"
#include "ExportTypes.h"
#include "ExportXml.h"
#include "MeasureTexts.h"
#include "ObjectRecord.h"
#include "ReplacingFileWriter.h"
#include "SdsBlockInst.h"
#include "SdsDictionary.h"
#include "SdsException.h"
#include "SdsLayer.h"
#include "SdsRecord.h"
#include "SdsSelSet.h"
#include "SymbolTables.h"
#include "TakeoffCodes.h"
#include "AppConfiguration.h"
#include "ConfiguredServices.h"
#include "NumberedObjects.h"
#include "TakeoffRecordStorage.h"

// The rows keep the host's names word for word, none narrower than the host's.
static_assert(std::is_same<std::remove_extent_t<decltype(ExportRow::entity)>, SdsNameWord>::value,
              "an export row keeps the host's entity name");

namespace
{
// Every export writer is a member function that takes the target path and answers whether the file
// was written.
typedef bool (CExportDlg::*ExportWriter)(CString path);

const ExportTypeTable<ExportWriter>& ExportTypes()
{
    // Built on first use from the four member writers, in the order MakeExportTypes takes them.
    // The entries found later supply each type's writer, extension, filter and title.
    static const ExportTypeTable<ExportWriter> types = MakeExportTypes<ExportWriter>(
        &CExportDlg::ExportToZpr, &CExportDlg::ExportToXls, &CExportDlg::ExportToXml, &CExportDlg::ExportToAth);
    return types;
}
} // namespace

BEGIN_MESSAGE_MAP(CExportDlg, CDialog)
    ON_CBN_SELCHANGE(IDC_EXPORT_LIST_BOX, &CExportDlg::OnListChanged)
    ON_BN_CLICKED(IDC_EXPORT_EXPAND_BUTTON, &CExportDlg::OnExpandCollapseAll)
    ON_BN_CLICKED(IDC_EXPORT_CHECK_ALL_BUTTON, &CExportDlg::OnCheckUncheckAll)
    ON_BN_CLICKED(IDC_EXPORT_MOVE_UP_BUTTON, &CExportDlg::OnMoveUp)
    ON_BN_CLICKED(IDC_EXPORT_MOVE_DOWN_BUTTON, &CExportDlg::OnMoveDown)
    ON_BN_CLICKED(IDC_EXPORT_UNITS_BUTTON, &CExportDlg::OnChangeAllUnits)
    ON_BN_CLICKED(IDC_EXPORT_GROUP_BUTTON, &CExportDlg::OnGroupSelected)
    ON_COMMAND(ID_EXPORT_OPTIONS, &CExportDlg::OnExportOptions)
    ON_COMMAND(ID_EXPORT_SAVE_DEFAULTS, &CExportDlg::OnSaveDefaults)
    ON_COMMAND(ID_EXPORT_LOAD_DEFAULTS, &CExportDlg::OnLoadDefaults)
    ON_COMMAND(ID_EXPORT_RESET, &CExportDlg::OnResetSettings)
    ON_COMMAND(ID_EXPORT_CLOSE, &CExportDlg::OnMenuClose)
END_MESSAGE_MAP()

CExportDlg::CExportDlg(CWnd* pParent)
    : CDialog(IDD_EXPORT_DIALOG, pParent),
      m_registryKey(CString("Software\\Kormavent\\") + DIALOG_PRODUCT_NAME + "\\ExportConfig\\"),
      m_settingsFileName("tarvelonium.ini")
{
}

// The unit pop-up goes with the dialog.
CExportDlg::~CExportDlg() = default;

void CExportDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDOK, m_ok);
    DDX_Control(pDX, IDCANCEL, m_close);
    DDX_Control(pDX, IDC_EXPORT_LIST_BOX, m_lists);
    DDX_Control(pDX, IDC_EXPORT_EXPAND_BUTTON, m_expandButton);
    DDX_Control(pDX, IDC_EXPORT_CHECK_ALL_BUTTON, m_checkAllButton);
    DDX_Control(pDX, IDC_EXPORT_MOVE_UP_BUTTON, m_moveUpButton);
    DDX_Control(pDX, IDC_EXPORT_MOVE_DOWN_BUTTON, m_moveDownButton);
    DDX_Control(pDX, IDC_EXPORT_UNITS_BUTTON, m_unitsButton);
    DDX_Control(pDX, IDC_EXPORT_GROUP_BUTTON, m_groupButton);
}

BOOL CExportDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The grid is sized and put in the place of the dialog item IDC_EXPORT_GRID_PLACE before
    // anything fills it.
    m_grid.SetVisibleRows(20);
    m_grid.AttachToDialogItem(this, IDC_EXPORT_GRID_PLACE);

    // The drawing's record, written back at once so a drawing without one
    // gets the defaults; a damaged one is not written over (its later items
    // would be lost): the user is told and the dialog works on its copy.
    // Without it the export would lack the drawing's settings and notebook:
    // a read the host refuses closes the dialog, nothing exported.
    if (!RunTellingRefusal(m_hWnd, IDS_EXPORT_NOT_READ, [this] { ReadDrawingSettings(m_record); }))
    {
        EndDialog(IDCANCEL);
        return TRUE;
    }
    try
    {
        // Only a thrown CSdsException is handled here; the returned value plays no part.
        m_record.WriteToDrawing();
    }
    catch (CSdsException* e)
    {
        // refused, the write leaves the drawing as it was: the dialog works
        // on its copy, and its settings are stored when the user asks
        e->Delete();
    }

    // The grid takes the record's precision text before ShowListRows fills it.
    m_grid.SetPrecisionText(m_record.GetExportPrecision());
    // The tree starts collapsed. m_checkAll starts true and OnCheckUncheckAll sets every row to
    // its negation, so the first press clears every tick.
    m_collapsed = 1;
    m_checkAll = true;
    m_grouped = false;

    struct
    {
        CToolTipRessourceButton* button;
        UINT bitmap;
        UINT tip;
    } pictures[] = {
        {&m_expandButton, IDB_EXPAND_COLLAPSE, IDS_TIP_EXPAND_COLLAPSE},
        {&m_moveUpButton, IDB_MOVE_UP, IDS_TIP_MOVE_UP},
        {&m_moveDownButton, IDB_MOVE_DOWN, IDS_TIP_MOVE_DOWN},
        {&m_unitsButton, IDB_CHANGE_UNITS, IDS_TIP_CHANGE_UNITS},
        {&m_checkAllButton, IDB_CHECK_ALL, IDS_TIP_CHECK_ALL},
        {&m_groupButton, IDB_GROUP, IDS_TIP_GROUP},
    };
    // Each picture button gets its bitmap strip and a tool tip from the string table.
    for (auto& p : pictures)
    {
        p.button->LoadStrip(p.bitmap);
        p.button->SetToolTipText(LoadDialogString(p.tip), TRUE);
    }

    CConfiguration* configuration = GetAppConfiguration();
    // Without an application configuration, both the default and the current list name fall back
    // to "*".
    const CString defaultList = configuration ? CString(configuration->GetDefaultList().c_str()) : CString("*");
    const CString currentList = configuration ? CString(configuration->GetCurrentList().c_str()) : CString("*");
    for (const CString& name : m_record.m_listNames)
        m_lists.AddString(name);
    // A record with no list names still offers the default list, so the box holds at least one
    // item.
    if (m_record.m_listNames.empty())
        m_lists.AddString(defaultList);
    // The current list must match an item exactly. The default list is matched by FindString from
    // the start, which takes the first item beginning with that text.
    int selected = m_lists.FindStringExact(-1, currentList);
    if (selected < 0)
        selected = m_lists.FindString(-1, defaultList);
    // Neither list in the box: the first one is shown rather than none.
    if (selected < 0 && m_lists.GetCount() > 0)
        selected = 0;
    m_lists.SetCurSel(selected);

    ShowListRows();
    return TRUE;
}

void CExportDlg::ShowListRows()
{
    CString listName;
    // The list is named by the combo box's text, so the selection set just before decides which
    // objects are read.
    m_lists.GetWindowText(listName);
    // A take-off the host failed to give is not an empty one: nothing is
    // offered for export until a list is read whole.
    m_listed = false;
    bool failed = false;
    try
    {
        // CollectListRows sets the three counts itself; the catch below zeroes them, as a throw
        // can leave them part way.
        m_baseRows = CollectListRows(listName, m_baseIndexLists);
        m_listed = true;
    }
    catch (CSdsException* e)
    {
        e->Delete();
        failed = true;
        m_baseRows.clear();
        m_baseIndexLists.clear();
        m_skippedObjects = 0;
        m_damagedObjects = 0;
        m_outOfRangeObjects = 0;
    }
    // After a failed listing the grid is still refilled, empty, but OK stays disabled.
    m_ok.EnableWindow(m_listed ? TRUE : FALSE);
    // A fresh listing drops any grouping and out-of-range marks: the shown rows start as a copy of
    // the base rows.
    m_shownIndexLists = m_baseIndexLists;
    m_shownRows = m_baseRows;
    m_outOfRangeShownObjects = 0;
    m_rowsOutOfRange.clear();
    m_grouped = false;
    Regroup(false, true);
    // One notice for everything the list leaves out.
    CString text;
    if (m_skippedObjects > 0)
        text.Format("Pomini\xea"
                    "to obiekty bez parametru liczby: %d.",
                    m_skippedObjects);
    // The skipped-objects notice comes first; damaged and out-of-range notices follow it, each on
    // its own line.
    if (m_damagedObjects > 0)
    {
        CString damaged;
        damaged.Format(LoadDialogString(IDS_EXPORT_DAMAGED_LEFT_OUT).GetString(), m_damagedObjects);
        text += text.IsEmpty() ? damaged : "\n" + damaged;
    }
    // The grouping's totals out of range are told with the objects' own.
    if (GetOutOfRangeObjectCount() > 0)
    {
        CString outOfRange;
        outOfRange.Format(LoadDialogString(IDS_EXPORT_OUT_OF_RANGE_LEFT_OUT).GetString(), GetOutOfRangeObjectCount());
        text += text.IsEmpty() ? outOfRange : "\n" + outOfRange;
    }
    // A failed listing replaces every other notice, since its counts were zeroed anyway.
    if (failed)
        text = LoadDialogString(IDS_DRAWING_NOT_LISTED);
    if (!text.IsEmpty())
        TellUser(text);
}

void CExportDlg::TellUser(const CString& text)
{
    MessageBox(text, DIALOG_PRODUCT_NAME, MB_OK);
}

void CExportDlg::TellOutOfRange(int objects)
{
    // Nothing is shown for zero or a negative count.
    if (objects <= 0)
        return;
    CString text;
    text.Format(LoadDialogString(IDS_EXPORT_OUT_OF_RANGE_LEFT_OUT).GetString(), objects);
    TellUser(text);
}

// Copies the six fields of an extra parameter in the order ExportParameterValues takes them.
ExportParameterValues ExportParameterOf(const CExtraParameterRecord& parameter)
{
    return {parameter.GetType(),       parameter.GetName(),  parameter.GetDescription(),
            parameter.GetExpression(), parameter.GetValue(), parameter.GetUnit()};
}

// Gives OBJECT_NONE when the insert has no extension dictionary or no take-off record in it. Gives
// OBJECT_DAMAGED when the record does not read from the dictionary, is not of the object type, or
// reads incomplete. Gives OBJECT_READ otherwise. On a damaged answer, object may already hold part
// of the values.
CExportDlg::ExportedObject CExportDlg::ReadStoredObject(const CSdsBlockInst& insert, CObjectRecord& object)
{
    CSdsDictionary dictionary;
    if (!insert.GetExtensionDictionary(dictionary) || !HoldsTakeoffRecord(dictionary))
        return OBJECT_NONE;
    // A take-off record, whole or not: an insert holds no other kind.
    CSdsRecord stored;
    if (!stored.ReadFromDictionary(TAKEOFF_RECORD_KEY, dictionary) || GetRecordType(stored) != RECORD_TYPE_OBJECT)
        return OBJECT_DAMAGED;
    object.ReadFrom(stored);
    return object.IsReadIncomplete() ? OBJECT_DAMAGED : OBJECT_READ;
}

// Opens the insert of the entity name a grid row keeps; anything short of a whole read answers
// false.
bool CExportDlg::ReadObjectOfRow(const intptr_t entity[2], CObjectRecord& record)
{
    const CSdsEntityName name(entity);
    CSdsBlockInst insert;
    return OpenTyped(name, insert) && ReadStoredObject(insert, record) == OBJECT_READ;
}

// Appends to object.parameters without clearing it: each call adds every extra parameter of the
// record.
void CExportDlg::ReadObjectValues(const CObjectRecord& record, ExportObjectReading& object)
{
    object.kind = record.GetKind();
    object.value = record.GetValue();
    for (const CExtraParameterRecord& parameter : record.m_extraParameters)
        object.parameters.push_back(ExportParameterOf(parameter));
}

void CExportDlg::BuildObjectTexts(const CObjectRecord& record, double scale, const CString& unit, bool countGroup,
                                  ExportObjectReading& object) const
{
    // Decimals come from the dialog's precision, not from a parameter.
    CString digits;
    digits.Format("%d", GetPrecisionDigits());
    // Measured kinds get their formula and value text here. Counted kinds get them only when
    // countGroup is true; otherwise those texts stay as they were, for CollectListRows to fill
    // once the group size is known. The unit and the range check are set in every case.
    if (!IsExportCountedKind(record.GetKind()))
    {
        object.formula = BuildMeasureFormula(record, scale, digits);
        object.valueText = BuildMeasureValueText(record, true, false, scale, digits);
    }
    else if (countGroup)
    {
        BuildCountFormula(record, scale, digits, object.formula, object.valueText);
    }
    object.unit = GetObjectUnitOf(record, unit);
    object.measureInRange = MeasureTextsInRange(object.formula, object.valueText);
}

CExportDlg::ExportedObject CExportDlg::ReadExportedObject(const CSdsBlockInst& insert, CObjectRecord& object)
{
    // Its look-ups answer "none" alike when the host fails them, and an item
    // not read looks like damage: an object that does not read whole is read
    // afresh, twice (a host may fail twice), before it is left out of the
    // export as none or as damaged.
    ExportedObject read = ReadExportedObjectOnce(insert, object);
    // At most three reads in all. Each retry starts from a fresh CObjectRecord, so no field of the
    // failed read carries into the next one.
    for (int tries = 0; tries < 2 && read != OBJECT_READ; ++tries)
    {
        object = CObjectRecord();
        read = ReadExportedObjectOnce(insert, object);
    }
    return read;
}

CExportDlg::ExportedObject CExportDlg::ReadExportedObjectOnce(const CSdsBlockInst& insert, CObjectRecord& object)
{
    const ExportedObject stored = ReadStoredObject(insert, object);
    if (stored != OBJECT_NONE)
        return stored;
    // No record: an insert the user placed, unless it lies on a take-off
    // layer, where only take-off objects are made.
    CSdsLayer layer;
    // With no layers in the record, or when the insert's layer is not found, an insert without a
    // record is left out as none.
    if (m_record.m_layers.empty() || !FindLayer(insert.GetLayer().c_str(), layer))
        return OBJECT_NONE;
    const CString handle(layer.GetHandle().c_str());
    // Each recorded layer's GetName is compared with the found layer's handle. A match means an
    // object on a take-off layer without its record, which counts as damaged.
    for (const CLayerRecord& recorded : m_record.m_layers)
        if (recorded.GetName() == handle)
            return OBJECT_DAMAGED;
    return OBJECT_NONE;
}

ExportRowStore CExportDlg::CollectListRows(CString listName, ExportIndexLists& indexLists)
{
    indexLists.clear();
    m_skippedObjects = 0;
    m_damagedObjects = 0;
    m_outOfRangeObjects = 0;

    CSdsAutoSelSet inserts(false); // the set is freed on every path
    // A failed selection returns no rows without throwing, so ShowListRows marks the list as read
    // and shows an empty grid.
    if (!inserts.Select(SELECT_WHOLE_DRAWING))
        return ExportRowStore();

    CConfiguration* configuration = GetAppConfiguration();
    // Without a configuration the base unit is "m".
    const CString baseUnit = configuration ? CString(configuration->GetUnit().c_str()) : CString("m");
    const int decimals = GetExportPrecisionDigits(m_record.GetExportPrecision());
    CString digits;
    digits.Format("%d", decimals);

    // The collector decides which objects belong to listName, and counts those it skips, those
    // that are damaged and those out of range.
    ExportRowCollector collector(listName, decimals);
    // The counts are numbered groups (of every list) counted in this same
    // walk; their texts are built once the walk has seen the whole group.
    std::unordered_map<std::string, int> groupSizes;
    std::vector<std::pair<size_t, CObjectRecord>> counts;
    const int length = inserts.GetLength();
    for (int i = 0; i < length; ++i)
    {
        CSdsEntityName name;
        inserts.GetEntity(i, name);
        CSdsBlockInst insert;
        // an insert that does not read is asked for again; still refused, the
        // listing fails rather than leave a take-off object out untold
        if (!OpenSelectedEntity(name, CSdsBlockInst::TypeName, insert))
            continue;
        CObjectRecord object;
        ExportObjectValues values;
        switch (ReadExportedObject(insert, object))
        {
        case OBJECT_NONE:
            continue;
        case OBJECT_DAMAGED:
            values.readWhole = false;
            break;
        case OBJECT_READ:
            break;
        }
        CString number;
        if (GetNumberName(object, number))
            ++groupSizes[std::string(number.GetString(), static_cast<size_t>(number.GetLength()))];
        // The host's two-word entity name is kept, so a grid row can open its insert again later.
        values.entity[0] = name[0];
        values.entity[1] = name[1];
        ReadObjectValues(object, values);
        values.listName = object.GetListName();
        values.name = object.GetName();
        values.description = object.GetDescription();
        // An object the collector refuses adds no row and no count entry, but it has already been
        // counted in its group.
        if (!collector.Admit(values))
            continue;

        const bool counted = IsExportCountedKind(values.kind);
        // With countGroup false, counted kinds get only their unit and range check here; their
        // measure texts come after the walk.
        BuildObjectTexts(object, 1.0, baseUnit, false, values);
        if (values.kind != OBJECT_KIND_POINT_COUNT)
        {
            values.unitChoices = GetObjectUnitChoicesOf(object);
            values.unitSize = GetUnitSize(baseUnit); // 0: a base unit of unknown size is never converted
        }
        const size_t item = collector.Add(values);
        // Only counted kinds are kept, with their row index, for the second pass over the whole
        // groups.
        if (counted)
            counts.emplace_back(item, std::move(object));
    }
    for (const auto& count : counts)
    {
        const CObjectRecord& object = count.second;
        CString number, formula, valueText;
        int size = 0;
        if (GetNumberName(object, number))
        {
            const auto found =
                groupSizes.find(std::string(number.GetString(), static_cast<size_t>(number.GetLength())));
            // size stays 0 when the object has no number name.
            size = found == groupSizes.end() ? 0 : found->second;
        }
        BuildCountFormulaOf(object, size, 1.0, digits, formula, valueText);
        // The row's measure texts are replaced by the counted ones, together with their range
        // check.
        collector.SetMeasureTexts(count.first, formula, valueText, MeasureTextsInRange(formula, valueText));
    }
    m_skippedObjects = collector.GetSkippedCount();
    m_damagedObjects = collector.GetDamagedCount();
    m_outOfRangeObjects = collector.GetOutOfRangeCount();
    indexLists = collector.GetIndexLists();
    return collector.GetRows();
}

void CExportDlg::WriteMarkCell(int r, const ExportRow& row)
{
    CUGCell mark;
    // A row that is not markable gets a default cell. ReadGridRow reads that back as not markable,
    // because its type index is not the checkbox.
    if (row.markable)
    {
        mark.SetCellTypeIndex(EXPORT_CELLTYPE_CHECKBOX);
        mark.SetCellTypeStyle(EXPORT_CHECKBOX_STYLE);
        mark.SetNumberValue(row.marked ? 1.0 : 0.0);
    }
    m_grid.WriteCell(EXPORT_COLUMN_MARK, r, &mark);
}

void CExportDlg::WriteGridRow(int r, const ExportRow& row, int childRows, bool withMark)
{
    // Stores data the grid does not show in user values that ReadGridRow reads back from the same
    // columns: the kept entity-name key in the heading, the marker in the description, and the
    // unit size in the unit column.
    if (withMark && m_grid.HasMarkColumn())
        WriteMarkCell(r, row);
    for (int c = EXPORT_FIRST_COLUMN; c <= EXPORT_LAST_COLUMN; ++c)
    {
        CUGCell cell;
        switch (c)
        {
        case EXPORT_COLUMN_TICK:
            cell.SetCellTypeIndex(EXPORT_CELLTYPE_CHECKBOX);
            cell.SetCellTypeStyle(EXPORT_CHECKBOX_STYLE);
            cell.SetNumberValue(row.ticked ? 1.0 : 0.0);
            break;
        case EXPORT_COLUMN_HEADING:
            cell.SetString(row.heading);
            // The grid keeps the entity name and hands back a value for the cell; EntityNameOf
            // turns that value back into the name.
            cell.SetUserValue(m_grid.KeepEntityName(row.entity));
            if (row.marker == EXPORT_ROW_WITH_CHILDREN)
            {
                cell.SetCellTypeIndex(m_grid.GetExpandTypeIndex());
                // A parent row's heading becomes an expand cell, given the number of its child
                // rows.
                CUGExpandType::EnsureCellRecord(&cell, childRows);
            }
            break;
        case EXPORT_COLUMN_NAME:
            cell.SetString(row.Text(c));
            cell.SetUserValue(0);
            break;
        case EXPORT_COLUMN_DESCRIPTION:
            cell.SetString(row.Text(c));
            cell.SetUserValue(row.marker);
            break;
        case EXPORT_COLUMN_UNIT:
            cell.SetString(row.Text(c));
            cell.SetUserValue(row.unitSize);
            if (row.unitList)
            {
                // Only rows with a unit list get the drop list; its choices travel as the cell's
                // aux text.
                cell.SetCellTypeIndex(EXPORT_CELLTYPE_DROPLIST);
                cell.SetAuxText(row.unitChoices);
            }
            break;
        default:
            cell.SetString(row.Text(c));
            cell.SetUserValue(0);
            break;
        }
        m_grid.WriteCell(c, r, &cell);
    }
}

ExportRow CExportDlg::ReadGridRow(int r)
{
    ExportRow row;
    // The reverse of WriteGridRow, column by column; a missing display text becomes an empty
    // string.
    if (m_grid.HasMarkColumn())
    {
        CUGCell mark;
        m_grid.ReadStoredCell(EXPORT_COLUMN_MARK, r, &mark);
        row.markable = mark.GetCellTypeIndex() == EXPORT_CELLTYPE_CHECKBOX;
        // A mark counts as set only on a markable row whose number value truncates to non-zero.
        row.marked = row.markable && static_cast<int>(mark.GetNumberValue()) != 0;
    }
    for (int c = EXPORT_FIRST_COLUMN; c <= EXPORT_LAST_COLUMN; ++c)
    {
        CUGCell cell;
        m_grid.ReadStoredCell(c, r, &cell);
        const char* text = cell.GetDisplayText();
        switch (c)
        {
        case EXPORT_COLUMN_TICK:
            row.ticked = static_cast<int>(cell.GetNumberValue()) != 0;
            break;
        case EXPORT_COLUMN_HEADING:
            row.heading = text ? text : "";
            m_grid.EntityNameOf(cell.GetUserValue(), row.entity);
            break;
        case EXPORT_COLUMN_NAME:
            row.Text(c) = text ? text : "";
            break;
        case EXPORT_COLUMN_DESCRIPTION:
            row.Text(c) = text ? text : "";
            row.marker = cell.GetUserValue();
            break;
        case EXPORT_COLUMN_UNIT:
            row.Text(c) = text ? text : "";
            row.unitSize = cell.GetUserValue();
            row.unitList = cell.GetCellTypeIndex() == EXPORT_CELLTYPE_DROPLIST;
            row.unitChoices = cell.GetAuxText() ? cell.GetAuxText() : "";
            break;
        default:
            row.Text(c) = text ? text : "";
            break;
        }
    }
    return row;
}

std::vector<int> CExportDlg::GetGridMarkers()
{
    // One marker per grid row, in row order; numbering and move planning work from these markers
    // alone.
    std::vector<int> markers;
    for (int r = 0; r < m_grid.GetRowCount(); ++r)
        markers.push_back(m_grid.GetRowMarker(r));
    return markers;
}

void CExportDlg::ShowRows(const ExportRowStore& rows)
{
    // Everything is expanded while the rows are written and renumbered, and collapsed again
    // afterwards.
    m_grid.GetExpandType().ExpandAllInColumn(EXPORT_COLUMN_HEADING);
    m_grid.SetRowCount(static_cast<int>(rows.size()));
    for (size_t i = 0; i < rows.size(); ++i)
        WriteGridRow(static_cast<int>(i), rows[i], CountExportChildRows(rows, i));
    RenumberRows();
    m_grid.GetExpandType().CollapseAllInColumn(EXPORT_COLUMN_HEADING);
}

void CExportDlg::FillGridFromList(CString listName)
{
    ExportIndexLists indexLists;
    // The index lists are discarded; the counts that CollectListRows sets stay on the dialog.
    ShowRows(CollectListRows(listName, indexLists));
}

void CExportDlg::RenumberRows()
{
    const std::vector<CString> headings = NumberExportRows(GetGridMarkers());
    for (int r = 0; r < static_cast<int>(headings.size()); ++r)
    {
        CUGCell cell;
        // The cell is read back first, so only the heading text changes, and its user value and
        // type survive.
        m_grid.ReadStoredCell(EXPORT_COLUMN_HEADING, r, &cell);
        cell.SetString(headings[static_cast<size_t>(r)]);
        m_grid.WriteCell(EXPORT_COLUMN_HEADING, r, &cell);
        m_grid.RepaintCell(EXPORT_COLUMN_HEADING, r);
    }
}

ExportRowStore CExportDlg::CaptureGridRows()
{
    ExportRowStore rows;
    for (int r = 0; r < m_grid.GetRowCount(); ++r)
        rows.push_back(ReadGridRow(r));
    return rows;
}

void CExportDlg::OnListChanged()
{
    ShowListRows();
}

void CExportDlg::OnExpandCollapseAll()
{
    // m_collapsed is 1 after init, so the first press expands; expanding also sets the row heights
    // of the visible rows.
    if (m_collapsed != 0)
    {
        m_grid.GetExpandType().ExpandAllInColumn(EXPORT_COLUMN_HEADING);
        m_collapsed = 0;
        m_grid.SetRowHeights(m_grid.GetVisibleRows(), 4);
    }
    else
    {
        m_grid.GetExpandType().CollapseAllInColumn(EXPORT_COLUMN_HEADING);
        m_collapsed = 1;
    }
    m_grid.RepaintAll();
}

void CExportDlg::OnCheckUncheckAll()
{
    for (int r = 0; r < m_grid.GetRowCount(); ++r)
        m_grid.SetCheck(EXPORT_COLUMN_TICK, r, !m_checkAll);
    m_checkAll = !m_checkAll;
}

void CExportDlg::OnMoveUp()
{
    Move(true);
}

void CExportDlg::OnMoveDown()
{
    Move(false);
}

void CExportDlg::Move(bool up)
{
    // Uses the shown index lists when grouped and the base ones otherwise; nothing moves when
    // their count differs from the grid's rows.
    ExportIndexLists lists = m_grouped ? m_shownIndexLists : m_baseIndexLists;
    const int count = m_grid.GetRowCount();
    if (static_cast<int>(lists.size()) != count)
        return;
    const ExportMove move = PlanExportMove(GetGridMarkers(), m_grid.GetCurrentRow(), up);
    if (move.kind == ExportMove::NOTHING)
        return;
    for (int item : move.groups)
    {
        // Groups named by the plan are expanded before the rows are captured from the grid.
        if (!m_grid.GetExpandType().IsRowExpanded(EXPORT_COLUMN_HEADING, item))
            m_grid.GetExpandType().ExpandRow(EXPORT_COLUMN_HEADING, item);
    }

    ExportRowStore rows = CaptureGridRows();
    ApplyExportMove(move, rows, lists);
    // Only the rows from move.first up to, but not including, move.last are rewritten, mark cells
    // included.
    for (int r = move.first; r < move.last; ++r)
        WriteGridRow(r, rows[static_cast<size_t>(r)], CountExportChildRows(rows, static_cast<size_t>(r)), true);
    RenumberRows();
    m_grid.RepaintAll();
    // The captured copy is renumbered too, so the stored rows carry the headings the grid now
    // shows.
    RenumberExportRows(rows);

    if (m_grouped)
    {
        m_shownRows = rows;
        m_shownIndexLists = lists;
    }
    else
    {
        m_baseRows = rows;
        // Without grouping every row stands for itself again, in its new place.
        m_baseIndexLists = MakeExportIndexLists(rows.size());
        m_shownRows = m_baseRows;
        m_shownIndexLists = m_baseIndexLists;
    }
}

void CExportDlg::OnCancel()
{
    CDialog::OnCancel();
}

int CExportDlg::GetExportTypeToWrite() const
{
    const int type = m_record.GetExportType();
    // A type code not in the table writes XML instead.
    return FindExportType(ExportTypes(), type) ? type : EXPORT_TYPE_XML;
}

void CExportDlg::OnOK()
{
    const ExportType<ExportWriter>* entry = FindExportType(ExportTypes(), GetExportTypeToWrite());

    bool exported = false;
    CString path;
    // With no writer, or with no list read whole, no file is asked for and the failure notice
    // below is shown.
    if (entry && m_listed)
    {
        // No "file must exist": the export usually makes a new file. Owned by
        // this dialog, not by whatever window happens to be active.
        CFileDialog dialog(FALSE, entry->extension, "", OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST,
                           entry->filter, this);
        dialog.SetTitle(entry->title);
        if (dialog.DoModal() != IDOK)
            return;
        path = dialog.GetPathName();
        // A read-only file is the user's word that it stays as it is: no
        // writing at all, and the user hears why.
        // A file with other names (hard links) would part from them: none
        // would hold the export, and the user hears why.
        const bool readOnly = IsReadOnlyFile(path);
        if (readOnly || HasOtherNames(path))
        {
            // Refreshes the controls from the members before the notice, as the normal path does
            // below.
            UpdateData(FALSE);
            CString text;
            text.Format(LoadDialogString(readOnly ? IDS_EXPORT_READ_ONLY : IDS_EXPORT_LINKED).GetString(),
                        path.GetString());
            TellUser(text);
            return;
        }
        // Calls the writer from the type table, through its member pointer, with the chosen path.
        exported = (this->*entry->writer)(path);
    }
    UpdateData(FALSE);
    if (!exported)
    {
        TellUser(LoadDialogString(IDS_EXPORT_FAILED_TEXT));
        return;
    }
    // The notebook's extra objects are in no row of the grid: the file is
    // where those left out are missed, and the export tells them.
    CString text = LoadDialogString(IDS_EXPORT_DONE_TEXT) + " " + path;
    const int extraLeftOut = CountExtraObjectsOutOfRange(GetWriterSettings());
    if (extraLeftOut > 0)
    {
        CString leftOut;
        leftOut.Format(LoadDialogString(IDS_EXPORT_EXTRA_OBJECTS_LEFT_OUT).GetString(), extraLeftOut);
        text += "\n" + leftOut;
    }
    TellUser(text);
}

CString CExportDlg::BuildXmlDocument()
{
    // The rows for the document come from an ExportGridRows over the grid.
    ExportGridRows rows(m_grid);
    return BuildExportXml(rows, GetWriterSettings());
}

bool CExportDlg::ExportToXml(CString path)
{
    const CString document = BuildXmlDocument();
    // The document's length is passed with its text; the result of WriteFileReplacing is the
    // export's success.
    return WriteFileReplacing(path, document.GetString(), static_cast<size_t>(document.GetLength()));
}
