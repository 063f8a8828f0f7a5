// The grid's tables (cell types, fonts), its cell reads, the default
// answers of its notifications and the simple moves sizing needs.
#include "UGCtrl.h"

#include <cstring>

int CUGCellType::NotifyGrid(int typeIndex, int column, int row, int message, LONG_PTR param)
{
    // A type with no grid attached gets 1; otherwise the grid's OnCellTypeEvent answers.
    if (!m_grid)
        return 1;
    return m_grid->OnCellTypeEvent(typeIndex, column, row, message, param);
}

// ------------------------------------------------------------- cell types --

int CUGCtrl::RegisterCellType(CUGCellType* type)
{
    // A null type, or a list that refuses the entry, gives -1. Otherwise the type is told its
    // index and the grid before the index is returned.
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
    // Removing a type deletes it, so a removed type must not be used again. GetCellTypeAt falls
    // back to the normal type for an index whose entry yields no pointer.
    CUGCellType* type = static_cast<CUGCellType*>(m_cellTypeList.GetPointerAt(index));
    if (!type)
        return 1;
    delete type;
    return m_cellTypeList.RemoveEntry(index);
}

CUGCellType* CUGCtrl::GetCellTypeAt(int index)
{
    // Index 0, a negative index or an empty entry all give the built-in normal type, so callers
    // always get an object.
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

// Reads into the shared scratch cell m_cell, which overwrites any text pointer taken from
// GetCellText earlier. A cell with no cell-type property uses the normal type.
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
    // The struct is zeroed, so a null face name, or one too long to fit, leaves an empty face
    // name.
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
    // A name of LF_FACESIZE characters or more is dropped rather than cut short.
    if (faceName && std::strlen(faceName) < LF_FACESIZE)
        std::strcpy(lf.lfFaceName, faceName);
    return AddFontFromLogFont(lf);
}

int CUGCtrl::AddFontByFace(const char* faceName, int height, int weight)
{
    // Width, escapement, orientation and every BYTE field are passed as 0.
    return AddFontByFields(height, 0, 0, 0, weight, 0, 0, 0, 0, 0, 0, 0, 0, faceName);
}

