// Device contexts and drawing objects.
#include "afxwin.h"

#include <cstdlib>
#include <cstring>

#include "afximpl.h"

namespace
{
// With the handle cleared, the wrapper's destructor finds nothing to delete, so a borrowed handle
// is never freed through it.
template <class T>
void ReleaseGdi(T* p)
{
    p->m_hObject = nullptr;
    p->m_bNoDelete = false;
}

void ReleaseDc(CDC* p)
{
    p->m_hDC = nullptr;
    p->m_bNoDelete = false;
}

// One map per wrapper type, as each FromHandle answers its own type.
template <class T, class H>
T* TempGdi(H h)
{
    // A static per template instance gives each wrapper type and handle type its own map of
    // temporaries.
    static afximpl::TempMap<T, H, ReleaseGdi<T>> map;
    if (!h)
        return nullptr;
    // The lambda sets a wrapper up to borrow the handle: m_bNoDelete keeps DeleteObject from
    // freeing what the wrapper never created.
    return map.Get(h, [](T* p, H handle) {
        p->m_hObject = handle;
        p->m_bNoDelete = true;
    });
}
} // namespace

// ---- drawing objects ----

CGdiObject* CGdiObject::FromHandle(HGDIOBJ hObject)
{
    return TempGdi<CGdiObject>(hObject);
}

CPen* CPen::FromHandle(HPEN hPen)
{
    return TempGdi<CPen>(hPen);
}

CBrush* CBrush::FromHandle(HBRUSH hBrush)
{
    return TempGdi<CBrush>(hBrush);
}

CFont* CFont::FromHandle(HFONT hFont)
{
    return TempGdi<CFont>(hFont);
}

CBitmap* CBitmap::FromHandle(HBITMAP hBitmap)
{
    return TempGdi<CBitmap>(hBitmap);
}

CRgn* CRgn::FromHandle(HRGN hRgn)
{
    return TempGdi<CRgn>(hRgn);
}

// Fails on a null handle, which is how the Create and Load calls report a failed GDI call. It also
// fails while a handle is held, rather than leaking it. The no-delete flag is left alone, so an
// attached handle is owned.
BOOL CGdiObject::Attach(HGDIOBJ hObject)
{
    if (!hObject || m_hObject)
        return FALSE;
    m_hObject = hObject;
    return TRUE;
}

// Clearing the flag means the next handle attached is owned and deleted by default.
HGDIOBJ CGdiObject::Detach()
{
    HGDIOBJ hObject = m_hObject;
    m_hObject = nullptr;
    m_bNoDelete = false;
    return hObject;
}

BOOL CGdiObject::DeleteObject()
{
    if (!m_hObject)
        return FALSE;
    // The flag is read before Detach clears it. A borrowed handle reports TRUE and is left alive.
    const bool keep = m_bNoDelete;
    HGDIOBJ hObject = Detach();
    return keep ? TRUE : ::DeleteObject(hObject);
}

BOOL CBrush::CreateSysColorBrush(int nIndex)
{
    if (!Attach(::GetSysColorBrush(nIndex)))
        return FALSE;
    // System colour brushes belong to the system, so the flag is set only after Attach has taken
    // the handle.
    m_bNoDelete = true;
    return TRUE;
}

BOOL CBrush::CreatePatternBrush(CBitmap* pBitmap)
{
    // A null bitmap gives FALSE without calling GDI.
    return pBitmap ? Attach(::CreatePatternBrush(static_cast<HBITMAP>(pBitmap->m_hObject))) : FALSE;
}

BOOL CFont::CreateFont(int nHeight, int nWidth, int nEscapement, int nOrientation, int nWeight, BYTE bItalic,
                       BYTE bUnderline, BYTE cStrikeOut, BYTE nCharSet, BYTE nOutPrecision, BYTE nClipPrecision,
                       BYTE nQuality, BYTE nPitchAndFamily, const char* lpszFacename)
{
    return Attach(::CreateFontA(nHeight, nWidth, nEscapement, nOrientation, nWeight, bItalic, bUnderline, cStrikeOut,
                                nCharSet, nOutPrecision, nClipPrecision, nQuality, nPitchAndFamily, lpszFacename));
}

