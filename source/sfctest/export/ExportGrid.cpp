#include "ExportGrid.h"

#include <cmath>
#include <string>

#include "DialogServices.h"
#include "ExportDlg.h"
#include "ExportGrouping.h"
#include "FormulaEvaluator.h"
#include "ObjectRecord.h"
#include "AppConfiguration.h"
#include "ConfiguredServices.h"
#include "NumberedObjects.h"
#include "res/resource.h"

namespace
{
const UINT kHeadingIds[ExportGrid::kColumnCount] = {IDS_EXPORT_HEADING_NAME, IDS_EXPORT_HEADING_DESC,
                                                    IDS_EXPORT_HEADING_MEASURE, IDS_EXPORT_HEADING_VALUE,
                                                    IDS_EXPORT_HEADING_UNIT};

// A formula as the grids judge it: accepted when normalising finds nothing,
// the parentheses balance and evaluating gives a finite number.
bool EvaluateExportFormula(const char* text, double& value)
{
    std::string formula = text ? text : "";
    CFormulaEvaluator evaluator;
    if (evaluator.Normalize(formula) != -1 || evaluator.GetDepth() != 0)
        return false;
    const double result = evaluator.Evaluate(formula);
    if (evaluator.GetError() != 0 || !std::isfinite(result))
        return false;
    value = result;
    return true;
}
} // namespace

ExportGrid::ExportGrid() = default;

ExportGrid::~ExportGrid() = default;

void ExportGrid::OnGridCreated()
{
    CString headings[kColumnCount];
    const CString corner = LoadDialogString(IDS_EXPORT_HEADING_NUMBER);
    for (int c = 0; c < kColumnCount; ++c)
        headings[c] = LoadDialogString(kHeadingIds[c]);

    m_expandTypeIndex = RegisterCellType(&m_expandType);
    for (unsigned char& flag : m_resizeFlags)
        flag = 1;
    m_precisionText = "2";

    SetWholeRowHighlight(1, 1);
    SetRowCount(m_initialRowCount);
    SetColumnCount(m_columnCount);
    SetSideHeadingColumnCount(2);
    SetSideHeadingWidth(75);
    SetSideHeadingColumnWidth(EXPORT_COLUMN_TICK, 25);
    SetSideHeadingColumnWidth(EXPORT_COLUMN_HEADING, 50);
    SetCellText(EXPORT_COLUMN_HEADING, -1, corner);

    CUGCell cell;
    for (int c = 0; c < kColumnCount; ++c)
    {
        ReadStoredCell(c, -1, &cell);
        cell.SetCellTypeIndex(EXPORT_CELLTYPE_CHECKBOX);
        cell.SetCellTypeStyle(EXPORT_CHECKBOX_STYLE);
        cell.SetAuxText(headings[c]);
        cell.SetString(headings[c]);
        cell.SetNumberValue(1.0);
        WriteCell(c, -1, &cell);
    }

    RECT client{};
    if (GetSafeHwnd())
        ::GetClientRect(GetSafeHwnd(), &client);
    const int widths[kColumnCount] = {200, 200, 300, 100, (client.right - client.left) - 875};
    for (int c = 0; c < kColumnCount; ++c)
        SetColumnWidth(c, widths[c] > 0 ? widths[c] : 0);

    for (int r = 0; r < m_initialRowCount; ++r)
    {
        CString number;
        number.Format("%d", r + 1);
        SetCellText(EXPORT_COLUMN_HEADING, r, number);
        ReadStoredCell(EXPORT_COLUMN_TICK, r, &cell);
        cell.SetCellTypeIndex(EXPORT_CELLTYPE_CHECKBOX);
        cell.SetCellTypeStyle(EXPORT_CHECKBOX_STYLE);
        WriteCell(EXPORT_COLUMN_TICK, r, &cell);
    }
    LayoutChildWindows();
    m_headingRows = 1;
    m_headingColumns = 1;
}

int ExportGrid::OnCanResizeColumn(int column)
{
    // Only the data columns can be resized, each as its flag says.
    if (column < 0 || column >= kColumnCount)
        return 0;
    return m_resizeFlags[column] ? 1 : 0;
}

