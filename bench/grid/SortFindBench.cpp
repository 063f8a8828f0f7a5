// Sorting and finding in a tall grid: fills an in-memory source, sorts it by
// a column (ascending, descending) and by two columns, finds a text that
// stands near the end, each at a tenth of the size and at the full size, and
// prints the times, the memory and the ratios of the two sizes beside what
// n log n scaling gives. Under Windows the same happens in a real grid window
// (the grid's sort, find and a full repaint of its cell area), and a paint
// near the end is set against a paint at the top: they should cost alike.
// Every sort's order and every find's cell are checked; a wrong one fails.
//   SortFindBench [rows]
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "UGCell.h"
#include "UGGridLink.h"
#include "UGMem.h"
#include "UGPortableSystem.h"

#ifdef _WIN32
#include "AfxTestDriver.h"
#include "UGCtrl.h"
#include "UGGridWindows.h"

#include <psapi.h>
#else
#include <fstream>
#endif

namespace
{
// Columns: a text with about four rows to each value, a number with few
// values, the row's first place, a text that no other row has.
const int kGroupColumn = 0;
const int kNumberColumn = 1;
const int kTagColumn = 2;
const int kUniqueColumn = 3;
const int kColumns = 4;

double Now()
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Working set and its peak, in MB.
struct Memory
{
    double now = 0;
    double peak = 0;
};

Memory ReadMemory()
{
    Memory m;
#ifdef _WIN32
    PROCESS_MEMORY_COUNTERS counters = {};
    counters.cb = sizeof counters;
    if (GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters))
    {
        m.now = static_cast<double>(counters.WorkingSetSize) / (1024.0 * 1024.0);
        m.peak = static_cast<double>(counters.PeakWorkingSetSize) / (1024.0 * 1024.0);
    }
#else
    std::ifstream status("/proc/self/status");
    std::string key;
    double kb = 0;
    std::string unit;
    while (status >> key)
    {
        if (key == "VmRSS:" && status >> kb >> unit)
            m.now = kb / 1024.0;
        else if (key == "VmHWM:" && status >> kb >> unit)
            m.peak = kb / 1024.0;
    }
#endif
    return m;
}

std::string Unique(int row)
{
    char text[32];
    std::snprintf(text, sizeof text, "opis %07d", row);
    return text;
}

void Fill(CUGMem& mem, int rows)
{
    CUGCell cell;
    cell.SetString("Grupa");
    mem.WriteCell(kGroupColumn, -1, &cell);
    const int groups = rows / 4 + 1;
    for (int r = 0; r < rows; ++r)
    {
        char text[32];
        std::snprintf(text, sizeof text, "grupa %06d", static_cast<int>((static_cast<long long>(r) * 7919) % groups));
        cell.SetString(text);
        mem.WriteCell(kGroupColumn, r, &cell);
        cell.SetNumberValue((r * 31) % 97);
        mem.WriteCell(kNumberColumn, r, &cell);
        cell.SetNumberValue(r);
        mem.WriteCell(kTagColumn, r, &cell);
        cell.SetString(Unique(r).c_str());
        mem.WriteCell(kUniqueColumn, r, &cell);
    }
}

struct RowKeys
{
    std::string group;
    double number = 0;
    int tag = 0;
};

std::vector<RowKeys> ReadKeys(CUGMem& mem, int rows)
{
    std::vector<RowKeys> keys(static_cast<size_t>(rows));
    CUGCell cell;
    for (int r = 0; r < rows; ++r)
    {
        RowKeys& k = keys[static_cast<size_t>(r)];
        cell.Reset();
        if (mem.ReadCell(kGroupColumn, r, &cell) == 0 && cell.GetDisplayText())
            k.group = cell.GetDisplayText();
        cell.Reset();
        if (mem.ReadCell(kNumberColumn, r, &cell) == 0)
            k.number = cell.GetNumberValue();
        cell.Reset();
        k.tag = mem.ReadCell(kTagColumn, r, &cell) == 0 ? static_cast<int>(cell.GetNumberValue()) : -1;
    }
    return keys;
}

