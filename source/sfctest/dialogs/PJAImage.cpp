/*
 * Holds an icon or bitmap handle with its size and paints it through GDI memory DCs. AttachImage
 * checks the handle against the one kind its flags name, reads its size and releases a previous
 * owned image. Paint clips to the target rectangle and builds a source DC: for an icon, the icon
 * drawn over a copy of the background; for a bitmap, the bitmap itself, stretched if asked. It
 * then blends that source transparently, greys it or embosses it before the last blit. The
 * transparent colour and the current paint's draw flags are member state the helpers read, so
 * those helpers only work inside Paint.
 */
#include "PJAImage.h"

#include <vector>

namespace
{
const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kBlack = RGB(0, 0, 0);

// A memory DC holding a bitmap of its own, both gone with the object.
class CScratch
{
public:
    // The bitmap is made compatible with hLike, not with the new memory DC, so it gets hLike's
    // colour format rather than a memory DC's one-bit default.
    CScratch(HDC hLike, int width, int height)
    {
        m_hDC = ::CreateCompatibleDC(hLike);
        m_hBitmap = ::CreateCompatibleBitmap(hLike, width, height);
        m_hOld = ::SelectObject(m_hDC, m_hBitmap);
    }
    // Deselects before deleting, because a bitmap still selected into a DC cannot be deleted.
    ~CScratch()
    {
        ::SelectObject(m_hDC, m_hOld);
        ::DeleteObject(m_hBitmap);
        ::DeleteDC(m_hDC);
    }
    CScratch(const CScratch&) = delete;
    CScratch& operator=(const CScratch&) = delete;

    HDC m_hDC;
    HBITMAP m_hBitmap;

private:
    // The DC's original bitmap, put back before the DC and the scratch bitmap are deleted.
    HGDIOBJ m_hOld;
};

// GetIconInfo hands back copies of the icon's bitmaps, which this function deletes itself; it
// answers 0 only when that call fails. For example, a 32×32 monochrome icon has a 32×64 mask and
// no colour bitmap, so it gives 32 and 64/2 = 32.
int SizeOfIcon(HICON hIcon, int& width, int& height)
{
    ICONINFO info = {};
    if (!::GetIconInfo(hIcon, &info))
        return 0;
    BITMAP mask = {};
    ::GetObjectA(info.hbmMask, sizeof(mask), &mask);
    width = mask.bmWidth;
    // A monochrome icon's mask holds the AND and the XOR image, one above the other.
    height = info.hbmColor ? mask.bmHeight : mask.bmHeight / 2;
    if (info.hbmColor)
        ::DeleteObject(info.hbmColor);
    ::DeleteObject(info.hbmMask);
    return 1;
}
} // namespace

CPJAImage::~CPJAImage()
{
    Release();
}

void CPJAImage::Release()
{
    // Only an image attached with IMAGE_FLAG_OWNED is destroyed, and with the call that matches
    // its kind; a borrowed handle is just forgotten.
    if (m_hImage && (m_imageFlags & IMAGE_FLAG_OWNED))
    {
        if (m_imageFlags & IMAGE_FLAG_ICON)
            ::DestroyIcon(static_cast<HICON>(m_hImage));
        else
            ::DeleteObject(m_hImage);
    }
    m_hImage = nullptr;
}