void ExportGrid::SetResizeFlag(int column, bool flag)
{
    if (column >= 0 && column < kColumnCount)
        m_resizeFlags[column] = flag ? 1 : 0;
}

void ExportGrid::OnCellAreaKeyDown(UINT* key, int processed)
{
    if (!key)
        return;
    const int column = GetCurrentColumn();
    const int row = GetCurrentRow();
    if (*key == VK_TAB && column == EXPORT_COLUMN_VALUE)
    {
        *key = VK_RIGHT;
        return;
    }
    if (*key != VK_DELETE || column == EXPORT_COLUMN_VALUE || column == EXPORT_COLUMN_UNIT || column < 0 || row < 0)
        return;
    // Only the texts go: markers, entity names and cell types stay, as the
    // moves, the writers and the unit change read them.
    const int clear[2] = {column, EXPORT_COLUMN_VALUE};
    for (int i = 0; i < (column == EXPORT_COLUMN_FORMULA ? 2 : 1); ++i)
    {
        CUGCell cell;
        ReadStoredCell(clear[i], row, &cell);
        cell.SetString("");
        WriteCell(clear[i], row, &cell);
    }
    RepaintRow(row);
}

bool ExportGrid::GetCheck(int column, int row)
{
    CUGCell cell;
    if (ReadCell(column, row, &cell) != 0 && ReadStoredCell(column, row, &cell) != 0)
        return false;
    if (cell.GetCellTypeIndex() != EXPORT_CELLTYPE_CHECKBOX)
        return false;
    return static_cast<int>(cell.GetNumberValue()) != 0;
}

void ExportGrid::SetCheck(int column, int row, bool state)
{
    CUGCell cell;
    ReadStoredCell(column, row, &cell);
    if (cell.GetCellTypeIndex() != EXPORT_CELLTYPE_CHECKBOX)
        return;
    const int value = static_cast<int>(cell.GetNumberValue());
    if ((value == 1 && !state) || (value == 0 && state))
    {
        const int states = (cell.GetCellTypeStyle() & EXPORT_CHECKBOX_THREE_STATES) ? 3 : 2;
        cell.SetNumberValue((value + 1) % states);
    }
    WriteCell(column, row, &cell);
    RepaintCell(column, row);
}

int ExportGrid::GetRowMarker(int row)
{
    if (row < 0 || row >= GetRowCount())
        return 0;
    CUGCell cell;
    ReadStoredCell(EXPORT_COLUMN_DESCRIPTION, row, &cell);
    return cell.GetUserValue();
}

bool ExportGrid::IsItemRow(int row)
{
    return IsExportItemMarker(GetRowMarker(row));
}

void ExportGrid::OnCellClick(int column, int row, int, RECT*, POINT*, int)
{
    ClearSelection();
    SelectSingleCell(column, row);
    RepaintAll();
}

int ExportGrid::OnEditEnd(int column, int row, CWnd*, const char* text, int cancelled)
{
    if (cancelled)
        return 1;
    const CString accepted = text ? text : "";
    if (column == EXPORT_COLUMN_FORMULA)
    {
        CString valueText;
        if (!accepted.IsEmpty())
        {
            double value = 0.0;
            if (!EvaluateExportFormula(accepted, value))
            {
                SetCellText(EXPORT_COLUMN_VALUE, row, "");
                return 0;
            }
            valueText.Format("%.*f", GetExportPrecisionDigits(m_precisionText), value);
        }
        SetCellText(EXPORT_COLUMN_VALUE, row, valueText);
    }
    if (CExportDlg* dialog = dynamic_cast<CExportDlg*>(GetParent()))
        dialog->TakeEditedText(row, column, accepted);
    return 1;
}

void ExportGrid::SetUnitForMarkedRows(const CString& unit)
{
    for (int r = 0; r < GetRowCount(); ++r)
    {
        CUGCell cell;
        ReadStoredCell(EXPORT_COLUMN_UNIT, r, &cell);
        if (cell.GetCellTypeIndex() == EXPORT_CELLTYPE_DROPLIST)
            RecalcRowForUnit(EXPORT_COLUMN_UNIT, r, unit);
    }
}

