/*
 * Wraps OLE data transfer through four classes. COleDataObject reads global-memory formats from a
 * foreign IDataObject and hands out copies. COleDropTarget registers a window and routes
 * IDropTarget calls from its inner Site into virtual handlers. COleDropSource decides whether a
 * held button becomes a drag and then answers OLE's continue and feedback questions.
 * COleDataSource caches global blocks in a reference-counted IDataObject and runs DoDragDrop. The
 * two Site objects are owned and deleted by their wrappers, so their counts never free them; the
 * data object and the format enumerator do free themselves at zero.
 */
#include "afxole.h"

#include <cstring>
#include <utility>
#include <vector>

namespace
{
// A block of its own with the same bytes; null when either cannot be locked.
HGLOBAL CopyGlobal(HGLOBAL from)
{
    // A size of 0 still gets a block below, so an empty block copies as empty.
    const SIZE_T size = ::GlobalSize(from);
    const void* bytes = ::GlobalLock(from);
    if (!bytes)
        return nullptr;
    // At least one byte is requested, because a zero-size moveable block comes back discarded and
    // could not be locked; memcpy then copies 0 bytes.
    HGLOBAL copy = ::GlobalAlloc(GMEM_MOVEABLE, size ? size : 1);
    if (copy)
    {
        if (void* to = ::GlobalLock(copy))
        {
            memcpy(to, bytes, size);
            ::GlobalUnlock(copy);
        }
        else
        {
            ::GlobalFree(copy);
            copy = nullptr;
        }
    }
    ::GlobalUnlock(from);
    // The caller owns the copy. The source block is unlocked and otherwise left alone.
    return copy;
}

// QueryInterface of an object with one interface besides IUnknown.
template <class Interface>
HRESULT QueryOne(Interface* self, REFIID iid, REFIID riid, void** object)
{
    if (!object)
        return E_POINTER;
    // The interface derives from IUnknown, so the same pointer answers for both. It is counted, as
    // COM requires for every interface handed out.
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, iid))
    {
        *object = self;
        self->AddRef();
        return S_OK;
    }
    *object = nullptr;
    // The out pointer is cleared on failure.
    return E_NOINTERFACE;
}
} // namespace

// ------------------------------------------------------------ data object --

void COleDataObject::Attach(IDataObject* lpDataObject, BOOL bAutoRelease)
{
    // Any object held before is let go first, according to its own auto-release flag. FALSE
    // borrows the new object without owning it.
    Release();
    m_lpDataObject = lpDataObject;
    m_bAutoRelease = bAutoRelease;
}

// Hands the pointer back without releasing it, whatever m_bAutoRelease says.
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

