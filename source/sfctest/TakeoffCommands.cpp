#include "TakeoffCommands.h"

#include "GradientRatesTreeDlg.h"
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
bool CTakeoffCommands::ShowObjectProperties(const sds_name) { return false; }

// The slope-rate table, kept in edit mode; what the dialog answers is not
// needed here.
bool CTakeoffCommands::ShowGradientRates()
{
    CGradientRatesTreeDlg dlg(CWnd::FromHandle(GetHostMainWindow()));
    dlg.DoModal();
    return true;
}