int ExportGrid::KeepEntityName(const intptr_t entity[2])
{
    const NameWords words(entity[0], entity[1]);
    if (words == NameWords(0, 0))
        return 0;
    const auto kept = m_entityNumbers.find(words);
    if (kept != m_entityNumbers.end())
        return kept->second;
    m_entityNames.push_back(words);
    const int number = static_cast<int>(m_entityNames.size());
    m_entityNumbers[words] = number;
    return number;
}

void ExportGrid::EntityNameOf(int number, intptr_t entity[2]) const
{
    const bool kept = number > 0 && static_cast<size_t>(number) <= m_entityNames.size();
    entity[0] = kept ? m_entityNames[static_cast<size_t>(number) - 1].first : 0;
    entity[1] = kept ? m_entityNames[static_cast<size_t>(number) - 1].second : 0;
}

void ExportGrid::RecalcRowForUnit(int column, int row, const CString& unit)
{
    CUGCell unitCell, first;
    ReadStoredCell(column, row, &unitCell);
    ReadStoredCell(EXPORT_COLUMN_HEADING, row, &first);
    double scale = 0.0;
    if (!GetExportUnitScale(unitCell.GetUserValue(), CExportDlg::GetUnitSize(unit), scale))
        return; // a unit of no known size: no inf in the texts
    intptr_t entity[2] = {0, 0};
    EntityNameOf(first.GetUserValue(), entity);
    CObjectRecord record;
    if (!CExportDlg::ReadObjectOfRow(entity, record))
        return;
    CString digits;
    digits.Format("%d", GetExportPrecisionDigits(m_precisionText));
    SetCellText(EXPORT_COLUMN_FORMULA, row, BuildMeasureFormula(record, scale, digits));
    SetCellText(EXPORT_COLUMN_VALUE, row, BuildMeasureValueText(record, true, false, scale, digits));
    SetCellText(column, row, GetObjectUnitOf(record, unit));
    RepaintCell(EXPORT_COLUMN_FORMULA, row);
    RepaintCell(EXPORT_COLUMN_VALUE, row);
}

int ExportGrid::OnCellTypeEvent(int typeIndex, int column, int row, int message, LONG_PTR param)
{
    if (typeIndex == EXPORT_CELLTYPE_CHECKBOX)
    {
        // The rules tie child rows to their item row's choice: only the
        // row-choice column follows them, never a marking or heading box.
        if (column == EXPORT_COLUMN_TICK && row >= 0)
        {
            const int marker = GetRowMarker(row);
            if (marker == EXPORT_ROW_WITH_CHILDREN && (param == 0 || param == 1))
            {
                for (int child = row + 1; child < GetRowCount() && !IsItemRow(child); ++child)
                {
                    if (GetCheck(EXPORT_COLUMN_TICK, child) != (param == 1))
                        SetCheck(EXPORT_COLUMN_TICK, child, param == 1);
                }
            }
            else if (param == 1 && marker != EXPORT_ROW_SINGLE)
            {
                int item = row - 1;
                while (item >= 0 && !IsItemRow(item))
                    --item;
                if (item >= 0 && !GetCheck(EXPORT_COLUMN_TICK, item))
                    SetCheck(EXPORT_COLUMN_TICK, item, true);
            }
        }
        RepaintCell(column, row);
    }
    else if (typeIndex == EXPORT_CELLTYPE_DROPLIST && message == EXPORT_EVENT_LIST_SELECTED)
    {
        CString unit;
        CopyCellText(EXPORT_COLUMN_UNIT, row, &unit);
        unit.Remove('2');
        unit.Remove('3');
        // The row's unit as converted: a unit that cannot be taken puts the
        // row's own back; a row out of range in it is then left out.
        CExportDlg* dialog = dynamic_cast<CExportDlg*>(GetParent());
        if (dialog)
            SetCellText(EXPORT_COLUMN_UNIT, row, dialog->ConvertRowUnit(row, unit));
        RepaintRow(row);
        if (dialog)
            dialog->FinishUnitChange();
    }
    return 1;
}
