#include "UGMem.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <new>

#include "UGCell.h"
#include "UGGridLink.h"

namespace
{
// Sorts order[low, high) stably, merging halves sorted the same way; merged
// is scratch of the same size. Halves are sorted before they are merged, so
// the rows being compared stay few while they are near the bottom, and the
// cells they reach stay in the caches.
template <class GoesAfter>
void MergeSort(std::vector<int>& order, std::vector<int>& merged, size_t low, size_t high, GoesAfter& goesAfter)
{
    if (high - low < 2)
        return;
    const size_t middle = low + (high - low) / 2;
    MergeSort(order, merged, low, middle, goesAfter);
    MergeSort(order, merged, middle, high, goesAfter);
    // Already in order (rows sorted before, or appended in order).
    if (goesAfter(order[middle], order[middle - 1]))
        return;
    size_t left = low, right = middle, out = low;
    while (left < middle && right < high)
        merged[out++] = goesAfter(order[right], order[left]) ? order[left++] : order[right++];
    while (left < middle)
        merged[out++] = order[left++];
    while (right < high)
        merged[out++] = order[right++];
    std::copy(merged.begin() + static_cast<std::ptrdiff_t>(low), merged.begin() + static_cast<std::ptrdiff_t>(high),
              order.begin() + static_cast<std::ptrdiff_t>(low));
}
} // namespace

CUGMem::~CUGMem()
{
    RemoveAll();
}

// ---- Storage --------------------------------------------------------------

CUGMemRow* CUGMem::FindRow(int row) const
{
    if (m_rows.empty() || row < m_firstRow)
        return nullptr;
    const size_t index = static_cast<size_t>(static_cast<long long>(row) - m_firstRow);
    return index < m_rows.size() ? m_rows[index].get() : nullptr;
}

CUGMemRow* CUGMem::MakeRow(int row)
{
    if (m_rows.empty())
    {
        m_firstRow = 0;
        m_rows.push_back(std::make_unique<CUGMemRow>());
    }
    if (row < m_firstRow)
    {
        const size_t missing = static_cast<size_t>(static_cast<long long>(m_firstRow) - row);
        std::vector<std::unique_ptr<CUGMemRow>> front(missing);
        for (auto& r : front)
            r = std::make_unique<CUGMemRow>();
        m_rows.insert(m_rows.begin(), std::make_move_iterator(front.begin()), std::make_move_iterator(front.end()));
        m_firstRow = row;
    }
    while (static_cast<long long>(m_firstRow) + static_cast<long long>(m_rows.size()) <= row)
        m_rows.push_back(std::make_unique<CUGMemRow>());
    return FindRow(row);
}

CUGMemCellNode* CUGMem::FindNode(CUGMemRow& row, int column)
{
    if (row.cells.empty() || column < row.firstColumn)
        return nullptr;
    const size_t index = static_cast<size_t>(static_cast<long long>(column) - row.firstColumn);
    return index < row.cells.size() ? &row.cells[index] : nullptr;
}

CUGMemCellNode* CUGMem::MakeNode(CUGMemRow& row, int column)
{
    if (row.cells.empty())
    {
        row.firstColumn = 0;
        row.cells.emplace_back();
    }
    if (column < row.firstColumn)
    {
        std::vector<CUGMemCellNode> front(static_cast<size_t>(static_cast<long long>(row.firstColumn) - column));
        row.cells.insert(row.cells.begin(), std::make_move_iterator(front.begin()),
                         std::make_move_iterator(front.end()));
        row.firstColumn = column;
    }
    while (static_cast<long long>(row.firstColumn) + static_cast<long long>(row.cells.size()) <= column)
        row.cells.emplace_back();
    return FindNode(row, column);
}

int CUGMem::CountRows()
{
    if (m_rows.empty())
        return 0;
    return m_firstRow + static_cast<int>(m_rows.size()) - 1;
}

int CUGMem::WriteCell(int column, int row, CUGCell* cell)
{
    if (!cell)
        return 1;
    // Rows and cells up to a far position are all made; when memory runs out
    // the write fails and what was stored stays.
    try
    {
        CUGMemCellNode* node = MakeNode(*MakeRow(row), column);
        if (!node->cell)
            node->cell = std::make_unique<CUGCell>();
        cell->CopyTo(node->cell.get());
    }
    catch (const std::bad_alloc&)
    {
        return 1;
    }
    return 0;
}

int CUGMem::ReadCell(int column, int row, CUGCell* cell)
{
    CUGMemRow* r = FindRow(row);
    CUGMemCellNode* node = r ? FindNode(*r, column) : nullptr;
    if (!node || !node->cell)
        return 1;
    if (cell)
        cell->MergeFrom(node->cell.get());
    return 0;
}

int CUGMem::RemoveCell(int column, int row)
{
    CUGMemRow* r = FindRow(row);
    CUGMemCellNode* node = r ? FindNode(*r, column) : nullptr;
    if (!node)
        return 1;
    if (node->cell)
        node->cell->DiscardSnapshot();
    node->cell.reset();
    return 0;
}

