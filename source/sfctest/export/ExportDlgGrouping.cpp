// The export dialog's grouping, marking column, column widths and unit
// change: the windowless operations of ExportGrouping shown in the grid.
#include "ComboButton.h"
#include "DialogServices.h"
#include "ExportDlg.h"
#include "ExportGrouping.h"
#include "MeasureTexts.h"
#include "ObjectRecord.h"
#include "TakeoffCodes.h"

int CExportDlg::GetPrecisionDigits() const
{
    return GetExportPrecisionDigits(m_record.GetExportPrecision());
}

// The grouping step runs only when regroup is set; the unit step runs only when reapplyUnits is
// set. The answer adds both counts of objects left out: a grouping that drops 2 objects and a unit
// pass that drops 1 more answer 3.
int CExportDlg::Regroup(bool reapplyUnits, bool regroup)
{
    int leftOut = 0;
    if (regroup)
    {
        const int grouping = m_record.GetGroupingType();
        // This is stored even for a code that names no grouping, so ShowChangedSettings does not
        // regroup for that code again.
        m_shownGrouping = grouping;
        switch (grouping)
        {
        case GROUPING_NONE:
            // The marking column belongs only to manual grouping, so each case removes it before
            // the rows are written.
            RemoveMarkColumn();
            ShowRows(m_baseRows);
            m_shownRows = m_baseRows;
            m_shownIndexLists = m_baseIndexLists;
            // The rows shown are now the base rows, so no objects are missing from them beyond
            // those already in m_outOfRangeObjects.
            m_outOfRangeShownObjects = 0;
            m_groupButton.ShowWindow(SW_HIDE);
            m_grouped = false;
            break;
        case GROUPING_BY_NAME:
        case GROUPING_BY_DESCRIPTION:
        case GROUPING_BY_NAME_AND_DESCRIPTION:
            RemoveMarkColumn();
            // GroupExportRows builds the shown rows and their index lists from the base rows.
            // leftOut counts objects whose group total is out of range, and it replaces the
            // earlier shown count rather than adding to it.
            GroupExportRows(grouping, m_baseRows, GetPrecisionDigits(), m_shownRows, m_shownIndexLists, &leftOut);
            m_outOfRangeShownObjects = leftOut;
            ShowRows(m_shownRows);
            m_groupButton.ShowWindow(SW_HIDE);
            m_grouped = true;
            break;
        case GROUPING_MANUAL:
            RemoveMarkColumn();
            // Removing first and then adding leaves exactly one marking column, even if one was
            // already there.
            AddMarkColumn();
            ShowRows(m_baseRows);
            m_shownRows = m_baseRows;
            m_shownIndexLists = m_baseIndexLists;
            m_outOfRangeShownObjects = 0;
            // This must follow ShowRows, because it writes a box into each grid row that ShowRows
            // created.
            SetMarkBoxes();
            m_grouped = true;
            m_groupButton.ShowWindow(SW_SHOW);
            break;
        default:
            // A code that names no grouping: the rows shown stay as they are.
            ShowRows(m_shownRows);
            break;
        }
    }
    if (reapplyUnits)
        leftOut += ReapplyRowUnits();
    ApplyHiddenColumns();
    m_grid.RepaintAll();
    return leftOut;
}

void CExportDlg::ShowChangedSettings(bool reapplyUnits)
{
    // The same grouping chosen again would group the same rows, and tell the
    // same objects left out a second time (or drop the rows joined by hand).
    TellOutOfRange(Regroup(reapplyUnits, m_record.GetGroupingType() != m_shownGrouping));
}

// Widths come from the hidden flags, the grid's client width, the row count and whether a marking
// column exists. Without a grid window, the client rectangle stays zero-sized. Only data columns
// get a resize flag; the marking column gets a width only.
void CExportDlg::ApplyHiddenColumns()
{
    const bool* hidden = m_record.GetExportSettings().hideColumn;
    RECT client{};
    if (m_grid.GetSafeHwnd())
        ::GetClientRect(m_grid.GetSafeHwnd(), &client);
    const std::vector<int> widths =
        LayoutExportColumns(hidden, client.right - client.left, m_grid.GetRowCount(), m_grid.HasMarkColumn());
    for (size_t c = 0; c < widths.size(); ++c)
    {
        const int column = static_cast<int>(c);
        m_grid.SetColumnWidth(column, widths[c]);
        // A hidden column cannot be dragged open again.
        if (column < EXPORT_DATA_COLUMN_COUNT)
            m_grid.SetResizeFlag(column, !hidden[c]);
    }
}

