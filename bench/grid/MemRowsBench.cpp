// Reads from a tall in-memory data source: alternating reads of the heading
// row and of a row far below it cost the same as reads of two neighbouring
// rows, because no read walks the rows in between.
//   MemRowsBench [rows] [reads]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "UGCell.h"
#include "UGMem.h"
#include "UGPortableSystem.h"

namespace
{
// Nanoseconds per read, alternating between two rows; -1 when a read fails.
double AlternatingReads(CUGMem& mem, int rowA, int rowB, int reads)
{
    CUGCell cell;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < reads; ++i)
    {
        const int row = i % 2 ? rowB : rowA;
        if (mem.ReadCell(0, row, &cell) != 0)
            return -1;
    }
    const auto ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    return ns / reads;
}
} // namespace

int main(int argc, char** argv)
{
    const int rows = argc > 1 ? std::atoi(argv[1]) : 100000;
    const int reads = argc > 2 ? std::atoi(argv[2]) : 200000;
    if (rows < 2 || reads < 2)
    {
        std::fprintf(stderr, "usage: MemRowsBench [rows >= 2] [reads >= 2]\n");
        return 2;
    }
    CUGPortableSystem system("pl-PL");
    CUGSystemServicesScope scope(&system);
    CUGMem mem;
    CUGCell cell;
    cell.SetString("heading");
    mem.WriteCell(0, -1, &cell);
    for (int r = 0; r < rows; ++r)
    {
        cell.SetString(std::to_string(r).c_str());
        mem.WriteCell(0, r, &cell);
    }
    const int far = rows > 100 ? rows - 100 : rows - 1;

    // The texts must come back from where they were written.
    CUGCell read;
    mem.ReadCell(0, far, &read);
    if (std::to_string(far) != read.GetDisplayText())
    {
        std::fprintf(stderr, "row %d read back wrong\n", far);
        return 1;
    }
    const double nearPair = AlternatingReads(mem, 0, 1, reads);
    const double farPair = AlternatingReads(mem, -1, far, reads);
    if (nearPair < 0 || farPair < 0)
    {
        std::fprintf(stderr, "a read failed\n");
        return 1;
    }
    std::printf("rows %d, reads %d\n", rows, reads);
    std::printf("rows 0 and 1:      %8.1f ns per read\n", nearPair);
    std::printf("rows -1 and %d: %8.1f ns per read\n", far, farPair);
    std::printf("ratio far/near:    %8.2f (about 1: no rows walked between)\n", farPair / nearPair);
    return 0;
}