int CPJAImage::AttachImage(HANDLE hImage, UINT imageFlags)
{
    const bool isIcon = (imageFlags & IMAGE_FLAG_ICON) != 0;
    int width = 0, height = 0;
    if (hImage)
    {
        // The flags must name exactly one kind: ICON alone or BITMAP alone passes, while both or
        // neither returns 0 before any member changes.
        if (isIcon == ((imageFlags & IMAGE_FLAG_BITMAP) != 0))
            return 0;
        if (isIcon)
        {
            if (!SizeOfIcon(static_cast<HICON>(hImage), width, height))
                return 0;
        }
        else
        {
            BITMAP bitmap = {};
            // A handle claimed as a bitmap must be a GDI bitmap whose description can be read; if
            // it is not, the call fails and the previous image stays attached.
            if (::GetObjectType(hImage) != OBJ_BITMAP || !::GetObjectA(hImage, sizeof(bitmap), &bitmap))
                return 0;
            width = bitmap.bmWidth;
            height = bitmap.bmHeight;
        }
    }
    // Attaching the same handle again keeps its transparent colour. A different handle, null
    // included, releases the old image and goes back to the automatic colour.
    if (m_hImage && hImage != m_hImage)
    {
        Release();
        m_width = m_height = 0;
        m_transparent = AUTO_TRANSPARENT;
    }
    // For a null handle the size is left as the lines above made it; Paint draws nothing while
    // m_hImage is null.
    if (hImage)
    {
        m_width = width;
        m_height = height;
    }
    m_hImage = hImage;
    m_imageFlags = imageFlags;
    return 1;
}

COLORREF CPJAImage::SetTransparentColor(COLORREF color)
{
    const COLORREF previous = m_transparent;
    m_transparent = color;
    return previous;
}

bool CPJAImage::IsTransparentColor(int red, int green, int blue) const
{
    // A pixel counts as transparent only while the current paint asks for transparency, so without
    // DRAW_TRANSPARENT MakeGreyBitmap greys every pixel.
    return (m_drawFlags & DRAW_TRANSPARENT) && RGB(red, green, blue) == m_transparent;
}

