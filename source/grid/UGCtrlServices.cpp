// The grid's services around the cells: searching and replacing, sorting
// and the bitmap table.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <set>
#include <vector>

#include "UGCtrl.h"
#include "UGMem.h"
#include "UGMultiSelect.h"

// ------------------------------------------------------------------ find --

int CUGCtrl::SetFindAllColumns(int flag)
{
    // Any nonzero flag is stored as 1.
    m_findInAllCols = flag ? 1 : 0;
    return 0;
}

CUGDataSource* CUGCtrl::SearchSource(const char* text, int* column, int* row)
{
    if (!text || !column || !row)
        return nullptr;
    int sourceColumn = 0;
    // On success, *column is rewritten to the source's own column number, which is what SearchFrom
    // and SearchNext expect. If no source is found, *column is left as it was.
    CUGDataSource* source = SourceForColumn(*column, &sourceColumn);
    if (source)
        *column = sourceColumn;
    return source;
}

int CUGCtrl::FindFirst(const char* text, int* column, int* row, long flags)
{
    CUGDataSource* source = SearchSource(text, column, row);
    // Without a source this returns 1; the long flags are narrowed to int.
    return source ? source->SearchFrom(text, column, row, static_cast<int>(flags)) : 1;
}

int CUGCtrl::FindNext(const char* text, int* column, int* row, long flags)
{
    CUGDataSource* source = SearchSource(text, column, row);
    return source ? source->SearchNext(text, column, row, static_cast<int>(flags)) : 1;
}

namespace
{
CString Folded(const CString& text)
{
    // An upper-case copy, so that text can be compared without regard to case.
    CString copy(text);
    copy.MakeUpper();
    return copy;
}

// The cell's text with the search text replaced: every occurrence in
// substring mode, else the whole text when it is the search text.
bool ReplacedText(const CString& cellText, const CString& find, const CString& replacement, int flags, CString* out)
{
    // Bit 2 asks for a case-insensitive match and bit 1 for substring mode. FindOrReplace builds
    // both bits.
    const bool ignoreCase = (flags & 2) != 0;
    const CString haystack = ignoreCase ? Folded(cellText) : cellText;
    const CString needle = ignoreCase ? Folded(find) : find;
    // An empty needle would match at every position, so it is refused.
    if (needle.IsEmpty())
        return false;
    if (!(flags & 1))
    {
        // In whole mode the entire cell text must equal the search text.
        if (haystack != needle)
            return false;
        *out = replacement;
        return true;
    }
    CString result;
    int from = 0;
    bool any = false;
    // Positions are found in the folded copy, but the kept pieces are cut from cellText, so text
    // outside the matches keeps its case. Example: "abcab", with "ab" replaced by "X", gives "X",
    // then "XcX", then an empty tail.
    for (int at = haystack.Find(needle, from); at >= 0; at = haystack.Find(needle, from))
    {
        result += cellText.Mid(from, at - from);
        result += replacement;
        // from moves past each match, so matches never overlap and the replacement text is never
        // searched again.
        from = at + needle.GetLength();
        any = true;
    }
    if (!any)
        return false;
    result += cellText.Mid(from);
    *out = result;
    return true;
}
} // namespace

