#include "afxole.h"

// ------------------------------------------------------------ data object --

void COleDataObject::Attach(IDataObject* lpDataObject, BOOL bAutoRelease)
{
    Release();
    m_lpDataObject = lpDataObject;
    m_bAutoRelease = bAutoRelease;
}

IDataObject* COleDataObject::Detach()
{
    IDataObject* object = m_lpDataObject;
    m_lpDataObject = nullptr;
    return object;
}

void COleDataObject::Release()
{
    if (m_lpDataObject && m_bAutoRelease)
        m_lpDataObject->Release();
    m_lpDataObject = nullptr;
}

BOOL COleDataObject::IsDataAvailable(CLIPFORMAT cfFormat) const
{
    if (!m_lpDataObject)
        return FALSE;
    FORMATETC format = {cfFormat, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    return m_lpDataObject->QueryGetData(&format) == S_OK;
}

HGLOBAL COleDataObject::GetGlobalData(CLIPFORMAT cfFormat) const
{
    if (!m_lpDataObject)
        return nullptr;
    FORMATETC format = {cfFormat, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM medium = {};
    if (m_lpDataObject->GetData(&format, &medium) != S_OK)
        return nullptr;
    HGLOBAL copy = nullptr;
    if (medium.tymed == TYMED_HGLOBAL && medium.hGlobal)
    {
        const SIZE_T size = ::GlobalSize(medium.hGlobal);
        const void* from = ::GlobalLock(medium.hGlobal);
        copy = from ? ::GlobalAlloc(GMEM_MOVEABLE, size ? size : 1) : nullptr;
        if (copy)
        {
            if (void* to = ::GlobalLock(copy))
            {
                memcpy(to, from, size);
                ::GlobalUnlock(copy);
            }
        }
        if (from)
            ::GlobalUnlock(medium.hGlobal);
    }
    ::ReleaseStgMedium(&medium);
    return copy;
}

// ------------------------------------------------------------ drop target --

class COleDropTarget::Site final : public IDropTarget
{
public:
    explicit Site(COleDropTarget* owner) : m_owner(owner) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override
    {
        if (!object)
            return E_POINTER;
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDropTarget))
        {
            *object = static_cast<IDropTarget*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    // The owner's lifetime rules; the count only keeps COM content.
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_count; }
    ULONG STDMETHODCALLTYPE Release() override { return m_count > 1 ? --m_count : 1; }

    HRESULT STDMETHODCALLTYPE DragEnter(IDataObject* data, DWORD keys, POINTL at, DWORD* effect) override
    {
        m_data.Attach(data, FALSE);
        const DWORD answer = m_owner->OnDragEnter(Wnd(), &m_data, keys, Client(at));
        if (effect)
            *effect = answer;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE DragOver(DWORD keys, POINTL at, DWORD* effect) override
    {
        const CPoint point = Client(at);
        DWORD answer = m_owner->OnDragScroll(Wnd(), keys, point);
        if (!answer)
            answer = m_owner->OnDragOver(Wnd(), &m_data, keys, point);
        if (effect)
            *effect = answer;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE DragLeave() override
    {
        m_owner->OnDragLeave(Wnd());
        m_data.Release();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Drop(IDataObject* data, DWORD keys, POINTL at, DWORD* effect) override
    {
        m_data.Attach(data, FALSE);
        const CPoint point = Client(at);
        DWORD wanted = m_owner->OnDragOver(Wnd(), &m_data, keys, point);
        if (effect)
            wanted &= *effect;
        const BOOL dropped = wanted && m_owner->OnDrop(Wnd(), &m_data, wanted, point);
        if (effect)
            *effect = dropped ? wanted : DROPEFFECT_NONE;
        m_data.Release();
        return S_OK;
    }

private:
    CWnd* Wnd() const { return CWnd::FromHandle(m_owner->m_hWnd); }
    CPoint Client(POINTL at) const
    {
        POINT p = {at.x, at.y};
        ::ScreenToClient(m_owner->m_hWnd, &p);
        return CPoint(p.x, p.y);
    }

    COleDropTarget* m_owner;
    COleDataObject m_data;
    ULONG m_count = 1;
};

COleDropTarget::COleDropTarget() : m_site(new Site(this)) {}

COleDropTarget::~COleDropTarget()
{
    Revoke();
    delete m_site;
}

BOOL COleDropTarget::Register(CWnd* pWnd)
{
    if (!pWnd || !pWnd->GetSafeHwnd() || m_hWnd)
        return FALSE;
    // OLE may already be up on this thread; a second start is harmless.
    ::OleInitialize(nullptr);
    if (::RegisterDragDrop(pWnd->GetSafeHwnd(), m_site) != S_OK)
        return FALSE;
    m_hWnd = pWnd->GetSafeHwnd();
    return TRUE;
}

void COleDropTarget::Revoke()
{
    if (m_hWnd)
        ::RevokeDragDrop(m_hWnd);
    m_hWnd = nullptr;
}

IDropTarget* COleDropTarget::GetInterface()
{
    return m_site;
}

DROPEFFECT COleDropTarget::OnDragEnter(CWnd*, COleDataObject*, DWORD, CPoint)
{
    return DROPEFFECT_NONE;
}

DROPEFFECT COleDropTarget::OnDragOver(CWnd*, COleDataObject*, DWORD, CPoint)
{
    return DROPEFFECT_NONE;
}

BOOL COleDropTarget::OnDrop(CWnd*, COleDataObject*, DROPEFFECT, CPoint)
{
    return FALSE;
}

void COleDropTarget::OnDragLeave(CWnd*) {}

DROPEFFECT COleDropTarget::OnDragScroll(CWnd*, DWORD, CPoint)
{
    return DROPEFFECT_NONE;
}
