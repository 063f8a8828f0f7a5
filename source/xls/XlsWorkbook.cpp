/*
 * Keeps three sheet lists in step by index: m_globals.m_sheets holds each sheet's entry and name,
 * m_sheetRecords its records, and m_sheets the facade holding its cells, so every insert, erase
 * and renumbering touches all three. A save goes through BuildSaveStream, where CXlsStreamWriter
 * plans and then writes the whole stream from the cells into one buffer, which the compound
 * document stores as the "Workbook" stream. A second save path builds record objects instead:
 * BuildRecordsFromCells, then UpdateStreamOffsets, then WriteWorkbookStream. A load parses the
 * BOF-led substreams in ReadRecords, passing row blocks to the facades as they are read, checks
 * the sheet entries against the records, and FillGridFromRecords finishes the cells.
 */
#include "XlsWorkbook.h"

#include "BiffTextLimits.h"
#include "Windows1250.h"
#include "XlsCellRuns.h"
#include "XlsStreamWriter.h"

#include <cstdio>
#include <functional>
#include <string>
#include <unordered_map>

namespace
{
using YExcel::Worksheet;
using RowBlock = Worksheet::CellTable::RowBlock;
using CellBlock = RowBlock::CellBlock;

// Both saving and loading use this one stream name in the container.
const char kStreamName[] = "Workbook";
// A stream's size is a signed 32-bit number in the container, and the sheets' positions
// are 32-bit in the globals.
const uint64_t kMaxStreamSize = 0x7FFFFFFF;

// Answers the name as it will be stored: the prefix whose length CutNarrowLength gives for the
// sheet-name limit. Callers check and store this cut form, never the argument itself.
std::string CutSheetName(const char* name)
{
    return std::string(name, CutNarrowLength(name, YExcel::Workbook::BoundSheet::kMaxNameCharacters));
}

std::u16string CutSheetName(const char16_t* name)
{
    return std::u16string(name, CutWideLength(name, YExcel::Workbook::BoundSheet::kMaxNameCharacters));
}

// A name held in one width never equals a query in the other width, and case must match exactly.
// FindSheetIndex therefore finds less than HasSheetNamed refuses.
bool SameName(const CBiffShortString& name, const char* other)
{
    return name.NarrowText() && std::string(name.NarrowText()) == other;
}

bool SameName(const CBiffShortString& name, const char16_t* other)
{
    return name.WideText() && std::u16string(name.WideText()) == other;
}

// Gives names of either width one UTF-16 form, so they can be compared. A name held narrow is
// converted through Cp1250ToUtf16.
std::u16string WideForm(const CBiffShortString& name)
{
    if (name.WideText())
        return name.WideText();
    const char* narrow = name.NarrowText();
    return Cp1250ToUtf16(narrow, std::char_traits<char>::length(narrow));
}

std::u16string WideForm(const std::string& name)
{
    return Cp1250ToUtf16(name.data(), name.size());
}

// The characters a sheet name may not hold, and no apostrophe at either end: spreadsheet
// programs rename such sheets when they open the file.
bool IsAllowedSheetName(const std::u16string& name)
{
    // An empty name is refused here before the character check.
    if (name.empty() || name.front() == u'\'' || name.back() == u'\'')
        return false;
    return name.find_first_of(u":\\/?*[]") == std::u16string::npos;
}

// Linear search that answers the first entry whose name matches; -1 for a null name or no match.
// The type of Text picks the narrow or the wide SameName.
template <class Text>
int IndexOfSheetNamed(const std::vector<YExcel::Workbook::BoundSheet>& sheets, const Text* name)
{
    if (!name)
        return -1;
    for (size_t i = 0; i < sheets.size(); ++i)
    {
        if (SameName(sheets[i].m_name, name))
            return static_cast<int>(i);
    }
    return -1;
}
} // namespace

CXlsWorkbook::CXlsWorkbook() = default;

// A failed load is not reported from here. LoadFromFile resets the workbook first, so a failure
// leaves it with no sheets and no open container.
CXlsWorkbook::CXlsWorkbook(const char* path)
{
    LoadFromFile(path);
}

// The container may still be open from a load or a save, which both leave it open.
CXlsWorkbook::~CXlsWorkbook()
{
    if (m_document.IsOpen())
        m_document.Close();
}

// Swapping with empty vectors gives their memory back, which clear() would keep. These text blocks
// can be as large as a loaded table's data.
void CXlsWorkbook::Reset()
{
    m_globals = YExcel::Workbook();
    m_sheetRecords.clear();
    m_sheets.clear();
    std::vector<char>().swap(m_loadedTexts);
    std::vector<char16_t>().swap(m_loadedWideTexts);
}

// One sheet entry and one record set come first, with 4 fonts, 21 formats and 6 styles in their
// default state. A sheetCount of 1 or less still gives one sheet; each further sheet is appended
// with a numbered name.
void CXlsWorkbook::CreateNew(int sheetCount)
{
    Reset();
    m_globals.m_fonts.resize(4);
    m_globals.m_formats.resize(21);
    m_globals.m_styles.resize(6);
    m_globals.m_sheets.resize(1);
    m_sheetRecords.resize(1);
    RebuildFacades();
    for (int i = 1; i < sheetCount; ++i)
        AddNumberedSheet(-1);
}