void CPJAImage::Paint(CDC* pDC, int x, int y, int width, int height, UINT drawFlags)
{
    // Stored before the early returns, because DrawTransparent, MakeGreyBitmap and
    // IsTransparentColor read this paint's flags from the member.
    m_drawFlags = drawFlags;
    if (!m_hImage || !pDC || !pDC->m_hDC || width <= 0 || height <= 0)
        return;
    HDC hDC = pDC->m_hDC;
    // The caller's clipping and selections come back when the painting ends;
    // within it, the caller's clipping still holds besides the rectangle.
    const int saved = ::SaveDC(hDC);
    ::IntersectClipRect(hDC, x, y, x + width, y + height);

    int w = m_width, h = m_height;
    int drawX = x, drawY = y;
    // Centring uses the image's own size. For example, a 100-pixel-wide rectangle at x = 10 and a
    // 32-pixel-wide image give drawX = 10 + 50 - 16 = 44.
    if (drawFlags & DRAW_CENTER)
    {
        drawX = x + width / 2 - w / 2;
        drawY = y + height / 2 - h / 2;
    }
    if (drawFlags & DRAW_STRETCH)
    {
        w = width;
        h = height;
    }
    // Covers an image whose size came out as zero. The DC is restored here exactly as it is at the
    // end, so the SaveDC above is always matched.
    if (w <= 0 || h <= 0)
    {
        ::RestoreDC(hDC, saved);
        return;
    }

    HDC hImageDC = ::CreateCompatibleDC(hDC);
    HGDIOBJ hOldImage = nullptr;
    HBITMAP hCanvas = nullptr;
    HDC hSource = hImageDC;
    CScratch* stretched = nullptr;
    CScratch* composite = nullptr;
    HBITMAP hGrey = nullptr;

    if (m_imageFlags & IMAGE_FLAG_ICON)
    {
        HICON hIcon = static_cast<HICON>(m_hImage);
        HICON hGreyIcon = nullptr;
        // Greying an icon keeps its mask: only the colour bitmap is swapped for a grey copy and a
        // new icon is built from the pair. A monochrome icon has no colour bitmap and is drawn
        // ungreyed.
        if (drawFlags & DRAW_GREY)
        {
            ICONINFO info = {};
            if (::GetIconInfo(hIcon, &info))
            {
                if (info.hbmColor)
                {
                    if (HBITMAP hGreyColor = MakeGreyBitmap(hDC, info.hbmColor))
                    {
                        ICONINFO greyInfo = info;
                        greyInfo.hbmColor = hGreyColor;
                        // CreateIconIndirect takes copies of the bitmaps it is given, so the grey
                        // colour bitmap can be deleted straight after.
                        hGreyIcon = ::CreateIconIndirect(&greyInfo);
                        ::DeleteObject(hGreyColor);
                    }
                    ::DeleteObject(info.hbmColor);
                }
                ::DeleteObject(info.hbmMask);
            }
        }
        // The icon is drawn over what lies under it, its mask doing the transparency.
        hCanvas = ::CreateCompatibleBitmap(hDC, w, h);
        hOldImage = ::SelectObject(hImageDC, hCanvas);
        ::BitBlt(hImageDC, 0, 0, w, h, hDC, drawX, drawY, SRCCOPY);
        ::DrawIconEx(hImageDC, 0, 0, hGreyIcon ? hGreyIcon : hIcon, w, h, 0, nullptr, DI_NORMAL);
        if (hGreyIcon)
            ::DestroyIcon(hGreyIcon);
    }
    else
    {
        // The image's own bitmap is selected here, so no other DC may be holding it while Paint
        // runs.
        hOldImage = ::SelectObject(hImageDC, m_hImage);
        // The automatic colour is read once, from the unstretched bitmap's top-left pixel, and is
        // then kept for later paints.
        if (m_transparent == AUTO_TRANSPARENT)
            m_transparent = ::GetPixel(hImageDC, 0, 0);
        if (drawFlags & DRAW_STRETCH)
        {
            // Stretching goes to a scratch bitmap the size of the rectangle. COLORONCOLOR drops
            // rows and columns instead of blending them, so pixels of the transparent colour keep
            // that exact colour.
            stretched = new CScratch(hDC, width, height);
            ::SetStretchBltMode(stretched->m_hDC, COLORONCOLOR);
            ::StretchBlt(stretched->m_hDC, 0, 0, width, height, hImageDC, 0, 0, m_width, m_height, SRCCOPY);
            hSource = stretched->m_hDC;
        }
        if (drawFlags & DRAW_TRANSPARENT)
        {
            // The blend happens on a copy of what lies under the image, and the result becomes the
            // source. In this case DRAW_GREY and DRAW_DISABLED are handled inside DrawTransparent.
            composite = new CScratch(hDC, w, h);
            ::BitBlt(composite->m_hDC, 0, 0, w, h, hDC, drawX, drawY, SRCCOPY);
            DrawTransparent(composite->m_hDC, w, h, hSource);
            hSource = composite->m_hDC;
        }
        else if (drawFlags & DRAW_GREY)
        {
            // The grey copy takes the bitmap's place in the source DC and is deleted at the end,
            // once that DC has let go of it.
            hGrey = ToGrey(hSource);
        }
    }

    // With DRAW_TRANSPARENT any embossing has already happened inside DrawTransparent, so the
    // composite is only copied out.
    if ((drawFlags & DRAW_DISABLED) && !(drawFlags & DRAW_TRANSPARENT))
        DrawDisabled(hDC, drawX, drawY, w, h, hSource);
    else
        ::BitBlt(hDC, drawX, drawY, w, h, hSource, 0, 0, SRCCOPY);

    // The scratch DCs go first. The image DC then gets its old bitmap back, releasing the image or
    // the canvas, before the canvas and the grey copy are deleted.
    delete composite;
    delete stretched; // deselects a grey bitmap put into it
    ::SelectObject(hImageDC, hOldImage);
    ::DeleteDC(hImageDC);
    if (hCanvas)
        ::DeleteObject(hCanvas);
    if (hGrey)
        ::DeleteObject(hGrey);
    ::RestoreDC(hDC, saved);
}

