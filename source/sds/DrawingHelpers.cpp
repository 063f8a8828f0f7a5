/*
 * Provides drawing helpers built on the host: it snaps a point with the modes set in "OSMODE",
 * tests whether points fall inside the pick box, fits one rectangle inside another, loads an
 * application through the host's LOAD command, and turns a block preview from the host into a
 * bitmap for a window. The pick-box tests read system variables on each call. The preview path
 * checks that the host's bitmap holds every row its header announces before it touches the colour
 * table or the bits. The host's block and the window's context are released on every return.
 */
#include "DrawingHelpers.h"

#include <string>

#include "SdsException.h"
#include "SystemVariables.h"
#include "TextUtilities.h"
#include "sds.h"

namespace
{
// The "OSMODE" bits and the words the host's object snap takes for them.
const struct
{
    int bit;
    const wchar_t* word;
} kSnapModes[] = {
    {1, L"end"},  {2, L"mid"},   {4, L"cen"},   {8, L"po"},    {16, L"qua"},   {32, L"int"},
    {64, L"ins"}, {128, L"per"}, {256, L"tan"}, {512, L"nea"}, {1024, L"vis"}, {4096, L"pla"},
};

// Joins the words of the set bits in table order, so an osmode of 5 gives "end, cen". Bits the
// table lacks, such as 2048, are ignored, and when no listed bit is set the answer is "off".
std::wstring SnapModeText(int osmode)
{
    std::wstring text;
    for (const auto& mode : kSnapModes)
    {
        if (!(osmode & mode.bit))
            continue;
        if (!text.empty())
            text += L", ";
        text += mode.word;
    }
    return text.empty() ? L"off" : text;
}

// Both bounds are inclusive, so a value exactly half away still counts.
bool WithinHalf(double centre, double value, double half)
{
    return value >= centre - half && value <= centre + half;
}

// Tests a cube of side 2 * half around the centre, axis by axis, rather than a distance.
bool IsWithin(const CSdsVector& centre, const CSdsVector& point, double half)
{
    return WithinHalf(centre.x, point.x, half) && WithinHalf(centre.y, point.y, half) &&
           WithinHalf(centre.z, point.z, half);
}

// Bytes of a device-independent bitmap's colour table for its bit depth.
size_t ColourTableSize(int bitsPerPixel)
{
    // Answers the number of entries, which callers multiply by sizeof(RGBQUAD); depths above 8
    // bits have no table here.
    switch (bitsPerPixel)
    {
    case 1:
        return 2;
    case 4:
        return 16;
    case 8:
        return 256;
    default:
        return 0;
    }
}

// What a preview the host hands out holds: the header, the colour table and
// all the rows its header announces.
bool IsWholeBitmap(const BITMAPINFOHEADER* header, size_t size)
{
    if (size < sizeof(BITMAPINFOHEADER) || header->biSize < sizeof(BITMAPINFOHEADER) || header->biSize > size ||
        header->biWidth <= 0 || header->biHeight == 0 || header->biBitCount == 0)
        return false;
    // Each row is padded to whole 32-bit words: a width of 10 at 24 bits gives (240 + 31) / 32 * 4
    // = 32 bytes.
    const size_t stride = (static_cast<size_t>(header->biWidth) * header->biBitCount + 31) / 32 * 4;
    // A negative height marks a top-down bitmap, so only its magnitude counts rows.
    const size_t rows =
        static_cast<size_t>(header->biHeight < 0 ? -static_cast<long long>(header->biHeight) : header->biHeight);
    const size_t needed = header->biSize + ColourTableSize(header->biBitCount) * sizeof(RGBQUAD) + stride * rows;
    return needed <= size;
}
} // namespace

bool SnapPoint(const CSdsVector& point, CSdsVector& snapped)
{
    // Clearing bit 32 means the "int" snap is never asked for, whatever "OSMODE" holds.
    const int osmode = GetSysVarInt("OSMODE") & ~32;
    const sds_point from = {point.x, point.y, point.z};
    sds_point result = {0, 0, 0};
    if (sds_osnap(from, SnapModeText(osmode).c_str(), result) != SDS_OK)
    {
        snapped = point;
        return false;
    }
    snapped = CSdsVector(result[0], result[1], result[2]);
    return true;
}

double GetPickSize()
{
    // Drawing units per screen pixel times the grip size in pixels: VIEWSIZE 100, SCREENSIZE y 500
    // and GRIPSIZE 5 give a box of 1 unit, half 0.5.
    return GetSysVarReal("VIEWSIZE") / GetSysVarPoint("SCREENSIZE").y * GetSysVarInt("GRIPSIZE");
}

bool IsPointNear(const CSdsVector& centre, const CSdsVector& point)
{
    return IsWithin(centre, point, GetPickSize() / 2);
}

