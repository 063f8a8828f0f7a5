// The library and its functions are looked up once and kept for the process.
#include "UGMsImg32.h"

namespace
{
// msimg32.dll is loaded once, through a function-local static, and each wrapper looks up its
// function once, on its first call, and keeps the pointer. A failed load or lookup is cached as
// null, and the wrapper then returns 0 without drawing, so callers can fall back to plain drawing.
// The library is never freed, so the cached pointers stay valid for the life of the process.
typedef BOOL(WINAPI* GradientFillFn)(HDC, PTRIVERTEX, ULONG, PVOID, ULONG, ULONG);
typedef BOOL(WINAPI* TransparentBltFn)(HDC, int, int, int, int, HDC, int, int, int, int, UINT);

HMODULE MsImg32()
{
    // The static is initialised once, even with several threads; a missing library is not looked
    // for again.
    static const HMODULE library = ::LoadLibraryA("MSIMG32.DLL");
    return library;
}

template <typename Fn>
Fn Lookup(const char* name)
{
    const HMODULE library = MsImg32();
    // The cast goes through void* to turn the FARPROC into the typed pointer.
    return library ? reinterpret_cast<Fn>(reinterpret_cast<void*>(::GetProcAddress(library, name))) : nullptr;
}
} // namespace

int CallGradientFill(HDC dc, TRIVERTEX* vertices, ULONG vertexCount, void* mesh, ULONG meshCount, ULONG mode)
{
    static const GradientFillFn gradientFill = Lookup<GradientFillFn>("GradientFill");
    if (!gradientFill)
        return 0;
    return gradientFill(dc, vertices, vertexCount, mesh, meshCount, mode);
}

int CallTransparentBlt(HDC destination, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
                       int sourceWidth, int sourceHeight, UINT transparent)
{
    static const TransparentBltFn transparentBlt = Lookup<TransparentBltFn>("TransparentBlt");
    if (!transparentBlt)
        return 0;
    return transparentBlt(destination, x, y, width, height, source, sourceX, sourceY, sourceWidth, sourceHeight,
                          transparent);
}
