/*
 * Routes the grid's themed drawing and measuring through uxtheme.dll, which is loaded by name and
 * whose functions are looked up by name on every call. Calls answer false when theming is off or
 * no theme handle can be had, so callers fall back to classic drawing. Element-based calls turn a
 * grid element code combined with a state into a theme class, part and state through a lookup
 * table. They then open or reuse a cached theme handle for that class and call the matching
 * wrapper. Class-based calls skip the table and take the class name directly, converted from the
 * thread's ANSI code page. The element table, the theme-handle cache and the library handle are
 * process-wide; ReleaseAll empties all three, and later calls refill the table and reload the
 * library on demand.
 */
#include "UGXPThemes.h"

#include <map>

namespace
{
// Process-wide state; the objects carry nothing.
bool g_enabled = false; // nothing turns it on
// Chooses which table FillElementTable uses: 1 picks the list-view rows, any other value the tab
// rows.
int g_style = 0;
// Module handle for uxtheme.dll; null until LoadThemeLibrary succeeds, and null again after
// ReleaseAll.
HMODULE g_library = nullptr;
// Theme handles keyed by class name; a value may be null when OpenThemeData failed, and such an
// entry is retried on the next open.
std::map<std::wstring, HTHEME> g_themes;
// Maps element|state keys to theme class, part and state; pointers handed out by LookupElement
// stay valid until ReleaseAll clears the map.
std::map<int, UGXPThemeElement> g_elements;

// One row of a built-in element table; key is an element code ORed with a state, e.g. 0x404 is
// XPCellTypeCheckBoxChecked (0x400) with ThemeStateSelected (4).
struct TableRow
{
    int key;
    const wchar_t* className;
    int part;
    int state;
};

// Tab look. Both tables hold the same set of keys, so switching style changes how a key resolves
// but not which keys resolve; several keys share a target, e.g. 0x10002 and 0x10004 both give SPIN
// 1,2.
const TableRow kTabLook[] = {
    {0x11, L"TAB", 1, 1},         {0x12, L"TAB", 1, 3},         {0x14, L"TAB", 1, 2},
    {0x16, L"TAB", 1, 5},         {0x18, L"TAB", 1, 4},         {0x21, L"TASKBAR", 3, 0},
    {0x22, L"TASKBAR", 7, 0},     {0x41, L"TASKBAR", 4, 0},     {0x42, L"TASKBAR", 8, 0},
    {0x81, L"WINDOW", 11, 0},     {0x101, L"COMBOBOX", 1, 0},   {0x102, L"COMBOBOX", 1, 0},
    {0x104, L"COMBOBOX", 1, 0},   {0x106, L"COMBOBOX", 1, 0},   {0x201, L"BUTTON", 3, 1},
    {0x202, L"BUTTON", 3, 2},     {0x204, L"BUTTON", 3, 3},     {0x208, L"BUTTON", 3, 4},
    {0x401, L"BUTTON", 3, 5},     {0x402, L"BUTTON", 3, 6},     {0x404, L"BUTTON", 3, 7},
    {0x408, L"BUTTON", 3, 8},     {0x801, L"BUTTON", 3, 9},     {0x802, L"BUTTON", 3, 10},
    {0x804, L"BUTTON", 3, 11},    {0x808, L"BUTTON", 3, 12},    {0x1001, L"BUTTON", 2, 1},
    {0x1002, L"BUTTON", 2, 2},    {0x1004, L"BUTTON", 2, 3},    {0x2001, L"BUTTON", 2, 5},
    {0x2002, L"BUTTON", 2, 6},    {0x2004, L"BUTTON", 2, 7},    {0x4001, L"BUTTON", 2, 5},
    {0x4002, L"BUTTON", 2, 6},    {0x4004, L"BUTTON", 2, 7},    {0x8001, L"BUTTON", 1, 1},
    {0x8002, L"BUTTON", 1, 2},    {0x8004, L"BUTTON", 1, 5},    {0x8010, L"BUTTON", 1, 3},
    {0x10001, L"SPIN", 1, 1},     {0x10002, L"SPIN", 1, 2},     {0x10004, L"SPIN", 1, 2},
    {0x10010, L"SPIN", 1, 3},     {0x20001, L"SPIN", 2, 1},     {0x20002, L"SPIN", 2, 2},
    {0x20004, L"SPIN", 2, 2},     {0x20010, L"SPIN", 2, 3},     {0x40001, L"PROGRESS", 3, 0},
    {0x40002, L"PROGRESS", 3, 0}, {0x40004, L"PROGRESS", 3, 0}, {0x40006, L"PROGRESS", 3, 0},
    {0x80001, L"PROGRESS", 1, 1}, {0x80002, L"PROGRESS", 1, 1}, {0x80004, L"PROGRESS", 1, 1},
    {0x80006, L"PROGRESS", 1, 1},
};

// List-view look; the check box, radio and button rows match the tab look, while data cells,
// headings, drop-downs, spin buttons and progress cells use other classes.
const TableRow kListViewLook[] = {
    {0x11, L"LISTVIEW", 1, 1},        {0x12, L"LISTVIEW", 1, 3},        {0x14, L"LISTVIEW", 1, 2},
    {0x16, L"LISTVIEW", 1, 5},        {0x18, L"LISTVIEW", 1, 4},        {0x21, L"EXPLORERBAR", 5, 0},
    {0x22, L"EXPLORERBAR", 9, 0},     {0x41, L"EXPLORERBAR", 1, 0},     {0x42, L"EXPLORERBAR", 9, 0},
    {0x81, L"EXPLORERBAR", 5, 0},     {0x101, L"EXPLORERBAR", 4, 1},    {0x102, L"EXPLORERBAR", 4, 2},
    {0x104, L"EXPLORERBAR", 4, 3},    {0x106, L"EXPLORERBAR", 4, 3},    {0x201, L"BUTTON", 3, 1},
    {0x202, L"BUTTON", 3, 2},         {0x204, L"BUTTON", 3, 3},         {0x208, L"BUTTON", 3, 4},
    {0x401, L"BUTTON", 3, 5},         {0x402, L"BUTTON", 3, 6},         {0x404, L"BUTTON", 3, 7},
    {0x408, L"BUTTON", 3, 8},         {0x801, L"BUTTON", 3, 9},         {0x802, L"BUTTON", 3, 10},
    {0x804, L"BUTTON", 3, 11},        {0x808, L"BUTTON", 3, 12},        {0x1001, L"BUTTON", 2, 1},
    {0x1002, L"BUTTON", 2, 2},        {0x1004, L"BUTTON", 2, 3},        {0x2001, L"BUTTON", 2, 5},
    {0x2002, L"BUTTON", 2, 6},        {0x2004, L"BUTTON", 2, 7},        {0x4001, L"BUTTON", 2, 5},
    {0x4002, L"BUTTON", 2, 6},        {0x4004, L"BUTTON", 2, 7},        {0x8001, L"BUTTON", 1, 1},
    {0x8002, L"BUTTON", 1, 2},        {0x8004, L"BUTTON", 1, 5},        {0x8010, L"BUTTON", 1, 3},
    {0x10001, L"SCROLLBAR", 1, 1},    {0x10002, L"SCROLLBAR", 1, 2},    {0x10004, L"SCROLLBAR", 1, 2},
    {0x10010, L"SCROLLBAR", 1, 3},    {0x20001, L"SCROLLBAR", 1, 5},    {0x20002, L"SCROLLBAR", 1, 6},
    {0x20004, L"SCROLLBAR", 1, 6},    {0x20010, L"SCROLLBAR", 1, 7},    {0x40001, L"EXPLORERBAR", 12, 0},
    {0x40002, L"EXPLORERBAR", 12, 0}, {0x40004, L"EXPLORERBAR", 12, 0}, {0x40006, L"EXPLORERBAR", 12, 0},
    {0x80001, L"EXPLORERBAR", 1, 0},  {0x80002, L"EXPLORERBAR", 1, 0},  {0x80004, L"EXPLORERBAR", 1, 0},
    {0x80006, L"EXPLORERBAR", 1, 0},
};

// Adds only the keys that are missing, so entries added by hand stay.
void FillElementTable()
{
    // Generic lambda so each array keeps its own length in the range-for; emplace leaves any
    // existing key untouched.
    auto fill = [](const auto& table) {
        for (const TableRow& row : table)
            g_elements.emplace(row.key, UGXPThemeElement{row.className, row.part, row.state});
    };
    if (g_style == 1)
        fill(kListViewLook);
    else
        fill(kTabLook);
}

// Resolved on every call: the library may have been released in between.
template <typename Function>
Function Resolve(const char* name)
{
    // Without a loaded library every wrapper sees a null function and returns its failure value.
    if (!g_library)
        return nullptr;
    // GetProcAddress yields null for a missing export; the cast through void* turns its generic
    // pointer into the requested signature.
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(g_library, name)));
}

