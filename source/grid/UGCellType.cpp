// The normal cell type: borders, background, bitmap and text of a cell, the
// text that runs on into empty neighbours, and the size a cell needs.
#include "UGCellType.h"

#include <algorithm>

#include "UGCtrl.h"
#include "UGPaintRangeList.h"
#include "UGPrint.h"
#include "UGXPThemes.h"

namespace
{
// Alignment bits of a cell as the drawing reads them.
enum
{
    // Horizontal bits. DrawCellText tests center before right and falls back to left, so a mask
    // with both 0x2 and 0x4 centres. CanOverflow needs the 0x1 bit to be set itself, so text that
    // is left-aligned only by having no bit never runs on.
    ALIGN_LEFT = 0x1,
    ALIGN_RIGHT = 0x2,
    ALIGN_CENTER = 0x4,
    // Vertical bits: VCENTER is tested before BOTTOM; with neither, the text sits one unit below
    // the cell's top.
    ALIGN_BOTTOM = 0x10,
    ALIGN_VCENTER = 0x20,
};

// Text colour for a cell whose type style has UGCT_DISABLED; its background then stays the normal
// fill colour even when selected or current.
const COLORREF kDisabledText = RGB(140, 140, 140);

// {78A705C1-F3E9-11D0-9C7B-0080C83F712F}
const GUID kNormalTypeGuid = {0x78a705c1, 0xf3e9, 0x11d0, {0x9c, 0x7b, 0x00, 0x80, 0xc8, 0x3f, 0x71, 0x2f}};

// The window that owns the device context, for the theme calls; null when no DC is given.
HWND WindowOf(CDC* dc)
{
    return dc ? ::WindowFromDC(dc->m_hDC) : nullptr;
}

// Draws from (x1,y1) to (x2,y2) with the DC's current pen. GDI's LineTo leaves out the end point,
// which is why the border code aims right and bottom lines at right-1 and bottom-1.
void Line(CDC* dc, int x1, int y1, int x2, int y2)
{
    dc->MoveTo(x1, y1);
    dc->LineTo(x2, y2);
}

// Type style bits, or 0 when the style property is not set, so a style value left in an unset
// field is ignored.
int Style(CUGCell* cell)
{
    return cell->TestProperty(CELLPROP_CELLTYPESTYLE) ? cell->GetCellTypeStyle() : 0;
}

// A copy of the cell's font, or of the default font, grown for the paper.
bool MakeScaledFont(CUGCell* cell, CFont* defaultFont, double scale, CFont* scaled)
{
    // The cell's own font counts only when its property bit is set and the pointer is non-null;
    // otherwise the grid's default font is used.
    CFont* source = cell->TestProperty(CELLPROP_FONT) && cell->GetFontObject() ? cell->GetFontObject() : defaultFont;
    LOGFONTA logFont = {};
    // If neither font yields a LOGFONT, the stock GUI font's description is used, so a scaled font
    // can still be built.
    if (!source || !source->GetObject(sizeof logFont, &logFont))
        ::GetObjectA(::GetStockObject(DEFAULT_GUI_FONT), sizeof logFont, &logFont);
    // A height of 0 asks for the mapper's default size, which no scale can grow; -11 gives it a
    // base, so a scale of 4 gives -44.
    if (logFont.lfHeight == 0)
        logFont.lfHeight = -11;
    // Both sizes are scaled and truncated toward zero; a width of 0 stays 0, so the face keeps its
    // own aspect.
    logFont.lfHeight = static_cast<LONG>(logFont.lfHeight * scale);
    logFont.lfWidth = static_cast<LONG>(logFont.lfWidth * scale);
    // The caller owns the created font; if creation fails, scaled stays empty and false is
    // returned.
    return scaled->CreateFontIndirect(&logFont) != 0;
}
} // namespace

const char* CUGCellType::GetTypeName()
{
    return "Normal Cell Type (default)";
}

// The GUID is a static object, so the pointer stays valid for the whole run.
const GUID* CUGCellType::GetTypeGuid()
{
    return &kNormalTypeGuid;
}

int CUGCellType::CanOverflow(CUGCell* cell) const
{
    // Text may run on into neighbours only when the type allows it, the cell has no type style and
    // is not joined, and its alignment property is set with the left bit.
    if (!cell || !m_mayOverflow)
        return 0;
    if (cell->TestProperty(CELLPROP_CELLTYPESTYLE) || cell->TestProperty(CELLPROP_JOIN))
        return 0;
    if (!cell->TestProperty(CELLPROP_ALIGNMENT) || !(cell->GetTextAlignment() & ALIGN_LEFT))
        return 0;
    return 1;
}

int CUGCellType::DrawVisualText(CDC* dc, int x, int y, RECT* rect, const char* text, int length, DWORD format, int part,
                                int state)
{
    if (!m_useVisualStyle || !UGXPThemes::CanUseThemes() || !rect)
        return 0;
    // The rectangle keeps its size but moves so its top-left is (x,y): rect {10,20,110,40} with x
    // 14, y 22 gives {14,22,114,42}.
    RECT moved = *rect;
    ::OffsetRect(&moved, x - rect->left, y - rect->top);
    // Copies the first length characters, with a negative length counted as zero; a null text
    // draws an empty string.
    std::string copy(text ? text : "", text ? static_cast<size_t>(std::max(0, length)) : 0);
    // Answers 1 only when the themed drawing succeeded, so every caller falls back to GDI on 0.
    return UGXPThemes::DrawElementText(WindowOf(dc), dc->m_hDC, part, state, copy.c_str(), format, 0, &moved) ? 1 : 0;
}

