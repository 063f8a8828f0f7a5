// The expand cell type: outline headers that show and hide the rows below
// them, remembering the heights of the rows they hide.
#include "UGExpandType.h"

#include <algorithm>
#include <cstring>

#include "UGCtrl.h"

namespace
{
// {03ED578E-BE0C-11DA-B012-B622A1EF5492}
const GUID kExpandGuid = {0x03ed578e, 0xbe0c, 0x11da, {0xb0, 0x12, 0xb6, 0x22, 0xa1, 0xef, 0x54, 0x92}};

// Side of the square expand button in pixels; GlyphSize reports this size.
const int kGlyph = 11;
const COLORREF kCaption = RGB(55, 104, 185);
const COLORREF kHighlightFill = RGB(49, 106, 197);
const COLORREF kUnderline = RGB(123, 163, 224);

void Line(HDC dc, int x1, int y1, int x2, int y2)
{
    ::MoveToEx(dc, x1, y1, nullptr);
    ::LineTo(dc, x2, y2);
}
} // namespace

CUGExpandType::CUGExpandType()
{
    // Expand cells are not editable. The caption font is 13 logical units high, with weight 700
    // (bold), in Tahoma.
    m_editable = 0;
    m_captionFont.CreateFont(13, 0, 0, 0, 700, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                             DEFAULT_QUALITY, DEFAULT_PITCH, "Tahoma");
}

CUGExpandType::~CUGExpandType() = default;

const char* CUGExpandType::GetTypeName()
{
    return "Expand Button";
}

const GUID* CUGExpandType::GetTypeGuid()
{
    return &kExpandGuid;
}

// Reuses extra data already on the cell when its size is exactly that of a CUGExpandRecord. It
// answers null when the data has another size or allocation fails. A new record starts expanded
// and unarmed, with the given child count; a count of 0 lets the group run on to the next header.
CUGExpandRecord* CUGExpandType::EnsureCellRecord(CUGCell* cell, int childRowCount)
{
    if (!cell)
        return nullptr;
    if (cell->TestProperty(CELLPROP_EXTRADATA) && cell->GetExtraData())
    {
        // Extra data of another size belongs to someone else.
        if (cell->GetExtraDataSize() != sizeof(CUGExpandRecord))
            return nullptr;
        return static_cast<CUGExpandRecord*>(cell->GetExtraData());
    }
    auto* record = static_cast<CUGExpandRecord*>(cell->AllocateExtraData(sizeof(CUGExpandRecord)));
    if (!record)
        return nullptr;
    record->childRowCount = childRowCount;
    record->expanded = 1;
    record->armed = 0;
    record->paintedCurrent = 0;
    record->padding = 0;
    return record;
}

// Works on the stored cell. A record made here is written back, so later reads of the same cell
// find it instead of making a fresh one.
CUGExpandRecord* CUGExpandType::GetCellRecord(int column, int row)
{
    if (!m_grid || !ColumnInRange(column))
        return nullptr;
    CUGCell cell;
    m_grid->ReadStoredCell(column, row, &cell);
    const bool made = !(cell.TestProperty(CELLPROP_EXTRADATA) && cell.GetExtraData());
    CUGExpandRecord* record = EnsureCellRecord(&cell, 0);
    // The stored cell shares the block once written, so the pointer stays good.
    if (record && made)
        m_grid->WriteCell(column, row, &cell);
    return record;
}

// Column -1 passes, as well as 0 up to one less than the column count.
int CUGExpandType::ColumnInRange(int column)
{
    return m_grid && column >= -1 && column < m_grid->GetColumnCount();
}

int CUGExpandType::IsOurs(int column, int row)
{
    return m_grid && m_grid->GetCellTypeOfCell(column, row) == this;
}

void CUGExpandType::SetChildRowCount(int column, int row, int count)
{
    if (CUGExpandRecord* record = GetCellRecord(column, row))
        record->childRowCount = count;
}

int CUGExpandType::GetChildRowCount(int column, int row)
{
    CUGExpandRecord* record = GetCellRecord(column, row);
    return record ? record->childRowCount : 0;
}

int CUGExpandType::IsRowExpanded(int column, int row)
{
    CUGExpandRecord* record = GetCellRecord(column, row);
    return record && record->expanded ? 1 : 0;
}

void CUGExpandType::Invalidate()
{
    if (m_grid && m_grid->GetSafeHwnd())
        ::InvalidateRect(m_grid->GetSafeHwnd(), nullptr, FALSE);
    if (m_grid && m_grid->m_CUGGrid && m_grid->m_CUGGrid->GetSafeHwnd())
        ::InvalidateRect(m_grid->m_CUGGrid->GetSafeHwnd(), nullptr, FALSE);
}

