// The "Workbook" stream of a save, written from the cells straight into its final buffer:
// no record object per cell and no copy of a text. Every shared string is found through
// one hash of the cell's own text, remembered for the second pass that writes the cells.
// Which records the cells take comes from XlsCellRuns, as for the workbook's records: the
// bytes are those of the records built from the same cells.
#pragma once

#include "XlsCellRuns.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class CXlsCell;
class CXlsWorkbook;
class CXlsWorksheet;

class CXlsStreamWriter
{
public:
    explicit CXlsStreamWriter(CXlsWorkbook& workbook);

    // Finds the shared strings and the place of every record; answers the stream's size.
    uint64_t Plan();
    // Writes the planned stream into buffer (Plan's size); answers the bytes written.
    uint64_t Write(unsigned char* buffer);

private:
    struct Text
    {
        const CXlsCell* cell; // the first cell holding it
        uint32_t length;
        bool wide;        // held as UTF-16 (the same text held 8-bit is another string)
        bool writtenWide; // a character beyond Latin-1
    };
    struct SheetPlan
    {
        XlsCellRuns::SheetPlan cells;
        std::vector<uint32_t> dbCellPositions; // in the stream
        uint64_t start = 0;                    // the sheet's BOF in the stream
        uint64_t size = 0;
    };
    uint32_t SharedIndex(const CXlsCell& cell);
    uint32_t TextBytes(const Text& text) const;
    uint32_t WriteText(const Text& text, unsigned char* out) const;
    uint64_t WriteSharedStrings(unsigned char* out);

    CXlsWorkbook& m_workbook;
    std::vector<Text> m_texts;
    std::vector<uint32_t> m_hashes;      // of m_texts, kept for growing m_slots
    std::vector<uint32_t> m_slots;       // open addressing over m_texts, 0 empty, else index + 1
    std::vector<uint32_t> m_cellStrings; // the string of every text cell, in save order
    uint32_t m_totalCount = 0;
    std::vector<uint32_t> m_boundaries;
    uint32_t m_sstDataSize = 0;
    uint64_t m_globalsSize = 0;
    std::vector<SheetPlan> m_sheets;
};
