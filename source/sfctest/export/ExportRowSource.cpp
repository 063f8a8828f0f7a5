/*
 * Decides what a writer takes from the settings: which extra objects go into the file, how many
 * user extras are left out, how many decimals a precision text means, and which column texts a row
 * gives.
 */
#include "ExportRowSource.h"

#include "TakeoffCodes.h"

bool IsExportedExtraObject(const ExportExtraObject& extra)
{
    // Only user extras whose value and formula pass the range test are exported.
    return extra.type == PARAM_TYPE_USER && IsExportParameterInRange(extra);
}

int CountExtraObjectsOutOfRange(const ExportXmlSettings& settings)
{
    // When extra objects are not exported, none count as left out.
    if (!settings.extraObjects)
        return 0;
    int count = 0;
    for (const ExportExtraObject& extra : settings.drawingExtraObjects)
        if (extra.type == PARAM_TYPE_USER && !IsExportParameterInRange(extra))
            ++count;
    return count;
}

int GetExportPrecisionDigits(const char* precision)
{
    if (!precision || !*precision)
        return 2;
    int digits = 0;
    for (const char* p = precision; *p; ++p)
    {
        if (*p < '0' || *p > '9')
            return 2;
        digits = digits * 10 + (*p - '0');
        // "12" gives 12, while "16", "-1" and "1.5" all give 2.
        if (digits > 15)
            return 2;
    }
    return digits;
}

CString GetExportColumnText(const ExportRowSource& rows, const ExportXmlSettings& settings, int column, int row)
{
    // Hide flags are indexed from the first data column, so a column's flag sits at its number
    // minus EXPORT_FIRST_DATA_COLUMN.
    if (column < EXPORT_FIRST_DATA_COLUMN || column > EXPORT_LAST_COLUMN ||
        settings.hideColumn[column - EXPORT_FIRST_DATA_COLUMN] || !rows.IsColumnTicked(column))
        return CString();
    return rows.GetText(column, row);
}