// Puts a grey copy in place of the source's bitmap; the caller deletes the
// copy once the DC has let go of it. The original stays as it was.
HBITMAP CPJAImage::ToGrey(HDC hSource)
{
    HBITMAP hCurrent = static_cast<HBITMAP>(::GetCurrentObject(hSource, OBJ_BITMAP));
    // Pixels of a bitmap are read while no DC holds it.
    HBITMAP hPlaceholder = ::CreateBitmap(1, 1, 1, 1, nullptr);
    ::SelectObject(hSource, hPlaceholder);
    // If greying fails, the original bitmap goes back into the DC and null is returned, so the
    // caller has nothing to delete.
    HBITMAP hGrey = MakeGreyBitmap(hSource, hCurrent);
    ::SelectObject(hSource, hGrey ? hGrey : hCurrent);
    ::DeleteObject(hPlaceholder);
    return hGrey;
}

// hDest must already hold the background. The three blits below (XOR the picture, AND the mask,
// XOR the picture again) leave the background where the mask is 1 and the picture everywhere else.
void CPJAImage::DrawTransparent(HDC hDest, int width, int height, HDC hSource)
{
    ::SetBkColor(hDest, kWhite);
    ::SetTextColor(hDest, kBlack);
    // In a colour-to-mono blit, pixels equal to the source's background colour turn to 1, so this
    // colour choice makes the mask. hDest's white background and black text then turn a mask bit
    // of 1 into white (the AND keeps the destination) and 0 into black (the AND clears it).
    const COLORREF oldSourceBack = ::SetBkColor(hSource, m_transparent);
    HDC hPicture = hSource;

    CScratch* embossed = nullptr;
    if (m_drawFlags & DRAW_DISABLED)
    {
        // The picture with its transparent colour turned white, then embossed
        // on white: the white around the embossed shape is what stays transparent.
        CScratch copy(hDest, width, height);
        ::BitBlt(copy.m_hDC, 0, 0, width, height, hSource, 0, 0, SRCCOPY);
        CScratch onWhite(hDest, width, height);
        ::PatBlt(onWhite.m_hDC, 0, 0, width, height, WHITENESS);
        {
            // A nested plain image paints the copy transparently onto white. It borrows the copy's
            // bitmap without owning it, and the bitmap must be out of its DC meanwhile, which is
            // why a placeholder takes its place.
            CPJAImage plain;
            HBITMAP hCopy = copy.m_hBitmap;
            HBITMAP hPlaceholder = ::CreateBitmap(1, 1, 1, 1, nullptr);
            HGDIOBJ hHeld = ::SelectObject(copy.m_hDC, hPlaceholder);
            plain.AttachImage(hCopy, IMAGE_FLAG_BITMAP);
            plain.SetTransparentColor(m_transparent);
            CDC target;
            target.Attach(onWhite.m_hDC);
            plain.Paint(&target, 0, 0, width, height, DRAW_TRANSPARENT);
            target.Detach();
            ::SelectObject(copy.m_hDC, hHeld);
            ::DeleteObject(hPlaceholder);
        }
        embossed = new CScratch(hDest, width, height);
        ::PatBlt(embossed->m_hDC, 0, 0, width, height, WHITENESS);
        // Embossing works from the picture on white. The embossed result's white is then made its
        // background colour, so the mask below treats that white as transparent.
        DrawDisabled(embossed->m_hDC, 0, 0, width, height, onWhite.m_hDC);
        ::SetBkColor(embossed->m_hDC, kWhite);
        hPicture = embossed->m_hDC;
    }

    // 1 where the picture has its background colour: those pixels keep the destination.
    HDC hMaskDC = ::CreateCompatibleDC(hDest);
    HBITMAP hMask = ::CreateBitmap(width, height, 1, 1, nullptr);
    HGDIOBJ hOldMask = ::SelectObject(hMaskDC, hMask);
    ::BitBlt(hMaskDC, 0, 0, width, height, hPicture, 0, 0, SRCCOPY);

    HBITMAP hOriginal = nullptr, hGrey = nullptr;
    // The picture is greyed only when no embossing replaced it. The source's own bitmap goes back,
    // and the grey copy is deleted, only after the three blits.
    if ((m_drawFlags & DRAW_GREY) && hPicture == hSource)
    {
        hOriginal = static_cast<HBITMAP>(::GetCurrentObject(hSource, OBJ_BITMAP));
        hGrey = ToGrey(hSource);
    }

    ::BitBlt(hDest, 0, 0, width, height, hPicture, 0, 0, SRCINVERT);
    ::BitBlt(hDest, 0, 0, width, height, hMaskDC, 0, 0, SRCAND);
    ::BitBlt(hDest, 0, 0, width, height, hPicture, 0, 0, SRCINVERT);

    if (hGrey)
    {
        ::SelectObject(hSource, hOriginal);
        ::DeleteObject(hGrey);
    }
    ::SelectObject(hMaskDC, hOldMask);
    ::DeleteObject(hMask);
    ::DeleteDC(hMaskDC);
    // The source's background colour, changed for the mask, is put back last.
    delete embossed;
    ::SetBkColor(hSource, oldSourceBack);
}