std::wstring Widened(const char* text)
{
    if (!text || !*text)
        return std::wstring();
    // The first call only asks for the size; with -1 as input length the count includes the
    // terminator, so "abc" gives 4.
    const int length = MultiByteToWideChar(CP_THREAD_ACP, 0, text, -1, nullptr, 0);
    if (length <= 0)
        return std::wstring();
    std::wstring wide(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(CP_THREAD_ACP, 0, text, -1, &wide[0], length);
    // Drops the terminator the conversion wrote, so "abc" ends as a 3-character string.
    wide.resize(static_cast<size_t>(length - 1));
    return wide;
}

// Linear scan over the cached values; a handle counts as kept if any class name maps to it.
bool IsCached(HTHEME theme)
{
    for (const auto& cached : g_themes)
        if (cached.second == theme)
            return true;
    return false;
}

// A handle that was not kept is the caller's to close; a cached one never is,
// or the cache would hand out a closed handle afterwards.
void CloseUnlessKept(HTHEME theme, bool keep)
{
    if (theme && !keep && !IsCached(theme))
        UGXPThemes::CloseTheme(theme);
}

struct DllVersion // the version record comctl32 fills, 20 bytes
{
    DWORD size;
    DWORD major;
    DWORD minor;
    DWORD build;
    DWORD platform;
};
} // namespace