int CUGMem::InsertRowBefore(int row)
{
    if (row < 0 && FindRow(row) == nullptr)
        return 1; // a heading row that is not stored
    // Nothing stored from here on, nothing to move: answering 1 would refuse an
    // insertion among the grid's empty rows, which exist whether stored or not.
    if (m_rows.empty() || FindRow(row) == nullptr)
        return 0;
    const size_t index = static_cast<size_t>(static_cast<long long>(row) - m_firstRow);
    try
    {
        m_rows.insert(m_rows.begin() + static_cast<std::ptrdiff_t>(index), std::make_unique<CUGMemRow>());
    }
    catch (const std::bad_alloc&)
    {
        return 1;
    }
    return 0;
}

int CUGMem::RemoveRow(int row)
{
    if (FindRow(row) == nullptr)
        return 0;
    const size_t index = static_cast<size_t>(static_cast<long long>(row) - m_firstRow);
    for (CUGMemCellNode& node : m_rows[index]->cells)
        if (node.cell)
            node.cell->DiscardSnapshot();
    m_rows.erase(m_rows.begin() + static_cast<std::ptrdiff_t>(index));
    if (m_rows.empty())
        m_firstRow = 0;
    return 0;
}

int CUGMem::InsertColumnBefore(int column)
{
    if (m_rows.empty())
        return 1;
    for (auto& r : m_rows)
    {
        if (!FindNode(*r, column))
            continue;
        const size_t index = static_cast<size_t>(static_cast<long long>(column) - r->firstColumn);
        r->cells.insert(r->cells.begin() + static_cast<std::ptrdiff_t>(index), CUGMemCellNode());
        // Left of column 0 the cells further left give way.
        if (column < 0)
            --r->firstColumn;
    }
    // The store's column c moved, whichever grid column shows it.
    if (m_grid)
    {
        const int columns = m_grid->GetColumnCount();
        for (int c = 0; c < columns; ++c)
        {
            const int sourceColumn = m_grid->GetDataSourceColumn(c);
            if (sourceColumn >= column)
                m_grid->SetDataSourceColumn(c, sourceColumn + 1);
        }
    }
    return 0;
}

int CUGMem::RemoveColumn(int column)
{
    if (m_rows.empty())
        return 1;
    for (auto& r : m_rows)
    {
        CUGMemCellNode* node = FindNode(*r, column);
        if (!node)
            continue;
        if (node->cell)
            node->cell->DiscardSnapshot();
        node->cell.reset();
        const size_t index = static_cast<size_t>(static_cast<long long>(column) - r->firstColumn);
        if (column < 0)
        {
            // Left of column 0 the cells further left close up.
            r->cells.erase(r->cells.begin() + static_cast<std::ptrdiff_t>(index));
            ++r->firstColumn;
        }
        else if (index + 1 < r->cells.size())
            r->cells.erase(r->cells.begin() + static_cast<std::ptrdiff_t>(index));
        // The row's last node stays, empty.
    }
    if (m_grid)
    {
        const int columns = m_grid->GetColumnCount();
        for (int c = 0; c < columns; ++c)
        {
            const int sourceColumn = m_grid->GetDataSourceColumn(c);
            if (sourceColumn >= column)
                m_grid->SetDataSourceColumn(c, sourceColumn - 1);
        }
    }
    return 0;
}

int CUGMem::RemoveAll()
{
    for (auto& r : m_rows)
        for (CUGMemCellNode& node : r->cells)
            if (node.cell)
                node.cell->DiscardSnapshot();
    m_rows.clear();
    m_firstRow = 0;
    return 0;
}

int CUGMem::FindOverflowSource(int* column, int row)
{
    if (!column)
        return 1;
    CUGMemRow* r = FindRow(row);
    if (!r || !FindNode(*r, *column))
        return 1;
    for (int c = *column - 1; c >= 0; --c)
    {
        CUGMemCellNode* node = FindNode(*r, c);
        if (node && node->cell && node->cell->GetTextLength() > 0)
        {
            *column = c;
            return 0;
        }
    }
    return 1;
}

int CUGMem::SnapshotAllCells()
{
    int failures = 0;
    for (auto& r : m_rows)
        for (CUGMemCellNode& node : r->cells)
            if (node.cell && node.cell->SaveSnapshot() != 0)
                ++failures;
    return failures ? 1 : 0;
}

int CUGMem::RestoreCellSnapshot(int column, int row)
{
    CUGMemRow* r = FindRow(row);
    CUGMemCellNode* node = r ? FindNode(*r, column) : nullptr;
    if (!node || !node->cell)
        return 1;
    return node->cell->RestoreSnapshot();
}

// ---- Search ---------------------------------------------------------------

bool CUGMem::Matches(const CUGCell& stored, const CString& text, int flags) const
{
    // The stored cell keeps its own text; a copy builds the display text.
    CUGCell copy(stored);
    const char* display = copy.GetDisplayText();
    if (!display)
        return false;
    CString cellText(display);
    const bool substring = (flags & 1) != 0;
    if (flags & 2)
        cellText.MakeUpper();
    if (substring)
        return cellText.Find(text) >= 0;
    return !cellText.IsEmpty() && cellText == text;
}

