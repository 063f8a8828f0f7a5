// The export of a large take-off in the stand-in host, measured: N take-off
// objects are seeded straight into the drawing (mixed kinds, Polish names,
// every twentieth with a user parameter), the export dialog collects them,
// and its XML and Excel writers write them. Point counts share eight names
// (counts of one name make one row), or with "distinct" a name each, so that
// every count gets a row of its own. Prints the seconds and the
// working set of each step as "key=value" words, and leaves in OUTDIR the
// two files and rows.txt: the grid's rows as UTF-8, for the Python writers
// (with "distinct" only the collection runs). With "repeat=K" each writer
// writes K times: the fastest time counts, and the highest working set.
//
// usage: export_bench.exe N OUTDIR [distinct | repeat=K]   (run by bench/export_bench.py)
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "AfxTestDriver.h"
#include "Configuration.h"
#include "DialogServices.h"
#include "ExportDlg.h"
#include "HostTestApi.h"
#include "ObjectRecord.h"
#include "SdsBlockInst.h"
#include "SdsDictionary.h"
#include "TakeoffCodes.h"
#include "TakeoffCommands.h"
#include "sdshost.h"

namespace
{
double Seconds(std::chrono::steady_clock::time_point from)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

double WorkingSetMb(bool peak)
{
    PROCESS_MEMORY_COUNTERS counters = {};
    counters.cb = sizeof counters;
    ::GetProcessMemoryInfo(::GetCurrentProcess(), &counters, sizeof counters);
    return (peak ? counters.PeakWorkingSetSize : counters.WorkingSetSize) / (1024.0 * 1024.0);
}

CExtraParameterRecord Parameter(int type, double value, const CString& name, const char* unit)
{
    CExtraParameterRecord p;
    p.SetType(type);
    p.SetValue(value);
    p.SetName(name);
    p.SetDescription("parametr " + name);
    p.SetExpression("1+1.5");
    p.SetUnit(unit);
    return p;
}

void Seed(int count, bool distinctCounts)
{
    hosttest::Make("0=BLOCK 2=obiekt 70=0 10=0,0");
    hosttest::Make("0=LINE 10=0,0 11=1,1");
    sds_resbuf* endblk = sds_buildlist(SDS_ARG_ENTITY_TYPE, L"ENDBLK", SDS_LIST_END);
    sds_entmake(endblk);
    sds_relrb(endblk);
    const int kinds[] = {OBJECT_KIND_RECT_AREA, OBJECT_KIND_POLYLINE_LENGTH, OBJECT_KIND_RECT_VOLUME,
                         OBJECT_KIND_POINT_COUNT};
    for (int i = 0; i < count; ++i)
    {
        CObjectRecord r;
        r.SetType(RECORD_TYPE_OBJECT);
        const int kind = kinds[i % 4];
        r.SetKind(kind);
        r.SetValue(2.5 + i % 100);
        CString name;
        name.Format("\x8c"
                    "ciana \xbf"
                    "elbetowa nr %d",
                    i); // Ściana żelbetowa
        r.SetName(name);
        r.SetDescription("opis <obiektu> & \"d\xb3ugo\x9c\xe6\""); // długość
        r.SetListName("*");
        r.SetUnit(kind == OBJECT_KIND_POLYLINE_LENGTH ? "m" : "m2");
        if (kind == OBJECT_KIND_RECT_VOLUME)
            r.m_extraParameters.push_back(Parameter(PARAM_TYPE_HEIGHT, 3.0, "h", "m"));
        if (kind == OBJECT_KIND_POINT_COUNT)
        {
            // Counts of one name make one row: a handful of names, as drawings
            // have, or a name each.
            CString counted;
            counted.Format("Gniazdko %d", distinctCounts ? i : i % 8);
            r.m_extraParameters.push_back(Parameter(PARAM_TYPE_NUMBER, 2.0, counted, "szt."));
        }
        if (i % 20 == 0)
            r.m_extraParameters.push_back(Parameter(PARAM_TYPE_USER, 1.5,
                                                    "Tynk \xb3"
                                                    "azienki",
                                                    "m2"));
        CSdsBlockInst insert;
        insert.Create("obiekt", CSdsVector((i % 100) * 3.0, (i / 100) * 3.0, 0.0), 1, 1, 1, 0, "0");
        CSdsDictionary dictionary;
        insert.CreateExtensionDictionary(dictionary);
        r.SetInsertHandle(CString(insert.GetHandle()));
        r.WriteToDictionary(dictionary);
    }
    CDocumentRecord document;
    document.m_listNames = {"*"};
    document.WriteToDrawing();
}

// The highest working set while it runs, sampled every millisecond: the
// process's peak figure cannot tell one step from the steps before it.
class WorkingSetSampler
{
public:
    WorkingSetSampler() : m_thread(::CreateThread(nullptr, 0, &WorkingSetSampler::Run, this, 0, nullptr)) {}
    ~WorkingSetSampler() { Stop(); }
    double Stop()
    {
        if (m_thread)
        {
            m_stop = 1;
            ::WaitForSingleObject(m_thread, INFINITE);
            ::CloseHandle(m_thread);
            m_thread = nullptr;
        }
        return std::max(m_highest, WorkingSetMb(false));
    }

private:
    static DWORD WINAPI Run(void* self)
    {
        WorkingSetSampler& sampler = *static_cast<WorkingSetSampler*>(self);
        while (!sampler.m_stop)
        {
            sampler.m_highest = std::max(sampler.m_highest, WorkingSetMb(false));
            ::Sleep(1);
        }
        return 0;
    }

