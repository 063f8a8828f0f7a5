/*
 * Turns export settings into the key/text pairs of the defaults section and back, through one
 * table, kKeys. Each table row names its key and its kind, and says where its value lives in
 * ExportSettings. FormatExportDefaults walks the table in order and writes every key.
 * ApplyExportDefaults walks it again: it asks the caller's lookup for each key and takes only a
 * text that passes the check for that kind. A bad or missing entry therefore leaves its setting as
 * it was.
 */
#include "ExportDefaults.h"

#include <cstdlib>

#include "TakeoffCodes.h"

namespace
{
// TYPE and GROUPING rows go through number. A FLAG row goes through hideColumn[column] when column
// is 0 or more, and through flag otherwise. PRECISION uses neither pointer and goes to
// settings.precision directly.
struct DefaultsKey
{
    enum Kind
    {
        TYPE,
        GROUPING,
        PRECISION,
        FLAG,
    };
    const char* name;
    Kind kind;
    int ExportSettings::*number;
    bool ExportSettings::*flag;
    int column; // hide flags: the column, else -1
};

// The keys in the order written; one table for writing and reading.
const DefaultsKey kKeys[] = {
    {"ExportType", DefaultsKey::TYPE, &ExportSettings::exportType, nullptr, -1},
    {"GroupingType", DefaultsKey::GROUPING, &ExportSettings::groupingType, nullptr, -1},
    {"Precision", DefaultsKey::PRECISION, nullptr, nullptr, -1},
    {"ExportExtraParameters", DefaultsKey::FLAG, nullptr, &ExportSettings::extraParameters, -1},
    {"ExportExtraObjects", DefaultsKey::FLAG, nullptr, &ExportSettings::extraObjects, -1},
    {"ExportComments", DefaultsKey::FLAG, nullptr, &ExportSettings::comments, -1},
    {"NameColumn", DefaultsKey::FLAG, nullptr, nullptr, 0},
    {"DescriptionColumn", DefaultsKey::FLAG, nullptr, nullptr, 1},
    {"MeasureColumn", DefaultsKey::FLAG, nullptr, nullptr, 2},
    {"MeasureValueColumn", DefaultsKey::FLAG, nullptr, nullptr, 3},
    {"UnitColumn", DefaultsKey::FLAG, nullptr, nullptr, 4},
};

// The writable form, used when applying; the const overload below serves formatting. A FLAG row
// must have a column or a flag pointer, as every table row does.
bool& FlagOf(ExportSettings& settings, const DefaultsKey& key)
{
    return key.column >= 0 ? settings.hideColumn[key.column] : settings.*key.flag;
}

bool FlagOf(const ExportSettings& settings, const DefaultsKey& key)
{
    return key.column >= 0 ? settings.hideColumn[key.column] : settings.*key.flag;
}

// A whole number written in digits, with an optional minus sign.
bool ParseCode(const CString& text, int& code)
{
    const char* p = text.GetString();
    if (*p == '-')
        ++p;
    // Rejects empty text, a lone '-', and text longer than 10 characters (the minus counts).
    // Example: "-42" passes, while "4-2" fails at the digit check below.
    if (*p == '\0' || text.GetLength() > 10)
        return false;
    for (; *p; ++p)
        if (*p < '0' || *p > '9')
            return false;
    code = std::atoi(text.GetString());
    return true;
}
} // namespace

bool IsExportTypeCode(int code)
{
    // Built once with null writers, as only the codes matter here: a code is valid when the export
    // type table has an entry for it.
    static const ExportTypeTable<std::nullptr_t> types = MakeExportTypes(nullptr, nullptr, nullptr, nullptr);
    return FindExportType(types, code) != nullptr;
}

bool IsGroupingCode(int code)
{
    // Every code from GROUPING_NONE to GROUPING_MANUAL inclusive is accepted.
    return code >= GROUPING_NONE && code <= GROUPING_MANUAL;
}

bool IsExportPrecisionText(const CString& text)
{
    // One or two digits only: "7" and "15" pass, "16" fails the limit below, and "007" or "-1"
    // fail here or at the digit check.
    if (text.IsEmpty() || text.GetLength() > 2)
        return false;
    for (int i = 0; i < text.GetLength(); ++i)
        if (text[i] < '0' || text[i] > '9')
            return false;
    return std::atoi(text.GetString()) <= 15;
}

std::vector<std::pair<CString, CString>> FormatExportDefaults(const ExportSettings& settings)
{
    std::vector<std::pair<CString, CString>> pairs;
    for (const DefaultsKey& key : kKeys)
    {
        CString text;
        switch (key.kind)
        {
        case DefaultsKey::TYPE:
        case DefaultsKey::GROUPING:
            // Codes are written as plain decimal integers, the form ParseCode reads back.
            text.Format("%d", settings.*key.number);
            break;
        case DefaultsKey::PRECISION:
            text = settings.precision;
            break;
        case DefaultsKey::FLAG:
            // Flags are written as "1" or "0".
            text = FlagOf(settings, key) ? "1" : "0";
            break;
        }
        pairs.emplace_back(key.name, text);
    }
    return pairs;
}

void ApplyExportDefaults(ExportSettings& settings, const std::function<bool(const char* key, CString& value)>& lookup)
{
    for (const DefaultsKey& key : kKeys)
    {
        CString text;
        // A key the lookup does not find leaves its setting untouched.
        if (!lookup(key.name, text))
            continue;
        int code = 0;
        switch (key.kind)
        {
        case DefaultsKey::TYPE:
            if (ParseCode(text, code) && IsExportTypeCode(code))
                settings.*key.number = code;
            break;
        case DefaultsKey::GROUPING:
            if (ParseCode(text, code) && IsGroupingCode(code))
                settings.*key.number = code;
            break;
        case DefaultsKey::PRECISION:
            if (IsExportPrecisionText(text))
                settings.precision = text;
            break;
        case DefaultsKey::FLAG:
            // Any text except exactly "0" sets the flag, so "", "no" and "00" all turn it on.
            FlagOf(settings, key) = text.Compare("0") != 0;
            break;
        }
    }
}