// ------------------------------------------------------------------ cell --

void CUGCellType::OnDrawCell(CDC* dc, RECT* rect, int column, int row, CUGCell* cell, int selected, int current)
{
    if (!dc || !rect || !cell)
        return;
    // Unless the visual-style choice is fixed for the type, each cell's own flag decides it. It
    // stays in m_useVisualStyle for the border, background, bitmap and text calls that follow.
    if (!m_fixedVisualStyle)
        m_useVisualStyle = cell->GetUseVisualStyle();
    if (dc->IsPrinting())
    {
        DrawCellForPrinter(dc, rect, column, row, cell, selected, current);
        return;
    }
    CUGGridInfo* gi = m_grid ? m_grid->m_GI : nullptr;
    // CanOverflow is tested on this cell, so an empty cell reaches the search below only if it is
    // itself left-aligned, unjoined and unstyled.
    if (gi && gi->m_enableCellOverLap && CanOverflow(cell))
    {
        // The neighbour is painted after this cell so that it does not cover
        // the text that runs on into it.
        CUGPaintRangeList* repaint = m_grid->GetRepaintRangeList();
        if (cell->GetTextLength() != 0)
        {
            // The bound keeps the last column from queueing a column past the grid.
            if (repaint && column + 1 < gi->m_numberCols)
                repaint->AddCell(column + 1, row);
        }
        else
        {
            // An empty cell looks left for text that runs into it. scratch receives that source
            // cell, and origin receives its column.
            int origin = column;
            CUGCell scratch;
            // offset is 0 or negative: minus the widths from the source column to this one. The
            // source's text is drawn that far left, so only its continuing part shows here.
            const int offset = FindOverflowOrigin(dc, column, row, &origin, &scratch);
            if (offset != 0)
            {
                // The border comes from this cell; the text, colours, font and bitmap come from
                // the source cell in scratch.
                DrawCellBorder(dc, rect, rect, cell);
                DrawCellText(dc, rect, offset, column, row, &scratch, selected, current);
                // The next neighbour is queued too, since the same text may reach past this cell.
                if (repaint && column + 1 < gi->m_numberCols)
                    repaint->AddCell(column + 1, row);
                return;
            }
        }
    }
    DrawCellBorder(dc, rect, rect, cell);
    DrawCellText(dc, rect, 0, column, row, cell, selected, current);
}

// On paper an empty cell that a neighbour's text runs into is left to that
// neighbour: only its border is drawn.
void CUGCellType::DrawCellForPrinter(CDC* dc, RECT* rect, int column, int row, CUGCell* cell, int selected, int current)
{
    if (!dc || !rect || !cell)
        return;
    CUGGridInfo* gi = m_grid ? m_grid->m_GI : nullptr;
    // Only an empty cell past the first column, on a data row, with a data source, can carry a
    // neighbour's text.
    if (gi && gi->m_enableCellOverLap && column > 0 && row >= 0 && cell->GetTextLength() == 0 && gi->m_defDataSource)
    {
        // A left neighbour's text that reaches into this cell goes on here.
        // It is measured in the paper's font and placed by the printed widths
        // of the columns it crosses, so that its pieces meet; text from a
        // column of another page stays there.
        int origin = column;
        CUGPrintJob* job = m_grid->GetPrintJob();
        // A result of 0 means a source was found, with origin moved to its column. An origin not
        // left of this cell, or a column not on this page, means no text runs in.
        if (gi->m_defDataSource->FindOverflowSource(&origin, row) == 0 && origin < column &&
            job->IsColumnOnPage(origin))
        {
            CUGCell scratch;
            m_grid->ReadCell(origin, row, &scratch);
            // A cell without the type property uses type index 0.
            CUGCellType* type =
                m_grid->GetCellTypeAt(scratch.TestProperty(CELLPROP_CELLTYPE) ? scratch.GetCellTypeIndex() : 0);
            CFont scaled;
            // Both the source's own type must allow overflow and the scaled font must be created;
            // otherwise this cell prints as itself.
            if (type && type->CanOverflow(&scratch) && MakeScaledFont(&scratch, gi->m_defFont, m_printScale, &scaled))
            {
                const CString text = scratch.GetDisplayText();
                CFont* old = dc->SelectObject(&scaled);
                SIZE extent = {0, 0};
                ::GetTextExtentPoint32A(dc->m_hDC, text, text.GetLength(), &extent);
                dc->SelectObject(old);
                // The text starts after the margin as the text drawing places it.
                const int needed = extent.cx + gi->m_margin + 1;
                int printed = 0;
                // Printed widths from the source column up to, but not including, this one.
                for (int c = origin; c < column; ++c)
                    printed += job->PrintedColumnWidth(c);
                // The text reaches here only when those columns are narrower than it needs. With
                // printed 200 < 305, the text is drawn 200 further left, so its last 105 units
                // land in this cell.
                if (printed > 0 && printed < needed)
                {
                    // The scratch cell borrows the local font for this draw only; the property is
                    // dropped before scaled is destroyed at return.
                    scratch.SetFontObject(&scaled);
                    DrawCellBorder(dc, rect, rect, cell);
                    DrawCellText(dc, rect, -printed, column, row, &scratch, selected, current);
                    scratch.DropProperty(CELLPROP_FONT);
                    return;
                }
            }
        }
    }
    DrawCellBorder(dc, rect, rect, cell);
    DrawCellText(dc, rect, 0, column, row, cell, selected, current);
}