int CUGCtrl::FindOrReplace(const char* findText, const char* replaceText, DWORD frFlags)
{
    const CString find(findText);
    const CString replacement(replaceText);
    // An empty search text finds nothing worth showing.
    if (find.IsEmpty())
        return 1;
    CUGGridInfo* gi = m_GI;
    int flags = 0;
    // Each flag bit is set when the dialog option is absent. No match case sets 2, no whole word
    // sets 1 (substring mode), and not down sets 4 (backwards).
    if (!(frFlags & FR_MATCHCASE))
        flags |= 2;
    if (!(frFlags & FR_WHOLEWORD))
        flags |= 1;
    if (!(frFlags & FR_DOWN))
        flags |= 4;
    if (m_findInAllCols)
        flags |= 8;
    m_findDialogStarted = 0;
    const int startColumn = gi->m_currentCol;
    const int startRow = gi->m_currentRow;
    // The current cell must lie inside the grid, because the search starts from it.
    if (startColumn < 0 || startColumn >= gi->m_numberCols || startRow < 0 || startRow >= gi->m_numberRows)
        return 1;

    // Replaces only the matched text of a matching cell that may be written:
    // the whole replacement over the cell would lose the text around the match.
    CUGCell cell;
    auto replaceAt = [&](int column, int row) {
        // The one cell object is reused for every replacement made in this call.
        ReadCell(column, row, &cell);
        if (cell.GetReadOnlyFlag())
            return;
        const char* shown = cell.GetDisplayText();
        CString changed;
        if (!ReplacedText(CString(shown), find, replacement, flags, &changed))
            return;
        SetCellText(column, row, changed);
        RepaintAll();
    };

    // Replace acts on the current cell first, then searches on to show the next match.
    if (frFlags & FR_REPLACE)
        replaceAt(startColumn, startRow);
    // Only find next, replace and replace all go on to search; every other request returns 1.
    if (!(frFlags & (FR_FINDNEXT | FR_REPLACE | FR_REPLACEALL)))
        return 1;
    // Replacing all with the search text itself, or in substring mode with a
    // text holding it, does not search at all; find next and replace still
    // search, or they would leave every match unfound.
    if ((frFlags & FR_REPLACEALL) && (replacement == find || ((flags & 1) && replacement.Find(find) >= 0)))
        return 0;

    int sourceStart = 0;
    CUGDataSource* source = SourceForColumn(startColumn, &sourceStart);
    if (!source)
        return 1;
    const bool backwards = (flags & 4) != 0;
    const bool allColumns = (flags & 8) != 0;
    // A position's place in the search order, to see when it wraps past the start.
    auto order = [&](int column, int row) {
        // With all columns searched, the key orders cells by row and then column. For example,
        // with 4 columns, (2,3) gives 3*5+2 = 17. Negating the key for backward searches keeps
        // "later in the search" as "greater".
        const long long key = allColumns ? static_cast<long long>(row) * (gi->m_numberCols + 1) + column : row;
        return backwards ? -key : key;
    };
    const long long startKey = order(sourceStart, startRow);
    // This scans the grid columns in order and returns the first one that shows this source
    // column; it returns -1 if none does.
    auto gridColumnOf = [&](int storeColumn) {
        for (int c = 0; c < gi->m_numberCols; ++c)
        {
            int sc = 0;
            if (SourceForColumn(c, &sc) == source && sc == storeColumn)
                return c;
        }
        return -1;
    };

    int column = sourceStart, row = startRow;
    long long lastKey = startKey;
    bool wrapped = false;
    bool foundAny = false;
    std::set<std::pair<int, int>> visited;
    while (source->SearchNext(find, &column, &row, flags) == 0)
    {
        const long long key = order(column, row);
        // A key no greater than the last one means the source has wrapped around the end.
        if (key <= lastKey)
            wrapped = true;
        lastKey = key;
        // After wrapping, any key past the start means the whole range has been covered.
        if (wrapped && key > startKey)
            break;
        // A position met twice ends the loop, even when the source keeps returning the same cell.
        if (!visited.insert({column, row}).second)
            break;
        const bool atStart = key == startKey;
        // A store column no grid column shows is not searched.
        const int gridColumn = gridColumnOf(column);
        if (gridColumn >= 0)
        {
            foundAny = true;
            // For find next and replace, the first match that a grid column shows becomes the
            // current cell, and the call returns 0.
            GotoCell(gridColumn, row);
            if (!(frFlags & FR_REPLACEALL))
                return 0;
            replaceAt(gridColumn, row);
        }
        // The start position is handled once and then ends the search.
        if (atStart)
            break;
    }
    // The result is 0 only if at least one match in a shown column was reached.
    return foundAny ? 0 : 1;
}

// ------------------------------------------------------------------ sort --

