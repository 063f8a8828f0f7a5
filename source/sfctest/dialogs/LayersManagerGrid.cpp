/*
 * Shows and edits the take-off layer pairs of one kind, two rows per pair: the plus layer on an
 * even row and the minus layer on the next. OnGridCreated registers the button cell type and lays
 * out the columns, then WritePairRows fills each pair. A click selects the whole pair. A name edit
 * renames the layer in the drawing, and a colour button recolours it. m_layerName carries the
 * row's layer name from OnEditBegin to OnEditEnd, and is also filled by OnCellTypeEvent.
 */
#include "LayersManagerGrid.h"

#include <algorithm>

#include "Configuration.h"
#include "DialogServices.h"
#include "SdsColorDlg.h"
#include "SdsException.h"
#include "SdsLayer.h"
#include "SymbolTables.h"
#include "AppConfiguration.h"
#include "ConfiguredServices.h"
#include "NumberedObjects.h"
#include "UGXPThemes.h"
#include "res/resource.h"
#include "sds.h"

namespace
{
struct ColumnSetup
{
    int column;
    const char* heading;
    int width;
};
// Column -1 is the side heading that holds the pair ordinal. The colour column's width of 0 is
// replaced in OnGridCreated by whatever client width is left.
const ColumnSetup COLUMNS[] = {
    {-1, "Lp.", 30},
    {LayersManagerGrid::COL_SIGN, "Znak", 100},
    {LayersManagerGrid::COL_NAME, "Nazwa", 250},
    {LayersManagerGrid::COL_COLOR, "Kolor", 0},
};
// The sum of the other three widths: 30 + 100 + 250 = 380.
const int FIXED_COLUMNS_WIDTH = 380;
// Centred both ways.
const short COLOR_CELL_ALIGNMENT = 4 | 0x20;
const int COLOR_CELL_STYLE = 16;

// A negative answer from sds_getrgbvalue is shown as white, so the button still gets a fill.
COLORREF ScreenColor(int index)
{
    const int rgb = sds_getrgbvalue(index);
    return rgb < 0 ? RGB(255, 255, 255) : static_cast<COLORREF>(rgb);
}

// Current layer names that held the old name follow the rename.
void RenameCurrentLayers(const CString& oldName, const CString& newName)
{
    CConfiguration* c = GetAppConfiguration();
    if (!c)
        return;
    const std::string to = newName.GetString();
    // Each of the six current layers is compared on its own, ignoring case, and only those that
    // match are set to the new name.
    auto follow = [&](std::string (CConfiguration::*get)() const, void (CConfiguration::*set)(std::string)) {
        if (oldName.CompareNoCase((c->*get)().c_str()) == 0)
            (c->*set)(to);
    };
    follow(&CConfiguration::GetCurrentLayerLinePlus, &CConfiguration::SetCurrentLayerLinePlus);
    follow(&CConfiguration::GetCurrentLayerLineMinus, &CConfiguration::SetCurrentLayerLineMinus);
    follow(&CConfiguration::GetCurrentLayerAreaPlus, &CConfiguration::SetCurrentLayerAreaPlus);
    follow(&CConfiguration::GetCurrentLayerAreaMinus, &CConfiguration::SetCurrentLayerAreaMinus);
    follow(&CConfiguration::GetCurrentLayerVolumePlus, &CConfiguration::SetCurrentLayerVolumePlus);
    follow(&CConfiguration::GetCurrentLayerVolumeMinus, &CConfiguration::SetCurrentLayerVolumeMinus);
}
} // namespace

LayersManagerGrid::LayersManagerGrid() = default;

LayersManagerGrid::~LayersManagerGrid()
{
    UGXPThemes::ReleaseAll();
}

void LayersManagerGrid::OnGridCreated()
{
    m_buttonTypeIndex = RegisterCellType(&m_buttonType);
    SetColumnCount(COLUMN_COUNT, 0);
    RECT client = {};
    GetClientRect(&client);
    for (const ColumnSetup& setup : COLUMNS)
    {
        SetCellText(setup.column, -1, setup.heading);
        int width = setup.width;
        // For example, a client 700 wide leaves 700 - 380 = 320 for colours, while one 400 wide
        // leaves 20, which is raised to MIN_LAST_COLUMN_WIDTH.
        if (setup.column == COL_COLOR)
            width = std::max(static_cast<int>(client.right - client.left) - FIXED_COLUMNS_WIDTH,
                             static_cast<int>(MIN_LAST_COLUMN_WIDTH));
        SetColumnWidth(setup.column, width);
    }
    LayoutChildWindows();
    m_headingRows = 1;
    m_headingColumns = 1;
}

void LayersManagerGrid::WriteColorCell(int row, int colorIndex)
{
    CUGCell cell;
    ReadStoredCell(COL_COLOR, row, &cell);
    cell.SetCellTypeIndex(m_buttonTypeIndex);
    cell.SetCellTypeStyle(COLOR_CELL_STYLE);
    cell.SetTextAlignment(COLOR_CELL_ALIGNMENT);
    cell.SetFillColor(ScreenColor(colorIndex));
    WriteCell(COL_COLOR, row, &cell);
}

void LayersManagerGrid::WritePairRows(int row, const CString& plusName, int plusColor, const CString& minusName,
                                      int minusColor)
{
    CString ordinal;
    // The pair whose plus row is 4 gets ordinal 3, and its minus row's heading is cleared.
    ordinal.Format("%d", row / 2 + 1);
    SetCellText(-1, row, ordinal);
    SetCellText(-1, row + 1, "");
    SetCellText(COL_SIGN, row, LoadDialogString(IDS_LAYER_SIGN_PLUS));
    SetCellText(COL_SIGN, row + 1, LoadDialogString(IDS_LAYER_SIGN_MINUS));
    SetCellText(COL_NAME, row, plusName);
    SetCellText(COL_NAME, row + 1, minusName);
    WriteColorCell(row, plusColor);
    WriteColorCell(row + 1, minusColor);
}