// Acts only on this type's cells whose state differs from the wanted one. Arming the record is
// what lets ToggleRow flip the state rather than just repaint.
void CUGExpandType::ArmAndToggle(int column, int row, int wantExpanded)
{
    if (!IsOurs(column, row))
        return;
    CUGExpandRecord* record = GetCellRecord(column, row);
    if (!record || (record->expanded != 0) == (wantExpanded != 0))
        return;
    record->armed = 1;
    ToggleRow(column, row);
}

void CUGExpandType::ExpandRow(int column, int row)
{
    if (!ColumnInRange(column))
        return;
    ArmAndToggle(column, row, 1);
    Invalidate();
}

void CUGExpandType::CollapseRow(int column, int row)
{
    if (!ColumnInRange(column))
        return;
    ArmAndToggle(column, row, 0);
    Invalidate();
}

void CUGExpandType::ExpandAllInColumn(int column)
{
    if (!ColumnInRange(column))
        return;
    // ArmAndToggle skips rows whose cell is not of this type.
    for (int row = 0; row < m_grid->GetRowCount(); ++row)
        ArmAndToggle(column, row, 1);
    Invalidate();
}

void CUGExpandType::CollapseAllInColumn(int column)
{
    if (!ColumnInRange(column))
        return;
    for (int row = 0; row < m_grid->GetRowCount(); ++row)
        ArmAndToggle(column, row, 0);
    Invalidate();
}

void CUGExpandType::ToggleRow(int column, int row)
{
    if (!ColumnInRange(column))
        return;
    CUGCell header;
    m_grid->ReadStoredCell(column, row, &header);
    CUGExpandRecord* record = GetCellRecord(column, row);
    if (!record)
        return;
    // The child run starts below the header: with row 4 and a count of 3 it covers rows 5, 6 and
    // 7. A count of 0 or less sets no limit, so the run goes on until a row whose stored type
    // index equals the header's, or until the last row.
    const int count = record->childRowCount;
    const int expanding = record->expanded ? 0 : 1;
    // An unarmed header only repaints, and its expanded state stays as it was.
    if (!record->armed)
    {
        Invalidate();
        return;
    }
    record->expanded = static_cast<uint8_t>(expanding);
    // A header without a type property gives -1 for the comparison below.
    const int headerType = header.TestProperty(CELLPROP_CELLTYPE) ? header.GetCellTypeIndex() : -1;
    CUGCell cell;
    for (int r = row + 1, done = 0; r < m_grid->GetRowCount(); ++r, ++done)
    {
        if (count > 0 && done >= count)
            break;
        cell.Reset();
        m_grid->ReadStoredCell(column, r, &cell);
        if (cell.TestProperty(CELLPROP_CELLTYPE) && cell.GetCellTypeIndex() == headerType)
            break;
        if (!expanding)
        {
            const int height = m_grid->RowHeight(r);
            if (height > 0)
            {
                // Rows already at height 0 keep whatever height was remembered for them.
                m_savedHeights[r] = height;
                int hidden = 0;
                // The grid's OnRowResizing sees each new height through the pointer and may change
                // it before it is set.
                m_grid->OnRowResizing(r, &hidden);
                m_grid->SetRowHeight(r, hidden);
            }
        }
        else
        {
            // A row hidden before anything was remembered for it (one added
            // while the group was folded) comes back at the default height.
            auto saved = m_savedHeights.find(r);
            int height = saved != m_savedHeights.end() ? saved->second : m_grid->m_GI->m_defRowHeight;
            m_grid->OnRowResizing(r, &height);
            m_grid->SetRowHeight(r, height);
        }
    }
    Invalidate();
}

void CUGExpandType::ClearSavedHeights()
{
    m_savedHeights.clear();
}

int CUGExpandType::GetSavedHeight(int row) const
{
    auto saved = m_savedHeights.find(row);
    return saved != m_savedHeights.end() ? saved->second : -1;
}

// For every row holding one of this type's cells, in any column including -1, it first remembers
// the row's current nonzero height. It then sets the row to the remembered height when show is
// nonzero, and to 0 otherwise. A row with nothing remembered gets 0 either way.
void CUGExpandType::ReapplyRowHeights(int show)
{
    if (!m_grid)
        return;
    for (int row = 0; row < m_grid->GetRowCount(); ++row)
        for (int column = -1; column < m_grid->GetColumnCount(); ++column)
        {
            if (!IsOurs(column, row))
                continue;
            const int height = m_grid->RowHeight(row);
            if (height != 0)
                m_savedHeights[row] = height;
            auto saved = m_savedHeights.find(row);
            m_grid->SetRowHeight(row, show && saved != m_savedHeights.end() ? saved->second : 0);
        }
}