// Builds one facade per record set, in order, and each loads its cells from its records. The
// reserve keeps the vector from reallocating while the loop adds facades.
void CXlsWorkbook::RebuildFacades()
{
    m_sheets.clear();
    m_sheets.reserve(m_sheetRecords.size());
    for (size_t i = 0; i < m_sheetRecords.size(); ++i)
    {
        m_sheets.emplace_back(this, static_cast<int>(i));
        m_sheets.back().LoadCellsFromRecords();
    }
}

// ---- sheets ----

CXlsWorksheet* CXlsWorkbook::SheetAt(int index)
{
    // Any index outside the sheets gives nullptr, never an error.
    if (index < 0 || index >= SheetCount())
        return nullptr;
    return &m_sheets[static_cast<size_t>(index)];
}

int CXlsWorkbook::FindSheetIndex(const char* name) const
{
    return IndexOfSheetNamed(m_globals.m_sheets, name);
}

int CXlsWorkbook::FindSheetIndex(const char16_t* name) const
{
    return IndexOfSheetNamed(m_globals.m_sheets, name);
}

bool CXlsWorkbook::HasSheetNamed(const std::u16string& name) const
{
    // Spreadsheet programs take names that differ only in letter case, or only in the
    // width they are held in, for one name.
    for (const YExcel::Workbook::BoundSheet& sheet : m_globals.m_sheets)
    {
        // Every entry is compared, the one being renamed among them. So renaming "Data" to "DATA"
        // is refused.
        if (CompareUpperCase(WideForm(sheet.m_name), name) == 0)
            return true;
    }
    return false;
}

// Used by both AddSheet and RenameSheet on the cut form of the name.
bool CXlsWorkbook::CanNameSheet(const std::u16string& name) const
{
    return IsAllowedSheetName(name) && !HasSheetNamed(name);
}

CXlsWorksheet* CXlsWorkbook::FindSheet(const char* name)
{
    const int index = FindSheetIndex(name);
    return index < 0 ? nullptr : &m_sheets[static_cast<size_t>(index)];
}

CXlsWorksheet* CXlsWorkbook::FindSheet(const char16_t* name)
{
    const int index = FindSheetIndex(name);
    return index < 0 ? nullptr : &m_sheets[static_cast<size_t>(index)];
}

// Tries names from SheetCount() + 1 upward until one is free. For example, with sheets "Sheet1"
// and "Sheet3", it tries "Sheet3" first, which is taken, then adds "Sheet4". A 32-byte buffer
// holds "Sheet" and any int.
CXlsWorksheet* CXlsWorkbook::AddNumberedSheet(int index)
{
    for (int number = SheetCount() + 1;; ++number)
    {
        char name[32];
        std::snprintf(name, sizeof name, "Sheet%d", number);
        if (CXlsWorksheet* sheet = AddSheet(name, index))
            return sheet;
        // Only a refusal caused by the name leads to the next number; any other refusal, such as
        // an index out of range, ends the loop.
        if (!HasSheetNamed(WideForm(std::string(name))))
            return nullptr; // refused for another reason than the name
    }
}

// -1 appends; any other index outside 0..count is refused, and nothing changes. The new entry has
// a default name, which AddSheet sets afterwards. Inserting or erasing in m_sheets may move the
// facades, so pointers taken from earlier calls may no longer be valid.
CXlsWorksheet* CXlsWorkbook::InsertSheet(int index)
{
    const int count = SheetCount();
    if (index < -1 || index > count)
        return nullptr;
    if (index == -1)
        index = count;
    m_globals.m_sheets.insert(m_globals.m_sheets.begin() + index, YExcel::Workbook::BoundSheet());
    m_sheetRecords.insert(m_sheetRecords.begin() + index, Worksheet());
    m_sheets.insert(m_sheets.begin() + index, CXlsWorksheet(this, index));
    // Every facade from the insertion point onward has moved up by one, so its index is set again.
    for (size_t i = static_cast<size_t>(index); i < m_sheets.size(); ++i)
        m_sheets[i].SetSheetIndex(static_cast<int>(i));
    // The new sheet's window has its selected flag cleared, so it does not appear selected
    // together with the current one.
    m_sheetRecords[static_cast<size_t>(index)].m_window.m_options &=
        static_cast<uint16_t>(~Worksheet::Window2::kSelected);
    return &m_sheets[static_cast<size_t>(index)];
}