// Reports only the master switch; it loads nothing.
bool UGXPThemes::IsThemingEnabled()
{
    return g_enabled;
}

bool UGXPThemes::CanUseThemes()
{
    if (!g_enabled)
        return false;
    OSVERSIONINFOA version = {};
    version.dwOSVersionInfoSize = sizeof version;
    // Requires OS version 5.1 exactly; any other major or minor number answers false.
    if (!GetVersionExA(&version) || version.dwMajorVersion != 5 || version.dwMinorVersion != 1)
        return false;
    // The library stays loaded after this point whatever the later checks say; only ReleaseAll
    // frees it.
    if (!LoadThemeLibrary())
        return false;
    auto isAppThemed = Resolve<BOOL(WINAPI*)()>("IsAppThemed");
    auto isThemeActive = Resolve<BOOL(WINAPI*)()>("IsThemeActive");
    // Both exports must exist and both must report true before comctl32 is checked.
    if (!isAppThemed || !isThemeActive || !isAppThemed() || !isThemeActive())
        return false;
    // comctl32.dll is loaded only for this check and freed before returning.
    HMODULE controls = LoadLibraryA("comctl32.dll");
    if (!controls)
        return false;
    auto getVersion = reinterpret_cast<HRESULT(CALLBACK*)(DllVersion*)>(
        reinterpret_cast<void*>(GetProcAddress(controls, "DllGetVersion")));
    DllVersion info = {};
    info.size = sizeof info;
    // Only the call's return code decides; the filled version fields are not read afterwards.
    const bool usable = getVersion && getVersion(&info) == 0;
    FreeLibrary(controls);
    return usable;
}

// Combines the two flags into a state value, e.g. selected and current give
// ThemeStateCurrentSelected (6), neither gives ThemeStateNormal (1).
int UGXPThemes::StateFromFlags(bool selected, bool current)
{
    if (selected && current)
        return ThemeStateCurrentSelected;
    if (selected)
        return ThemeStateSelected;
    if (current)
        return ThemeStateCurrent;
    return ThemeStateNormal;
}

