// The common controls: tree, tooltips and image lists.
#include "afxcmn.h"
#include "afxext.h"

#include <algorithm>

#include <vector>

namespace
{
void InitControls(DWORD classes)
{
    INITCOMMONCONTROLSEX icc = {sizeof icc, classes};
    ::InitCommonControlsEx(&icc);
}
} // namespace

// Refuses when a list is already held, so a second Create never drops the first handle. Returns
// TRUE only when ImageList_Create gave a handle.
BOOL CImageList::Create(int cx, int cy, UINT nFlags, int nInitial, int nGrow)
{
    if (m_hImageList)
        return FALSE;
    m_hImageList = ImageList_Create(cx, cy, nFlags, nInitial, nGrow);
    return m_hImageList != nullptr;
}

// Returns FALSE when nothing is held. The handle is cleared even when the destroy fails, so the
// destructor never destroys it a second time.
BOOL CImageList::DeleteImageList()
{
    if (!m_hImageList)
        return FALSE;
    const BOOL ok = ImageList_Destroy(m_hImageList);
    m_hImageList = nullptr;
    return ok;
}

// A null bitmap gives -1, the same value ImageList_AddMasked returns on failure. Otherwise the
// result is the index of the first image added.
int CImageList::Add(CBitmap* pbmImage, COLORREF crMask)
{
    return pbmImage ? ImageList_AddMasked(m_hImageList, static_cast<HBITMAP>(pbmImage->m_hObject), crMask) : -1;
}

// pDC is used without a check and must not be null.
BOOL CImageList::Draw(CDC* pDC, int nImage, POINT pt, UINT nStyle)
{
    return ImageList_Draw(m_hImageList, nImage, pDC->m_hDC, pt.x, pt.y, nStyle);
}

// The tree-view class is registered before the window is created from it.
BOOL CTreeCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    InitControls(ICC_TREEVIEW_CLASSES);
    return CWnd::Create(WC_TREEVIEWA, nullptr, dwStyle, rect, pParentWnd, nID);
}

HTREEITEM CTreeCtrl::InsertItem(LPTVINSERTSTRUCTA lpInsertStruct)
{
    return reinterpret_cast<HTREEITEM>(SendMessage(TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(lpInsertStruct)));
}

// Only the text is set, as TVIF_TEXT says. The cast only meets the struct's non-const field.
HTREEITEM CTreeCtrl::InsertItem(const char* lpszItem, HTREEITEM hParent, HTREEITEM hInsertAfter)
{
    TVINSERTSTRUCTA is = {};
    is.hParent = hParent;
    is.hInsertAfter = hInsertAfter;
    is.item.mask = TVIF_TEXT;
    is.item.pszText = const_cast<char*>(lpszItem);
    return InsertItem(&is);
}

// TVI_ROOT removes every item, which is how DeleteAllItems works.
BOOL CTreeCtrl::DeleteItem(HTREEITEM hItem)
{
    return static_cast<BOOL>(SendMessage(TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(hItem)));
}

// The buffer starts at 256 bytes. A text that fills it up to its last byte may have been cut, so
// the buffer doubles and the read repeats. A 300-char label reads 255 chars first, and 255 is not
// below 255, so the buffer grows to 512. The second read gives 300, which is returned. At 65536
// bytes it stops and returns what fits.
CString CTreeCtrl::GetItemText(HTREEITEM hItem) const
{
    // The control tells no length: grow until the text leaves room to spare.
    std::vector<char> buffer(256);
    for (;;)
    {
        TVITEMA item = {};
        item.mask = TVIF_TEXT;
        item.hItem = hItem;
        item.pszText = buffer.data();
        item.cchTextMax = static_cast<int>(buffer.size());
        // A call that succeeds without writing then yields an empty string, not text left from the
        // last round.
        buffer[0] = '\0';
        // A failed read gives an empty string, which looks the same as an empty label.
        if (!SendMessage(TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item)))
            return CString();
        // The length is bounded by the buffer in case the text came back without a NUL.
        const size_t length = strnlen(item.pszText, buffer.size());
        if (length < buffer.size() - 1 || buffer.size() >= 65536)
            return CString(item.pszText, static_cast<int>(length));
        buffer.resize(buffer.size() * 2);
    }
}