// The name is cut before it is checked, so a name that is too long is judged as it will be stored.
// The entry keeps the narrow width.
CXlsWorksheet* CXlsWorkbook::AddSheet(const char* name, int index)
{
    if (!name)
        return nullptr;
    const std::string cut = CutSheetName(name);
    if (!CanNameSheet(WideForm(cut)))
        return nullptr;
    // The name is stored only once the insertion has succeeded; a bad index leaves the workbook
    // unchanged.
    CXlsWorksheet* sheet = InsertSheet(index);
    if (sheet)
        m_globals.m_sheets[static_cast<size_t>(sheet->SheetIndex())].m_name.SetNarrowText(cut.c_str());
    return sheet;
}

// Same steps as the narrow AddSheet; the entry keeps the wide width.
CXlsWorksheet* CXlsWorkbook::AddSheet(const char16_t* name, int index)
{
    if (!name)
        return nullptr;
    const std::u16string cut = CutSheetName(name);
    if (!CanNameSheet(cut))
        return nullptr;
    CXlsWorksheet* sheet = InsertSheet(index);
    if (sheet)
        m_globals.m_sheets[static_cast<size_t>(sheet->SheetIndex())].m_name.SetWideText(cut.c_str());
    return sheet;
}

// Erases the same index from all three lists and renumbers the facades that follow. The overloads
// taking a name reach this with -1 when no sheet matches, which the range check refuses.
bool CXlsWorkbook::RemoveSheet(int index)
{
    if (index < 0 || index >= SheetCount())
        return false;
    m_globals.m_sheets.erase(m_globals.m_sheets.begin() + index);
    m_sheetRecords.erase(m_sheetRecords.begin() + index);
    m_sheets.erase(m_sheets.begin() + index);
    for (size_t i = static_cast<size_t>(index); i < m_sheets.size(); ++i)
        m_sheets[i].SetSheetIndex(static_cast<int>(i));
    return true;
}

bool CXlsWorkbook::RemoveSheet(const char* name)
{
    return RemoveSheet(FindSheetIndex(name));
}

bool CXlsWorkbook::RemoveSheet(const char16_t* name)
{
    return RemoveSheet(FindSheetIndex(name));
}

// Same cut and check as AddSheet. The stored name takes the width of the argument, whatever width
// it was held in before.
bool CXlsWorkbook::RenameSheet(int index, const char* name)
{
    if (index < 0 || index >= SheetCount() || !name)
        return false;
    const std::string cut = CutSheetName(name);
    if (!CanNameSheet(WideForm(cut)))
        return false;
    m_globals.m_sheets[static_cast<size_t>(index)].m_name.SetNarrowText(cut.c_str());
    return true;
}

bool CXlsWorkbook::RenameSheet(int index, const char16_t* name)
{
    if (index < 0 || index >= SheetCount() || !name)
        return false;
    const std::u16string cut = CutSheetName(name);
    if (!CanNameSheet(cut))
        return false;
    m_globals.m_sheets[static_cast<size_t>(index)].m_name.SetWideText(cut.c_str());
    return true;
}

// The old name must match exactly, in the same width and case, through FindSheetIndex.
bool CXlsWorkbook::RenameSheet(const char* oldName, const char* newName)
{
    const int index = FindSheetIndex(oldName);
    return index >= 0 && RenameSheet(index, newName);
}

bool CXlsWorkbook::RenameSheet(const char16_t* oldName, const char16_t* newName)
{
    const int index = FindSheetIndex(oldName);
    return index >= 0 && RenameSheet(index, newName);
}

// A name held wide has no narrow text. So a valid index can still answer nullptr here, and false
// from the overload that fills a string.
const char* CXlsWorkbook::GetSheetName(int index) const
{
    if (index < 0 || index >= static_cast<int>(m_globals.m_sheets.size()))
        return nullptr;
    return m_globals.m_sheets[static_cast<size_t>(index)].m_name.NarrowText();
}

const char16_t* CXlsWorkbook::GetSheetWideName(int index) const
{
    if (index < 0 || index >= static_cast<int>(m_globals.m_sheets.size()))
        return nullptr;
    return m_globals.m_sheets[static_cast<size_t>(index)].m_name.WideText();
}

bool CXlsWorkbook::GetSheetName(int index, std::string& name) const
{
    const char* text = GetSheetName(index);
    if (!text)
        return false;
    name = text;
    return true;
}

bool CXlsWorkbook::GetSheetWideName(int index, std::u16string& name) const
{
    const char16_t* text = GetSheetWideName(index);
    if (!text)
        return false;
    name = text;
    return true;
}

// ---- saving ----

