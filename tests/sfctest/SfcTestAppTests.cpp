// The plug-in loaded by the stand-in host: its command table, registration,
// dispatch of commands and the host's command-start notification.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <windows.h>

#include "TempFolder.h"
#include "sdshost.h"

namespace
{
// Each command of the table and the worker operation it must reach.
const struct
{
    const char* name;
    const char* operation;
} kCommands[27] = {
    {"c:qmk_trian2d", "MeasureTriangleArea"},
    {"c:qmk_rect2d", "MeasureRectangleArea"},
    {"c:qmk_objlist", "ShowObjectsList"},
    {"c:qmk_conf", "ShowConfiguration"},
    {"c:qmk_lists", "ShowLists"},
    {"c:qmk_lay", "ShowLayersManager"},
    {"c:qmk_extraobj", "ShowExtraObjects"},
    {"c:qmk_copy", "CopyObjects"},
    {"c:qmk_trian3d", "MeasureTriangleVolume"},
    {"c:qmk_rect3d", "MeasureRectangleVolume"},
    {"c:qmk_line", "MeasurePolylineLength"},
    {"c:qmk_clarea2d", "MeasureClosedArea"},
    {"c:qmk_clarea3d", "MeasureClosedAreaVolume"},
    {"c:qmk_points", "CountPoints"},
    {"c:qmk_segm", "MeasureSegments"},
    {"c:qmk_export", "ShowExport"},
    {"c:qmk_rectp", "MeasurePathSurface"},
    {"c:qmk_trapp", "MeasureTrapezoidSurface"},
    {"c:qmk_linep", "MeasureLinesAtPoints"},
    {"c:qmk_help", "ShowHelp"},
    {"c:qmk_ver", "ShowAbout"},
    {"c:qmk_clone", "CloneObject"},
    {"c:qmk_grate", "ShowGradientRates"},
    {"c:qmk_rectg", "MeasureRectangleSlopeArea"},
    {"c:qmk_triang", "MeasureTriangleSlopeArea"},
    {"c:qmk_clareag", "MeasureClosedSlopeArea"},
    {"c:qmk_properts", "ShowObjectProperties"},
};

size_t Count(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

class PluginTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // the plug-in reads and writes its settings file there
        ASSERT_EQ(sdshost_set_appdata_folder(m_appData.Path().c_str()), SDS_OK);
        sdshost_reset_drawing();
        sdshost_set_drawing_open(1);
        sdshost_clear_transcript();
    }
    void TearDown() override
    {
        sdshost_trace_calls(0);
        if (sdshost_module_loaded())
            sdshost_unload_module();
        EXPECT_EQ(0, sdshost_open_selection_sets()) << "host selection sets left open";
        sdshost_set_appdata_folder(nullptr);
    }
    void Load(const char* module = "Tarvelonium.dll")
    {
        ASSERT_EQ(sdshost_load_module(module), SDS_OK) << sdshost_transcript();
    }
    // The plug-in whose worker writes "[worker] <operation>" for each call.
    void LoadRecording() { Load("sfctest_recording.dll"); }
    static std::string Transcript() { return sdshost_transcript(); }

    TempFolder m_appData;
};
} // namespace

TEST_F(PluginTest, LoadRegistersTheTableAndLoadsTheMenu)
{
    Load();
    ASSERT_EQ(sdshost_command_count(), 27);
    EXPECT_NE(Transcript().find("[command] \"_menuload\" \"Tarvelonium\\Tarvelonium.cui\""), std::string::npos)
        << Transcript();
    EXPECT_LT(Transcript().find("[defun] c:qmk_properts 26"), Transcript().find("[command] \"_menuload\""));
}

TEST_F(PluginTest, EachCommandReachesItsOwnOperation)
{
    // by name and by the code it was registered with: the same operation,
    // once, and no other
    LoadRecording();
    sds_name line = {0, 0};
    ASSERT_EQ(sdshost_make("0=LINE 8=0 10=0,0,0 11=5,0,0", line), SDS_OK);
    for (int code = 0; code < 27; ++code)
    {
        const std::string expected = std::string("[printf] [worker] ") + kCommands[code].operation;
        for (bool byName : {true, false})
        {
            sdshost_clear_transcript();
            if (code == 26)
                sdshost_queue_pick(line, 1, 0, 0); // the properties command asks for an object
            EXPECT_EQ(byName ? sdshost_invoke(kCommands[code].name) : sdshost_invoke_code(code), 0);
            const std::string t = Transcript();
            const size_t at = t.find(expected);
            EXPECT_NE(at, std::string::npos) << kCommands[code].name << (byName ? "" : " by code") << "\n" << t;
            EXPECT_EQ(Count(t, "[worker]"), 1u) << kCommands[code].name << "\n" << t;
            // the handler returns nothing to the host, then the host gets the empty command
            const size_t retvoid = t.find("[retvoid]");
            EXPECT_LT(at, retvoid) << kCommands[code].name << "\n" << t;
            EXPECT_NE(t.find("[command] \n", retvoid == std::string::npos ? 0 : retvoid), std::string::npos) << t;
        }
    }
}