// Whether the rows stand in the order of the sort just done: by the columns
// (groups by text, numbers by value, flag 2 reversing), rows alike in every
// column in the order they had before it, every row still there once.
bool InOrder(const std::vector<RowKeys>& before, const std::vector<RowKeys>& after, bool byNumberFirst, bool descending)
{
    if (before.size() != after.size())
        return false;
    std::vector<int> placeBefore(before.size(), -1);
    for (size_t i = 0; i < before.size(); ++i)
    {
        const int tag = before[i].tag;
        if (tag < 0 || static_cast<size_t>(tag) >= before.size() || placeBefore[static_cast<size_t>(tag)] >= 0)
            return false;
        placeBefore[static_cast<size_t>(tag)] = static_cast<int>(i);
    }
    std::vector<bool> seen(after.size(), false);
    for (size_t i = 0; i < after.size(); ++i)
    {
        const int tag = after[i].tag;
        if (tag < 0 || static_cast<size_t>(tag) >= after.size() || seen[static_cast<size_t>(tag)])
            return false;
        seen[static_cast<size_t>(tag)] = true;
        if (i == 0)
            continue;
        const RowKeys& a = after[i - 1];
        const RowKeys& b = after[i];
        int order = 0;
        if (byNumberFirst)
            order = a.number < b.number ? -1 : a.number > b.number ? 1 : 0;
        if (order == 0)
            order = a.group < b.group ? -1 : a.group > b.group ? 1 : 0;
        if (descending)
            order = -order;
        if (order > 0 ||
            (order == 0 && placeBefore[static_cast<size_t>(a.tag)] > placeBefore[static_cast<size_t>(b.tag)]))
            return false;
    }
    return true;
}

// Counts for the source's search when it has no window around it.
class Counts : public CUGGridLink
{
public:
    explicit Counts(int rows) : rows(rows) {}
    int GetColumnCount() override { return kColumns; }
    int GetRowCount() override { return rows; }
    int GetCurrentColumn() override { return 0; }
    int GetCurrentRow() override { return 0; }
    int GetDataSourceColumn(int column) override { return column; }
    int SetDataSourceColumn(int, int) override { return 1; }
    int CompareCellsForSort(CUGCell* a, CUGCell* b, int flags) override
    {
        ++comparisons;
        return UGCompareCellsDefault(a, b, flags);
    }
    int rows;
    long long comparisons = 0;
};

// What one run measured, by operation, in milliseconds.
struct Run
{
    int rows = 0;
    std::vector<std::pair<std::string, double>> times;
    std::vector<std::pair<std::string, long long>> comparisons; // by sort
    long long Comparisons(const std::string& name) const
    {
        for (const auto& c : comparisons)
            if (c.first == name)
                return c.second;
        return 0;
    }
    double Time(const std::string& name) const
    {
        for (const auto& t : times)
            if (t.first == name)
                return t.second;
        return 0;
    }
};

// The operations a run goes through; each answers false on a wrong result.
// The sort and find calls are the source's or the grid's.
struct Operations
{
    CUGMem* mem = nullptr;
    std::function<int(const int*, int, int)> sort;
    std::function<int(const char*, int*, int*, int)> findFirst;
    std::function<int(const char*, int*, int*, int)> findNext;
    std::function<void()> afterSort;  // the repaint a caller does
    long long* comparisons = nullptr; // counted by the grid's comparison
};