// Reuses an entry whose font matches in the first 28 bytes, which in LOGFONTA are the five LONG
// fields and the eight BYTE fields, and in face name. A match bumps the entry's value as a use
// count and returns the same index.
int CUGCtrl::AddFontFromLogFont(LOGFONTA logFont)
{
    // The face name is terminated so lstrcmpA cannot run past it.
    logFont.lfFaceName[LF_FACESIZE - 1] = '\0';
    for (int i = 0; i < m_fontList.GetCapacity(); ++i)
    {
        CFont* font = static_cast<CFont*>(m_fontList.GetPointerAt(i));
        if (!font)
            continue;
        LOGFONTA held = {};
        // Entries whose font has no GDI handle are skipped and can never be matched.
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
    // A new font starts with value 0, meaning one user. If AddEntry fails, unique_ptr deletes the
    // font; on success it is kept in m_ownedFonts, outside the list.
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
    // Each release lowers the count and the entry goes at 0. Example: a font added three times has
    // value 2; two releases bring it to 0, and the third removes the entry.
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
    // Only the list is emptied; the fonts stay in m_ownedFonts.
    m_fontList.RemoveAll();
    return 0;
}

CFont* CUGCtrl::GetFontAt(int index)
{
    return static_cast<CFont*>(m_fontList.GetPointerAt(index));
}

int CUGCtrl::SetDefaultFontIndex(int index)
{
    // An index must name a font entry, while SetDefaultFontObject accepts any non-null font.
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

CUGDataSource* CUGCtrl::SourceForColumn(int column, int* sourceColumn)
{
    // A column in range uses its own source column and source, or the sheet default when it has no
    // source. Headings, and columns past the end, pass their number on unchanged to the sheet
    // default.
    CUGGridInfo* gi = m_GI;
    if (column >= 0 && column < gi->m_numberCols)
    {
        const CUGColumnInfo& info = gi->m_colInfo[static_cast<size_t>(column)];
        *sourceColumn = info.dataSourceColumn;
        return info.dataSource ? info.dataSource : gi->m_defDataSource;
    }
    // Headings keep their own negative numbers in the sheet's source.
    *sourceColumn = column;
    return gi->m_defDataSource;
}

int CUGCtrl::ReadStoredCell(int column, int row, CUGCell* cell)
{
    // Gives only what the source holds, with no defaults, format or style applied, so setters can
    // write back just the stored properties.
    if (!cell)
        return 1;
    // An out-of-range read must not leave the caller's old cell behind.
    if (column >= m_GI->m_numberCols)
    {
        cell->Reset();
        cell->SetPropertyMask(0);
        return 1;
    }
    cell->SetPropertyMask(0);
    int sourceColumn = 0;
    CUGDataSource* source = SourceForColumn(column, &sourceColumn);
    if (!source)
        return 1;
    return source->ReadCell(sourceColumn, row, cell);
}

// Builds the cell in layers: heading defaults for headings and columns past the end, else the
// column default; then the source, OnCellRead, the format object and the style cell.
int CUGCtrl::ReadCell(int column, int row, CUGCell* cell)
{
    if (!cell)
        return 1;
    CUGGridInfo* gi = m_GI;
    cell->SetPropertyMask(0);
    if (column < 0 || row < 0 || column >= gi->m_numberCols)
    {
        cell->CopyFrom(gi->m_hdgDefaults);
        // The outermost top heading row gets one theme part; otherwise the outermost side heading
        // column gets the other. The corner cell, where both hold, takes the top one.
        if (row == -gi->m_numberTopHdgRows)
            cell->SetThemePart(32);
        else if (column == -gi->m_numberSideHdgCols)
            cell->SetThemePart(64);
    }
    else if (CUGCell* columnDefault = gi->m_colInfo[static_cast<size_t>(column)].defaultCell)
        cell->CopyFrom(columnDefault);
    // Rows past the end get only the defaults, without asking the source.
    if (row >= gi->m_numberRows)
        return 0;
    int sourceColumn = 0;
    if (CUGDataSource* source = SourceForColumn(column, &sourceColumn))
        source->ReadCell(sourceColumn, row, cell);
    // OnCellRead receives the source column, not the grid column.
    OnCellRead(sourceColumn, row, cell);
    if (cell->TestProperty(CELLPROP_FORMAT))
        if (CUGCellFormat* format = cell->GetFormatObject())
            format->ApplyFormat(cell);
    if (cell->TestProperty(CELLPROP_STYLECELL))
        if (CUGCell* style = cell->GetStyleCell())
            if (style != cell)
                style->MergeInto(cell);
    return 0;
}

int CUGCtrl::StoreCell(int column, int row, CUGCell* cell)
{
    CUGGridInfo* gi = m_GI;
    // One row past the end is allowed: the source grows the row.
    if (!cell || column < -gi->m_numberSideHdgCols || column >= gi->m_numberCols || row < -gi->m_numberTopHdgRows ||
        row > gi->m_numberRows)
        return 1;
    // OnCellWrite runs before the source sees the cell, so it may change what is stored.
    OnCellWrite(column, row, cell);
    int sourceColumn = 0;
    CUGDataSource* source = SourceForColumn(column, &sourceColumn);
    if (!source)
        return 1;
    return source->WriteCell(sourceColumn, row, cell);
}

int CUGCtrl::WriteCell(int column, int row, CUGCell* cell)
{
    // The same bounds check as in StoreCell is repeated here, so an out-of-range write answers 1.
    CUGGridInfo* gi = m_GI;
    if (!cell || column < -gi->m_numberSideHdgCols || column >= gi->m_numberCols || row < -gi->m_numberTopHdgRows ||
        row > gi->m_numberRows)
        return 1;
    // Programs rely on a write inside the grid answering 0.
    StoreCell(column, row, cell);
    return 0;
}

int CUGCtrl::DeleteCellValue(int column, int row)
{
    // Only columns past the end are rejected here; headings and rows go to the source as they are.
    if (column >= m_GI->m_numberCols)
        return 1;
    int sourceColumn = 0;
    CUGDataSource* source = SourceForColumn(column, &sourceColumn);
    if (!source)
        return 1;
    return source->RemoveCell(sourceColumn, row);
}

int CUGCtrl::WriteCellRange(int firstColumn, int firstRow, int lastColumn, int lastRow, CUGCell* cell)
{
    // Counts failed writes, so 0 means all succeeded, and an empty range also gives 0. Example:
    // columns 4..5 and rows 0..2 on a 5-column grid fail three times at column 5, returning 3.
    int failed = 0;
    for (int row = firstRow; row <= lastRow; ++row)
        for (int column = firstColumn; column <= lastColumn; ++column)
            if (WriteCell(column, row, cell) != 0)
                ++failed;
    return failed;
}

int CUGCtrl::CopyStoredCell(int targetColumn, int targetRow, int sourceColumn, int sourceRow)
{
    CUGCell cell;
    // Only the source cell's stored properties are copied, not its defaults.
    if (ReadStoredCell(sourceColumn, sourceRow, &cell) != 0)
        return 1;
    return WriteCell(targetColumn, targetRow, &cell);
}

const char* CUGCtrl::GetCellText(int column, int row)
{
    // The pointer lives in the scratch cell: callers copy before the next call.
    ReadCell(column, row, &m_cell);
    return m_cell.GetDisplayText();
}

int CUGCtrl::CopyCellText(int column, int row, CString* text)
{
    // Uses m_textCell rather than m_cell, so the scratch cell of GetCellText is left alone. A
    // nested call uses a local cell so the outer read is not overwritten.
    if (!text)
        return 1;
    if (m_textCellBusy)
    {
        // asked again while a read is under way (from OnCellRead)
        CUGCell cell;
        ReadCell(column, row, &cell);
        const char* display = cell.GetDisplayText();
        *text = display ? display : "";
        return 0;
    }
    // Busy clears the flag on every way out of the method.
    struct Busy
    {
        bool& flag;
        explicit Busy(bool& f) : flag(f) { flag = true; }
        ~Busy() { flag = false; }
    } busy(m_textCellBusy);
    // Starting from the blank cell removes what the previous call left behind.
    m_textCell = m_blankCell;
    ReadCell(column, row, &m_textCell);
    const char* display = m_textCell.GetDisplayText();
    *text = display ? display : "";
    return 0;
}

// ---------------------------------------------------- single-property setters --

template <typename Setter>
int CUGCtrl::SetStoredProperty(int column, int row, Setter set)
{
    // Only what is stored goes back: defaults must not be written into the cell.
    m_cell.Reset();
    // A read that finds nothing stored leaves the reset cell, so only the new property is written.
    // The read's result is not checked.
    ReadStoredCell(column, row, &m_cell);
    set(m_cell);
    // Outside the grid the write changes nothing; the setter answers 0 all the same.
    WriteCell(column, row, &m_cell);
    return 0;
}

int CUGCtrl::SetCellText(int column, int row, const char* text)
{
    return SetStoredProperty(column, row, [&](CUGCell& c) { c.SetString(text); });
}

int CUGCtrl::SetCellNumber(int column, int row, double number)
{
    return SetStoredProperty(column, row, [&](CUGCell& c) { c.SetNumberValue(number); });
}

int CUGCtrl::SetCellMaskText(int column, int row, const char* text)
{
    return SetStoredProperty(column, row, [&](CUGCell& c) { c.SetMaskText(text); });
}

int CUGCtrl::SetCellAuxText(int column, int row, const char* text)
{
    return SetStoredProperty(column, row, [&](CUGCell& c) { c.SetAuxText(text); });
}

int CUGCtrl::SetCellForeColor(int column, int row, COLORREF color)
{
    return SetStoredProperty(column, row, [&](CUGCell& c) { c.SetForeColor(color); });
}

int CUGCtrl::SetCellFillColor(int column, int row, COLORREF color)
{
    return SetStoredProperty(column, row, [&](CUGCell& c) { c.SetFillColor(color); });
}

int CUGCtrl::SetCellSelectedForeColor(int column, int row, COLORREF color)
{
    return SetStoredProperty(column, row, [&](CUGCell& c) { c.SetSelectedForeColor(color); });
}

int CUGCtrl::SetCellSelectedFillColor(int column, int row, COLORREF color)
{
    return SetStoredProperty(column, row, [&](CUGCell& c) { c.SetSelectedFillColor(color); });
}

int CUGCtrl::SetCellAlignment(int column, int row, short alignment)
{
    return SetStoredProperty(column, row, [&](CUGCell& c) { c.SetTextAlignment(alignment); });
}

int CUGCtrl::SetCellBorderMask(int column, int row, short mask)
{
    return SetStoredProperty(column, row, [&](CUGCell& c) { c.SetBorderMask(mask); });
}

int CUGCtrl::SetCellBorderPen(int column, int row, CPen* pen)
{
    return SetStoredProperty(column, row, [&](CUGCell& c) { c.SetBorderPen(pen); });
}

int CUGCtrl::SetCellFontObject(int column, int row, CFont* font)
{
    return SetStoredProperty(column, row, [&](CUGCell& c) { c.SetFontObject(font); });
}

int CUGCtrl::SetCellFontIndex(int column, int row, int index)
{
    // The font is looked up once, and the cell stores the pointer, not the index.
    CFont* font = GetFontAt(index);
    return SetStoredProperty(column, row, [&](CUGCell& c) { c.SetFontObject(font); });
}

int CUGCtrl::SetCellBitmapObject(int column, int row, CBitmap* bitmap)
{
    return SetStoredProperty(column, row, [&](CUGCell& c) { c.SetBitmapObject(bitmap); });
}

int CUGCtrl::SetCellBitmapIndex(int column, int row, int index)
{
    // The bitmap list entry is turned into a pointer, which is what the cell stores.
    CBitmap* bitmap = static_cast<CBitmap*>(m_bitmapList.GetPointerAt(index));
    return SetStoredProperty(column, row, [&](CUGCell& c) { c.SetBitmapObject(bitmap); });
}

int CUGCtrl::SetCellTypeAt(int column, int row, int index)
{
    // The index is stored unchecked; GetCellTypeAt falls back to the normal type for an unknown
    // one.
    return SetStoredProperty(column, row, [&](CUGCell& c) { c.SetCellTypeIndex(index); });
}

int CUGCtrl::SetCellTypeStyleAt(int column, int row, int style)
{
    return SetStoredProperty(column, row, [&](CUGCell& c) { c.SetCellTypeStyle(style); });
}

// ------------------------------------------------------------------ joins --

int CUGCtrl::JoinCells(int firstColumn, int firstRow, int lastColumn, int lastRow)
{
    CUGGridInfo* gi = m_GI;
    // Each cell in the range gets negative offsets back to the origin, and the origin then gets
    // flag 1 and the extents. Example: joining (2,5)..(4,6) gives (3,6) the values 0,-1,-1 and
    // (2,5) the values 1,2,1. Heading cells may be part of a join.
    if (lastColumn < firstColumn || lastRow < firstRow || lastColumn >= gi->m_numberCols ||
        lastRow >= gi->m_numberRows || firstColumn < -gi->m_numberSideHdgCols || firstRow < -gi->m_numberTopHdgRows)
        return 1;
    CUGCell cell;
    for (int row = firstRow; row <= lastRow; ++row)
        for (int column = firstColumn; column <= lastColumn; ++column)
        {
            ReadStoredCell(column, row, &cell);
            cell.SetJoinInfo(0, -(column - firstColumn), -(row - firstRow));
            WriteCell(column, row, &cell);
        }
    // The loop first wrote the origin with offsets 0,0; it is read again and overwritten here, so
    // this must come after the loop.
    ReadStoredCell(firstColumn, firstRow, &cell);
    cell.SetJoinInfo(1, lastColumn - firstColumn, lastRow - firstRow);
    WriteCell(firstColumn, firstRow, &cell);
    return 0;
}

int CUGCtrl::UnjoinCells(int column, int row)
{
    int lastColumn = 0;
    int lastRow = 0;
    // A cell that is not joined, or joins that are disabled, still answer 0.
    if (GetJoinRange(&column, &row, &lastColumn, &lastRow) != 0)
        return 0;
    CUGCell cell;
    for (int r = row; r <= lastRow; ++r)
        for (int c = column; c <= lastColumn; ++c)
        {
            ReadStoredCell(c, r, &cell);
            cell.DropProperty(CELLPROP_JOIN);
            WriteCell(c, r, &cell);
        }
    return 0;
}

int CUGCtrl::GetJoinRange(int* column, int* row, int* lastColumn, int* lastRow)
{
    // Returns 1 for a null pointer or disabled joins, and 2 for a cell that is not joined. A cell
    // that is not the origin holds the offsets back to its origin, whose extents give the end.
    // Example: (3,6) holding 0,-1,-1 leads to (2,5) with extents 2,1, so the end is (4,6).
    if (!column || !row || !lastColumn || !lastRow)
        return 1;
    if (!m_GI->m_enableJoins)
        return 1;
    CUGCell cell;
    // ReadCell is used, so join info can also come from defaults or a style cell.
    ReadCell(*column, *row, &cell);
    if (!cell.TestProperty(CELLPROP_JOIN))
        return 2;
    int origin = 0;
    int columnOffset = 0;
    int rowOffset = 0;
    cell.GetJoinInfo(&origin, &columnOffset, &rowOffset);
    if (!origin)
    {
        *column += columnOffset;
        *row += rowOffset;
        ReadCell(*column, *row, &cell);
        cell.GetJoinInfo(&origin, &columnOffset, &rowOffset);
    }
    *lastColumn = *column + columnOffset;
    *lastRow = *row + rowOffset;
    return 0;
}

int CUGCtrl::GetJoinOriginCell(int* column, int* row, CUGCell* cell)
{
    // Works like GetJoinRange but leaves the origin's full cell in *cell and updates the
    // coordinates to the origin.
    if (!column || !row || !cell)
        return 1;
    if (!m_GI->m_enableJoins)
        return 1;
    ReadCell(*column, *row, cell);
    if (!cell->TestProperty(CELLPROP_JOIN))
        return 2;
    int origin = 0;
    int columnOffset = 0;
    int rowOffset = 0;
    cell->GetJoinInfo(&origin, &columnOffset, &rowOffset);
    if (!origin)
    {
        *column += columnOffset;
        *row += rowOffset;
        ReadCell(*column, *row, cell);
    }
    return 0;
}

int CUGCtrl::GetJoinOrigin(int* column, int* row)
{
    // The shared scratch cell m_cell receives the origin cell.
    return GetJoinOriginCell(column, row, &m_cell);
}

// ---------------------------------------------------------- moving columns --

int CUGCtrl::MoveColumn(int column, int position, int before)
{
    CUGGridInfo* gi = m_GI;
    // With before set to 0 the column goes after position. After that, position is an insertion
    // slot from 0 to m_numberCols.
    if (!before)
        ++position;
    if (column < 0 || column >= gi->m_numberCols || position < 0 || position > gi->m_numberCols)
        return 1;
    // The column's own slot and the slot right after it leave the order unchanged.
    if (position == column || position == column + 1)
        return 0;
    // Example: with 5 columns, moving column 1 before position 4 erases index 1 and inserts at 3,
    // just before the old column 4. Only the column info moves, that is width, default cell and
    // source mapping, so the data follows through dataSourceColumn.
    const CUGColumnInfo moved = gi->m_colInfo[static_cast<size_t>(column)];
    gi->m_colInfo.erase(gi->m_colInfo.begin() + column);
    const int target = position > column ? position - 1 : position;
    gi->m_colInfo.insert(gi->m_colInfo.begin() + target, moved);
    // The locked columns may now be different ones, so their width is summed again.
    ComputeLockedColumnWidth();
    return 0;
}

// -------------------------------------------------------- default answers --

int CUGCtrl::OnToolTipText(int column, int row, int section, CString* text)
{
    // The text shows the column and row numbers, and 1 is returned whether or not text is null.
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
    // The cell area uses the window color; every other section uses the button-face color.
    return ::GetSysColor(section == GRIDAREA_CELLS ? COLOR_WINDOW : COLOR_BTNFACE);
}

int CUGCtrl::DrawCurrentCellFocus(CDC* dc, RECT* rect)
{
    const int column = m_GI->m_currentCol;
    const int row = m_GI->m_currentRow;
    // The current cell's type draws first, and its nonzero answer is returned. Otherwise the
    // standard focus rectangle is drawn, pulled in by one pixel on the right and bottom.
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
