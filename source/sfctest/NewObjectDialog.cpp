// The new take-off object dialog as the measuring commands ask it: the
// variant of the command's kind, modal over the host's main window, its
// results copied out after OK.
#include "InsertObjectDlg.h"
#include "NewObjectAnswers.h"
#include "SdsApp.h"

namespace
{
void CopyCommonResults(const CInsertObjectDlg& dlg, NewObjectAnswers& answers)
{
    answers.name = dlg.m_name;
    answers.description = dlg.m_description;
    answers.sign = dlg.m_sign == -1 ? -1 : 1;
    answers.extraParameters = dlg.m_extraParameters;
}
} // namespace

intptr_t AskNewObject(NewObjectDialogKind kind, NewObjectAnswers& answers)
{
    CWnd* parent = CWnd::FromHandle(GetHostMainWindow());
    switch (kind) {
    case NEW_OBJECT_DIALOG_HEIGHT: {
        CInsertObject3DDlg dlg(parent);
        const INT_PTR result = dlg.DoModal();
        if (result == IDOK) {
            CopyCommonResults(dlg, answers);
            answers.height = dlg.m_height;
            answers.heightText = dlg.m_heightText;
        }
        return result;
    }
    case NEW_OBJECT_DIALOG_SLOPE: {
        CInsertObjectGDlg dlg(parent);
        const INT_PTR result = dlg.DoModal();
        if (result == IDOK) {
            CopyCommonResults(dlg, answers);
            answers.slopeCoefficient = dlg.m_slopeCoefficient;
        }
        return result;
    }
    default: {
        CInsertObject2DDlg dlg(parent);
        const INT_PTR result = dlg.DoModal();
        if (result == IDOK)
            CopyCommonResults(dlg, answers);
        return result;
    }
    }
}
