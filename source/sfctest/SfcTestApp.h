// The plug-in's application object: the table of its 27 commands, their
// registration with the host, and the handling of the host's events.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ProductNames.h"
#include "SdsApp.h"

class CConfiguration;
class CSdsResBufOwner;

// Constants of the application.
extern const std::string APP_RECORD_KEY; // key of every typed record in a drawing
extern const CString APP_PRECISION_TEXT; // decimals of the options dialog's lengths

class CSfcTestApp : public CSdsApp
{
public:
    typedef int (CSfcTestApp::*CommandHandler)(CSdsResBufOwner* args);

    struct CommandEntry
    {
        std::string name; // as registered, with the "c:" prefix
        CommandHandler handler;
    };

    CSfcTestApp();
    ~CSfcTestApp() override;

    int OnLoad() override;
    int OnUnload() override;
    int OnInvoke() override;
    int OnCommandStart(const std::string& name) override;
    int OnNotify12(const std::string& text) override;
    int OnNotify13(const std::string& text) override;
    int OnNotify32(const std::string& text, int value) override;
    int ExitInstance() override;
    // A command that a host failure stopped: the user is told, in the
    // program's language, that it failed and that its changes were undone.
    void ReportUnhandledException() override;
    // The same, except after a close of the command's undo group that the
    // host refused: its changes stay in the drawing, and the user hears so.
    void ReportUnhandledFailure(const CException* failure) override;
    void ReportFailureOnly(const CException* failure);

    const std::vector<CommandEntry>& GetCommandTable() const { return m_commands; }
    bool IsRegistered() const { return m_registered; }
    double GetHorizontalScale() const { return m_scaleX; }
    double GetVerticalScale() const { return m_scaleY; }
    // Null until a load has registered the commands; every caller checks.
    CConfiguration* GetConfiguration() const { return m_configuration.get(); }

    int CmdTrian2d(CSdsResBufOwner* args);
    int CmdRect2d(CSdsResBufOwner* args);
    int CmdObjList(CSdsResBufOwner* args);
    int CmdConf(CSdsResBufOwner* args);
    int CmdLists(CSdsResBufOwner* args);
    int CmdLay(CSdsResBufOwner* args);
    int CmdExtraObj(CSdsResBufOwner* args);
    int CmdCopy(CSdsResBufOwner* args);
    int CmdTrian3d(CSdsResBufOwner* args);
    int CmdRect3d(CSdsResBufOwner* args);
    int CmdLine(CSdsResBufOwner* args);
    int CmdClArea2d(CSdsResBufOwner* args);
    int CmdClArea3d(CSdsResBufOwner* args);
    int CmdPoints(CSdsResBufOwner* args);
    int CmdSegm(CSdsResBufOwner* args);
    int CmdExport(CSdsResBufOwner* args);
    int CmdRectP(CSdsResBufOwner* args);
    int CmdTrapP(CSdsResBufOwner* args);
    int CmdLineP(CSdsResBufOwner* args);
    int CmdHelp(CSdsResBufOwner* args);
    int CmdVer(CSdsResBufOwner* args);
    int CmdClone(CSdsResBufOwner* args);
    int CmdGRate(CSdsResBufOwner* args);
    int CmdRectG(CSdsResBufOwner* args);
    int CmdTriAnG(CSdsResBufOwner* args);
    int CmdClAreaG(CSdsResBufOwner* args);
    int CmdProperts(CSdsResBufOwner* args);

private:
    void ComputeDpiScale();
    // Merges the open drawing's values into the configuration, when both exist.
    void ApplyDrawingSettings();
    template <class Step>
    void RunSettingsStep(Step step);
    void AddCommand(const char* name, CommandHandler handler);

    std::vector<CommandEntry> m_commands;
    bool m_registered = false;
    std::unique_ptr<CConfiguration> m_configuration;
    double m_scaleX = 1.0;
    double m_scaleY = 1.0;
};

extern CSfcTestApp theApp;