BOOL CFont::CreatePointFont(int nPointSize, const char* lpszFaceName, CDC* pDC)
{
    LOGFONTA logFont = {};
    // Every other field stays zero from the initializer, so the font mapper picks weight, width
    // and the like.
    logFont.lfCharSet = DEFAULT_CHARSET;
    logFont.lfHeight = nPointSize;
    if (lpszFaceName)
        strncpy(logFont.lfFaceName, lpszFaceName, LF_FACESIZE - 1);
    return CreatePointFontIndirect(&logFont, pDC);
}

BOOL CFont::CreatePointFontIndirect(const LOGFONTA* lpLogFont, CDC* pDC)
{
    // lfHeight is in tenths of a point: turn it into the device's units.
    HDC hDC = pDC ? pDC->m_hDC : ::GetDC(nullptr);
    LOGFONTA logFont = *lpLogFont;
    // There are 720 tenths of a point in an inch. With 96 pixels per inch and lfHeight 120 (12
    // points), MulDiv gives 96 * 120 / 720 = 16 device pixels.
    POINT pt = {0, ::MulDiv(::GetDeviceCaps(hDC, LOGPIXELSY), logFont.lfHeight, 720)};
    ::DPtoLP(hDC, &pt, 1);
    POINT origin = {0, 0};
    ::DPtoLP(hDC, &origin, 1);
    // Subtracting the converted origin cancels any window origin of the mapping mode. abs covers
    // modes whose y axis points up. The negative sign asks GDI to match the character height
    // rather than the cell height, so the example yields -16.
    logFont.lfHeight = -std::abs(static_cast<int>(pt.y - origin.y));
    if (!pDC)
        ::ReleaseDC(nullptr, hDC);
    return CreateFontIndirect(&logFont);
}

BOOL CBitmap::LoadBitmap(UINT nIDResource)
{
    // Turns the numeric id into the resource-name form that the string overload passes to
    // LoadBitmapA.
    return LoadBitmap(MAKEINTRESOURCEA(nIDResource));
}

BOOL CBitmap::LoadBitmap(const char* lpszResourceName)
{
    return Attach(::LoadBitmapA(AfxGetResourceHandle(), lpszResourceName));
}

BOOL CBitmap::CreateCompatibleBitmap(CDC* pDC, int nWidth, int nHeight)
{
    return pDC ? Attach(::CreateCompatibleBitmap(pDC->m_hDC, nWidth, nHeight)) : FALSE;
}

int CRgn::CombineRgn(const CRgn* pRgn1, const CRgn* pRgn2, int nCombineMode)
{
    // pRgn1 is dereferenced and must be given; pRgn2 may be null, as for RGN_COPY. The result goes
    // into this region, which must already hold a handle.
    return ::CombineRgn(static_cast<HRGN>(m_hObject), static_cast<HRGN>(pRgn1->m_hObject),
                        pRgn2 ? static_cast<HRGN>(pRgn2->m_hObject) : nullptr, nCombineMode);
}

// ---- device contexts ----

CDC* CDC::FromHandle(HDC hDC)
{
    // A map kept apart from the GDI-object maps, emptied through ReleaseDc, which clears the DC
    // before the wrapper goes.
    static afximpl::TempMap<CDC, HDC, ReleaseDc> map;
    if (!hDC)
        return nullptr;
    return map.Get(hDC, [](CDC* p, HDC h) {
        p->m_hDC = h;
        p->m_bNoDelete = true;
    });
}

CDC::~CDC()
{
    // For a borrowed or already detached DC this deletes nothing, since DeleteDC checks both the
    // handle and the flag.
    DeleteDC();
}