int CUGMem::SearchFrom(const char* text, int* column, int* row, int flags)
{
    if (!column || !row)
        return 1;
    if (flags & 8)
    {
        *column = -1;
        *row = 0;
    }
    else
        *row = -1;
    return SearchNext(text, column, row, flags);
}

int CUGMem::SearchNext(const char* text, int* column, int* row, int flags)
{
    if (!text || !column || !row || !m_grid)
        return 1;
    const int rowCount = m_grid->GetRowCount();
    const int columnCount = m_grid->GetColumnCount();
    if (rowCount <= 0 || columnCount <= 0)
        return 1;
    // Case is ignored on a copy: the caller's text stays as it was.
    CString wanted(text);
    if (flags & 2)
        wanted.MakeUpper();
    const bool backwards = (flags & 4) != 0;
    const bool allColumns = (flags & 8) != 0;
    int c = *column, r = *row;

    auto stepRow = [&]() {
        r += backwards ? -1 : 1;
        if (r >= rowCount)
            r = 0;
        else if (r < 0)
            r = rowCount - 1;
    };
    // Answers true when the step left the row.
    auto stepColumn = [&]() {
        c += backwards ? -1 : 1;
        if (c >= columnCount || c < 0)
        {
            c = backwards ? columnCount - 1 : 0;
            stepRow();
            return true;
        }
        return false;
    };

    if (allColumns)
        stepColumn();
    else
        stepRow();

    for (int visits = 0; visits <= rowCount;)
    {
        CUGMemRow* stored = FindRow(r);
        if (!stored)
        {
            stepRow();
            ++visits;
            continue;
        }
        CUGMemCellNode* node = FindNode(*stored, c);
        if (node && node->cell && Matches(*node->cell, wanted, flags))
        {
            *column = c;
            *row = r;
            return 0;
        }
        if (allColumns)
        {
            if (stepColumn())
                ++visits;
        }
        else
        {
            stepRow();
            ++visits;
        }
    }
    return 1;
}

// ---- Sort -----------------------------------------------------------------

int CUGMem::SortByColumn(int column, int flags)
{
    return SortRowsBy(&column, 1, flags);
}

int CUGMem::SortRowsBy(const int* columns, int count, int flags)
{
    if (!columns || count <= 0 || !FindRow(0))
        return 1;
    const size_t zero = static_cast<size_t>(-static_cast<long long>(m_firstRow));
    const size_t rowCount = m_rows.size() - zero;
    const size_t width = static_cast<size_t>(count);

    // The sort cells of every row, side by side; a missing cell compares as
    // a blank one.
    CUGCell blank;
    std::vector<CUGCell*> keys(rowCount * width, &blank);
    for (size_t i = 0; i < rowCount; ++i)
    {
        CUGMemRow& r = *m_rows[zero + i];
        for (size_t k = 0; k < width; ++k)
        {
            CUGMemCellNode* node = FindNode(r, columns[k]);
            if (node && node->cell)
                keys[i * width + k] = node->cell.get();
        }
    }
    auto compare = [&](CUGCell* a, CUGCell* b) {
        return m_grid ? m_grid->CompareCellsForSort(a, b, flags) : UGCompareCellsDefault(a, b, flags);
    };
    // Whether a row goes after a row that stood before it. Equal rows count
    // as going after, so they keep their old order.
    auto goesAfter = [&](int later, int earlier) {
        CUGCell* const* q = &keys[static_cast<size_t>(later) * width];
        CUGCell* const* p = &keys[static_cast<size_t>(earlier) * width];
        for (size_t k = 0; k < width; ++k)
        {
            const int r = compare(q[k], p[k]);
            if (r != 0)
                return r > 0;
        }
        return true;
    };

    // A stable merge sort. Every left half holds only rows that stood
    // before those of the half on its right, and the one question asked is
    // whether a later row goes after an earlier one: the question, in the
    // same direction, of inserting each row into the rows above it. So any
    // consistent comparison gives the order of that insertion, and one that
    // contradicts itself (the grid's own, or numbers against texts) still
    // ends with every row once and never reads out of bounds.
    std::vector<int> order(rowCount);
    for (size_t i = 0; i < rowCount; ++i)
        order[i] = static_cast<int>(i);
    std::vector<int> merged(rowCount);
    MergeSort(order, merged, 0, rowCount, goesAfter);

    // The rows change places; the grid moves what it keeps per row after them.
    std::vector<std::unique_ptr<CUGMemRow>> moved(rowCount);
    for (size_t i = 0; i < rowCount; ++i)
        moved[i] = std::move(m_rows[zero + static_cast<size_t>(order[i])]);
    for (size_t i = 0; i < rowCount; ++i)
        m_rows[zero + i] = std::move(moved[i]);
    m_lastSortOrder.swap(order);
    return 0;
}
