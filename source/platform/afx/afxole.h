// OLE drag and drop: a data object read on a drop, a drop target that
// turns IDropTarget's calls into virtual operations of a window's target,
// and the dragging side: a data source offering cached data and the drop
// source that decides when a drag ends.
#pragma once

#include "afxwin.h"

#include <ole2.h>

typedef DWORD DROPEFFECT;

class COleDataObject
{
public:
    COleDataObject() = default;
    ~COleDataObject() { Release(); }
    COleDataObject(const COleDataObject&) = delete;
    COleDataObject& operator=(const COleDataObject&) = delete;

    void Attach(IDataObject* lpDataObject, BOOL bAutoRelease = TRUE);
    IDataObject* Detach();
    void Release();
    BOOL IsDataAvailable(CLIPFORMAT cfFormat) const;
    // A copy of the data as a global block the caller frees; null when absent.
    HGLOBAL GetGlobalData(CLIPFORMAT cfFormat) const;
    IDataObject* m_lpDataObject = nullptr;

private:
    BOOL m_bAutoRelease = TRUE;
};

class COleDropTarget : public CObject
{
public:
    COleDropTarget();
    ~COleDropTarget() override;
    COleDropTarget(const COleDropTarget&) = delete;
    COleDropTarget& operator=(const COleDropTarget&) = delete;

    BOOL Register(CWnd* pWnd);
    void Revoke();
    // The COM face the system calls; points arrive in screen coordinates
    // and reach the virtuals in the window's client coordinates.
    IDropTarget* GetInterface();

    virtual DROPEFFECT OnDragEnter(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point);
    virtual DROPEFFECT OnDragOver(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point);
    virtual BOOL OnDrop(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropEffect, CPoint point);
    virtual void OnDragLeave(CWnd* pWnd);
    virtual DROPEFFECT OnDragScroll(CWnd* pWnd, DWORD dwKeyState, CPoint point);

    HWND m_hWnd = nullptr;

private:
    class Site;
    Site* m_site;
};

// Decides, while a drag runs, whether it goes on, drops or is cancelled.
class COleDropSource : public CObject
{
public:
    COleDropSource();
    ~COleDropSource() override;
    COleDropSource(const COleDropSource&) = delete;
    COleDropSource& operator=(const COleDropSource&) = delete;

    // Waits, the button held, until the cursor leaves the start rectangle or
    // the drag delay passes; FALSE when the button goes up or Esc comes
    // first, or when no button is down to drag with.
    virtual BOOL OnBeginDrag(CWnd* pWnd);
    // Cancels on Esc or when the other button joins in; drops once the
    // button that started the drag goes up.
    virtual SCODE QueryContinueDrag(BOOL bEscapePressed, DWORD dwKeyState);
    virtual SCODE GiveFeedback(DROPEFFECT dropEffect);

    IDropSource* GetInterface();

    // Screen coordinates; set by the data source before OnBeginDrag.
    CRect m_rectStartDrag;
    // How long a held button waits before a drag begins, in milliseconds
    // (DD_DEFDRAGDELAY unless the program sets another, as MFC lets it).
    static UINT nDragDelay;
    // MK_LBUTTON or MK_RBUTTON, whichever started the drag, and the other.
    DWORD m_dwButtonDrop = MK_LBUTTON;
    DWORD m_dwButtonCancel = MK_RBUTTON;

private:
    class Site;
    Site* m_site;
};

// Data offered to a drop: blocks cached per clipboard format. The data
// object outlives this source while a target still holds it, but it is
// emptied with it.
class COleDataSource : public CObject
{
public:
    COleDataSource();
    ~COleDataSource() override;
    COleDataSource(const COleDataSource&) = delete;
    COleDataSource& operator=(const COleDataSource&) = delete;

    // The source owns the block from here on (a null block is ignored).
    void CacheGlobalData(CLIPFORMAT cfFormat, HGLOBAL hGlobal, LPFORMATETC lpFormatEtc = nullptr);
    // The effect the target chose, or DROPEFFECT_NONE when the drag never
    // started, was cancelled or fell on no target.
    DROPEFFECT DoDragDrop(DWORD dwEffects = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK,
                          LPCRECT lpRectStartDrag = nullptr, COleDropSource* pDropSource = nullptr);
    void Empty();
    IDataObject* GetInterface();

private:
    class Data;
    Data* m_data;
};