// Scales the font to the printed row height and draws the cell.
void CUGCellType::ComputePrintScale(CDC* dc, RECT* rect, int column, int row, CUGCell* cell)
{
    if (!dc || !rect || !cell || !m_grid)
        return;
    CUGGridInfo* gi = m_grid->m_GI;
    int height = 0;
    // A failed height query counts as 0, which ends the method below without drawing.
    if (m_grid->QueryRowHeight(row, &height) != 0)
        height = 0;
    // rows divides the scale. Top heading cells (both indices negative) span the heading rows, a
    // joined cell spans its joined rows, and any other cell spans one row.
    int rows = 1;
    if (column < 0 && row < 0)
        rows = std::max(1, gi->m_numberTopHdgRows);
    else if (column >= 0 && row >= 0)
    {
        int c = column, r = row, lastColumn = column, lastRow = row;
        // When GetJoinRange answers 0, r and lastRow bound the join: rows 5 to 7 give 3.
        if (m_grid->GetJoinRange(&c, &r, &lastColumn, &lastRow) == 0)
            rows = std::max(1, lastRow - r + 1);
    }
    // A row of no height has nothing to print.
    if (height <= 0 || rect->bottom <= rect->top)
        return;
    // Example: a three-row join of 20-pixel rows printed 360 high gives 360 / 20 / 3 = 6.0.
    m_printScale = static_cast<double>(rect->bottom - rect->top) / height / rows;
    // A joined block that a page cuts has fewer rows on the page than in the
    // grid: the page's own scale keeps its text as large as its neighbours'.
    const double pageScale = m_grid->GetPrintJob()->GetPagePrintScale();
    // A positive page scale overrides the computed one.
    if (pageScale > 0)
        m_printScale = pageScale;

    // The cell's font state is saved so the cell leaves as it came: its own font is put back, or
    // the font property is dropped again.
    const bool hadFont = cell->TestProperty(CELLPROP_FONT) != 0;
    CFont* original = hadFont ? cell->GetFontObject() : nullptr;
    CFont scaled;
    MakeScaledFont(cell, gi->m_defFont, m_printScale, &scaled);
    // The scaled font is a local object, so the cell must not keep it past this method; the
    // restore below sees to that.
    cell->SetFontObject(&scaled);
    // Drawing goes through OnDrawCell, so the print or screen path and the theme handling apply as
    // usual; the border is then drawn once more on top.
    OnDrawCell(dc, rect, column, row, cell, 0, 0);
    DrawCellBorder(dc, rect, rect, cell);
    if (hadFont)
        cell->SetFontObject(original);
    else
        cell->DropProperty(CELLPROP_FONT);
    // The scale goes back to 1.0 so later drawing and bitmap sizing are not scaled.
    m_printScale = 1.0;
}

// ---------------------------------------------------------------- border --

