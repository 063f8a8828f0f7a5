// Undo groups against the stand-in host: the "_UNDO" marks around a
// command, "CMDECHO" put back on every path, bounded retries of cancelled
// answers, and a destructor that never raises.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SdsException.h"
#include "SdsUndoGroup.h"
#include "WrapperFixture.h"

namespace
{
class UndoGroupTest : public WrapperTest
{
protected:
    std::vector<std::string> Commands() const { return hosttest::TranscriptLines("command"); }
};

TEST_F(UndoGroupTest, BeginAndEndBracketTheCommandWithEchoOff)
{
    sdshost_set_sysvar_int("CMDECHO", 1);
    {
        CSdsUndoGroup group(true);
        EXPECT_TRUE(group.IsOpen());
        EXPECT_EQ(1, sdshost_undo_depth());
        EXPECT_EQ(1, sdshost_get_sysvar_int("CMDECHO"));
    }
    EXPECT_EQ(0, sdshost_undo_depth()) << "the end of scope closes the group";
    EXPECT_EQ((std::vector<std::string>{"\"_UNDO\" \"_BEGIN\"", "\"_UNDO\" \"_END\""}), Commands());
    EXPECT_EQ(1, sdshost_get_sysvar_int("CMDECHO"));

    // echo off before stays off
    sdshost_set_sysvar_int("CMDECHO", 0);
    CSdsUndoGroup group(false);
    group.Begin();
    group.End();
    EXPECT_FALSE(group.IsOpen());
    EXPECT_EQ(0, sdshost_get_sysvar_int("CMDECHO"));
}

TEST_F(UndoGroupTest, AGroupNeverBegunIssuesNothing)
{
    {
        CSdsUndoGroup group(false);
    }
    EXPECT_TRUE(Commands().empty());
}

TEST_F(UndoGroupTest, CancelledUndoIsRetriedABoundedNumberOfTimes)
{
    sdshost_set_sysvar_int("CMDECHO", 1);
    hosttest::FailNext("sds_command", SDS_CANCEL);
    CSdsUndoGroup group(true);
    EXPECT_TRUE(group.IsOpen());
    EXPECT_EQ(2u, Commands().size());
    EXPECT_EQ(1, sdshost_get_sysvar_int("CMDECHO"));
    group.End();

    // a host that always cancels does not hang the plug-in
    ClearCalls();
    for (int i = 0; i < 1000; ++i)
        hosttest::FailNext("sds_command", SDS_CANCEL);
    CSdsUndoGroup stubborn(false);
    EXPECT_EQ(SDS_CANCEL, RaisedCode([&] { stubborn.Begin(); }));
    EXPECT_FALSE(stubborn.IsOpen());
    EXPECT_EQ(static_cast<size_t>(CSdsUndoGroup::MaxCancelledTries + 1), Commands().size());
    EXPECT_EQ(1, sdshost_get_sysvar_int("CMDECHO")) << "echo is back after the failure";
    sdshost_reset_drawing();
}

TEST_F(UndoGroupTest, FailingUndoRestoresEchoAndKeepsTheOpenFlag)
{
    sdshost_set_sysvar_int("CMDECHO", 1);
    hosttest::FailNext("sds_command", SDS_REJECT);
    CSdsUndoGroup group(false);
    EXPECT_EQ(SDS_REJECT, RaisedCode([&] { group.Begin(); }));
    EXPECT_FALSE(group.IsOpen());
    EXPECT_EQ(1, sdshost_get_sysvar_int("CMDECHO"));

    // a refused close is tried once more: the work in the group is kept
    group.Begin();
    ClearCalls();
    hosttest::FailNext("sds_command", SDS_REJECT);
    EXPECT_EQ(0, RaisedCode([&] { group.End(); }));
    EXPECT_FALSE(group.IsOpen());
    EXPECT_EQ(2u, Commands().size());
    EXPECT_EQ(0, sdshost_undo_depth());

    group.Begin();
    hosttest::FailNext("sds_command", SDS_REJECT);
    hosttest::FailNext("sds_command", SDS_REJECT);
    EXPECT_EQ(SDS_REJECT, RaisedCode([&] { group.End(); }));
    EXPECT_TRUE(group.IsOpen()) << "the host's group is still open";
    EXPECT_EQ(1, sdshost_get_sysvar_int("CMDECHO"));
    group.End();
}

// Only a close the host refuses for good is raised as the failure that
// keeps the group's work: every other refusal of the group is a plain one,
// raised before any of the caller's work is done.
TEST_F(UndoGroupTest, OnlyAClosingRefusedForGoodIsRaisedAsWorkKept)
{
    const int cancelledForGood = CSdsUndoGroup::MaxCancelledTries + 1;
    const struct
    {
        const char* what;
        bool atEnd;
        std::vector<int> answers; // the "_UNDO" commands' answers, in turn
        int code;                 // raised, 0 for none
        bool kept;
    } cases[] = {
        {"open refused", false, {SDS_REJECT}, SDS_REJECT, false},
        {"open cancelled for good", false, std::vector<int>(cancelledForGood, SDS_CANCEL), SDS_CANCEL, false},
        {"close refused once", true, {SDS_REJECT}, 0, false},
        {"close refused twice", true, {SDS_REJECT, SDS_REJECT}, SDS_REJECT, true},
        {"close refused, then failed", true, {SDS_REJECT, SDS_ERROR}, SDS_ERROR, true},
        {"close cancelled for good", true, std::vector<int>(2 * cancelledForGood, SDS_CANCEL), SDS_CANCEL, true},
    };
    for (const auto& c : cases)
    {
        sdshost_reset_drawing();
        CSdsUndoGroup group(c.atEnd);
        for (int answer : c.answers)
            hosttest::FailNext("sds_command", answer);
        int code = 0;
        bool kept = false;
        try
        {
            if (c.atEnd)
                group.End();
            else
                group.Begin();
        }
        catch (CSdsException* e)
        {
            code = e->GetCode();
            kept = dynamic_cast<CSdsUndoNotClosedException*>(e) != nullptr;
            e->Delete();
        }
        EXPECT_EQ(c.code, code) << c.what;
        EXPECT_EQ(c.kept, kept) << c.what;
        EXPECT_EQ(c.kept, group.IsOpen()) << c.what << ": the host's group is open after a refused close";
    }
    sdshost_reset_drawing();
}

TEST_F(UndoGroupTest, TheDestructorSwallowsAFailingEnd)
{
    sdshost_set_sysvar_int("CMDECHO", 1);
    bool reached = false;
    try
    {
        CSdsUndoGroup group(true);
        hosttest::FailNext("sds_command", SDS_REJECT);
        throw 42; // a command failing while the group is open
    }
    catch (int)
    {
        reached = true;
    }
    EXPECT_TRUE(reached) << "the command's own failure arrives, nothing else";
    EXPECT_EQ(1, sdshost_get_sysvar_int("CMDECHO"));

    // a failing echo restore while ending in the destructor is dropped too
    const int depth = sdshost_undo_depth();
    {
        CSdsUndoGroup group(true);
        hosttest::FailNext("sds_setvar", SDS_OK);
        hosttest::FailNext("sds_setvar", SDS_REJECT);
    }
    EXPECT_EQ(depth, sdshost_undo_depth()) << "the group itself was closed";
    EXPECT_EQ(1, sdshost_get_sysvar_int("CMDECHO")) << "and the echo put back after all";
}

// The put-back of "CMDECHO" refused once "_UNDO _END" has closed the group:
// the work in the group is whole, so End does not raise; the echo is still
// owed and the group's destruction pays it (a host that keeps refusing keeps
// it off, and says so once: the command tells the user). At Begin the same
// refusal raises: nothing of the work is done.
TEST_F(UndoGroupTest, ARefusedEchoPutBackAfterTheGroupClosedDoesNotRaise)
{
    const struct
    {
        int echo;
        int refusals; // of the put-back on; more stand for a host that keeps refusing
        int echoAfter;
    } cases[] = {{1, 1, 1}, {0, 1, 0}, {1, 20, 0}, {0, 20, 0}};
    for (const auto& c : cases)
    {
        const std::string what = "echo " + std::to_string(c.echo) + ", " + std::to_string(c.refusals) + " refusals";
        sdshost_reset_drawing();
        sdshost_set_sysvar_int("CMDECHO", c.echo);
        TakeEchoLeftOff();
        {
            CSdsUndoGroup group(true);
            ClearCalls();
            hosttest::FailNext("sds_setvar", SDS_OK); // switched off around "_UNDO _END"
            for (int i = 0; i < c.refusals; ++i)
                hosttest::FailNext("sds_setvar", SDS_REJECT);
            EXPECT_EQ(0, RaisedCode([&] { group.End(); })) << what;
            EXPECT_FALSE(group.IsOpen()) << what;
            EXPECT_EQ(0, sdshost_undo_depth()) << what;
            EXPECT_EQ((std::vector<std::string>{"\"_UNDO\" \"_END\""}), Commands()) << what;
        }
        EXPECT_EQ(c.echoAfter, sdshost_get_sysvar_int("CMDECHO")) << what;
        EXPECT_EQ(c.echoAfter != c.echo, TakeEchoLeftOff()) << what << ": the echo left off is known";
        EXPECT_FALSE(TakeEchoLeftOff()) << what << ": and told once";
        EXPECT_EQ(0, sdshost_undo_depth()) << what;
    }

    sdshost_reset_drawing();
    sdshost_set_sysvar_int("CMDECHO", 1);
    hosttest::FailNext("sds_setvar", SDS_OK);
    hosttest::FailNext("sds_setvar", SDS_REJECT);
    CSdsUndoGroup group(false);
    EXPECT_EQ(SDS_REJECT, RaisedCode([&] { group.Begin(); })) << "at Begin the refusal stops the work";
    group.End();
    EXPECT_EQ(1, sdshost_get_sysvar_int("CMDECHO"));
    sdshost_reset_drawing();
}

// Whichever host call of a command's group fails, once, the user's echo is
// as it was: a put-back the host refuses is paid by the group's next step,
// and an echo the host will not switch off keeps no group open. Only a host
// that refuses the closing "_UNDO" itself, twice, keeps its group. Reads
// refused twice in a row keep no put-back from going through.
TEST_F(UndoGroupTest, EchoIsAsTheUserHadItWhicheverCallOfTheGroupFails)
{
    const struct
    {
        const char* call;
        int first, last; // the occurrences failed in turn
        int times;       // refusals from that occurrence on
        bool closes;
    } cases[] = {{"sds_getvar", 1, 6, 1, true},  {"sds_getvar", 1, 6, 2, true},  {"sds_setvar", 1, 6, 1, true},
                 {"sds_command", 1, 1, 1, true}, {"sds_command", 2, 2, 1, true}, {"sds_command", 2, 2, 2, false}};
    for (const auto& c : cases)
    {
        for (int nth = c.first; nth <= c.last; ++nth)
        {
            for (int echo : {1, 0})
            {
                sdshost_reset_drawing();
                sdshost_set_sysvar_int("CMDECHO", echo);
                for (int i = 1; i < nth; ++i)
                    hosttest::FailNext(c.call, SDS_OK);
                for (int i = 0; i < c.times; ++i)
                    hosttest::FailNext(c.call, SDS_REJECT);
                try
                {
                    CSdsUndoGroup group(true);
                }
                catch (CSdsException* e)
                {
                    e->Delete();
                }
                const std::string what = std::string(c.call) + " #" + std::to_string(nth) + " x" +
                                         std::to_string(c.times) + " echo " + std::to_string(echo);
                EXPECT_EQ(echo, sdshost_get_sysvar_int("CMDECHO")) << what;
                EXPECT_EQ(c.closes ? 0 : 1, sdshost_undo_depth()) << what;
            }
        }
    }
    sdshost_reset_drawing();
}
} // namespace
