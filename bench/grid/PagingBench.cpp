// Paging through a tall grid in a window: page down from the top, Ctrl+End,
// Ctrl+Home, each move followed by painting the cell area at once. Prints
// the time per page at the start and at the end of the walk (they should be
// alike: a move costs the same anywhere in the grid) and the jumps' times.
// Arguments: [rows] [pages].
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "UGCtrl.h"

namespace
{
CWinApp theBenchApp;

double Now()
{
    LARGE_INTEGER counter;
    LARGE_INTEGER frequency;
    QueryPerformanceCounter(&counter);
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(counter.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

class BenchGrid : public CUGCtrl
{
public:
    explicit BenchGrid(int rows) : rows(rows) {}
    void OnGridCreated() override
    {
        SetColumnCount(6, 0);
        SetRowCount(rows, 0);
    }
    int rows;
};

double Mean(const std::vector<double>& v, size_t first, size_t last)
{
    double sum = 0;
    for (size_t i = first; i < last; ++i)
        sum += v[i];
    return last > first ? sum / static_cast<double>(last - first) : 0;
}
} // namespace

int main(int argc, char** argv)
{
    const int rows = argc > 1 ? std::atoi(argv[1]) : 100000;
    const int pages = argc > 2 ? std::atoi(argv[2]) : 2000;
    HWND host =
        CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 600, 400, nullptr, nullptr, nullptr, nullptr);
    BenchGrid grid(rows);
    const RECT rect = {0, 0, 600, 400};
    if (!host || !grid.CreateGridWindow(WS_CHILD | WS_VISIBLE, rect, CWnd::FromHandle(host), 1))
    {
        std::printf("no grid window\n");
        return 1;
    }
    CWnd* cells = grid.m_CUGGrid;
    auto step = [&](auto move) {
        const double start = Now();
        move();
        cells->UpdateWindow();
        return Now() - start;
    };
    std::vector<double> times;
    for (int i = 0; i < pages && grid.GetCurrentRow() < rows - 1; ++i)
        times.push_back(step([&] { grid.MoveCurrentRow(3); }));
    const double toEnd = step([&] { grid.MoveCurrentRow(5); });
    const double toStart = step([&] { grid.MoveCurrentRow(4); });
    const size_t tenth = std::max<size_t>(1, times.size() / 10);
    std::printf("rows %d, pages %zu, reached row %d\n", rows, times.size(), grid.GetCurrentRow());
    std::printf("page (ms): first tenth %.3f, last tenth %.3f\n", Mean(times, 0, tenth),
                Mean(times, times.size() - tenth, times.size()));
    std::printf("Ctrl+End %.3f ms, Ctrl+Home %.3f ms\n", toEnd, toStart);
    DestroyWindow(host);
    return grid.GetCurrentRow() == 0 ? 0 : 1;
}
