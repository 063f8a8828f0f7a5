// Shared names of the grid's windowless value classes: property bits, value
// kinds and the opaque handles a cell carries. No windows here, so the cell,
// the in-memory data source and the selection model build natively too.
#pragma once

#if defined(_WIN32)
// The same type windows.h gives it, so both may be seen together.
typedef unsigned long COLORREF;
#else
typedef unsigned int COLORREF;
#endif

// RGB without windows.h (whose macro of that name would clash with ours).
constexpr COLORREF UGRgb(unsigned char r, unsigned char g, unsigned char b)
{
    return static_cast<COLORREF>(r | (g << 8) | (b << 16));
}

// Graphic objects a cell refers to without owning them.
class CFont;
class CPen;
class CBitmap;
class CUGCellFormat;
class CUGCtrl;

// Property bits of a cell's mask.
enum : unsigned long
{
    CELLPROP_TEXT = 0x1,
    CELLPROP_MASK = 0x2,
    CELLPROP_AUXTEXT = 0x4,
    CELLPROP_DATATYPE = 0x8,
    CELLPROP_USERVALUE = 0x10,
    CELLPROP_CELLTYPE = 0x20,
    CELLPROP_CELLTYPESTYLE = 0x40,
    CELLPROP_FORECOLOR = 0x80,
    CELLPROP_FILLCOLOR = 0x100,
    CELLPROP_SELFORECOLOR = 0x200,
    CELLPROP_SELFILLCOLOR = 0x400,
    CELLPROP_BORDER = 0x800,
    CELLPROP_BORDERPEN = 0x1000,
    CELLPROP_FONT = 0x2000,
    CELLPROP_BITMAP = 0x4000,
    CELLPROP_ALIGNMENT = 0x8000,
    CELLPROP_EXTRADATA = 0x10000,
    CELLPROP_JOIN = 0x20000,
    CELLPROP_FORMAT = 0x200000,
    CELLPROP_STYLECELL = 0x800000,
    CELLPROP_READONLY = 0x1000000,
    CELLPROP_DECIMALS = 0x2000000,
    CELLPROP_NOLOCALEFORMAT = 0x4000000,
    CELLPROP_THEMEPART = 0x8000000,
};

// Value kinds (a cell's data type).
enum
{
    CELLVALUE_STRING = 1,
    CELLVALUE_NUMBER = 2,
    CELLVALUE_BOOL = 3,
    CELLVALUE_DATETIME = 4,
    CELLVALUE_CURRENCY = 5,
};

// System colour indices a cell takes its defaults from (GetSysColor's).
enum
{
    UG_COLOR_WINDOW = 5,
    UG_COLOR_WINDOWTEXT = 8,
    UG_COLOR_HIGHLIGHT = 13,
    UG_COLOR_HIGHLIGHTTEXT = 14,
};

// Virtual keys and mouse key flags the selection model reads.
enum
{
    UG_VK_SHIFT = 0x10,
    UG_VK_CONTROL = 0x11,
    UG_MK_SHIFT = 0x4,
    UG_MK_CONTROL = 0x8,
};
