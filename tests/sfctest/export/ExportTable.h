// Export rows held in a plain table, standing where the export grid stands.
#pragma once

#include <vector>

#include "ExportXml.h"

// One grid row: item tells an item row from a child row, ticked is the row's own box, text holds
// the five column texts by column index, and heading is its number text such as "1" or "1.1".
struct TableRow
{
    bool item;
    bool ticked;
    const char* text[5];
    const char* heading = "";
};

class ExportTable : public ExportRowSource
{
public:
    explicit ExportTable(std::vector<TableRow> rows) : m_rows(std::move(rows)) {}
    int GetRowCount() const override { return static_cast<int>(m_rows.size()); }
    bool IsItemRow(int row) const override { return m_rows[row].item; }
    bool IsRowTicked(int row) const override { return m_rows[row].ticked; }
    bool IsColumnTicked(int column) const override { return m_columns[column]; }
    CString GetText(int column, int row) const override { return m_rows[row].text[column]; }
    CString GetHeading(int row) const override { return m_rows[row].heading; }

    // Heading boxes of columns 0 to 4, all ticked until a test clears one. Rows and columns are
    // indexed unchecked, so callers keep them in range.
    bool m_columns[5] = {true, true, true, true, true};

private:
    std::vector<TableRow> m_rows;
};