TEST_F(PluginTest, EscAtThePropertiesPromptEndsTheCommandQuietly)
{
    LoadRecording();
    sdshost_queue_cancel();
    EXPECT_EQ(sdshost_invoke("qmk_properts"), 0);
    EXPECT_NE(Transcript().find(u8"Wskaż obiekt, którego właściwości chcesz zobaczyć:"), std::string::npos)
        << Transcript();
    EXPECT_EQ(Count(Transcript(), "[worker]"), 0u);
    EXPECT_EQ(Count(Transcript(), "[retvoid]"), 0u);
    EXPECT_EQ(Count(Transcript(), "[command] \n"), 1u);
}

TEST_F(PluginTest, PickingAnObjectForItsPropertiesEndsTheCommand)
{
    Load();
    sds_name line = {0, 0};
    ASSERT_EQ(sdshost_make("0=LINE 8=0 10=0,0,0 11=5,0,0", line), SDS_OK);
    sdshost_queue_pick(line, 1, 0, 0);
    EXPECT_EQ(sdshost_invoke("qmk_properts"), 0);
    EXPECT_EQ(Count(Transcript(), "[retvoid]"), 1u) << Transcript();
    EXPECT_EQ(sdshost_pending_input(), 0);
}

TEST_F(PluginTest, CodesOutsideTheTableRunNothing)
{
    Load();
    for (int code : {27, 100, SDS_ERROR, -1})
    {
        sdshost_clear_transcript();
        sdshost_invoke_code(code);
        EXPECT_EQ(Count(Transcript(), "[retvoid]"), 0u) << code;
        EXPECT_EQ(Count(Transcript(), "[command]"), 0u) << code;
    }
}

TEST_F(PluginTest, UnloadWithdrawsEveryCommandOnce)
{
    Load();
    sdshost_clear_transcript();
    sdshost_call_entry(2);
    EXPECT_EQ(Count(Transcript(), "[undef] c:qmk_"), 27u);
    EXPECT_EQ(sdshost_command_count(), 0);
    sdshost_call_entry(2); // a second unload has nothing left to withdraw
    EXPECT_EQ(Count(Transcript(), "[undef]"), 27u);
}

TEST_F(PluginTest, ARefusedRegistrationWithdrawsTheEarlierOnes)
{
    for (int i = 0; i < 5; ++i)
        sdshost_fail_next("sds_defun", SDS_OK);
    sdshost_fail_next("sds_defun", SDS_ERROR);
    Load();
    const std::string t = Transcript();
    EXPECT_EQ(sdshost_command_count(), 0);
    EXPECT_EQ(Count(t, "[undef]"), 5u) << t;
    ASSERT_NE(t.find("[undef] c:qmk_lists 4"), std::string::npos) << t;
    EXPECT_LT(t.find("[undef] c:qmk_lists 4"), t.find("[undef] c:qmk_trian2d 0")); // newest first
    EXPECT_EQ(t.find("[undef] c:qmk_lay"), std::string::npos);
    EXPECT_EQ(t.find("_menuload"), std::string::npos);
    sdshost_clear_transcript();
    sdshost_call_entry(2); // nothing registered, nothing withdrawn
    EXPECT_EQ(Count(Transcript(), "[undef]"), 0u);
}

TEST_F(PluginTest, PropertyCommandOfTheHostPassesForPlainEntities)
{
    Load();
    sds_name line = {0, 0};
    ASSERT_EQ(sdshost_make("0=LINE 8=0 10=0,0,0 11=5,0,0", line), SDS_OK);
    sdshost_add_pickfirst(line, 0);
    sdshost_trace_calls(1);
    for (const char* name : {"ENTPROP", "entprop", "_ENTPROP"})
    {
        sdshost_clear_transcript();
        EXPECT_EQ(sdshost_notify(0, name, 0), SDS_OK) << name;
        EXPECT_NE(Transcript().find("[call] sds_ssgetfirst"), std::string::npos) << name;
    }
    // the sets the host handed out were freed
    EXPECT_EQ(sdshost_open_selection_sets(), 0);
    for (const char* name : {"UNDO", "_U", "undo", "LINE"})
    {
        sdshost_clear_transcript();
        EXPECT_EQ(sdshost_notify(0, name, 0), SDS_OK) << name;
        EXPECT_EQ(Transcript().find("[call] sds_ssgetfirst"), std::string::npos) << name;
    }
    sdshost_set_drawing_open(0);
    sdshost_clear_transcript();
    EXPECT_EQ(sdshost_notify(0, "ENTPROP", 0), SDS_OK);
    EXPECT_EQ(Transcript().find("[call] sds_ssgetfirst"), std::string::npos);
}