bool CXlsWorkbook::SaveToFile(const char* path)
{
    if (m_document.IsOpen())
        m_document.Close();
    std::vector<unsigned char> stream;
    m_lastSaveError = path && *path ? BuildSaveStream(stream) : saveCannotWrite;
    if (m_lastSaveError != saveDone)
        return false;
    // Written whole beside the target first, so that a failure leaves the old file.
    const bool replaced = CBlockFile::WriteReplacing(path, [&](const char* beside) {
        // Writing succeeds only if the container is created, the stream is made and the stream is
        // written. Close is still called when any of these fails.
        bool written = m_document.Create(beside) && m_document.MakeStream(kStreamName) == CCompoundDocument::CD_DONE;
        if (written)
        {
            const int result = m_document.WriteStream(kStreamName, stream);
            if (result == CCompoundDocument::CD_TOO_LARGE)
                m_lastSaveError = saveTooLarge;
            written = result == CCompoundDocument::CD_DONE;
        }
        return m_document.Close() && written;
    });
    // A too-large error recorded inside the callback is kept; any other failure reports
    // saveCannotWrite.
    if (!replaced)
    {
        if (m_lastSaveError == saveDone)
            m_lastSaveError = saveCannotWrite;
        return false;
    }
    // The container stays open on the saved file, as after any save.
    m_document.Open(path, CBlockFile::modeRead | CBlockFile::modeWrite);
    return true;
}

// Writes over the Workbook stream of the container left open by an earlier load or save. With no
// open container it fails as saveCannotWrite.
bool CXlsWorkbook::SaveToOpenFile()
{
    if (!m_document.IsOpen())
    {
        m_lastSaveError = saveCannotWrite;
        return false;
    }
    std::vector<unsigned char> stream;
    m_lastSaveError = BuildSaveStream(stream);
    if (m_lastSaveError != saveDone)
        return false;
    const int result = m_document.WriteStream(kStreamName, stream);
    if (result != CCompoundDocument::CD_DONE)
        m_lastSaveError = result == CCompoundDocument::CD_TOO_LARGE ? saveTooLarge : saveCannotWrite;
    return result == CCompoundDocument::CD_DONE;
}

// Replaces every sheet's records with empty ones, one per facade, so record counts still match
// sheet counts. It also empties the shared string table, which the writer fills for itself.
// Assigning a new vector gives the strings' memory back, which clear() would not. The size is
// checked before the buffer is allocated, and any short write counts as a failure.
CXlsWorkbook::SaveError CXlsWorkbook::BuildSaveStream(std::vector<unsigned char>& stream)
{
    if (m_sheets.empty())
        return saveNoSheets;
    // The records of an earlier load or save are not needed: the cells are written
    // straight into the stream.
    m_sheetRecords.assign(m_sheets.size(), Worksheet());
    YExcel::Workbook::SharedStringTable& sst = m_globals.m_sharedStrings;
    sst.m_strings = std::vector<CBiffLongString>();
    sst.m_totalCount = 0;
    sst.m_uniqueCount = 0;
    CXlsStreamWriter writer(*this);
    const uint64_t total = writer.Plan();
    if (total > kMaxStreamSize)
        return saveTooLarge;
    stream.resize(static_cast<size_t>(total));
    return writer.Write(stream.data()) == total ? saveDone : saveCannotWrite;
}

// Record path, in order: records from cells, then positions, then the total. The total comes last
// because a DBCELL's size follows the ROW records of its block. The 64-bit sum cannot wrap before
// it is compared with the limit.
CXlsWorkbook::SaveError CXlsWorkbook::PrepareRecords(size_t& total)
{
    total = 0;
    // A workbook without a sheet is not one any spreadsheet opens.
    if (m_sheets.empty())
        return saveNoSheets;
    BuildRecordsFromCells();
    UpdateStreamOffsets();
    uint64_t size = static_cast<uint64_t>(m_globals.ComputeRecordSize());
    for (Worksheet& sheet : m_sheetRecords)
        size += static_cast<uint64_t>(sheet.ComputeRecordSize());
    if (size > kMaxStreamSize)
        return saveTooLarge;
    total = static_cast<size_t>(size);
    return saveDone;
}

// Fills a zero-filled buffer of the planned size, and succeeds only if every planned byte was
// written.
bool CXlsWorkbook::BuildWorkbookStream(std::vector<unsigned char>& stream)
{
    size_t total = 0;
    if (PrepareRecords(total) != saveDone)
        return false;
    stream.assign(total, 0);
    return static_cast<size_t>(WriteWorkbookStream(stream.data())) == total;
}

