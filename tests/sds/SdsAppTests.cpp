// The bridge linked straight into the test program: this program is the
// module, and its application object records what the bridge calls.
#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "SdsApp.h"
#include "SdsException.h"
#include "sdshost.h"

namespace
{
// Each bridge call lands here and is logged in order in calls, while the public fields steer the
// answers. Because theApp is global, this state lasts from test to test: SetUp resets calls and
// throwOnInvoke, and the other fields keep whatever the last test left.
class CRecordingApp : public CSdsApp
{
public:
    // answers loadAnswer, so a test can make the module's own load report failure
    int OnLoad() override { return Record("OnLoad", loadAnswer); }
    int OnUnload() override { return Record("OnUnload", SDS_OK); }
    // the call is logged before anything is thrown, so it shows in calls even when it fails;
    // throwOnInvoke 1 raises a host exception carrying SDS_CANCEL, 2 throws a foreign
    // std::logic_error, and any other value answers SDS_OK
    int OnInvoke() override
    {
        calls.push_back("OnInvoke");
        if (throwOnInvoke == 1)
            CSdsException::Throw(SDS_CANCEL);
        if (throwOnInvoke == 2)
            throw std::logic_error("foreign");
        return SDS_OK;
    }
    int OnCommandStart(const std::string& name) override
    {
        // notes whether the bridge had switched to the module's static state before calling in;
        // CallbackRunsInTheModulesOwnState reads it
        stateWasOwn = AfxGetModuleState() == AfxGetStaticModuleState();
        return Record("OnCommandStart " + name, SDS_OK);
    }
    int OnNotify12(const std::string& text) override { return Record("OnNotify12 " + text, SDS_OK); }
    int OnNotify13(const std::string& text) override { return Record("OnNotify13 " + text, SDS_OK); }
    int OnNotify32(const std::string& text, int value) override
    {
        return Record("OnNotify32 " + text + " " + std::to_string(value), SDS_OK);
    }
    // not logged: only its answer matters, and PendingPhaseAndPickedPoint uses it to decide
    // whether Notify20 raises the pending depth
    int OnNotify20(intptr_t, intptr_t) override { return notify20Answer; }
    int OnNotify46(intptr_t b, intptr_t c) override
    {
        return Record("OnNotify46 " + std::to_string(b) + " " + std::to_string(c), SDS_OK);
    }
    void ReportUnhandledException() override { calls.push_back("ReportUnhandledException"); }
    // records what the report was handed: the host code for a CSdsException, "other" for any other
    // CException, "none" for null; it then hands the failure on to the base report
    void ReportUnhandledFailure(const CException* failure) override
    {
        failureSeen = "none";
        if (const auto* host = dynamic_cast<const CSdsException*>(failure))
            failureSeen = std::to_string(host->GetCode());
        else if (failure)
            failureSeen = "other";
        CSdsApp::ReportUnhandledFailure(failure);
    }

    // logs the call name and hands back answer unchanged, so each override can log and answer in
    // one expression
    int Record(const std::string& call, int answer)
    {
        calls.push_back(call);
        return answer;
    }

    std::vector<std::string> calls;
    int loadAnswer = SDS_OK;
    int notify20Answer = SDS_OK;
    int throwOnInvoke = 0;
    bool stateWasOwn = false;
    std::string failureSeen; // what the report was given
};

// the application object the entry point and the host callback reach, shared by every test in this
// file
CRecordingApp theApp;

class BridgeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // every test starts with the module loaded, whatever ran before it
        icrxEntryPoint(ENTRY_LOAD, nullptr);
        // SetUp's own load is logged too, so calls is emptied after it and each test sees only its
        // own calls
        theApp.calls.clear();
        theApp.throwOnInvoke = 0;
        // a suppress word left pushed by a failed test would otherwise swallow this test's
        // notifications
        while (theApp.GetNotifyFlagDepth())
            theApp.PopNotifyFlags();
        // later find() calls then see only this test's host output
        sdshost_clear_transcript();
    }
    // every test must free each host selection set it made
    void TearDown() override { EXPECT_EQ(0, sdshost_open_selection_sets()) << "host selection sets left open"; }
};

std::string Transcript()
{
    return sdshost_transcript();
}
} // namespace