// A one-bit DIB section turns the source into a silhouette: pixels matching the source's
// background colour become entry 1 (white) and all others entry 0 (black). The silhouette is then
// painted twice, first in the highlight colour one pixel right and down, then in the shadow colour
// on top, which gives the embossed look.
void CPJAImage::DrawDisabled(HDC hDest, int x, int y, int width, int height, HDC hSource)
{
    struct
    {
        BITMAPINFOHEADER header;
        RGBQUAD colors[2];
    } info = {};
    info.header.biSize = sizeof(BITMAPINFOHEADER);
    info.header.biWidth = width;
    info.header.biHeight = height;
    info.header.biPlanes = 1;
    info.header.biBitCount = 1;
    info.header.biCompression = BI_RGB;
    // Entry 0 stays black from the zero initialiser.
    info.colors[1].rgbRed = info.colors[1].rgbGreen = info.colors[1].rgbBlue = 255;
    void* bits = nullptr;
    HBITMAP hMono = ::CreateDIBSection(hDest, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits, nullptr, 0);
    // Without the DIB section nothing is drawn and hDest is left as it was.
    if (!hMono)
        return;
    HDC hMonoDC = ::CreateCompatibleDC(hDest);
    HGDIOBJ hOldMono = ::SelectObject(hMonoDC, hMono);
    ::BitBlt(hMonoDC, 0, 0, width, height, hSource, 0, 0, SRCCOPY);

    // 0xB8074A: the brush where the picture is black, the destination where it is white.
    const COLORREF oldText = ::SetTextColor(hDest, kBlack);
    const COLORREF oldBack = ::SetBkColor(hDest, kWhite);
    HBRUSH hHighlight = ::CreateSolidBrush(::GetSysColor(COLOR_BTNHIGHLIGHT));
    HGDIOBJ hOldBrush = ::SelectObject(hDest, hHighlight);
    ::BitBlt(hDest, x + 1, y + 1, width, height, hMonoDC, 0, 0, 0xB8074A);
    HBRUSH hShadow = ::CreateSolidBrush(::GetSysColor(COLOR_BTNSHADOW));
    ::SelectObject(hDest, hShadow);
    ::BitBlt(hDest, x, y, width, height, hMonoDC, 0, 0, 0xB8074A);
    ::SelectObject(hDest, hOldBrush);
    ::SetTextColor(hDest, oldText);
    ::SetBkColor(hDest, oldBack);
    ::DeleteObject(hHighlight);
    ::DeleteObject(hShadow);

    ::SelectObject(hMonoDC, hOldMono);
    ::DeleteDC(hMonoDC);
    ::DeleteObject(hMono);
}

