// The commands reach their dialogs only through the entries the plug-in
// installs: each command opens its own entry once, handing it what the
// dialog needs, and goes on with what it answers; with nothing installed a
// command ends as if the user had cancelled. Linked with the core alone.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CommandDialogs.h"
#include "Configuration.h"
#include "ScriptedNewObject.h"
#include "TakeoffCodes.h"
#include "TakeoffCommands.h"
#include "TakeoffCoreFixture.h"
#include "InstalledConfiguration.h"

namespace
{
// Answers the recording entries hand back; the clone entry writes its target kind only for kOk.
const intptr_t kOk = 1;
const intptr_t kCancel = 2;

// Pointer to a command member, so the table below can run each command the same way.
typedef bool (CTakeoffCommands::*Command)();

// Turns an entity name into its handle string so tests compare entities by handle rather than by
// name value.
std::string Handle(const CSdsEntityName& entity)
{
    return hosttest::HandleOf(hosttest::Name(entity));
}

// What the dialogs were asked, in order.
struct Opened
{
    // Entry names in the order the entries were called; the other vectors hold each call's
    // argument for the entries that take one.
    std::vector<std::string> names;
    std::vector<CSdsEntityName> inserts;
    std::vector<int> cloneSources;
    std::vector<CString> versionTexts;
};

// Every entry writes down that it was opened and answers `answer`; the
// clone entry chooses `cloneTarget`.
CommandDialogs Recording(Opened& opened, intptr_t answer, int cloneTarget = 0)
{
    // Makes an entry for a dialog with no input; each lambda keeps `opened` by reference, so it
    // must outlive every call, and `name` points at a string literal that lives for the whole run.
    auto plain = [&opened, answer](const char* name) -> std::function<intptr_t()> {
        return [&opened, answer, name] {
            opened.names.push_back(name);
            return answer;
        };
    };
    CommandDialogs dialogs;
    dialogs.objectsList = plain("objectsList");
    dialogs.configuration = plain("configuration");
    dialogs.lists = plain("lists");
    dialogs.layersManager = plain("layersManager");
    dialogs.extraObjects = plain("extraObjects");
    dialogs.exportTakeoff = plain("exportTakeoff");
    dialogs.gradientRates = plain("gradientRates");
    dialogs.objectProperties = [&opened, answer](const CSdsEntityName& insert) {
        opened.names.push_back("objectProperties");
        opened.inserts.push_back(insert);
        return answer;
    };
    // targetKind is left as the command set it unless the answer is kOk, so a cancel cannot change
    // the chosen kind.
    dialogs.clone = [&opened, answer, cloneTarget](int sourceKind, int& targetKind) {
        opened.names.push_back("clone");
        opened.cloneSources.push_back(sourceKind);
        if (answer == kOk)
            targetKind = cloneTarget;
        return answer;
    };
    dialogs.about = [&opened, answer](const CString& versionText) {
        opened.names.push_back("about");
        opened.versionTexts.push_back(versionText);
        return answer;
    };
    return dialogs;
}

class CommandDialogTest : public TakeoffCoreTest
{
protected:
    void SetUp() override
    {
        TakeoffCoreTest::SetUp();
        // ASSERT_NO_FATAL_FAILURE stops SetUp if installing the configuration fails.
        ASSERT_NO_FATAL_FAILURE(m_configuration.Install());
        // New-object prompts are played from the queued script, which starts empty, and the
        // transcript is cleared so message boxes are counted per test.
        SetNewObjectPrompt(PlayScriptedNewObject);
        ClearNewObjectScript();
        sdshost_clear_transcript();
    }
    void TearDown() override
    {
        // An empty CommandDialogs uninstalls every entry, dropping the lambdas that refer to a
        // test's Opened; the rest undoes SetUp in reverse order.
        SetCommandDialogs(CommandDialogs());
        ClearNewObjectScript();
        SetNewObjectPrompt(nullptr);
        m_configuration.Remove();
        TakeoffCoreTest::TearDown();
    }

    // A 3 by 4 rectangle area object made by its command; its insert.
    CSdsEntityName MakeRectangle()
    {
        // The points (1,2) and (4,6) give a 3 by 4 rectangle: area 12 and perimeter 2*(3+4) = 14,
        // the value the clone test expects.
        ScriptedNewObject answer;
        answer.answers.name = "Strop";
        QueueNewObject(answer);
        sdshost_queue_point(1, 2, 0);
        sdshost_queue_point(4, 6, 0);
        EXPECT_TRUE(m_commands.MeasureRectangleArea());
        const std::vector<CSdsBlockInst> inserts = TakeoffInserts();
        EXPECT_EQ(1u, inserts.size());
        // Script and transcript are cleared so the caller's counts start after the rectangle was
        // made.
        ClearNewObjectScript();
        sdshost_clear_transcript();
        // An empty name comes back only when no insert was found, a case the size check above has
        // already failed.
        return inserts.empty() ? CSdsEntityName() : CSdsEntityName(inserts[0].GetName());
    }

