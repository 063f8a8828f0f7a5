// Drawing surfaces for pixel tests: a 32-bit DIB section held by a memory DC.
#pragma once

#include <windows.h>

#include <functional>

namespace dialogtest
{
// Owns a memory DC with a 32-bit DIB section selected into it, filled with one colour; the fields
// are public so tests can draw on m_hDC and read pixels back through At.
class Canvas
{
public:
    Canvas(int width, int height, COLORREF fill) : m_width(width), m_height(height)
    {
        // Create the DC, then the bitmap, then select it in that order; m_hOld keeps the DC's
        // original bitmap so the destructor can put it back.
        m_hDC = CreateCompatibleDC(nullptr);
        m_hBitmap = MakeDib(width, height, [fill](int, int) { return fill; });
        m_hOld = SelectObject(m_hDC, m_hBitmap);
    }
    ~Canvas()
    {
        // The DC's original bitmap goes back first, so m_hBitmap is no longer selected anywhere
        // when it is deleted just after.
        SelectObject(m_hDC, m_hOld);
        DeleteObject(m_hBitmap);
        DeleteDC(m_hDC);
    }
    // Copies would share the same DC and bitmap handles, and both destructors would release them.
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    COLORREF At(int x, int y) const { return GetPixel(m_hDC, x, y); }

    // A 32-bit DIB section whose pixels come from the function.
    static HBITMAP MakeDib(int width, int height, const std::function<COLORREF(int, int)>& pixel, int bits = 32)
    {
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = width;
        // A negative height makes the DIB top-down, so its first row in memory is the top row of
        // the image.
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = static_cast<WORD>(bits);
        void* data = nullptr;
        HBITMAP hBitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &data, nullptr, 0);
        Fill(hBitmap, width, height, pixel);
        return hBitmap;
    }
    // A bitmap of the screen's kind, as LoadImage gives without a DIB section.
    static HBITMAP MakeDdb(int width, int height, const std::function<COLORREF(int, int)>& pixel)
    {
        // The screen DC only fixes the bitmap's format; it is released before the fill, which
        // draws through a memory DC of its own.
        HDC hScreen = GetDC(nullptr);
        HBITMAP hBitmap = CreateCompatibleBitmap(hScreen, width, height);
        ReleaseDC(nullptr, hScreen);
        Fill(hBitmap, width, height, pixel);
        return hBitmap;
    }
    // Selects the bitmap into a temporary DC to read one pixel; a bitmap can be selected into only
    // one DC at a time, so it must not be held by another DC during the call.
    static COLORREF PixelOf(HBITMAP hBitmap, int x, int y)
    {
        HDC hDC = CreateCompatibleDC(nullptr);
        HGDIOBJ hOld = SelectObject(hDC, hBitmap);
        const COLORREF color = GetPixel(hDC, x, y);
        SelectObject(hDC, hOld);
        DeleteDC(hDC);
        return color;
    }

    HDC m_hDC;
    HBITMAP m_hBitmap;
    int m_width;
    int m_height;

private:
    // Calls pixel once per pixel, row by row, with one SetPixel each; for example, a 4 by 3 bitmap
    // takes 12 calls.
    static void Fill(HBITMAP hBitmap, int width, int height, const std::function<COLORREF(int, int)>& pixel)
    {
        HDC hDC = CreateCompatibleDC(nullptr);
        HGDIOBJ hOld = SelectObject(hDC, hBitmap);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                SetPixel(hDC, x, y, pixel(x, y));
        SelectObject(hDC, hOld);
        DeleteDC(hDC);
    }

    // The object that m_hDC held before m_hBitmap was selected, restored in the destructor.
    HGDIOBJ m_hOld;
};
} // namespace dialogtest
