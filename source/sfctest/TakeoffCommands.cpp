#include "TakeoffCommands.h"

#include "GradientRatesTreeDlg.h"
#include "ObjectPropertiesDlg.h"
#include "SdsBlockInst.h"
#include "SdsDictionary.h"
#include "SdsRecord.h"
#include "TakeoffCodes.h"
#include "TakeoffRecordStorage.h"
#include "SdsApp.h"

// The commands whose work is not here yet end at once, as a command the user
// cancelled does.
bool CTakeoffCommands::ShowObjectsList() { return false; }
bool CTakeoffCommands::ShowConfiguration() { return false; }
bool CTakeoffCommands::ShowLists() { return false; }
bool CTakeoffCommands::ShowLayersManager() { return false; }
bool CTakeoffCommands::ShowExtraObjects() { return false; }
bool CTakeoffCommands::CopyObjects() { return false; }
bool CTakeoffCommands::MeasurePolylineLength() { return false; }
bool CTakeoffCommands::CountPoints() { return false; }
bool CTakeoffCommands::MeasureSegments() { return false; }
bool CTakeoffCommands::ShowExport() { return false; }
bool CTakeoffCommands::MeasurePathSurface() { return false; }
bool CTakeoffCommands::MeasureTrapezoidSurface() { return false; }
bool CTakeoffCommands::MeasureLinesAtPoints() { return false; }
bool CTakeoffCommands::ShowHelp() { return false; }
bool CTakeoffCommands::ShowAbout() { return false; }
bool CTakeoffCommands::CloneObject() { return false; }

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
    CSdsDictionary dictionary;
    if (!OpenTyped(name, insert) || !insert.GetExtensionDictionary(dictionary) ||
        !dictionary.Contains(TAKEOFF_RECORD_KEY))
        return false;
    CSdsRecord stored;
    if (!stored.ReadFromDictionary(TAKEOFF_RECORD_KEY, dictionary) || GetRecordType(stored) != RECORD_TYPE_OBJECT)
        return false;
    dlg.m_insertName = name;
    dlg.DoModal();
    return true;
}