BOOL CTreeCtrl::SetItemText(HTREEITEM hItem, const char* lpszItem)
{
    TVITEMA item = {};
    item.mask = TVIF_TEXT;
    item.hItem = hItem;
    item.pszText = const_cast<char*>(lpszItem);
    return static_cast<BOOL>(SendMessage(TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&item)));
}

// The result of the message is ignored. On failure lParam keeps the zero the struct was cleared
// to, so 0 is returned.
DWORD_PTR CTreeCtrl::GetItemData(HTREEITEM hItem) const
{
    TVITEMA item = {};
    item.mask = TVIF_PARAM;
    item.hItem = hItem;
    SendMessage(TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item));
    return static_cast<DWORD_PTR>(item.lParam);
}

BOOL CTreeCtrl::SetItemData(HTREEITEM hItem, DWORD_PTR dwData)
{
    TVITEMA item = {};
    item.mask = TVIF_PARAM;
    item.hItem = hItem;
    item.lParam = static_cast<LPARAM>(dwData);
    return static_cast<BOOL>(SendMessage(TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&item)));
}

// The control answers with the edit window's handle, which is wrapped as a CEdit.
CEdit* CTreeCtrl::EditLabel(HTREEITEM hItem)
{
    HWND hEdit = reinterpret_cast<HWND>(SendMessage(TVM_EDITLABELA, 0, reinterpret_cast<LPARAM>(hItem)));
    return static_cast<CEdit*>(FromHandle(hEdit));
}

CEdit* CTreeCtrl::GetEditControl() const
{
    return static_cast<CEdit*>(FromHandle(reinterpret_cast<HWND>(SendMessage(TVM_GETEDITCONTROL))));
}

// WS_POPUP is always added. The position and size are left to defaults, and the owner is the
// parent's window.
BOOL CToolTipCtrl::Create(CWnd* pParentWnd, DWORD dwStyle)
{
    InitControls(ICC_BAR_CLASSES | ICC_TAB_CLASSES);
    return CreateEx(0, TOOLTIPS_CLASSA, nullptr, WS_POPUP | dwStyle, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                    CW_USEDEFAULT, AfxGetSafeHwnd(pParentWnd), nullptr);
}

// This builds the key that finds a tool, and AddTool, DelTool, UpdateTipText and SetToolRect all
// build it the same way. A call therefore reaches a tool only with the same pWnd and nIDTool it
// was added with. cbSize is set to the version-2 size of the struct.
void CToolTipCtrl::FillInToolInfo(TOOLINFOA& ti, CWnd* pWnd, UINT_PTR nIDTool) const
{
    ti = TOOLINFOA();
    ti.cbSize = TTTOOLINFOA_V2_SIZE;
    if (nIDTool == 0)
    {
        // the window itself is the tool, named by its handle
        ti.hwnd = ::GetParent(pWnd->m_hWnd);
        // With TTF_IDISHWND the uId holds the window handle, and the owner is the window's parent.
        ti.uFlags = TTF_IDISHWND;
        ti.uId = reinterpret_cast<UINT_PTR>(pWnd->m_hWnd);
    }
    else
    {
        ti.hwnd = pWnd->m_hWnd;
        ti.uId = nIDTool;
    }
}

// The rect is the one given if any. Otherwise an id tool covers the client area, and a window tool
// keeps a zero rect. A null text becomes the callback marker, so the control asks for the text
// when it needs it.
BOOL CToolTipCtrl::AddTool(CWnd* pWnd, const char* lpszText, LPCRECT lpRectTool, UINT_PTR nIDTool)
{
    if (!pWnd)
        return FALSE;
    TOOLINFOA ti;
    FillInToolInfo(ti, pWnd, nIDTool);
    if (lpRectTool)
        ti.rect = *lpRectTool;
    else if (nIDTool)
        ::GetClientRect(pWnd->m_hWnd, &ti.rect);
    ti.lpszText = lpszText ? const_cast<char*>(lpszText) : LPSTR_TEXTCALLBACKA;
    return static_cast<BOOL>(SendMessage(TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&ti)));
}