void UGXPThemes::SelectElementTable(int style)
{
    g_style = style;
    // Clearing first is what lets the new table take effect, since filling never overwrites; it
    // also drops rows added through AddElement, closes cached handles and frees the library.
    ReleaseAll();
    FillElementTable();
}

const UGXPThemeElement* UGXPThemes::LookupElement(int element, int state)
{
    // States are ORed into the element code's low bits, e.g. XPCellTypeSpinUp 0x10000 with
    // ThemeStatePressed 0x10 gives 0x10010.
    const int key = element | state;
    auto found = g_elements.find(key);
    if (found == g_elements.end())
    {
        // A miss refills from the current style, which restores rows after ReleaseAll; a key
        // absent from both the table and hand-added rows still yields null.
        FillElementTable();
        found = g_elements.find(key);
    }
    return found == g_elements.end() ? nullptr : &found->second;
}

void UGXPThemes::AddElement(int element, int state, const wchar_t* className, int part, int stateId)
{
    if (!className)
        return;
    // Replaces any existing row for the key, unlike the table fill; a later ReleaseAll or
    // SelectElementTable discards it.
    g_elements[element | state] = UGXPThemeElement{className, part, stateId};
}

void UGXPThemes::ReleaseAll()
{
    g_elements.clear();
    // Handles are closed while the library is still loaded, since CloseTheme resolves
    // CloseThemeData through it; freeing the library first would leave them open.
    for (const auto& cached : g_themes)
        if (cached.second)
            CloseTheme(cached.second);
    g_themes.clear();
    if (g_library)
    {
        FreeLibrary(g_library);
        g_library = nullptr;
    }
}

bool UGXPThemes::LoadThemeLibrary()
{
    // Loads at most once until ReleaseAll resets the handle.
    if (!g_library)
        g_library = LoadLibraryA("uxtheme.dll");
    return g_library != nullptr;
}

BOOL UGXPThemes::IsBackgroundPartiallyTransparent(HTHEME theme, int part, int state)
{
    // Loads on demand; if loading fails, Resolve returns null and the answer is FALSE, which
    // callers treat as an opaque background.
    LoadThemeLibrary();
    auto function = Resolve<BOOL(WINAPI*)(HTHEME, int, int)>("IsThemeBackgroundPartiallyTransparent");
    return function ? function(theme, part, state) : FALSE;
}

HRESULT UGXPThemes::DrawParentBackground(HWND wnd, HDC dc, const RECT* rect)
{
    LoadThemeLibrary();
    auto function = Resolve<HRESULT(WINAPI*)(HWND, HDC, const RECT*)>("DrawThemeParentBackground");
    return function ? function(wnd, dc, rect) : E_FAIL;
}

HRESULT UGXPThemes::DrawBackground(HTHEME theme, HDC dc, int part, int state, const RECT* rect, const RECT* clip)
{
    LoadThemeLibrary();
    auto function = Resolve<HRESULT(WINAPI*)(HTHEME, HDC, int, int, const RECT*, const RECT*)>("DrawThemeBackground");
    return function ? function(theme, dc, part, state, rect, clip) : E_FAIL;
}

HTHEME UGXPThemes::OpenThemeCached(HWND wnd, const wchar_t* className, bool keep)
{
    if (!className)
        return nullptr;
    const bool loaded = LoadThemeLibrary();
    // find builds a std::wstring from the pointer, so the caller's string needs to live only for
    // this call.
    auto cached = g_themes.find(className);
    // A fresh open happens only when no usable cached handle exists and the library is loaded;
    // otherwise whatever the cache holds, possibly null, is returned.
    if ((cached == g_themes.end() || !cached->second) && loaded)
    {
        auto function = Resolve<HTHEME(WINAPI*)(HWND, LPCWSTR)>("OpenThemeData");
        HTHEME theme = function ? function(wnd, className) : nullptr;
        // With keep false the new handle is returned uncached and belongs to the caller, which
        // CloseUnlessKept then closes.
        if (!keep)
            return theme;
        // A null result is stored too, and retried next time because the check above treats a null
        // entry as missing.
        g_themes[className] = theme;
        return theme;
    }
    // Also reached with keep false when a handle is already cached, so such a caller gets the
    // shared handle.
    return cached == g_themes.end() ? nullptr : cached->second;
}

