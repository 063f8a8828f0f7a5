// A white 32-bpp DIB section selected into a memory DC with a crisp font, for
// tests that check where pixels of which colour land (never glyph shapes).
#pragma once

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>

#include "AfxTestDriver.h"

namespace drawtest
{
// Canvas owns a memory DC, a DIB section and a font. The constructor selects the bitmap and then
// the font, and the destructor puts back the old objects in the reverse order before deleting its
// own. Copying is deleted so that two objects never release the same handles.
struct Canvas
{
    HDC hdc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ oldBitmap = nullptr;
    CDC dc;
    CFont font;
    CFont* oldFont = nullptr;
    int width, height;

    Canvas(int w, int h) : width(w), height(h)
    {
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = w;
        // A negative height makes the DIB top-down, so row 0 of the bits is the top row and y
        // grows downwards as in window coordinates.
        info.bmiHeader.biHeight = -h;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        hdc = CreateCompatibleDC(nullptr);
        bitmap = CreateDIBSection(hdc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        oldBitmap = SelectObject(hdc, bitmap);
        // dc only wraps hdc so that MFC drawing calls can be used; the destructor detaches it
        // before DeleteDC, so the handle is not deleted twice.
        dc.Attach(hdc);
        dc.FillSolidRect(0, 0, w, h, RGB(255, 255, 255));
        // A negative height asks for a 13-pixel character height. Non-antialiased output leaves no
        // blended edge pixels, so glyph pixels have exactly the text colour that InkBox looks for.
        font.CreateFont(-13, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                        NONANTIALIASED_QUALITY, DEFAULT_PITCH, "Tahoma");
        oldFont = dc.SelectObject(&font);
    }
    ~Canvas()
    {
        dc.SelectObject(oldFont);
        dc.Detach();
        SelectObject(hdc, oldBitmap);
        DeleteObject(bitmap);
        DeleteDC(hdc);
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
    afxtest::Picture Picture() { return afxtest::CaptureDC(hdc, CRect(0, 0, width, height)); }
};

// The bounds of the pixels of one colour within an area; empty when none.
inline RECT InkBox(const afxtest::Picture& picture, COLORREF colour, const RECT& area)
{
    // The box starts inverted so that the first match sets all four edges; a left edge still at
    // INT_MAX after the scan means nothing matched.
    RECT box = {INT_MAX, INT_MAX, INT_MIN, INT_MIN};
    const uint32_t rgb = afxtest::Rgb(colour);
    // The scan is clipped to both the area and the picture, so an area that is negative or larger
    // than the picture is allowed. Right and bottom are exclusive: a single match at (3,5) gives
    // (3,5,4,6).
    for (int y = std::max(0L, area.top); y < std::min<long>(picture.height, area.bottom); ++y)
        for (int x = std::max(0L, area.left); x < std::min<long>(picture.width, area.right); ++x)
            if (picture.At(x, y) == rgb)
            {
                box.left = std::min<long>(box.left, x);
                box.top = std::min<long>(box.top, y);
                box.right = std::max<long>(box.right, x + 1);
                box.bottom = std::max<long>(box.bottom, y + 1);
            }
    if (box.left == INT_MAX)
        box = {0, 0, 0, 0};
    return box;
}

// Formats a rectangle as "(left,top,right,bottom)" for failure messages.
inline std::string Text(const RECT& r)
{
    return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom) + ")";
}
} // namespace drawtest