    // The inserts in the drawing that hold a take-off object's record.
    static std::vector<CSdsBlockInst> TakeoffInserts()
    {
        std::vector<CSdsBlockInst> out;
        hosttest::Name n;
        // Walks every entity from the first (nullptr) on, keeping one only when it opens as a
        // block insert, has an extension dictionary and that dictionary yields a CObjectRecord.
        for (int ok = sds_entnext(nullptr, n); ok == SDS_OK; ok = sds_entnext(hosttest::Name(n), n))
        {
            CSdsBlockInst insert;
            CSdsDictionary dictionary;
            CObjectRecord record;
            if (OpenTyped(n, insert) && insert.GetExtensionDictionary(dictionary) &&
                record.ReadFromDictionary(dictionary))
                out.push_back(insert);
        }
        return out;
    }

    // Message boxes are the transcript lines tagged messagebox; SetUp and MakeRectangle clear the
    // transcript, so this counts only what the test itself caused.
    static size_t MessageBoxes() { return hosttest::TranscriptLines("messagebox").size(); }

    // Runs the clone command on the insert, picked.
    bool Clone(const CSdsEntityName& insert)
    {
        // The pick is queued before the command runs; finding no input left afterwards shows the
        // command consumed it.
        sdshost_queue_pick(insert, 0, 0, 0);
        const bool done = m_commands.CloneObject();
        EXPECT_EQ(0, sdshost_pending_input());
        return done;
    }