HRESULT UGXPThemes::CloseTheme(HTHEME theme)
{
    LoadThemeLibrary();
    auto function = Resolve<HRESULT(WINAPI*)(HTHEME)>("CloseThemeData");
    return function ? function(theme) : E_FAIL;
}

HRESULT UGXPThemes::DrawText(HTHEME theme, HDC dc, int part, int state, const wchar_t* text, int length,
                             DWORD textFlags, DWORD moreFlags, const RECT* rect)
{
    LoadThemeLibrary();
    auto function =
        Resolve<HRESULT(WINAPI*)(HTHEME, HDC, int, int, LPCWSTR, int, DWORD, DWORD, const RECT*)>("DrawThemeText");
    return function ? function(theme, dc, part, state, text, length, textFlags, moreFlags, rect) : E_FAIL;
}

HRESULT UGXPThemes::DrawEdge(HTHEME theme, HDC dc, int part, int state, const RECT* rect, UINT edge, UINT flags,
                             RECT* content)
{
    LoadThemeLibrary();
    auto function = Resolve<HRESULT(WINAPI*)(HTHEME, HDC, int, int, const RECT*, UINT, UINT, RECT*)>("DrawThemeEdge");
    return function ? function(theme, dc, part, state, rect, edge, flags, content) : E_FAIL;
}

HRESULT UGXPThemes::GetMargins(HTHEME theme, HDC dc, int part, int state, int property, const RECT* rect,
                               MARGINS* margins)
{
    // Unlike the drawing wrappers, this getter and the ones below do not load the library
    // themselves and return E_FAIL until some other call has loaded it.
    auto function = Resolve<HRESULT(WINAPI*)(HTHEME, HDC, int, int, int, const RECT*, MARGINS*)>("GetThemeMargins");
    return function ? function(theme, dc, part, state, property, rect, margins) : E_FAIL;
}

HRESULT UGXPThemes::GetTextExtent(HTHEME theme, HDC dc, int part, int state, const wchar_t* text, int length,
                                  DWORD flags, const RECT* bound, RECT* extent)
{
    auto function =
        Resolve<HRESULT(WINAPI*)(HTHEME, HDC, int, int, LPCWSTR, int, DWORD, const RECT*, RECT*)>("GetThemeTextExtent");
    return function ? function(theme, dc, part, state, text, length, flags, bound, extent) : E_FAIL;
}

HRESULT UGXPThemes::GetString(HTHEME theme, int part, int state, int property, wchar_t* buffer, int length)
{
    auto function = Resolve<HRESULT(WINAPI*)(HTHEME, int, int, int, LPWSTR, int)>("GetThemeString");
    return function ? function(theme, part, state, property, buffer, length) : E_FAIL;
}

HRESULT UGXPThemes::GetRect(HTHEME theme, int part, int state, int property, RECT* rect)
{
    auto function = Resolve<HRESULT(WINAPI*)(HTHEME, int, int, int, RECT*)>("GetThemeRect");
    return function ? function(theme, part, state, property, rect) : E_FAIL;
}

HRESULT UGXPThemes::GetPartSize(HTHEME theme, HDC dc, int part, int state, const RECT* rect, int sizeKind, SIZE* size)
{
    auto function = Resolve<HRESULT(WINAPI*)(HTHEME, HDC, int, int, const RECT*, int, SIZE*)>("GetThemePartSize");
    return function ? function(theme, dc, part, state, rect, sizeKind, size) : E_FAIL;
}

