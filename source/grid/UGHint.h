// The hint: a small top-most popup showing one line of text next to a
// point of the grid, held inside the grid's client area.
#pragma once

#include "afxwin.h"

#include "UGGridWindows.h"

enum
{
    UG_HINT_ALIGNLEFT = 1,
    UG_HINT_ALIGNRIGHT = 2,
    UG_HINT_ALIGNCENTER = 4,
    UG_HINT_ALIGNTOP = 8,
    UG_HINT_ALIGNBOTTOM = 16,
    UG_HINT_ALIGNVCENTER = 32,
};

class CUGHint : public CWnd, public CUGChildLink
{
public:
    // 1 when made; without a brush the tooltip background colour fills it.
    BOOL Create(HBRUSH background = nullptr);
    int SetText(const char* text, int redraw);
    const CString& GetText() const { return m_text; }
    int SetTextColor(COLORREF colour);
    int SetBackColor(COLORREF colour);
    int SetAlignment(int flags);
    int GetAlignment() const { return m_alignment; }
    int SetFont(HFONT font);
    int GetLineHeight() const { return m_lineHeight; }
    int MoveHint(int x, int y, int minWidth);
    int Hide();
    int Show();

protected:
    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()

private:
    int MeasureHeight(const char* sample);

    CString m_text;
    COLORREF m_textColor = RGB(0, 0, 0);
    COLORREF m_backColor = RGB(255, 255, 224);
    int m_alignment = UG_HINT_ALIGNLEFT;
    HFONT m_font = nullptr;
    int m_lineHeight = 0;
};
