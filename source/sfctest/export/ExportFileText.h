// What the text export files share: numbers written with a point whatever the
// process's locale, texts kept from splitting a line or a field, and the
// moment of writing as the files show it. Windowless.
#pragma once

#include <ctime>

#include "afxstr.h"

// The moment an export file is written, in local time; tests fix it.
typedef std::tm (*ExportClock)();
std::tm GetLocalExportTime();

// "%.*f" with a point as the decimal separator in every locale.
CString FormatExportNumber(double value, int digits);

// A text fit for one line of a text file: carriage returns, line feeds and
// tabs become blanks, and with `bars` the field separator "|" too.
CString FlattenExportText(const CString& text, bool bars);

// strftime of the moment; empty when the result needs more than 127 characters.
CString FormatExportTime(const std::tm& moment, const char* format);
