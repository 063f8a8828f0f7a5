// CUGPopupBox: the drop-list cell type's choice list, a borderless modal
// popup under (or above) the cell that holds the mouse while it is open.
#pragma once

#include "afxwin.h"

class CUGCtrl;
class CUGCellType;
class CUGDropListType;

class CUGPopupBox : public CDialog
{
public:
    CUGPopupBox();
    ~CUGPopupBox() override;

    // Runs the list modally; answers when it closed (1 chosen, 2 cancelled,
    // -1 when it could not be shown). unused is accepted and ignored.
    INT_PTR ShowList(CStringList* choices, RECT* cellRect, CWnd* parent, int unused, int index, CFont* font,
                     COLORREF backColor);
    // Chooses the line (-1: the highlighted one) and writes it into the list cell.
    int ChooseItem(int index);
    int CancelList();
    CString GetItemText();
    // Widest and tallest choice in the font.
    static void MeasureItems(CDC* dc, CFont* font, CStringList* choices, int* width, int* height);

    // Who the popup reports to: set by the drop-list type before ShowList.
    void SetOwner(CUGCtrl* grid, CUGDropListType* type, int typeIndex, int* listColumn, int* listRow);
    int IsActive() const { return m_active; }
    int GetHighlighted() const { return m_highlighted; }
    int GetLineHeight() const { return m_lineHeight; }
    int GetChoiceCount() const { return m_choices.GetCount(); }
    RECT GetPlacement() const { return m_windowRect; }
    // Lines shown at once: a list longer than the desktop scrolls.
    int GetVisibleLines() const { return m_visibleLines; }
    int GetFirstShown() const { return m_firstShown; }

    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    afx_msg void OnPaint();
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnKillFocus(CWnd* newWnd);
    afx_msg int OnMouseActivate(CWnd* topParent, UINT hitTest, UINT message);
    afx_msg BOOL OnMouseWheel(UINT flags, short delta, CPoint point);
    DECLARE_MESSAGE_MAP()

private:
    void Highlight(int index);
    void RepaintListCell();
    void GiveFocusBack();

    int m_hPadding = 4;
    int m_vPadding = 2;
    int m_highlighted = -1;
    unsigned char m_chosen = 0;
    int m_lineHeight = 0;
    RECT m_windowRect = {};
    CWnd* m_parent = nullptr;
    CFont m_font;
    CBrush m_backBrush;
    CBrush m_highlightBrush;
    CStringList m_choices;
    COLORREF m_backColor = 0;
    COLORREF m_highlightColor = 0;
    CUGDropListType* m_type = nullptr;
    int m_typeIndex = -1;
    CUGCtrl* m_grid = nullptr;
    int* m_listRow = nullptr;
    int* m_listColumn = nullptr;
    unsigned char m_active = 0;
    int m_visibleLines = 0;
    int m_firstShown = 0;
    // The in-memory template: a popup without controls.
    alignas(4) unsigned char m_template[32] = {};
};

// The list-box form of the choice list: a child of the cell area under the
// cell that closes when it loses the focus.
class CUGLstBox : public CListBox
{
public:
    void SetOwner(CUGCtrl* grid, CUGCellType* type, int typeIndex, int* listColumn, int* listRow);
    // Writes the selected line into the list cell and hands the focus back.
    int ChooseItem();

protected:
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    afx_msg void OnKeyDown(UINT key, UINT repeat, UINT flags);
    afx_msg void OnKillFocus(CWnd* newWnd);
    afx_msg UINT OnGetDlgCode() { return DLGC_WANTALLKEYS; }
    DECLARE_MESSAGE_MAP()

private:
    CUGCtrl* m_grid = nullptr;
    CUGCellType* m_type = nullptr;
    int m_typeIndex = -1;
    int* m_listColumn = nullptr;
    int* m_listRow = nullptr;
    int m_chosen = 0;
};
