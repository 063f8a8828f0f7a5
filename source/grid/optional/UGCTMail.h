// CUGCTMail: one row of a mail-folder list drawn from the MailItem packed
// into the cell's text: an icon, the sender and the time on the first line,
// the subject on the second, a flag icon at the right and a marker picture
// for a message with a marker text. A left press on the flag toggles it
// between flag icons A and B.
#pragma once

#include "MailItem.h"
#include "UGCellType.h"
#include "afxcmn.h"

enum
{
    CELLTYPE_EVENT_MAIL_FLAG_MENU = 0,
    CELLTYPE_EVENT_MAIL_MENU = 1,
    CELLTYPE_EVENT_MAIL_FLAG_TOGGLED = 2,
};

// The image lists of a mail row.
enum
{
    UGMAIL_ICON_LIST = 0,
    UGMAIL_FLAG_LIST = 1,
};

class CUGCTMail : public CUGCellType
{
public:
    CUGCTMail();
    ~CUGCTMail() override;

    void ParseItem(MailItem* item, CUGCell* cell);
    void WriteItem(const MailItem& item, int column, int row, CUGCell* cell);
    // Cuts the bitmap resource into images of the width from the left; true
    // when the list was made.
    bool LoadImageList(UINT bitmapId, int imageWidth, int list, COLORREF mask);
    // The index of the added image, -1 when it could not be added, 0 for a
    // list number other than the two.
    int AddImage(CBitmap* bitmap, int list, COLORREF mask);
    // Whether the subject fits beside the icons in the first column.
    bool SubjectFits(const MailItem& item);

    // The two flag images a click toggles between (-1: no toggling).
    int SetFlagIcons(int first, int second);
    int GetFlagIconA() const { return m_flagIconA; }
    int GetFlagIconB() const { return m_flagIconB; }
    // The picture of a message with a marker text; the type takes the bitmap.
    int SetMarkerBitmap(HBITMAP bitmap);
    CImageList* GetImageList(int list) { return list == UGMAIL_FLAG_LIST ? &m_flagList : &m_iconList; }

    int OnClick(int column, int row, int down, RECT* rect, POINT* point) override;
    int OnRightClick(int column, int row, int down, RECT* rect, POINT* point) override;
    void OnDrawCell(CDC* dc, RECT* rect, int column, int row, CUGCell* cell, int selected, int current) override;

private:
    int FlagWidth() const;
    bool CanToggle() const;
    bool InFlagColumn(const RECT& rect, POINT point) const;

    CBrush m_rowBrush;
    CPen m_gridLinePen;
    CBrush m_selectionBrush;
    CFont m_normalFont;
    CFont m_boldFont;
    CImageList m_iconList;
    CImageList m_flagList;
    int m_flagIconA = -1;
    int m_flagIconB = -1;
    CBitmap m_markerBitmap;
};

// CUGCTMail::WriteItem for the grid given.
void WriteMailItem(CUGCtrl* grid, const MailItem& item, int column, int row, CUGCell* cell);

// CUGCTMailSort: the header above a mail list: "Arranged By" with the
// arrangement at the left, the order ("Newest on top", ...) and an arrow at
// the right; a press on the order part reverses it.
enum
{
    CELLTYPE_EVENT_SORT_CAPTION = 0,
    CELLTYPE_EVENT_SORT_ORDER_TOGGLED = 1,
};

class CUGCTMailSort : public CUGCellType
{
public:
    CUGCTMailSort();

    int SetArrangement(int arrangement);
    int GetArrangement() const { return m_arrangement; }
    int IsReversed() const { return m_reversed; }
    // The arrangement's caption and the order text for the reversed flag.
    static const char* Caption(int arrangement);
    static const char* OrderText(int arrangement, bool reversed);

    int OnClick(int column, int row, int down, RECT* rect, POINT* point) override;
    int OnRightClick(int column, int row, int down, RECT* rect, POINT* point) override;
    void OnDrawCell(CDC* dc, RECT* rect, int column, int row, CUGCell* cell, int selected, int current) override;

private:
    unsigned char m_reversed = 0;
    CFont m_headerFont;
    CPen m_whitePen;
    CPen m_greyPen;
    int m_arrangement = 0;
};
