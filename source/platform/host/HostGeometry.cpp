// Geometry helpers and small queries: computed as the host computes them, or
// recorded and answered.
#include <windows.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "HostDrawing.h"
#include "HostState.h"
#include "sdshost.h"

using namespace host;

namespace
{
// Names added by sdshost_add_loaded_app, kept in a function-local static for the life of the
// process. sds_loaded lists them after the host module, and sdshost_clear_loaded_apps empties the
// list.
std::vector<std::wstring>& LoadedApps()
{
    static std::vector<std::wstring> apps;
    return apps;
}

// The call is recorded before the forced-answer check, so a forced call is still logged as
// entered. Returns true, with the forced value in answer, when a result has been forced for this
// call name.
bool Forced(const char* call, int* answer)
{
    EnterHostCall(call);
    return TakeForced(call, answer);
}

// The colour of an index of the host's 256-colour palette, as a COLORREF.
COLORREF PaletteColour(int index)
{
    static const COLORREF basic[] = {RGB(0, 0, 0),     RGB(255, 0, 0),    RGB(255, 255, 0), RGB(0, 255, 0),
                                     RGB(0, 255, 255), RGB(0, 0, 255),    RGB(255, 0, 255), RGB(255, 255, 255),
                                     RGB(65, 65, 65),  RGB(128, 128, 128)};
    // Indexes 0 to 9 come straight from the table.
    if (index >= 0 && index <= 9)
        return basic[index];
    // Reached for 250 to 255 only, because sds_getrgbvalue passes only 0 to 255. Index 255 gives
    // white.
    if (index >= 250)
    {
        static const int grey[] = {51, 91, 132, 173, 214, 255};
        const int g = grey[index - 250];
        return RGB(g, g, g);
    }
    // Rows of ten: a hue every 15 degrees, then value and saturation by the last digit.
    static const double value[] = {1.0, 1.0, 0.8, 0.8, 0.6, 0.6, 0.5, 0.5, 0.3, 0.3};
    // Row 1 (indexes 10 to 19) is hue 0, and each later row adds 15 degrees. For example, index 30
    // is row 3, so hue 30.
    const double hue = (index / 10 - 1) * 15.0;
    const int shade = index % 10;
    const double v = value[shade];
    // Odd last digits halve the saturation. Even ones keep it at full.
    const double sat = shade % 2 ? 0.5 : 1.0;
    const double c = v * sat;
    const double h = hue / 60.0;
    // This is the standard HSV-to-RGB step. For index 30: h is 0.5, v is 1, c is 1 and x is 0.5.
    // That gives r = 1 and g = 0.5, which becomes RGB(255, 128, 0) after rounding 127.5.
    const double x = c * (1 - std::fabs(std::fmod(h, 2.0) - 1));
    double r = 0, g = 0, b = 0;
    if (h < 1)
    {
        r = c;
        g = x;
    }
    else if (h < 2)
    {
        r = x;
        g = c;
    }
    else if (h < 3)
    {
        g = c;
        b = x;
    }
    else if (h < 4)
    {
        g = x;
        b = c;
    }
    else if (h < 5)
    {
        r = x;
        b = c;
    }
    else
    {
        r = c;
        b = x;
    }
    // m lifts every channel so the brightest one equals v. For fully saturated shades m is 0.
    const double m = v - c;
    auto byte = [](double f) { return static_cast<BYTE>(std::lround(f * 255.0)); };
    return RGB(byte(r + m), byte(g + m), byte(b + m));
}
} // namespace