bool UGXPThemes::DrawElementBackground(HWND wnd, HDC dc, int element, int state, const RECT* rect, const RECT* clip)
{
    if (!g_enabled)
        return false;
    // Null means the element|state key is neither in the current table nor among the hand-added
    // rows.
    const UGXPThemeElement* entry = LookupElement(element, state);
    if (!entry)
        return false;
    // keep is true, so the handle stays cached for later draws and is closed only by ReleaseAll.
    HTHEME theme = OpenThemeCached(wnd, entry->className.c_str(), true);
    if (!theme)
        return false;
    if (IsBackgroundPartiallyTransparent(theme, entry->part, entry->state))
    {
        // A partially transparent data cell is not drawn at all, leaving the caller to draw it the
        // classic way.
        if (element == XPCellTypeData)
            return false;
        // Disabled and pressed states put the data cell's normal look underneath; e.g. a pressed
        // spin button looks up key 0x11 for its underlay.
        const int underState = (state == ThemeStateDisabled || state == ThemeStatePressed) ? ThemeStateNormal : state;
        const UGXPThemeElement* cell = LookupElement(XPCellTypeData, underState);
        HTHEME cellTheme = cell ? OpenThemeCached(wnd, cell->className.c_str(), true) : nullptr;
        // The underlay's result is ignored; only the element's own draw decides the return value.
        if (cellTheme)
            DrawBackground(cellTheme, dc, cell->part, cell->state, rect, clip);
    }
    return SUCCEEDED(DrawBackground(theme, dc, entry->part, entry->state, rect, clip));
}

bool UGXPThemes::DrawElementText(HWND wnd, HDC dc, int element, int state, const char* text, DWORD textFlags,
                                 DWORD moreFlags, const RECT* rect)
{
    if (!g_enabled)
        return false;
    const UGXPThemeElement* entry = LookupElement(element, state);
    if (!entry)
        return false;
    HTHEME theme = OpenThemeCached(wnd, entry->className.c_str(), true);
    if (!theme)
        return false;
    const std::wstring wide = Widened(text);
    // DrawText's result is not checked, so the method answers true once a theme handle was found.
    DrawText(theme, dc, entry->part, entry->state, wide.c_str(), -1, textFlags, moreFlags, rect);
    return true;
}

bool UGXPThemes::DrawElementEdge(HWND wnd, HDC dc, int element, int state, const RECT* rect, long borderBits,
                                 UINT edgeFlags, RECT* content)
{
    if (!g_enabled)
        return false;
    const UGXPThemeElement* entry = LookupElement(element, state);
    if (!entry)
        return false;
    HTHEME theme = OpenThemeCached(wnd, entry->className.c_str(), true);
    if (!theme)
        return false;
    const UINT edge = (borderBits & 0x2000) ? 6 : 9;
    if (FAILED(DrawEdge(theme, dc, entry->part, entry->state, rect, edge, edgeFlags, content)))
        return false;
    // After a successful draw the content rectangle is set to the full input rectangle, replacing
    // what DrawEdge wrote into it.
    if (content && rect)
        *content = *rect;
    return true;
}

bool UGXPThemes::MeasureElementText(HWND wnd, HDC dc, int element, int state, const char* text, DWORD flags,
                                    DWORD moreFlags, const RECT* bound, RECT* result)
{
    if (!g_enabled)
        return false;
    const UGXPThemeElement* entry = LookupElement(element, state);
    if (!entry)
        return false;
    HTHEME theme = OpenThemeCached(wnd, entry->className.c_str(), true);
    if (!theme)
        return false;
    const std::wstring wide = Widened(text);
    // -1 tells the theme call the converted text is null-terminated.
    return SUCCEEDED(GetTextExtent(theme, dc, entry->part, entry->state, wide.c_str(), -1, flags, bound, result));
}

bool UGXPThemes::GetElementMargins(HWND wnd, HDC dc, int element, int state, int property, const RECT* rect,
                                   MARGINS* margins)
{
    if (!g_enabled)
        return false;
    const UGXPThemeElement* entry = LookupElement(element, state);
    if (!entry)
        return false;
    HTHEME theme = OpenThemeCached(wnd, entry->className.c_str(), true);
    if (!theme)
        return false;
    // OpenThemeCached has loaded the library by this point, so GetMargins, which does not load it
    // itself, can resolve its function.
    return SUCCEEDED(GetMargins(theme, dc, entry->part, entry->state, property, rect, margins));
}