// The marking column takes its width from the value column, so the total width stays the same. For
// example, with a mark width of 20, a value column 120 wide becomes 100. The value column is
// narrowed only when QueryColumnWidth answers 0.
void CExportDlg::AddMarkColumn()
{
    m_grid.AddColumn();
    int valueWidth = 0;
    if (m_grid.QueryColumnWidth(EXPORT_COLUMN_VALUE, &valueWidth) == 0)
        m_grid.SetColumnWidth(EXPORT_COLUMN_VALUE, valueWidth - EXPORT_MARK_COLUMN_WIDTH);
    m_grid.SetColumnWidth(EXPORT_COLUMN_MARK, EXPORT_MARK_COLUMN_WIDTH);
}

void CExportDlg::RemoveMarkColumn()
{
    // This removes the last column again and again, so any number of trailing marking columns are
    // dropped.
    while (m_grid.HasMarkColumn())
        m_grid.RemoveColumn(m_grid.GetColumnCount() - 1);
}

void CExportDlg::SetMarkBoxes()
{
    if (!m_grid.HasMarkColumn())
        return;
    // Every row's mark cell is overwritten, so all ticks are cleared. Item rows get an unticked
    // box; other rows get a plain default cell.
    for (int r = 0; r < m_grid.GetRowCount(); ++r)
    {
        // A child row that took an item row's place keeps no box of it.
        CUGCell cell;
        if (m_grid.IsItemRow(r))
        {
            cell.SetCellTypeIndex(EXPORT_CELLTYPE_CHECKBOX);
            cell.SetCellTypeStyle(EXPORT_CHECKBOX_STYLE);
            cell.SetNumberValue(0.0);
        }
        m_grid.WriteCell(EXPORT_COLUMN_MARK, r, &cell);
    }
}

int CExportDlg::FindNextMarkedRow(int start)
{
    // A negative start is read as 0. The answer is -2 when no row from start onward is ticked, and
    // callers only test for a value below 0.
    for (int r = start < 0 ? 0 : start; r < m_grid.GetRowCount(); ++r)
        if (m_grid.GetCheck(EXPORT_COLUMN_MARK, r))
            return r;
    return -2;
}

void CExportDlg::OnGroupSelected()
{
    if (!m_grid.HasMarkColumn())
        return;
    const int first = FindNextMarkedRow(0);
    // Joining needs at least two ticked rows: the first, and another after it.
    if (first < 0 || FindNextMarkedRow(first + 1) < 0)
        return;
    // The grid's current rows, with their edits, are what gets joined. The marked flags follow
    // grid row order.
    const ExportRowStore shown = CaptureGridRows();
    std::vector<bool> marked;
    for (int r = 0; r < m_grid.GetRowCount(); ++r)
        marked.push_back(m_grid.GetCheck(EXPORT_COLUMN_MARK, r));

    ExportRowStore rows;
    ExportIndexLists lists;
    int leftOut = 0;
    switch (
        JoinMarkedExportRows(m_baseRows, shown, m_shownIndexLists, marked, GetPrecisionDigits(), rows, lists, &leftOut))
    {
    case EXPORT_JOIN_MIXED_UNITS:
        // With mixed units, nothing changes apart from the message.
        TellUser(LoadDialogString(IDS_EXPORT_MIXED_UNITS));
        return;
    case EXPORT_JOIN_NOTHING:
        return;
    case EXPORT_JOIN_DONE:
        break;
    }
    ShowRows(rows);
    m_shownRows = rows;
    m_shownIndexLists = lists;
    // Unlike Regroup, this adds to the shown count, because earlier joins and their losses still
    // stand.
    m_outOfRangeShownObjects += leftOut;
    SetMarkBoxes();
    ApplyHiddenColumns();
    m_grid.RepaintAll();
    TellOutOfRange(leftOut);
}

void CExportDlg::OnChangeAllUnits()
{
    ShowUnitList(LoadDialogString(IDS_UNITS_LINEAR));
}

