// The grid's child windows: the cell area, the column and row headings and
// the corner button. Each knows its grid and the sheet it shows, draws its
// cells through their cell types and answers the mouse (the cell area also
// the keys). The scroll bars, hint, sheet tabs and in-cell editors have
// headers of their own.
#pragma once

#include "afxwin.h"

#include "UGCell.h"
#include "UGEditBase.h"
#include "UGPaintRangeList.h"

class CUGCellType;
class CUGCtrl;
class CUGGridInfo;

// What every child shares: its grid, the current sheet, and the section
// number the grid's notifications name it by.
class CUGChildLink
{
public:
    void SetGridLink(CUGCtrl* grid, CUGGridInfo* sheet)
    {
        m_ctrl = grid;
        m_GI = sheet;
    }
    CUGCtrl* GetGridCtrl() const { return m_ctrl; }
    CUGGridInfo* GetGridInfo() const { return m_GI; }

protected:
    // Asks the program for the help topic of a cell of a section and opens
    // it; topic 0 names no help and opens nothing. Answers the topic.
    int OpenHelpTopic(int column, int row, int section) const;
    // Help for windows that show no cells of their own (tab bar, scroll
    // bars): about the current cell, for requests about a window only.
    BOOL HelpOnCurrentCell(const HELPINFO* info, int section) const;
    LRESULT TopicOfCurrentCell(int section) const;

    CUGCtrl* m_ctrl = nullptr;
    CUGGridInfo* m_GI = nullptr;
};

// A child window of the grid's own class that fills itself with the grid's
// background colour of its section.
class CUGSectionWnd : public CWnd, public CUGChildLink
{
public:
    // style: added to WS_CHILD | WS_VISIBLE when the window is made.
    explicit CUGSectionWnd(int section, DWORD style = 0) : m_section(section), m_style(style) {}
    BOOL CreateChild(CWnd* parent, UINT id);
    int GetSection() const { return m_section; }

    // The cell that help and tooltips speak of at a point of this window:
    // 0 and the cell, or 1 over no cell.
    virtual int CellUnderPoint(POINT point, int* column, int* row);
    // Tooltips are per cell: moving onto another cell answers no tool (and
    // hides a tip on show); resting on the same cell answers one tool for
    // the whole window, whose text is asked for on TTN_NEEDTEXTA.
    INT_PTR OnToolHitTest(CPoint point, tagTOOLINFOA* info) const override;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT cs);
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC*) { return TRUE; }
    afx_msg BOOL OnHelpInfo(HELPINFO* info);
    afx_msg LRESULT OnHelpHitTest(WPARAM, LPARAM lParam);
    afx_msg BOOL OnToolTipNeedText(UINT id, NMHDR* hdr, LRESULT* result);
    DECLARE_MESSAGE_MAP()

    // What the headings and the corner share.
    static HCURSOR CursorOr(HCURSOR cursor, const char* fallback);
    // The pointer over a window ready to size (north-south when rows are
    // sized, else west-east) or not (the arrow), the sheet's cursors first.
    HCURSOR SizingCursor(bool ready, bool rows) const;
    // The cell's type, the grid's first one when it names none.
    CUGCellType* CellTypeOf(CUGCell* cell) const;
    // A click on a heading leaves the focus in the cell area.
    void FocusCells() const;

private:
    int m_section;
    DWORD m_style;
    // The cell of the last tooltip hit test.
    mutable int m_tipColumn = 0;
    mutable int m_tipRow = 0;
    mutable bool m_tipCellKnown = false;
};

class CUGGrid : public CUGSectionWnd
{
public:
    CUGGrid();
    ~CUGGrid() override;
    // Double-buffer mode 1 paints through an off-screen bitmap; 1 when the
    // bitmap could not be made (the mode is then 0).
    int SetDoubleBufferMode(int mode);
    int GetDoubleBufferMode() const { return m_doubleBufferMode; }
    int CellUnderPoint(POINT point, int* column, int* row) override;
    void RedrawAll();
    int HasFocus() const { return m_hasFocus; }

    // ---- painting ----
    // Scrolls what is drawn by the change of the first visible column and
    // row and paints the cells listed, the uncovered ones and the moved
    // current cell.
    virtual void RedrawChanged();
    void RepaintCell(int column, int row);
    void RepaintRow(int row);
    void RepaintColumn(int column);
    void RepaintRange(int firstColumn, int firstRow, int lastColumn, int lastRow);
    // Paints the listed cells within the rectangle now.
    void PaintRectNow(RECT* rect);
    // The painting core: the listed cells into memDC when given (then copied
    // to dc), else into dc.
    virtual void DrawCells(CDC* dc, CDC* memDC);
    CUGPaintRangeList* GetRepaintRangeList() { return &m_paintRanges; }
    // The next paint draws every cell.
    void ForceFullRepaint() { m_fullRepaint = 1; }

protected:
    // Input: mouse, keys, wheel and focus.
    afx_msg UINT OnGetDlgCode();
    afx_msg void OnSetFocus(CWnd* oldWnd);
    afx_msg void OnKillFocus(CWnd* newWnd);
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT flags, CPoint point);
    afx_msg void OnRButtonDown(UINT flags, CPoint point);
    afx_msg void OnRButtonUp(UINT flags, CPoint point);
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg BOOL OnMouseWheel(UINT flags, short delta, CPoint point);
    afx_msg void OnKeyDown(UINT key, UINT repeat, UINT flags);
    afx_msg void OnKeyUp(UINT key, UINT repeat, UINT flags);
    afx_msg void OnChar(UINT character, UINT repeat, UINT flags);
    afx_msg void OnCaptureChanged(CWnd* wnd);
    afx_msg BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
    afx_msg int OnMouseActivate(CWnd* topLevel, UINT hitTest, UINT message);
    afx_msg void OnVScroll(UINT code, UINT position, CScrollBar* bar);
    afx_msg void OnHScroll(UINT code, UINT position, CScrollBar* bar);
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg LRESULT OnThemeChanged(WPARAM, LPARAM);
    DECLARE_MESSAGE_MAP()

    CUGPaintRangeList m_paintRanges;
    CBitmap* m_bitmap = nullptr;
    CUGCell m_cell;