bool Measure(Operations& ops, int rows, Run* run, const char* label)
{
    run->rows = rows;
    auto record = [&](const std::string& name, double ms) {
        run->times.push_back({name, ms});
        const Memory m = ReadMemory();
        std::printf("  %-8s %7d rows  %-36s %10.2f ms   memory %7.1f MB (peak %7.1f MB)\n", label, rows, name.c_str(),
                    ms, m.now, m.peak);
    };

    double start = Now();
    Fill(*ops.mem, rows);
    record("fill", Now() - start);

    struct SortStep
    {
        const char* name;
        std::vector<int> columns;
        int flags;
        bool byNumberFirst;
    };
    const SortStep sorts[] = {
        {"sort by text, ascending", {kGroupColumn}, 0, false},
        {"sort by text, descending", {kGroupColumn}, 2, false},
        {"sort by number, then text", {kNumberColumn, kGroupColumn}, 0, true},
    };
    for (const SortStep& s : sorts)
    {
        const std::vector<RowKeys> before = ReadKeys(*ops.mem, rows);
        const long long comparedBefore = *ops.comparisons;
        start = Now();
        if (ops.sort(s.columns.data(), static_cast<int>(s.columns.size()), s.flags) != 0)
        {
            std::printf("%s: the sort refused\n", s.name);
            return false;
        }
        if (ops.afterSort)
            ops.afterSort();
        record(s.name, Now() - start);
        run->comparisons.push_back({s.name, *ops.comparisons - comparedBefore});
        std::printf("  %-8s %7d rows  %-36s %10lld comparisons\n", label, rows, s.name, run->comparisons.back().second);
        if (!InOrder(before, ReadKeys(*ops.mem, rows), s.byNumberFirst, (s.flags & 2) != 0))
        {
            std::printf("%s: rows out of order\n", s.name);
            return false;
        }
    }

    // A text that only the row ten from the end has, found in its column
    // and in all columns ignoring case; the next find comes round to it again.
    const int target = std::max(0, rows - 10);
    CUGCell cell;
    ops.mem->ReadCell(kUniqueColumn, target, &cell);
    const std::string text = cell.GetDisplayText() ? cell.GetDisplayText() : "";
    struct FindStep
    {
        const char* name;
        int flags;
    };
    const FindStep finds[] = {{"find in its column", 0}, {"find in all columns, any case", 1 | 2 | 8}};
    for (const FindStep& f : finds)
    {
        std::vector<char> search(text.begin(), text.end());
        search.push_back('\0');
        int column = kUniqueColumn, row = 0;
        start = Now();
        const int first = ops.findFirst(search.data(), &column, &row, f.flags);
        record(f.name, Now() - start);
        if (first != 0 || row != target || column != kUniqueColumn)
        {
            std::printf("%s: answered %d at column %d row %d, not row %d\n", f.name, first, column, row, target);
            return false;
        }
        start = Now();
        const int next = ops.findNext(search.data(), &column, &row, f.flags);
        record(std::string(f.name) + ", next", Now() - start);
        if (next != 0 || row != target)
        {
            std::printf("%s: the next find answered %d at row %d\n", f.name, next, row);
            return false;
        }
    }
    return true;
}

// The two sizes side by side: the ratio of their times, and for the sorts
// what n log n and n squared scaling would give.
void PrintRatios(const Run& small, const Run& large)
{
    const double n = large.rows, m = small.rows;
    const double nlogn = n * std::log2(n) / (m * std::log2(m));
    const double square = (n / m) * (n / m);
    std::printf("  %d rows against %d rows (n log n gives %.1f, n gives %.1f, n squared %.0f):\n", large.rows,
                small.rows, nlogn, n / m, square);
    for (const auto& t : large.times)
    {
        const double before = small.Time(t.first);
        std::printf("    %-36s time %8.1f", t.first.c_str(), before > 0 ? t.second / before : 0.0);
        const long long compared = small.Comparisons(t.first);
        if (compared > 0)
            std::printf("   comparisons %6.1f", static_cast<double>(large.Comparisons(t.first)) / compared);
        std::printf("\n");
    }
    std::printf("    (comparisons show the sort's scaling; a time ratio above them is the caches, as the\n"
                "     single pass of a find in one column shows by its own ratio above n's)\n");
}

bool RunSource(int rows)
{
    std::printf("in-memory source, no window:\n");
    // Texts compared and numbers shown as a Polish user's system would.
    CUGPortableSystem system("pl-PL");
    CUGSystemServicesScope scope(&system);
    Run runs[2];
    const int sizes[2] = {std::max(2, rows / 10), rows};
    for (int i = 0; i < 2; ++i)
    {
        CUGMem mem;
        Counts counts(sizes[i]);
        mem.SetGrid(&counts);
        Operations ops;
        ops.mem = &mem;
        ops.comparisons = &counts.comparisons;
        ops.sort = [&](const int* c, int n, int f) { return mem.SortRowsBy(c, n, f); };
        ops.findFirst = [&](const char* t, int* c, int* r, int f) { return mem.SearchFrom(t, c, r, f); };
        ops.findNext = [&](const char* t, int* c, int* r, int f) { return mem.SearchNext(t, c, r, f); };
        if (!Measure(ops, sizes[i], &runs[i], "source"))
            return false;
    }
    PrintRatios(runs[0], runs[1]);
    return true;
}

#ifdef _WIN32
CWinApp theBenchApp;

