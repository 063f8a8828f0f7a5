// What every export writer reads: the rows (the grid behind the dialog, or a
// table in tests), the settings of the drawing's record copy with its extra
// objects and comment lines, and the rule that says which column texts a
// file gets. Windowless.
#pragma once

#include <vector>

#include "ExportRows.h"
#include "ExportSettings.h"
#include "afxstr.h"

// Export rows as the writers see them; columns are the ExportColumn data
// columns, EXPORT_COLUMN_NAME to EXPORT_COLUMN_UNIT.
class ExportRowSource
{
public:
    virtual ~ExportRowSource() = default;
    virtual int GetRowCount() const = 0;
    // Item rows start an object; every other row is a child of the item above.
    virtual bool IsItemRow(int row) const = 0;
    virtual bool IsRowTicked(int row) const = 0;
    virtual bool IsColumnTicked(int column) const = 0;
    virtual CString GetText(int column, int row) const = 0;
    // The row's number as the grid shows it ("3", "3.1").
    virtual CString GetHeading(int row) const = 0;
};

// A drawing-level extra object holds what an object's parameter holds.
using ExportExtraObject = ExportParameterValues;

static_assert(EXPORT_SETTINGS_COLUMN_COUNT == EXPORT_DATA_COLUMN_COUNT, "a hide flag for each data column");

// What a writer reads of the record copy: its export settings, its extra
// objects and its comment lines.
struct ExportXmlSettings : ExportSettings
{
    ExportXmlSettings() = default;
    explicit ExportXmlSettings(const ExportSettings& settings) : ExportSettings(settings) {}

    std::vector<ExportExtraObject> drawingExtraObjects;
    std::vector<CString> commentLines;
};

// The extra objects a file gets when the settings export them: the user's,
// each whose measure is in range. The others are left out, and the user told
// how many.
bool IsExportedExtraObject(const ExportExtraObject& extra);
int CountExtraObjectsOutOfRange(const ExportXmlSettings& settings);

// The decimals an export precision text stands for: 0 to 15 written in
// digits alone; any other text means 2.
int GetExportPrecisionDigits(const char* precision);

// The text of column `column` in `row`: empty when the column is hidden by the
// settings or its heading box is unticked.
CString GetExportColumnText(const ExportRowSource& rows, const ExportXmlSettings& settings, int column, int row);
