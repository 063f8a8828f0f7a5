// Saves and reloads a take-off-shaped workbook (rows x 6 texts with Polish letters) and
// prints the times and the memory it took. Not a test: bench/workbook_bench.sh runs it.
// Usage: workbook_bench save <rows> <file> | load <file>
#include "XlsWorkbook.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace
{
// Resident and peak resident memory of this process in kB, from /proc.
long StatusField(const char* field)
{
    // Reads /proc/self/status, so this works only on Linux. It answers -1 when the field is
    // missing or the file cannot be read.
    std::ifstream status("/proc/self/status");
    std::string line;
    const size_t length = std::strlen(field);
    while (std::getline(status, line))
    {
        // The field name includes its colon. Skipping one more character lands on the padding,
        // which atol skips before it reads the digits and stops at " kB": "VmRSS:   1234 kB" gives
        // 1234.
        if (line.compare(0, length, field) == 0)
            return std::atol(line.c_str() + length + 1);
    }
    return -1;
}

std::u16string Text(const std::string& ascii)
{
    // Widens each byte to one char16_t, which is correct only for ASCII input such as the digits
    // used here.
    return std::u16string(ascii.begin(), ascii.end());
}

double Seconds(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}
} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], "save") == 0)
    {
        // A rows argument that is not a number gives 0, and an empty sheet is saved.
        const int rows = std::atoi(argv[2]);
        CXlsWorkbook workbook;
        workbook.CreateNew(1);
        CXlsWorksheet* sheet = workbook.SheetAt(0);
        // Taken after the workbook and sheet exist, so cells_kb counts only the memory that
        // filling the cells added.
        const long before = StatusField("VmRSS:");
        for (int r = 0; r < rows; ++r)
        {
            const std::string n = std::to_string(r);
            sheet->CellAt(r, 0)->SetWideText(Text(n).c_str());
            sheet->CellAt(r, 1)->SetWideText(
                (u"\u015aciana zewn\u0119trzna \u017c\u00f3\u0142ta nr " + Text(n)).c_str());
            sheet->CellAt(r, 2)->SetWideText(
                (u"Pow. \u0142\u0105czna, pi\u0119tro " + Text(std::to_string(r % 4))).c_str());
            sheet->CellAt(r, 3)->SetWideText(Text("2.5*" + n + "+0.75").c_str());
            sheet->CellAt(r, 4)->SetWideText(Text(std::to_string(r * 2) + ".50").c_str());
            sheet->CellAt(r, 5)->SetWideText(u"m\u00b2");
        }
        const long filled = StatusField("VmRSS:");
        const auto start = std::chrono::steady_clock::now();
        const bool saved = workbook.SaveToFile(argv[3]);
        const double seconds = Seconds(start);
        // VmHWM is the peak for the whole process, so peak_kb also covers the filling, not only
        // the save.
        const long peak = StatusField("VmHWM:");
        std::printf("save rows=%d ok=%d seconds=%.4f cells_kb=%ld filled_kb=%ld peak_kb=%ld\n", rows, saved ? 1 : 0,
                    seconds, filled - before, filled, peak);
        return saved ? 0 : 1;
    }
    if (argc == 3 && std::strcmp(argv[1], "load") == 0)
    {
        const long before = StatusField("VmRSS:");
        const auto start = std::chrono::steady_clock::now();
        CXlsWorkbook workbook;
        const bool loaded = workbook.LoadFromFile(argv[2]);
        const double seconds = Seconds(start);
        // The row count comes from the first sheet, and only after a successful load.
        const int rows = loaded ? workbook.SheetAt(0)->RowCount() : 0;
        std::printf("load rows=%d ok=%d seconds=%.4f start_kb=%ld peak_kb=%ld\n", rows, loaded ? 1 : 0, seconds, before,
                    StatusField("VmHWM:"));
        return loaded ? 0 : 1;
    }
    std::fprintf(stderr, "usage: workbook_bench save <rows> <file> | load <file>\n");
    // Exit code 2 means wrong usage; 1 is kept for a failed save or load.
    return 2;
}
