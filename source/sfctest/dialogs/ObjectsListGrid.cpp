#include "ObjectsListGrid.h"

#include <algorithm>

#include "TakeoffCodes.h"

ObjectsListGrid::ObjectsListGrid() = default;

ObjectsListGrid::~ObjectsListGrid()
{
    m_formulaValues.clear();
}

void ObjectsListGrid::OnGridCreated()
{
    m_expandTypeIndex = RegisterCellType(&m_expandType);
    CreateParameterColumns({45, 200, 200, 300, 100});
}

int ObjectsListGrid::UserValue(int column, int row)
{
    CUGCell cell;
    ReadStoredCell(column, row, &cell);
    return cell.GetUserValue();
}

void ObjectsListGrid::SetUserValue(int column, int row, int value)
{
    CUGCell cell;
    ReadStoredCell(column, row, &cell);
    cell.SetUserValue(value);
    WriteCell(column, row, &cell);
}

bool ObjectsListGrid::IsObjectRow(int row)
{
    const int kind = RowKind(row);
    return kind == EXPORT_ROW_WITH_CHILDREN || kind == EXPORT_ROW_SINGLE;
}

int ObjectsListGrid::OwnerRow(int row)
{
    for (int r = std::min(row, GetRowCount() - 1); r >= 0; --r)
        if (IsObjectRow(r))
            return r;
    return -1;
}

void ObjectsListGrid::MarkOwnerChanged(int row)
{
    const int owner = OwnerRow(row);
    if (owner >= 0)
        SetUserValue(COL_FORMULA, owner, ROW_STATE_CHANGED);
}

void ObjectsListGrid::GetRowEntity(int row, sds_name name)
{
    const int number = UserValue(-1, row);
    const bool kept = number > 0 && static_cast<size_t>(number) <= m_rowEntities.size();
    const CSdsEntityName entity = kept ? m_rowEntities[static_cast<size_t>(number) - 1] : CSdsEntityName();
    name[0] = entity.words[0];
    name[1] = entity.words[1];
}

void ObjectsListGrid::SetRowEntity(int row, const sds_name name)
{
    int number = 0;
    if (!CSdsEntityName(name).IsNull())
    {
        m_rowEntities.push_back(CSdsEntityName(name));
        number = static_cast<int>(m_rowEntities.size());
    }
    SetUserValue(-1, row, number);
}

bool ObjectsListGrid::IsEditable(int column, int row)
{
    if (row < 0 || row >= GetRowCount() || column < 0 || column >= COLUMN_COUNT || column == COL_VALUE)
        return false;
    // Only the name and description of an object are the user's here.
    if (IsObjectRow(row))
        return column == COL_NAME || column == COL_DESCRIPTION;
    // The unit of a height stays as the program set it.
    return !(column == COL_UNIT && RowKind(row) == PARAM_TYPE_HEIGHT);
}

void ObjectsListGrid::OnCellAreaKeyDown(UINT* key, int)
{
    if (!key)
        return;
    const int column = GetCurrentColumn();
    const int row = GetCurrentRow();
    if (*key == VK_TAB && column == COL_VALUE)
    {
        *key = VK_RIGHT;
        return;
    }
    // Delete empties the text a user may edit, and only the text: the user
    // values hold the row model. The object is then stored like any edit.
    if (*key != VK_DELETE || !IsEditable(column, row))
        return;
    SetCellText(column, row, "");
    if (column == COL_FORMULA)
        ShowFormula(row, "");
    MarkOwnerChanged(row);
    RepaintAll();
}

int ObjectsListGrid::OnEditBegin(int column, int row, CWnd**)
{
    if (row < 0)
        return 0;
    // Even a refused attempt marks the object: the user meant to change it.
    MarkOwnerChanged(row);
    return IsEditable(column, row) ? 1 : 0;
}

void ObjectsListGrid::ShowFormula(int row, const CString& text)
{
    double value = 0.0;
    if (ShowFormulaVerdict(row, text, RowKind(row) == PARAM_TYPE_HEIGHT, MB_OK, value) == FORMULA_ACCEPTED)
        m_formulaValues.emplace(std::string(text.GetString()), value);
}

int ObjectsListGrid::OnEditEnd(int column, int row, CWnd*, const char* text, int cancelled)
{
    if (column == COL_FORMULA && !cancelled && row >= 0 && !IsObjectRow(row))
        ShowFormula(row, CString(text ? text : ""));
    return 1;
}

bool ObjectsListGrid::ValidateFormulas()
{
    // The mark lives on parameter rows; an object row's column 2 holds its
    // row state instead.
    return ValidateFormulaMarks([this](int row) { return !IsObjectRow(row); });
}