void CUGCellType::DrawCellBorder(CDC* dc, RECT* rect, RECT* inner, CUGCell* cell)
{
    if (!dc || !rect || !inner || !cell)
        return;
    // r is the outer rectangle; inner receives the part left inside the drawn lines, for the
    // content.
    const RECT r = *rect;
    const short mask = cell->TestProperty(CELLPROP_BORDER) ? cell->GetBorderMask() : 0;
    // When the themed edge succeeds, the method returns at once with no GDI lines, and inner is
    // left to that call.
    if (m_useVisualStyle &&
        UGXPThemes::DrawElementEdge(WindowOf(dc), dc->m_hDC, cell->GetThemePart(), 1, &r, mask, 15, inner))
        return;

    CUGGridInfo* gi = m_grid ? m_grid->m_GI : nullptr;
    // With the grid's border flag on, each cell draws its own right and bottom lines, so
    // neighbours together form the grid.
    int gridLines = gi ? gi->m_enableExcelBorders : 0;
    // With neither a border property nor grid lines, nothing is drawn and the content gets the
    // whole cell.
    if (!cell->TestProperty(CELLPROP_BORDER) && !gridLines)
    {
        *inner = r;
        return;
    }
    // A 3-D frame stands instead of the grid lines.
    if (mask & 0x3000)
        gridLines = 0;

    // pen is the cell's border pen when it is set, else the grid line pen; gridPen falls back to
    // pen. When both are null, the lines use the pen already in the DC.
    CPen* gridPen = gi ? gi->m_gridLinePen : nullptr;
    CPen* pen = cell->TestProperty(CELLPROP_BORDERPEN) && cell->GetBorderPen() ? cell->GetBorderPen() : gridPen;
    if (!gridPen)
        gridPen = pen;
    CPen* oldPen = pen ? dc->SelectObject(pen) : nullptr;

    // How far each edge of inner moves in: positive values on the left and top, negative values on
    // the right and bottom.
    int li = 0, ti = 0, ri = 0, bi = 0;
    // Bits 0x1, 0x2, 0x4 and 0x8 give one-pixel lines on the left, top, right and bottom.
    if ((mask & 0xF) || gridLines)
    {
        if (mask & 0x1)
        {
            // Left and top lines sit on the rectangle's first pixel, right and bottom lines on its
            // last, because RECT's right and bottom are exclusive.
            Line(dc, r.left, r.top, r.left, r.bottom);
            li = 1;
        }
        if (mask & 0x2)
        {
            Line(dc, r.left, r.top, r.right, r.top);
            ti = 1;
        }
        if ((mask & 0x4) || gridLines)
        {
            // A line drawn only for the grid lines keeps the grid's pen.
            if (!(mask & 0x4) && gridPen)
                dc->SelectObject(gridPen);
            Line(dc, r.right - 1, r.top, r.right - 1, r.bottom);
            if (pen)
                dc->SelectObject(pen);
            ri = -1;
        }
        if ((mask & 0x8) || gridLines)
        {
            if (!(mask & 0x8) && gridPen)
                dc->SelectObject(gridPen);
            Line(dc, r.left, r.bottom - 1, r.right, r.bottom - 1);
            if (pen)
                dc->SelectObject(pen);
            bi = -1;
        }
    }
    // Bits 0x10 to 0x80 draw the same four edges two pixels thick, and bits 0x100 to 0x800 three
    // pixels thick. A later, thicker kind sets the inset it needs, so 0x1|0x100 leaves li at 3.
    for (int k = 0; k < 2; ++k)
    {
        if (mask & 0x10)
            Line(dc, r.left + k, r.top, r.left + k, r.bottom), li = 2;
        if (mask & 0x20)
            Line(dc, r.left, r.top + k, r.right, r.top + k), ti = 2;
        if (mask & 0x40)
            Line(dc, r.right - 1 - k, r.top, r.right - 1 - k, r.bottom), ri = -2;
        if (mask & 0x80)
            Line(dc, r.left, r.bottom - 1 - k, r.right, r.bottom - 1 - k), bi = -2;
    }
    for (int k = 0; k < 3; ++k)
    {
        if (mask & 0x100)
            Line(dc, r.left + k, r.top, r.left + k, r.bottom), li = 3;
        if (mask & 0x200)
            Line(dc, r.left, r.top + k, r.right, r.top + k), ti = 3;
        if (mask & 0x400)
            Line(dc, r.right - 1 - k, r.top, r.right - 1 - k, r.bottom), ri = -3;
        if (mask & 0x800)
            Line(dc, r.left, r.bottom - 1 - k, r.right, r.bottom - 1 - k), bi = -3;
    }
    // 0x1000 draws a sunken frame and 0x2000 a raised one, each m_threeDHeight lines wide; sunken
    // puts the shadow pen top-left. The width replaces every inset, so a height of 2 shrinks inner
    // by 2 on each side.
    if ((mask & 0x3000) && m_grid)
    {
        const int width = gi->m_threeDHeight;
        const bool sunken = (mask & 0x1000) != 0;
        CPen* topLeft = sunken ? &m_grid->m_shadowPen : &m_grid->m_highlightPen;
        CPen* bottomRight = sunken ? &m_grid->m_highlightPen : &m_grid->m_shadowPen;
        for (int i = 0; i < width; ++i)
        {
            // Each ring i lies one pixel further in. The top-left pen runs from bottom-left up and
            // across the top; the bottom-right pen runs along the bottom and up the right.
            dc->SelectObject(topLeft);
            dc->MoveTo(r.left + i, r.bottom - i - 1);
            dc->LineTo(r.left + i, r.top + i);
            dc->LineTo(r.right - i - 1, r.top + i);
            dc->SelectObject(bottomRight);
            dc->MoveTo(r.left + i, r.bottom - i - 1);
            dc->LineTo(r.right - i - 1, r.bottom - i - 1);
            dc->LineTo(r.right - i - 1, r.top + i);
        }
        li = ti = width;
        ri = bi = -width;
    }
    // The DC's pen is put back only when one was selected at the start.
    if (oldPen)
        dc->SelectObject(oldPen);
    *inner = {r.left + li, r.top + ti, r.right + ri, r.bottom + bi};
}

// ------------------------------------------------------------ background --