// Narrow and wide texts have separate maps, so one text held in both widths becomes two strings.
// Each call counts one more use. Indices are given in the order texts are first seen: cells "a",
// "b", "a" give indices 0, 1, 0, with a total of 3 and 2 unique.
void CXlsWorkbook::BuildRecordsFromCells()
{
    YExcel::Workbook::SharedStringTable& sst = m_globals.m_sharedStrings;
    sst.m_strings.clear();
    sst.m_totalCount = 0;
    sst.m_uniqueCount = 0;
    std::unordered_map<std::string, uint32_t> narrowIndex;
    std::unordered_map<std::u16string, uint32_t> wideIndex;
    std::vector<uint32_t> cellStrings; // the string of every text cell, in record order
    auto sharedIndex = [&](const CXlsCell& cell) {
        ++sst.m_totalCount;
        uint32_t index;
        // Any kind other than kindText that reaches here is read as wide text.
        if (cell.ValueKind() == CXlsCell::kindText)
        {
            const std::string text(cell.TextPointer());
            auto found = narrowIndex.find(text);
            if (found == narrowIndex.end())
            {
                index = sst.m_uniqueCount++;
                sst.m_strings.emplace_back().SetNarrowText(text.data(), text.size());
                narrowIndex.emplace(text, index);
            }
            else
            {
                index = found->second;
            }
        }
        else
        {
            const std::u16string text(cell.WideTextPointer());
            auto found = wideIndex.find(text);
            if (found == wideIndex.end())
            {
                index = sst.m_uniqueCount++;
                sst.m_strings.emplace_back().SetWideText(text.data(), text.size());
                wideIndex.emplace(text, index);
            }
            else
            {
                index = found->second;
            }
        }
        // Builder's Label takes these indices in this same order. So VisitRow must reach the text
        // cells in the order PlanSheet passed them to sharedIndex.
        cellStrings.push_back(index);
    };

    // Appends the records the planner visits to a block.
    struct Builder
    {
        RowBlock* block;
        uint16_t row;
        const std::vector<uint32_t>* strings;
        size_t nextString;
        // The cell itself is ignored here: its string index is the next one recorded while
        // planning.
        void Label(int c, const CXlsCell&)
        {
            CellBlock::LabelSST& label = block->m_cells.emplace_back().Make<CellBlock::LabelSST>();
            label.m_row = row;
            label.m_column = static_cast<uint16_t>(c);
            label.m_stringIndex = (*strings)[nextString++];
        }
        void Rk(int c, uint32_t rk)
        {
            CellBlock::RK& single = block->m_cells.emplace_back().Make<CellBlock::RK>();
            single.m_row = row;
            single.m_column = static_cast<uint16_t>(c);
            single.m_rk = rk;
        }
        void Number(int c, double value)
        {
            CellBlock::Number& number = block->m_cells.emplace_back().Make<CellBlock::Number>();
            number.m_row = row;
            number.m_column = static_cast<uint16_t>(c);
            number.m_value = value;
        }
        // Covers columns c through c + run - 1; c = 2 and run = 3 give columns 2 to 4. The first
        // member of each pair is 0.
        void MulRk(int c, int run, const uint32_t* values)
        {
            CellBlock::MulRK& mul = block->m_cells.emplace_back().Make<CellBlock::MulRK>();
            mul.m_row = row;
            mul.m_firstColumn = static_cast<uint16_t>(c);
            mul.m_lastColumn = static_cast<uint16_t>(c + run - 1);
            for (int i = 0; i < run; ++i)
                mul.m_values.push_back({0, values[i]});
        }
    };

    // One plan object is reused for every sheet; PlanSheet fills it anew each time.
    XlsCellRuns::RecordSizes sizes;
    XlsCellRuns::SheetPlan plan;
    m_sheetRecords.assign(m_sheets.size(), Worksheet());
    for (size_t s = 0; s < m_sheets.size(); ++s)
    {
        const CXlsWorksheet& facade = m_sheets[s];
        Worksheet& sheet = m_sheetRecords[s];
        // The string indices for this sheet start here in cellStrings.
        const size_t firstString = cellStrings.size();
        XlsCellRuns::PlanSheet(facade, sizes, plan, sharedIndex);
        const int rows = facade.RowCount();
        const int columns = facade.ColumnCount();
        // The last row and last column come from the facade's counts, and the first row and first
        // column from the plan.
        sheet.m_index.m_firstUsedRow = plan.firstRow;
        sheet.m_index.m_lastUsedRowPlusOne = static_cast<uint32_t>(rows);
        sheet.m_dimensions.m_firstUsedRow = plan.firstRow;
        sheet.m_dimensions.m_lastUsedRowPlusOne = static_cast<uint32_t>(rows);
        sheet.m_dimensions.m_firstUsedColumn = plan.firstColumn;
        sheet.m_dimensions.m_lastUsedColumnPlusOne = static_cast<uint16_t>(columns);
        // Every sheet after the first has its selected flag cleared. The first keeps whatever a
        // new Worksheet's window holds.
        if (s > 0)
            sheet.m_window.m_options &= static_cast<uint16_t>(~Worksheet::Window2::kSelected);
        // One row block and one zero DBCELL position per planned block; UpdateStreamOffsets places
        // the real positions later.
        sheet.m_cellTable.m_rowBlocks.assign(plan.BlockCount(), RowBlock());
        sheet.m_index.m_dbCellPositions.assign(plan.BlockCount(), 0);

        Builder builder{nullptr, 0, &cellStrings, firstString};
        for (size_t k = 0; k < plan.BlockCount(); ++k)
        {
            RowBlock& block = sheet.m_cellTable.m_rowBlocks[k];
            builder.block = &block;
            for (size_t r = plan.BlockFirstRow(k); r < plan.BlockEndRow(k); ++r)
            {
                // A row with no planned bytes gets no ROW record and no offset slot.
                if (!plan.rowBytes[r])
                    continue;
                block.m_rows.emplace_back();
                block.m_rows.back().m_rowIndex = static_cast<uint16_t>(r);
                block.m_rows.back().m_lastColumnPlusOne = static_cast<uint16_t>(columns);
                // One offset per ROW as a placeholder; RowOffsets fills in the values later.
                block.m_dbCell.m_rowOffsets.push_back(0);
                builder.row = static_cast<uint16_t>(r);
                XlsCellRuns::VisitRow(facade, static_cast<int>(r), builder);
            }
        }
    }
}