HBITMAP CPJAImage::MakeGreyBitmap(HDC hDC, HBITMAP hBitmap)
{
    // Always a new bitmap: handing back the original (as a copy that may
    // return it would, for a DIB section) would grey and then delete it.
    HBITMAP hCopy = static_cast<HBITMAP>(::CopyImage(hBitmap, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    if (!hCopy)
        return nullptr;
    BITMAP bitmap = {};
    ::GetObjectA(hCopy, sizeof(bitmap), &bitmap);
    const int bits = bitmap.bmBitsPixel;
    const int width = bitmap.bmWidth;
    const int height = bitmap.bmHeight;

    // Palette bitmaps (fewer than 16 bits per pixel) are greyed by rewriting only the colour
    // table, skipping the transparent entry, so every pixel keeps its index.
    if (bits < 16)
    {
        HDC hMemDC = ::CreateCompatibleDC(hDC);
        HGDIOBJ hOld = ::SelectObject(hMemDC, hCopy);
        RGBQUAD table[256];
        // Asks for at most 1 << bits entries, which is 256 for 8 bits and so fits the table.
        const UINT count = ::GetDIBColorTable(hMemDC, 0, 1u << bits, table);
        for (UINT i = 0; i < count; ++i)
        {
            RGBQUAD& entry = table[i];
            if (IsTransparentColor(entry.rgbRed, entry.rgbGreen, entry.rgbBlue))
                continue;
            // GreyLevel weighs the components 30/59/11. For example, red 200, green 100 and blue
            // 50 give (6000 + 5900 + 550) / 100 = 124.
            const BYTE grey = static_cast<BYTE>(GreyLevel(entry.rgbRed, entry.rgbGreen, entry.rgbBlue));
            entry.rgbRed = entry.rgbGreen = entry.rgbBlue = grey;
        }
        ::SetDIBColorTable(hMemDC, 0, count, table);
        ::SelectObject(hMemDC, hOld);
        ::DeleteDC(hMemDC);
        return hCopy;
    }
    // A bitmap of any other depth comes back as an ungreyed copy.
    if (bits != 16 && bits != 24 && bits != 32)
        return hCopy;

    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = static_cast<WORD>(bits);
    info.bmiHeader.biCompression = BI_RGB;
    // Each row is padded to a multiple of 4 bytes. For example, 10 pixels at 24 bits need 30 bytes
    // and get (240 + 31) / 32 * 4 = 32.
    const size_t stride = static_cast<size_t>((width * bits + 31) / 32) * 4;
    // GetDIBits with BI_RGB at 16 bits gives 5-5-5 pixels, which is the layout the loop below
    // takes apart.
    std::vector<BYTE> buffer(stride * static_cast<size_t>(height));
    ::GetDIBits(hDC, hCopy, 0, static_cast<UINT>(height), buffer.data(), &info, DIB_RGB_COLORS);
    for (int row = 0; row < height; ++row)
    {
        BYTE* line = buffer.data() + stride * static_cast<size_t>(row);
        for (int column = 0; column < width; ++column)
        {
            if (bits == 16)
            {
                // 5-5-5: a component matches the transparent colour's top five bits.
                WORD& pixel = reinterpret_cast<WORD*>(line)[column];
                const int red = (pixel >> 10) & 0x1F, green = (pixel >> 5) & 0x1F, blue = pixel & 0x1F;
                if ((m_drawFlags & DRAW_TRANSPARENT) && red == GetRValue(m_transparent) >> 3 &&
                    green == GetGValue(m_transparent) >> 3 && blue == GetBValue(m_transparent) >> 3)
                    continue;
                const int grey = GreyLevel(red, green, blue);
                // Five-bit components give a five-bit grey, which is written into all three
                // fields.
                pixel = static_cast<WORD>(grey << 10 | grey << 5 | grey);
            }
            else
            {
                BYTE* pixel = line + static_cast<size_t>(column) * (bits / 8);
                // The bytes are stored blue, green, red, so pixel[2] is the red one.
                if (IsTransparentColor(pixel[2], pixel[1], pixel[0]))
                    continue;
                const BYTE grey = static_cast<BYTE>(GreyLevel(pixel[2], pixel[1], pixel[0]));
                pixel[0] = pixel[1] = pixel[2] = grey;
                if (bits == 32)
                    pixel[3] = 0;
            }
        }
    }
    ::SetDIBits(hDC, hCopy, 0, static_cast<UINT>(height), buffer.data(), &info, DIB_RGB_COLORS);
    return hCopy;
}