bool IsNearAnyPoint(const std::vector<CSdsVector>& points, const CSdsVector& point)
{
    if (points.empty())
        return false;
    // The pick size is read once for the whole loop rather than for each point.
    const double half = GetPickSize() / 2;
    for (const CSdsVector& centre : points)
        if (IsWithin(centre, point, half))
            return true;
    return false;
}

RECT FitRect(int sourceWidth, int sourceHeight, int targetWidth, int targetHeight)
{
    RECT fitted = {0, 0, 0, 0};
    // nothing to scale from or into (and no division by zero below)
    if (sourceWidth <= 0 || sourceHeight <= 0 || targetWidth <= 0 || targetHeight <= 0)
        return fitted;
    int w, h;
    // The longer source side is capped at the source size, so the result is never scaled up.
    // Source 200x100 into 50x50 gives w 50 and h 25, centred at top 12, with integer division
    // truncating.
    if (sourceWidth < sourceHeight)
    {
        h = sourceHeight < targetHeight ? sourceHeight : targetHeight;
        w = sourceWidth * h / sourceHeight;
        if (targetWidth < w)
        {
            h = targetWidth * h / w;
            w = targetWidth;
        }
    }
    else
    {
        w = sourceWidth < targetWidth ? sourceWidth : targetWidth;
        h = sourceHeight * w / sourceWidth;
        if (targetHeight < h)
        {
            w = targetHeight * w / h;
            h = targetHeight;
        }
    }
    fitted.left = (targetWidth - w) / 2;
    fitted.right = fitted.left + w;
    fitted.top = (targetHeight - h) / 2;
    fitted.bottom = fitted.top + h;
    return fitted;
}

bool LoadApplication(const char* fileName)
{
    return sds_command(SDS_ARG_STRING, L"_LOAD", SDS_ARG_STRING, NarrowToWide(fileName).c_str(), SDS_LIST_END) ==
           SDS_OK;
}

int GetBlockPreview(HBITMAP& bitmap, HWND window, const char* blockName, int height, int width, bool darkBackground)
{
    HDC windowDC = GetDC(window);
    RECT client = {0, 0, 0, 0};
    GetClientRect(window, &client);
    // When both are zero, the window's client area sets the size.
    if (width == 0 && height == 0)
    {
        width = client.right - client.left;
        height = client.bottom - client.top;
    }
    void* dib = nullptr;
    short size = 0;
    const int answer = sds_getpreviewbmp(NarrowToWide(blockName), &dib, &size);
    // the preview is ours once the host has handed it out; so is the window's context
    struct CRelease
    {
        HWND window;
        HDC dc;
        void* dib;
        ~CRelease()
        {
            sds_free(dib);
            if (dc)
                ReleaseDC(window, dc);
        }
    } release = {window, windowDC, dib};
    // Both 1 and SDS_OK count as success; any other answer is handed back unchanged, and bitmap is
    // left untouched.
    if ((answer != 1 && answer != SDS_OK) || size == 0 || !dib)
        return answer;
    BITMAPINFO* info = static_cast<BITMAPINFO*>(dib);
    BITMAPINFOHEADER& header = info->bmiHeader;
    // Reading the short size as unsigned lets previews of up to 65535 bytes pass the check.
    if (!windowDC || !IsWholeBitmap(&header, static_cast<unsigned short>(size)))
        return 0;

    const size_t colours = ColourTableSize(header.biBitCount);
    RGBQUAD* table = reinterpret_cast<RGBQUAD*>(reinterpret_cast<BYTE*>(dib) + header.biSize);
    // Black entries become white, then entry 0 is set back to black.
    if (darkBackground && colours)
    {
        for (size_t i = 0; i < colours; ++i)
            if (table[i].rgbBlue == 0 && table[i].rgbGreen == 0 && table[i].rgbRed == 0)
                table[i].rgbBlue = table[i].rgbGreen = table[i].rgbRed = 255;
        table[0].rgbBlue = table[0].rgbGreen = table[0].rgbRed = 0;
    }
    // The pixel rows start right after the colour table.
    const BYTE* bits = reinterpret_cast<const BYTE*>(table) + colours * sizeof(RGBQUAD);

    HBITMAP made = CreateCompatibleBitmap(windowDC, width, height);
    if (!made)
        return 0;
    HDC memory = CreateCompatibleDC(windowDC);
    if (!memory)
    {
        DeleteObject(made);
        return 0;
    }
    HGDIOBJ previous = SelectObject(memory, made);
    // WHITEONBLACK ORs the pixels it drops while shrinking, so thin white lines survive.
    SetStretchBltMode(memory, WHITEONBLACK);
    StretchDIBits(memory, 0, 0, width, height, 0, 0, header.biWidth,
                  header.biHeight < 0 ? -header.biHeight : header.biHeight, bits, info, DIB_RGB_COLORS, SRCCOPY);
    // The previous object is selected back before DeleteDC, so the new bitmap is free to be handed
    // to the caller, who owns it from here on.
    SelectObject(memory, previous);
    DeleteDC(memory);
    bitmap = made;
    return 1;
}
