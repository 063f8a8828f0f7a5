#include "SfcTestApp.h"

#include "Configuration.h"
#include "DialogServices.h"
#include "PluginDialogs.h"
#include "PutBack.h"
#include "SdsEntityName.h"
#include "SdsException.h"
#include "SdsResBuf.h"
#include "SdsSelSet.h"
#include "SdsUndoGroup.h"
#include "TakeoffCommands.h"
#include "TakeoffLayers.h"
#include "TakeoffRecordStorage.h"
#include "TextUtilities.h"
#include "res/resource.h"

// The constants are defined before the application object: both are built
// during the module's static initialisation, in this order.
const std::string APP_RECORD_KEY = TAKEOFF_RECORD_KEY;
const CString APP_PRECISION_TEXT("3");

CSfcTestApp theApp;

namespace
{
const char kMenuFile[] = "Tarvelonium\\Tarvelonium.cui";

// Host commands whose start the plug-in lets pass untouched.
const char* const kUndoCommands[] = {"U", "UNDO", "REDO", "_U", "_UNDO", "_REDO"};

void TellLeftBehind(const CPutBackLeft& left)
{
    ShowMessageBox("%s", PutBackRefusedText(IDS_PUT_BACK_REFUSED, left).c_str());
}

// An echo the host would not switch back on is the user's to know of: the
// command line stays quiet for every command after.
void TellEchoLeftOff()
{
    if (!TakeEchoLeftOff())
        return;
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    ShowResMessageBox(IDS_ECHO_LEFT_OFF);
}

// Every measuring and dialog command has the same shape: notifications held
// back for its whole run, the worker does the work, the host gets nothing back.
// A run that ends well may still have been unable to take back something it
// had to (a cancel whose erasure the host refused): the user hears what.
template <bool (CTakeoffCommands::*Operation)()>
int RunCommand()
{
    // the commands read their settings at once; without them nothing runs
    if (!theApp.GetConfiguration())
        return SDS_OK;
    TakeLeftBehind();
    TakeEchoLeftOff();
    ForgetCommandLayerPairs();
    {
        CNotifySuppressGuard guard(NOTIFY_SUPPRESS);
        CTakeoffCommands worker;
        (worker.*Operation)();
    }
    const CPutBackLeft left = TakeLeftBehind();
    if (!left.IsEmpty())
    {
        AFX_MANAGE_STATE(AfxGetStaticModuleState());
        TellLeftBehind(left);
    }
    TellEchoLeftOff();
    sds_retvoid();
    return SDS_OK;
}
} // namespace

CSfcTestApp::CSfcTestApp()
{
    // The dialogs show numbers with the configured decimals, once loaded.
    SetDialogPrecisionSource([this] {
        const CConfiguration* pConfiguration = GetConfiguration();
        return pConfiguration ? CString(pConfiguration->GetPrecision().c_str()) : CString("2");
    });
    // The core reads this application's configuration and asks the user
    // through the plug-in's dialogs.
    SetAppConfigurationSource([this] { return GetConfiguration(); });
    InstallCommandDialogs();
    AddCommand("c:qmk_trian2d", &CSfcTestApp::CmdTrian2d);
    AddCommand("c:qmk_rect2d", &CSfcTestApp::CmdRect2d);
    AddCommand("c:qmk_objlist", &CSfcTestApp::CmdObjList);
    AddCommand("c:qmk_conf", &CSfcTestApp::CmdConf);
    AddCommand("c:qmk_lists", &CSfcTestApp::CmdLists);
    AddCommand("c:qmk_lay", &CSfcTestApp::CmdLay);
    AddCommand("c:qmk_extraobj", &CSfcTestApp::CmdExtraObj);
    AddCommand("c:qmk_copy", &CSfcTestApp::CmdCopy);
    AddCommand("c:qmk_trian3d", &CSfcTestApp::CmdTrian3d);
    AddCommand("c:qmk_rect3d", &CSfcTestApp::CmdRect3d);
    AddCommand("c:qmk_line", &CSfcTestApp::CmdLine);
    AddCommand("c:qmk_clarea2d", &CSfcTestApp::CmdClArea2d);
    AddCommand("c:qmk_clarea3d", &CSfcTestApp::CmdClArea3d);
    AddCommand("c:qmk_points", &CSfcTestApp::CmdPoints);
    AddCommand("c:qmk_segm", &CSfcTestApp::CmdSegm);
    AddCommand("c:qmk_export", &CSfcTestApp::CmdExport);
    AddCommand("c:qmk_rectp", &CSfcTestApp::CmdRectP);
    AddCommand("c:qmk_trapp", &CSfcTestApp::CmdTrapP);
    AddCommand("c:qmk_linep", &CSfcTestApp::CmdLineP);
    AddCommand("c:qmk_help", &CSfcTestApp::CmdHelp);
    AddCommand("c:qmk_ver", &CSfcTestApp::CmdVer);
    AddCommand("c:qmk_clone", &CSfcTestApp::CmdClone);
    AddCommand("c:qmk_grate", &CSfcTestApp::CmdGRate);
    AddCommand("c:qmk_rectg", &CSfcTestApp::CmdRectG);
    AddCommand("c:qmk_triang", &CSfcTestApp::CmdTriAnG);
    AddCommand("c:qmk_clareag", &CSfcTestApp::CmdClAreaG);
    AddCommand("c:qmk_properts", &CSfcTestApp::CmdProperts);
    m_registered = false;
}