// SetUp has already loaded once, so this second load shows that loading again registers again and
// that OnLoad runs only after the callback is in place
TEST_F(BridgeTest, LoadRegistersAndInstallsTheCallbackBeforeOnLoad)
{
    theApp.loadAnswer = SDS_ERROR; // the entry point's answer does not depend on it
    EXPECT_EQ(icrxEntryPoint(ENTRY_LOAD, nullptr), 0);
    // put back before SetUp's next load
    theApp.loadAnswer = SDS_OK;
    const std::string t = Transcript();
    const size_t registered = t.find("[register]");
    const size_t callback = t.find("[callback] installed");
    ASSERT_NE(registered, std::string::npos);
    ASSERT_NE(callback, std::string::npos);
    // registration must come before the callback is installed
    EXPECT_LT(registered, callback);
    EXPECT_EQ(theApp.calls, std::vector<std::string>{"OnLoad"});
}

// codes 0, 3, 4, 6 and 17 answer 0, while 18 and 1000 answer 3, and none of them reaches the
// application; invoke and unload then show that real codes still get through
TEST_F(BridgeTest, EntryCodesWithoutMeaningCallNothing)
{
    struct Case
    {
        unsigned int code;
        int answer;
    } cases[] = {
        {0, 0}, {3, 0}, {4, 0}, {6, 0}, {17, 0}, {18, 3}, {1000, 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(icrxEntryPoint(c.code, nullptr), c.answer) << c.code;
    EXPECT_TRUE(theApp.calls.empty());
    EXPECT_EQ(icrxEntryPoint(ENTRY_INVOKE, nullptr), 0);
    EXPECT_EQ(icrxEntryPoint(ENTRY_UNLOAD, nullptr), 0);
    EXPECT_EQ(theApp.calls, (std::vector<std::string>{"OnInvoke", "OnUnload"}));
    // unloading left the module unloaded, so it is loaded again before the next test
    icrxEntryPoint(ENTRY_LOAD, nullptr);
}

// With no word pushed, or with tops 0 to 3, all four types reach the application. Tops 4 to 7,
// which all carry the bit of value 4, reach none of them.
TEST_F(BridgeTest, SuppressionByTheTopFlagWord)
{
    // The four dispatched types, under each top word: swallowed only with the suppress bit.
    struct Case
    {
        bool pushed;
        uint32_t top;
        bool dispatched;
    } cases[] = {
        {false, 0, true}, {true, 0, true},  {true, 1, true},  {true, 2, true},  {true, 3, true},
        {true, 4, false}, {true, 5, false}, {true, 6, false}, {true, 7, false},
    };
    // type 0 takes a wide command name, and the other types take narrow text
    std::wstring name = L"LINE";
    char text[] = "abc";
    for (const Case& c : cases)
    {
        if (c.pushed)
            theApp.PushNotifyFlags(c.top);
        theApp.calls.clear();
        EXPECT_EQ(theApp.DispatchNotification(0, &name[0], 0, 0), SDS_OK);
        EXPECT_EQ(theApp.DispatchNotification(12, text, 0, 0), SDS_OK);
        EXPECT_EQ(theApp.DispatchNotification(13, text, 0, 0), SDS_OK);
        // type 32 also passes its third argument, 5, as the value
        EXPECT_EQ(theApp.DispatchNotification(32, text, 5, 0), SDS_OK);
        EXPECT_EQ(theApp.calls.size(), c.dispatched ? 4u : 0u) << "top word " << c.top;
        // popped so every case starts from an empty stack
        if (c.pushed)
            theApp.PopNotifyFlags();
    }
}

// The wide name arrives converted to narrow "ENTPROP", and type 32 adds the value 7. Null text
// reaches OnNotify12 as an empty string.
TEST_F(BridgeTest, TypesPassTheirArguments)
{
    std::wstring name = L"ENTPROP";
    char text[] = "rysunek";
    theApp.DispatchNotification(0, &name[0], 0, 0);
    theApp.DispatchNotification(12, text, 7, 0);
    theApp.DispatchNotification(13, text, 7, 0);
    theApp.DispatchNotification(32, text, 7, 0);
    EXPECT_EQ(theApp.DispatchNotification(46, text, 7, 0), SDS_OK); // no operation for it
    EXPECT_EQ(theApp.DispatchNotification(12, nullptr, 0, 0), SDS_OK);
    EXPECT_EQ(theApp.calls, (std::vector<std::string>{"OnCommandStart ENTPROP", "OnNotify12 rysunek",
                                                      "OnNotify13 rysunek", "OnNotify32 rysunek 7", "OnNotify12 "}));
}

// The sweep from -1 to 60 runs past both ends of every group. IsNotifyInGroups must be true
// exactly when a type is in one group.
TEST(NotifyGroups, MembersOfEachGroup)
{
    // The host's notification types by group, written out one by one.
    const std::set<int> group1 = {2, 3, 4, 5, 6, 7, 23, 24, 25, 26, 27, 28, 31, 35, 36, 37, 38, 39, 40, 41, 42};
    const std::set<int> group2 = {47, 48, 49};
    for (int type = -1; type <= 60; ++type)
    {
        EXPECT_EQ(CSdsApp::IsNotifyGroup1(type), group1.count(type) == 1) << type;
        EXPECT_EQ(CSdsApp::IsNotifyGroup2(type), group2.count(type) == 1) << type;
        EXPECT_EQ(CSdsApp::IsNotifyInGroups(type), group1.count(type) + group2.count(type) == 1) << type;
    }
}

TEST_F(BridgeTest, FlagStackAndGuard)
{
    // popping an empty stack does nothing, and an empty stack's top word reads as 0
    theApp.PopNotifyFlags(); // empty: nothing happens
    EXPECT_EQ(theApp.GetNotifyFlagDepth(), 0u);
    EXPECT_EQ(theApp.GetTopNotifyFlags(), 0u);
    try
    {
        // guards push on construction and pop on destruction, so each level goes away in turn
        CNotifySuppressGuard outer(NOTIFY_SUPPRESS);
        {
            CNotifySuppressGuard inner(NOTIFY_SUPPRESS_GROUP1);
            EXPECT_EQ(theApp.GetNotifyFlagDepth(), 2u);
            EXPECT_EQ(theApp.GetTopNotifyFlags(), NOTIFY_SUPPRESS_GROUP1);
        }
        EXPECT_EQ(theApp.GetTopNotifyFlags(), NOTIFY_SUPPRESS);
        // raised while outer is alive, so the outer guard must pop during unwinding for the depth
        // to read 0 after the catch
        CSdsException::Throw(SDS_ERROR);
    }
    catch (CSdsException* e)
    {
        EXPECT_EQ(e->GetCode(), SDS_ERROR);
        // the host exception is caught by pointer and must be deleted by its catcher
        e->Delete();
    }
    EXPECT_EQ(theApp.GetNotifyFlagDepth(), 0u);
}

// Notify20 raises the depth only when OnNotify20 answers SDS_OK, and each Notify21 lowers it by
// one. Starting from s, the steps go s, s+1 (pending), s, s-1 (not pending).
TEST_F(BridgeTest, PendingPhaseAndPickedPoint)
{
    const int start = theApp.GetNotify20Depth();
    theApp.notify20Answer = SDS_ERROR;
    theApp.Notify20(0, 0);
    EXPECT_EQ(theApp.GetNotify20Depth(), start);
    theApp.notify20Answer = SDS_OK;
    theApp.Notify20(0, 0);
    EXPECT_TRUE(theApp.IsNotify20Pending());
    theApp.Notify21(0, 0);
    theApp.Notify21(0, 0); // may go below zero
    EXPECT_EQ(theApp.GetNotify20Depth(), start - 1);
    EXPECT_FALSE(theApp.IsNotify20Pending());
    // brings the depth back to where it started for the tests that follow, since theApp is shared
    theApp.Notify20(0, 0);

    const double point[3] = {1.5, -2, 3};
    // the point passed to Notify23 is kept and read back through GetLastPoint
    theApp.Notify23(0, point);
    EXPECT_EQ(theApp.GetLastPoint()[1], -2);
    EXPECT_FALSE(theApp.WasShiftDown());
    // Notify46 drops its first argument and passes the second and third on
    theApp.Notify46(1, 2, 3);
    EXPECT_EQ(theApp.calls.back(), "OnNotify46 2 3");
}

// The report is given the failure itself, still alive, so that it can tell
// the user what the failure left behind; one of another kind comes without.
TEST_F(BridgeTest, ExceptionsStopAtTheModuleBoundary)
{
    const struct
    {
        int kind;
        std::string seen;
    } cases[] = {{1, std::to_string(SDS_CANCEL)}, {2, "none"}};
    for (const auto& c : cases)
    {
        theApp.calls.clear();
        theApp.throwOnInvoke = c.kind;
        // cleared so that a report that never runs leaves it empty and fails the comparison
        theApp.failureSeen.clear();
        // both kinds are caught at the entry point, which answers SDS_ERROR instead of letting the
        // exception leave the module
        EXPECT_EQ(icrxEntryPoint(ENTRY_INVOKE, nullptr), SDS_ERROR) << c.kind;
        // both kinds end in exactly one ReportUnhandledException after OnInvoke
        EXPECT_EQ(theApp.calls, (std::vector<std::string>{"OnInvoke", "ReportUnhandledException"}));
        EXPECT_EQ(theApp.failureSeen, c.seen) << c.kind;
    }
}

TEST_F(BridgeTest, CallbackRunsInTheModulesOwnState)
{
    // a module state that is not the module's own, made current for the block
    AFX_MODULE_STATE foreign;
    {
        AFX_MANAGE_STATE(&foreign);
        std::wstring name = L"LINE";
        // type 0 runs OnCommandStart, which records the state it ran in
        EXPECT_EQ(HostCallback(0, &name[0], 0, 0), SDS_OK);
        // on the way out the callback puts back the caller's state
        EXPECT_EQ(AfxGetModuleState(), &foreign);
    }
    EXPECT_TRUE(theApp.stateWasOwn);
    // leaving the AFX_MANAGE_STATE block restores the module's own state
    EXPECT_EQ(AfxGetModuleState(), AfxGetStaticModuleState());
}

TEST_F(BridgeTest, MainWindowIsTheHosts)
{
    // the main window wraps the host's window handle, and FromHandle hands back that same wrapper
    CWnd* main = theApp.GetMainWnd();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->GetSafeHwnd(), sds_getmainhwnd());
    EXPECT_EQ(CWnd::FromHandle(sds_getmainhwnd()), main);
    // HasDrawingView follows whether the host has a drawing open
    sdshost_set_drawing_open(0);
    EXPECT_FALSE(HasDrawingView());
    sdshost_set_drawing_open(1);
    EXPECT_TRUE(HasDrawingView());
}

TEST_F(BridgeTest, ActiveCommandQueries)
{
    // IsCommandActive follows CMDACTIVE, while the name comes from CMDNAMES whatever CMDACTIVE
    // says
    sdshost_set_sysvar_int("CMDACTIVE", 1);
    sdshost_set_sysvar_string("CMDNAMES", "c:qmk_rect2d");
    EXPECT_TRUE(theApp.IsCommandActive());
    // "c:qmk_rect2d" gives "QMK_RECT2D": the "c:" before the name is dropped and the rest is
    // upper-cased, while "LINE" comes back as it is
    EXPECT_EQ(theApp.GetActiveCommandName(), "QMK_RECT2D");
    sdshost_set_sysvar_int("CMDACTIVE", 0);
    sdshost_set_sysvar_string("CMDNAMES", "LINE");
    EXPECT_FALSE(theApp.IsCommandActive());
    EXPECT_EQ(theApp.GetActiveCommandName(), "LINE");
}

TEST_F(BridgeTest, MessagesReachTheHost)
{
    // "%%" prints one percent sign, and the "100%" passed for %s is printed as given, not read as
    // a format
    PrintMessage("%d%% of %s", 50, "100%");
    EXPECT_NE(Transcript().find("[printf] 50% of 100%"), std::string::npos);
    // The literal is split because a hex escape takes every hex digit after it, and "c" is one.
    // Resource string 103 is formatted with 5 and this text.
    PrintResMessage(103, 5,
                    "\x9C"
                    "ciany");
    EXPECT_NE(Transcript().find("[printf] Wartość 5 z ściany"), std::string::npos) << Transcript();
    // the queued IDOK (1) is the answer the host gives the message box, and it shows as "-> 1"
    sdshost_queue_messagebox_answer(IDOK);
    ShowMessageBox("Brak %s", "danych");
    EXPECT_NE(Transcript().find("[messagebox] IntelliCAD | Brak danych -> 1"), std::string::npos) << Transcript();
    std::string text;
    // resource string 100 must exist in the module
    EXPECT_TRUE(LoadAppString(100, text));
}
