// The bridge as the host meets it: the test plug-in is loaded by the stand-in
// host, which calls its entry point and its notification callback.
#include <gtest/gtest.h>

#include <string>

#include "sdshost.h"

namespace
{
// Each test starts with a cleared transcript and a freshly loaded test plug-in; teardown unloads
// it only if the test has not already done so, then checks that the plug-in left no host selection
// set open.
class PluginBridgeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        sdshost_clear_transcript();
        ASSERT_EQ(sdshost_load_module("testplugin.dll"), SDS_OK) << sdshost_transcript();
    }
    void TearDown() override
    {
        if (sdshost_module_loaded())
            sdshost_unload_module();
        EXPECT_EQ(0, sdshost_open_selection_sets()) << "host selection sets left open";
    }

    static bool Has(const std::string& text)
    {
        return std::string(sdshost_transcript()).find(text) != std::string::npos;
    }
    // The offset of the first occurrence, used to check the order in which entries first appear.
    static size_t Position(const std::string& text) { return std::string(sdshost_transcript()).find(text); }
};
} // namespace

TEST_F(PluginBridgeTest, LoadOrderAndRegisteredCommands)
{
    ASSERT_TRUE(Has("[entry] 1 -> 0"));
    // The application is registered as MDI aware before its notification callback is installed,
    // and both happen before OnLoad prints.
    EXPECT_LT(Position("[register] MDI aware"), Position("[callback] installed"));
    EXPECT_LT(Position("[callback] installed"), Position("[printf] OnLoad"));
    // Six commands are registered, their names kept with the c: prefix, as the first one shows.
    ASSERT_EQ(sdshost_command_count(), 6);
    EXPECT_STREQ(sdshost_command_name(0), "c:tp_hello");
    EXPECT_EQ(sdshost_find_command("TP_DEPTH"), 4);
}

TEST_F(PluginBridgeTest, InvokeRunsTheCommandAndAnswersZero)
{
    EXPECT_EQ(sdshost_invoke("tp_hello"), 0);
    // The percent sign reaches the transcript as written, and the command ends with a void return.
    EXPECT_TRUE(Has("[printf] hello 100% from tp_hello"));
    EXPECT_TRUE(Has("[retvoid]"));
    // the operation's own answer is not passed on
    EXPECT_EQ(sdshost_invoke_code(77), 0);
    EXPECT_EQ(sdshost_call_entry(18), 3);
    EXPECT_EQ(sdshost_call_entry(17), 0);
}

TEST_F(PluginBridgeTest, TheHostReportsTheRunningCommandWhileItRuns)
{
    // CMDACTIVE and CMDNAMES are 0 and empty before and after the command, while the command
    // itself prints 1 and its own name.
    EXPECT_EQ(sdshost_get_sysvar_int("CMDACTIVE"), 0);
    sdshost_set_sysvar_string("CMDNAMES", "");
    EXPECT_EQ(sdshost_invoke("TP_ACTIVE"), 0);
    EXPECT_TRUE(Has("[printf] active=1 name=TP_ACTIVE")) << sdshost_transcript();
    EXPECT_EQ(sdshost_get_sysvar_int("CMDACTIVE"), 0);
    EXPECT_STREQ(sdshost_get_sysvar_string("CMDNAMES"), "");
}