void CExportDlg::ShowUnitList(const CString& listText)
{
    // The pop-up is made on first use and reused after that.
    if (!m_unitList)
        m_unitList = std::make_unique<CComboButton>();
    // Every piece ended by a line feed is an item.
    CStringList items;
    int start = 0;
    // Only text ended by a line feed becomes an item, so any text after the last line feed is
    // dropped: "mm\ncm\nm" yields mm and cm.
    for (int end = listText.Find('\n'); end >= 0; end = listText.Find('\n', start))
    {
        items.AddTail(listText.Mid(start, end - start));
        start = end + 1;
    }
    CRect owner;
    m_unitsButton.GetWindowRect(&owner);
    CFont font;
    font.CreateStockObject(SYSTEM_FONT);
    m_unitList->ShowList(items, owner.left, owner.top, owner.right, owner.bottom, m_unitsButton.GetParent(), -1, &font,
                         0);
}

void CExportDlg::SetAllUnits(const CString& unit)
{
    for (int r = 0; r < m_grid.GetRowCount(); ++r)
    {
        CUGCell cell;
        m_grid.ReadStoredCell(EXPORT_COLUMN_UNIT, r, &cell);
        // Only rows whose unit cell is a drop list offer units. Each one shows whatever
        // ConvertRowUnit answers: the new unit, or the old one if conversion failed.
        if (cell.GetCellTypeIndex() != EXPORT_CELLTYPE_DROPLIST)
            continue;
        m_grid.SetCellText(EXPORT_COLUMN_UNIT, r, ConvertRowUnit(r, unit));
        m_grid.RepaintRow(r);
    }
    // Rows found out of range are removed only after the loop, so the row indexes stay valid while
    // it runs.
    FinishUnitChange();
}

int CExportDlg::ReapplyRowUnits()
{
    for (int r = 0; r < m_grid.GetRowCount(); ++r)
    {
        CUGCell cell;
        m_grid.ReadStoredCell(EXPORT_COLUMN_UNIT, r, &cell);
        if (cell.GetCellTypeIndex() != EXPORT_CELLTYPE_DROPLIST)
            continue;
        CString unit;
        m_grid.CopyCellText(EXPORT_COLUMN_UNIT, r, &unit);
        // Every '2' and '3' is removed, so "m2" becomes "m". The row is converted again in its
        // length unit, and its unit text stays as shown.
        unit.Remove('2');
        unit.Remove('3');
        ConvertRowUnit(r, unit);
    }
    // The count is returned without telling the user; the caller decides whether to tell.
    return LeaveOutRowsOutOfRange();
}

void CExportDlg::FinishUnitChange()
{
    TellOutOfRange(LeaveOutRowsOutOfRange());
}

int CExportDlg::LeaveOutRowsOutOfRange()
{
    if (m_rowsOutOfRange.empty())
        return 0;
    std::vector<int> items;
    // Swapping empties the pending list, so a later call does not leave these rows out a second
    // time.
    items.swap(m_rowsOutOfRange);
    // The rows as the grid shows them, with their ticks, marks and texts in
    // the units they were changed to; without grouping the base rows are the
    // rows shown, and a row left out goes from them as it would have gone
    // when collected.
    ExportRowStore rows = CaptureGridRows();
    // When grouped, the grid rows stand for the shown index lists; otherwise they stand for the
    // base rows themselves.
    ExportIndexLists lists = m_grouped ? m_shownIndexLists : m_baseIndexLists;
    // When the sizes disagree, nothing is left out and 0 is answered, though the pending rows are
    // already cleared.
    if (lists.size() != rows.size())
        return 0;
    std::vector<bool> leave(rows.size(), false);
    int objects = 0;
    for (int item : items)
    {
        const size_t r = static_cast<size_t>(item);
        // Indexes outside the rows, non-item rows and rows already marked to leave are skipped.
        if (item < 0 || r >= rows.size() || !rows[r].IsItem() || leave[r])
            continue;
        // Each base item row behind the grid row counts as one object, so a group over base rows
        // 3, 4 and 7 counts 3.
        for (int source : lists[r])
            if (source >= 0 && static_cast<size_t>(source) < m_baseRows.size() &&
                m_baseRows[static_cast<size_t>(source)].IsItem())
                ++objects;
        // The row goes out together with all the child rows that follow it.
        const size_t end = r + 1 + static_cast<size_t>(CountExportChildRows(rows, r));
        for (size_t c = r; c < end; ++c)
            leave[c] = true;
    }
    ExportRowStore kept;
    ExportIndexLists keptLists;
    for (size_t r = 0; r < rows.size(); ++r)
    {
        if (leave[r])
            continue;
        kept.push_back(rows[r]);
        keptLists.push_back(lists[r]);
    }
    RenumberExportRows(kept);
    // When grouped, only the shown rows lose the objects, and the shown count takes them. Without
    // grouping, the base rows lose them, get fresh index lists, and the collection count takes
    // them; Regroup's reset of the shown count cannot undo that.
    if (m_grouped)
    {
        m_shownRows = kept;
        m_shownIndexLists = keptLists;
        m_outOfRangeShownObjects += objects;
    }
    else
    {
        m_baseRows = kept;
        m_baseIndexLists = MakeExportIndexLists(kept.size());
        m_shownRows = m_baseRows;
        m_shownIndexLists = m_baseIndexLists;
        m_outOfRangeObjects += objects;
    }
    ShowRows(kept);
    // The rows are shown anew, so the collapse state goes back to its starting value.
    m_collapsed = 1;
    if (m_grid.HasMarkColumn())
        for (size_t r = 0; r < kept.size(); ++r)
            WriteMarkCell(static_cast<int>(r), kept[r]);
    ApplyHiddenColumns();
    m_grid.RepaintAll();
    return objects;
}

