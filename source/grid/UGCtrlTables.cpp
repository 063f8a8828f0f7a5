// The grid's tables (cell types, fonts), its cell reads, the default
// answers of its notifications and the simple moves sizing needs.
#include "UGCtrl.h"

#include <cstring>

int CUGCellType::NotifyGrid(int typeIndex, int column, int row, int message, LONG_PTR param)
{
    if (!m_grid)
        return 1;
    return m_grid->OnCellTypeEvent(typeIndex, column, row, message, param);
}

// ------------------------------------------------------------- cell types --

int CUGCtrl::RegisterCellType(CUGCellType* type)
{
    if (!type)
        return -1;
    const int index = m_cellTypeList.AddEntry(type);
    if (index < 0)
        return -1;
    type->SetTypeIndex(this, index);
    return index;
}

int CUGCtrl::RemoveCellTypeAt(int index)
{
    // The built-in types are members of the grid, never freed.
    if (index <= 3)
        return 1;
    CUGCellType* type = static_cast<CUGCellType*>(m_cellTypeList.GetPointerAt(index));
    if (!type)
        return 1;
    delete type;
    return m_cellTypeList.RemoveEntry(index);
}

CUGCellType* CUGCtrl::GetCellTypeAt(int index)
{
    if (index > 0)
        if (CUGCellType* type = static_cast<CUGCellType*>(m_cellTypeList.GetPointerAt(index)))
            return type;
    return &m_normalCellType;
}

int CUGCtrl::FindCellTypeIndex(CUGCellType* type)
{
    if (!type)
        return -1;
    return m_cellTypeList.FindPointer(type);
}

CUGCellType* CUGCtrl::GetCellTypeOfCell(int column, int row)
{
    ReadCell(column, row, &m_cell);
    if (!m_cell.TestProperty(CELLPROP_CELLTYPE))
        return &m_normalCellType;
    return GetCellTypeAt(m_cell.GetCellTypeIndex());
}

// ------------------------------------------------------------------ fonts --

int CUGCtrl::AddFontByFields(int height, int width, int escapement, int orientation, int weight, BYTE italic,
                             BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outputPrecision, BYTE clipPrecision,
                             BYTE quality, BYTE pitchAndFamily, const char* faceName)
{
    LOGFONTA lf = {};
    lf.lfHeight = height;
    lf.lfWidth = width;
    lf.lfEscapement = escapement;
    lf.lfOrientation = orientation;
    lf.lfWeight = weight;
    lf.lfItalic = italic;
    lf.lfUnderline = underline;
    lf.lfStrikeOut = strikeOut;
    lf.lfCharSet = charSet;
    lf.lfOutPrecision = outputPrecision;
    lf.lfClipPrecision = clipPrecision;
    lf.lfQuality = quality;
    lf.lfPitchAndFamily = pitchAndFamily;
    if (faceName && std::strlen(faceName) < LF_FACESIZE)
        std::strcpy(lf.lfFaceName, faceName);
    return AddFontFromLogFont(lf);
}

int CUGCtrl::AddFontByFace(const char* faceName, int height, int weight)
{
    return AddFontByFields(height, 0, 0, 0, weight, 0, 0, 0, 0, 0, 0, 0, 0, faceName);
}

int CUGCtrl::AddFontFromLogFont(LOGFONTA logFont)
{
    logFont.lfFaceName[LF_FACESIZE - 1] = '\0';
    for (int i = 0; i < m_fontList.GetCapacity(); ++i)
    {
        CFont* font = static_cast<CFont*>(m_fontList.GetPointerAt(i));
        if (!font)
            continue;
        LOGFONTA held = {};
        if (font->GetSafeHandle())
            font->GetLogFont(&held);
        else
            continue;
        if (std::memcmp(&held, &logFont, 7 * 4) == 0 && ::lstrcmpA(held.lfFaceName, logFont.lfFaceName) == 0)
        {
            m_fontList.SetValueAt(i, m_fontList.GetValueAt(i) + 1);
            return i;
        }
    }
    std::unique_ptr<CFont> font(new CFont);
    font->CreateFontIndirect(&logFont);
    const int index = m_fontList.AddEntry(font.get(), 0);
    if (index < 0)
        return -1;
    m_ownedFonts.push_back(std::move(font));
    return index;
}

int CUGCtrl::ReleaseFont(int index)
{
    if (!m_fontList.GetPointerAt(index))
        return 1;
    const int value = m_fontList.GetValueAt(index);
    if (value > 0)
        return m_fontList.SetValueAt(index, value - 1);
    // The entry goes; the font object stays with the grid while cells may
    // still name it.
    return m_fontList.RemoveEntry(index);
}

int CUGCtrl::ReleaseAllFonts()
{
    m_fontList.RemoveAll();
    return 0;
}

CFont* CUGCtrl::GetFontAt(int index)
{
    return static_cast<CFont*>(m_fontList.GetPointerAt(index));
}

int CUGCtrl::SetDefaultFontIndex(int index)
{
    CFont* font = GetFontAt(index);
    if (!font)
        return 1;
    m_GI->m_defFont = font;
    return 0;
}

int CUGCtrl::SetDefaultFontObject(CFont* font)
{
    if (!font)
        return 1;
    m_GI->m_defFont = font;
    return 0;
}

// ------------------------------------------------------------------ cells --

