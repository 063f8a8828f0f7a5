// Writes sample workbooks for the independent readers (xlrd, LibreOffice,
// olefile), with what each cell must read as, and checks that the workbook's
// own loader reads every cell back. Usage: xls_reader_samples <folder>
#include "Windows1250.h"
#include "XlsWorkbook.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace
{
struct Expected
{
    // The cell's expected reading: number selects whether value or text is compared.
    int row;
    int column;
    bool number;
    std::u16string text;
    double value;
};

struct Sheet
{
    // Filled from the workbook at save time, not when the sheet is renamed.
    std::u16string name;
    std::vector<Expected> cells;
};

std::u16string FromCp1250(const std::string& text)
{
    // Converts 8-bit Windows-1250 bytes to UTF-16 with the library conversion.
    return Cp1250ToUtf16(text.data(), text.size());
}

std::string Utf8(const std::u16string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i)
    {
        uint32_t c = text[i];
        // A high surrogate followed by another unit is combined into one code point; a high
        // surrogate at the very end is written alone.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size())
        {
            // For the pair D83D DE00: 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, which takes the
            // four-byte form below.
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        }
        // UTF-8 lengths by range: below 0x80 one byte, below 0x800 two, below 0x10000 three,
        // otherwise four.
        if (c < 0x80)
        {
            out += static_cast<char>(c);
        }
        else if (c < 0x800)
        {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
        else if (c < 0x10000)
        {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
        else
        {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::string Json(const std::u16string& text)
{
    std::string out = "\"";
    for (char c : Utf8(text))
    {
        if (c == '"' || c == '\\')
        {
            out += '\\';
            out += c;
        }
        else if (static_cast<unsigned char>(c) < 0x20)
        {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        }
        else
        {
            out += c;
        }
    }
    return out + "\"";
}

// Builds a workbook and the expectations side by side.
class Sample
{
public:
    // Keeps the workbook and the expectations in step: each setter writes the cell and records
    // what the readers must see there.
    explicit Sample(int sheets)
    {
        m_workbook.CreateNew(sheets);
        m_sheets.resize(static_cast<size_t>(sheets));
    }

    // expectedLength cuts only the expectation; npos keeps the whole text, while 32767 for a
    // 40000-unit text expects its first 32767 units.
    void Wide(int sheet, int row, int column, const std::u16string& text, size_t expectedLength = std::u16string::npos)
    {
        m_workbook.SheetAt(sheet)->CellAt(row, column)->SetWideText(text.c_str());
        Expect(sheet, {row, column, false, text.substr(0, expectedLength), 0});
    }
    void Narrow(int sheet, int row, int column, const std::string& cp1250)
    {
        m_workbook.SheetAt(sheet)->CellAt(row, column)->SetText(cp1250.c_str());
        // The expectation is the bytes read as Windows-1250, so a reader that decodes 8-bit cells
        // with that code page must match.
        Expect(sheet, {row, column, false, FromCp1250(cp1250), 0});
    }
    void Int(int sheet, int row, int column, int value)
    {
        m_workbook.SheetAt(sheet)->CellAt(row, column)->SetInt(value);
        // Integers are expected as doubles, since LoadBack compares numbers through GetDouble and
        // the JSON holds them as plain numbers.
        Expect(sheet, {row, column, true, u"", static_cast<double>(value)});
    }
    void Double(int sheet, int row, int column, double value)
    {
        m_workbook.SheetAt(sheet)->CellAt(row, column)->SetDouble(value);
        Expect(sheet, {row, column, true, u"", value});
    }
    CXlsWorkbook& Workbook() { return m_workbook; }

    // generated: the readers' check makes the cells itself by the same rule (TakeOffRow),
    // instead of reading hundreds of thousands of them from the expectations.
    bool Save(const std::string& folder, const std::string& name, std::ostream& json, bool& first,
              bool generated = false)
    {
        // Writes the file, a .stream file with the raw workbook stream beside it, and one JSON
        // object, then loads the file back; returns false if saving or loading back fails.
        const std::string path = folder + "/" + name;
        if (!m_workbook.SaveToFile(path.c_str()))
        {
            std::cerr << name << ": not saved\n";
            return false;
        }
        std::vector<unsigned char> stream;
        m_workbook.BuildWorkbookStream(stream);
        // The temporary stream closes at the end of the statement; its result is not checked.
        std::ofstream(path + ".stream", std::ios::binary)
            .write(reinterpret_cast<const char*>(stream.data()), static_cast<std::streamsize>(stream.size()));
        // Names are read from the workbook, the 8-bit form when present and the wide one
        // otherwise, so RenameSheet in either form reaches the JSON.
        for (int s = 0; s < m_workbook.SheetCount(); ++s)
        {
            const char* narrow = m_workbook.GetSheetName(s);
            m_sheets[static_cast<size_t>(s)].name =
                narrow ? FromCp1250(narrow) : std::u16string(m_workbook.GetSheetWideName(s));
        }
        // first puts commas between objects across calls; main starts it as true.
        json << (first ? "" : ",\n") << "{\"file\": " << Json(FromCp1250(name)) << ", \"sheets\": [";
        first = false;
        for (size_t s = 0; s < m_sheets.size(); ++s)
        {
            json << (s ? ",\n" : "\n") << " {\"name\": " << Json(m_sheets[s].name);
            // Generated sheets list only their row count, from which the check rebuilds the cells
            // with TakeOffRow.
            if (generated)
            {
                json << ", \"takeoff_rows\": " << m_workbook.SheetAt(static_cast<int>(s))->RowCount() << "}";
                continue;
            }
            json << ", \"cells\": [";
            for (size_t i = 0; i < m_sheets[s].cells.size(); ++i)
            {
                const Expected& e = m_sheets[s].cells[i];
                json << (i ? ",\n" : "\n") << "  [" << e.row << ", " << e.column << ", ";
                if (e.number)
                    json << "\"n\", " << e.value << "]";
                else
                    json << "\"s\", " << Json(e.text) << "]";
            }
            json << "]}";
        }
        json << "]}";
        return LoadBack(path, name);
    }

private:
    // Appends in call order; a cell set twice gets two expectations.
    void Expect(int sheet, const Expected& cell) { m_sheets[static_cast<size_t>(sheet)].cells.push_back(cell); }

    // The workbook's own loader must give back every cell.
    bool LoadBack(const std::string& path, const std::string& name)
    {
        CXlsWorkbook loaded;
        // The sheet count must match before any cell is compared.
        if (!loaded.LoadFromFile(path.c_str()) || loaded.SheetCount() != static_cast<int>(m_sheets.size()))
        {
            std::cerr << name << ": not loaded back\n";
            return false;
        }
        bool same = true;
        for (size_t s = 0; s < m_sheets.size(); ++s)
        {
            for (const Expected& e : m_sheets[s].cells)
            {
                CXlsCell* cell = loaded.SheetAt(static_cast<int>(s))->CellAt(e.row, e.column);
                std::u16string text;
                if (cell->ValueKind() == CXlsCell::kindText)
                    text = FromCp1250(cell->TextPointer());
                else if (cell->ValueKind() == CXlsCell::kindWideText)
                    text = cell->WideTextPointer();
                // Numbers compare by exact equality; a text expectation on a cell of neither text
                // kind compares against empty text. Every mismatch is reported, not only the
                // first.
                const bool ok = e.number ? cell->GetDouble() == e.value : text == e.text;
                if (!ok)
                {
                    std::cerr << name << ": loader differs at sheet " << s << " cell " << e.row << "," << e.column
                              << "\n";
                    same = false;
                }
            }
        }
        return same;
    }

    CXlsWorkbook m_workbook;
    std::vector<Sheet> m_sheets;
};

// The export's own sheet: two empty rows, the header, items, comments.
bool ExportLike(const std::string& folder, std::ostream& json, bool& first)
{
    Sample sample(1);
    // Headers go in row 2, leaving rows 0 and 1 empty.
    const char* headers[] = {"Lp.", "Nazwa", "Opis", "Obmiar", "Warto\x9C\xE6", "Jednostka"};
    for (int c = 0; c < 6; ++c)
        sample.Wide(0, 2, c, FromCp1250(headers[c]));
    int row = 3;
    for (int item = 1; item <= 40; ++item, ++row)
    {
        // Item numbers are stored as text cells, not as numbers.
        sample.Wide(0, row, 0, FromCp1250(std::to_string(item)));
        sample.Wide(0, row, 1,
                    FromCp1250("\x8C"
                               "ciana zewn\xEAtrzna \xBF\xF3\xB3ta nr " +
                               std::to_string(item)));
        sample.Wide(0, row, 2, FromCp1250("Pow. \xB3\xB9\x63zna, pi\xEAtro " + std::to_string(item % 4)));
        sample.Wide(0, row, 3, FromCp1250("2.5*" + std::to_string(item) + "+0.75"));
        sample.Wide(0, row, 4, FromCp1250(std::to_string(item * 2) + ".50"));
        sample.Wide(0, row, 5, FromCp1250("m\xB2"));
    }
    // After 40 items row is 43; skipping two puts the comments at rows 45, 46 and 47.
    row += 2;
    sample.Wide(0, row++, 0,
                FromCp1250("Uwagi: \xA5\xC6\xCA\xA3\xD1\xD3\x8C\x8F\xAF \xB9\xE6\xEA\xB3\xF1\xF3\x9C\x9F\xBF"));
    // 8-bit text with Polish letters, through the 8-bit cell form.
    sample.Narrow(0, row++, 0, "\xA3\xF3\x64\x9F \x96 \xBF\xF3\xB3w \x84\x63ytat\x94");
    sample.Narrow(0, row++, 0, "plain ascii");
    // Renamed with an 8-bit name, so the JSON name comes through FromCp1250.
    sample.Workbook().RenameSheet(0, "Zestawienie \x9C\x63ian");
    return sample.Save(folder, "export.xls", json, first);
}

// Long texts across CONTINUE boundaries, both widths, and texts cut to a cell's length.
bool LongStrings(const std::string& folder, std::ostream& json, bool& first)
{
    Sample sample(1);
    // Lengths 10000, 9000 and 12000 all run past one record, in both widths.
    sample.Wide(0, 0, 0, std::u16string(10000, u'ą'));
    sample.Narrow(0, 1, 0, std::string(9000, 'x'));
    sample.Narrow(0, 2, 0, std::string(12000, '\xB3')); // "ł" in Windows-1250, 8-bit cell
    std::u16string mixed;
    for (int i = 0; i < 32767; ++i)
        mixed += static_cast<char16_t>(i % 2 ? u'a' + i % 26 : u'Ą' + i % 20);
    sample.Wide(0, 3, 0, mixed);
    sample.Wide(0, 4, 0, std::u16string(40000, u'ż'), 32767);
    for (int r = 5; r < 205; ++r)
    {
        std::u16string text = u"wiersz " + FromCp1250(std::to_string(r)) + u" ";
        // Lengths are 200 + (r * 37) % 700, so row 5 gets 385 units; rows divisible by 3 repeat
        // 'q' and the others 'ś'.
        text += std::u16string(static_cast<size_t>(200 + (r * 37) % 700), static_cast<char16_t>(r % 3 ? u'ś' : u'q'));
        // 1 + r % 3 spreads the rows over columns 1 to 3.
        sample.Wide(0, r, 1 + r % 3, text);
    }
    return sample.Save(folder, "long.xls", json, first);
}

// The texts of a take-off row; xls_readers_check.py makes the same.
std::vector<std::u16string> TakeOffRow(int r)
{
    // Must produce the same texts as the Python check's rule; a change here needs the same change
    // there.
    const std::u16string n = FromCp1250(std::to_string(r));
    return {n,
            u"\u015aciana zewn\u0119trzna \u017c\u00f3\u0142ta nr " + n,
            u"Pow. \u0142\u0105czna, pi\u0119tro " + FromCp1250(std::to_string(r % 4)),
            u"2.5*" + n + u"+0.75",
            FromCp1250(std::to_string(r * 2)) + u".50",
            u"m\u00b2"};
}

// Sheets of 65,536 and 60,000 rows of six texts: a file well past 7 MB, whose FAT sectors
// the container lists in DIF sectors.
bool LargestSheets(const std::string& folder, std::ostream& json, bool& first)
{
    Sample sample(2);
    // Sample still keeps 6 expectations per row for LoadBack, 6 × 125536 = 753216 in all, even
    // though the JSON lists only row counts.
    const int rows[] = {65536, 60000};
    for (int s = 0; s < 2; ++s)
    {
        for (int r = 0; r < rows[s]; ++r)
        {
            const std::vector<std::u16string> texts = TakeOffRow(r);
            for (int c = 0; c < 6; ++c)
                sample.Wide(s, r, c, texts[static_cast<size_t>(c)]);
        }
    }
    // generated = true writes row counts instead of cell lists.
    return sample.Save(folder, "largest.xls", json, first, true);
}

// Thousands of rows, several sheets, numbers among the texts, an empty sheet.
bool ManyRows(const std::string& folder, std::ostream& json, bool& first)
{
    Sample sample(4);
    for (int r = 0; r < 5000; ++r)
    {
        for (int c = 0; c < 6; ++c)
            sample.Wide(0, r, c, u"r" + FromCp1250(std::to_string(r)) + u"c" + FromCp1250(std::to_string(c)) + u" ż");
    }
    for (int r = 0; r < 1000; ++r)
    {
        sample.Int(1, r, 0, r - 500);
        sample.Int(1, r, 1, r * 3);
        sample.Double(1, r, 2, r + 0.25);
        sample.Double(1, r, 3, r / 8.0 + 1000000.125);
        sample.Wide(1, r, 4, u"jedn. " + FromCp1250(std::to_string(r % 7)));
    }
    // One more row with a large integer makes the number sheet 1001 rows long.
    sample.Int(1, 1000, 0, 1000000000);
    sample.Wide(2, 0, 0, u"Arkusz trzeci");
    // Row 70, column 200: a lone cell far from the origin.
    sample.Wide(2, 70, 200, u"daleko");
    // Sheet 1 gets a wide name and sheet 3 an 8-bit one; sheet 3 gets no cells.
    sample.Workbook().RenameSheet(1, u"Liczby ąę");
    sample.Workbook().RenameSheet(3, "Pusty");
    return sample.Save(folder, "many.xls", json, first);
}
} // namespace

// A file of another writer (xlwt): every take-off row must load.
int LoadTakeOff(const char* path, int rows)
{
    CXlsWorkbook loaded;
    // Needs exactly one sheet and exactly rows rows, and stops at the first cell that differs,
    // returning 1.
    if (!loaded.LoadFromFile(path) || loaded.SheetCount() != 1)
    {
        std::cerr << path << ": not loaded\n";
        return 1;
    }
    CXlsWorksheet* sheet = loaded.SheetAt(0);
    if (sheet->RowCount() != rows)
    {
        std::cerr << path << ": " << sheet->RowCount() << " rows loaded, " << rows << " written\n";
        return 1;
    }
    for (int r = 0; r < rows; ++r)
    {
        const std::vector<std::u16string> texts = TakeOffRow(r);
        for (int c = 0; c < 6; ++c)
        {
            const CXlsCell* cell = sheet->CellAt(r, c);
            // Cells of other kinds become "<no text>", which matches none of the expected texts.
            const std::u16string text = cell->ValueKind() == CXlsCell::kindWideText
                                            ? std::u16string(cell->WideTextPointer())
                                        : cell->ValueKind() == CXlsCell::kindText ? FromCp1250(cell->TextPointer())
                                                                                  : u"<no text>";
            if (text != texts[static_cast<size_t>(c)])
            {
                std::cerr << path << ": cell " << r << "," << c << " differs\n";
                return 1;
            }
        }
    }
    return 0;
}

// Prints the first sheet's cells as JSON, [row, column, "s" or "n", value], for a check
// of files that other programs wrote.
int DumpCells(const char* path)
{
    // Only the first sheet is printed; empty cells are skipped, and every other non-text kind is
    // printed as a number.
    CXlsWorkbook loaded;
    if (!loaded.LoadFromFile(path) || loaded.SheetCount() < 1)
    {
        std::cerr << path << ": not loaded\n";
        return 1;
    }
    CXlsWorksheet* sheet = loaded.SheetAt(0);
    std::cout << "[";
    bool first = true;
    for (int r = 0; r < sheet->RowCount(); ++r)
    {
        for (int c = 0; c < sheet->ColumnCount(); ++c)
        {
            const CXlsCell* cell = sheet->CellAt(r, c);
            if (cell->ValueKind() == CXlsCell::kindEmpty)
                continue;
            std::cout << (first ? "" : ",\n") << "[" << r << ", " << c << ", ";
            first = false;
            if (cell->ValueKind() == CXlsCell::kindText)
            {
                std::cout << "\"s\", " << Json(FromCp1250(cell->TextPointer())) << "]";
            }
            else if (cell->ValueKind() == CXlsCell::kindWideText)
            {
                std::cout << "\"s\", " << Json(cell->WideTextPointer()) << "]";
            }
            else
            {
                char number[40];
                // %.17g gives enough digits for a double to read back unchanged, and 40 bytes hold
                // any such result.
                std::snprintf(number, sizeof number, "%.17g", cell->GetDouble());
                std::cout << "\"n\", " << number << "]";
            }
        }
    }
    std::cout << "]\n";
    return 0;
}

int main(int argc, char** argv)
{
    // Three modes: --dump path, --load-takeoff path rows, or a single folder for the samples.
    if (argc == 3 && std::string(argv[1]) == "--dump")
        return DumpCells(argv[2]);
    if (argc == 4 && std::string(argv[1]) == "--load-takeoff")
        return LoadTakeOff(argv[2], std::atoi(argv[3]));
    if (argc != 2)
    {
        std::cerr << "usage: xls_reader_samples <folder>\n";
        return 2;
    }
    const std::string folder = argv[1];
    std::ofstream json(folder + "/expected.json");
    // 17 significant digits so that every expected double reads back unchanged.
    json.precision(17);
    json << "[\n";
    bool first = true;
    // The generator call sits to the left of &&, so every sample is written even after an earlier
    // one fails.
    bool ok = ExportLike(folder, json, first);
    ok = LongStrings(folder, json, first) && ok;
    ok = ManyRows(folder, json, first) && ok;
    ok = LargestSheets(folder, json, first) && ok;
    json << "\n]\n";
    // Returns 1 if any sample failed to save or to load back.
    return ok ? 0 : 1;
}