BOOL CDC::Attach(HDC hDC)
{
    if (!hDC || m_hDC)
        return FALSE;
    m_hDC = hDC;
    return TRUE;
}

HDC CDC::Detach()
{
    HDC hDC = m_hDC;
    m_hDC = nullptr;
    m_bNoDelete = false;
    return hDC;
}

BOOL CDC::DeleteDC()
{
    if (!m_hDC)
        return FALSE;
    const bool keep = m_bNoDelete;
    // Same order as DeleteObject: read the flag, then detach, then delete only an owned DC.
    HDC hDC = Detach();
    return keep ? TRUE : ::DeleteDC(hDC);
}

CPen* CDC::SelectObject(CPen* pPen)
{
    // The previously selected pen comes back as a temporary wrapper; select it again to restore
    // the DC, but don't keep it past idle time.
    return pPen ? CPen::FromHandle(static_cast<HPEN>(::SelectObject(m_hDC, pPen->m_hObject))) : nullptr;
}

CBrush* CDC::SelectObject(CBrush* pBrush)
{
    return pBrush ? CBrush::FromHandle(static_cast<HBRUSH>(::SelectObject(m_hDC, pBrush->m_hObject))) : nullptr;
}

CFont* CDC::SelectObject(CFont* pFont)
{
    return pFont ? CFont::FromHandle(static_cast<HFONT>(::SelectObject(m_hDC, pFont->m_hObject))) : nullptr;
}

CBitmap* CDC::SelectObject(CBitmap* pBitmap)
{
    return pBitmap ? CBitmap::FromHandle(static_cast<HBITMAP>(::SelectObject(m_hDC, pBitmap->m_hObject))) : nullptr;
}

CGdiObject* CDC::SelectObject(CGdiObject* pObject)
{
    return pObject ? CGdiObject::FromHandle(::SelectObject(m_hDC, pObject->m_hObject)) : nullptr;
}

int CDC::SelectObject(CRgn* pRgn)
{
    // A region selection yields the region's type code rather than an object, so the handle-sized
    // result is narrowed to int; a null region gives ERROR.
    return pRgn ? static_cast<int>(reinterpret_cast<INT_PTR>(::SelectObject(m_hDC, pRgn->m_hObject))) : ERROR;
}

CGdiObject* CDC::SelectStockObject(int nIndex)
{
    HGDIOBJ hObject = ::GetStockObject(nIndex);
    // Stock objects need no wrapper of their own; only the object it replaces is wrapped.
    return hObject ? CGdiObject::FromHandle(::SelectObject(m_hDC, hObject)) : nullptr;
}

CFont* CDC::GetCurrentFont() const
{
    return CFont::FromHandle(static_cast<HFONT>(::GetCurrentObject(m_hDC, OBJ_FONT)));
}

CPoint CDC::MoveTo(int x, int y)
{
    POINT old = {0, 0};
    ::MoveToEx(m_hDC, x, y, &old);
    // Returns the old current position, or (0, 0) if MoveToEx fails.
    return old;
}

void CDC::FillSolidRect(LPCRECT lpRect, COLORREF clr)
{
    ::SetBkColor(m_hDC, clr);
    ::ExtTextOutA(m_hDC, 0, 0, ETO_OPAQUE, lpRect, nullptr, 0, nullptr);
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF clr)
{
    // Width and height become right and bottom: x 10, y 5, cx 20, cy 8 gives the rectangle 10,5 to
    // 30,13.
    const RECT rect = {x, y, x + cx, y + cy};
    FillSolidRect(&rect, clr);
}

void CDC::Draw3dRect(LPCRECT lpRect, COLORREF clrTopLeft, COLORREF clrBottomRight)
{
    Draw3dRect(lpRect->left, lpRect->top, lpRect->right - lpRect->left, lpRect->bottom - lpRect->top, clrTopLeft,
               clrBottomRight);
}

