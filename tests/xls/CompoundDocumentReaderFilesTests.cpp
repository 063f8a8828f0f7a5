// Writes compound files for the independent readers (python3-olefile, libgsf's gsf) and a
// manifest of what each must find: file, stream path ("/"-separated, UTF-8), size and the
// seed of the stream's byte pattern. Run by compound_readers.py with a folder to fill.

#include "CompoundDocument.h"

#include <cstdio>
#include <string>
#include <vector>

namespace
{

std::vector<unsigned char> Pattern(std::size_t length, unsigned seed)
{
    std::vector<unsigned char> bytes(length);
    for (std::size_t i = 0; i < length; ++i)
        bytes[i] = static_cast<unsigned char>((i * 31 + seed * 17 + (i >> 8)) & 0xFF);
    return bytes;
}

struct Stream
{
    std::wstring path; // as the container takes it
    std::string name;  // as the readers show it
    std::size_t length;
    unsigned seed;
};

class Writer
{
public:
    Writer(const std::string& folder, FILE* manifest) : m_folder(folder), m_manifest(manifest), m_failed(false) {}

    // Writes the streams in order (a later entry of the same path replaces the earlier),
    // then removes the listed paths, and records what is left.
    void File(const std::string& name, const std::vector<Stream>& streams,
              const std::vector<std::wstring>& removed = {})
    {
        const std::string path = m_folder + "/" + name;
        CCompoundDocument doc;
        if (!doc.Create(path.c_str()))
            return Fail(name, "create");
        std::vector<Stream> left;
        for (const Stream& s : streams)
        {
            std::uint32_t size = 0;
            if (doc.GetStreamSize(s.path.c_str(), size) != 1 && doc.MakeStream(s.path.c_str()) != 1)
                return Fail(name, "make");
            if (doc.WriteStream(s.path.c_str(), Pattern(s.length, s.seed)) != 1)
                return Fail(name, "write");
            bool replaced = false;
            for (Stream& l : left)
                if (l.path == s.path)
                {
                    l = s;
                    replaced = true;
                }
            if (!replaced)
                left.push_back(s);
        }
        // Reopened before the removals, so that they work on a file read back from disk.
        doc.Close();
        if (!doc.Open(path.c_str()))
            return Fail(name, "open");
        for (const std::wstring& r : removed)
        {
            const int result = doc.RemoveStream(r.c_str()) == 1 ? 1 : doc.RemoveStorageTree(r.c_str());
            if (result != 1)
                return Fail(name, "remove");
            std::vector<Stream> kept;
            for (const Stream& l : left)
                if (l.path != r && l.path.compare(0, r.size() + 1, r + L"\\") != 0)
                    kept.push_back(l);
            left.swap(kept);
        }
        doc.Close();
        for (const Stream& l : left)
            std::fprintf(m_manifest, "%s\t%s\t%zu\t%u\n", name.c_str(), l.name.c_str(), l.length, l.seed);
    }

    bool Failed() const { return m_failed; }

private:
    void Fail(const std::string& name, const char* step)
    {
        std::fprintf(stderr, "%s: %s failed\n", name.c_str(), step);
        m_failed = true;
    }

    std::string m_folder;
    FILE* m_manifest;
    bool m_failed;
};

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s folder\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    FILE* manifest = std::fopen((folder + "/manifest.txt").c_str(), "w");
    if (!manifest)
        return 2;
    Writer writer(folder, manifest);

    writer.File("small.xls", {{L"Workbook", "Workbook", 2054, 1}});
    writer.File("large.xls", {{L"Workbook", "Workbook", 3 * 1024 * 1024 + 123, 2}});
    // Close to the largest file the header's FAT slots can map.
    writer.File("largest.xls", {{L"Workbook", "Workbook", 6900000, 3}});
    // Past the header's slots: FAT sectors listed in a DIF sector, then in two.
    writer.File("dif.xls", {{L"Workbook", "Workbook", 9 * 1024 * 1024 + 77, 16}});
    writer.File("dif2.xls", {{L"Workbook", "Workbook", 15 * 1024 * 1024 + 5, 17}, {L"Second", "Second", 5000, 18}});

    const std::wstring polishStorage = L"Kosztorys \u0141\u0105ki";
    const std::string polishStorageUtf8 = "Kosztorys \u0141\u0105ki";
    const std::wstring polishStream = L"Za\u017c\u00f3\u0142\u0107 g\u0119\u015bl\u0105 ja\u017a\u0144";
    const std::string polishStreamUtf8 = "Za\u017c\u00f3\u0142\u0107 g\u0119\u015bl\u0105 ja\u017a\u0144";
    writer.File("tree.cfb",
                {
                    {L"Workbook", "Workbook", 100000, 4},
                    {L"A\\one", "A/one", 10, 5},
                    {L"A\\two", "A/two", 5000, 6},
                    {L"A\\B\\three", "A/B/three", 3000, 7},
                    {polishStorage + L"\\" + polishStream, polishStorageUtf8 + "/" + polishStreamUtf8, 1234, 8},
                    {polishStorage + L"\\\u017b\u00f3\u0142w", polishStorageUtf8 + "/\u017b\u00f3\u0142w", 40000, 9},
                    {L"Gone\\x", "Gone/x", 9000, 10},
                    {L"Gone\\y", "Gone/y", 900, 11},
                    {L"Workbook", "Workbook", 2500, 12}, // from regular sectors to the mini stream
                    {L"A\\one", "A/one", 70000, 13},     // the other way, past a FAT sector
                    {L"A\\two", "A/two", 4096, 14},
                    {L"Empty", "Empty", 0, 15},
                },
                {L"Gone", L"A\\B\\three"});

    std::vector<Stream> many;
    for (int i = 0; i < 24; ++i)
    {
        const std::string name = "stream" + std::to_string(i);
        many.push_back({std::wstring(name.begin(), name.end()), name, 700 + 13 * static_cast<std::size_t>(i),
                        20u + static_cast<unsigned>(i)});
    }
    // Over 128 mini sectors (two mini FAT sectors) and a directory of several sectors.
    writer.File("many.cfb", many, {L"stream3", L"stream17"});

    std::fclose(manifest);
    return writer.Failed() ? 1 : 0;
}