TEST_F(PluginTest, CommandStartDuringACommandIsHeldBack)
{
    Load();
    sdshost_trace_calls(1);
    sdshost_notify_during("sds_entsel", 0, "ENTPROP", 0);
    sdshost_queue_cancel();
    sdshost_invoke("qmk_properts");
    const std::string t = Transcript();
    EXPECT_NE(t.find("[notify] 0 \"ENTPROP\" 0 -> 5100"), std::string::npos) << t;
    EXPECT_EQ(t.find("[call] sds_ssgetfirst"), std::string::npos) << t;
    // after the command the same notification reaches the application again
    sdshost_clear_transcript();
    sdshost_notify(0, "ENTPROP", 0);
    EXPECT_NE(Transcript().find("[call] sds_ssgetfirst"), std::string::npos);
}

namespace
{
// The settings below the temporary application-data folder.
class SettingsTest : public PluginTest
{
protected:
    std::string Folder() const { return m_appData.Path() + "\\Kormavent\\Kormavent-Quantara\\1.7"; }
    std::string IniPath() const { return Folder() + "\\tarvelonium.ini"; }
    void WriteIni(const std::string& text) const
    {
        ::CreateDirectoryA((m_appData.Path() + "\\Kormavent").c_str(), nullptr);
        ::CreateDirectoryA((m_appData.Path() + "\\Kormavent\\Kormavent-Quantara").c_str(), nullptr);
        ::CreateDirectoryA(Folder().c_str(), nullptr);
        ASSERT_TRUE(WriteBytes(IniPath(), text));
    }
    std::string Ini() const { return ReadBytes(IniPath()); }
};
} // namespace

// The settings a second CAD window saved while this session ran: what the
// session did not change stays as they saved it, what it changed in its
// options is written over their file.
TEST_F(SettingsTest, WhatAnotherProgramSavedMeanwhileSurvivesTheUnload)
{
    const std::string theirs = "[CONFIGURATION]\r\nUnit=cm\r\nPrecision=3\r\nColorAreaPlus=abc\r\nTextUnit=1\r\n"
                               "[EXPORT_CONFIGURATION]\r\nTyp=1\r\n";
    const struct
    {
        const char* what;
        const char* options; // the options dialog's answer, or none
        std::string expected;
    } cases[] = {
        {"nothing changed", nullptr, theirs},
        {"the unit label turned off", "101 click=8452 ok",
         "[CONFIGURATION]\r\nUnit=cm\r\nPrecision=3\r\nColorAreaPlus=abc\r\nTextUnit=0\r\n"
         "[EXPORT_CONFIGURATION]\r\nTyp=1\r\n"},
    };
    for (const auto& c : cases)
    {
        TempFolder::RemoveTree(m_appData.Path() + "\\Kormavent");
        Load(); // a first start: the defaults are written
        ASSERT_NE(Ini().find("Unit=m\r\n"), std::string::npos) << c.what << "\n" << Ini();
        if (c.options)
        {
            ASSERT_EQ(sdshost_queue_dialog(c.options), SDS_OK);
            EXPECT_EQ(sdshost_invoke("qmk_conf"), 0);
            EXPECT_EQ(sdshost_pending_dialogs(), 0) << c.what;
        }
        WriteIni(theirs);
        EXPECT_NE(sdshost_call_entry(2), SDS_ERROR); // what escaped would be answered so
        EXPECT_EQ(Ini(), c.expected) << c.what;
        EXPECT_EQ(Count(Transcript(), "[messagebox]"), 0u) << c.what << "\n" << Transcript();
        sdshost_unload_module();
    }
}