int CUGExpandType::OnClick(int column, int row, int down, RECT* rect, POINT* point)
{
    if (!down || !rect || !point || !m_grid)
        return 0;
    int w = kGlyph, h = kGlyph;
    GlyphSize(nullptr, &w, &h);
    // d centres the button vertically and also serves as the left inset. A 20-pixel-high cell
    // gives d = 4, and a hit box from left+4, top+4, 11 by 11 pixels.
    const int d = (rect->bottom - rect->top - h) / 2;
    const RECT hit = {rect->left + d, rect->top + d, rect->left + d + w, rect->top + d + h};
    // A press on the button arms the record and marks it as painted current, so the toggle below
    // goes through.
    if (::PtInRect(&hit, *point))
        if (CUGExpandRecord* record = GetCellRecord(column, row))
            record->armed = record->paintedCurrent = 1;
    // Off the button, the toggle happens only if the last two paints showed this cell as current
    // and so armed it.
    ToggleRow(column, row);
    return 1;
}

int CUGExpandType::OnRightClick(int column, int row, int down, RECT*, POINT* point)
{
    if (!down || !m_grid)
        return 0;
    // The point reaches the grid's cell-type event as a LONG_PTR, with 0 as the message.
    m_grid->OnCellTypeEvent(m_typeIndex, column, row, 0, reinterpret_cast<LONG_PTR>(point));
    return 1;
}

int CUGExpandType::OnKeyPressed(int column, int row, UINT* key)
{
    // Only key code 32, the space bar, toggles, under the same arming rule as a click.
    if (!key || *key != 32)
        return 0;
    ToggleRow(column, row);
    return 1;
}

void CUGExpandType::GlyphSize(CDC*, int* width, int* height)
{
    // The visual styles' tree glyph is not used: the classic button is 11 × 11.
    *width = kGlyph;
    *height = kGlyph;
}

void CUGExpandType::MakeButtonBitmap(CDC* dc, int w, int h)
{
    // The bitmap is made once, on the first paint, and then kept; sizes under 2 pixels are
    // skipped.
    if (m_buttonBitmap.GetSafeHandle() || w < 2 || h < 2)
        return;
    if (!m_buttonBitmap.CreateCompatibleBitmap(dc, w, h))
        return;
    CDC memory;
    if (!memory.CreateCompatibleDC(dc))
        return;
    CBitmap* old = memory.SelectObject(&m_buttonBitmap);
    HDC m = memory.m_hDC;
    // For an 11 by 11 button, d = 20. The top-left pixel stays white, and the bottom-right one (s
    // = 20) gets RGB(176, 200, 240) before the border covers it.
    const int d = w + h - 2;
    // The face fades along the anti-diagonals from white at the top left.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const int s = x + y;
            ::SetPixel(m, x, y, RGB(255 - 79 * s / d, 255 - 55 * s / d, 255 - 15 * s / d));
        }
    const COLORREF segments[3] = {RGB(160, 176, 192), RGB(160, 168, 192), RGB(144, 160, 192)};
    // The top and left edges are split into three runs. For w = 11, across = 3, so x 1 to 3, 4 to
    // 6 and 7 to 9 take the three colours; min puts any remainder into the last run.
    const int across = (w - 2) / 3, down = (h - 2) / 3;
    for (int x = 1; x < w - 1; ++x)
        ::SetPixel(m, x, 0, segments[std::min(2, across > 0 ? (x - 1) / across : 2)]);
    for (int y = 1; y < h - 1; ++y)
        ::SetPixel(m, 0, y, segments[std::min(2, down > 0 ? (y - 1) / down : 2)]);
    for (int y = 1; y < h; ++y)
        ::SetPixel(m, w - 1, y, RGB(48, 72, 96));
    for (int x = 0; x < w; ++x)
        ::SetPixel(m, x, h - 1, RGB(48, 72, 96));
    ::SetPixel(m, 0, 0, RGB(231, 235, 239));
    ::SetPixel(m, 0, h - 1, RGB(203, 209, 215));
    ::SetPixel(m, w - 1, h - 1, RGB(203, 209, 215));
    ::SetPixel(m, w - 1, 0, RGB(203, 209, 215));
    memory.SelectObject(old);
}

