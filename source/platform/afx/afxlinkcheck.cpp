// A DLL holding the whole layer: it only shows that everything links.
#include "afxwin.h"

BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID)
{
    return TRUE;
}