// Each sheet's BOF follows the globals and all the sheets before it. Globals of 1000 bytes and a
// first sheet of 500 put sheet 0 at 1000 and sheet 1 at 1500. Record sizes must already be final
// before this runs.
void CXlsWorkbook::UpdateSheetPositions()
{
    uint32_t position = static_cast<uint32_t>(m_globals.ComputeRecordSize());
    for (size_t i = 0; i < m_sheetRecords.size() && i < m_globals.m_sheets.size(); ++i)
    {
        m_globals.m_sheets[i].m_streamPosition = position;
        position += static_cast<uint32_t>(m_sheetRecords[i].ComputeRecordSize());
    }
}

void CXlsWorkbook::UpdateStreamOffsets()
{
    // A DBCELL holds one offset per ROW: its size, and so every position after it, follows
    // the rows before any position is placed.
    for (Worksheet& sheet : m_sheetRecords)
    {
        for (RowBlock& block : sheet.m_cellTable.m_rowBlocks)
            block.m_dbCell.m_rowOffsets.resize(block.m_rows.size());
    }
    // Sheet positions come first, because every DBCELL position below is counted from its sheet's
    // BOF.
    UpdateSheetPositions();
    std::vector<uint32_t> rowStarts;
    for (size_t i = 0; i < m_sheetRecords.size() && i < m_globals.m_sheets.size(); ++i)
    {
        Worksheet& sheet = m_sheetRecords[i];
        // The first block starts after the sheet's BOF, INDEX and DIMENSIONS records. The INDEX
        // size already counts one position per block, since the count is set when the blocks are
        // made.
        uint32_t position = m_globals.m_sheets[i].m_streamPosition + sheet.m_bof.ComputeRecordSize() +
                            sheet.m_index.ComputeRecordSize() + sheet.m_dimensions.ComputeRecordSize();
        std::vector<RowBlock>& blocks = sheet.m_cellTable.m_rowBlocks;
        sheet.m_index.m_dbCellPositions.resize(blocks.size());
        for (size_t k = 0; k < blocks.size(); ++k)
        {
            RowBlock& block = blocks[k];
            uint32_t rows = 0;
            for (RowBlock::Row& row : block.m_rows)
                rows += static_cast<uint32_t>(row.ComputeRecordSize());
            uint32_t cells = 0;
            for (CellBlock& cell : block.m_cells)
                cells += static_cast<uint32_t>(cell.ComputeRecordSize());
            // Where each row's cells begin among the block's cell records.
            rowStarts.assign(block.m_rows.size(), XlsCellRuns::kNoCells);
            uint32_t start = 0;
            size_t cursor = 0;
            for (size_t j = 0; j < block.m_rows.size(); ++j)
            {
                const int rowIndex = block.m_rows[j].m_rowIndex;
                // Cells are taken to be in row order. The cursor skips the cells of earlier rows,
                // adding up their bytes. Rows 3 and 5, with 20 bytes of cells in row 3, give
                // starts {0, 20}. A row with no cells left after it gets kNoCells.
                while (cursor < block.m_cells.size() && block.m_cells[cursor].Row() < rowIndex)
                    start += static_cast<uint32_t>(block.m_cells[cursor++].ComputeRecordSize());
                if (cursor < block.m_cells.size())
                    rowStarts[j] = start;
            }
            XlsCellRuns::RowOffsets(rows, rowStarts, block.m_dbCell.m_rowOffsets);

            // The DBCELL follows the block's ROW and cell records. Its first offset points back
            // over both: 40 bytes of rows and 100 of cells give 140.
            position += rows + cells;
            sheet.m_index.m_dbCellPositions[k] = position;
            block.m_dbCell.m_firstRowOffset = rows + cells;
            position += static_cast<uint32_t>(block.m_dbCell.ComputeRecordSize());
        }
    }
}

// Writes the globals, then each sheet back to back, in the order UpdateSheetPositions counted
// them. The positions are right only once UpdateStreamOffsets has run.
int CXlsWorkbook::WriteWorkbookStream(unsigned char* buffer)
{
    int written = m_globals.WriteToBuffer(buffer);
    for (Worksheet& sheet : m_sheetRecords)
        written += sheet.WriteToBuffer(buffer + written);
    return written;
}

