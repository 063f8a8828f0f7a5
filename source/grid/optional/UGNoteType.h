// CUGNoteType: cells with a note (their aux text) carry a small red corner
// mark; while the pointer rests on such a cell its note shows in a pale
// yellow window beside it. A hover timer hides the note once the cursor has
// left the cell.
#pragma once

#include "UGCellType.h"

class CUGNoteType;

// The note window: an edit control that sizes itself to its text.
class CUGNoteTypeEWnd : public CEdit
{
public:
    CUGNoteTypeEWnd() = default;
    ~CUGNoteTypeEWnd() override;

    CUGNoteType* m_owner = nullptr;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT cs);
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg HBRUSH CtlColor(CDC* dc, UINT control);
    afx_msg void OnUpdate();
    afx_msg void OnShowWindow(BOOL show, UINT status);
    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()

private:
    void FitToText();

    CBrush m_brush;
    CFont m_font;
};

class CUGNoteType : public CUGCellType
{
public:
    CUGNoteType();
    ~CUGNoteType() override;

    int SetNoteSize(int width, int height);
    int GetNoteWidth() const { return m_noteWidth; }
    int GetNoteHeight() const { return m_noteHeight; }
    CUGNoteTypeEWnd* GetNoteWindow() { return &m_noteWnd; }
    int IsHoverTimerRunning() const { return m_hoverTimer != 0; }

    const char* GetTypeName() override;
    const GUID* GetTypeGuid() override;
    int OnClick(int column, int row, int down, RECT* rect, POINT* point) override { return 0; }
    int OnPointerMove(int column, int row, POINT* point, UINT keyFlags) override;
    void OnDrawCell(CDC* dc, RECT* rect, int column, int row, CUGCell* cell, int selected, int current) override;
    void OnBecameCurrent(int column, int row, CUGCell* cell) override {}
    void OnLeftCurrent(int column, int row, CUGCell* cell) override;
    void OnViewScrolled(int column, int row, CUGCell* cell) override;

    // The hovered cell in screen coordinates, shared by every note type.
    static RECT s_hoverRect;

private:
    friend void CALLBACK NoteHoverTimerProc(HWND window, UINT message, UINT_PTR timerId, DWORD time);
    void StopHoverTimer();
    void HideNote();

    int m_hoverTimer = 0;
    int m_created = 0;
    CUGNoteTypeEWnd m_noteWnd;
    int m_noteWidth = 150;
    int m_noteHeight = 130;
};

// Hides the note (its window) and stops itself once the cursor is outside the
// hovered cell.
void CALLBACK NoteHoverTimerProc(HWND window, UINT message, UINT_PTR timerId, DWORD time);