bool UGXPThemes::DrawClassBackground(HWND wnd, HDC dc, const char* className, int part, int state, const RECT* rect,
                                     const RECT* clip, bool keep)
{
    if (!g_enabled)
        return false;
    // The widened temporary lives to the end of this statement, which is enough because the cache
    // copies the name.
    HTHEME theme = OpenThemeCached(wnd, Widened(className).c_str(), keep);
    if (!theme)
        return false;
    if (IsBackgroundPartiallyTransparent(theme, part, state))
    {
        // The underlay takes the data cell's theme class but draws it with this call's part and
        // state, not the table's.
        const UGXPThemeElement* cell = LookupElement(XPCellTypeData, ThemeStateNormal);
        HTHEME cellTheme = cell ? OpenThemeCached(wnd, cell->className.c_str(), true) : nullptr;
        if (cellTheme)
            DrawBackground(cellTheme, dc, part, state, rect, clip);
    }
    const bool drawn = SUCCEEDED(DrawBackground(theme, dc, part, state, rect, clip));
    // Closes the handle only when keep was false and it is not one shared from the cache.
    CloseUnlessKept(theme, keep);
    return drawn;
}

bool UGXPThemes::DrawClassText(HWND wnd, HDC dc, const char* className, int part, int state, const char* text,
                               DWORD textFlags, DWORD moreFlags, const RECT* rect, bool keep)
{
    if (!g_enabled)
        return false;
    HTHEME theme = OpenThemeCached(wnd, Widened(className).c_str(), keep);
    if (!theme)
        return false;
    const std::wstring wide = Widened(text);
    const bool drawn = SUCCEEDED(DrawText(theme, dc, part, state, wide.c_str(), -1, textFlags, moreFlags, rect));
    CloseUnlessKept(theme, keep);
    return drawn;
}

bool UGXPThemes::DrawClassEdge(HWND wnd, HDC dc, const char* className, int part, int state, const RECT* rect,
                               UINT edge, UINT flags, RECT* content)
{
    if (!g_enabled)
        return false;
    // This class-based call always caches the handle, so no close follows.
    HTHEME theme = OpenThemeCached(wnd, Widened(className).c_str(), true);
    return theme && SUCCEEDED(DrawEdge(theme, dc, part, state, rect, edge, flags, content));
}

bool UGXPThemes::MeasureClassText(HWND wnd, HDC dc, const char* className, int part, int state, const char* text,
                                  DWORD flags, DWORD moreFlags, const RECT* bound, RECT* result)
{
    if (!g_enabled)
        return false;
    HTHEME theme = OpenThemeCached(wnd, Widened(className).c_str(), true);
    if (!theme)
        return false;
    const std::wstring wide = Widened(text);
    return SUCCEEDED(GetTextExtent(theme, dc, part, state, wide.c_str(), -1, flags, bound, result));
}

bool UGXPThemes::GetClassString(const char* className, int part, int state, int property, wchar_t* buffer, int length)
{
    if (!g_enabled)
        return false;
    // No window is passed; a class already cached under this name returns that handle, whichever
    // window first opened it.
    HTHEME theme = OpenThemeCached(nullptr, Widened(className).c_str(), true);
    return theme && SUCCEEDED(GetString(theme, part, state, property, buffer, length));
}

bool UGXPThemes::GetClassRect(const char* className, int part, int state, RECT* rect)
{
    if (!g_enabled)
        return false;
    HTHEME theme = OpenThemeCached(nullptr, Widened(className).c_str(), true);
    // The property id is fixed here, so callers cannot choose which rectangle property is read.
    return theme && SUCCEEDED(GetRect(theme, part, state, 5002, rect));
}

bool UGXPThemes::GetClassPartSize(const char* className, int part, int state, const RECT* rect, int sizeKind,
                                  SIZE* size)
{
    if (!g_enabled)
        return false;
    HTHEME theme = OpenThemeCached(nullptr, Widened(className).c_str(), true);
    // No device context is passed for the size query; like the other class calls, the handle stays
    // cached.
    return theme && SUCCEEDED(GetPartSize(theme, nullptr, part, state, rect, sizeKind, size));
}