// The host's refresh events start the session's values afresh, never the
// options: a change made before them is still the session's at unload.
TEST_F(SettingsTest, HostRefreshesDoNotLoseTheSessionsSettings)
{
    WriteIni("[CONFIGURATION]\r\nUnit=cm\r\n");
    Load();
    ASSERT_EQ(sdshost_queue_dialog("101 click=8452 ok"), SDS_OK);
    EXPECT_EQ(sdshost_invoke("qmk_conf"), 0);
    WriteIni("[CONFIGURATION]\r\nUnit=km\r\n"); // another program writes the file meanwhile
    EXPECT_EQ(sdshost_notify(12, "Rysunek1.dwg", 0), SDS_OK);
    EXPECT_EQ(sdshost_notify(13, "Rysunek1.dwg", 0), SDS_OK);
    EXPECT_EQ(sdshost_notify(32, "Rysunek1.dwg", 1), SDS_OK);
    sdshost_set_drawing_open(0);
    EXPECT_EQ(sdshost_notify(12, "", 0), SDS_OK);
    EXPECT_EQ(sdshost_notify(32, "", 0), SDS_OK);
    sdshost_call_entry(2);
    EXPECT_EQ(Ini(), "[CONFIGURATION]\r\nUnit=km\r\nTextUnit=0\r\n");
}

TEST_F(SettingsTest, AnUnwritableSettingsFileIsToldOnceAndTheLoadGoesOn)
{
    WriteIni("");
    ::DeleteFileA(IniPath().c_str());
    ASSERT_TRUE(::CreateDirectoryA(IniPath().c_str(), nullptr)); // a folder of the file's name
    Load();
    EXPECT_EQ(sdshost_command_count(), 27);
    EXPECT_EQ(sdshost_notify(12, "Rysunek1.dwg", 0), SDS_OK);
    EXPECT_NE(sdshost_call_entry(2), SDS_ERROR); // what escaped would be answered so
    EXPECT_EQ(sdshost_command_count(), 0);
    const std::string t = Transcript();
    EXPECT_EQ(Count(t, "[messagebox]"), 1u) << t;
    EXPECT_NE(t.find(u8"Błąd zapisu konfiguracji! Należy zmienić nazwę folderu " + IniPath() + "."), std::string::npos)
        << t;
}

TEST_F(SettingsTest, ARefusedLoadLeavesNoSettingsBehind)
{
    // a whole session first, the module staying loaded: its settings must not
    // outlive the next, refused load
    Load();
    sdshost_call_entry(2);
    ASSERT_TRUE(::DeleteFileA(IniPath().c_str()));
    for (int i = 0; i < 5; ++i)
        sdshost_fail_next("sds_defun", SDS_OK);
    sdshost_fail_next("sds_defun", SDS_ERROR);
    EXPECT_NE(sdshost_call_entry(1), SDS_ERROR);
    EXPECT_EQ(sdshost_command_count(), 0);
    for (int type : {12, 13, 32})
        EXPECT_EQ(sdshost_notify(type, "Rysunek1.dwg", 0), SDS_OK) << type;
    EXPECT_EQ(sdshost_notify(0, "ENTPROP", 0), SDS_OK);
    EXPECT_NE(sdshost_call_entry(2), SDS_ERROR); // what escaped would be answered so
    EXPECT_EQ(::GetFileAttributesA(IniPath().c_str()), INVALID_FILE_ATTRIBUTES) << "the settings were written";
}

namespace
{
// Cancels the plug-in's modal dialog as it comes up, noting its caption (the
// dialog runs its own loop, where this timer fires).
std::vector<std::string> g_dialogsSeen;
void CALLBACK CancelPlugInDialogs(HWND, UINT, UINT_PTR, DWORD)
{
    // Only this thread's dialog: other test programs may show theirs on the
    // same desktop at the same time.
    HWND hDialog = nullptr;
    ::EnumThreadWindows(
        ::GetCurrentThreadId(),
        [](HWND hWnd, LPARAM found) -> BOOL {
            char className[16] = {};
            ::GetClassNameA(hWnd, className, sizeof className);
            if (std::string(className) != "#32770" || !::IsWindowVisible(hWnd))
                return TRUE;
            *reinterpret_cast<HWND*>(found) = hWnd;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&hDialog));
    if (!hDialog)
        return;
    char caption[256] = {};
    ::GetWindowTextA(hDialog, caption, sizeof caption);
    if (!g_dialogsSeen.empty() && g_dialogsSeen.back() == caption)
        return;
    g_dialogsSeen.push_back(caption);
    ::PostMessageA(hDialog, WM_COMMAND, IDCANCEL, 0);
}
} // namespace

TEST_F(PluginTest, TheSlopeRateCommandOpensTheRateTree)
{
    Load();
    g_dialogsSeen.clear();
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 50, CancelPlugInDialogs);
    sdshost_clear_transcript();
    EXPECT_EQ(sdshost_invoke("qmk_grate"), 0);
    ::KillTimer(nullptr, timer);
    EXPECT_EQ(g_dialogsSeen, std::vector<std::string>{"Wsp\xF3\xB3"
                                                      "czynniki nachylenia"});
    EXPECT_NE(Transcript().find("[retvoid]"), std::string::npos) << Transcript();
}