    InstalledConfiguration m_configuration;
    CTakeoffCommands m_commands;
};

struct DialogCommand
{
    const char* entry;
    Command command;
};
// Each entry name matches the one Recording writes down for that dialog, so a command that opened
// another dialog fails the comparison.
const DialogCommand kDialogCommands[] = {
    {"objectsList", &CTakeoffCommands::ShowObjectsList},
    {"configuration", &CTakeoffCommands::ShowConfiguration},
    {"lists", &CTakeoffCommands::ShowLists},
    {"layersManager", &CTakeoffCommands::ShowLayersManager},
    {"extraObjects", &CTakeoffCommands::ShowExtraObjects},
    {"exportTakeoff", &CTakeoffCommands::ShowExport},
    {"gradientRates", &CTakeoffCommands::ShowGradientRates},
    {"about", &CTakeoffCommands::ShowAbout},
};

TEST_F(CommandDialogTest, EachDialogCommandOpensItsOwnDialogOnceWhateverItAnswers)
{
    // Both answers are tried because a command must open its dialog once and leave no entities,
    // undo steps or message boxes whatever the user chooses.
    for (intptr_t answer : {kOk, kCancel})
    {
        for (const DialogCommand& c : kDialogCommands)
        {
            SCOPED_TRACE(std::string(c.entry) + (answer == kOk ? " OK" : " Cancel"));
            Opened opened;
            SetCommandDialogs(Recording(opened, answer));
            const int entities = sdshost_live_entity_count();
            EXPECT_TRUE((m_commands.*c.command)());
            EXPECT_EQ(std::vector<std::string>{c.entry}, opened.names);
            EXPECT_EQ(entities, sdshost_live_entity_count());
            EXPECT_EQ(0, sdshost_undo_depth());
            EXPECT_EQ(0u, MessageBoxes());
        }
    }
}

TEST_F(CommandDialogTest, TheVersionDialogIsGivenTheProgramsVersionText)
{
    Opened opened;
    SetCommandDialogs(Recording(opened, kCancel));
    EXPECT_TRUE(m_commands.ShowAbout());
    EXPECT_EQ(std::vector<CString>{CString("Kormavent-Quantara 1.7.0")}, opened.versionTexts);
}

// A plug-in that installed no dialog (or not this one) leaves the commands
// as a cancelled dialog would: done, nothing drawn, nobody told.
TEST_F(CommandDialogTest, WithNoDialogInstalledEveryCommandEndsAsCancelled)
{
    // The rectangle is made before the entries are cleared, so the properties and clone commands
    // have a real take-off object to work on.
    const CSdsEntityName rectangle = MakeRectangle();
    SetCommandDialogs(CommandDialogs());
    const int entities = sdshost_live_entity_count();
    for (const DialogCommand& c : kDialogCommands)
    {
        SCOPED_TRACE(c.entry);
        EXPECT_TRUE((m_commands.*c.command)());
    }
    EXPECT_TRUE(m_commands.ShowObjectProperties(rectangle)) << "it still was a take-off object";
    // Clone still reports success but adds no insert, and no new-object prompt runs.
    EXPECT_TRUE(Clone(rectangle));
    EXPECT_EQ(entities, sdshost_live_entity_count());
    EXPECT_EQ(1u, TakeoffInserts().size());
    EXPECT_TRUE(NewObjectDialogsAsked().empty());
    EXPECT_EQ(0, sdshost_undo_depth());
    EXPECT_EQ(0u, MessageBoxes());
}

TEST_F(CommandDialogTest, ThePropertiesDialogOpensOnTheTakeoffObjectsInsertOnly)
{
    const CSdsEntityName rectangle = MakeRectangle();
    const hosttest::Name line = hosttest::Make("0=LINE 10=0,0 11=2,2");
    Opened opened;
    SetCommandDialogs(Recording(opened, kOk));
    // A plain line is not a take-off object, so the command fails before any dialog opens.
    EXPECT_FALSE(m_commands.ShowObjectProperties(line));
    EXPECT_TRUE(opened.names.empty());
    EXPECT_TRUE(m_commands.ShowObjectProperties(rectangle));
    ASSERT_EQ(1u, opened.inserts.size());
    // The dialog received the same entity as the rectangle, judged by handle.
    EXPECT_EQ(Handle(rectangle), Handle(opened.inserts[0]));
}

// The clone dialog is asked about the picked object's kind and the clone is
// of the kind it chose; a kind that cannot be cloned is told and opens nothing.
TEST_F(CommandDialogTest, TheCloneIsOfTheKindTheCloneDialogChose)
{
    const CSdsEntityName rectangle = MakeRectangle();
    Opened opened;
    // The clone dialog will choose polyline length, and the queued answer gives the new object its
    // name.
    SetCommandDialogs(Recording(opened, kOk, OBJECT_KIND_POLYLINE_LENGTH));
    ScriptedNewObject answer;
    answer.answers.name = "Obwod";
    QueueNewObject(answer);
    EXPECT_TRUE(Clone(rectangle));
    EXPECT_EQ(std::vector<int>{OBJECT_KIND_RECT_AREA}, opened.cloneSources);
    EXPECT_EQ(0, sdshost_undo_depth());
    const std::vector<CSdsBlockInst> inserts = TakeoffInserts();
    ASSERT_EQ(2u, inserts.size());
    // The original is skipped by handle; the remaining insert is the clone, whose value 14 is the
    // perimeter of the 3 by 4 rectangle.
    for (const CSdsBlockInst& insert : inserts)
    {
        if (Handle(insert.GetName()) == Handle(rectangle))
            continue;
        const CObjectRecord clone = StoredObject(insert);
        EXPECT_EQ(OBJECT_KIND_POLYLINE_LENGTH, clone.GetKind());
        EXPECT_STREQ("Obwod", clone.GetName());
        EXPECT_DOUBLE_EQ(14.0, clone.GetValue()) << "the rectangle's perimeter";
    }
}

TEST_F(CommandDialogTest, ACancelledCloneDialogMakesNothing)
{
    const CSdsEntityName rectangle = MakeRectangle();
    Opened opened;
    SetCommandDialogs(Recording(opened, kCancel, OBJECT_KIND_POLYLINE_LENGTH));
    const int entities = sdshost_live_entity_count();
    EXPECT_TRUE(Clone(rectangle));
    // Only the clone entry is opened; cancelling it stops before any new-object prompt.
    EXPECT_EQ(std::vector<std::string>{"clone"}, opened.names);
    EXPECT_EQ(entities, sdshost_live_entity_count());
    EXPECT_TRUE(NewObjectDialogsAsked().empty());
    EXPECT_EQ(0, sdshost_undo_depth());
}

TEST_F(CommandDialogTest, AKindWithNothingToCloneIntoIsToldAndOpensNoDialog)
{
    // A point-count object is placed directly; the clone dialog is never asked about it, and the
    // command reports through one message box instead.
    const CSdsBlockInst count = PlaceObject(ObjectOf(OBJECT_KIND_POINT_COUNT, 3, {}));
    Opened opened;
    SetCommandDialogs(Recording(opened, kOk, OBJECT_KIND_POLYLINE_LENGTH));
    const int entities = sdshost_live_entity_count();
    EXPECT_TRUE(Clone(count.GetName()));
    EXPECT_TRUE(opened.names.empty());
    EXPECT_EQ(1u, MessageBoxes());
    EXPECT_EQ(entities, sdshost_live_entity_count());
}
} // namespace
