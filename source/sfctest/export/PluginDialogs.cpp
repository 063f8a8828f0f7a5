/*
 * Installs the plug-in's dialogs as callbacks: the new-object prompt, and a CommandDialogs table
 * whose entries each build a modal dialog, pass in what the command gives, run DoModal and return
 * its answer. Most entries sit over the host's main window. The export and about dialogs sit over
 * the application's main window instead.
 */
#include "PluginDialogs.h"

#include "AboutDlg.h"
#include "CloneDlg.h"
#include "CommandDialogs.h"
#include "ConfigurationDlg.h"
#include "ExportDlg.h"
#include "ExtraObjectsDlg.h"
#include "GradientRatesTreeDlg.h"
#include "LayersManagerDlg.h"
#include "ListsListDlg.h"
#include "NewObjectDialog.h"
#include "ObjectPropertiesDlg.h"
#include "ObjectsListDlg.h"
#include "SdsApp.h"

namespace
{
CWnd* HostMainWindow()
{
    return CWnd::FromHandle(GetHostMainWindow());
}

// The version and export dialogs have always sat over the application's
// main window.
CWnd* AppMainWindow()
{
    // Null when there is no application object, and the dialog then gets no parent.
    return AfxGetApp() ? AfxGetApp()->GetMainWnd() : nullptr;
}

// A dialog that needs nothing from the command, over the host's main window.
template <class Dialog>
intptr_t RunOverHost()
{
    // A fresh dialog is built on each call, so no state carries over between runs.
    Dialog dialog(HostMainWindow());
    return dialog.DoModal();
}
} // namespace

void InstallCommandDialogs()
{
    SetNewObjectPrompt(ShowNewObjectDialog);

    CommandDialogs dialogs;
    dialogs.objectsList = RunOverHost<CObjectsListDlg>;
    dialogs.configuration = RunOverHost<CConfigurationDlg>;
    dialogs.lists = RunOverHost<CListsListDlg>;
    dialogs.layersManager = RunOverHost<CLayersManagerDlg>;
    dialogs.extraObjects = RunOverHost<CExtraObjectsDlg>;
    dialogs.gradientRates = RunOverHost<CGradientRatesTreeDlg>;
    dialogs.exportTakeoff = [] {
        CExportDlg dialog(AppMainWindow());
        // The cast makes the return type intptr_t, matching the other entries.
        return static_cast<intptr_t>(dialog.DoModal());
    };
    dialogs.objectProperties = [](const CSdsEntityName& insert) {
        CObjectPropertiesDlg dialog(HostMainWindow());
        dialog.m_insertName = insert;
        return static_cast<intptr_t>(dialog.DoModal());
    };
    dialogs.clone = [](int sourceKind, int& targetKind) {
        CCloneDlg dialog(HostMainWindow());
        dialog.m_sourceKind = sourceKind;
        const intptr_t answer = dialog.DoModal();
        // targetKind is written only on IDOK, so a cancelled dialog leaves the caller's value as
        // it was.
        if (answer == IDOK)
            targetKind = dialog.m_targetKind;
        return answer;
    };
    dialogs.about = [](const CString& versionText) {
        CAboutDlg dialog(AppMainWindow());
        dialog.m_versionText = versionText;
        return static_cast<intptr_t>(dialog.DoModal());
    };
    // The table is moved in whole, so changing any entry later means building and installing a new
    // table.
    SetCommandDialogs(std::move(dialogs));
}