int CExportDlg::GetUnitSize(const CString& unit)
{
    CString length = unit;
    // A trailing power ('2' or '3') is stripped only for the list lookup; the factor is still
    // asked for the unit with its power.
    if (!length.IsEmpty() && (length.Right(1) == "2" || length.Right(1) == "3"))
        length = length.Left(length.GetLength() - 1);
    const CString units = LoadDialogString(IDS_UNITS_LINEAR);
    int start = 0;
    for (int end = units.Find('\n'); end >= 0; end = units.Find('\n', start))
    {
        if (!length.IsEmpty() && units.Mid(start, end - start).Compare(length) == 0)
            return GetUnitFactorOf(unit);
        start = end + 1;
    }
    return 0;
}

// A row with no shown index list keeps its unit and its cells. A converted row gets new formula
// and value cells and answers the new unit text.
CString CExportDlg::ConvertRowUnit(int row, CString unit)
{
    CString shownUnit;
    m_grid.CopyCellText(EXPORT_COLUMN_UNIT, row, &shownUnit);
    if (row < 0 || static_cast<size_t>(row) >= m_shownIndexLists.size())
        return shownUnit;
    const std::vector<int>& sources = m_shownIndexLists[static_cast<size_t>(row)];

    // Each base row's take-off object is read afresh by its entity name. Its texts are built at
    // the given scale in the target unit, with its group counted.
    const ExportObjectReader read = [&](const ExportRow& base, double scale, ExportObjectReading& object) {
        CObjectRecord record;
        if (!ReadObjectOfRow(base.entity, record))
            return false;
        ReadObjectValues(record, object);
        BuildObjectTexts(record, scale, unit, true, object);
        return true;
    };

    ExportRowConversion conversion;
    if (!ConvertExportRowUnit(m_baseRows, sources, GetUnitSize(unit), GetPrecisionDigits(), read, conversion))
    {
        // Out of range in the unit: left out once the change is over (the
        // rows must keep their places until then).
        if (conversion.outOfRange && m_grid.IsItemRow(row))
            m_rowsOutOfRange.push_back(row);
        // Left as it was: the unit its rows show.
        for (int source : sources)
            if (source >= 0 && static_cast<size_t>(source) < m_baseRows.size())
                return m_baseRows[static_cast<size_t>(source)].Text(EXPORT_COLUMN_UNIT);
        return shownUnit;
    }
    m_grid.SetCellText(EXPORT_COLUMN_FORMULA, row, conversion.formula);
    m_grid.SetCellText(EXPORT_COLUMN_VALUE, row, conversion.total);
    return conversion.unit;
}

// The text goes to every base row the grid row stands for, so an edit in a group row reaches all
// its members. Rows outside the shown index lists and non-data columns are ignored.
void CExportDlg::TakeEditedText(int row, int column, const CString& text)
{
    if (row < 0 || static_cast<size_t>(row) >= m_shownIndexLists.size() || column < EXPORT_FIRST_DATA_COLUMN ||
        column > EXPORT_LAST_COLUMN)
        return;
    for (int source : m_shownIndexLists[static_cast<size_t>(row)])
        if (source >= 0 && static_cast<size_t>(source) < m_baseRows.size())
            m_baseRows[static_cast<size_t>(source)].Text(column) = text;
}
