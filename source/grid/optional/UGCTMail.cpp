// Mail-list rows and their header.
#include "UGCTMail.h"

#include <algorithm>
#include <ctime>

#include "UGCtrl.h"
#include "UGMsImg32.h"
#include "UGTypeDrawing.h"

namespace
{
// Becomes the icon list's background colour while the row is highlighted, so masked icons blend
// with the selection fill.
const COLORREF kIconBackSelected = RGB(46, 106, 197);

void InvalidateGrid(CUGCtrl* grid)
{
    // RDW_ALLCHILDREN also invalidates the grid's child windows.
    if (grid && grid->GetSafeHwnd())
        ::RedrawWindow(grid->GetSafeHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
}

SIZE IconSize(const CImageList& list)
{
    // A list with no handle gives (0, 0), so the icon and flag widths then count as zero.
    int cx = 0, cy = 0;
    if (list.GetSafeHandle())
        ImageList_GetIconSize(list.GetSafeHandle(), &cx, &cy);
    return {cx, cy};
}

int TextWidth(CDC& dc, CFont* font, const char* text)
{
    // The font is selected only when it has a handle. Text must not be null, since its length is
    // taken through std::string.
    CFont* old = font && font->GetSafeHandle() ? dc.SelectObject(font) : nullptr;
    const int width = dc.GetTextExtent(text, static_cast<int>(std::string(text).size())).cx;
    if (old)
        dc.SelectObject(old);
    return width;
}
} // namespace

// ---------------------------------------------------------------- record --

CUGCTMail::CUGCTMail()
    : m_rowBrush(RGB(255, 255, 255)), m_gridLinePen(PS_SOLID, 1, RGB(234, 225, 226)),
      m_selectionBrush(RGB(49, 106, 197))
{
    // Both fonts are 14 units high. Weight 500 is used for read mail and 900 for unread.
    m_normalFont.CreateFont(14, 0, 0, 0, 500, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
    m_boldFont.CreateFont(14, 0, 0, 0, 900, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
    // Icons are 17 by 15, 24-bit with a mask. The list starts empty and grows by 10.
    m_iconList.Create(17, 15, ILC_COLOR24 | ILC_MASK, 0, 10);
}

CUGCTMail::~CUGCTMail() = default;

void CUGCTMail::ParseItem(MailItem* item, CUGCell* cell)
{
    if (!item)
        return;
    // A cell without a text property passes null text. The current time, in seconds, is handed to
    // MailItemFromText as well.
    const char* text = cell && cell->TestProperty(CELLPROP_TEXT) ? cell->GetDisplayText() : nullptr;
    *item = MailItemFromText(text, static_cast<long long>(std::time(nullptr)));
}

void CUGCTMail::WriteItem(const MailItem& item, int column, int row, CUGCell* cell)
{
    WriteMailItem(m_grid, item, column, row, cell);
}

void WriteMailItem(CUGCtrl* grid, const MailItem& item, int column, int row, CUGCell* cell)
{
    if (!cell)
        return;
    // The cell's text is always replaced, but the cell is written back only when a grid is given.
    cell->SetString(MailItemToText(item).c_str());
    if (grid)
        grid->WriteCell(column, row, cell);
}

bool CUGCTMail::LoadImageList(UINT bitmapId, int imageWidth, int list, COLORREF mask)
{
    if (list != UGMAIL_ICON_LIST && list != UGMAIL_FLAG_LIST)
        return false;
    CImageList& images = *GetImageList(list);
    // The old list is deleted before loading, so any later failure leaves the list empty.
    images.DeleteImageList();
    CBitmap bitmap;
    BITMAP info = {};
    if (imageWidth <= 0 || !bitmap.LoadBitmap(bitmapId) || !bitmap.GetBitmap(&info))
        return false;
    // The strip is cut from the left into whole images. A 170-pixel strip with imageWidth 16 gives
    // 10 images. A strip narrower than one image gives an empty list and still returns true.
    const int count = info.bmWidth / imageWidth;
    if (!images.Create(imageWidth, info.bmHeight, ILC_COLOR32 | ILC_MASK, count, 10))
        return false;
    // The list cuts the strip into images of its width from the left.
    if (count > 0)
        ImageList_AddMasked(images.GetSafeHandle(), static_cast<HBITMAP>(bitmap.GetSafeHandle()), mask);
    return true;
}

// Returns 0 for an unknown list and -1 when the bitmap or list has no handle. Otherwise it returns
// ImageList_AddMasked's index, which is -1 on failure.
int CUGCTMail::AddImage(CBitmap* bitmap, int list, COLORREF mask)
{
    if (list != UGMAIL_ICON_LIST && list != UGMAIL_FLAG_LIST)
        return 0;
    CImageList& images = *GetImageList(list);
    if (!bitmap || !bitmap->GetSafeHandle() || !images.GetSafeHandle())
        return -1;
    return ImageList_AddMasked(images.GetSafeHandle(), static_cast<HBITMAP>(bitmap->GetSafeHandle()), mask);
}

int CUGCTMail::SetFlagIcons(int first, int second)
{
    // Any negative value is stored as -1, which turns flag toggling off through CanToggle.
    m_flagIconA = first < 0 ? -1 : first;
    m_flagIconB = second < 0 ? -1 : second;
    return 0;
}

int CUGCTMail::SetMarkerBitmap(HBITMAP bitmap)
{
    // The previous bitmap is deleted. The new handle is attached, so this object owns it from now
    // on; a null handle just clears the marker.
    m_markerBitmap.DeleteObject();
    if (bitmap)
        m_markerBitmap.Attach(bitmap);
    return 0;
}

int CUGCTMail::FlagWidth() const
{
    return IconSize(m_flagList).cx;
}

bool CUGCTMail::SubjectFits(const MailItem& item)
{
    // With no grid window, CClientDC gets a DC for the whole screen.
    CClientDC dc(m_grid && m_grid->GetSafeHwnd() ? m_grid : nullptr);
    const int subject = TextWidth(dc, &m_normalFont, item.subject.c_str());
    const int column = m_grid ? m_grid->ColumnWidth(0) : 0;
    // The subject fits when it is no wider than column 0 minus the icon, the flag and 22 pixels. A
    // 200-pixel column with a 17-pixel icon and a 16-pixel flag leaves 145.
    return subject <= column - IconSize(m_iconList).cx - FlagWidth() - 22;
}

// ----------------------------------------------------------------- input --

bool CUGCTMail::CanToggle() const
{
    // Toggling needs a flag list and two valid flag images.
    return m_flagList.GetSafeHandle() && m_flagIconA >= 0 && m_flagIconB >= 0;
}

bool CUGCTMail::InFlagColumn(const RECT& rect, POINT point) const
{
    // The flag strip is the rightmost FlagWidth pixels of the cell.
    return point.x > rect.right - FlagWidth();
}

int CUGCTMail::OnClick(int column, int row, int down, RECT* rect, POINT* point)
{
    if (!down || !rect || !point || !m_grid || !CanToggle() || !InFlagColumn(*rect, *point))
        return 0;
    CUGCell cell;
    // The stored cell is read, so the toggle starts from the saved text.
    m_grid->ReadStoredCell(column, row, &cell);
    MailItem item;
    ParseItem(&item, &cell);
    // Alternates between the two flags. With A = 0 and B = 1, 0 becomes 1 and 1 becomes 0; any
    // other value, such as 5, becomes A.
    item.flagIcon = item.flagIcon == m_flagIconA ? m_flagIconB : m_flagIconA;
    WriteItem(item, column, row, &cell);
    NotifyGrid(m_typeIndex, column, row, CELLTYPE_EVENT_MAIL_FLAG_TOGGLED, 0);
    InvalidateGrid(m_grid);
    return 1;
}

int CUGCTMail::OnRightClick(int column, int row, int down, RECT* rect, POINT* point)
{
    // Only a press in the flag strip while toggling is possible asks for the flag menu. Every
    // other case, a button-up included, asks for the row menu.
    const bool onFlag = down && rect && point && CanToggle() && InFlagColumn(*rect, *point);
    NotifyGrid(m_typeIndex, column, row, onFlag ? CELLTYPE_EVENT_MAIL_FLAG_MENU : CELLTYPE_EVENT_MAIL_MENU,
               reinterpret_cast<LONG_PTR>(point));
    return 1;
}

// --------------------------------------------------------------- drawing --

void CUGCTMail::OnDrawCell(CDC* dc, RECT* rect, int column, int row, CUGCell* cell, int selected, int current)
{
    if (!dc || !rect || !cell)
        return;
    if (!m_fixedVisualStyle)
        m_useVisualStyle = cell->GetUseVisualStyle();
    const RECT r = *rect;
    // A row counts as highlighted when it is selected or current. The fill, the icon background
    // and the text colour all follow this.
    const bool highlighted = selected || current;
    dc->FillRect(&r, highlighted ? &m_selectionBrush : &m_rowBrush);
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    const COLORREF oldColour = dc->GetTextColor();

    MailItem item;
    ParseItem(&item, cell);
    const SIZE icon = IconSize(m_iconList);
    if (m_iconList.GetSafeHandle())
    {
        ImageList_SetBkColor(m_iconList.GetSafeHandle(), highlighted ? kIconBackSelected : RGB(255, 255, 255));
        // Icon indexes outside the list are skipped, so bad text draws no icon.
        if (item.icon >= 0 && item.icon < m_iconList.GetImageCount())
            ImageList_Draw(m_iconList.GetSafeHandle(), item.icon, dc->m_hDC, r.left + 5, r.top + 5, ILD_NORMAL);
    }
    const int flagWidth = FlagWidth();
    if (m_flagList.GetSafeHandle() && item.flagIcon >= 0 && item.flagIcon < m_flagList.GetImageCount())
        ImageList_Draw(m_flagList.GetSafeHandle(), item.flagIcon, dc->m_hDC, r.right - flagWidth, r.top,
                       ILD_TRANSPARENT);

    // Unread mail is drawn in the bold font.
    CFont* oldFont = dc->SelectObject(item.read ? &m_normalFont : &m_boldFont);
    dc->SetTextColor(highlighted ? RGB(255, 255, 255) : RGB(0, 0, 0));
    // The text area begins 12 pixels past the icon and ends at the flag strip.
    RECT line = {r.left + icon.cx + 12, r.top + 4, r.right - flagWidth, r.bottom};
    const UINT format = DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS;
    const CSize sender = dc->GetTextExtent(item.sender.c_str(), static_cast<int>(item.sender.size()));
    dc->DrawText(item.sender.c_str(), static_cast<int>(item.sender.size()), &line, format);
    const CSize time = dc->GetTextExtent(item.timeText.c_str(), static_cast<int>(item.timeText.size()));
    // The time ends 4 pixels before the flag but never runs into the sender.
    RECT timeRect = line;
    // With a line from 30 to 200, a time 40 wide and a sender 100 wide, the time starts at
    // max(156, 134) = 156. With a sender 150 wide it starts at 184 and is cut short with an
    // ellipsis.
    timeRect.left = std::max<LONG>(line.right - time.cx - 4, line.left + sender.cx + 4);
    if (timeRect.left < timeRect.right)
        dc->DrawText(item.timeText.c_str(), static_cast<int>(item.timeText.size()), &timeRect, format);

    // The subject on the second line, below the sender's.
    const int lineHeight = std::max<LONG>(sender.cy, dc->GetTextExtent("Ag", 2).cy);
    dc->SelectObject(&m_normalFont);
    RECT subject = {line.left, line.top + lineHeight + 2, line.right, r.bottom};
    // The marker sits at the bottom right of the subject area, which is narrowed by the marker's
    // width. White is made transparent; if that fails, the bitmap is copied opaque.
    if (!item.markerText.empty() && m_markerBitmap.GetSafeHandle())
    {
        BITMAP info = {};
        m_markerBitmap.GetBitmap(&info);
        subject.right -= info.bmWidth;
        CDC memory;
        if (memory.CreateCompatibleDC(dc))
        {
            CBitmap* old = memory.SelectObject(&m_markerBitmap);
            const int x = subject.right, y = r.bottom - info.bmHeight;
            if (!CallTransparentBlt(dc->m_hDC, x, y, info.bmWidth, info.bmHeight, memory.m_hDC, 0, 0, info.bmWidth,
                                    info.bmHeight, RGB(255, 255, 255)))
                dc->BitBlt(x, y, info.bmWidth, info.bmHeight, &memory, 0, 0, SRCCOPY);
            memory.SelectObject(old);
        }
    }
    // The subject is skipped when its area has become empty.
    if (subject.left < subject.right && subject.top < subject.bottom)
        dc->DrawText(item.subject.c_str(), static_cast<int>(item.subject.size()), &subject, format);

    // Light grid lines are drawn along the cell's bottom and right edges.
    CPen* oldPen = dc->SelectObject(&m_gridLinePen);
    dc->MoveTo(r.left, r.bottom - 1);
    dc->LineTo(r.right, r.bottom - 1);
    dc->MoveTo(r.right - 1, r.top);
    dc->LineTo(r.right - 1, r.bottom);
    dc->SelectObject(oldPen);
    dc->SelectObject(oldFont);
    dc->SetTextColor(oldColour);
    dc->SetBkMode(oldMode);
}

// ---------------------------------------------------------------- header --

namespace
{
struct Arrangement
{
    const char* caption;
    const char* order;
    const char* reversed;
};
// Indexed by arrangement number. Each entry holds the caption and the order texts for the normal
// and the reversed sort.
const Arrangement kArrangements[] = {
    {"Arranged By: Date", "Newest on top", "Oldest on top"},
    {"Arranged By: Conversation", "A on top", "Z on top"},
    {"Arranged By: From", "A on top", "Z on top"},
    {"Arranged By: To", "A on top", "Z on top"},
    {"Arranged By: Size", "Largest on top", "Smallest on top"},
    {"Arranged By: Subject", "A on top", "Z on top"},
    {"Arranged By: Type", "A on top", "Z on top"},
    {"Arranged By: Flag", "Red on top", "Unflagged on top"},
    {"Arranged By: Attachments", "With on top", "None on top"},
    {"Arranged By: Importance", "A on top", "Z on top"},
    {"Arranged By: Categories", "A on top", "Z on top"},
};
const int kArrangementCount = sizeof kArrangements / sizeof kArrangements[0];

void HorizontalRow(CDC* dc, const RECT& r, int y, COLORREF colour)
{
    // Rows outside the cell are skipped, so a short cell gets only part of the bottom shading.
    if (y >= r.top && y < r.bottom)
        ugdraw::FillSolid(dc, {r.left, y, r.right, y + 1}, colour);
}
} // namespace

CUGCTMailSort::CUGCTMailSort() : m_whitePen(PS_SOLID, 1, RGB(255, 255, 255)), m_greyPen(PS_SOLID, 1, RGB(172, 168, 153))
{
    m_headerFont.CreateFont(14, 0, 0, 0, 500, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
}

int CUGCTMailSort::SetArrangement(int arrangement)
{
    // Any value is stored. Values outside the table show an empty caption with the "A on top" or
    // "Z on top" text.
    m_arrangement = arrangement;
    return 0;
}

const char* CUGCTMailSort::Caption(int arrangement)
{
    return arrangement >= 0 && arrangement < kArrangementCount ? kArrangements[arrangement].caption : "";
}

const char* CUGCTMailSort::OrderText(int arrangement, bool reversed)
{
    if (arrangement >= 0 && arrangement < kArrangementCount)
        return reversed ? kArrangements[arrangement].reversed : kArrangements[arrangement].order;
    return reversed ? "Z on top" : "A on top";
}

int CUGCTMailSort::OnClick(int column, int row, int down, RECT* rect, POINT* point)
{
    if (!down || !rect || !point)
        return 0;
    CClientDC dc(m_grid && m_grid->GetSafeHwnd() ? m_grid : nullptr);
    // The split point is measured from the date arrangement's texts, whatever the arrangement.
    // With a right edge of 300 and a text 80 wide, clicks left of 180 ask for the caption menu and
    // clicks to the right of it reverse the order.
    const int width = TextWidth(dc, &m_headerFont, m_reversed ? "Oldest on top" : "Newest on top");
    if (point->x < rect->right - width - 40)
    {
        NotifyGrid(m_typeIndex, column, row, CELLTYPE_EVENT_SORT_CAPTION, reinterpret_cast<LONG_PTR>(point));
        return 0;
    }
    m_reversed = m_reversed ? 0 : 1;
    NotifyGrid(m_typeIndex, column, row, CELLTYPE_EVENT_SORT_ORDER_TOGGLED, reinterpret_cast<LONG_PTR>(point));
    InvalidateGrid(m_grid);
    return 1;
}

int CUGCTMailSort::OnRightClick(int column, int row, int down, RECT* rect, POINT* point)
{
    // A right click anywhere in the header reports the caption event with the point.
    NotifyGrid(m_typeIndex, column, row, CELLTYPE_EVENT_SORT_CAPTION, reinterpret_cast<LONG_PTR>(point));
    return 1;
}

void CUGCTMailSort::OnDrawCell(CDC* dc, RECT* rect, int column, int row, CUGCell* cell, int selected, int current)
{
    if (!dc || !rect)
        return;
    if (cell && !m_fixedVisualStyle)
        m_useVisualStyle = cell->GetUseVisualStyle();
    const RECT r = *rect;
    ugdraw::FillSolid(dc, r, RGB(236, 233, 216));
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    // Three bottom rows, darkening toward the edge, shade the header's lower border.
    HorizontalRow(dc, r, r.bottom - 3, RGB(220, 216, 200));
    HorizontalRow(dc, r, r.bottom - 2, RGB(210, 207, 190));
    HorizontalRow(dc, r, r.bottom - 1, RGB(197, 194, 178));

    CFont* oldFont = dc->SelectObject(&m_headerFont);
    const COLORREF oldColour = dc->SetTextColor(RGB(0, 0, 0));
    const char* caption = Caption(m_arrangement);
    const char* order = OrderText(m_arrangement, m_reversed != 0);
    const int cw = dc->GetTextExtent(caption, static_cast<int>(std::string(caption).size())).cx;
    const int ow = dc->GetTextExtent(order, static_cast<int>(std::string(order).size())).cx;
    const int width = ugdraw::Width(r);
    // Laid out from the cell's left edge, in whatever column it stands.
    const int d = r.left + std::min(width - 15, std::max(width - ow - 40, cw + 10));
    const UINT format = DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS;
    RECT captionRect = {r.left + 2, r.top + 2, d, r.bottom};
    if (captionRect.left < captionRect.right)
        dc->DrawText(caption, -1, &captionRect, format);
    // A two-pixel divider, grey then white, stands at d.
    ugdraw::FillSolid(dc, {d, r.top + 2, d + 1, r.bottom - 4}, RGB(172, 168, 153));
    ugdraw::FillSolid(dc, {d + 1, r.top + 2, d + 2, r.bottom - 4}, RGB(255, 255, 255));
    // The order text stops 14 pixels short of the edge, leaving room for the arrow.
    RECT orderRect = {d + 4, r.top + 2, r.right - 14, r.bottom};
    if (orderRect.left < orderRect.right)
        dc->DrawText(order, -1, &orderRect, format);

    // The arrow is built from white and grey polylines in the rightmost 14 pixels, with a
    // different shape for each sort direction.
    const int R = r.right, T = r.top;
    CPen* oldPen = dc->SelectObject(&m_whitePen);
    if (m_reversed)
    {
        const POINT white[] = {{R - 11, T + 12}, {R - 4, T + 12}, {R - 4, T + 11}, {R - 5, T + 11}, {R - 5, T + 9},
                               {R - 6, T + 9},   {R - 6, T + 7},  {R - 7, T + 7},  {R - 7, T + 5}};
        const POINT grey[] = {{R - 8, T + 6},  {R - 8, T + 7},   {R - 9, T + 7},   {R - 9, T + 9},
                              {R - 10, T + 9}, {R - 10, T + 11}, {R - 11, T + 11}, {R - 11, T + 13}};
        dc->Polyline(white, sizeof white / sizeof white[0]);
        dc->SelectObject(&m_greyPen);
        dc->Polyline(grey, sizeof grey / sizeof grey[0]);
    }
    else
    {
        const POINT white[] = {{R - 5, T + 7},  {R - 6, T + 7},  {R - 6, T + 9}, {R - 7, T + 9},
                               {R - 7, T + 11}, {R - 8, T + 11}, {R - 8, T + 13}};
        const POINT grey[] = {{R - 9, T + 12}, {R - 9, T + 11}, {R - 10, T + 11}, {R - 10, T + 9}, {R - 11, T + 9},
                              {R - 11, T + 7}, {R - 12, T + 7}, {R - 12, T + 6},  {R - 4, T + 6}};
        dc->Polyline(white, sizeof white / sizeof white[0]);
        dc->SelectObject(&m_greyPen);
        dc->Polyline(grey, sizeof grey / sizeof grey[0]);
    }
    dc->SelectObject(oldPen);
    dc->SelectObject(oldFont);
    dc->SetTextColor(oldColour);
    dc->SetBkMode(oldMode);
}
