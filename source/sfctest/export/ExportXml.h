// The XML form of an export: what the export dialog's grid holds and says is
// ticked, plus the drawing's extra objects and comment lines, as one
// Windows-1250 document whose data sits in "value" attributes. Windowless,
// so it builds and is tested natively too.
#pragma once

#include <vector>

#include "afxstr.h"

// Export rows as the writers see them: the grid behind the dialog, or a
// table in tests. Columns 0 to 4: name, description, formula, value, unit.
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

struct ExportExtraObject
{
    int type = 0;
    CString name;
    CString description;
    CString expression;
    double value = 0.0;
    CString unit;
};

struct ExportXmlSettings
{
    bool hideColumn[5] = {false, false, false, false, false};
    bool extraParameters = true;
    bool extraObjects = true;
    bool comments = true;
    CString precision = "2";
    std::vector<ExportExtraObject> drawingExtraObjects;
    std::vector<CString> commentLines;
};

// The decimals an export precision text stands for: 0 to 15 written in
// digits alone; any other text means 2.
int GetExportPrecisionDigits(const char* precision);

// The text of column `column` in `row`: empty when the column is hidden by the
// settings or its heading box is unticked.
CString GetExportColumnText(const ExportRowSource& rows, const ExportXmlSettings& settings,
                            int column, int row);

CString BuildExportXml(const ExportRowSource& rows, const ExportXmlSettings& settings);
