// CPoint, CSize and CRect: the framework's geometry values. They carry no
// window code, so the windowless libraries can use them too. On Windows they
// are the system's POINT, SIZE and RECT (only the plain structures are taken
// in), so a CRect passes wherever a RECT pointer is asked for; natively the
// same structures are declared here.
#pragma once

#if defined(_WIN32)
#ifndef NOMINMAX
#define NOMINMAX
#define AFXTYPES_UNDEF_NOMINMAX
#endif
#include <windef.h>
#ifdef AFXTYPES_UNDEF_NOMINMAX
#undef NOMINMAX
#undef AFXTYPES_UNDEF_NOMINMAX
#endif
#else
typedef long LONG;
// The native structures keep the Windows field order and types, so code that treats a RECT as two
// POINTs in a row works the same on both sides.
struct tagPOINT
{
    LONG x;
    LONG y;
};
struct tagSIZE
{
    LONG cx;
    LONG cy;
};
struct tagRECT
{
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};
typedef tagPOINT POINT;
typedef tagSIZE SIZE;
typedef tagRECT RECT;
typedef POINT* LPPOINT;
typedef RECT* LPRECT;
typedef const RECT* LPCRECT;
#endif

// A pair of extents with value arithmetic. Being a tagSIZE, it passes wherever a SIZE is asked
// for.
class CSize : public tagSIZE
{
public:
    CSize() : tagSIZE{0, 0} {}
    CSize(int initCX, int initCY) : tagSIZE{initCX, initCY} {}
    CSize(const tagSIZE& s) : tagSIZE(s) {}

    bool operator==(const tagSIZE& s) const { return cx == s.cx && cy == s.cy; }
    bool operator!=(const tagSIZE& s) const { return !(*this == s); }
    CSize operator+(const tagSIZE& s) const { return CSize(cx + s.cx, cy + s.cy); }
    CSize operator-(const tagSIZE& s) const { return CSize(cx - s.cx, cy - s.cy); }
    CSize operator-() const { return CSize(-cx, -cy); }
    CSize& operator+=(const tagSIZE& s)
    {
        cx += s.cx;
        cy += s.cy;
        return *this;
    }
    CSize& operator-=(const tagSIZE& s)
    {
        cx -= s.cx;
        cy -= s.cy;
        return *this;
    }
};

class CPoint : public tagPOINT
{
public:
    CPoint() : tagPOINT{0, 0} {}
    CPoint(int initX, int initY) : tagPOINT{initX, initY} {}
    CPoint(const tagPOINT& p) : tagPOINT(p) {}
    // Explicit, so a size never turns into a point unasked.
    explicit CPoint(const tagSIZE& s) : tagPOINT{s.cx, s.cy} {}

    void Offset(int xOffset, int yOffset)
    {
        x += xOffset;
        y += yOffset;
    }
    void Offset(const tagPOINT& p) { Offset(p.x, p.y); }
    void Offset(const tagSIZE& s) { Offset(s.cx, s.cy); }
    void SetPoint(int X, int Y)
    {
        x = X;
        y = Y;
    }

    bool operator==(const tagPOINT& p) const { return x == p.x && y == p.y; }
    bool operator!=(const tagPOINT& p) const { return !(*this == p); }
    CPoint operator+(const tagSIZE& s) const { return CPoint(x + s.cx, y + s.cy); }
    CPoint operator-(const tagSIZE& s) const { return CPoint(x - s.cx, y - s.cy); }
    // A point less a point is a distance, so it answers a CSize. A point less a size is a point.
    CSize operator-(const tagPOINT& p) const { return CSize(x - p.x, y - p.y); }
    CPoint operator+(const tagPOINT& p) const { return CPoint(x + p.x, y + p.y); }
    CPoint operator-() const { return CPoint(-x, -y); }
    CPoint& operator+=(const tagSIZE& s)
    {
        Offset(s);
        return *this;
    }
    CPoint& operator-=(const tagSIZE& s)
    {
        Offset(-s.cx, -s.cy);
        return *this;
    }
    CPoint& operator+=(const tagPOINT& p)
    {
        Offset(p);
        return *this;
    }
    CPoint& operator-=(const tagPOINT& p)
    {
        Offset(-p.x, -p.y);
        return *this;
    }
};

