// What the units of the Windows targets parse first: the system's headers as
// they include them (no NOMINMAX: the windowed code sees windows.h whole).
#pragma once
#include <windows.h>
#include <commctrl.h>
#include "std.h"