int CUGCtrl::ReadStoredCell(int column, int row, CUGCell* cell)
{
    if (!cell)
        return 1;
    cell->Reset();
    cell->SetPropertyMask(0);
    CUGGridInfo* gi = m_GI;
    if (column < -gi->m_numberSideHdgCols || column >= gi->m_numberCols || row < -gi->m_numberTopHdgRows ||
        row >= gi->m_numberRows)
        return 1;
    if (column >= 0)
    {
        const CUGColumnInfo& info = gi->m_colInfo[static_cast<size_t>(column)];
        CUGDataSource* source = info.dataSource ? info.dataSource : gi->m_CUGMem;
        return source->ReadCell(info.dataSourceColumn, row, cell);
    }
    return gi->m_defDataSource->ReadCell(column, row, cell);
}

int CUGCtrl::ReadCell(int column, int row, CUGCell* cell)
{
    if (!cell)
        return 1;
    CUGGridInfo* gi = m_GI;
    CUGCell stored;
    const int result = ReadStoredCell(column, row, &stored);
    cell->Reset();
    if (column < 0 || row < 0)
        cell->CopyFrom(gi->m_hdgDefaults);
    else if (column < gi->m_numberCols)
        cell->CopyFrom(gi->m_colInfo[static_cast<size_t>(column)].defaultCell);
    if (result == 0)
        stored.MergeInto(cell);
    OnCellRead(GetDataSourceColumn(column), row, cell);
    return result;
}

// ------------------------------------------------------------------ moves --

int CUGCtrl::GotoCell(int column, int row)
{
    CUGGridInfo* gi = m_GI;
    if (column < 0 || column >= gi->m_numberCols || row < 0 || row >= gi->m_numberRows)
        return 1;
    gi->m_dragCol = column;
    gi->m_dragRow = row;
    CommitMove();
    return 0;
}

int CUGCtrl::GotoColumn(int column)
{
    CUGGridInfo* gi = m_GI;
    if (column < 0 || column >= gi->m_numberCols)
        return 1;
    gi->m_dragCol = column;
    CommitMove();
    return 0;
}

int CUGCtrl::GotoRow(int row)
{
    CUGGridInfo* gi = m_GI;
    if (row < 0 || row >= gi->m_numberRows)
        return 1;
    gi->m_dragRow = row;
    CommitMove();
    return 0;
}

void CUGCtrl::CommitMove()
{
    CUGGridInfo* gi = m_GI;
    const int oldColumn = gi->m_currentCol;
    const int oldRow = gi->m_currentRow;
    if (gi->m_dragCol >= 0 && gi->m_dragCol < gi->m_numberCols)
        gi->m_currentCol = gi->m_dragCol;
    if (gi->m_dragRow >= 0 && gi->m_dragRow < gi->m_numberRows)
        gi->m_currentRow = gi->m_dragRow;
    if (oldColumn != gi->m_currentCol)
        OnCurrentColumnChanged(oldColumn, gi->m_currentCol);
    if (oldRow != gi->m_currentRow)
        OnCurrentRowChanged(oldRow, gi->m_currentRow);
    if (oldColumn != gi->m_currentCol || oldRow != gi->m_currentRow)
        OnCurrentCellChanged(oldColumn, gi->m_currentCol, oldRow, gi->m_currentRow);
    if (gi->m_lastLeftCol != gi->m_leftCol)
        OnFirstVisibleColumnChanged(gi->m_lastLeftCol, gi->m_leftCol);
    if (gi->m_lastTopRow != gi->m_topRow)
        OnFirstVisibleRowChanged(gi->m_lastTopRow, gi->m_topRow);
    gi->m_lastCol = gi->m_currentCol;
    gi->m_lastRow = gi->m_currentRow;
    gi->m_lastLeftCol = gi->m_leftCol;
    gi->m_lastTopRow = gi->m_topRow;
}

int CUGCtrl::MoveColumn(int column, int position, int before)
{
    CUGGridInfo* gi = m_GI;
    if (!before)
        ++position;
    if (column < 0 || column >= gi->m_numberCols || position < 0 || position > gi->m_numberCols)
        return 1;
    if (position == column || position == column + 1)
        return 0;
    const CUGColumnInfo moved = gi->m_colInfo[static_cast<size_t>(column)];
    gi->m_colInfo.erase(gi->m_colInfo.begin() + column);
    const int target = position > column ? position - 1 : position;
    gi->m_colInfo.insert(gi->m_colInfo.begin() + target, moved);
    ComputeLockedColumnWidth();
    return 0;
}

// -------------------------------------------------------- default answers --

int CUGCtrl::OnToolTipText(int column, int row, int section, CString* text)
{
    if (text)
        text->Format("Col:%d Row:%ld", column, static_cast<long>(row));
    return 1;
}

int CUGCtrl::CompareCellsForSort(CUGCell* cell1, CUGCell* cell2, int flags)
{
    return UGCompareCellsDefault(cell1, cell2, flags);
}

COLORREF CUGCtrl::OnDefaultBackColor(int section)
{
    return ::GetSysColor(section == GRIDAREA_CELLS ? COLOR_WINDOW : COLOR_BTNFACE);
}

int CUGCtrl::DrawCurrentCellFocus(CDC* dc, RECT* rect)
{
    const int column = m_GI->m_currentCol;
    const int row = m_GI->m_currentRow;
    if (const int drawn = GetCellTypeOfCell(column, row)->DrawFocusFrame(dc, rect, column, row))
        return drawn;
    if (!dc || !rect)
        return 0;
    RECT frame = *rect;
    --frame.right;
    --frame.bottom;
    dc->DrawFocusRect(&frame);
    return 0;
}
