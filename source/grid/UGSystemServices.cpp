/*
 * Picks the services the grid uses: an installed set if there is one, otherwise a single platform
 * set built on first use, with Win32 calls on Windows and the portable set elsewhere.
 */
#include "UGSystemServices.h"

#if defined(_WIN32)
#include "UGSystemServicesWin32.h"
#else
#include "UGPortableSystem.h"
#endif

namespace
{
CUGSystemServices* g_installed = nullptr;

CUGSystemServices& PlatformServices()
{
#if defined(_WIN32)
    static CUGWin32System services;
#else
    static CUGPortableSystem services;
#endif
    return services;
}
} // namespace

CUGSystemServices& UGSystem()
{
    return g_installed ? *g_installed : PlatformServices();
}

CUGSystemServices* UGSetSystemServices(CUGSystemServices* services)
{
    CUGSystemServices* previous = g_installed;
    g_installed = services;
    return previous;
}