void CToolTipCtrl::DelTool(CWnd* pWnd, UINT_PTR nIDTool)
{
    // Unlike AddTool, pWnd is not checked here and must not be null.
    TOOLINFOA ti;
    FillInToolInfo(ti, pWnd, nIDTool);
    SendMessage(TTM_DELTOOLA, 0, reinterpret_cast<LPARAM>(&ti));
}

void CToolTipCtrl::UpdateTipText(const char* lpszText, CWnd* pWnd, UINT_PTR nIDTool)
{
    TOOLINFOA ti;
    FillInToolInfo(ti, pWnd, nIDTool);
    ti.lpszText = lpszText ? const_cast<char*>(lpszText) : LPSTR_TEXTCALLBACKA;
    SendMessage(TTM_UPDATETIPTEXTA, 0, reinterpret_cast<LPARAM>(&ti));
}

void CToolTipCtrl::SetToolRect(CWnd* pWnd, UINT_PTR nIDTool, LPCRECT lpRect)
{
    // lpRect must not be null.
    TOOLINFOA ti;
    FillInToolInfo(ti, pWnd, nIDTool);
    ti.rect = *lpRect;
    SendMessage(TTM_NEWTOOLRECTA, 0, reinterpret_cast<LPARAM>(&ti));
}

// ---------------------------------------------------------------- toolbar --

namespace
{
// The toolbar resource: the picture size and the command ids (0 for a
// separator). Resource compilers write it in 16-bit words (version 1,
// width, height, count, ids) or, GNU windres, in 32-bit words without
// the version (width, height, count, ids).
bool ReadToolBarResource(const void* data, DWORD size, int* width, int* height, std::vector<UINT>* ids)
{
    const auto* words = static_cast<const WORD*>(data);
    // The 16-bit form needs an 8-byte header, version word 1, and room for count ids of 2 bytes
    // each. A count of 5 needs 8 + 10 = 18 bytes. The && order reads no word before size >= 8 is
    // known.
    if (size >= 8 && words[0] == 1 && size >= 8u + 2u * words[3])
    {
        *width = words[1];
        *height = words[2];
        ids->assign(words + 4, words + 4 + words[3]);
        return true;
    }
    const auto* dwords = static_cast<const DWORD*>(data);
    // The 32-bit form must match its size exactly, and its count is capped at 4096. A count of 5
    // needs 12 + 20 = 32 bytes.
    if (size >= 12 && dwords[2] <= 4096 && size == 12u + 4u * dwords[2])
    {
        *width = static_cast<int>(dwords[0]);
        *height = static_cast<int>(dwords[1]);
        ids->assign(dwords + 3, dwords + 3 + dwords[2]);
        return true;
    }
    return false;
}
} // namespace

