#include "TakeoffCommands.h"

#include "ExportDlg.h"
#include "ExtraObjectsDlg.h"
#include "GradientRatesTreeDlg.h"
#include "ListsListDlg.h"
#include "ObjectPropertiesDlg.h"
#include "ObjectsListDlg.h"
#include "SdsBlockInst.h"
#include "SdsRecord.h"
#include "TakeoffCodes.h"
#include "TakeoffRecordStorage.h"
#include "SdsApp.h"

// TODO(tarvelonium): the configuration, layers manager, help and about;
// meanwhile each ends at once, as a command the user cancelled does.
bool CTakeoffCommands::ShowConfiguration() { return false; }
bool CTakeoffCommands::ShowLayersManager() { return false; }
bool CTakeoffCommands::ShowHelp() { return false; }
bool CTakeoffCommands::ShowAbout() { return false; }

// "c:qmk_export": the export dialog over the host's main window; whatever
// the export did, the command itself succeeded.
bool CTakeoffCommands::ShowExport()
{
    CExportDlg dialog(AfxGetApp() ? AfxGetApp()->GetMainWnd() : nullptr);
    dialog.DoModal();
    return true;
}

// The slope-rate table, kept in edit mode; what the dialog answers is not
// needed here.
bool CTakeoffCommands::ShowGradientRates()
{
    CGradientRatesTreeDlg dlg(CWnd::FromHandle(GetHostMainWindow()));
    dlg.DoModal();
    return true;
}

// Only a take-off object's insert gets the dialog; whatever the user does in
// it, the entity was one.
bool CTakeoffCommands::ShowObjectProperties(const sds_name entity)
{
    CObjectPropertiesDlg dlg(CWnd::FromHandle(GetHostMainWindow()));
    const CSdsEntityName name(entity);
    if (name.IsNull())
        return false;
    CSdsBlockInst insert;
    CSdsRecord stored;
    if (!OpenTyped(name, insert) || !ReadStoredRecord(insert, RECORD_TYPE_OBJECT, stored))
        return false;
    dlg.m_insertName = name;
    dlg.DoModal();
    return true;
}

// "c:qmk_lists": the object lists; the dialog stores its changes itself.
bool CTakeoffCommands::ShowLists()
{
    CListsListDlg dlg(CWnd::FromHandle(GetHostMainWindow()));
    dlg.DoModal();
    return true;
}

// "c:qmk_extraobj": the drawing's notebook; the dialog stores it itself.
bool CTakeoffCommands::ShowExtraObjects()
{
    CExtraObjectsDlg dlg(CWnd::FromHandle(GetHostMainWindow()));
    dlg.DoModal();
    return true;
}

// "c:qmk_objlist": the objects of a list; the dialog stores its changes itself.
bool CTakeoffCommands::ShowObjectsList()
{
    CObjectsListDlg dlg(CWnd::FromHandle(GetHostMainWindow()));
    dlg.DoModal();
    return true;
}
