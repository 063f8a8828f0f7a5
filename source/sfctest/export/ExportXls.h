// The Excel 97-2003 workbook of an export: one sheet with the column titles
// in its third row, one row per ticked row numbered 1, 2, 2.1 ..., the
// drawing's extra objects numbered on, and the comment lines after two empty
// rows. Every cell is text. Windowless.
#pragma once

#include "ExportRowSource.h"

class CXlsWorkbook;

// Makes `workbook` a new one-sheet workbook holding the export; `titles` are
// the six column titles. False, with the sheet left empty, when the export
// needs more rows than a sheet holds.
bool FillExportWorkbook(CXlsWorkbook& workbook, const ExportRowSource& rows, const ExportXmlSettings& settings,
                        const CString (&titles)[6]);
