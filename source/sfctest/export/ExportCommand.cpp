#include "ExportDlg.h"
#include "TakeoffCommands.h"

// "c:qmk_export": the export dialog over the host's main window; whatever
// the export did, the command itself succeeded.
bool CTakeoffCommands::ShowExport()
{
    CExportDlg dialog(AfxGetApp() ? AfxGetApp()->GetMainWnd() : nullptr);
    dialog.DoModal();
    return true;
}