CSfcTestApp::~CSfcTestApp() = default;

void CSfcTestApp::AddCommand(const char* name, CommandHandler handler)
{
    m_commands.push_back(CommandEntry{name, handler});
}

void CSfcTestApp::ComputeDpiScale()
{
    HDC screen = ::GetDC(nullptr);
    m_scaleX = ::GetDeviceCaps(screen, LOGPIXELSX) / 96.0;
    m_scaleY = ::GetDeviceCaps(screen, LOGPIXELSY) / 96.0;
    ::ReleaseDC(nullptr, screen);
}

int CSfcTestApp::OnLoad()
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    AfxGetModuleState()->m_dwVersion = 0x601;
    ComputeDpiScale();

    for (size_t code = 0; code < m_commands.size(); ++code)
    {
        if (sds_defun(NarrowToWide(m_commands[code].name.c_str()), static_cast<int>(code)) != SDS_OK)
        {
            // withdraw what was registered before the refusal, newest first
            for (size_t back = code; back-- > 0;)
                sds_undef(NarrowToWide(m_commands[back].name.c_str()), static_cast<int>(back));
            // nothing of an earlier load may stay reachable
            m_configuration.reset();
            return SDS_OK;
        }
    }
    sds_command(SDS_ARG_STRING, L"_menuload", SDS_ARG_STRING, NarrowToWide(kMenuFile).c_str(), SDS_LIST_END);
    m_registered = true;

    if (!m_configuration)
        m_configuration.reset(new CConfiguration);
    // the settings are read afresh from the file only here, so that options
    // changed during the session survive the host's later refresh events
    RunSettingsStep([this] { m_configuration->Init(true); });
    ApplyDrawingSettings();
    return SDS_OK;
}

template <class Step>
void CSfcTestApp::RunSettingsStep(Step step)
{
    // The settings never stop a load, an unload or a host event: what cannot
    // be read or written leaves the values as they are (the user has been told).
    try
    {
        step();
    }
    catch (CException* e)
    {
        e->Delete();
    }
}

void CSfcTestApp::ApplyDrawingSettings()
{
    if (m_configuration && HasDrawingView())
        RunSettingsStep([this] { m_configuration->ApplyDocumentRecord(); });
}

int CSfcTestApp::OnUnload()
{
    if (m_configuration)
        RunSettingsStep([this] { m_configuration->SaveToIni(); });
    if (m_registered)
    {
        for (size_t code = 0; code < m_commands.size(); ++code)
            sds_undef(NarrowToWide(m_commands[code].name.c_str()), static_cast<int>(code));
        m_registered = false;
    }
    return SDS_OK;
}

int CSfcTestApp::OnInvoke()
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    const int code = sds_getfuncode();
    // the host keeps the argument list
    CSdsResBufOwner args(false, sds_getargs());
    if (static_cast<unsigned int>(code) >= m_commands.size())
        return SDS_ERROR;
    (this->*m_commands[static_cast<size_t>(code)].handler)(&args);
    sds_command(SDS_LIST_END);
    return SDS_OK;
}