void CUGExpandType::OnDrawCell(CDC* dc, RECT* rect, int column, int row, CUGCell* cell, int selected, int current)
{
    if (!dc || !rect || !cell)
        return;
    // Unless the style is fixed, each painted cell decides whether visual styles are used.
    if (!m_fixedVisualStyle)
        m_useVisualStyle = cell->GetUseVisualStyle();
    // Two paints as the current cell arm it: a caption click then toggles.
    CUGExpandRecord* record = cell->TestProperty(CELLPROP_EXTRADATA) && cell->GetExtraData()
                                  ? EnsureCellRecord(cell, 0)
                                  : GetCellRecord(column, row);
    // Without a record, the button is drawn as expanded.
    bool expanded = true;
    if (record)
    {
        // The record is armed only when the previous paint and this one both had the cell current.
        // A caption click therefore toggles only after the cell has been painted as current twice
        // in a row.
        record->armed = static_cast<uint8_t>(record->paintedCurrent && current);
        record->paintedCurrent = static_cast<uint8_t>(current ? 1 : 0);
        expanded = record->expanded != 0;
    }
    RECT inner = *rect;
    DrawCellBorder(dc, rect, &inner, cell);
    HDC h = dc->m_hDC;
    // SaveDC and RestoreDC undo the clip, font, pen, text colour and background mode set while
    // drawing.
    const int saved = ::SaveDC(h);
    ::IntersectClipRect(h, inner.left, inner.top, inner.right, inner.bottom);
    if (cell->TestProperty(CELLPROP_FONT) && cell->GetFontObject())
        ::SelectObject(h, cell->GetFontObject()->GetSafeHandle());

    int gw = kGlyph, gh = kGlyph;
    GlyphSize(dc, &gw, &gh);
    RECT button;
    button.left = inner.left + 3;
    button.right = button.left + gw;
    // The button sits one and a half glyph heights above the bottom. With gh = 11, its top is 16
    // pixels up (16.5 truncated) and its bottom 5 pixels up.
    button.top = inner.bottom - static_cast<int>(gh * 1.5);
    button.bottom = button.top + gh;
    RECT caption = {button.right + 8, button.top - 3, inner.right, inner.bottom};
    const bool highlighted = selected || current;
    ::SetTextColor(h, highlighted ? RGB(255, 255, 255) : kCaption);
    // Selected or current cells get the highlight fill with white text; other cells get white with
    // the caption colour.
    HBRUSH fill = ::CreateSolidBrush(highlighted ? kHighlightFill : RGB(255, 255, 255));
    ::FillRect(h, &inner, fill);
    ::DeleteObject(fill);

    MakeButtonBitmap(dc, gw, gh);
    if (m_buttonBitmap.GetSafeHandle())
    {
        CDC memory;
        if (memory.CreateCompatibleDC(dc))
        {
            CBitmap* old = memory.SelectObject(&m_buttonBitmap);
            ::BitBlt(h, button.left, button.top, gw, gh, memory.m_hDC, 0, 0, SRCCOPY);
            memory.SelectObject(old);
        }
    }
    ::SelectObject(h, ::GetStockObject(BLACK_PEN));
    Line(h, button.left + 3, button.top + gh / 2, button.right - 3, button.top + gh / 2);
    // The horizontal bar is always drawn; a collapsed header adds the vertical bar, which makes a
    // plus.
    if (!expanded)
    {
        const int mid = button.left + (button.right - button.left) / 2;
        Line(h, mid, button.top + 3, mid, button.bottom - 3);
    }
    HPEN underline = ::CreatePen(PS_SOLID, 2, kUnderline);
    ::SelectObject(h, underline);
    Line(h, inner.left, inner.bottom - 1, inner.right, inner.bottom - 1);
    ::SelectObject(h, ::GetStockObject(BLACK_PEN));
    ::DeleteObject(underline);

    ::SelectObject(h, m_captionFont.GetSafeHandle());
    ::SetBkMode(h, TRANSPARENT);
    // The caption is the cell's display text, cut with an ellipsis. It is drawn in the caption
    // font, which replaces any font the cell sets.
    CString text;
    if (cell->TestProperty(CELLPROP_TEXT))
        cell->CopyDisplayText(&text);
    ::DrawTextA(h, text, text.GetLength(), &caption, DT_END_ELLIPSIS);
    ::RestoreDC(h, saved);
}

void CUGExpandType::MeasureBestSize(CDC* dc, SIZE* size, CUGCell* cell)
{
    if (!dc || !size || !cell)
        return;
    CFont* font = cell->TestProperty(CELLPROP_FONT) ? cell->GetFontObject() : nullptr;
    CFont* old = font ? dc->SelectObject(font) : nullptr;
    CString text = cell->TestProperty(CELLPROP_AUXTEXT) ? cell->GetAuxText() : "";
    RECT box = {0, 0, 0, 0};
    dc->DrawText(text, &box, DT_CALCRECT);
    RECT x = {0, 0, 0, 0};
    dc->DrawText("X", 1, &x, DT_CALCRECT);
    // Only the width is set: the auxiliary text's width plus the width of one X plus 8 pixels. The
    // height is left as the caller passed it.
    size->cx = (box.right - box.left) + (x.right - x.left) + 8;
    if (old)
        dc->SelectObject(old);
}
