// Gradient and transparent drawing of msimg32.dll, loaded by name when first
// needed: systems without it draw the plain way.
#pragma once

#include <windows.h>

// GradientFill; 0 without drawing when the library or the function is missing.
int CallGradientFill(HDC dc, TRIVERTEX* vertices, ULONG vertexCount, void* mesh, ULONG meshCount, ULONG mode);

// TransparentBlt; 0 without drawing when the library or the function is missing.
int CallTransparentBlt(HDC destination, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
                       int sourceWidth, int sourceHeight, UINT transparent);