int CSfcTestApp::OnCommandStart(const std::string& name)
{
    CNotifySuppressGuard guard(NOTIFY_SUPPRESS);
    if (!HasDrawingView() || !m_configuration)
        return SDS_OK;
    for (const char* undo : kUndoCommands)
        if (name == undo)
            return SDS_OK;
    if (CompareText(name.c_str(), "ENTPROP", false) == 0 || CompareText(name.c_str(), "_ENTPROP", false) == 0)
    {
        AFX_MANAGE_STATE(AfxGetStaticModuleState());
        std::vector<CSdsEntityName> picked;
        GetPickfirstEntities(picked, false);
        for (const CSdsEntityName& entity : picked)
        {
            CTakeoffCommands worker;
            // a take-off object got our dialog: the host's own must not follow
            const bool shown = worker.ShowObjectProperties(entity);
            TellEchoLeftOff();
            if (shown)
                return SDS_ERROR;
        }
    }
    return SDS_OK;
}

int CSfcTestApp::OnNotify12(const std::string&)
{
    if (m_configuration)
    {
        RunSettingsStep([this] { m_configuration->Init(false); });
        ApplyDrawingSettings();
    }
    return SDS_OK;
}

int CSfcTestApp::OnNotify13(const std::string&)
{
    if (m_configuration)
        RunSettingsStep([this] { m_configuration->Init(false); });
    return SDS_OK;
}

int CSfcTestApp::OnNotify32(const std::string&, int)
{
    ApplyDrawingSettings();
    return SDS_OK;
}

int CSfcTestApp::ExitInstance()
{
    return CWinApp::ExitInstance();
}

void CSfcTestApp::ReportUnhandledException()
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    // a take-off layer pair the command registered stays: told with the rest
    const auto& pairs = CommandLayerPairs();
    if (pairs.empty())
        ShowResMessageBox(IDS_COMMAND_FAILED);
    else
        ShowResMessageBox(IDS_COMMAND_FAILED_PAIR_KEPT, pairs.front().first.GetString(),
                          pairs.front().second.GetString());
    ForgetCommandLayerPairs();
}

void CSfcTestApp::ReportUnhandledFailure(const CException* failure)
{
    ReportFailureOnly(failure);
    TellEchoLeftOff();
}

void CSfcTestApp::ReportFailureOnly(const CException* failure)
{
    // What the failed command could not take back is told in place of its
    // changes undone: raised with the failure, or left by a rollback that
    // ran while the failure passed.
    CPutBackLeft left = TakeLeftBehind();
    if (const auto* refused = dynamic_cast<const CPutBackRefusedException*>(failure))
        left.Append(refused->GetLeft());
    if (!left.IsEmpty())
    {
        AFX_MANAGE_STATE(AfxGetStaticModuleState());
        TellLeftBehind(left);
        return;
    }
    // A command's closing undo step is its last: its work is whole and kept.
    if (!dynamic_cast<const CSdsUndoNotClosedException*>(failure))
    {
        ReportUnhandledException();
        return;
    }
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    ShowResMessageBox(IDS_UNDO_GROUP_NOT_CLOSED);
}

