// The XML form of an export: what the export dialog's grid holds and says is
// ticked, plus the drawing's extra objects and comment lines, as one
// Windows-1250 document whose data sits in "value" attributes. Windowless,
// so it builds and is tested natively too.
#pragma once

#include "ExportRowSource.h"

CString BuildExportXml(const ExportRowSource& rows, const ExportXmlSettings& settings);
