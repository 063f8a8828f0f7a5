// The in-cell editors: real EDIT controls laid over the edited cell. The
// base turns keys into requests to end the edit and move on, and hands the
// result to the grid when the editor loses the focus. CUGEdit grows with its
// text; CUGMaskedEdit takes only what its cell's mask allows.
#pragma once

#include "afxwin.h"

#include "UGEditMask.h"

class CUGCtrl;

class CUGEditBase : public CEdit
{
public:
    CUGEditBase();
    BOOL CreateChild(CWnd* parent, UINT id);
    void SetGridCtrl(CUGCtrl* grid) { m_ctrl = grid; }
    CUGCtrl* GetGridCtrl() const { return m_ctrl; }
    int GetLastKey() const { return m_lastKey; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // The derived editor's part of the focus change, run inside the default
    // processing of WM_SETFOCUS and WM_KILLFOCUS.
    virtual void OnEditorFocusGained() {}
    virtual void OnEditorFocusLost() {}
    // Characters the editor types itself pass every check.
    virtual bool InsertingItself() const { return false; }
    // The derived editor's own word on a typed character; false drops it.
    virtual bool AcceptTypedChar(UINT& ch) { return true; }
    // The data source's and the grid's word on a character; false drops it.
    bool CheckCharWithGrid(UINT& ch);
    // Ends the edit from the keyboard: the grid takes the focus.
    void FocusToGrid();
    void FindGrid();
    int EditColumn() const;
    int EditRow() const;
    bool EditCellFlag(int which) const;

    int m_newCol = 0;
    int m_newRow = 0;
    int m_cancel = 0;
    int m_continueFlag = 0;
    int m_lastKey = 0;
    CBrush m_brush;
    CUGCtrl* m_ctrl = nullptr;

private:
    LRESULT OnKeyDownMessage(WPARAM key, LPARAM lParam);
    void EndOfEdit(HWND newFocus);
    void Refocus();
    // Set while the end of the edit runs: a focus change it causes itself
    // must not end the edit a second time.
    bool m_ending = false;
};

class CUGEdit : public CUGEditBase
{
public:
    BOOL CreateChild(CWnd* parent, UINT id);
    // Answers the previous setting.
    int SetAutoSize(int flag);
    void AutoGrow();
    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    void OnEditorFocusGained() override;

private:
    int m_autoSize = 1;
    int m_autoGrow = 0;
};

class CUGMaskedEdit : public CUGEditBase
{
public:
    BOOL CreateChild(CWnd* parent, UINT id);
    BOOL PreCreateWindow(CREATESTRUCTA& cs) override;
    // A null or empty mask turns the mask off.
    int SetMask(const char* mask);
    // 0, or 1 when no mask is active (the text is then left alone).
    int ApplyMask(CString& text);
    void ReformatText();
    // Whether a typed character may go in at the caret; may type a literal first.
    BOOL CheckChar(UINT ch);
    const CUGEditMask& Mask() const { return m_mask; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnEditorFocusGained() override;
    void OnEditorFocusLost() override;
    bool InsertingItself() const override { return m_busy != 0; }
    bool AcceptTypedChar(UINT& ch) override;

private:
    void PasteThroughMask();

    int m_busy = 0;
    int m_maskActive = 0;
    CString m_maskText;
    CUGEditMask m_mask;
};