// Rectangles are half-open: right and bottom lie just outside.
class CRect : public tagRECT
{
public:
    // Fields are left, top, right, bottom. Nothing keeps left at or below right, or top at or
    // below bottom; NormalizeRect restores that order.
    CRect() : tagRECT{0, 0, 0, 0} {}
    CRect(int l, int t, int r, int b) : tagRECT{l, t, r, b} {}
    CRect(const tagRECT& r) : tagRECT(r) {}
    // A null pointer gives the empty rectangle (0,0,0,0) instead of being dereferenced.
    CRect(const tagRECT* p) : tagRECT(p ? *p : tagRECT{0, 0, 0, 0}) {}
    CRect(const tagPOINT& topLeft, const tagSIZE& size)
        : tagRECT{topLeft.x, topLeft.y, topLeft.x + size.cx, topLeft.y + size.cy}
    {
    }
    CRect(const tagPOINT& topLeft, const tagPOINT& bottomRight)
        : tagRECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y}
    {
    }

    // Negative when the rectangle is not normalized, for example (10,0,4,0) gives -6.
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    CSize Size() const { return CSize(Width(), Height()); }
    // Reads left and top as a CPoint, relying on the field order above. The reference aliases the
    // rectangle, so TopLeft().x = 3 sets left to 3. BottomRight reads the next point, which is
    // right and bottom.
    CPoint& TopLeft() { return *reinterpret_cast<CPoint*>(this); }
    CPoint& BottomRight() { return *(reinterpret_cast<CPoint*>(this) + 1); }
    const CPoint& TopLeft() const { return *reinterpret_cast<const CPoint*>(this); }
    const CPoint& BottomRight() const { return *(reinterpret_cast<const CPoint*>(this) + 1); }
    // Integer division truncates. (0,0,5,5) gives (2,2) and (-5,0,0,0) gives (-2,0).
    CPoint CenterPoint() const { return CPoint((left + right) / 2, (top + bottom) / 2); }

    // Lets a CRect go straight to API calls that take a RECT pointer.
    operator tagRECT*() { return this; }
    operator const tagRECT*() const { return this; }

    // Zero-width and inverted rectangles are both empty. (5,5,5,9) is empty.
    bool IsRectEmpty() const { return right <= left || bottom <= top; }
    // Null means all four zero. (5,5,5,5) is empty but not null.
    bool IsRectNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
    // Follows the half-open rule. In (0,0,10,10) the point (0,0) is inside, while (10,5) and
    // (5,10) are outside.
    bool PtInRect(const tagPOINT& p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }

    void SetRect(int l, int t, int r, int b)
    {
        left = l;
        top = t;
        right = r;
        bottom = b;
    }
    void SetRectEmpty() { SetRect(0, 0, 0, 0); }
    // p must not be null; it is dereferenced unchecked.
    void CopyRect(const tagRECT* p) { *static_cast<tagRECT*>(this) = *p; }
    bool EqualRect(const tagRECT* p) const
    {
        return left == p->left && top == p->top && right == p->right && bottom == p->bottom;
    }

    // Positive values grow each side and negative ones shrink them. (10,10,20,20) inflated by
    // (2,3) becomes (8,7,22,23).
    void InflateRect(int x, int y)
    {
        left -= x;
        top -= y;
        right += x;
        bottom += y;
    }
    void InflateRect(const tagSIZE& s) { InflateRect(s.cx, s.cy); }
    void InflateRect(int l, int t, int r, int b)
    {
        left -= l;
        top -= t;
        right += r;
        bottom += b;
    }
    void DeflateRect(int x, int y) { InflateRect(-x, -y); }
    void DeflateRect(const tagSIZE& s) { InflateRect(-s.cx, -s.cy); }
    void DeflateRect(int l, int t, int r, int b) { InflateRect(-l, -t, -r, -b); }
    void OffsetRect(int x, int y)
    {
        left += x;
        right += x;
        top += y;
        bottom += y;
    }
    void OffsetRect(const tagPOINT& p) { OffsetRect(p.x, p.y); }
    void OffsetRect(const tagSIZE& s) { OffsetRect(s.cx, s.cy); }
    // Moves without changing the width. (10,0,30,5) moved to x 0 becomes (0,0,20,5).
    void MoveToX(int x)
    {
        right += x - left;
        left = x;
    }
    void MoveToY(int y)
    {
        bottom += y - top;
        top = y;
    }
    void MoveToXY(int x, int y)
    {
        MoveToX(x);
        MoveToY(y);
    }
    void NormalizeRect()
    {
        if (left > right)
        {
            LONG t = left;
            left = right;
            right = t;
        }
        if (top > bottom)
        {
            LONG t = top;
            top = bottom;
            bottom = t;
        }
    }

    // Empty when the two do not overlap; answers whether they do.
    bool IntersectRect(const tagRECT* a, const tagRECT* b)
    {
        // Takes the larger left and top and the smaller right and bottom. All arguments are read
        // before SetRect writes, so this may be a or b. (0,0,10,10) with (5,5,20,20) gives
        // (5,5,10,10). With (20,0,30,10), left 20 passes right 10, so the result is zeroed and
        // false is returned.
        SetRect(a->left > b->left ? a->left : b->left, a->top > b->top ? a->top : b->top,
                a->right < b->right ? a->right : b->right, a->bottom < b->bottom ? a->bottom : b->bottom);
        if (IsRectEmpty())
        {
            SetRectEmpty();
            return false;
        }
        return true;
    }
    // The smallest rectangle holding both; empty ones do not count.
    bool UnionRect(const tagRECT* a, const tagRECT* b)
    {
        // Both inputs are copied first because this may be one of them and is overwritten below.
        const CRect ra(*a), rb(*b);
        if (ra.IsRectEmpty())
            *this = rb;
        else if (rb.IsRectEmpty())
            *this = ra;
        else
            SetRect(ra.left < rb.left ? ra.left : rb.left, ra.top < rb.top ? ra.top : rb.top,
                    ra.right > rb.right ? ra.right : rb.right, ra.bottom > rb.bottom ? ra.bottom : rb.bottom);
        // Only when both inputs were empty does the union come out empty; then it is zeroed to
        // (0,0,0,0).
        if (IsRectEmpty())
        {
            SetRectEmpty();
            return false;
        }
        return true;
    }

    bool operator==(const tagRECT& r) const { return EqualRect(&r); }
    bool operator!=(const tagRECT& r) const { return !EqualRect(&r); }
    CRect& operator=(const tagRECT& r)
    {
        CopyRect(&r);
        return *this;
    }
    CRect& operator+=(const tagPOINT& p)
    {
        OffsetRect(p);
        return *this;
    }
    CRect& operator-=(const tagPOINT& p)
    {
        OffsetRect(-p.x, -p.y);
        return *this;
    }
    CRect& operator&=(const tagRECT& r)
    {
        // Copies itself so it can be an input to IntersectRect. Without an overlap the rectangle
        // becomes (0,0,0,0).
        CRect a(*this);
        IntersectRect(&a, &r);
        return *this;
    }
    CRect& operator|=(const tagRECT& r)
    {
        CRect a(*this);
        UnionRect(&a, &r);
        return *this;
    }
    CRect operator+(const tagPOINT& p) const
    {
        CRect r(*this);
        r.OffsetRect(p);
        return r;
    }
    CRect operator-(const tagPOINT& p) const
    {
        CRect r(*this);
        r.OffsetRect(-p.x, -p.y);
        return r;
    }
    CRect operator&(const tagRECT& o) const
    {
        CRect r;
        // Writes into a fresh rectangle, so this stays unchanged.
        r.IntersectRect(this, &o);
        return r;
    }
    CRect operator|(const tagRECT& o) const
    {
        CRect r;
        r.UnionRect(this, &o);
        return r;
    }
};
