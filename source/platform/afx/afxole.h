// OLE drag and drop: a data object read on a drop, and a drop target that
// turns IDropTarget's calls into virtual operations of a window's target.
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