private:
    void DragSelect(CPoint point, UINT flags);
    int m_buttonDown = 0;
    int m_keyRepeatCount = 0;
    int m_hasFocus = 0;
    int m_typeOwnsPointer = 0;
    int m_dragging = 0;
    bool MakeBitmap();
    bool IsCovered();
    void ListAll();
    void ListCurrent();
    // Draws the listed cells, through the off-screen bitmap when there is
    // one, and empties the list.
    void DrawListed(CDC* dc);

    int m_doubleBufferMode = 0;
    int m_fullRepaint = 1;
    int m_drawing = 0;
    // What the pixels on the screen show: the first visible column and row
    // (-1 before the first paint) and the locked counts.
    int m_paintedLeftCol = -1;
    int m_paintedTopRow = -1;
    int m_paintedLockedColumns = 0;
    int m_paintedLockedRows = 0;
};

// The column headings above the cell area: draw the heading rows through
// their cell types, size columns and heading rows with the mouse, report
// clicks, and move a column by dragging it when swapping is on.
class CUGTopHdg : public CUGSectionWnd
{
public:
    CUGTopHdg();
    void Refresh();
    void OnViewMoved();
    int GetCellRect(int* column, int* row, RECT* rect);
    // 0 and the heading cell under the point; 1 with -1, -1 off the cells.
    int HitTest(POINT point, int* column, int* row, RECT* rect);
    int CellUnderPoint(POINT point, int* column, int* row) override;

protected:
    afx_msg void OnPaint();
    afx_msg BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT flags, CPoint point);
    afx_msg void OnRButtonDown(UINT flags, CPoint point);
    afx_msg void OnRButtonUp(UINT flags, CPoint point);
    afx_msg void OnCaptureChanged(CWnd* wnd);
    DECLARE_MESSAGE_MAP()

private:
    void Hover(CPoint point);
    void DragTo(CPoint point);
    void EndSizing();
    void TellWidthSet();
    void MoveColumnTo(CPoint point);
    void DropColumn();
    void ScrollWhileOutside(CPoint point);
    void DrawTrackingLine(const RECT* rect);
    // Tells the heading cell's type and then the grid of a mouse message
    // over it.
    void ReportClick(CPoint point, UINT message);

    CUGCell m_cell;
    int m_isSizing = 0;
    int m_canSize = 0;
    int m_sizingHeadingRow = 0;
    int m_index = 0;
    int m_startSize = 0;
    int m_startPos = 0;
    int m_startTotal = 0;
    RECT m_trackRect = {-1, 0, -1, 0};
    int m_dragSource = -1;
    int m_dropPosition = -1;
};

// The row headings left of the cell area: the mirror of the column
// headings with rows, side-heading columns and no column moving.
class CUGSideHdg : public CUGSectionWnd
{
public:
    CUGSideHdg();
    void Refresh();
    void OnViewMoved();
    int GetCellRect(int* column, int* row, RECT* rect);
    int HitTest(POINT point, int* column, int* row, RECT* rect);
    int CellUnderPoint(POINT point, int* column, int* row) override;

protected:
    afx_msg void OnPaint();
    afx_msg BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT flags, CPoint point);
    afx_msg void OnRButtonDown(UINT flags, CPoint point);
    afx_msg void OnRButtonUp(UINT flags, CPoint point);
    afx_msg void OnCaptureChanged(CWnd* wnd);
    DECLARE_MESSAGE_MAP()

private:
    void Hover(CPoint point);
    void DragTo(CPoint point);
    void EndSizing();
    void DrawTrackingLine(const RECT* rect);
    void ReportClick(CPoint point, UINT message);

    CUGCell m_cell;
    int m_isSizing = 0;
    int m_canSize = 0;
    int m_sizingRow = 0;
    int m_index = 0;
    int m_startSize = 0;
    int m_startPos = 0;
    int m_startTotal = 0;
    int m_rowsAbove = 1;
    RECT m_trackRect = {0, -1, 0, -1};
};

// The corner where the headings meet: draws cell (-1, -1), sizes both
// headings with the mouse and reports clicks.
class CUGCnrBtn : public CUGSectionWnd
{
public:
    CUGCnrBtn();
    void Refresh();
    // The whole button is the heading cell (-1, -1).
    int CellUnderPoint(POINT point, int* column, int* row) override;

protected:
    afx_msg void OnPaint();
    afx_msg BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT flags, CPoint point);
    afx_msg void OnRButtonDown(UINT flags, CPoint point);
    afx_msg void OnRButtonUp(UINT flags, CPoint point);
    DECLARE_MESSAGE_MAP()

private:
    int m_isSizing = 0;
    int m_canSize = 0;
    // Which heading a drag sizes: 1 the top heading, 0 the side heading.
    int m_sizingTopHeading = 0;
};

// The scroll bars, hint and sheet tabs live in their own headers.
#include "UGHint.h"
#include "UGScroll.h"
#include "UGTab.h"
