// Paints an icon or a bitmap into a rectangle of a DC: clipped to it,
// optionally centred or stretched, with one colour of a bitmap treated as
// transparent, embossed (disabled) or in grey. Not a window: the owner keeps
// the object and calls Paint from its own painting.
#pragma once

#include "afxwin.h"

class CPJAImage
{
public:
    // Image flags: the kind of handle, and whether this object destroys it.
    static constexpr UINT IMAGE_FLAG_ICON = 0x1;
    static constexpr UINT IMAGE_FLAG_BITMAP = 0x2;
    static constexpr UINT IMAGE_FLAG_OWNED = 0x4;
    // Draw flags of Paint.
    static constexpr UINT DRAW_TRANSPARENT = 0x10;
    static constexpr UINT DRAW_STRETCH = 0x20;
    static constexpr UINT DRAW_CENTER = 0x40;
    static constexpr UINT DRAW_DISABLED = 0x80;
    static constexpr UINT DRAW_GREY = 0x100;
    // As a transparent colour: the bitmap's top-left pixel, read at the next paint.
    static constexpr COLORREF AUTO_TRANSPARENT = 0xFF000000;

    CPJAImage() = default;
    virtual ~CPJAImage();
    CPJAImage(const CPJAImage&) = delete;
    CPJAImage& operator=(const CPJAImage&) = delete;

    // 0 (nothing changes) for a handle with flags naming both kinds or
    // neither, or a handle that is not of its kind; 1 otherwise. A null
    // handle lets go of the image.
    int AttachImage(HANDLE hImage, UINT imageFlags);
    CSize GetImageSize() const { return CSize(m_width, m_height); }
    // Answers the previous transparent colour.
    COLORREF SetTransparentColor(COLORREF color);
    COLORREF GetTransparentColor() const { return m_transparent; }
    // Leaves the DC's clipping and selections as it found them.
    void Paint(CDC* pDC, int x, int y, int width, int height, UINT drawFlags);

protected:
    void DrawTransparent(HDC hDest, int width, int height, HDC hSource);
    void DrawDisabled(HDC hDest, int x, int y, int width, int height, HDC hSource);
    // A grey copy (a DIB section) of a bitmap that no DC holds; the caller deletes it.
    HBITMAP MakeGreyBitmap(HDC hDC, HBITMAP hBitmap);
    static int GreyLevel(int red, int green, int blue) { return (30 * red + 59 * green + 11 * blue) / 100; }
    bool IsTransparentColor(int red, int green, int blue) const;

private:
    void Release();
    HBITMAP ToGrey(HDC hSource);

    HANDLE m_hImage = nullptr;
    UINT m_imageFlags = 0;
    UINT m_drawFlags = 0;
    int m_width = 0;
    int m_height = 0;
    COLORREF m_transparent = AUTO_TRANSPARENT;
};
