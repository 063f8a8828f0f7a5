/*
 * Shared services for the dialogs: a replaceable source of the decimal count, string-table
 * loading, and wrappers that turn undo-group and refusal failures into booleans and warning boxes.
 * The source lives in a function-local static, so it exists before any setter runs.
 * GetDialogPrecision accepts from it only one or two digits before FormatWithPrecision builds a
 * printf format out of them.
 */
#include "DialogServices.h"

#include <cctype>
#include <typeinfo>

#include "PutBack.h"
#include "SdsUndoGroup.h"
#include "res/resource.h"

namespace
{
std::function<CString()>& PrecisionSource()
{
    static std::function<CString()> source;
    return source;
}
} // namespace

void SetDialogPrecisionSource(std::function<CString()> source)
{
    PrecisionSource() = std::move(source);
}

CString GetDialogPrecision()
{
    // With no source installed, or one that gives anything else, the dialogs fall back to two
    // decimals.
    CString precision = PrecisionSource() ? PrecisionSource()() : CString("2");
    // The text goes into a format: only digits may reach it.
    bool digits = !precision.IsEmpty() && precision.GetLength() <= 2;
    for (int i = 0; digits && i < precision.GetLength(); ++i)
        digits = std::isdigit(static_cast<unsigned char>(precision[i])) != 0;
    return digits ? precision : CString("2");
}

CString FormatWithPrecision(double value)
{
    CString text;
    // For example, precision "3" builds "%.3f", so 1.23456 prints as "1.235".
    text.Format(CString("%." + GetDialogPrecision() + "f"), value);
    return text;
}

CString LoadDialogString(UINT id)
{
    CString text;
    text.LoadString(id);
    return text;
}

bool EndUndoGroupKeepingWork(CSdsUndoGroup& undo)
{
    try
    {
        undo.End();
    }
    catch (CSdsUndoNotClosedException* e)
    {
        // The exception arrives as a heap pointer and is deleted here; any other exception type
        // passes on to the caller.
        e->Delete();
        return false;
    }
    return true;
}

void TellUndoGroupNotClosed(HWND owner)
{
    AfxShowMessageBox(owner, LoadDialogString(IDS_UNDO_GROUP_NOT_CLOSED), DIALOG_PRODUCT_NAME, MB_OK | MB_ICONWARNING);
}

bool IsRefusalTakenBack(const CSdsException* failure)
{
    // Only the exact type counts: a derived exception, or a null pointer, gives false.
    return failure && typeid(*failure) == typeid(CSdsException);
}

void TellWorkRefused(HWND owner, UINT unchangedText, bool takenBackWhole)
{
    AfxShowMessageBox(owner, LoadDialogString(takenBackWhole ? unchangedText : IDS_REFUSED_NOT_TAKEN_BACK),
                      DIALOG_PRODUCT_NAME, MB_OK | MB_ICONWARNING);
}

void TellPutBackRefused(HWND owner, const CPutBackLeft& left)
{
    AfxShowMessageBox(owner, PutBackRefusedText(IDS_PUT_BACK_REFUSED_IN_DIALOG, left).c_str(), DIALOG_PRODUCT_NAME,
                      MB_OK | MB_ICONWARNING);
}