TEST_F(PluginBridgeTest, NotificationsDuringACommandFollowTheFlagStack)
{
    // Each notification is fired from inside the command's host call, while
    // the command has the flag word of USERI1 on the stack.
    struct Case
    {
        int flags;
        int type;
        const char* seen;
    } cases[] = {
        {0, 12, "[printf] OnNotify12 nested"},
        {0, 13, "[printf] OnNotify13 nested"},
        {0, 32, "[printf] OnNotify32 nested 3"},
        {0, 0, "[printf] OnCommandStart nested"},
        {1, 12, "[printf] OnNotify12 nested"},
        {2, 32, "[printf] OnNotify32 nested 3"},
        {4, 12, nullptr},
        {4, 13, nullptr},
        {4, 32, nullptr},
        {4, 0, nullptr},
        {5, 12, nullptr},
        {6, 0, nullptr},
        {7, 13, nullptr},
    };
    // Flag words with 4 set, 4 to 7, let no notification print, while 0, 1 and 2 let the listed
    // ones through; in every case the command still prints its own depth of 1, and the nested
    // notification answers SDS_OK.
    for (const Case& c : cases)
    {
        sdshost_clear_transcript();
        sdshost_set_sysvar_int("USERI1", c.flags);
        sdshost_notify_during("sds_printf", c.type, "nested", 3);
        EXPECT_EQ(sdshost_invoke("tp_nested"), 0);
        EXPECT_EQ(sdshost_last_nested_notify_answer(), SDS_OK);
        EXPECT_TRUE(Has("[printf] inside depth=1"));
        if (c.seen)
            EXPECT_TRUE(Has(c.seen)) << c.flags << "/" << c.type << "\n" << sdshost_transcript();
        else
            EXPECT_FALSE(Has("[printf] On")) << c.flags << "/" << c.type << "\n" << sdshost_transcript();
    }
    // between commands the stack is empty again and everything is dispatched
    sdshost_clear_transcript();
    sdshost_notify(12, "after", 0);
    EXPECT_TRUE(Has("[printf] OnNotify12 after"));
}

TEST_F(PluginBridgeTest, TypeZeroArrivesWideAndReachesTheApplicationAsAnsiBytes)
{
    // The callback prints the text as it arrived, then the bytes it received in hex between
    // brackets.
    sdshost_notify(0, u8"ŁÓDŹ zażółć", 0);
    // Ł Ó D Ź, blank, z a ż ó ł ć in Windows-1250
    EXPECT_TRUE(Has(u8"[printf] OnCommandStart ŁÓDŹ zażółć [A3D3448F207A61BFF3B3E6]")) << sdshost_transcript();
}

TEST_F(PluginBridgeTest, TextAndValueOfType32AndTheAnswerGoBack)
{
    // The application's answer goes back to the host: value 7 answers SDS_OK and value 99 answers
    // SDS_ERROR.
    EXPECT_EQ(sdshost_notify(32, "abc", 7), SDS_OK);
    EXPECT_TRUE(Has("[printf] OnNotify32 abc 7"));
    EXPECT_EQ(sdshost_notify(32, "abc", 99), SDS_ERROR);
    EXPECT_EQ(sdshost_notify(13, "tylko tekst", 5), SDS_OK);
    EXPECT_TRUE(Has("[printf] OnNotify13 tylko tekst"));
    EXPECT_EQ(sdshost_notify(40, "x", 1), SDS_OK);
}

TEST_F(PluginBridgeTest, ExceptionsEndTheCommandAsAFailureAndKeepTheStackBalanced)
{
    // An SDS exception and any other exception end alike: SDS_ERROR, the alert, the module still
    // loaded, and a later tp_depth reporting depth 0.
    for (const char* command : {"tp_throw_sds", "tp_throw_other"})
    {
        sdshost_clear_transcript();
        EXPECT_EQ(sdshost_invoke(command), SDS_ERROR) << command;
        // no caption of its own: the system's default caption stands there
        EXPECT_TRUE(Has(" | Internal SDS application error. Unhandled exception in module testplugin.dll. -> 1"))
            << sdshost_transcript();
        EXPECT_TRUE(sdshost_module_loaded());
        sdshost_invoke("tp_depth");
        EXPECT_TRUE(Has("[printf] depth=0")) << sdshost_transcript();
    }
}

TEST_F(PluginBridgeTest, UnloadWithdrawsCommandsAndNoCallbackFollows)
{
    EXPECT_EQ(sdshost_unload_module(), SDS_OK);
    EXPECT_TRUE(Has("[printf] OnUnload"));
    EXPECT_TRUE(Has("[undef] c:tp_hello 0"));
    EXPECT_EQ(sdshost_command_count(), 0);
    sdshost_clear_transcript();
    // After unloading, a notification is answered SDS_OK but only logged as dropped, and invoking
    // a withdrawn command fails with SDS_ERROR.
    EXPECT_EQ(sdshost_notify(12, "po", 0), SDS_OK);
    EXPECT_TRUE(Has("[notify] 12 dropped: no callback"));
    EXPECT_EQ(sdshost_invoke("tp_hello"), SDS_ERROR);
}