int CUGCtrl::SortByColumns(int* columns, int count, int flags)
{
    if (!columns || count <= 0)
        return 1;
    // The caller's array is rewritten in place from grid columns to source columns. Negative
    // entries are left unchanged.
    for (int i = 0; i < count; ++i)
        if (columns[i] >= 0)
            columns[i] = GetDataSourceColumn(columns[i]);
    CUGGridInfo* gi = m_GI;
    CUGDataSource* source = gi->m_defDataSource;
    if (!source)
        return 1;
    const int result = source->SortRowsBy(columns, count, flags);
    if (result == 0)
    {
        // Heights travel with their rows, so a hidden row stays the row it was.
        if (CUGMem* memory = dynamic_cast<CUGMem*>(source))
        {
            // oldRows[r] is the old index of the row that now sits at r. Example: with oldRows
            // {2,0,1}, heights {10,20,30} become {30,10,20}.
            const std::vector<int>& oldRows = memory->GetLastSortOrder();
            std::vector<int>& heights = gi->m_rowHeights;
            // Heights are moved only when they cover every sorted row. Rows past oldRows keep
            // their heights through the copy.
            if (!heights.empty() && heights.size() >= oldRows.size())
            {
                std::vector<int> moved(heights);
                for (size_t r = 0; r < oldRows.size(); ++r)
                    moved[r] = heights[static_cast<size_t>(oldRows[r])];
                heights.swap(moved);
            }
        }
        // A selection named rows that are now elsewhere.
        if (gi->m_multiSelect)
            gi->m_multiSelect->ClearAll();
    }
    return result;
}

int CUGCtrl::SortByColumn(int column, int flags)
{
    // The local column's address is passed, so the in-place rewrite touches only this copy.
    return SortByColumns(&column, 1, flags);
}

// --------------------------------------------------------------- bitmaps --

namespace
{
// Reads a whole file of a sane size; false when it cannot.
bool ReadWholeFile(const char* name, std::vector<unsigned char>* bytes)
{
    if (!name)
        return false;
    FILE* file = std::fopen(name, "rb");
    if (!file)
        return false;
    // The closer closes the file on every return below.
    std::unique_ptr<FILE, int (*)(FILE*)> closer(file, std::fclose);
    if (std::fseek(file, 0, SEEK_END) != 0)
        return false;
    const long size = std::ftell(file);
    // An empty file is rejected, as is an ftell failure (-1) and any file over 256 MiB.
    if (size <= 0 || size > 256L * 1024 * 1024 || std::fseek(file, 0, SEEK_SET) != 0)
        return false;
    bytes->resize(static_cast<size_t>(size));
    // The result is true only when every byte was read.
    return std::fread(bytes->data(), 1, bytes->size(), file) == bytes->size();
}
} // namespace

