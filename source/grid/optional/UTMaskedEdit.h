// An editor that shows a fixed pattern of input positions and literal
// characters given by a mask ("##/##/####", ">>>-###"): each input position
// takes one class of character, empty ones show the prompt, and the caret
// skips what cannot be typed over. A grid hands it back from OnEditBegin;
// on every focus it takes the mask and text of the cell being edited.
// Outside a grid it keeps the mask it was given.
#pragma once

#include "afxwin.h"

#include "MaskPositions.h"
#include "UGEditBase.h"

// Sent to the parent (WM_NOTIFY) when the control loses the focus; the
// parent may forbid the leave, or ask for a complete input, and name
// where the caret goes when the control takes the focus back.
const UINT MASKEDIT_NOTIFY_LEAVE = 0x8136;

struct MaskedEditLeaveInfo
{
    NMHDR hdr;
    int allowLeave;
    int checkComplete;
    int caretPosition;
};

class CUTMaskedEdit : public CUGEditBase
{
public:
    explicit CUTMaskedEdit(const char* mask = nullptr);

    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

    void SetMask(const char* mask);
    CString GetMask() const { return m_positions.GetMask().c_str(); }
    void RemoveMask();
    CString GetDisplayText() const { return m_positions.GetDisplayText().c_str(); }
    CString GetInputText() const;
    // 1, or 0 when characters had to be skipped.
    int SetInputText(const char* text, int keptCount, int raw);
    CString StripLiterals(const char* text) const { return m_positions.StripLiterals(text ? text : "").c_str(); }
    int DeleteInputRange(int from, int to) { return m_positions.DeleteInputRange(from, to); }
    int InsertInputChar(int position, char ch) { return m_positions.InsertInputChar(position, ch); }
    int ReplaceInputChar(int position, char ch) { return m_positions.ReplaceInputChar(position, ch); }
    int NextInputPosition(int position) const { return m_positions.NextInputPosition(position); }
    int PreviousInputPosition(int position) const { return m_positions.PreviousInputPosition(position); }
    int FirstEmptyInputPosition(int position) const { return m_positions.FirstEmptyInputPosition(position); }
    bool IsInputPosition(int position) const { return m_positions.IsInputPosition(position); }
    int PositionToInputIndex(int position) const { return m_positions.PositionToInputIndex(position); }
    int InputIndexToPosition(int index) const { return m_positions.InputIndexToPosition(index); }

    void SetPromptChar(char prompt);
    char GetPromptChar() const { return m_positions.GetPromptChar(); }
    // 1: every input position shows the prompt; 0: the mask goes.
    void ClearInput(int flag);
    bool IsEmpty() const;
    void SetInsertMode(int insert) { m_insertMode = insert ? 1 : 0; }
    int GetInsertMode() const { return m_insertMode; }
    void SetAutoTab(int autoTab) { m_autoTab = autoTab ? 1 : 0; }
    int GetAutoTab() const { return m_autoTab; }
    // Takes the separators of another locale than the user's.
    void UseLocaleSeparators(LCID locale);

    void UpdateWindowText(int caret);
    void SetCaret(int position);
    void SetCaretBack(int position);
    bool NotifyParent(UINT code);

    virtual void Beep();
    virtual int IsInputComplete() { return 1; }

protected:
    void PreSubclassWindow() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    afx_msg void OnKeyDown(UINT key, UINT repeat, UINT flags);
    afx_msg void OnChar(UINT ch, UINT repeat, UINT flags);
    afx_msg BOOL OnKillFocusNotify();
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg LRESULT OnCut(WPARAM, LPARAM);
    afx_msg LRESULT OnCopy(WPARAM, LPARAM);
    afx_msg LRESULT OnPaste(WPARAM, LPARAM);
    afx_msg LRESULT OnClear(WPARAM, LPARAM);
    afx_msg LRESULT OnSetText(WPARAM, LPARAM);
    afx_msg LRESULT OnUndo(WPARAM, LPARAM);
    DECLARE_MESSAGE_MAP()

    CMaskPositions m_positions;
    int m_insertMode = 1;
    int m_autoTab = 0;
    int m_setTextDepth = 0;
    int m_changeNotification = 1;
    bool m_creating = false;

private:
    // The caret keys as the mask's fixed positions need them.
    class FixedTextKeys;

    void GetCaretRange(int& start, int& end) const;
    void PlaceCaret(int position);
    void DeleteSelection(int start, int end);
    LRESULT RemoveSelectionThroughMask();
};
