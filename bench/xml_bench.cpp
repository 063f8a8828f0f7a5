// Builds or reloads an XML export of N take-off objects with CMarkup, for
// bench/xml_bench.py. Prints "seconds=<s> rise_kb=<kB>": the time of the work
// alone and how far the peak resident memory rose above the start.
//
//   xml_bench build N FILE   the export document, written to FILE
//   xml_bench load FILE      FILE parsed and every object's name read back
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "Markup.h"

namespace
{
long StatusKb(const char* szField)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const size_t nField = std::strlen(szField);
    while (std::getline(status, line))
        if (line.compare(0, nField, szField) == 0)
            return std::atol(line.c_str() + nField + 1);
    return 0;
}

// The texts of one object, Polish letters in Windows-1250; the Python side
// makes the same ones.
void AddFields(CMarkup& xml, int i, const char* szPrefix)
{
    char name[64], description[96], value[32];
    std::snprintf(name, sizeof name,
                  "%s\x8C"
                  "ciana \xBF"
                  "elbetowa nr %d",
                  szPrefix, i);
    std::snprintf(description, sizeof description, "Opis <%d> & \"d\xB3ugo\x9C\xE6\"", i);
    std::snprintf(value, sizeof value, "%d.50", i);
    const char* const names[] = {"Name", "Description", "Measure", "MeasureValue", "Unit"};
    const char* const values[] = {name, description, "2,5*(3+1.2)", value, "m2"};
    for (int k = 0; k < 5; ++k)
    {
        xml.AddElement(names[k]);
        xml.SetAttribute("value", values[k]);
    }
}

// Every third object carries two extra parameters.
CString BuildExport(int nObjects)
{
    CMarkup xml("<?xml version=\"1.0\" encoding=\"windows-1250\"?>\r\n");
    xml.AddElement("Kormavent-QuantaraExport");
    xml.EnterElement();
    xml.AddElement("Objects");
    xml.EnterElement();
    for (int i = 0; i < nObjects; ++i)
    {
        xml.AddElement("Object");
        xml.EnterElement();
        AddFields(xml, i, "");
        xml.AddElement("ExtraParameters");
        xml.EnterElement();
        for (int k = 1; i % 3 == 0 && k <= 2; ++k)
        {
            xml.AddElement("ExtraParameter");
            xml.SetAttribute("value", std::to_string(k).c_str());
            xml.EnterElement();
            AddFields(xml, i, "P ");
            xml.LeaveElement();
        }
        xml.LeaveElement();
        xml.LeaveElement();
    }
    xml.LeaveElement();
    xml.LeaveElement();
    return xml.GetDocument();
}

// Reading needs the index of the current element, which only a derived class sees.
class CReadingMarkup : public CMarkup
{
public:
    int GetCurrent() const { return m_iPos; }
};

long LoadExport(const char* szFile)
{
    std::ifstream in(szFile, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    CReadingMarkup xml;
    if (!xml.SetDocument(text.str().c_str()))
        return -1;
    long nNames = 0;
    xml.FindElement();
    xml.EnterElement();
    xml.FindElement("Objects");
    xml.EnterElement();
    while (xml.FindElement("Object"))
    {
        xml.EnterElement();
        if (xml.FindElement("Name") && !xml.GetAttributeAt(xml.GetCurrent(), "value").IsEmpty())
            ++nNames;
        xml.LeaveElement();
    }
    return nNames;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
    {
        std::fprintf(stderr, "usage: xml_bench build N FILE | load FILE\n");
        return 2;
    }
    const long nStartKb = StatusKb("VmRSS:");
    const auto start = std::chrono::steady_clock::now();
    long nCheck = 0;
    if (std::strcmp(argv[1], "build") == 0 && argc == 4)
    {
        const CString doc = BuildExport(std::atoi(argv[2]));
        std::FILE* f = std::fopen(argv[3], "wb");
        if (!f || std::fwrite(doc.GetString(), 1, static_cast<size_t>(doc.GetLength()), f) !=
                      static_cast<size_t>(doc.GetLength()))
            return 1;
        std::fclose(f);
        nCheck = doc.GetLength();
    }
    else if (std::strcmp(argv[1], "load") == 0)
    {
        nCheck = LoadExport(argv[2]);
        if (nCheck < 0)
            return 1;
    }
    else
        return 2;
    const double dSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("seconds=%.6f rise_kb=%ld check=%ld\n", dSeconds, StatusKb("VmHWM:") - nStartKb, nCheck);
    return 0;
}
