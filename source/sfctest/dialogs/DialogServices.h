// What the dialogs take from the plug-in around them: the configured number
// of decimals. The application object installs its source when it loads;
// without one, two decimals.
#pragma once

#include <functional>

#include "afxstr.h"
#include "afxwin.h"

#include "SdsException.h"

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

// A dialog's work takes itself back when the host refuses one of its calls
// and raises a plain CSdsException once that is done whole; a failure of a
// kind of its own (a close refused over work that stays, a put-back that
// stays refused) says more than that, and is reported as its kind.
bool IsRefusalTakenBack(const CSdsException* failure);
// Tells the user that the CAD program refused a change of the dialog's work:
// taken back whole, the text, which names what stays unchanged; otherwise
// that part of the change may have stayed in the drawing.
void TellWorkRefused(HWND owner, UINT unchangedText, bool takenBackWhole = true);

// Runs one step of taking a dialog's work back: false, the failure dropped,
// when the host refused it (the next step is tried all the same).
template <class Step>
bool TryTakeBackStep(Step step)
{
    try
    {
        step();
        return true;
    }
    catch (CSdsException* e)
    {
        e->Delete();
        return false;
    }
}

// Runs a dialog's work that takes itself back when the host refuses it: true
// when it went through; false, the user told, when a refusal was taken back
// (whole unless takenBackWhole says otherwise by then). Failures of other
// kinds go on.
template <class Work>
bool RunTellingRefusal(HWND owner, UINT unchangedText, Work work, const bool* takenBackWhole = nullptr)
{
    try
    {
        work();
        return true;
    }
    catch (CSdsException* e)
    {
        if (!IsRefusalTakenBack(e))
            throw;
        e->Delete();
    }
    TellWorkRefused(owner, unchangedText, !takenBackWhole || *takenBackWhole);
    return false;
}

class CPutBackLeft;
// Tells the user that a dialog's work failed and that the host refused to
// take back part of it: what is left (CPutBackRefusedException).
void TellPutBackRefused(HWND owner, const CPutBackLeft& left);