CString LayersManagerGrid::NameAt(int row)
{
    CString name;
    CopyCellText(COL_NAME, row, &name);
    return name;
}

void LayersManagerGrid::NumberPairs()
{
    for (int row = 0; row < GetRowCount(); ++row)
    {
        CString ordinal;
        if (row % 2 == 0)
            ordinal.Format("%d", row / 2 + 1);
        SetCellText(-1, row, ordinal);
    }
}

int LayersManagerGrid::SelectedPairRow()
{
    for (int row = 0; row < GetRowCount(); ++row)
    {
        if (!IsCellSelected(COL_NAME, row))
            continue;
        // A pair is chosen whole: a selected minus row stands for its pair.
        const int plusRow = row & ~1;
        // Row 5 gives plus row 4. If only five rows exist, that plus row has no partner and -1 is
        // returned.
        return plusRow + 1 < GetRowCount() ? plusRow : -1;
    }
    return -1;
}

void LayersManagerGrid::SelectPair(int plusRow)
{
    EnableMultipleSelection(1);
    ClearSelection();
    SelectCellRange(COL_SIGN, plusRow, COL_NAME, plusRow + 1);
}

void LayersManagerGrid::OnCellClick(int column, int row, int down, RECT*, POINT*, int)
{
    // Only the release of a click on a data row selects; heading clicks just repaint.
    if (!down && row >= 0 && row < GetRowCount())
    {
        // Row 2 pairs with 3, and row 3 with 2, so the range always runs from the plus row to the
        // minus row.
        const int partner = row % 2 == 0 ? row + 1 : row - 1;
        EnableMultipleSelection(1);
        ClearSelection();
        // the side heading is not a cell the selection can hold
        SelectCellRange(COL_SIGN, std::min(row, partner), COL_NAME, std::max(row, partner));
    }
    (void)column;
    RepaintAll();
}

void LayersManagerGrid::OnCellAreaKeyDown(UINT* key, int processed)
{
    // A name is changed by renaming the layer, never emptied in the grid alone.
    if (key && *key == VK_DELETE)
        return;
    // Every other key keeps the base grid's handling.
    GridCtrl::OnCellAreaKeyDown(key, processed);
}

int LayersManagerGrid::OnEditBegin(int column, int row, CWnd**)
{
    // Only name cells of data rows open an editor, and OnEditEnd then relies on m_layerName
    // holding the name read here.
    if (row < 0 || column != COL_NAME)
        return 0;
    m_layerName = NameAt(row);
    // A row without a layer has nothing to rename.
    return m_layerName.IsEmpty() ? 0 : 1;
}

void LayersManagerGrid::Tell(UINT id, const char* suffix)
{
    CWnd* parent = GetParent();
    AfxShowMessageBox(parent ? parent->GetSafeHwnd() : nullptr, LoadDialogString(id) + suffix, nullptr, MB_OK);
}

bool LayersManagerGrid::RefuseNewName(const CString& oldName, const CString& newName)
{
    CString trimmed = newName;
    trimmed.Trim();
    if (trimmed.IsEmpty())
    {
        Tell(IDS_FILL_IN_FIELD, " \"Nazwa\"");
        return true;
    }
    // Layer names are one whatever their letter case: a name that differs
    // from the old one only in case is taken by the layer itself.
    CSdsLayer taken;
    // The != is case-sensitive, so a change of case alone skips the search and is allowed.
    if (newName != oldName && FindLayer(newName, taken))
    {
        Tell(IDS_LAYER_NAME_TAKEN);
        return true;
    }
    return false;
}

int LayersManagerGrid::OnEditEnd(int column, int row, CWnd*, const char* text, int cancelled)
{
    if (cancelled || column != COL_NAME || row < 0)
        return 1;
    const CString newName = text ? text : "";
    if (RefuseNewName(m_layerName, newName))
        return 0;
    CSdsLayer layer;
    // The layer is looked up by the name held when the edit began, not by what the cell now shows.
    if (!FindTypedRecord(m_layerName, layer))
        return 0; // a row without a layer has nothing to rename
    try
    {
        // A host refusal is caught and its exception deleted. The user is told, and the current
        // layers and m_layerName stay as they were.
        SetEntityName(static_cast<const CSdsEntity&>(layer).GetName(), newName);
    }
    catch (CSdsException* e)
    {
        e->Delete();
        Tell(IDS_LAYER_NAME_REFUSED);
        return 0;
    }
    // The configuration follows only after the drawing accepted the rename.
    RenameCurrentLayers(m_layerName, newName);
    m_layerName = newName;
    return 1;
}

int LayersManagerGrid::OnCellTypeEvent(int typeIndex, int column, int row, int message, LONG_PTR)
{
    // Only events of the colour button type on data rows are handled; everything else returns 1
    // untouched.
    if (typeIndex != m_buttonTypeIndex || message != 1 || row < 0)
        return 1;
    m_layerName = NameAt(row);
    // A row without a layer has no colour to change.
    CSdsLayer layer;
    if (m_layerName.IsEmpty() || !FindTypedRecord(m_layerName, layer))
        return 1;
    CSdsColorDlg dialog(this);
    if (dialog.DoModal() != IDOK)
        return 1;
    // The layer takes the colour first, and the cell is rewritten and repainted to show the index
    // chosen.
    layer.SetColor(dialog.m_colorIndex);
    WriteColorCell(row, dialog.m_colorIndex);
    RepaintCell(column, row);
    return 1;
}
