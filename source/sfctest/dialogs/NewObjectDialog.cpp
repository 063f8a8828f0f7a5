// The new take-off object dialog as the measuring commands ask it: the
// variant of the command's kind, modal over the host's main window, its
// results copied out after OK.
#include "NewObjectDialog.h"

#include "InsertObjectDlg.h"
#include "SdsApp.h"

namespace
{
// Runs the dialog modally without or with the sign choice; after OK the
// answers the variants share are copied out, the caller adds its variant's.
INT_PTR AskCommon(CInsertObjectDlg& dlg, bool hideSign, NewObjectAnswers& answers)
{
    dlg.m_hideSign = hideSign;
    const INT_PTR result = dlg.DoModal();
    if (result == IDOK)
    {
        answers.name = dlg.m_name;
        answers.description = dlg.m_description;
        answers.sign = !dlg.m_hideSign && dlg.m_sign == -1 ? -1 : 1;
        answers.extraParameters = dlg.m_extraParameters;
    }
    return result;
}
} // namespace

intptr_t ShowNewObjectDialog(NewObjectDialogKind kind, NewObjectAnswers& answers, bool hideSign)
{
    CWnd* parent = CWnd::FromHandle(GetHostMainWindow());
    switch (kind)
    {
    case NEW_OBJECT_DIALOG_HEIGHT: {
        CInsertObject3DDlg dlg(parent);
        const INT_PTR result = AskCommon(dlg, hideSign, answers);
        if (result == IDOK)
        {
            answers.height = dlg.m_height;
            answers.heightText = dlg.m_heightText;
        }
        return result;
    }
    case NEW_OBJECT_DIALOG_SLOPE: {
        CInsertObjectGDlg dlg(parent);
        const INT_PTR result = AskCommon(dlg, hideSign, answers);
        if (result == IDOK)
            answers.slopeCoefficient = dlg.m_slopeCoefficient;
        return result;
    }
    case NEW_OBJECT_DIALOG_TRAPEZOID: {
        CInsertObject4DDlg dlg(parent);
        const INT_PTR result = AskCommon(dlg, hideSign, answers);
        if (result == IDOK)
        {
            answers.startHeight = dlg.m_startHeight;
            answers.endHeight = dlg.m_endHeight;
        }
        return result;
    }
    default: {
        CInsertObject2DDlg dlg(parent);
        return AskCommon(dlg, hideSign, answers);
    }
    }
}
