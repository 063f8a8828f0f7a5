// A drawing's export settings as one value: its document record keeps it and
// gives and takes it whole; the export dialog, its options and the user's
// defaults work on it. Windowless.
#pragma once

#include "TakeoffCodes.h"
#include "afxstr.h"

// The name, description, measure, value and unit columns of an export.
constexpr int EXPORT_SETTINGS_COLUMN_COUNT = 5;

struct ExportSettings
{
    // The built-in values: XML, no grouping, two decimals, all extra data,
    // no hidden column.
    int exportType = EXPORT_TYPE_XML;
    int groupingType = GROUPING_NONE;
    // Kept as stored; GetExportPrecisionDigits tells the decimals it stands for.
    CString precision = "2";
    bool extraParameters = true;
    bool extraObjects = true;
    bool comments = true;
    // true = the column is left out of the export.
    bool hideColumn[EXPORT_SETTINGS_COLUMN_COUNT] = {false, false, false, false, false};

    bool operator==(const ExportSettings& other) const;
    bool operator!=(const ExportSettings& other) const { return !(*this == other); }
};

inline bool ExportSettings::operator==(const ExportSettings& other) const
{
    for (int c = 0; c < EXPORT_SETTINGS_COLUMN_COUNT; ++c)
        if (hideColumn[c] != other.hideColumn[c])
            return false;
    return exportType == other.exportType && groupingType == other.groupingType && precision == other.precision &&
           extraParameters == other.extraParameters && extraObjects == other.extraObjects && comments == other.comments;
}
