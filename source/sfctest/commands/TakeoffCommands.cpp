#include "TakeoffCommands.h"

#include "CommandDialogs.h"
#include "SdsBlockInst.h"
#include "SdsRecord.h"
#include "TakeoffCodes.h"
#include "TakeoffRecordStorage.h"
#include "SdsApp.h"
#include "TextUtilities.h"
#include "res/resource.h"

namespace
{
// Relative: the host looks for it where it keeps the plug-in's files.
const char kHelpFile[] = "tarvelonium\\Kormavent-Quantara.chm";
} // namespace

// "c:qmk_help": the host finds the help file from its relative path and shows
// it; when it cannot, it answers an error and tells the user nothing, so the
// user is told here. Nothing of the drawing is at stake.
bool CTakeoffCommands::ShowHelp()
{
    if (sds_help(NarrowToWide(kHelpFile).c_str(), L"", 0) != SDS_OK)
        ShowResMessageBox(IDS_HELP_NOT_FOUND, kHelpFile);
    return true;
}

// "c:qmk_ver": the version dialog over the host's main window.
bool CTakeoffCommands::ShowAbout()
{
    std::string version;
    LoadAppString(IDS_VERSION_TEXT, version);
    OpenCommandDialog(GetCommandDialogs().about, CString(version.c_str()));
    return true;
}

// "c:qmk_export": the export dialog over the host's main window; whatever
// the export did, the command itself succeeded.
bool CTakeoffCommands::ShowExport()
{
    OpenCommandDialog(GetCommandDialogs().exportTakeoff);
    return true;
}

// The slope-rate table, kept in edit mode; what the dialog answers is not
// needed here.
bool CTakeoffCommands::ShowGradientRates()
{
    OpenCommandDialog(GetCommandDialogs().gradientRates);
    return true;
}

// Only a take-off object's insert gets the dialog; whatever the user does in
// it, the entity was one.
bool CTakeoffCommands::ShowObjectProperties(const sds_name entity)
{
    const CSdsEntityName name(entity);
    if (name.IsNull())
        return false;
    CSdsBlockInst insert;
    CSdsRecord stored;
    if (!OpenTyped(name, insert) || !ReadStoredRecord(insert, RECORD_TYPE_OBJECT, stored))
        return false;
    OpenCommandDialog(GetCommandDialogs().objectProperties, name);
    return true;
}

// "c:qmk_lay": the layers manager over the host's main window; it does its
// own work on the drawing and the configuration.
bool CTakeoffCommands::ShowLayersManager()
{
    OpenCommandDialog(GetCommandDialogs().layersManager);
    return true;
}

// "c:qmk_lists": the object lists; the dialog stores its changes itself.
bool CTakeoffCommands::ShowLists()
{
    OpenCommandDialog(GetCommandDialogs().lists);
    return true;
}

// "c:qmk_conf": the options dialog over the host's main window; it stores
// what the user confirms itself.
bool CTakeoffCommands::ShowConfiguration()
{
    OpenCommandDialog(GetCommandDialogs().configuration);
    return true;
}

// "c:qmk_extraobj": the drawing's notebook; the dialog stores it itself.
bool CTakeoffCommands::ShowExtraObjects()
{
    OpenCommandDialog(GetCommandDialogs().extraObjects);
    return true;
}

// "c:qmk_objlist": the objects of a list; the dialog stores its changes itself.
bool CTakeoffCommands::ShowObjectsList()
{
    OpenCommandDialog(GetCommandDialogs().objectsList);
    return true;
}