void CXlsWorkbook::BuildExtSst()
{
    YExcel::Workbook::SharedStringTable& sst = m_globals.m_sharedStrings;
    YExcel::Workbook::ExtSST& ext = m_globals.m_extSst;
    // The table is taken to follow directly after the BOF, the window, the fonts, formats and
    // styles, and the sheet entries. Its position is the sum of their sizes.
    uint32_t sstPosition =
        static_cast<uint32_t>(m_globals.m_bof.ComputeRecordSize() + m_globals.m_window.ComputeRecordSize());
    for (auto& font : m_globals.m_fonts)
        sstPosition += static_cast<uint32_t>(font.ComputeRecordSize());
    for (auto& format : m_globals.m_formats)
        sstPosition += static_cast<uint32_t>(format.ComputeRecordSize());
    for (auto& style : m_globals.m_styles)
        sstPosition += static_cast<uint32_t>(style.ComputeRecordSize());
    for (auto& sheet : m_globals.m_sheets)
        sstPosition += static_cast<uint32_t>(sheet.ComputeRecordSize());
    // This fills m_partBoundaries, the data offsets where the table's data moves into the next
    // record.
    sst.ComputeDataSize();
    const std::vector<uint32_t>& boundaries = sst.m_partBoundaries;

    // One bucket per 10 strings. For the first string of each bucket it records the stream
    // position and the offset within its record.
    ext.m_stringsPerBucket = 10;
    ext.m_streamPositions.clear();
    ext.m_offsets.clear();
    ext.m_reserved.clear();
    // Data offsets start at 8, the table's leading bytes before the first string.
    uint32_t dataOffset = 8;
    size_t part = 0;
    uint32_t partStart = 0;
    uint32_t partStream = sstPosition;
    for (size_t i = 0; i < sst.m_strings.size(); ++i)
    {
        // Move on to the part the string begins in.
        while (part < boundaries.size() && boundaries[part] <= dataOffset)
        {
            // Each part passed adds its 4-byte record header and its length. With a boundary at
            // 8224, a string at offset 8230 gives an in-record offset of 4 + 6 = 10. A string that
            // starts exactly at a boundary belongs to the new part.
            partStream += 4 + (boundaries[part] - partStart);
            partStart = boundaries[part];
            ++part;
        }
        if (i % 10 == 0)
        {
            const uint32_t inRecord = 4 + (dataOffset - partStart);
            ext.m_streamPositions.push_back(partStream + inRecord);
            ext.m_offsets.push_back(static_cast<uint16_t>(inRecord));
            ext.m_reserved.push_back(0);
        }
        uint32_t end = dataOffset + static_cast<uint32_t>(sst.m_strings[i].ComputeSize());
        // Each boundary inside the string adds its flag byte.
        for (size_t b = part; b < boundaries.size() && boundaries[b] < end; ++b)
            ++end;
        dataOffset = end;
    }
}

// ---- loading ----

bool CXlsWorkbook::LoadFromFile(const char* path)
{
    if (m_document.IsOpen())
        m_document.Close();
    Reset();
    if (!path)
        return false;
    // A file that cannot be written to can still be read.
    if (!m_document.Open(path, CBlockFile::modeRead | CBlockFile::modeWrite) &&
        !m_document.Open(path, CBlockFile::modeRead))
        return false;
    std::vector<unsigned char> stream;
    if (m_document.ReadStream(kStreamName, stream) != CCompoundDocument::CD_DONE || stream.empty())
    {
        m_document.Close();
        return false;
    }
    bool loaded = ReadRecords(stream.data(), stream.size());
    // The records hold what the grid needs: the stream goes before the grid grows.
    std::vector<unsigned char>().swap(stream);
    // The grid is filled only if the records were read; the stream's memory is already freed by
    // then.
    loaded = loaded && FillGridFromRecords();
    if (!loaded)
    {
        m_document.Close();
        return false;
    }
    return true;
}

// Leaves the container alone; only the records and cells change.
bool CXlsWorkbook::LoadFromStream(const unsigned char* data, size_t length)
{
    return ReadRecords(data, length) && FillGridFromRecords();
}

// The flag is set only while parsing, so that worksheet substreams pass their row blocks to new
// facades as they are read.
bool CXlsWorkbook::ReadRecords(const unsigned char* data, size_t length)
{
    Reset();
    m_fillGridWhileParsing = true;
    const int parsed = data ? ParseWorkbookStream(data, length) : -1;
    m_fillGridWhileParsing = false;
    if (parsed < 0)
    {
        Reset();
        return false;
    }
    // Only worksheets have substreams we keep; their entries must match them one to one.
    std::vector<YExcel::Workbook::BoundSheet> worksheets;
    for (YExcel::Workbook::BoundSheet& entry : m_globals.m_sheets)
    {
        if (entry.m_sheetType == 0)
            worksheets.push_back(entry);
    }
    m_globals.m_sheets = worksheets;
    // At least one worksheet is needed, and the entries must match the record sets in count. Row
    // bounds must lie within kMaxRows with the first not above the last. There may be at most one
    // DBCELL position per 32 rows, and each position must lie inside the stream. Any failure
    // resets the whole workbook.
    bool sound = !m_sheetRecords.empty() && m_globals.m_sheets.size() == m_sheetRecords.size();
    for (size_t i = 0; sound && i < m_sheetRecords.size(); ++i)
    {
        const Worksheet::Index& index = m_sheetRecords[i].m_index;
        sound = index.m_lastUsedRowPlusOne <= static_cast<uint32_t>(CXlsWorksheet::kMaxRows) &&
                index.m_firstUsedRow <= index.m_lastUsedRowPlusOne &&
                index.m_dbCellPositions.size() <= static_cast<size_t>(CXlsWorksheet::kMaxRows / 32);
        for (uint32_t position : index.m_dbCellPositions)
            sound = sound && position < length;
    }
    if (!sound)
        Reset();
    return sound;
}