void CUGCellType::DrawCellBackground(CDC* dc, RECT* rect, COLORREF color, int row, int column, CUGCell* cell,
                                     int current, int selected)
{
    if (!dc || !rect)
        return;
    // With visual styles on and a cell given, the theme paints from the selected and current
    // flags. When it fails, or when the cell is null, a plain fill is used.
    if (cell && m_useVisualStyle)
    {
        const int state = UGXPThemes::StateFromFlags(selected != 0, current != 0);
        if (UGXPThemes::DrawElementBackground(WindowOf(dc), dc->m_hDC, cell->GetThemePart(), state, rect, nullptr))
            return;
    }
    // For the plain fill, text drawn later in this DC does not paint its own background over it.
    CBrush brush(color);
    dc->FillRect(rect, &brush);
    dc->SetBkMode(TRANSPARENT);
}

// ---------------------------------------------------------------- bitmap --

int CUGCellType::DrawCellBitmap(CDC* dc, CBitmap* bitmap, RECT* rect, COLORREF backColor)
{
    // Answers the width taken from the left of rect, bitmap plus both margins, or 0 when nothing
    // is drawn.
    if (!dc || !bitmap || !bitmap->GetSafeHandle() || !rect)
        return 0;
    BITMAP info = {};
    if (!bitmap->GetBitmap(&info) || info.bmWidth <= 0 || info.bmHeight <= 0)
        return 0;
    // On paper the margin and the picture grow with the printed row.
    const bool printing = dc->IsPrinting() != 0;
    // Example: printing at scale 6 gives a margin of 12, and a 16x16 bitmap becomes 96x96.
    const double scale = printing && m_printScale > 0 ? m_printScale : 1.0;
    const int margin = printing ? std::max(1, static_cast<int>(2 * scale)) : 2;
    const int cellHeight = rect->bottom - rect->top;
    const int available = cellHeight - 2 * margin;
    const int naturalHeight = printing ? static_cast<int>(info.bmHeight * scale) : info.bmHeight;
    const int naturalWidth = printing ? static_cast<int>(info.bmWidth * scale) : info.bmWidth;
    int height = naturalHeight;
    int width = naturalWidth;
    // A bitmap taller than the space inside the margins is shrunk to that height and keeps its
    // ratio. Natural 32x48 in a cell 20 high with margin 2: available 16, width 16*100/32*48/100 =
    // 24.
    const bool stretched = naturalHeight > cellHeight - 2 * margin;
    if (stretched)
    {
        height = available;
        width = naturalHeight > 0
                    ? static_cast<int>(static_cast<long long>(available) * 100 / naturalHeight * naturalWidth / 100)
                    : 0;
    }
    const int fullWidth = width;
    // The width is then capped at the cell width less both margins.
    width = std::min(width, static_cast<int>(rect->right - rect->left) - 2 * margin);
    // A cell too small for the margins shows no bitmap at all.
    if (height <= 0 || width <= 0)
        return 0;
    // A width cut at the cell's edge crops the picture, it does not squeeze it.
    const int sourceWidth =
        fullWidth > 0 ? static_cast<int>(static_cast<long long>(info.bmWidth) * width / fullWidth) : 0;

    // Without themes, a strip the size of the bitmap and its margins is filled first, so a smaller
    // bitmap sits on the cell colour.
    if (!UGXPThemes::CanUseThemes())
    {
        RECT strip = {rect->left, rect->top, rect->left + 2 * margin + width, rect->bottom};
        DrawCellBackground(dc, &strip, backColor, 0, 0, nullptr, 0, 0);
    }
    if (printing)
    {
        // Printers take no screen bitmaps; a bitmap that cannot be copied
        // leaves its strip in the background colour.
        HGLOBAL dib = BitmapToDib(static_cast<HBITMAP>(bitmap->GetSafeHandle()), nullptr);
        if (!dib)
            return width + 2 * margin;
        // The block is header, then colour table, then pixels. The bits start after header and
        // table, the layout BitmapToDib builds.
        auto* header = static_cast<BITMAPINFOHEADER*>(::GlobalLock(dib));
        if (header)
        {
            // Table entries: biClrUsed if it is given, else 2^biBitCount up to 8 bits, and none
            // above that.
            const DWORD colours = header->biClrUsed         ? header->biClrUsed
                                  : header->biBitCount <= 8 ? (1u << header->biBitCount)
                                                            : 0;
            const BYTE* bits = reinterpret_cast<const BYTE*>(header) + header->biSize + colours * sizeof(RGBQUAD);
            // On paper the image is always stretched to width x height and centred vertically;
            // COLORONCOLOR drops lost pixels rather than blending them.
            const int oldMode = dc->SetStretchBltMode(COLORONCOLOR);
            ::StretchDIBits(dc->m_hDC, rect->left + margin, rect->top + (cellHeight - height) / 2, width, height, 0, 0,
                            sourceWidth, info.bmHeight, bits, reinterpret_cast<BITMAPINFO*>(header), DIB_RGB_COLORS,
                            SRCCOPY);
            dc->SetStretchBltMode(oldMode);
            ::GlobalUnlock(dib);
        }
        ::GlobalFree(dib);
        return width + 2 * margin;
    }
    CDC memory;
    if (memory.CreateCompatibleDC(dc))
    {
        CBitmap* old = memory.SelectObject(bitmap);
        // On screen only a shrunk bitmap is stretched, placed at the top margin. One that fits is
        // copied pixel for pixel and centred vertically, and a capped width crops its right side.
        if (stretched)
        {
            const int oldMode = dc->SetStretchBltMode(COLORONCOLOR);
            dc->StretchBlt(rect->left + margin, rect->top + margin, width, height, &memory, 0, 0, sourceWidth,
                           info.bmHeight, SRCCOPY);
            dc->SetStretchBltMode(oldMode);
        }
        else
        {
            dc->BitBlt(rect->left + margin, rect->top + (cellHeight - height) / 2, width, height, &memory, 0, 0,
                       SRCCOPY);
        }
        // The memory DC's first bitmap goes back in before deletion, so the cell's bitmap is not
        // left selected there.
        memory.SelectObject(old);
        memory.DeleteDC();
    }
    return width + 2 * margin;
}