BOOL CToolBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID)
{
    INITCOMMONCONTROLSEX init = {sizeof init, ICC_BAR_CLASSES};
    ::InitCommonControlsEx(&init);
    const DWORD style = dwStyle | CCS_NOPARENTALIGN | CCS_NORESIZE | CCS_NODIVIDER | TBSTYLE_FLAT;
    // The initial 100x30 rect is only a start, since CCS_NORESIZE leaves sizing to the owner.
    if (!CreateEx(0, TOOLBARCLASSNAMEA, "", style, CRect(0, 0, 100, 30), pParentWnd, nID))
        return FALSE;
    // The control must know the TBBUTTON size before any button is added.
    SendMessage(TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    return TRUE;
}

// The layout resource and the bitmap share the id nIDResource. Loading fails on a missing or
// unreadable resource, a width or height not above zero, or a missing bitmap.
BOOL CToolBar::LoadToolBar(UINT nIDResource)
{
    HINSTANCE instance = AfxGetResourceHandle();
    HRSRC found = ::FindResourceA(instance, MAKEINTRESOURCEA(nIDResource), MAKEINTRESOURCEA(241));
    HGLOBAL loaded = found ? ::LoadResource(instance, found) : nullptr;
    const void* data = loaded ? ::LockResource(loaded) : nullptr;
    int width = 0, height = 0;
    std::vector<UINT> ids;
    if (!data || !ReadToolBarResource(data, ::SizeofResource(instance, found), &width, &height, &ids) || width <= 0 ||
        height <= 0)
        return FALSE;
    HBITMAP bitmap = static_cast<HBITMAP>(
        ::LoadImageA(instance, MAKEINTRESOURCEA(nIDResource), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    if (!bitmap)
        return FALSE;
    HIMAGELIST images = ImageList_Create(width, height, ILC_COLOR24 | ILC_MASK, 0, 4);
    // The bitmap's grey background is the bar's face.
    ImageList_AddMasked(images, bitmap, RGB(192, 192, 192));
    ::DeleteObject(bitmap);
    // The list the bar held before is destroyed, so loading again does not leak it. The new list
    // is left with the control.
    HIMAGELIST old = reinterpret_cast<HIMAGELIST>(SendMessage(TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(images)));
    if (old)
        ImageList_Destroy(old);
    SendMessage(TB_SETBITMAPSIZE, 0, MAKELPARAM(width, height));
    // Only real buttons take an image, in resource order. The ids {10, 0, 11} give image 0, a
    // separator, then image 1.
    int image = 0;
    for (UINT id : ids)
    {
        TBBUTTON button = {};
        if (id == 0)
            button.fsStyle = TBSTYLE_SEP;
        else
        {
            button.iBitmap = image++;
            button.idCommand = static_cast<int>(id);
            button.fsState = TBSTATE_ENABLED;
            button.fsStyle = TBSTYLE_BUTTON;
        }
        SendMessage(TB_ADDBUTTONSA, 1, reinterpret_cast<LPARAM>(&button));
    }
    // The layout is left pending until a CalcDynamicLayout call with LM_COMMIT clears the flag.
    m_bDelayedButtonLayout = TRUE;
    return TRUE;
}

void CToolBar::SetBorders(int cxLeft, int cyTop, int cxRight, int cyBottom)
{
    // The CRect's four fields hold border widths, not a rectangle. They are read only by
    // CalcDynamicLayout.
    m_borders = CRect(cxLeft, cyTop, cxRight, cyBottom);
}

void CToolBar::GetItemRect(int nIndex, LPRECT lpRect) const
{
    // A failed query gives an empty rect, so the caller adds nothing for that button.
    if (!::SendMessageA(m_hWnd, TB_GETITEMRECT, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(lpRect)))
        *lpRect = CRect(0, 0, 0, 0);
}

// The first argument is ignored. With LM_COMMIT, TBSTATE_WRAP is set on every button for a
// vertical bar and cleared for a horizontal one. Separators have command id 0, which TB_SETSTATE
// cannot address, so they are skipped. Hidden buttons are then left out of the measure. For three
// 23x22 buttons in a row with borders of 2, the result is cx = 69 + 4 = 73 and cy = 22 + 4 = 26.
CSize CToolBar::CalcDynamicLayout(int, DWORD dwMode)
{
    const bool vertical = (dwMode & LM_VERTDOCK) != 0;
    const int count = GetCount();
    if (dwMode & LM_COMMIT)
    {
        // The buttons as the bar reports them, each on its own line in a column.
        for (int i = 0; i < count; ++i)
        {
            TBBUTTON button = {};
            SendMessage(TB_GETBUTTON, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&button));
            BYTE state = button.fsState;
            state = static_cast<BYTE>(vertical ? (state | TBSTATE_WRAP) : (state & ~TBSTATE_WRAP));
            if (button.idCommand != 0)
                SendMessage(TB_SETSTATE, static_cast<WPARAM>(button.idCommand), MAKELPARAM(state, 0));
        }
        SendMessage(TB_AUTOSIZE, 0, 0);
        m_bDelayedButtonLayout = FALSE;
    }
    // The extent of the buttons that show, in a row or a column.
    CSize size(0, 0);
    for (int i = 0; i < count; ++i)
    {
        TBBUTTON button = {};
        SendMessage(TB_GETBUTTON, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&button));
        if (button.fsState & TBSTATE_HIDDEN)
            continue;
        RECT item = {};
        GetItemRect(i, &item);
        const int w = item.right - item.left, h = item.bottom - item.top;
        if (vertical)
        {
            size.cx = std::max(size.cx, static_cast<LONG>(w));
            size.cy += h;
        }
        else
        {
            size.cx += w;
            size.cy = std::max(size.cy, static_cast<LONG>(h));
        }
    }
    size.cx += m_borders.left + m_borders.right;
    size.cy += m_borders.top + m_borders.bottom;
    return size;
}
