// A small pop-up list of texts that opens under (or above) a button, lets the
// user pick one with the mouse or the keys and hands it to the export dialog
// that owns the button. Used for the dialog's change of all units.
#pragma once

#include "afxwin.h"
#include "afxcoll.h"
#include "afxgdi.h"

class CComboButton : public CWnd
{
public:
    CComboButton();
    ~CComboButton() override;

    // Shows the items for the owner button (its screen rectangle), the
    // initial item highlighted (the first when the index names none), in the
    // font (the parent's when null) on the background (the parent's when 0).
    void ShowList(const CStringList& items, int ownerLeft, int ownerTop, int ownerRight, int ownerBottom, CWnd* parent,
                  int initialIndex, CFont* font, COLORREF background);
    // Takes an item (-1: the highlighted one): hides the list and hands the
    // item's text to the owner's export dialog.
    void SelectItem(int index);
    void Hide();
    CString GetSelectedText() const;
    int GetHighlightIndex() const { return m_highlight; }
    int GetRowHeight() const { return m_itemHeight + 2 * m_marginY; }

    // Where a list of that size goes: below the owner when it fits above the
    // desktop's bottom edge, else above it; shifted left to end at the
    // desktop's right edge.
    static CRect PlaceList(const RECT& owner, int width, int height, const RECT& desktop);
    static CSize MeasureItems(CWnd* window, CFont* font, const CStringList& items);

protected:
    afx_msg int OnMouseActivate(CWnd* desktop, UINT hitTest, UINT message);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg void OnKillFocus(CWnd* newWindow);
    afx_msg void OnKeyDown(UINT key, UINT repeat, UINT flags);
    afx_msg void OnPaint();

private:
    int m_marginX = 4;
    int m_marginY = 2;
    CFont m_font;
    int m_highlight = -1;
    int m_itemHeight = 0;
    CBrush m_backgroundBrush;
    CBrush m_highlightBrush;
    CStringList m_items;
    COLORREF m_background = 0;
    COLORREF m_highlightColor = 0;
    HWND m_parent = nullptr;

    DECLARE_MESSAGE_MAP()
};
