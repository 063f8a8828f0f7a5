// The ZUZIA bill of quantities (.zpr) of an export: a header, one line per
// ticked row ("|" item lines, "?" child lines), the drawing's extra objects,
// "\" comment lines, the scale factor and the precision, and a closing
// block. Windows-1250 text with CR LF line ends. Windowless.
#pragma once

#include <ctime>

#include "ExportRowSource.h"

// `scaleFactor` is the drawing's scale factor (one the scale rule refuses
// is written as 1.0);
// `now` the local time of writing.
CString BuildExportZpr(const ExportRowSource& rows, const ExportXmlSettings& settings, double scaleFactor,
                       const std::tm& now);
