// The Athenasoft NORMA estimate (.ath) of an export: a fixed estimate header
// of 47 lines, then one position block per ticked row and per extra object of
// the drawing. Windows-1250 text with CR LF line ends. Windowless.
#pragma once

#include <ctime>

#include "ExportRowSource.h"

// `product` is the program's name and version for the "pr=" line; `now` the
// local time of writing.
CString BuildExportAth(const ExportRowSource& rows, const ExportXmlSettings& settings, const CString& product,
                       const std::tm& now);