extern "C" {

SDS_API int sds_osnap(const sds_point pt, const wchar_t* mode, sds_point result)
try
{
    int answer;
    // A forced answer returns before the null checks and leaves result untouched.
    if (Forced("sds_osnap", &answer))
        return answer;
    if (!pt || !result)
        return SDS_ERROR;
    // No object lies under an aperture here: the point snaps to itself.
    for (int i = 0; i < 3; ++i)
        result[i] = pt[i];
    Log("osnap", mode ? WideToUtf8(mode) : std::string());
    return SDS_OK;
}
HOST_CATCH(SDS_ERROR)

SDS_API int sds_inters(const sds_point from1, const sds_point to1, const sds_point from2, const sds_point to2,
                       int teston, sds_point result)
try
{
    int answer;
    if (Forced("sds_inters", &answer))
        return answer;
    if (!from1 || !to1 || !from2 || !to2 || !result)
        return SDS_ERROR;
    const double dx1 = to1[0] - from1[0], dy1 = to1[1] - from1[1];
    const double dx2 = to2[0] - from2[0], dy2 = to2[1] - from2[1];
    // This is the XY cross product of the two directions. Comparing it against the square of the
    // summed component sizes makes the parallel test independent of units. Two zero-length lines
    // give 0 <= 0 and return SDS_NONE.
    const double det = dx1 * dy2 - dy1 * dx2;
    const double scale = std::fabs(dx1) + std::fabs(dy1) + std::fabs(dx2) + std::fabs(dy2);
    if (std::fabs(det) <= 1e-12 * scale * scale)
        return SDS_NONE;
    // t is the position along the first line and u the position along the second. For (0,0)-(2,0)
    // against (1,-1)-(1,1): det is 4, t is 0.5 and u is 0.5, so the result is (1,0).
    const double t = ((from2[0] - from1[0]) * dy2 - (from2[1] - from1[1]) * dx2) / det;
    const double u = ((from2[0] - from1[0]) * dy1 - (from2[1] - from1[1]) * dx1) / det;
    const double eps = 1e-10;
    // A nonzero teston limits the answer to the two segments themselves, with a small tolerance at
    // their ends.
    if (teston && (t < -eps || t > 1 + eps || u < -eps || u > 1 + eps))
        return SDS_NONE;
    for (int i = 0; i < 3; ++i)
        result[i] = from1[i] + t * (to1[i] - from1[i]);
    return SDS_OK;
}
HOST_CATCH(SDS_ERROR)

SDS_API int sds_polar(const sds_point pt, double angle, double dist, sds_point result)
try
{
    // There is no forced-answer check here, and angle is taken in radians.
    EnterHostCall("sds_polar");
    if (!pt || !result)
        return SDS_ERROR;
    result[0] = pt[0] + dist * std::cos(angle);
    result[1] = pt[1] + dist * std::sin(angle);
    result[2] = pt[2];
    return SDS_OK;
}
HOST_CATCH(SDS_ERROR)

SDS_API double sds_angle(const sds_point pt1, const sds_point pt2)
try
{
    EnterHostCall("sds_angle");
    if (!pt1 || !pt2)
        return 0.0;
    // atan2 gives (-pi, pi], and negatives are moved up by 2*pi, so the result lies in [0, 2*pi).
    // Only X and Y are used, and equal points give 0.
    double a = std::atan2(pt2[1] - pt1[1], pt2[0] - pt1[0]);
    if (a < 0)
        a += 2 * std::acos(-1.0);
    return a;
}
HOST_CATCH(0.0)

SDS_API double sds_distance(const sds_point pt1, const sds_point pt2)
try
{
    EnterHostCall("sds_distance");
    if (!pt1 || !pt2)
        return 0.0;
    // Unlike sds_angle, this uses all three coordinates.
    const double dx = pt2[0] - pt1[0], dy = pt2[1] - pt1[1], dz = pt2[2] - pt1[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}
HOST_CATCH(0.0)

SDS_API struct sds_resbuf* sds_loaded(void)
try
{
    int forced;
    // A forced answer makes this return no list. The forced value itself is not used.
    if (Forced("sds_loaded", &forced))
        return nullptr;
    std::vector<std::wstring> names;
    // The host module's path comes first, and only when a module is set. Paths longer than
    // MAX_PATH are truncated by the call.
    if (HMODULE module = GetState().module)
    {
        wchar_t path[MAX_PATH] = {};
        GetModuleFileNameW(module, path, MAX_PATH);
        names.push_back(path);
    }
    names.insert(names.end(), LoadedApps().begin(), LoadedApps().end());
    sds_resbuf* head = nullptr;
    sds_resbuf* tail = nullptr;
    // Appending at the tail keeps the order of names. The caller receives the whole chain,
    // allocated through sds_calloc.
    for (const std::wstring& n : names)
    {
        sds_resbuf* rb = NewTextItem(SDS_ARG_STRING, n);
        if (tail)
            tail->rbnext = rb;
        else
            head = rb;
        tail = rb;
    }
    return head;
}
HOST_CATCH(nullptr)

SDS_API int sds_getpreviewbmp(const wchar_t* blockName, void** dib, short* size)
try
{
    int answer;
    // Outputs are cleared before the forced-answer check, so a forced result still leaves them
    // empty.
    if (dib)
        *dib = nullptr;
    if (size)
        *size = 0;
    if (Forced("sds_getpreviewbmp", &answer))
        return answer;
    Log("preview", blockName ? WideToUtf8(blockName) : std::string());
    const Object* block = blockName ? FindRecord(L"BLOCK", blockName) : nullptr;
    if (!block || !dib || !size)
        return SDS_ERROR;
    bool drawn = false;
    // The loop is true if any member is not erased. The short-circuit stops the lookups once one
    // is found.
    for (uint32_t member : block->members)
        drawn = drawn || !FindObjectById(member)->erased;
    if (!drawn)
        return SDS_ERROR; // an empty block has no preview
    // A 16 by 16 picture in 256 colours: a black ground (entry 0), a frame in
    // entry 1 (black as well) and a diagonal in entry 2 (red).
    const int side = 16;
    // 40 header bytes, plus 256 four-byte colour entries, plus 256 one-byte pixels, make 1320
    // bytes. This fits the short size.
    const size_t bytes = sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD) + side * side;
    // The zero fill leaves every colour entry black except entry 2. It also leaves the header
    // fields that are not set here at zero. The block counts as live until it is passed to
    // sds_free.
    BYTE* buffer = static_cast<BYTE*>(sds_calloc(bytes, 1));
    if (!buffer)
        return SDS_ERROR;
    BITMAPINFOHEADER* header = reinterpret_cast<BITMAPINFOHEADER*>(buffer);
    header->biSize = sizeof(BITMAPINFOHEADER);
    header->biWidth = side;
    header->biHeight = side;
    header->biPlanes = 1;
    header->biBitCount = 8;
    header->biCompression = BI_RGB;
    RGBQUAD* table = reinterpret_cast<RGBQUAD*>(buffer + header->biSize);
    table[2].rgbRed = 255;
    // Pixels follow the table directly. Rows of 16 bytes already meet the 4-byte row alignment. A
    // positive height means bottom-up, so the diagonal runs from bottom-left to top-right.
    BYTE* bits = reinterpret_cast<BYTE*>(table + 256);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            bits[y * side + x] = x == y ? 2 : (x == 0 || y == 0 || x == side - 1 || y == side - 1) ? 1 : 0;
    *dib = buffer;
    *size = static_cast<short>(bytes);
    return SDS_OK;
}
HOST_CATCH(SDS_ERROR)

SDS_API int sds_getrgbvalue(int colorIndex)
try
{
    EnterHostCall("sds_getrgbvalue");
    // Indexes outside 0 to 255 answer -1.
    const int rgb = colorIndex >= 0 && colorIndex <= 255 ? static_cast<int>(PaletteColour(colorIndex)) : -1;
    char buf[64];
    // A COLORREF keeps red in the low byte, so index 1 logs "1 -> 0000FF". The mask makes -1 log
    // as FFFFFF.
    std::snprintf(buf, sizeof buf, "%d -> %06X", colorIndex, static_cast<unsigned>(rgb) & 0xFFFFFFu);
    Log("rgb", buf);
    return rgb;
}
HOST_CATCH(-1)

SDS_API void sdshost_add_loaded_app(const char* name)
try
{
    // Duplicates are kept, and names appear in the order added.
    LoadedApps().push_back(Utf8ToWide(name));
}
HOST_CATCH(void())

SDS_API void sdshost_clear_loaded_apps(void)
try
{
    LoadedApps().clear();
}
HOST_CATCH(void())

} // extern "C"