int CSfcTestApp::CmdTrian2d(CSdsResBufOwner*)
{
    return RunCommand<&CTakeoffCommands::MeasureTriangleArea>();
}
int CSfcTestApp::CmdRect2d(CSdsResBufOwner*)
{
    return RunCommand<&CTakeoffCommands::MeasureRectangleArea>();
}
int CSfcTestApp::CmdObjList(CSdsResBufOwner*)
{
    return RunCommand<&CTakeoffCommands::ShowObjectsList>();
}
int CSfcTestApp::CmdConf(CSdsResBufOwner*)
{
    return RunCommand<&CTakeoffCommands::ShowConfiguration>();
}
int CSfcTestApp::CmdLists(CSdsResBufOwner*)
{
    return RunCommand<&CTakeoffCommands::ShowLists>();
}
int CSfcTestApp::CmdLay(CSdsResBufOwner*)
{
    return RunCommand<&CTakeoffCommands::ShowLayersManager>();
}
int CSfcTestApp::CmdExtraObj(CSdsResBufOwner*)
{
    return RunCommand<&CTakeoffCommands::ShowExtraObjects>();
}
int CSfcTestApp::CmdCopy(CSdsResBufOwner*)
{
    return RunCommand<&CTakeoffCommands::CopyObjects>();
}
int CSfcTestApp::CmdTrian3d(CSdsResBufOwner*)
{
    return RunCommand<&CTakeoffCommands::MeasureTriangleVolume>();
}
int CSfcTestApp::CmdRect3d(CSdsResBufOwner*)
{
    return RunCommand<&CTakeoffCommands::MeasureRectangleVolume>();
}
int CSfcTestApp::CmdLine(CSdsResBufOwner*)
{
    return RunCommand<&CTakeoffCommands::MeasurePolylineLength>();
}
int CSfcTestApp::CmdClArea2d(CSdsResBufOwner*)
{
    return RunCommand<&CTakeoffCommands::MeasureClosedArea>();
}
int CSfcTestApp::CmdClArea3d(CSdsResBufOwner*)
{
    return RunCommand<&CTakeoffCommands::MeasureClosedAreaVolume>();
}
int CSfcTestApp::CmdPoints(CSdsResBufOwner*)
{
    return RunCommand<&CTakeoffCommands::CountPoints>();
}
int CSfcTestApp::CmdSegm(CSdsResBufOwner*)
{
    return RunCommand<&CTakeoffCommands::MeasureSegments>();
}
int CSfcTestApp::CmdExport(CSdsResBufOwner*)
{
    return RunCommand<&CTakeoffCommands::ShowExport>();
}
int CSfcTestApp::CmdRectP(CSdsResBufOwner*)
{
    return RunCommand<&CTakeoffCommands::MeasurePathSurface>();
}
int CSfcTestApp::CmdTrapP(CSdsResBufOwner*)
{
    return RunCommand<&CTakeoffCommands::MeasureTrapezoidSurface>();
}
int CSfcTestApp::CmdLineP(CSdsResBufOwner*)
{
    return RunCommand<&CTakeoffCommands::MeasureLinesAtPoints>();
}
int CSfcTestApp::CmdHelp(CSdsResBufOwner*)
{
    return RunCommand<&CTakeoffCommands::ShowHelp>();
}
int CSfcTestApp::CmdVer(CSdsResBufOwner*)
{
    return RunCommand<&CTakeoffCommands::ShowAbout>();
}
int CSfcTestApp::CmdClone(CSdsResBufOwner*)
{
    return RunCommand<&CTakeoffCommands::CloneObject>();
}
int CSfcTestApp::CmdGRate(CSdsResBufOwner*)
{
    return RunCommand<&CTakeoffCommands::ShowGradientRates>();
}
int CSfcTestApp::CmdRectG(CSdsResBufOwner*)
{
    return RunCommand<&CTakeoffCommands::MeasureRectangleSlopeArea>();
}
int CSfcTestApp::CmdTriAnG(CSdsResBufOwner*)
{
    return RunCommand<&CTakeoffCommands::MeasureTriangleSlopeArea>();
}
int CSfcTestApp::CmdClAreaG(CSdsResBufOwner*)
{
    return RunCommand<&CTakeoffCommands::MeasureClosedSlopeArea>();
}

int CSfcTestApp::CmdProperts(CSdsResBufOwner*)
{
    if (!m_configuration)
        return SDS_OK;
    CNotifySuppressGuard guard(NOTIFY_SUPPRESS);
    sds_sssetfirst(nullptr, nullptr);
    std::string prompt;
    LoadAppString(IDS_PROMPT_PROPERTIES, prompt);
    prompt.insert(0, "\n");
    sds_name entity = {0, 0};
    sds_point picked = {0, 0, 0};
    if (sds_entsel(NarrowToWide(prompt.c_str()), entity, picked) == SDS_OK)
    {
        CTakeoffCommands worker;
        worker.ShowObjectProperties(entity);
        sds_retvoid();
    }
    return SDS_OK;
}
