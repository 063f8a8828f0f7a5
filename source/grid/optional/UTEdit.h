// An edit control whose text is fixed text around an editable part: the
// template "(#)" keeps the parentheses and lets only what lies between them
// be typed, deleted or pasted. It is a grid editor (a grid may hand it back
// from OnEditBegin) and works as a dialog control as well. Its virtual
// operations are where the numeric and currency edits change the rules.
#pragma once

#include "afxcmn.h"
#include "afxwin.h"

#include "UGEditBase.h"

class CUTEdit : public CUGEditBase
{
public:
    CUTEdit();
    ~CUTEdit() override;

    // Creates the window and initialises it; 0 when either fails.
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

    // A single # marks the editable part, ## is a # of the fixed text. A
    // template without a single # is refused (false) and changes nothing
    // but the editable text, which every template setting empties.
    BOOL SetTemplate(const char* text);
    CString GetTemplate() const { return m_template; }

    void SetTextColour(COLORREF colour, BOOL redraw);
    void SetBackColour(COLORREF colour, BOOL redraw);
    COLORREF GetTextColour() const { return m_textColour; }
    COLORREF GetBackColour() const { return m_backColour; }
    // 0 while the tooltip window does not exist.
    int SetToolTipText(const char* text);
    void SetInsertMode(int insert) { m_insertMode = insert ? 1 : 0; }
    int GetInsertMode() const { return m_insertMode; }
    int GetKeepSelectionOnFocus() const { return m_keepSelectionOnFocus; }
    void SetKeepSelectionOnFocus(int keep) { m_keepSelectionOnFocus = keep ? 1 : 0; }

    // Window positions count characters of the whole text; edit indexes
    // those of the editable part. -1 outside.
    int WindowToEditIndex(int position) const;
    int EditToWindowIndex(int index) const;

    // Rebuilds the window text; a caret of -1 leaves the caret alone.
    void UpdateWindowText(int caret);
    void SetCaret(int position);
    void SetCaretBack(int position);
    // Puts the last accepted text back when the editable text outgrew the
    // control's limit; answers the caret shift of the normalising.
    int ApplyTextLimit();
    bool CopyWindowFont();
    bool NotifyParent(UINT code);

    // ---- the seams of the editing rules ----
    virtual void GetEditableText(CString& text) const;
    virtual int SetEditableText(const char* text, int index);
    virtual void ClearText(int editableOnly);
    virtual void Beep();
    virtual int PrepareFormat();
    virtual int Initialise();
    virtual int NormaliseText();
    virtual void ResetContents();
    virtual bool CanEditAt(int position) const;
    virtual bool IsInsideEditable(int position) const;
    virtual int DeleteRange(int* start, int* end, int flag);
    virtual int InsertChar(int position, char ch);
    virtual int ReplaceChar(int position, char ch);
    virtual int NextEditablePos(int position) const;
    virtual int PreviousEditablePos(int position) const;
    virtual void AdjustFixedText();

    BOOL PreTranslateMessage(MSG* msg) override;

    // The fixed text before and after the editable part, as shown.
    CString GetPrefix() const;
    CString GetSuffix() const;

protected:
    void PreSubclassWindow() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // Splits a template into its fixed texts; false without a single #.
    static bool SplitTemplate(const char* text, CString& prefix, CString& suffix);
    int PrefixLength() const { return m_prefix.GetSize(); }
    int EditableLength() const { return m_editable.GetSize(); }
    void SetFixedText(const CString& prefix, const CString& suffix);
    // The editable characters as a string.
    CString EditableChars() const;
    void SetEditableChars(const CString& text);
    bool HasStyle(DWORD style) const { return m_hWnd && (GetStyle() & style) != 0; }
    void GetCaretRange(int& start, int& end) const;

    afx_msg HBRUSH CtlColor(CDC* dc, UINT ctlColor);
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnDestroy();
    afx_msg void OnKeyDown(UINT key, UINT repeat, UINT flags);
    afx_msg void OnChar(UINT ch, UINT repeat, UINT flags);
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg LRESULT OnCut(WPARAM, LPARAM);
    afx_msg LRESULT OnCopy(WPARAM, LPARAM);
    afx_msg LRESULT OnPaste(WPARAM, LPARAM);
    afx_msg LRESULT OnClear(WPARAM, LPARAM);
    afx_msg LRESULT OnSetText(WPARAM, LPARAM);
    afx_msg LRESULT OnUndo(WPARAM, LPARAM);
    DECLARE_MESSAGE_MAP()

    COLORREF m_textColour;
    COLORREF m_backColour;
    CFont m_font;
    CString m_template = "#";
    CArray<char, char> m_prefix;
    CArray<char, char> m_suffix;
    CArray<char, char> m_editable;
    int m_insertMode = 1;
    CString m_toolTipText;
    CToolTipCtrl m_toolTip;
    int m_setTextDepth = 0;
    int m_changeNotification = 1;
    int m_keepSelectionOnFocus = 0;
    int m_fontResetting = 0;
    int m_initialised = 0;
    COLORREF m_readOnlyBackColour;
    COLORREF m_readOnlyTextColour;
    // The editable text after the last accepted change: each control keeps
    // its own, so one control's length check never brings back another's.
    CArray<char, char> m_lastAccepted;
    CBrush m_backBrush;
    // Set while Create makes the window: initialising waits for it to end.
    bool m_creating = false;

private:
    // The caret keys as the fixed text around the editable part needs them.
    class FixedTextKeys;

    void AfterFocusGained();
};
