// Copying, cutting and pasting the selected cells' text through the
// clipboard: tab between the cells of a row, a line end between rows.
#include <algorithm>
#include <cstring>

#include "UGCtrl.h"
#include "UGGlobalText.h"
#include "UGMultiSelect.h"

namespace
{
// Frees the global block unless ownership passed on.
struct GlobalBlock
{
    // The block still to be freed when the scope ends. PutTextOnClipboard nulls it only after
    // SetClipboardData succeeds, so every earlier return frees it here.
    HGLOBAL handle = nullptr;
    ~GlobalBlock()
    {
        if (handle)
            ::GlobalFree(handle);
    }
};

// Keeps the clipboard open for one scope. The constructor's OpenClipboard result decides whether
// the destructor closes it, so each return after a successful open closes it once.
struct ClipboardOpen
{
    BOOL open;
    explicit ClipboardOpen(HWND owner) : open(::OpenClipboard(owner)) {}
    ~ClipboardOpen()
    {
        if (open)
            ::CloseClipboard();
    }
};
} // namespace

// Joins display text in the multi-select's enumeration order. A tab goes before a cell that is on
// the same row as the cell enumerated before it, and a line end goes before any other cell.
// Example: cells (0,2), (1,2), (0,3) holding a, b, c give "a\tb\nc". Returns 1 when there is no
// text pointer or no selection object. Otherwise it returns 0, even when nothing is selected and
// the text stays empty.
int CUGCtrl::BuildSelectedText(CString* text, int cut)
{
    if (!text)
        return 1;
    *text = "";
    CUGMultiSelect* selection = m_GI->m_multiSelect;
    if (!selection)
        return 1;
    CUGCell cell;
    int column = 0, row = 0;
    int previousRow = 0;
    bool first = true;
    // EnumFirst and EnumNext return 0 while they yield a cell, so more stays true until the
    // enumeration runs out.
    for (int more = selection->EnumFirst(&column, &row) == 0; more; more = selection->EnumNext(&column, &row) == 0)
    {
        // Heading cells and cells past the counts are skipped before any separator is added, so
        // they leave no empty field behind.
        if (column < 0 || row < 0 || column >= m_GI->m_numberCols || row >= m_GI->m_numberRows)
            continue;
        if (!first)
            *text += row == previousRow ? "\t" : "\n";
        first = false;
        previousRow = row;
        ReadCell(column, row, &cell);
        const char* shown = cell.GetDisplayText();
        *text += shown ? shown : "";
        // With cut set, each writable cell is emptied right after its text is read. A read-only
        // cell keeps its text, but that text is still copied.
        if (cut && !cell.GetReadOnlyFlag())
        {
            // Only the text goes: types, colours and the program's values stay.
            CUGCell stored;
            ReadStoredCell(column, row, &stored);
            stored.SetString("");
            WriteCell(column, row, &stored);
        }
    }
    return 0;
}

int CUGCtrl::CopyOrCutSelected(int cut)
{
    CString text;
    BuildSelectedText(&text, 0);
    // The cells are cleared only once the clipboard holds their text.
    if (PutTextOnClipboard(text))
        return 1;
    if (cut)
    {
        CString again;
        // The second pass rebuilds the same text only for its side effect of emptying the writable
        // cells; the text it builds is dropped.
        BuildSelectedText(&again, 1);
    }
    if (CUGMultiSelect* selection = m_GI->m_multiSelect)
        selection->ClearAll();
    RepaintAll();
    return 0;
}

int CUGCtrl::PutTextOnClipboard(const char* text)
{
    if (!text)
        text = "";
    GlobalBlock block;
    block.handle = UGCopyToGlobal(text, std::strlen(text));
    if (!block.handle)
        return 1;
    ClipboardOpen clipboard(m_hWnd);
    // EmptyClipboard must succeed before SetClipboardData. On any failure GlobalBlock frees the
    // block and ClipboardOpen closes the clipboard.
    if (!clipboard.open || !::EmptyClipboard())
        return 1;
    if (!::SetClipboardData(CF_TEXT, block.handle))
        return 1;
    block.handle = nullptr; // the clipboard owns it now
    return 0;
}

int CUGCtrl::GetTextFromClipboard(CString* text)
{
    if (!text)
        return 1;
    ClipboardOpen clipboard(m_hWnd);
    if (!clipboard.open)
        return 1;
    // The handle stays the clipboard's. It is read through UGReadGlobalText while the clipboard is
    // still open and is not freed here.
    HANDLE data = ::GetClipboardData(CF_TEXT);
    if (!data || !UGReadGlobalText(data, text))
        return 1;
    return 0;
}

int CUGCtrl::PasteFromClipboard()
{
    CString text;
    if (GetTextFromClipboard(&text))
        return 1;
    return PasteText(text);
}

// Writes fields from the current cell on. A tab moves one column right, and a line end (CR, LF or
// CR LF) moves one row down and back to the start column. Example: current cell (2,5) and text
// "a\tb\r\nc" put a in (2,5), b in (3,5) and c in (2,6), and the selection becomes (2,5) to (3,6).
int CUGCtrl::PasteText(const char* text)
{
    if (!text)
        return 1;
    CUGGridInfo* gi = m_GI;
    const int startColumn = gi->m_currentCol;
    const int startRow = gi->m_currentRow;
    int column = startColumn, row = startRow;
    int furthestColumn = startColumn, furthestRow = startRow;
    CUGCell cell;
    CString field;

    // An empty field still overwrites its cell with an empty string but does not widen the
    // selection. A field outside the grid is not written but can widen it, and that is clamped
    // later. Read-only cells are skipped.
    auto store = [&]() {
        if (!field.IsEmpty())
        {
            furthestColumn = std::max(furthestColumn, column);
            furthestRow = std::max(furthestRow, row);
        }
        if (column < 0 || row < 0 || column >= gi->m_numberCols || row >= gi->m_numberRows)
            return;
        ReadCell(column, row, &cell);
        if (cell.GetReadOnlyFlag())
            return;
        ReadStoredCell(column, row, &cell);
        cell.SetString(field);
        WriteCell(column, row, &cell);
    };

    for (const char* p = text;; ++p)
    {
        const char c = *p;
        if (c != '\0' && c != '\t' && c != '\r' && c != '\n')
        {
            field += c;
            continue;
        }
        store();
        field = "";
        if (c == '\0')
            break;
        if (c == '\t')
            ++column;
        else
        {
            // CR LF counts as one line end, so it does not produce an empty row between lines.
            if (c == '\r' && p[1] == '\n')
                ++p;
            // A line end closing the text starts no row of its own.
            if (p[1] == '\0')
                break;
            ++row;
            column = startColumn;
        }
    }

    // The selection covers what was pasted, never beyond the grid.
    furthestColumn = std::min(furthestColumn, gi->m_numberCols - 1);
    furthestRow = std::min(furthestRow, gi->m_numberRows - 1);
    ClearSelection();
    SelectCellRange(startColumn, startRow, furthestColumn, furthestRow);
    RepaintAll();
    return 0;
}