// Copies a device bitmap into a movable global block as a packed DIB (header, colour table, bits).
// The caller frees it; null comes back on any failure.
HGLOBAL CUGCellType::BitmapToDib(HBITMAP bitmap, HPALETTE palette)
{
    if (!bitmap)
        return nullptr;
    BITMAP info = {};
    if (::GetObjectA(bitmap, sizeof info, &info) != sizeof info || info.bmWidth <= 0 || info.bmHeight <= 0)
        return nullptr;
    const int depth = info.bmPlanes * info.bmBitsPixel;
    // Depths round up to 1, 4, 8 or 24 bits, so 16-bit and 32-bit bitmaps give 24.
    const WORD bitCount = depth <= 1 ? 1 : depth <= 4 ? 4 : depth <= 8 ? 8 : 24;

    BITMAPINFOHEADER header = {};
    header.biSize = sizeof header;
    header.biWidth = info.bmWidth;
    header.biHeight = info.bmHeight;
    header.biPlanes = 1;
    header.biBitCount = bitCount;
    header.biCompression = BI_RGB;
    // Colour table size by the same rule as in DrawCellBitmap.
    auto tableBytes = [](const BITMAPINFOHEADER& h) -> SIZE_T {
        const DWORD colours = h.biClrUsed ? h.biClrUsed : h.biBitCount <= 8 ? (1u << h.biBitCount) : 0;
        return static_cast<SIZE_T>(colours) * sizeof(RGBQUAD);
    };

    HDC screen = ::GetDC(nullptr);
    if (!screen)
        return nullptr;
    // The given palette, or the default one, is selected into the screen DC for the conversion and
    // swapped back at the end.
    HPALETTE oldPalette =
        ::SelectPalette(screen, palette ? palette : static_cast<HPALETTE>(::GetStockObject(DEFAULT_PALETTE)), FALSE);
    ::RealizePalette(screen);

    // The first block holds only header and table, enough for the first GetDIBits pass, which gets
    // no bits buffer.
    HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, header.biSize + tableBytes(header));
    bool ok = block != nullptr;
    if (ok)
    {
        // First pass: the driver fills in the header, the image size among it.
        auto* h = static_cast<BITMAPINFOHEADER*>(::GlobalLock(block));
        ok = h != nullptr;
        if (ok)
        {
            *h = header;
            ok = ::GetDIBits(screen, bitmap, 0, static_cast<UINT>(info.bmHeight), nullptr,
                             reinterpret_cast<BITMAPINFO*>(h), DIB_RGB_COLORS) != 0;
            // The header the driver filled is kept and written back after the block grows.
            header = *h;
            ::GlobalUnlock(block);
        }
    }
    if (ok)
    {
        // When biSizeImage stays 0, rows round up to 4 bytes: width 10 at 24 bits gives
        // (240+31)/32*4 = 32 bytes, times the height.
        if (header.biSizeImage == 0)
            header.biSizeImage = ((static_cast<DWORD>(header.biWidth) * header.biBitCount + 31) / 32) * 4 *
                                 static_cast<DWORD>(info.bmHeight);
        // GlobalReAlloc may move the block; if it fails, the old block is still valid and is freed
        // below.
        HGLOBAL grown = ::GlobalReAlloc(block, header.biSize + tableBytes(header) + header.biSizeImage, GMEM_MOVEABLE);
        ok = grown != nullptr;
        if (ok)
            block = grown;
    }
    if (ok)
    {
        auto* h = static_cast<BITMAPINFOHEADER*>(::GlobalLock(block));
        ok = h != nullptr;
        if (ok)
        {
            *h = header;
            // The second pass writes the pixels after header and table.
            BYTE* bits = reinterpret_cast<BYTE*>(h) + h->biSize + tableBytes(header);
            ok = ::GetDIBits(screen, bitmap, 0, static_cast<UINT>(info.bmHeight), bits,
                             reinterpret_cast<BITMAPINFO*>(h), DIB_RGB_COLORS) != 0;
            ::GlobalUnlock(block);
        }
    }
    // Any failed step frees the block, so null is returned.
    if (!ok && block)
    {
        ::GlobalFree(block);
        block = nullptr;
    }
    ::SelectPalette(screen, oldPalette, FALSE);
    ::RealizePalette(screen);
    ::ReleaseDC(nullptr, screen);
    return block;
}

// ------------------------------------------------------------------ text --