// Stops at the first sheet that fails to finish. The reserve keeps the facades from moving while
// any missing ones are added.
bool CXlsWorkbook::FillGridFromRecords()
{
    bool sound = true;
    m_sheets.reserve(m_sheetRecords.size());
    for (size_t i = 0; sound && i < m_sheetRecords.size(); ++i)
    {
        // A sheet read while the stream was parsed has its facade and most of its cells.
        if (i == m_sheets.size())
            m_sheets.emplace_back(this, static_cast<int>(i));
        sound = m_sheets[i].FinishLoadingCells();
    }
    // The cells point into the texts' blocks, which stay with the workbook; a save
    // builds the table anew.
    m_globals.m_sharedStrings.TakeLoadedTexts(m_loadedTexts, m_loadedWideTexts);
    if (sound)
        TrimLoadedTexts();
    if (!sound)
    {
        Reset();
        return false;
    }
    return true;
}

// Copies each block into a vector built from its filled range only. Each sheet then re-points its
// cells from the old base address to the new one, while the old blocks still exist. The old blocks
// are freed when the copies are swapped in and the locals end. Nothing happens when neither block
// has spare capacity.
void CXlsWorkbook::TrimLoadedTexts()
{
    // The blocks were reserved for the most the table's data could hold; they live as long
    // as the cells, so they keep only what was filled.
    if (m_loadedTexts.capacity() == m_loadedTexts.size() && m_loadedWideTexts.capacity() == m_loadedWideTexts.size())
        return;
    std::vector<char> narrow(m_loadedTexts.begin(), m_loadedTexts.end());
    std::vector<char16_t> wide(m_loadedWideTexts.begin(), m_loadedWideTexts.end());
    for (CXlsWorksheet& sheet : m_sheets)
        sheet.MoveLoadedTexts(m_loadedTexts.data(), narrow.data(), m_loadedWideTexts.data(), wide.data());
    m_loadedTexts.swap(narrow);
    m_loadedWideTexts.swap(wide);
}

// Reads substreams while the next record is a BOF and stops at anything else, answering the bytes
// read up to there. Type 5, the globals, must come first and only once. Type 16, a worksheet,
// needs the globals read before it, and any other type is skipped whole. A read of zero or fewer
// bytes fails, which also keeps the loop from stalling.
int CXlsWorkbook::ParseWorkbookStream(const unsigned char* data, size_t length)
{
    size_t position = 0;
    bool globalsRead = false;
    while (position < length)
    {
        if (YExcel::Record::PeekType(data + position, length - position) != YExcel::kBofType)
            break;
        YExcel::BOF bof;
        if (bof.ReadFromBuffer(data + position, length - position) < 0)
            return -1;
        int consumed;
        if (bof.m_substreamType == 5)
        {
            // The globals come first, once.
            if (globalsRead)
                return -1;
            consumed = m_globals.ReadFromBuffer(data + position, length - position);
            globalsRead = true;
        }
        else if (bof.m_substreamType == 16)
        {
            if (!globalsRead)
                return -1;
            m_sheetRecords.emplace_back();
            // Only when the facades keep pace with the records, so the new facade's index is that
            // of its record set.
            if (m_fillGridWhileParsing && m_sheets.size() + 1 == m_sheetRecords.size())
            {
                // Each row block's cells go to the grid as soon as the block is read: the
                // records of the whole sheet are never in memory at once.
                m_sheets.emplace_back(this, static_cast<int>(m_sheetRecords.size() - 1));
                CXlsWorksheet& facade = m_sheets.back();
                // The sink holds a reference to the facade, used only during this ReadFromBuffer
                // call; a later emplace_back may move the facade.
                const std::function<bool(YExcel::Worksheet::CellTable::RowBlock&)> sink =
                    [&facade](YExcel::Worksheet::CellTable::RowBlock& block) { return facade.LoadRowBlock(block); };
                consumed = m_sheetRecords.back().ReadFromBuffer(data + position, length - position, sink);
            }
            else
            {
                consumed = m_sheetRecords.back().ReadFromBuffer(data + position, length - position);
            }
        }
        else
        {
            consumed = YExcel::Record::SkipSubstream(data + position, length - position);
        }
        if (consumed <= 0)
            return -1;
        position += static_cast<size_t>(consumed);
    }
    // A stream with no globals fails even if it was read to its end.
    return globalsRead ? static_cast<int>(position) : -1;
}
