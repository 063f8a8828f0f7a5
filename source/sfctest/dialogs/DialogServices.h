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

class CSdsUndoGroup;
// Closes the undo group of a dialog's work that stays whatever the host
// answers: false, and nothing raised, when the host refuses the close for
// good. The caller tells the user (TellUndoGroupNotClosed) once the group's
// end has tried the close once more.
bool EndUndoGroupKeepingWork(CSdsUndoGroup& undo);
void TellUndoGroupNotClosed(HWND owner);

class CPutBackLeft;
// Tells the user that a dialog's work failed and that the host refused to
// take back part of it: what is left (CPutBackRefusedException).
void TellPutBackRefused(HWND owner, const CPutBackLeft& left);
