// The export settings of a drawing as the user's defaults keep them: eleven
// texts of the settings file's section "EXPORT_CONFIGURATION", written and
// read through one table, and the built-in values that a reset restores.
#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "ExportSettings.h"
#include "ExportTypes.h"
#include "afxstr.h"

constexpr char EXPORT_DEFAULTS_SECTION[] = "EXPORT_CONFIGURATION";

bool IsGroupingCode(int code);
// A precision the settings take: 0 to 15 written in digits alone.
bool IsExportPrecisionText(const CString& text);

// The section's keys with their texts, in the order they are written.
std::vector<std::pair<CString, CString>> FormatExportDefaults(const ExportSettings& settings);

// Applies the keys the lookup finds (it answers false for a missing key). A
// type or grouping is taken only when it is one of the codes, a precision
// only when it is 0 to 15 in digits; a flag is true unless its text is "0".
// Anything else keeps the value the settings had.
void ApplyExportDefaults(ExportSettings& settings, const std::function<bool(const char* key, CString& value)>& lookup);