// Asks only for content aspect, all pieces (lindex -1), in global memory.
BOOL COleDataObject::IsDataAvailable(CLIPFORMAT cfFormat) const
{
    if (!m_lpDataObject)
        return FALSE;
    FORMATETC format = {cfFormat, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    return m_lpDataObject->QueryGetData(&format) == S_OK;
}

// Returns a copy that the caller must GlobalFree. The medium is released on every path after
// GetData succeeds.
HGLOBAL COleDataObject::GetGlobalData(CLIPFORMAT cfFormat) const
{
    if (!m_lpDataObject)
        return nullptr;
    FORMATETC format = {cfFormat, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM medium = {};
    if (m_lpDataObject->GetData(&format, &medium) != S_OK)
        return nullptr;
    // A medium of another kind, or a null block, gives null.
    HGLOBAL copy = medium.tymed == TYMED_HGLOBAL && medium.hGlobal ? CopyGlobal(medium.hGlobal) : nullptr;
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
        return QueryOne<IDropTarget>(this, IID_IDropTarget, riid, object);
    }
    // The owner's lifetime rules; the count only keeps COM content.
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_count; }
    // Never drops below 1 and never deletes the object. A count of 3 gives 2; a count of 1 stays
    // 1.
    ULONG STDMETHODCALLTYPE Release() override { return m_count > 1 ? --m_count : 1; }

    HRESULT STDMETHODCALLTYPE DragEnter(IDataObject* data, DWORD keys, POINTL at, DWORD* effect) override
    {
        // Borrowed, not owned. It is cleared again by DragLeave or Drop.
        m_data.Attach(data, FALSE);
        // The handler's answer replaces the effect that OLE passed in.
        const DWORD answer = m_owner->OnDragEnter(Wnd(), &m_data, keys, Client(at));
        if (effect)
            *effect = answer;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE DragOver(DWORD keys, POINTL at, DWORD* effect) override
    {
        const CPoint point = Client(at);
        // A nonzero scroll answer wins, and OnDragOver is then not asked.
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
        // Only clears the pointer, since it was attached without auto-release.
        m_data.Release();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Drop(IDataObject* data, DWORD keys, POINTL at, DWORD* effect) override
    {
        m_data.Attach(data, FALSE);
        const CPoint point = Client(at);
        // OnDragOver is asked again at the drop point and masked by what the source allows.
        // COPY|MOVE (3) masked by MOVE (2) gives 2, and OnDrop sees MOVE. A result of 0 skips
        // OnDrop.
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
    // OLE gives screen coordinates, which are converted into the registered window's client area.
    CPoint Client(POINTL at) const
    {
        POINT p = {at.x, at.y};
        ::ScreenToClient(m_owner->m_hWnd, &p);
        return CPoint(p.x, p.y);
    }

    COleDropTarget* m_owner;
    COleDataObject m_data;
    // Starts at 1 for the owner's own hold.
    ULONG m_count = 1;
};

COleDropTarget::COleDropTarget() : m_site(new Site(this))
{
}

// Revoke runs before the delete, so the window is unregistered before the site is freed.
COleDropTarget::~COleDropTarget()
{
    Revoke();
    delete m_site;
}

BOOL COleDropTarget::Register(CWnd* pWnd)
{
    // Refuses a null pointer, a window with no handle, or a second registration while one is
    // active.
    if (!pWnd || !pWnd->GetSafeHwnd() || m_hWnd)
        return FALSE;
    // Drops need OLE on this thread for as long as the window takes them;
    // each registration holds one start of it, given back by Revoke.
    if (FAILED(::OleInitialize(nullptr)))
        return FALSE;
    if (::RegisterDragDrop(pWnd->GetSafeHwnd(), m_site) != S_OK)
    {
        ::OleUninitialize();
        return FALSE;
    }
    // Set only on success, so Revoke does nothing for a failed Register.
    m_hWnd = pWnd->GetSafeHwnd();
    return TRUE;
}

void COleDropTarget::Revoke()
{
    if (!m_hWnd)
        return;
    ::RevokeDragDrop(m_hWnd);
    ::OleUninitialize();
    // Cleared, so a second Revoke, including the destructor's, does nothing.
    m_hWnd = nullptr;
}

IDropTarget* COleDropTarget::GetInterface()
{
    // Not AddRef'd; valid as long as the target lives.
    return m_site;
}

DROPEFFECT COleDropTarget::OnDragEnter(CWnd*, COleDataObject*, DWORD, CPoint)
{
    // The default handlers refuse every drag; a derived target overrides them.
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

void COleDropTarget::OnDragLeave(CWnd*)
{
}

DROPEFFECT COleDropTarget::OnDragScroll(CWnd*, DWORD, CPoint)
{
    // Returning NONE means DragOver moves on to OnDragOver.
    return DROPEFFECT_NONE;
}

// ------------------------------------------------------------ drop source --

class COleDropSource::Site final : public IDropSource
{
public:
    explicit Site(COleDropSource* owner) : m_owner(owner) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override
    {
        return QueryOne<IDropSource>(this, IID_IDropSource, riid, object);
    }
    // The owner outlives every drag it takes part in.
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_count; }
    // Kept at a floor of 1; the site is deleted only by its owner.
    ULONG STDMETHODCALLTYPE Release() override { return m_count > 1 ? --m_count : 1; }

    HRESULT STDMETHODCALLTYPE QueryContinueDrag(BOOL escape, DWORD keys) override
    {
        return m_owner->QueryContinueDrag(escape, keys);
    }
    HRESULT STDMETHODCALLTYPE GiveFeedback(DWORD effect) override { return m_owner->GiveFeedback(effect); }

private:
    COleDropSource* m_owner;
    ULONG m_count = 1;
};

// Shared by every source, in milliseconds.
UINT COleDropSource::nDragDelay = DD_DEFDRAGDELAY;

COleDropSource::COleDropSource() : m_site(new Site(this))
{
}

COleDropSource::~COleDropSource()
{
    delete m_site;
}

IDropSource* COleDropSource::GetInterface()
{
    return m_site;
}

namespace
{
bool ButtonDown(int vk)
{
    // The high bit of the returned short marks a held key. This is the state as the thread's
    // message queue sees it.
    return ::GetKeyState(vk) < 0;
}
} // namespace

BOOL COleDropSource::OnBeginDrag(CWnd*)
{
    // The held button becomes the drop button and the other cancels. Left wins when both are down.
    if (ButtonDown(VK_LBUTTON))
    {
        m_dwButtonDrop = MK_LBUTTON;
        m_dwButtonCancel = MK_RBUTTON;
    }
    else if (ButtonDown(VK_RBUTTON))
    {
        m_dwButtonDrop = MK_RBUTTON;
        m_dwButtonCancel = MK_LBUTTON;
    }
    else
        return FALSE; // nothing held that could ever let the drag go
    const int vkDrop = m_dwButtonDrop == MK_LBUTTON ? VK_LBUTTON : VK_RBUTTON;
    const UINT upMessage = m_dwButtonDrop == MK_LBUTTON ? WM_LBUTTONUP : WM_RBUTTONUP;
    const DWORD started = ::GetTickCount();
    for (;;)
    {
        POINT cursor = {};
        ::GetCursorPos(&cursor);
        // Leaving the start rectangle begins the drag. With the one-pixel rectangle that
        // DoDragDrop makes, any move does.
        if (!::PtInRect(&m_rectStartDrag, cursor))
            return TRUE;
        // Unsigned subtraction survives the tick counter wrapping: started at 0xFFFFFFF0 and now
        // 0x10 gives 32.
        if (::GetTickCount() - started >= nDragDelay)
            return TRUE;
        // The drop button was released before any drag began.
        if (!ButtonDown(vkDrop))
            return FALSE;
        // One message a turn, so that the delay bounds the wait whatever comes.
        MSG msg;
        // Peeked and not removed, so a button-up can stay queued for the window.
        if (!::PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE))
        {
            ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
            continue;
        }
        // A release before the drag began is the window's own click: it
        // stays in the queue for the window.
        if (msg.message == upMessage || msg.message == WM_QUIT)
            return FALSE;
        ::PeekMessageA(&msg, nullptr, msg.message, msg.message, PM_REMOVE);
        if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE)
            return FALSE;
        // Input waits out the decision; everything else (paints, timers) runs.
        const bool input = (msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST) ||
                           (msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST);
        // Mouse and key messages taken off the queue here are not dispatched.
        if (!input)
        {
            ::TranslateMessage(&msg);
            ::DispatchMessageA(&msg);
        }
    }
}

SCODE COleDropSource::QueryContinueDrag(BOOL bEscapePressed, DWORD dwKeyState)
{
    // Cancel is checked first. In a left-button drag, MK_LBUTTON|MK_RBUTTON cancels, MK_LBUTTON
    // alone continues, and 0 drops. OnBeginDrag must have set both buttons.
    if (bEscapePressed || (dwKeyState & m_dwButtonCancel))
        return DRAGDROP_S_CANCEL;
    if (!(dwKeyState & m_dwButtonDrop))
        return DRAGDROP_S_DROP;
    return S_OK;
}

SCODE COleDropSource::GiveFeedback(DROPEFFECT)
{
    return DRAGDROP_S_USEDEFAULTCURSORS;
}

// ------------------------------------------------------------ data source --

namespace
{
class FormatEnumerator final : public IEnumFORMATETC
{
public:
    // Holds its own copy of the formats, so later caching or emptying does not change it.
    FormatEnumerator(std::vector<FORMATETC> formats, size_t at) : m_formats(std::move(formats)), m_at(at) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override
    {
        return QueryOne<IEnumFORMATETC>(this, IID_IEnumFORMATETC, riid, object);
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_count; }
    // Starts at 1 for its creator and deletes itself at zero.
    ULONG STDMETHODCALLTYPE Release() override
    {
        const ULONG left = --m_count;
        if (!left)
            delete this;
        return left;
    }
    HRESULT STDMETHODCALLTYPE Next(ULONG wanted, FORMATETC* out, ULONG* fetched) override
    {
        // fetched may be null only when at most one item is asked for.
        if (!out || (wanted > 1 && !fetched))
            return E_POINTER;
        ULONG n = 0;
        while (n < wanted && m_at < m_formats.size())
            out[n++] = m_formats[m_at++];
        if (fetched)
            *fetched = n;
        // With 3 formats, position 2, and 2 wanted, one is copied, fetched is 1, and the result is
        // S_FALSE.
        return n == wanted ? S_OK : S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE Skip(ULONG count) override
    {
        const size_t left = m_formats.size() - m_at;
        // Clamped to the end. With 1 left and 2 skipped, the position reaches the end and S_FALSE
        // comes back.
        m_at += count < left ? count : left;
        return count <= left ? S_OK : S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE Reset() override
    {
        m_at = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Clone(IEnumFORMATETC** out) override
    {
        if (!out)
            return E_POINTER;
        *out = new FormatEnumerator(m_formats, m_at);
        return S_OK;
    }

private:
    std::vector<FORMATETC> m_formats;
    size_t m_at;
    ULONG m_count = 1;
};
} // namespace

// Counted for real: a target may keep the object past the source's end.
class COleDataSource::Data final : public IDataObject
{
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override
    {
        return QueryOne<IDataObject>(this, IID_IDataObject, riid, object);
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_count; }
    // The source holds the first reference; a target may keep the object alive after that.
    ULONG STDMETHODCALLTYPE Release() override
    {
        const ULONG left = --m_count;
        if (!left)
            delete this;
        return left;
    }

    HRESULT STDMETHODCALLTYPE GetData(FORMATETC* format, STGMEDIUM* medium) override
    {
        if (!format || !medium)
            return E_POINTER;
        const Entry* entry = Offered(format);
        if (!entry)
            return DV_E_FORMATETC;
        // Each reader gets its own copy, released with ReleaseStgMedium.
        HGLOBAL copy = CopyGlobal(entry->block);
        if (!copy)
            return E_OUTOFMEMORY;
        // With no pUnkForRelease, ReleaseStgMedium frees the copy with GlobalFree.
        medium->tymed = TYMED_HGLOBAL;
        medium->hGlobal = copy;
        medium->pUnkForRelease = nullptr;
        return S_OK;
    }
    // Filling a medium the caller supplies is not offered.
    HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* format) override
    {
        if (!format)
            return E_POINTER;
        return Offered(format) ? S_OK : DV_E_FORMATETC;
    }
    HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) override
    {
        if (!out)
            return E_POINTER;
        out->ptd = nullptr;
        // Says that every format is already canonical.
        return DATA_S_SAMEFORMATETC;
    }
    HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD direction, IEnumFORMATETC** out) override
    {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        // Only formats that can be read are listed.
        if (direction != DATADIR_GET)
            return E_NOTIMPL;
        std::vector<FORMATETC> formats;
        for (const Entry& entry : m_entries)
            formats.push_back(entry.format);
        *out = new FormatEnumerator(std::move(formats), 0);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override
    {
        return OLE_E_ADVISENOTSUPPORTED;
    }
    HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
    HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override { return OLE_E_ADVISENOTSUPPORTED; }

    // Takes ownership of block; it is freed on replacement, by Empty, or at destruction.
    void Cache(const FORMATETC& format, HGLOBAL block)
    {
        // A format cached again replaces the older block.
        if (Entry* entry = Find(format))
        {
            ::GlobalFree(entry->block);
            entry->block = block;
        }
        else
            m_entries.push_back({format, block});
    }
    void Empty()
    {
        // The object itself stays alive for anyone still holding it, but then offers no formats.
        for (Entry& entry : m_entries)
            ::GlobalFree(entry.block);
        m_entries.clear();
    }
    ~Data() { Empty(); }

private:
    struct Entry
    {
        FORMATETC format;
        HGLOBAL block;
    };
    // Matches on clipboard format and aspect only; lindex and ptd are not compared.
    Entry* Find(const FORMATETC& format)
    {
        for (Entry& entry : m_entries)
        {
            if (entry.format.cfFormat == format.cfFormat && entry.format.dwAspect == format.dwAspect)
                return &entry;
        }
        return nullptr;
    }
    // What a reader asking for the format gets: global blocks only.
    const Entry* Offered(const FORMATETC* format) { return format->tymed & TYMED_HGLOBAL ? Find(*format) : nullptr; }

    std::vector<Entry> m_entries;
    ULONG m_count = 1;
};

// The new object's first reference belongs to the source.
COleDataSource::COleDataSource() : m_data(new Data)
{
}

COleDataSource::~COleDataSource()
{
    // Emptied first, so a target still holding the object finds nothing in it.
    m_data->Empty();
    m_data->Release();
}

IDataObject* COleDataSource::GetInterface()
{
    // Not AddRef'd; a holder that keeps it must AddRef it.
    return m_data;
}

void COleDataSource::CacheGlobalData(CLIPFORMAT cfFormat, HGLOBAL hGlobal, LPFORMATETC lpFormatEtc)
{
    // A null block is ignored. Otherwise the source owns hGlobal from here on.
    if (!hGlobal)
        return;
    FORMATETC format = {cfFormat, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    if (lpFormatEtc)
    {
        // A given FORMATETC keeps its aspect and lindex; the format, target device and medium kind
        // are forced.
        format = *lpFormatEtc;
        format.cfFormat = cfFormat;
        format.ptd = nullptr;
        format.tymed = TYMED_HGLOBAL;
    }
    m_data->Cache(format, hGlobal);
}

void COleDataSource::Empty()
{
    m_data->Empty();
}

DROPEFFECT COleDataSource::DoDragDrop(DWORD dwEffects, LPCRECT lpRectStartDrag, COleDropSource* pDropSource)
{
    COleDropSource defaultSource;
    // The default source lives in this frame for the whole drag.
    COleDropSource* source = pDropSource ? pDropSource : &defaultSource;
    if (lpRectStartDrag)
        source->m_rectStartDrag = *lpRectStartDrag;
    else
    {
        // The cursor's own pixel: the drag begins with the first move.
        POINT cursor = {};
        ::GetCursorPos(&cursor);
        source->m_rectStartDrag = CRect(cursor.x, cursor.y, cursor.x + 1, cursor.y + 1);
    }
    // When no drag starts, OLE is never touched.
    if (!source->OnBeginDrag(CWnd::FromHandle(::GetCapture())))
        return DROPEFFECT_NONE;
    // The drag needs OLE on this thread; whoever started it earlier keeps it.
    const HRESULT ole = ::OleInitialize(nullptr);
    // S_FALSE (already started) counts as success, and the OleUninitialize below balances it.
    if (FAILED(ole))
        return DROPEFFECT_NONE;
    DWORD effect = DROPEFFECT_NONE;
    // Blocks until the drop or the cancel.
    const HRESULT result = ::DoDragDrop(m_data, source->GetInterface(), dwEffects, &effect);
    ::OleUninitialize();
    // A cancel or an error gives NONE; only a drop passes the effect on.
    return result == DRAGDROP_S_DROP ? effect : DROPEFFECT_NONE;
}