int CUGCtrl::AddBitmapFile(const char* fileName)
{
    std::vector<unsigned char> bytes;
    if (!ReadWholeFile(fileName, &bytes))
        return -1;
    const size_t fileSize = bytes.size();
    // The file must hold both the file header and the info header.
    if (fileSize < sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER))
        return -1;
    BITMAPFILEHEADER fileHeader;
    BITMAPINFOHEADER info;
    std::memcpy(&fileHeader, bytes.data(), sizeof fileHeader);
    std::memcpy(&info, bytes.data() + sizeof fileHeader, sizeof info);
    // A larger info header is accepted; the colour table is then found after its full size.
    if (fileHeader.bfType != 0x4D42 || info.biSize < sizeof(BITMAPINFOHEADER) || info.biPlanes != 1)
        return -1;
    // A negative height marks a top-down image. Both sides are limited to 32767.
    if (info.biWidth <= 0 || info.biHeight == 0 || info.biWidth > 32767 || info.biHeight > 32767 ||
        info.biHeight < -32767)
        return -1;
    const WORD bits = info.biBitCount;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return -1;
    // Only uncompressed pixel data is accepted.
    if (info.biCompression != BI_RGB)
        return -1;
    const size_t headerEnd = sizeof fileHeader + info.biSize;
    size_t colours = 0;
    if (bits < 16)
        colours = info.biClrUsed ? info.biClrUsed : (size_t{1} << bits);
    // A table larger than the bit depth can index is rejected.
    if (colours > (size_t{1} << (bits < 16 ? bits : 0)) && bits < 16)
        return -1;
    const size_t tableEnd = headerEnd + colours * sizeof(RGBQUAD);
    const size_t height = static_cast<size_t>(info.biHeight < 0 ? -info.biHeight : info.biHeight);
    // Each row is padded to 4 bytes. For example, a width of 10 at 24 bits gives 240 bits, and
    // (240+31)/32*4 = 32 bytes.
    const size_t stride = ((static_cast<size_t>(info.biWidth) * bits + 31) / 32) * 4;
    const size_t pixelBytes = stride * height;
    // The table and all pixel rows must fit inside the file, with the pixels starting no earlier
    // than the end of the table.
    if (tableEnd > fileSize || fileHeader.bfOffBits < tableEnd || fileHeader.bfOffBits > fileSize ||
        fileSize - fileHeader.bfOffBits < pixelBytes)
        return -1;

    // The header as the device wants it: the plain 40-byte one and its colours.
    std::vector<unsigned char> header(sizeof(BITMAPINFOHEADER) + colours * sizeof(RGBQUAD));
    // A 40-byte copy with an explicit colour count places the table right after the header,
    // whatever the file's header size was.
    BITMAPINFOHEADER plain = info;
    plain.biSize = sizeof(BITMAPINFOHEADER);
    plain.biClrUsed = static_cast<DWORD>(colours);
    std::memcpy(header.data(), &plain, sizeof plain);
    if (colours)
        std::memcpy(header.data() + sizeof plain, bytes.data() + headerEnd, colours * sizeof(RGBQUAD));

    // With no grid window, GetDC is given a null window, which yields a screen device context.
    HWND area = m_CUGGrid ? m_CUGGrid->GetSafeHwnd() : nullptr;
    HDC dc = ::GetDC(area);
    HBITMAP handle = ::CreateDIBitmap(dc, &plain, CBM_INIT, bytes.data() + fileHeader.bfOffBits,
                                      reinterpret_cast<BITMAPINFO*>(header.data()), DIB_RGB_COLORS);
    ::ReleaseDC(area, dc);
    if (!handle)
        return -1;
    // The unique_ptr holds the object until the list accepts it. If AddEntry fails, the object is
    // destroyed together with the attached handle.
    auto bitmap = std::make_unique<CBitmap>();
    bitmap->Attach(handle);
    const int index = m_bitmapList.AddEntry(bitmap.get());
    if (index < 0)
        return -1;
    // Once the list holds the pointer, ownership passes to m_ownedBitmaps, which keeps the object
    // alive.
    m_ownedBitmaps.push_back(std::move(bitmap));
    return index;
}

int CUGCtrl::AddBitmapResource(UINT id, const char* name)
{
    auto bitmap = std::make_unique<CBitmap>();
    // A resource name takes precedence over the numeric id when both are given.
    const BOOL loaded = name ? bitmap->LoadBitmap(name) : bitmap->LoadBitmap(id);
    if (!loaded || !bitmap->GetSafeHandle())
        return -1;
    const int index = m_bitmapList.AddEntry(bitmap.get());
    if (index < 0)
        return -1;
    m_ownedBitmaps.push_back(std::move(bitmap));
    return index;
}

int CUGCtrl::RemoveBitmap(int index)
{
    // The object stays with the grid: cells may still name it.
    return m_bitmapList.RemoveEntry(index);
}

int CUGCtrl::RemoveAllBitmaps()
{
    // Only the list is cleared; m_ownedBitmaps still keeps every object.
    m_bitmapList.RemoveAll();
    return 0;
}

CBitmap* CUGCtrl::GetBitmapAt(int index)
{
    // Both add methods store CBitmap pointers, so the cast yields what was added.
    return static_cast<CBitmap*>(m_bitmapList.GetPointerAt(index));
}