class BenchGrid : public CUGCtrl
{
public:
    explicit BenchGrid(int rows) : rows(rows) {}
    void OnGridCreated() override
    {
        SetColumnCount(kColumns, 0);
        SetRowCount(rows, 0);
        for (int c = 0; c < kColumns; ++c)
            SetColumnWidth(c, 120);
    }
    int CompareCellsForSort(CUGCell* a, CUGCell* b, int flags) override
    {
        ++comparisons;
        return CUGCtrl::CompareCellsForSort(a, b, flags);
    }
    int rows;
    long long comparisons = 0;
};

// Mean milliseconds of a full repaint of the cell area, over several paints.
double PaintTime(CUGCtrl& grid, int paints)
{
    const double start = Now();
    for (int i = 0; i < paints; ++i)
        grid.m_CUGGrid->RedrawAll();
    return (Now() - start) / paints;
}

bool RunWindow(int rows)
{
    std::printf("grid window (sort and find through the grid, each sort followed by a repaint):\n");
    Run runs[2];
    const int sizes[2] = {std::max(20, rows / 10), std::max(20, rows)};
    double paintTop = 0, paintEnd = 0;
    for (int i = 0; i < 2; ++i)
    {
        const int n = sizes[i];
        HWND host =
            CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 600, 400, nullptr, nullptr, nullptr, nullptr);
        BenchGrid grid(n);
        const RECT rect = {0, 0, 600, 400};
        if (!host || !grid.CreateGridWindow(WS_CHILD | WS_VISIBLE, rect, CWnd::FromHandle(host), 1))
        {
            std::printf("no grid window\n");
            return false;
        }
        auto* mem = dynamic_cast<CUGMem*>(grid.GetDataSource(0));
        if (!mem)
            return false;
        grid.GotoCell(0, 0);
        Operations ops;
        ops.mem = mem;
        ops.comparisons = &grid.comparisons;
        ops.sort = [&](const int* c, int count, int f) {
            std::vector<int> columns(c, c + count);
            return grid.SortByColumns(columns.data(), count, f);
        };
        ops.findFirst = [&](const char* t, int* c, int* r, int f) { return grid.FindFirst(t, c, r, f); };
        ops.findNext = [&](const char* t, int* c, int* r, int f) { return grid.FindNext(t, c, r, f); };
        ops.afterSort = [&] { grid.m_CUGGrid->RedrawAll(); };
        if (!Measure(ops, n, &runs[i], "window"))
            return false;

        // Paints at the top and ten rows from the end, after the last sort.
        const int paints = 20;
        grid.GotoRow(1);
        const double top = PaintTime(grid, paints);
        HDC dc = GetDC(grid.m_CUGGrid->GetSafeHwnd());
        RECT client;
        GetClientRect(grid.m_CUGGrid->GetSafeHwnd(), &client);
        afxtest::CaptureDC(dc, client).Save("grid_sort_bench_top_" + std::to_string(n));
        const int nearEnd = n - 10;
        grid.GotoRow(nearEnd);
        const double end = PaintTime(grid, paints);
        afxtest::CaptureDC(dc, client).Save("grid_sort_bench_end_" + std::to_string(n));
        ReleaseDC(grid.m_CUGGrid->GetSafeHwnd(), dc);
        if (grid.GetCurrentRow() != nearEnd)
        {
            std::printf("the grid did not reach row %d\n", nearEnd);
            return false;
        }
        runs[i].times.push_back({"paint at the top", top});
        runs[i].times.push_back({"paint ten rows from the end", end});
        std::printf("  window   %7d rows  paint at row 1 %8.3f ms, at row %d %8.3f ms (mean of %d)\n", n, top, nearEnd,
                    end, paints);
        paintTop = top;
        paintEnd = end;
        DestroyWindow(host);
    }
    PrintRatios(runs[0], runs[1]);
    std::printf("  paint at row %d against row 1: %.2f (about 1: paints stay flat)\n", sizes[1] - 10,
                paintTop > 0 ? paintEnd / paintTop : 0.0);
    return true;
}
#endif
} // namespace

int main(int argc, char** argv)
{
    const int rows = argc > 1 ? std::atoi(argv[1]) : 100000;
    if (rows < 20)
    {
        std::fprintf(stderr, "usage: SortFindBench [rows >= 20]\n");
        return 2;
    }
    if (!RunSource(rows))
        return 1;
#ifdef _WIN32
    if (!RunWindow(rows))
        return 1;
#endif
    return 0;
}
