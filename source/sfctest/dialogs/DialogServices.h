// What the dialogs take from the plug-in around them: the configured number
// of decimals. The application object installs its source when it loads;
// without one, two decimals.
#pragma once

#include <functional>

#include "afxstr.h"
#include "afxwin.h"

void SetDialogPrecisionSource(std::function<CString()> source);
// The decimals as text, for "%." + text + "f".
CString GetDialogPrecision();
// The value printed with the configured decimals.
CString FormatWithPrecision(double value);

// The caption of the dialogs' own message boxes.
const char* const DIALOG_PRODUCT_NAME = "Kormavent-Quantara";

// A text of the string table (of the resource module).
CString LoadDialogString(UINT id);