void CUGCellType::DrawCellText(CDC* dc, RECT* rect, int offset, int column, int row, CUGCell* cell, int selected,
                               int current)
{
    if (!dc || !rect || !cell)
        return;
    CUGGridInfo* gi = m_grid ? m_grid->m_GI : nullptr;
    const int margin = gi ? gi->m_margin : 4;
    RECT r = *rect;
    // format is rect moved in by offset on each side, so a negative offset grows it. Its top
    // serves bottom-aligned themed text.
    RECT format = {r.left + offset, r.top + offset, r.right - offset, r.bottom - offset};
    const int style = Style(cell);

    CString text;
    // Aux text replaces the cell text when the type or the cell style asks for it; an unset
    // property leaves the text empty.
    if (m_showAuxText || (style & UGCT_SHOWAUXTEXT))
    {
        if (cell->TestProperty(CELLPROP_AUXTEXT))
            text = cell->GetAuxText();
    }
    else if (cell->TestProperty(CELLPROP_TEXT))
    {
        const char* display = cell->GetDisplayText();
        text = display ? display : "";
    }
    const int alignment = cell->TestProperty(CELLPROP_ALIGNMENT) ? cell->GetTextAlignment() : 0;
    CFont* oldFont = nullptr;
    // The cell font is selected only when its property is set and non-null; otherwise the DC's
    // current font draws the text.
    const bool ownFont = cell->TestProperty(CELLPROP_FONT) && cell->GetFontObject();
    if (ownFont)
        oldFont = dc->SelectObject(cell->GetFontObject());

    COLORREF back;
    // Colour choice in order: disabled style, then selected or current (in a grid whose
    // current-cell mode has bit 2), then normal.
    if (cell->TestProperty(CELLPROP_CELLTYPESTYLE) && (style & UGCT_DISABLED))
    {
        dc->SetTextColor(kDisabledText);
        back = cell->GetFillColor();
    }
    else if (selected || (current && gi && (gi->m_currentCellMode & 2)))
    {
        dc->SetTextColor(cell->GetSelectedForeColor());
        back = cell->GetSelectedFillColor();
    }
    else
    {
        dc->SetTextColor(cell->GetForeColor());
        back = cell->GetFillColor();
    }

    // For that one theme part value, when themes are usable, no background is painted here.
    if (!(cell->GetThemePart() == 0x8000 && UGXPThemes::CanUseThemes()))
        DrawCellBackground(dc, &r, back, row, column, cell, current, selected);

    if (cell->TestProperty(CELLPROP_BITMAP) && cell->GetBitmapObject())
    {
        int used;
        // With offset 0 the bitmap takes room from the left of r. Continued text draws the
        // source's bitmap offset units further left, and offset grows by its width so the text
        // stays after it.
        if (offset == 0)
        {
            used = DrawCellBitmap(dc, cell->GetBitmapObject(), &r, back);
            r.left += used;
        }
        else
        {
            RECT at = r;
            at.left += offset;
            used = DrawCellBitmap(dc, cell->GetBitmapObject(), &at, back);
            offset += used;
        }
        format.left += used;
    }

    // Positions come from the text extent in the font now selected.
    const CSize extent = dc->GetTextExtent(text);
    int x;
    // Left text starts margin+offset in, so an overflow offset moves the start back into the
    // source column: margin 4 and offset -80 give x = r.left - 76.
    if (alignment & ALIGN_CENTER)
        x = r.left + (r.right - r.left - extent.cx) / 2;
    else if (alignment & ALIGN_RIGHT)
        x = r.right - margin - extent.cx;
    else
        x = r.left + margin + offset;
    int y;
    if (alignment & ALIGN_VCENTER)
        y = r.top + (r.bottom - r.top - extent.cy) / 2;
    else if (alignment & ALIGN_BOTTOM)
        y = r.bottom - extent.cy - 1;
    else
        y = r.top + 1;

    // Continued text also covers the neighbour's grid line.
    if (offset < 0)
        r.left -= 1;

    const int part = cell->GetThemePart();
    const int state = UGXPThemes::StateFromFlags(selected != 0, current != 0);
    // Without the multi-line or ellipsis style, one line is drawn: themed first, or else clipped
    // to r by GDI.
    if (!(style & (UGCT_NORMALMULTILINE | UGCT_NORMALELLIPSIS)))
    {
        // Bottom-aligned themed text takes format.top as its rectangle's top and gets its own
        // format flags; other themed text gets 0.
        const bool bottom = (alignment & ALIGN_BOTTOM) != 0;
        RECT visual = r;
        if (bottom)
            visual.top = format.top;
        if (!DrawVisualText(dc, x, bottom ? visual.top : y, &visual, text, text.GetLength(), bottom ? 0x28 : 0, part,
                            state))
            dc->ExtTextOut(x, y, ETO_CLIPPED, &r, text, nullptr);
    }
    else if (style & UGCT_NORMALMULTILINE)
    {
        // Multi-line text wraps at words inside r, less margin and offset on the aligned side;
        // centred text uses the whole of r.
        RECT box = r;
        UINT flags = DT_WORDBREAK | DT_NOPREFIX;
        if (alignment & ALIGN_CENTER)
            flags |= DT_CENTER;
        else if (alignment & ALIGN_RIGHT)
        {
            box.right -= margin + offset;
            flags |= DT_RIGHT;
        }
        else
            box.left += margin + offset;
        if (!DrawVisualText(dc, box.left, box.top, &box, text, text.GetLength(), flags, part, state))
            dc->DrawText(text, &box, flags);
    }
    else
    {
        // Ellipsis text stays on one line from the computed y, starts 3 units in, and is cut with
        // an ellipsis at the right.
        RECT box = r;
        box.left += 3;
        box.top = y;
        if (!DrawVisualText(dc, box.left, box.top, &box, text, text.GetLength(), 0x8020, part, state))
            dc->DrawText(text, &box, DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    }

    if (ownFont)
        dc->SelectObject(oldFont);
}

// -------------------------------------------------------------- overflow --

int CUGCellType::FindOverflowOrigin(CDC* dc, int column, int row, int* originColumn, CUGCell* scratch)
{
    // Answers 0 when no text runs into column, else the negative distance at which to draw the
    // source's text. The source column goes to *originColumn and its cell into scratch.
    if (!m_grid || !scratch)
        return 0;
    CUGGridInfo* gi = m_grid->m_GI;
    if (!gi->m_enableCellOverLap || !gi->m_defDataSource)
        return 0;
    int origin = column;
    // The source must lie strictly left of this column.
    if (gi->m_defDataSource->FindOverflowSource(&origin, row) != 0 || origin >= column)
        return 0;
    m_grid->ReadCell(origin, row, scratch);
    CUGCellType* type =
        m_grid->GetCellTypeAt(scratch->TestProperty(CELLPROP_CELLTYPE) ? scratch->GetCellTypeIndex() : 0);
    // The source's best size at this row's height decides: text that fits its own column, or a
    // type that forbids overflow, ends the search.
    const int originWidth = m_grid->ColumnWidth(origin);
    SIZE size = {originWidth, m_grid->RowHeight(row)};
    type->MeasureBestSize(dc, &size, scratch);
    if (size.cx <= originWidth || !type->CanOverflow(scratch))
        return 0;
    // The text has to reach past every column before this one.
    long long sum = 0;
    // The columns from the source up to this one must sum to less than the text width. Text 250
    // wide over columns of 100 and 100 gives -200; a third column of 60 makes 260 >= 250 and gives
    // 0.
    for (int c = origin; c < column; ++c)
    {
        sum += m_grid->ColumnWidth(c);
        if (sum >= size.cx)
            return 0;
    }
    if (originColumn)
        *originColumn = origin;
    // On screen the scale is forced to 1, so the distance is in pixels. When printing, the print
    // scale converts it: 200 at 6.0 gives -1200.
    if (!dc || !dc->IsPrinting())
        m_printScale = 1.0;
    return -static_cast<int>(static_cast<double>(sum) * m_printScale);
}

// ------------------------------------------------------------- best size --

void CUGCellType::MeasureBestSize(CDC* dc, SIZE* size, CUGCell* cell)
{
    if (!dc || !size || !cell)
        return;
    // The cell font is used if its property is set, else the grid's default font.
    CFont* font = cell->TestProperty(CELLPROP_FONT) ? cell->GetFontObject() : nullptr;
    if (!font && m_grid)
        font = m_grid->m_GI->m_defFont;
    CFont* oldFont = font ? dc->SelectObject(font) : nullptr;

    int bitmapWidth = 0;
    // The bitmap's width is scaled to the incoming height: a 32x16 bitmap at height 20 adds 40.
    if (cell->TestProperty(CELLPROP_BITMAP) && cell->GetBitmapObject())
    {
        BITMAP info = {};
        if (cell->GetBitmapObject()->GetBitmap(&info) && info.bmHeight > 0)
            bitmapWidth = static_cast<int>(static_cast<long long>(info.bmWidth) * size->cy / info.bmHeight);
    }
    RECT box = {0, 0, 0, 0};
    // A number keeps no text of its own: what is measured is what is shown.
    const char* display = cell->TestProperty(CELLPROP_TEXT) ? cell->GetDisplayText() : nullptr;
    if (display && *display)
    {
        const int style = Style(cell);
        // Measured without prefix processing, as it is drawn.
        UINT flags = DT_CALCRECT | DT_NOPREFIX;
        // Style 0 or the single-line style measures one line; other styles omit DT_SINGLELINE, so
        // line breaks in the text add height.
        if (style == 0 || (style & UGCT_NORMALSINGLELINE))
            flags |= DT_SINGLELINE;
        if (style & UGCT_NORMALELLIPSIS)
            flags |= DT_END_ELLIPSIS;
        CString text = display;
        dc->DrawText(text, &box, flags);
    }
    // The incoming cx is overwritten, and cy was read first for the bitmap. An empty text gives 6
    // plus the bitmap width by 2.
    size->cx = (box.right - box.left) + 6 + bitmapWidth;
    size->cy = (box.bottom - box.top) + 2;
    if (oldFont)
        dc->SelectObject(oldFont);
}