void CDC::Draw3dRect(int x, int y, int cx, int cy, COLORREF clrTopLeft, COLORREF clrBottomRight)
{
    // With x 0, y 0, cx 10 and cy 5: the top row covers x 0 to 8 and the left column covers y 0 to
    // 3. The right column at x 9 spans all 5 rows, and the bottom row at y 4 spans all 10 columns.
    // The bottom-right colour thus owns both far corners.
    FillSolidRect(x, y, cx - 1, 1, clrTopLeft);
    FillSolidRect(x, y, 1, cy - 1, clrTopLeft);
    FillSolidRect(x + cx - 1, y, 1, cy, clrBottomRight);
    FillSolidRect(x, y + cy - 1, cx, 1, clrBottomRight);
}

BOOL CDC::DrawState(CPoint pt, CSize size, const char* lpszText, UINT nFlags, BOOL bPrefixText, int nTextLen,
                    CBrush* pBrush)
{
    // A zero length makes DrawState measure the text itself, so it must then be null-terminated.
    // DST_PREFIXTEXT draws an ampersand as an underline under the next character.
    return ::DrawStateA(m_hDC, pBrush ? static_cast<HBRUSH>(pBrush->m_hObject) : nullptr, nullptr,
                        reinterpret_cast<LPARAM>(lpszText), static_cast<WPARAM>(nTextLen), pt.x, pt.y, size.cx, size.cy,
                        nFlags | (bPrefixText ? DST_PREFIXTEXT : DST_TEXT));
}

BOOL CDC::DrawState(CPoint pt, CSize size, HBITMAP hBitmap, UINT nFlags, CBrush* pBrush)
{
    return ::DrawStateA(m_hDC, pBrush ? static_cast<HBRUSH>(pBrush->m_hObject) : nullptr, nullptr,
                        reinterpret_cast<LPARAM>(hBitmap), 0, pt.x, pt.y, size.cx, size.cy, nFlags | DST_BITMAP);
}

CSize CDC::GetTextExtent(const char* lpszString, int nCount) const
{
    SIZE size = {0, 0};
    ::GetTextExtentPoint32A(m_hDC, lpszString, nCount, &size);
    return size;
}

BOOL CDC::ScrollDC(int dx, int dy, LPCRECT lpRectScroll, LPCRECT lpRectClip, CRgn* pRgnUpdate, LPRECT lpRectUpdate)
{
    return ::ScrollDC(m_hDC, dx, dy, lpRectScroll, lpRectClip,
                      pRgnUpdate ? static_cast<HRGN>(pRgnUpdate->m_hObject) : nullptr, lpRectUpdate);
}

CPaintDC::CPaintDC(CWnd* pWnd) : m_hWnd(AfxGetSafeHwnd(pWnd)), m_ps()
{
    // m_ps is value-initialized first, and BeginPaint fills it with the update area; a failed
    // BeginPaint leaves the DC unattached.
    Attach(::BeginPaint(m_hWnd, &m_ps));
}

CPaintDC::~CPaintDC()
{
    ::EndPaint(m_hWnd, &m_ps);
    // EndPaint releases the DC; detaching then keeps the base destructor from calling DeleteDC on
    // it.
    Detach();
}

CClientDC::CClientDC(CWnd* pWnd) : m_hWnd(AfxGetSafeHwnd(pWnd))
{
    Attach(::GetDC(m_hWnd));
}

CClientDC::~CClientDC()
{
    // Releases only a DC that GetDC gave; Detach empties the wrapper so the base destructor has
    // nothing left to delete.
    if (m_hDC)
        ::ReleaseDC(m_hWnd, Detach());
}

CWindowDC::CWindowDC(CWnd* pWnd) : m_hWnd(AfxGetSafeHwnd(pWnd))
{
    Attach(::GetWindowDC(m_hWnd));
}

CWindowDC::~CWindowDC()
{
    // Same release as CClientDC, for the DC from GetWindowDC.
    if (m_hDC)
        ::ReleaseDC(m_hWnd, Detach());
}
