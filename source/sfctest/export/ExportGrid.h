// The export dialog's grid: one row per exported item or child row, a row
// choice box per row and a column choice box per heading. Item rows and their
// child rows stay ticked consistently; nothing is edited in place.
#pragma once

#include <map>
#include <utility>
#include <vector>

#include "UGExpandType.h"
#include "ExportRows.h"
#include "ExportRowSource.h"
#include "GridCtrl.h"
#include "TakeoffCodes.h"

// The built-in cell types the grid registers first.
constexpr int EXPORT_CELLTYPE_DROPLIST = 1;
constexpr int EXPORT_CELLTYPE_CHECKBOX = 2;
constexpr int EXPORT_CHECKBOX_STYLE = 0x1100;
constexpr int EXPORT_CHECKBOX_THREE_STATES = 0x2000;
constexpr int EXPORT_EVENT_LIST_SELECTED = 103;

class ExportGrid : public GridCtrl
{
public:
    ExportGrid();
    ~ExportGrid() override;

    void OnGridCreated() override;
    int OnCanChangeCurrentCell(int, int, int, int) override { return 1; }
    int OnCanResizeColumn(int column) override;
    void OnCellAreaKeyDown(UINT* key, int processed) override;
    void OnCellRead(int, int, CUGCell*) override {}
    int OnCellTypeEvent(int typeIndex, int column, int row, int message, LONG_PTR param) override;
    int OnEditBegin(int column, int row, CWnd** editor) override { return 0; }
    void OnCellClick(int column, int row, int down, RECT* rect, POINT* point, int processed) override;
    // Never reached while editing is refused: a formula is checked and its
    // value shown, and the accepted text reaches the rows the row stands for.
    int OnEditEnd(int column, int row, CWnd* editor, const char* text, int cancelled) override;

    // Restate every row whose unit cell offers units, or one row, in the
    // unit: rebuilt from its take-off object's record in the drawing.
    void SetUnitForMarkedRows(const CString& unit);
    void RecalcRowForUnit(int column, int row, const CString& unit);

    // The manual grouping's marking column after the unit column.
    bool HasMarkColumn() { return GetColumnCount() > kColumnCount; }

    void SetCheck(int column, int row, bool state);
    bool GetCheck(int column, int row);

    // Item rows carry an item marker in the description column; any other
    // row is a child of the nearest item row above it.
    bool IsItemRow(int row);
    // The marker of a row; 0 for a row that does not exist.
    int GetRowMarker(int row);

    CUGExpandType& GetExpandType() { return m_expandType; }
    int GetExpandTypeIndex() const { return m_expandTypeIndex; }
    void SetPrecisionText(const CString& text) { m_precisionText = text; }
    const CString& GetPrecisionText() const { return m_precisionText; }
    void SetResizeFlag(int column, bool flag);

    static const int kColumnCount = EXPORT_DATA_COLUMN_COUNT;

    // A row's take-off insert: a cell keeps only a 32-bit user value, and a
    // 64-bit host's entity names are wider, so the heading cell keeps the
    // name's number in the grid's table of names (0: no insert).
    int KeepEntityName(const intptr_t entity[2]);
    void EntityNameOf(int number, intptr_t entity[2]) const;

private:
    using NameWords = std::pair<intptr_t, intptr_t>;
    std::vector<NameWords> m_entityNames;
    std::map<NameWords, int> m_entityNumbers;

    int m_initialRowCount = 1;
    int m_columnCount = kColumnCount;
    CUGExpandType m_expandType;
    int m_expandTypeIndex = -1;
    CString m_precisionText;
    unsigned char m_resizeFlags[kColumnCount] = {1, 1, 1, 1, 1};
};

// What the writers read of the grid: rows, markers, boxes and texts.
class ExportGridRows : public ExportRowSource
{
public:
    explicit ExportGridRows(ExportGrid& grid) : m_grid(grid)
    {
        // The heading boxes stay as they are while a file is written; read
        // once, they do not send the grid back to its top row for every cell.
        for (int c = 0; c < kColumns; ++c)
            m_columns[c] = grid.GetCheck(c, -1);
    }
    int GetRowCount() const override { return m_grid.GetRowCount(); }
    bool IsItemRow(int row) const override { return (RowFacts(row) & kItem) != 0; }
    bool IsRowTicked(int row) const override { return (RowFacts(row) & kTicked) != 0; }
    bool IsColumnTicked(int column) const override { return column >= 0 && column < kColumns && m_columns[column]; }
    CString GetText(int column, int row) const override
    {
        CString text;
        m_grid.CopyCellText(column, row, &text);
        return text;
    }
    CString GetHeading(int row) const override { return GetText(EXPORT_COLUMN_HEADING, row); }

private:
    static const int kColumns = ExportGrid::kColumnCount;
    enum : unsigned char
    {
        kKnown = 1,
        kItem = 2,
        kTicked = 4,
    };
    // A row's kind and box, read from the grid once: the writers ask for
    // them more than once a row, and the grid stays as it is while they run.
    unsigned char RowFacts(int row) const
    {
        if (row < 0 || row >= m_grid.GetRowCount())
            return static_cast<unsigned char>((m_grid.IsItemRow(row) ? kItem : 0) |
                                              (m_grid.GetCheck(EXPORT_COLUMN_TICK, row) ? kTicked : 0));
        if (m_facts.size() != static_cast<size_t>(m_grid.GetRowCount()))
            m_facts.assign(static_cast<size_t>(m_grid.GetRowCount()), 0);
        unsigned char& facts = m_facts[static_cast<size_t>(row)];
        if (!(facts & kKnown))
            facts = static_cast<unsigned char>(kKnown | (m_grid.IsItemRow(row) ? kItem : 0) |
                                               (m_grid.GetCheck(EXPORT_COLUMN_TICK, row) ? kTicked : 0));
        return facts;
    }

    ExportGrid& m_grid;
    bool m_columns[kColumns] = {};
    mutable std::vector<unsigned char> m_facts;
};
