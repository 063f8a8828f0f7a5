// An Excel 97-2003 workbook in memory: sheets of cells, saved as BIFF8
// records in the stream "Workbook" of a compound file, and loaded back.
// Nothing here throws or shows a message: operations answer bools or null.
#pragma once

#include "CompoundDocument.h"
#include "Workbook.h"
#include "Worksheet.h"
#include "XlsWorksheet.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CXlsWorkbook
{
public:
    CXlsWorkbook();
    explicit CXlsWorkbook(const char* path); // loads the file; check SheetCount
    ~CXlsWorkbook();
    CXlsWorkbook(const CXlsWorkbook&) = delete;
    CXlsWorkbook& operator=(const CXlsWorkbook&) = delete;

    // A fresh workbook of sheetCount sheets ("Sheet1", "Sheet2", ...); at least one.
    void CreateNew(int sheetCount);

    // Why the last save was refused.
    enum SaveError
    {
        saveDone = 0,
        saveNoSheets,   // a workbook without a sheet is no workbook
        saveTooLarge,   // the stream would pass what the file format can hold
        saveCannotWrite // the file could not be created, written or put in place
    };

    // False whenever the file was not written whole. The file is written beside the
    // target and takes its place only when whole: a refused save leaves an existing file
    // as it was.
    bool SaveToFile(const char* path);
    bool SaveToOpenFile();
    SaveError LastSaveError() const { return m_lastSaveError; }
    // False for a file that is not a workbook this library can read whole;
    // the workbook is left empty then.
    bool LoadFromFile(const char* path);

    int SheetCount() const { return static_cast<int>(m_sheets.size()); }
    // Null for an index outside the sheets.
    CXlsWorksheet* SheetAt(int index);
    CXlsWorksheet* FindSheet(const char* name);
    CXlsWorksheet* FindSheet(const char16_t* name);

    // Index -1 appends. Names are cut to the 31 characters a sheet name may have;
    // a name that a sheet already has (letter case and width aside), an empty one, one
    // holding : \ / ? * [ ] or beginning or ending with an apostrophe gives null.
    CXlsWorksheet* AddNumberedSheet(int index = -1);
    CXlsWorksheet* AddSheet(const char* name, int index = -1);
    CXlsWorksheet* AddSheet(const char16_t* name, int index = -1);
    bool RemoveSheet(int index);
    bool RemoveSheet(const char* name);
    bool RemoveSheet(const char16_t* name);
    bool RenameSheet(int index, const char* name);
    bool RenameSheet(int index, const char16_t* name);
    bool RenameSheet(const char* oldName, const char* newName);
    bool RenameSheet(const char16_t* oldName, const char16_t* newName);

    // The name of a sheet, null when it is of the other width or no such sheet.
    const char* GetSheetName(int index) const;
    const char16_t* GetSheetWideName(int index) const;
    bool GetSheetName(int index, std::string& name) const;
    bool GetSheetWideName(int index, std::u16string& name) const;

    // The whole "Workbook" stream of the cells as they stand.
    bool BuildWorkbookStream(std::vector<unsigned char>& stream);
    // The workbook from a "Workbook" stream; false (and an empty workbook) for
    // anything malformed.
    bool LoadFromStream(const unsigned char* data, size_t length);

    // The steps of a save, each usable alone.
    void BuildRecordsFromCells();
    void UpdateStreamOffsets();
    void UpdateSheetPositions();
    int WriteWorkbookStream(unsigned char* buffer);
    // Parses globals and worksheets; answers the bytes read or -1.
    int ParseWorkbookStream(const unsigned char* data, size_t length);
    void BuildExtSst();

    YExcel::Workbook& Globals() { return m_globals; }
    const YExcel::Workbook& Globals() const { return m_globals; }
    std::vector<YExcel::Worksheet>& SheetRecords() { return m_sheetRecords; }

private:
    friend class CXlsWorksheet;
    friend class CXlsStreamWriter;

    void RebuildFacades();
    // Whether a sheet has the name, letter case and width aside.
    bool HasSheetNamed(const std::u16string& name) const;
    bool CanNameSheet(const std::u16string& name) const;
    int FindSheetIndex(const char* name) const;
    int FindSheetIndex(const char16_t* name) const;
    CXlsWorksheet* InsertSheet(int index);
    void Reset();
    // The two halves of a load: the records read and checked, then the grid filled
    // from them (the records and the shared strings let go as it fills).
    bool ReadRecords(const unsigned char* data, size_t length);
    bool FillGridFromRecords();
    // The loaded texts' blocks cut to what they hold, the cells pointed at the new places.
    void TrimLoadedTexts();

    // The records for the cells as they stand and the stream's size; saveTooLarge or
    // saveNoSheets before anything is written.
    SaveError PrepareRecords(size_t& total);
    // The save's stream written straight from the cells (the same bytes).
    SaveError BuildSaveStream(std::vector<unsigned char>& stream);

    CCompoundDocument m_document;
    SaveError m_lastSaveError = saveDone;
    YExcel::Workbook m_globals;
    std::vector<YExcel::Worksheet> m_sheetRecords;
    std::vector<CXlsWorksheet> m_sheets;
    // The texts of the loaded shared strings, which the loaded cells point into.
    std::vector<char> m_loadedTexts;
    std::vector<char16_t> m_loadedWideTexts;
    // While a load parses the stream, each sheet's cells go to its grid block by block.
    bool m_fillGridWhileParsing = false;
};