    volatile LONG m_stop = 0;
    double m_highest = 0;
    HANDLE m_thread;
};

// The dialog with its opening (reading the drawing and filling the grid) timed.
class BenchExportDlg : public CExportDlg
{
public:
    double openSeconds = 0;
    double openBefore = 0;
    double openHighest = 0;

protected:
    BOOL OnInitDialog() override
    {
        openBefore = WorkingSetMb(false);
        WorkingSetSampler sampler;
        const auto start = std::chrono::steady_clock::now();
        const BOOL result = CExportDlg::OnInitDialog();
        openSeconds = Seconds(start);
        openHighest = sampler.Stop();
        return result;
    }
};

std::string Utf8(const CString& text)
{
    std::string out;
    for (char16_t unit : AfxUtf16From1250(text.GetString(), static_cast<size_t>(text.GetLength())))
    {
        if (unit < 0x80)
            out += static_cast<char>(unit);
        else if (unit < 0x800)
        {
            out += static_cast<char>(0xC0 | (unit >> 6));
            out += static_cast<char>(0x80 | (unit & 0x3F));
        }
        else
        {
            out += static_cast<char>(0xE0 | (unit >> 12));
            out += static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (unit & 0x3F));
        }
    }
    return out;
}

// One line per grid row: "i" or "c", then the five texts, tab-separated.
bool DumpRows(CExportDlg& dialog, const std::string& path)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    ExportGridRows rows(dialog.GetGrid());
    for (int r = 0; r < rows.GetRowCount(); ++r)
    {
        std::string line = rows.IsItemRow(r) ? "i" : "c";
        for (int c = 0; c < 5; ++c)
            line += "\t" + Utf8(rows.GetText(c, r));
        line += "\n";
        std::fwrite(line.data(), 1, line.size(), file);
    }
    return std::fclose(file) == 0;
}
} // namespace

int main(int argc, char** argv)
{
    const std::string option = argc == 4 ? argv[3] : "";
    const int repeats = option.compare(0, 7, "repeat=") == 0 ? std::atoi(option.c_str() + 7) : 1;
    if (argc < 3 || argc > 4 || (argc == 4 && option != "distinct" && repeats < 1))
    {
        std::fprintf(stderr, "usage: export_bench.exe N OUTDIR [distinct | repeat=K]\n");
        return 2;
    }
    const int count = std::atoi(argv[1]);
    const std::string folder = argv[2];
    const bool distinctCounts = option == "distinct";
    sdshost_answer_dialogs(1);
    hosttest::FreshDrawing();
    sdshost_set_appdata_folder(folder.c_str());
    std::unique_ptr<CConfiguration> configuration = std::make_unique<CConfiguration>();
    configuration->Init(true);
    SetAppConfigurationSource([&] { return configuration.get(); });
    SetDialogPrecisionSource([] { return CString("2"); });

    auto start = std::chrono::steady_clock::now();
    Seed(count, distinctCounts);
    const double seedSeconds = Seconds(start);
    std::fprintf(stderr, "seeded %d objects in %.1f s\n", count, seedSeconds);

    struct Step
    {
        double seconds = 0;
        double before = 0;
        double highest = 0;
    };
    Step xml, xls;
    bool written = false, dumped = false;
    int rows = 0;
    BenchExportDlg dialog;
    afxtest::DialogDriver driver;
    auto measure = [repeats](Step& step, const std::function<bool()>& work) {
        bool ok = true;
        for (int i = 0; i < repeats && ok; ++i)
        {
            const double before = WorkingSetMb(false);
            WorkingSetSampler sampler;
            const auto from = std::chrono::steady_clock::now();
            ok = work();
            const double seconds = Seconds(from);
            const double highest = sampler.Stop();
            if (i == 0 || seconds < step.seconds)
                step.seconds = seconds;
            if (i == 0)
                step.before = before;
            step.highest = std::max(step.highest, highest);
        }
        return ok;
    };
    driver.Expect(afxtest::DialogScript(IDD_EXPORT_DIALOG)
                      .Do([&](CDialog&) {
                          rows = dialog.GetGrid().GetRowCount();
                          if (distinctCounts)
                          {
                              written = dumped = true;
                              return;
                          }
                          written = measure(xml, [&] { return dialog.ExportToXml((folder + "\\ours.xml").c_str()); });
                          written = measure(xls, [&] { return dialog.ExportToXls((folder + "\\ours.xls").c_str()); }) &&
                                    written;
                          dumped = DumpRows(dialog, folder + "\\rows.txt");
                      })
                      .Click(IDCANCEL));
    dialog.DoModal();
    std::printf("objects=%d rows=%d seed_s=%.4f collect_s=%.4f collect_before_mb=%.1f collect_mb=%.1f "
                "xml_s=%.4f xml_before_mb=%.1f xml_mb=%.1f xls_s=%.4f xls_before_mb=%.1f xls_mb=%.1f "
                "peak_mb=%.1f written=%d\n",
                count, rows, seedSeconds, dialog.openSeconds, dialog.openBefore, dialog.openHighest, xml.seconds,
                xml.before, xml.highest, xls.seconds, xls.before, xls.highest, WorkingSetMb(true),
                written && dumped ? 1 : 0);
    SetDialogPrecisionSource(nullptr);
    SetAppConfigurationSource(nullptr);
    return written && dumped && driver.Failures().empty() ? 0 : 1;
}
