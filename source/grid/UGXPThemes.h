// The grid's layer over the desktop's visual styles. Cell types, headings,
// editors and the cell area offer their drawing here first and draw the
// classic way when it answers false. The master switch is off and nothing in
// the library turns it on, so every drawing and measuring call answers false
// without loading uxtheme.dll. Built in the Windows build only.
#pragma once

#include <windows.h>
#include <uxtheme.h>

#include <string>

// Grid elements; a lookup key is an element code combined with a state.
enum UGXPThemeElementCode
{
    XPCellTypeData = 0x10,
    XPCellTypeTopCol = 0x20,
    XPCellTypeSideCol = 0x40,
    XPCellTypeCorner = 0x80,
    XPCellTypeDropDown = 0x100,
    XPCellTypeCheckBoxUnchecked = 0x200,
    XPCellTypeCheckBoxChecked = 0x400,
    XPCellTypeCheckBoxThird = 0x800,
    XPCellTypeRadioUnchecked = 0x1000,
    XPCellTypeRadioChecked = 0x2000,
    XPCellTypeRadioThird = 0x4000,
    XPCellTypeButton = 0x8000,
    XPCellTypeSpinUp = 0x10000,
    XPCellTypeSpinDown = 0x20000,
    XPCellTypeProgressFill = 0x40000,
    XPCellTypeProgressBar = 0x80000
};

enum UGXPThemeState
{
    ThemeStateNormal = 1,
    ThemeStateCurrent = 2,
    ThemeStateSelected = 4,
    ThemeStateCurrentSelected = 6,
    // The tables map these to the disabled and the pressed looks.
    ThemeStateDisabled = 8,
    ThemeStatePressed = 0x10
};

struct UGXPThemeElement
{
    std::wstring className;
    int part;
    int state;
};

class UGXPThemes
{
public:
    static bool IsThemingEnabled();
    static bool CanUseThemes();
    static int StateFromFlags(bool selected, bool current);

    // Element tables: 0 the tab look, 1 the list-view look.
    static void SelectElementTable(int style);
    static const UGXPThemeElement* LookupElement(int element, int state);
    static void AddElement(int element, int state, const wchar_t* className, int part, int stateId);
    static void ReleaseAll();

    // The visual-styles library, loaded by name and resolved on every call.
    static bool LoadThemeLibrary();
    static BOOL IsBackgroundPartiallyTransparent(HTHEME theme, int part, int state);
    static HRESULT DrawParentBackground(HWND wnd, HDC dc, const RECT* rect);
    static HRESULT DrawBackground(HTHEME theme, HDC dc, int part, int state, const RECT* rect, const RECT* clip);
    static HTHEME OpenThemeCached(HWND wnd, const wchar_t* className, bool keep);
    static HRESULT CloseTheme(HTHEME theme);
    static HRESULT DrawText(HTHEME theme, HDC dc, int part, int state, const wchar_t* text, int length, DWORD textFlags,
                            DWORD moreFlags, const RECT* rect);
    static HRESULT DrawEdge(HTHEME theme, HDC dc, int part, int state, const RECT* rect, UINT edge, UINT flags,
                            RECT* content);
    static HRESULT GetMargins(HTHEME theme, HDC dc, int part, int state, int property, const RECT* rect,
                              MARGINS* margins);
    static HRESULT GetTextExtent(HTHEME theme, HDC dc, int part, int state, const wchar_t* text, int length,
                                 DWORD flags, const RECT* bound, RECT* extent);
    static HRESULT GetString(HTHEME theme, int part, int state, int property, wchar_t* buffer, int length);
    static HRESULT GetRect(HTHEME theme, int part, int state, int property, RECT* rect);
    static HRESULT GetPartSize(HTHEME theme, HDC dc, int part, int state, const RECT* rect, int sizeKind, SIZE* size);

    // Drawing and measuring; false means the caller draws the classic way.
    static bool DrawElementBackground(HWND wnd, HDC dc, int element, int state, const RECT* rect, const RECT* clip);
    static bool DrawElementText(HWND wnd, HDC dc, int element, int state, const char* text, DWORD textFlags,
                                DWORD moreFlags, const RECT* rect);
    static bool DrawElementEdge(HWND wnd, HDC dc, int element, int state, const RECT* rect, long borderBits,
                                UINT edgeFlags, RECT* content);
    static bool MeasureElementText(HWND wnd, HDC dc, int element, int state, const char* text, DWORD flags,
                                   DWORD moreFlags, const RECT* bound, RECT* result);
    static bool GetElementMargins(HWND wnd, HDC dc, int element, int state, int property, const RECT* rect,
                                  MARGINS* margins);
    static bool DrawClassBackground(HWND wnd, HDC dc, const char* className, int part, int state, const RECT* rect,
                                    const RECT* clip, bool keep);
    static bool DrawClassText(HWND wnd, HDC dc, const char* className, int part, int state, const char* text,
                              DWORD textFlags, DWORD moreFlags, const RECT* rect, bool keep);
    static bool DrawClassEdge(HWND wnd, HDC dc, const char* className, int part, int state, const RECT* rect, UINT edge,
                              UINT flags, RECT* content);
    static bool MeasureClassText(HWND wnd, HDC dc, const char* className, int part, int state, const char* text,
                                 DWORD flags, DWORD moreFlags, const RECT* bound, RECT* result);
    static bool GetClassString(const char* className, int part, int state, int property, wchar_t* buffer, int length);
    static bool GetClassRect(const char* className, int part, int state, RECT* rect);
    static bool GetClassPartSize(const char* className, int part, int state, const RECT* rect, int sizeKind,
                                 SIZE* size);
};
