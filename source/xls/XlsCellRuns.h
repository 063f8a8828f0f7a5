// How the cells of a sheet become cell records, decided in one place for the save and for
// the workbook's records: which records a row takes (two or more RK-able numbers of one
// kind side by side share a MULRK, a lone one is an RK, other numbers are NUMBERs, texts are
// LABELSSTs), how rows gather into blocks of 32 with a DBCELL each, and where that DBCELL's
// offsets point.
#pragma once

#include "RkNumbers.h"
#include "Worksheet.h"
#include "XlsCell.h"
#include "XlsWorksheet.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace XlsCellRuns
{
constexpr int kRowsPerBlock = 32;
// A row whose cells the block does not hold (for RowOffsets).
constexpr uint32_t kNoCells = 0xFFFFFFFFu;

// The byte sizes of the cell records, taken from the records themselves.
class RecordSizes
{
public:
    RecordSizes();
    uint32_t Label() const { return m_label; }
    uint32_t Rk() const { return m_rk; }
    uint32_t Number() const { return m_number; }
    uint32_t Row() const { return m_row; }
    uint32_t MulRk(int count);

private:
    uint32_t m_label, m_rk, m_number, m_row;
    YExcel::Worksheet::CellTable::RowBlock::CellBlock::MulRK m_mul;
};

// Visits the cell records of one row in their order:
//   visitor.Label(column, cell)            a text
//   visitor.Rk(column, rk)                 a lone RK-able number
//   visitor.Number(column, value)          a number no RK holds exactly
//   visitor.MulRk(column, count, rks)      count RK-able numbers from column on
template <class Visitor>
void VisitRow(const CXlsWorksheet& sheet, int r, Visitor& visitor)
{
    const int columns = sheet.ColumnCount();
    uint32_t values[CXlsWorksheet::kMaxColumns];
    auto runValues = [&](int c, int run, auto toRk) {
        for (int i = 0; i < run; ++i)
            values[i] = toRk(*sheet.PeekCell(r, c + i));
        return values;
    };
    for (int c = 0; c < columns;)
    {
        const CXlsCell* cell = sheet.PeekCell(r, c);
        if (!cell || cell->ValueKind() == CXlsCell::kindEmpty)
        {
            ++c;
            continue;
        }
        // How far a run of cells of the same numeric form goes.
        auto runOf = [&](auto sameForm) {
            int end = c + 1;
            while (end < columns)
            {
                const CXlsCell* next = sheet.PeekCell(r, end);
                if (!next || !sameForm(*next))
                    break;
                ++end;
            }
            return end - c;
        };
        switch (cell->ValueKind())
        {
        case CXlsCell::kindInt: {
            // Ints beyond the RK range stay exact as a NUMBER.
            if (!YExcel::IntFitsRk(cell->GetInt()))
            {
                visitor.Number(c, cell->GetInt());
                ++c;
                break;
            }
            const int run = runOf([](const CXlsCell& next) {
                return next.ValueKind() == CXlsCell::kindInt && YExcel::IntFitsRk(next.GetInt());
            });
            if (run >= 2)
                visitor.MulRk(c, run, runValues(c, run, [](const CXlsCell& x) { return YExcel::IntToRk(x.GetInt()); }));
            else
                visitor.Rk(c, YExcel::IntToRk(cell->GetInt()));
            c += run;
            break;
        }
        case CXlsCell::kindDouble: {
            const bool rkForm = YExcel::CanStoreAsRk(cell->GetDouble());
            const int run = rkForm ? runOf([](const CXlsCell& next) {
                return next.ValueKind() == CXlsCell::kindDouble && YExcel::CanStoreAsRk(next.GetDouble());
            })
                                   : 1;
            if (run >= 2)
            {
                visitor.MulRk(c, run,
                              runValues(c, run, [](const CXlsCell& x) { return YExcel::DoubleToRk(x.GetDouble()); }));
                c += run;
            }
            else
            {
                if (rkForm)
                    visitor.Rk(c, YExcel::DoubleToRk(cell->GetDouble()));
                else
                    visitor.Number(c, cell->GetDouble());
                ++c;
            }
            break;
        }
        default:
            visitor.Label(c, *cell);
            ++c;
            break;
        }
    }
}

// The cell table of one sheet as the records will lay it out.
struct SheetPlan
{
    bool anyCell = false;
    uint32_t firstRow = 0;    // of the first row with a cell record (0 without any)
    uint16_t firstColumn = 0; // of the leftmost cell record (0 without any)
    // The cell record bytes of every row of the grid; a row without any takes no ROW record.
    std::vector<uint32_t> rowBytes;
    // Per block of 32 rows, where its DBCELL begins, counted from the first block's start.
    std::vector<uint32_t> dbCellPositions;
    uint64_t cellTableSize = 0; // every block with its DBCELL

    size_t BlockCount() const { return dbCellPositions.size(); }
    size_t BlockFirstRow(size_t block) const { return static_cast<size_t>(kRowsPerBlock) * block; }
    size_t BlockEndRow(size_t block) const;
};

// The blocks' DBCELL positions and the cell table's size from the rows' bytes.
void PlaceBlocks(RecordSizes& sizes, SheetPlan& plan);

// The offsets a block's DBCELL holds, one per ROW record: the first runs from the end of
// the first ROW to the first cell, each further one from the first cell of the row before.
// rowsSize: the bytes of the block's ROW records; rowStarts: per ROW record, where its cells
// begin counted from the block's first cell record, or kNoCells when the block holds none
// of its cells.
void RowOffsets(uint32_t rowsSize, const std::vector<uint32_t>& rowStarts, std::vector<uint16_t>& offsets);

// Plans a sheet; onLabel (cell) is called for every text cell in the order of the records.
template <class OnLabel>
void PlanSheet(const CXlsWorksheet& sheet, RecordSizes& sizes, SheetPlan& plan, OnLabel onLabel)
{
    struct Measure
    {
        RecordSizes& sizes;
        OnLabel& onLabel;
        uint32_t bytes;
        int firstColumn;
        void Note(int c)
        {
            if (firstColumn < 0)
                firstColumn = c;
        }
        void Label(int c, const CXlsCell& cell)
        {
            Note(c);
            onLabel(cell);
            bytes += sizes.Label();
        }
        void Rk(int c, uint32_t)
        {
            Note(c);
            bytes += sizes.Rk();
        }
        void Number(int c, double)
        {
            Note(c);
            bytes += sizes.Number();
        }
        void MulRk(int c, int run, const uint32_t*)
        {
            Note(c);
            bytes += sizes.MulRk(run);
        }
    };
    const int rows = sheet.RowCount();
    plan = SheetPlan();
    plan.rowBytes.assign(static_cast<size_t>(rows), 0);
    uint16_t firstColumn = CXlsWorksheet::kMaxColumns;
    for (int r = 0; r < rows; ++r)
    {
        Measure measure{sizes, onLabel, 0, -1};
        VisitRow(sheet, r, measure);
        plan.rowBytes[static_cast<size_t>(r)] = measure.bytes;
        if (measure.firstColumn >= 0)
        {
            if (!plan.anyCell)
                plan.firstRow = static_cast<uint32_t>(r);
            plan.anyCell = true;
            if (measure.firstColumn < firstColumn)
                firstColumn = static_cast<uint16_t>(measure.firstColumn);
        }
    }
    plan.firstColumn = plan.anyCell ? firstColumn : 0;
    PlaceBlocks(sizes, plan);
}

} // namespace XlsCellRuns
