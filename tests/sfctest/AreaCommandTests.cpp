// The area family's nine commands against the stand-in host's drawing: the
// picks come from the host's input queue and the new-object dialog answers
// from a script. What is checked is what stays in the drawing: the insert on
// its layer, the block holding the outline, the stored record, the labels and
// their group, and the undo group around it all.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Configuration.h"
#include "DescriptionRecord.h"
#include "ObjectRecord.h"
#include "ScriptedNewObject.h"
#include "SdsBlockDef.h"
#include "SdsBlockInst.h"
#include "SdsDictionary.h"
#include "SdsGroup.h"
#include "SdsSelSet.h"
#include "SdsText.h"
#include "TakeoffCodes.h"
#include "TakeoffCommands.h"
#include "TakeoffCoreFixture.h"
#include "TakeoffRecordStorage.h"
#include "InstalledConfiguration.h"

namespace
{

// The plug-in's own texts are in the Windows-1250 code page.
const char* const kHeight = "Wysoko\x9C\xE6";
// Compared byte for byte with the names and expressions the plug-in writes, so each constant must
// match those bytes exactly. Adjacent literals are split where the next letter is a hex digit,
// because a hex escape would otherwise take that letter into its value.
const char* const kSlope = "Wsp\xF3\xB3"
                           "czynnik nachylenia";
// The box text for a figure whose area counts as zero; Messages() is compared against
// Box(kZeroArea).
const char* const kZeroArea = "Wskazany obszar ma zerow\xC4\x85 powierzchni\xC4\x99!";
// The box text for an outline whose edges cross; the pieces are joined so that no escape takes in
// a following hex-digit letter.
const char* const kCrossing = "Obszar \xC5\xBA"
                              "le zdefiniowany! Kraw\xC4\x99"
                              "dzie obszaru przecinaj\xC4\x85 si\xC4\x99.";

// A pointer to a parameterless CTakeoffCommands member returning bool. Case tables can hold the
// command this way, and Run calls it through .* on m_commands.
typedef bool (CTakeoffCommands::*Command)();

// One scripted answer to a command's next prompt; Queue turns each one into the host input call of
// the same kind.
struct Pick
{
    // Point gives a coordinate, Enter ends open-ended picking, and Esc cancels the prompt.
    enum Kind
    {
        Point,
        Enter,
        Esc
    } kind;
    // Read only for Point; kEnter and kEsc are built from the kind alone and keep 0, 0.
    double x = 0, y = 0;
};
// Shorthand for a point pick; Queue always passes z as 0.0.
Pick P(double x, double y)
{
    return {Pick::Point, x, y};
}
const Pick kEnter{Pick::Enter};
const Pick kEsc{Pick::Esc};

// Opposite corners (1,2) and (4,6) give sides 3 and 4 and an area of 12. These are the table's
// measured {3, 4} and value 12, and the first corner is the expected base (1,2).
const std::vector<Pick> kRectanglePicks = {P(1, 2), P(4, 6)};
// A right triangle. Its edges in pick order are (0,0)-(4,0) = 4, (4,0)-(0,3) = 5 and (0,3)-(0,0) =
// 3, giving the measured {4, 5, 3}. The area is 4*3/2 = 6, and the table's anchor (4/3, 1) is the
// mean of the three corners.
const std::vector<Pick> kTrianglePicks = {P(0, 0), P(4, 0), P(0, 3)};
// A 4 by 4 square ended by Enter: four measured edges of 4 and an area of 16.
const std::vector<Pick> kSquarePicks = {P(0, 0), P(4, 0), P(4, 4), P(0, 4), kEnter};

// A user parameter with a fixed expression and unit. Every case checks that the record's last
// parameter IsEqual to UserParameter("okna", 6), so this entry must survive the dialog unchanged.
CExtraParameterRecord UserParameter(const char* name, double value)
{
    CExtraParameterRecord p;
    p.SetType(PARAM_TYPE_USER);
    p.SetName(name);
    p.SetExpression("2*3");
    p.SetValue(value);
    p.SetUnit("szt.");
    return p;
}

// An answer that accepts the dialog. Height and slope are both given so that each dialog kind can
// take the one it uses, and every answer adds the same single user parameter.
ScriptedNewObject Ok(const char* name, int sign = 1, double height = 0.0, double slope = 0.0)
{
    ScriptedNewObject answer;
    answer.answers.name = name;
    answer.answers.description = "opis";
    answer.answers.sign = sign;
    answer.answers.height = height;
    answer.answers.slopeCoefficient = slope;
    answer.answers.extraParameters = {UserParameter("okna", 6)};
    return answer;
}

// A result of 2, the Windows value of IDCANCEL, with default answers. The cancel cases expect the
// dialog to be asked and nothing to be made.
ScriptedNewObject Cancel()
{
    ScriptedNewObject answer;
    answer.result = 2;
    return answer;
}

// Each test loops over many cases in one body, so every case calls Fresh() (or FreshWithLine())
// itself rather than relying on SetUp.
class AreaCommandTest : public HostDrawingTest
{
protected:
    // ASSERT_NO_FATAL_FAILURE ends SetUp if the configuration could not be installed, and gtest
    // then skips the test body.
    void SetUp() override
    {
        HostDrawingTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(m_configuration.Install());
        SetNewObjectPrompt(PlayScriptedNewObject);
        // Fresh also runs here, so a test that does not loop still starts from an empty drawing
        // with answers queued.
        Fresh();
    }
    // Undoes SetUp in reverse order: the script and prompt first, then the configuration, then the
    // host drawing.
    void TearDown() override
    {
        ClearNewObjectScript();
        SetNewObjectPrompt(nullptr);
        m_configuration.Remove();
        HostDrawingTest::TearDown();
    }

    // Resets the drawing, the transcript and the script, then queues four IDOK answers. Up to four
    // message boxes a run shows are answered without waiting, and Messages() reads their texts
    // back from the transcript.
    void Fresh()
    {
        hosttest::FreshDrawing();
        sdshost_clear_transcript();
        ClearNewObjectScript();
        for (int i = 0; i < 4; ++i)
            sdshost_queue_messagebox_answer(IDOK);
    }
    // A fresh drawing holding one line that a run making nothing leaves alone.
    void FreshWithLine()
    {
        // Clears the drawing first, because the line must be the only entity for ExpectOnlyTheLine
        // to mean anything.
        Fresh();
        // A LINE on layer 0 from (0,0) to (9,9), given as group codes.
        hosttest::Make("0=LINE 8=0 10=0,0 11=9,9");
    }
    // A count of exactly one live entity means the run added nothing and did not erase the line.
    static void ExpectOnlyTheLine() { EXPECT_EQ(1, sdshost_live_entity_count()) << "only the line drawn before"; }

    // The host hands out input in the order it was queued, so the picks reach the prompts one to
    // one in vector order.
    static void Queue(const std::vector<Pick>& picks)
    {
        for (const Pick& p : picks)
        {
            // Any kind other than Point or Enter is queued as a cancel.
            if (p.kind == Pick::Point)
                sdshost_queue_point(p.x, p.y, 0.0);
            else if (p.kind == Pick::Enter)
                sdshost_queue_enter();
            else
                sdshost_queue_cancel();
        }
    }

    // Runs the command; the undo group it opened must be closed again, once.
    void Run(Command command, const std::vector<Pick>& picks)
    {
        // Input goes in before the command starts, so each prompt finds its answer already
        // waiting.
        Queue(picks);
        // The undo depth is taken before the run; equal depth afterwards shows that the group the
        // command opened was closed again.
        const int depth = sdshost_undo_depth();
        EXPECT_TRUE((m_commands.*command)());
        EXPECT_EQ(depth, sdshost_undo_depth());
        // No input may be left over. A leftover pick means the command stopped prompting early, or
        // that the case queued more than the command reads.
        EXPECT_EQ(0, sdshost_pending_input());
    }

    // Keeps only the command-transcript lines that contain _UNDO, in the order they were sent.
    static std::vector<std::string> UndoCommands()
    {
        std::vector<std::string> out;
        for (const std::string& line : hosttest::TranscriptLines("command"))
            if (line.find("_UNDO") != std::string::npos)
                out.push_back(line);
        return out;
    }
    // Cuts each message-box line at its last " -> ", dropping the answer, so the result has the
    // "title | text" form that Box builds.
    static std::vector<std::string> Messages()
    {
        std::vector<std::string> out;
        for (const std::string& line : hosttest::TranscriptLines("messagebox"))
            out.push_back(line.substr(0, line.rfind(" -> ")));
        return out;
    }
    // The title the host gives its message boxes, followed by the separator the transcript uses.
    static std::string Box(const char* text) { return std::string("IntelliCAD | ") + text; }
    // Exactly one begin and one end, in that order, with no other _UNDO command in between or
    // after.
    static void ExpectOneUndoGroup()
    {
        EXPECT_EQ((std::vector<std::string>{"\"_UNDO\" \"_BEGIN\"", "\"_UNDO\" \"_END\""}), UndoCommands());
    }

    // The live model-space entities of a type.
    static std::vector<hosttest::Name> Live(const wchar_t* type)
    {
        // Walks model space with sds_entnext. A null start gives the first entity, and the loop
        // ends at the first non-OK return.
        std::vector<hosttest::Name> out;
        hosttest::Name n;
        // n is both the start and the output, so hosttest::Name(n) copies it before each step.
        for (int ok = sds_entnext(nullptr, n); ok == SDS_OK; ok = sds_entnext(hosttest::Name(n), n))
            if (hosttest::EntGet(n).Text(0) == type)
                out.push_back(n);
        return out;
    }

    // The one insert the command made.
    static CSdsBlockInst OnlyInsert()
    {
        // When the count is not exactly one, the wrapper is returned holding nothing. Callers
        // check EntityExists before using it, as RunToObject does.
        CSdsBlockInst insert;
        const std::vector<hosttest::Name> inserts = Live(L"INSERT");
        EXPECT_EQ(1u, inserts.size());
        if (inserts.size() == 1)
        {
            EXPECT_TRUE(OpenTyped(inserts[0], insert));
        }
        return insert;
    }

    // Runs the command with the answer queued and reads back the one object
    // it made, whose insert must stand on the layer; an empty record if none.
    CObjectRecord RunToObject(Command command, const std::vector<Pick>& picks, const ScriptedNewObject& answer,
                              const char* layer)
    {
        // The answer goes in before the picks, so it waits for the dialog the command opens after
        // its figure is complete.
        QueueNewObject(answer);
        Run(command, picks);
        const CSdsBlockInst insert = OnlyInsert();
        // If no object was made, an empty record is returned so the calling case loop can record
        // the failure and go on to its next case.
        if (!EntityExists(insert.GetName()))
        {
            ADD_FAILURE() << "no object was made";
            return CObjectRecord();
        }
        EXPECT_EQ(layer, insert.GetLayer());
        // The record is read through the insert, the same way EachCommandMakesACompleteObject
        // reads it.
        return StoredObject(insert);
    }

    // Installed in SetUp and removed in TearDown. Tests change its settings through config() and
    // count its reads with ResetFetches and Fetches.
    InstalledConfiguration m_configuration;
    CTakeoffCommands m_commands;
    CConfiguration& config() { return m_configuration.Get(); }
};

// ---- The nine commands make complete objects ----------------------------

TEST_F(AreaCommandTest, EachCommandMakesACompleteObject)
{
    // figureParameter is null for the three flat kinds; each of those records then holds only the
    // measured lengths and the single user parameter.
    struct Case
    {
        const char* name;
        Command command;
        std::vector<Pick> picks;
        NewObjectDialogKind dialog;
        int kind;
        const char* layer;
        const char* unit;
        double value;
        std::vector<double> measured;
        const char* figureParameter; // null: none
        double figureValue;
        const char* figureUnit;
        CSdsVector base;
        CSdsVector anchor;
        size_t outlineVertices;
    } cases[] = {
        {"rect2d",
         &CTakeoffCommands::MeasureRectangleArea,
         kRectanglePicks,
         NEW_OBJECT_DIALOG_FLAT,
         OBJECT_KIND_RECT_AREA,
         "przedmiar_pow_plus",
         "m2",
         12,
         {3, 4},
         nullptr,
         0,
         "",
         {1, 2, 0},
         {2.5, 4, 0},
         4},
        {"trian2d",
         &CTakeoffCommands::MeasureTriangleArea,
         kTrianglePicks,
         NEW_OBJECT_DIALOG_FLAT,
         OBJECT_KIND_TRIANGLE_AREA,
         "przedmiar_pow_plus",
         "m2",
         6,
         {4, 5, 3},
         nullptr,
         0,
         "",
         {0, 0, 0},
         {4.0 / 3.0, 1, 0},
         3},
        {"clarea2d",
         &CTakeoffCommands::MeasureClosedArea,
         kSquarePicks,
         NEW_OBJECT_DIALOG_FLAT,
         OBJECT_KIND_CLOSED_AREA,
         "przedmiar_pow_plus",
         "m2",
         16,
         {4, 4, 4, 4},
         nullptr,
         0,
         "",
         {0, 4, 0},
         {1.6, 1.6, 0},
         4},
        {"rect3d",
         &CTakeoffCommands::MeasureRectangleVolume,
         kRectanglePicks,
         NEW_OBJECT_DIALOG_HEIGHT,
         OBJECT_KIND_RECT_VOLUME,
         "przedmiar_obj_plus",
         "m3",
         12,
         {3, 4},
         kHeight,
         2.5,
         "m",
         {1, 2, 0},
         {2.5, 4, 0},
         4},
        {"trian3d",
         &CTakeoffCommands::MeasureTriangleVolume,
         kTrianglePicks,
         NEW_OBJECT_DIALOG_HEIGHT,
         OBJECT_KIND_TRIANGLE_VOLUME,
         "przedmiar_obj_plus",
         "m3",
         6,
         {4, 5, 3},
         kHeight,
         2.5,
         "m",
         {0, 0, 0},
         {4.0 / 3.0, 1, 0},
         3},
        {"clarea3d",
         &CTakeoffCommands::MeasureClosedAreaVolume,
         kSquarePicks,
         NEW_OBJECT_DIALOG_HEIGHT,
         OBJECT_KIND_CLOSED_VOLUME,
         "przedmiar_obj_plus",
         "m3",
         16,
         {4, 4, 4, 4},
         kHeight,
         2.5,
         "m",
         {0, 4, 0},
         {1.6, 1.6, 0},
         4},
        {"rectg",
         &CTakeoffCommands::MeasureRectangleSlopeArea,
         kRectanglePicks,
         NEW_OBJECT_DIALOG_SLOPE,
         OBJECT_KIND_RECT_SLOPE_AREA,
         "przedmiar_pow_plus",
         "m2",
         12,
         {3, 4},
         kSlope,
         1.2,
         "",
         {1, 2, 0},
         {2.5, 4, 0},
         4},
        {"triang",
         &CTakeoffCommands::MeasureTriangleSlopeArea,
         kTrianglePicks,
         NEW_OBJECT_DIALOG_SLOPE,
         OBJECT_KIND_TRIANGLE_SLOPE_AREA,
         "przedmiar_pow_plus",
         "m2",
         6,
         {4, 5, 3},
         kSlope,
         1.2,
         "",
         {0, 0, 0},
         {4.0 / 3.0, 1, 0},
         3},
        {"clareag",
         &CTakeoffCommands::MeasureClosedSlopeArea,
         kSquarePicks,
         NEW_OBJECT_DIALOG_SLOPE,
         OBJECT_KIND_CLOSED_SLOPE_AREA,
         "przedmiar_pow_plus",
         "m2",
         16,
         {4, 4, 4, 4},
         kSlope,
         1.2,
         "",
         {0, 4, 0},
         {1.6, 1.6, 0},
         4},
    };
    // Nine commands, each run on a fresh drawing with the same answer and its own figure.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Fresh();
        // Height 2.5 and slope 1.2 are both answered. Height dialogs keep 2.5 and slope dialogs
        // keep 1.2, as the table's figureValue shows, and every row's value is the plan area of
        // its figure.
        QueueNewObject(Ok("Strop", 1, 2.5, 1.2));
        Run(c.command, c.picks);

        // Only one dialog may be asked, and it must be of the kind the command's family uses.
        EXPECT_EQ(std::vector<NewObjectDialogKind>{c.dialog}, NewObjectDialogsAsked());
        ExpectOneUndoGroup();
        EXPECT_TRUE(Messages().empty());
        // No outline may stay in model space; the only outline is the one inside the block.
        EXPECT_TRUE(Live(L"LWPOLYLINE").empty()) << "the outline went into the block";
        EXPECT_TRUE(Live(L"LINE").empty()) << "no rubber line stays";

        const CSdsBlockInst insert = OnlyInsert();
        ASSERT_TRUE(EntityExists(insert.GetName()));
        EXPECT_EQ(c.layer, insert.GetLayer());
        const CSdsVector at = insert.GetInsertionPoint();
        EXPECT_DOUBLE_EQ(c.base.x, at.x);
        EXPECT_DOUBLE_EQ(c.base.y, at.y);

        // The block: an anonymous one holding the outline alone, based where the insert stands.
        CSdsBlockDef block;
        ASSERT_TRUE(FindTableRecord(insert.GetBlockName().c_str(), "BLOCK", block));
        // A leading '*' in a block name marks an anonymous block.
        EXPECT_EQ('*', insert.GetBlockName()[0]);
        EXPECT_DOUBLE_EQ(c.base.x, block.GetBasePoint().x);
        EXPECT_DOUBLE_EQ(c.base.y, block.GetBasePoint().y);
        std::vector<CSdsEntityName> contents;
        block.ListEntities(contents);
        ASSERT_EQ(1u, contents.size());
        // The block's single entity must be a closed lightweight polyline with one vertex (group
        // 10) per corner.
        const hosttest::List outline = hosttest::EntGet(hosttest::Name(contents[0]));
        EXPECT_EQ(L"LWPOLYLINE", outline.Text(0));
        EXPECT_EQ(static_cast<int>(c.outlineVertices), outline.Count(10));
        // Bit 1 of group 70 is the polyline's closed flag.
        EXPECT_EQ(1, outline.Short(70) & 1);

        // The record, item by item.
        const CObjectRecord record = StoredObject(insert);
        EXPECT_EQ(RECORD_TYPE_OBJECT, record.GetType());
        EXPECT_EQ(c.kind, record.GetKind());
        EXPECT_STREQ("Strop", record.GetName());
        EXPECT_STREQ("opis", record.GetDescription());
        EXPECT_DOUBLE_EQ(c.value, record.GetValue());
        EXPECT_STREQ(c.unit, record.GetUnit());
        EXPECT_STREQ(config().GetCurrentList().c_str(), record.GetListName());
        // The record points back to its insert and its block by handle, and later lookups go
        // through these handles.
        EXPECT_STREQ(insert.GetHandle().c_str(), record.GetInsertHandle());
        EXPECT_STREQ(block.GetHandle().c_str(), record.GetBlockHandle());
        EXPECT_STREQ("", record.GetMeasureFormula());
        const std::vector<CExtraParameterRecord>& p = record.m_extraParameters;
        // Measured lengths, then one figure parameter for the height and slope kinds, then the
        // dialog's user parameter. For rect3d this gives 2 + 1 + 1 = 4.
        const size_t figureCount = c.figureParameter ? 1 : 0;
        ASSERT_EQ(c.measured.size() + figureCount + 1, p.size());
        for (size_t i = 0; i < c.measured.size(); ++i)
        {
            EXPECT_EQ(PARAM_TYPE_MEASURED, p[i].GetType()) << i;
            EXPECT_DOUBLE_EQ(c.measured[i], p[i].GetValue()) << i;
        }
        if (c.figureParameter)
        {
            // The figure parameter comes directly after the measured lengths. It has the height
            // type for both the height and the slope kinds.
            const CExtraParameterRecord& f = p[c.measured.size()];
            EXPECT_EQ(PARAM_TYPE_HEIGHT, f.GetType());
            EXPECT_STREQ(c.figureParameter, f.GetName());
            EXPECT_STREQ("", f.GetDescription());
            // The expression holds the value with two decimals, so 2.5 gives "2.50" and 1.2 gives
            // "1.20". The ternary holds because these are the only two figure values in the table.
            EXPECT_STREQ(c.figureValue == 2.5 ? "2.50" : "1.20", f.GetExpression());
            EXPECT_DOUBLE_EQ(c.figureValue, f.GetValue());
            EXPECT_STREQ(c.figureUnit, f.GetUnit());
        }
        EXPECT_TRUE(p.back().IsEqual(UserParameter("okna", 6))) << "the dialog's parameters come last";

        // Labels: texts at the anchor, each naming its owner, grouped with the insert.
        std::vector<std::string> grouped;
        // Up to four labels. An empty handle means that label was not made and is skipped, though
        // the name label must always exist.
        for (const CString& handle : {record.GetNameLabelHandle(), record.GetDescriptionLabelHandle(),
                                      record.GetMeasureLabelHandle(), record.GetValueLabelHandle()})
        {
            if (handle.IsEmpty())
                continue;
            CSdsText label;
            ASSERT_TRUE(OpenTypedByHandle(handle, label)) << handle.GetString();
            // Only the x of the anchor is compared, since each kind has its own label y.
            EXPECT_DOUBLE_EQ(c.anchor.x, label.GetInsertionPoint().x);
            EXPECT_EQ(c.layer, label.GetLayer());
            CSdsDictionary dictionary;
            CDescriptionRecord description;
            ASSERT_TRUE(label.GetExtensionDictionary(dictionary));
            // Each label's extension dictionary holds a description record naming the insert as
            // its owner, so the label can be traced back to its object.
            EXPECT_TRUE(description.ReadFromDictionary(dictionary));
            EXPECT_STREQ(insert.GetHandle().c_str(), description.GetOwnerHandle());
            grouped.push_back(handle.GetString());
        }
        CSdsText nameLabel;
        ASSERT_TRUE(OpenTypedByHandle(record.GetNameLabelHandle(), nameLabel));
        EXPECT_EQ("Strop", nameLabel.GetString());
        ASSERT_FALSE(grouped.empty());
        // The group holds every label plus the insert, which is the +1 in the size check.
        const std::vector<std::string> group = GroupOf(insert);
        EXPECT_EQ(grouped.size() + 1, group.size());
        for (const std::string& handle : grouped)
            EXPECT_NE(group.end(), std::find(group.begin(), group.end(), handle)) << handle;
        EXPECT_NE(group.end(), std::find(group.begin(), group.end(), insert.GetHandle()));
    }
}

// The sign chooses the layer and the sign of the value; the scale factor
// enters the area twice, never the height or coefficient.
TEST_F(AreaCommandTest, SignAndScaleFactor)
{
    // Sign -1 puts the object on the minus layer and negates the value. The scale applies to both
    // sides: the 2 by 3 rectangle has area 6, and 6 * 2 * 2 = 24. The triangle gives 6 * 0.5 * 0.5
    // = 1.5, and the square 16 * 3 * 3 = 144.
    struct Case
    {
        const char* name;
        Command command;
        std::vector<Pick> picks;
        int sign;
        double scale;
        const char* layer;
        double value;
    } cases[] = {
        {"minus rectangle",
         &CTakeoffCommands::MeasureRectangleArea,
         {P(0, 0), P(2, 3)},
         -1,
         2.0,
         "przedmiar_pow_minus",
         -24},
        {"minus rectangle volume",
         &CTakeoffCommands::MeasureRectangleVolume,
         {P(0, 0), P(2, 3)},
         -1,
         2.0,
         "przedmiar_obj_minus",
         -24},
        {"plus rectangle volume",
         &CTakeoffCommands::MeasureRectangleVolume,
         {P(0, 0), P(2, 3)},
         1,
         2.0,
         "przedmiar_obj_plus",
         24},
        {"minus triangle slope", &CTakeoffCommands::MeasureTriangleSlopeArea, kTrianglePicks, -1, 0.5,
         "przedmiar_pow_minus", -1.5},
        {"minus closed area", &CTakeoffCommands::MeasureClosedArea, kSquarePicks, -1, 3.0, "przedmiar_pow_minus", -144},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Fresh();
        // Set after Fresh so the command reads the new factor at its start.
        config().SetScaleFactor(c.scale);
        const CObjectRecord record = RunToObject(c.command, c.picks, Ok("X", c.sign, 1.5, 1.2), c.layer);
        EXPECT_DOUBLE_EQ(c.value, record.GetValue());
        for (const CExtraParameterRecord& p : record.m_extraParameters)
            if (p.GetType() == PARAM_TYPE_HEIGHT)
            {
                // Height-type parameters keep the answered 1.5 or 1.2 unchanged by the scale
                // factor.
                EXPECT_TRUE(p.GetValue() == 1.5 || p.GetValue() == 1.2) << p.GetValue();
            }
    }
}

// Paths measure in plan and are scaled once; the lengths and heights kept as
// parameters stay as drawn and typed.
TEST_F(AreaCommandTest, PathCommandsSignAndScaleFactor)
{
    // Each value is the plan length of the picks times the scale, applied once. The path
    // (0,0)-(4,0)-(4,3) has length 7, so scale 0.5 gives 3.5. The diagonal (0,0)-(6,8) has length
    // 10, so scale 3 gives 30.
    struct Case
    {
        const char* name;
        Command command;
        std::vector<Pick> picks;
        int sign;
        double scale;
        const char* layer;
        double value;
        // For the path surface this is {4, 3, 1.5}: the two segment lengths, then the answered
        // height. For the trapezoid it is {10, 1, 3}: the length, then the start and end heights.
        std::vector<double> parameters; // measured, then heights
        const char* unit;
    } cases[] = {
        {"plus length",
         &CTakeoffCommands::MeasurePolylineLength,
         {P(0, 0), P(3, 0), kEnter},
         1,
         2.0,
         "przedmiar_lin_plus",
         6,
         {3},
         "m"},
        {"minus length",
         &CTakeoffCommands::MeasurePolylineLength,
         {P(0, 0), P(3, 0), kEnter},
         -1,
         2.0,
         "przedmiar_lin_minus",
         -6,
         {3},
         "m"},
        {"minus path surface",
         &CTakeoffCommands::MeasurePathSurface,
         {P(0, 0), P(4, 0), P(4, 3), kEnter},
         -1,
         1.0,
         "przedmiar_pow_minus",
         -7,
         {4, 3, 1.5},
         "m2"},
        {"scaled path surface",
         &CTakeoffCommands::MeasurePathSurface,
         {P(0, 0), P(4, 0), P(4, 3), kEnter},
         1,
         0.5,
         "przedmiar_pow_plus",
         3.5,
         {4, 3, 1.5},
         "m2"},
        {"scaled trapezoid",
         &CTakeoffCommands::MeasureTrapezoidSurface,
         {P(0, 0), P(6, 8)},
         1,
         3.0,
         "przedmiar_pow_plus",
         30,
         {10, 1, 3},
         "m2"},
        {"minus trapezoid",
         &CTakeoffCommands::MeasureTrapezoidSurface,
         {P(0, 0), P(6, 8)},
         -1,
         1.0,
         "przedmiar_pow_minus",
         -10,
         {10, 1, 3},
         "m2"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Fresh();
        config().SetScaleFactor(c.scale);
        ScriptedNewObject answer = Ok("X", c.sign, 1.5);
        // The start and end heights appear as the trapezoid's two height parameters; the other
        // commands here do not use them.
        answer.answers.startHeight = 1;
        answer.answers.endHeight = 3;
        const CObjectRecord record = RunToObject(c.command, c.picks, answer, c.layer);
        EXPECT_DOUBLE_EQ(c.value, record.GetValue());
        EXPECT_STREQ(c.unit, record.GetUnit().GetString());
        // the command's parameters, then the dialog's one
        ASSERT_EQ(c.parameters.size() + 1, record.m_extraParameters.size());
        for (size_t i = 0; i < c.parameters.size(); ++i)
            EXPECT_DOUBLE_EQ(c.parameters[i], record.m_extraParameters[i].GetValue()) << i;
        EXPECT_EQ(PARAM_TYPE_USER, record.m_extraParameters.back().GetType());
    }
}

// ---- Ending without an object --------------------------------------------

// Esc at any prompt, a refused figure, or Cancel in the dialog: the drawing is
// as before, one undo group was opened and closed, and a dialog came only
// after a complete figure.
TEST_F(AreaCommandTest, EndingWithoutAnObjectLeavesTheDrawingAsItWas)
{
    // A dialog comes only after a complete figure; a refused figure shows one box and no dialog.
    // The flat rectangle's area of 5 * 0.0005 = 0.0025 counts as zero, and the figure eight's two
    // diagonals cross at (1,1).
    struct Case
    {
        const char* name;
        Command command;
        std::vector<Pick> picks;
        bool dialog;
        const char* message; // null: none
    } cases[] = {
        {"esc first corner", &CTakeoffCommands::MeasureRectangleArea, {kEsc}, false, nullptr},
        {"esc second corner", &CTakeoffCommands::MeasureRectangleVolume, {P(0, 0), kEsc}, false, nullptr},
        {"esc third vertex", &CTakeoffCommands::MeasureTriangleArea, {P(0, 0), P(1, 0), kEsc}, false, nullptr},
        {"esc area point",
         &CTakeoffCommands::MeasureClosedSlopeArea,
         {P(0, 0), P(1, 0), P(1, 1), kEsc},
         false,
         nullptr},
        {"flat rectangle", &CTakeoffCommands::MeasureRectangleSlopeArea, {P(0, 0), P(5, 0.0005)}, false, kZeroArea},
        {"collinear triangle", &CTakeoffCommands::MeasureTriangleVolume, {P(0, 0), P(1, 1), P(2, 2)}, false, kZeroArea},
        {"two area points", &CTakeoffCommands::MeasureClosedArea, {P(0, 0), P(1, 0), kEnter}, false, kZeroArea},
        {"figure eight",
         &CTakeoffCommands::MeasureClosedAreaVolume,
         {P(0, 0), P(2, 2), P(2, 0), P(0, 2), kEnter},
         false,
         kCrossing},
        {"cancel rectangle", &CTakeoffCommands::MeasureRectangleArea, kRectanglePicks, true, nullptr},
        {"cancel triangle volume", &CTakeoffCommands::MeasureTriangleVolume, kTrianglePicks, true, nullptr},
        {"cancel closed slope", &CTakeoffCommands::MeasureClosedSlopeArea, kSquarePicks, true, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case starts with the line in place, so the check afterwards is that nothing was
        // added and nothing was erased.
        FreshWithLine();
        // A Cancel is queued in every case. Only cases that reach the dialog use it, and
        // NewObjectDialogsAsked shows whether the dialog was reached.
        QueueNewObject(Cancel());
        Run(c.command, c.picks);
        EXPECT_EQ(c.dialog ? 1u : 0u, NewObjectDialogsAsked().size());
        ExpectOneUndoGroup();
        // Either exactly the expected box or no box at all.
        EXPECT_EQ(c.message ? std::vector<std::string>{Box(c.message)} : std::vector<std::string>(), Messages());
        ExpectOnlyTheLine();
        EXPECT_EQ(1u, Live(L"LINE").size());
    }
}

// The core without the plug-in around it has nobody to ask: the command ends
// as a cancelled one and the drawing stays as it was.
TEST_F(AreaCommandTest, WithoutAnInstalledPromptTheCommandEndsAsCancelled)
{
    // Fresh does not touch the prompt, so clearing it before FreshWithLine stays in force for the
    // run.
    SetNewObjectPrompt(nullptr);
    FreshWithLine();
    Run(&CTakeoffCommands::MeasureRectangleArea, kRectanglePicks);
    EXPECT_TRUE(NewObjectDialogsAsked().empty());
    ExpectOneUndoGroup();
    ExpectOnlyTheLine();
}

// A host failure anywhere after the pick: the failure passes on, the undo
// group is closed, and no part of an object stays (insert, labels, outline).
TEST_F(AreaCommandTest, FailureLeavesNoHalfMadeObject)
{
    // failingCall names the host function the scripted answer makes fail; when it is null, the
    // dialog itself answers SDS_ERROR.
    struct Case
    {
        const char* name;
        Command command;
        std::vector<Pick> picks;
        const char* failingCall; // null: the dialog fails
    } cases[] = {
        {"dialog", &CTakeoffCommands::MeasureRectangleArea, kRectanglePicks, nullptr},
        {"block contents", &CTakeoffCommands::MeasureRectangleArea, kRectanglePicks, "sds_ssadd"},
        {"record", &CTakeoffCommands::MeasureTriangleVolume, kTrianglePicks, "sds_dictadd"},
        {"labels", &CTakeoffCommands::MeasureClosedSlopeArea, kSquarePicks, "sds_entmakex"},
        {"block", &CTakeoffCommands::MeasureTriangleArea, kTrianglePicks, "sds_entmake"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        FreshWithLine();
        ScriptedNewObject answer = Ok("X", 1, 1.0, 1.0);
        if (!c.failingCall)
            answer.failure = SDS_ERROR;
        answer.failingCall = c.failingCall;
        QueueNewObject(answer);
        // Run is not used here, because the command is expected to raise its failure rather than
        // return, and input may remain unread.
        Queue(c.picks);
        const int depth = sdshost_undo_depth();
        // RaisedCode runs the command and gives the code of the failure it raised; a non-zero code
        // is taken as the failure having passed through.
        const int code = RaisedCode([&] { (m_commands.*c.command)(); });
        EXPECT_NE(0, code);
        EXPECT_EQ(depth, sdshost_undo_depth());
        ExpectOnlyTheLine();
        EXPECT_TRUE(Live(L"INSERT").empty());
        EXPECT_TRUE(Live(L"TEXT").empty());
        // The last _UNDO command must be the end. An empty transcript gives "" so the check fails
        // instead of calling back() on an empty vector.
        EXPECT_EQ("\"_UNDO\" \"_END\"", UndoCommands().empty() ? "" : UndoCommands().back());
    }
}

// The builder's rollback, one failure late in the making of an object at a
// time: everything made before the failure goes again, the labels made before
// a failing label among them. Where each failure falls is read off a clean
// run of the closed slope area: once the dialog is answered it adds the
// outline to the block's contents, stores the record (an xrecord an item),
// then writes four labels (name, description, measure, value), adding each to
// the group's members, adds the insert, and makes the group.
TEST_F(AreaCommandTest, AFailureLateInTheMakingTakesBackAllMadeBeforeIt)
{
    // The host calls of a clean run from the dialog's answer on.
    SetNewObjectPrompt([](NewObjectDialogKind kind, NewObjectAnswers& answers, bool hideSign) {
        // The script is played first and tracing is switched on afterwards, so the transcript
        // holds only the calls made after the dialog was answered.
        const intptr_t result = PlayScriptedNewObject(kind, answers, hideSign);
        sdshost_trace_calls(1);
        return result;
    });
    FreshWithLine();
    QueueNewObject(Ok("X", 1, 1.0, 1.0));
    Run(&CTakeoffCommands::MeasureClosedSlopeArea, kSquarePicks);
    sdshost_trace_calls(0);
    SetNewObjectPrompt(PlayScriptedNewObject);
    // The clean run must have made all four labels for the counts below to hold.
    ASSERT_EQ(4u, Live(L"TEXT").size());
    const std::vector<std::string> calls = hosttest::TranscriptLines("call");
    // Counts the calls of that name among the first end entries of the transcript.
    auto count = [&](const char* name, size_t end) {
        return static_cast<int>(std::count(calls.begin(), calls.begin() + end, name));
    };
    // The index of the n-th call of that name, or calls.size() if there are fewer than n.
    auto nth = [&](const char* name, int n) {
        size_t i = 0;
        for (int seen = 0; i < calls.size(); ++i)
            if (calls[i] == name && ++seen == n)
                break;
        return i;
    };
    // In a clean run there are six adds, in this order: the outline to the block, the four labels,
    // and the insert.
    const int adds = count("sds_ssadd", calls.size());
    ASSERT_EQ(6, adds) << "the outline, four labels and the insert";
    // The object made after the k-th add: its entmakex counted from the answer.
    auto madeAfterAdd = [&](int k) { return count("sds_entmakex", nth("sds_ssadd", k)) + 1; };
    // The third dictadd must fall before the second add, the first label's. The "record" case
    // fails that third dictadd, partway through storing the record.
    ASSERT_LT(nth("sds_dictadd", 3), nth("sds_ssadd", 2)) << "the record comes before the labels";

    struct Case
    {
        const char* name;
        const char* failingCall;
        int occurrence;
    } cases[] = {
        {"second label", "sds_entmakex", madeAfterAdd(2)},
        {"last label", "sds_entmakex", madeAfterAdd(4)},
        {"group", "sds_entmakex", madeAfterAdd(adds)},
        {"record", "sds_dictadd", 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        FreshWithLine();
        ScriptedNewObject answer = Ok("X", 1, 1.0, 1.0);
        answer.failingCall = c.failingCall;
        // Only that occurrence of the named call fails; earlier calls of the same name succeed, so
        // part of the object exists when the failure comes.
        answer.failingOccurrence = c.occurrence;
        QueueNewObject(answer);
        Queue(kSquarePicks);
        const int depth = sdshost_undo_depth();
        EXPECT_NE(0, RaisedCode([&] { m_commands.MeasureClosedSlopeArea(); }));
        EXPECT_EQ(depth, sdshost_undo_depth());
        ExpectOnlyTheLine();
        EXPECT_TRUE(Live(L"INSERT").empty());
        EXPECT_TRUE(Live(L"TEXT").empty());
        // The object dump must contain no GROUP or BLOCK entry at the start of a line, showing
        // that the rollback also erased the non-graphical parts.
        const std::string objects = sdshost_dump_objects(0);
        EXPECT_EQ(std::string::npos, objects.find("\n(0 \"GROUP\")")) << "no group left";
        EXPECT_EQ(std::string::npos, objects.find("\n(0 \"BLOCK\")")) << "no block left";
        EXPECT_EQ("\"_UNDO\" \"_END\"", UndoCommands().empty() ? "" : UndoCommands().back());
    }
}

// ---- Closed areas: rooms however picked ----------------------------------

struct Room
{
    // Corners in drawing order, with the expected area of the polygon they enclose.
    const char* name;
    std::vector<std::pair<double, double>> corners;
    double area;
};

// Worked areas: L is 2*2 - 1*1 = 3, U is 5*5 - 1*2 = 23, and the notched room is 4*4 - 1*1 = 15.
std::vector<Room> Rooms()
{
    return {
        {"rectangle", {{0, 0}, {6, 0}, {6, 4}, {0, 4}}, 24},
        {"L", {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}, 3},
        {"T", {{2, 0}, {4, 0}, {4, 4}, {6, 4}, {6, 6}, {0, 6}, {0, 4}, {2, 4}}, 2 * 4 + 6 * 2},
        {"U", {{0, 5}, {2, 5}, {2, 3}, {3, 3}, {3, 5}, {5, 5}, {5, 0}, {0, 0}}, 23},
        {"notched", {{0, 0}, {4, 0}, {4, 1}, {3, 1}, {3, 2}, {4, 2}, {4, 4}, {0, 4}}, 15},
    };
}

// Every room is picked from each corner, in both directions, with each of three endings. The area
// and perimeter must come out the same every time.
TEST_F(AreaCommandTest, RoomsFromEveryStartInBothDirections)
{
    for (const Room& room : Rooms())
    {
        const size_t n = room.corners.size();
        for (size_t start = 0; start < n; ++start)
            for (int direction : {1, -1})
                for (int ending = 0; ending < 3; ++ending)
                {
                    // ENTER after the last corner, the first corner picked again, or a double click
                    std::vector<Pick> picks;
                    for (size_t i = 0; i < n; ++i)
                    {
                        // Adding n before the modulo keeps backward steps in range. For n = 4 and
                        // start 0, backward step 1 gives (0 + 4 - 1) % 4 = 3.
                        const auto& p = room.corners[(start + n + direction * static_cast<long>(i)) % n];
                        picks.push_back(P(p.first, p.second));
                        // Ending 2 picks the middle corner twice in a row, like a double click.
                        // That repeated point adds one zero-length measured edge, which is why the
                        // measured count is n + 1.
                        if (ending == 2 && i == n / 2)
                            picks.push_back(P(p.first, p.second));
                    }
                    // Ending 1 closes the outline by picking the first corner again; the measured
                    // count stays n.
                    if (ending == 1)
                        picks.push_back(picks.front());
                    picks.push_back(kEnter);
                    const std::string where = std::string(room.name) + " start " + std::to_string(start) +
                                              (direction > 0 ? " forward" : " backward") + " ending " +
                                              std::to_string(ending);
                    SCOPED_TRACE(where);
                    Fresh();
                    const CObjectRecord record = RunToObject(&CTakeoffCommands::MeasureClosedArea, picks,
                                                             Ok("Pok\xC3\xB3j"), "przedmiar_pow_plus");
                    EXPECT_TRUE(Messages().empty());
                    EXPECT_NEAR(room.area, record.GetValue(), 1e-12);
                    // one measured length per edge, the closing edge included
                    size_t measured = 0;
                    double perimeter = 0.0;
                    for (const CExtraParameterRecord& p : record.m_extraParameters)
                        if (p.GetType() == PARAM_TYPE_MEASURED)
                        {
                            ++measured;
                            perimeter += p.GetValue();
                        }
                    // The expected perimeter walks the corners in table order, closing edge
                    // included, so it does not depend on the start or direction picked.
                    double expected = 0.0;
                    for (size_t i = 0; i < n; ++i)
                    {
                        const auto& a = room.corners[i];
                        const auto& b = room.corners[(i + 1) % n];
                        expected += std::hypot(b.first - a.first, b.second - a.second);
                    }
                    EXPECT_NEAR(expected, perimeter, 1e-9);
                    EXPECT_EQ(n + (ending == 2 ? 1 : 0), measured);
                }
    }
}

// Three crossings. The first is a figure eight. In the second, the edge (4,4)-(2,-1) meets y = 0
// at x = 2.4, inside the first edge. In the third, the edge (1,2)-(1,-1) crosses the first edge at
// (1,0).
TEST_F(AreaCommandTest, SelfCrossingOutlinesAreRefused)
{
    const std::vector<std::vector<Pick>> outlines = {
        {P(0, 0), P(2, 2), P(2, 0), P(0, 2), kEnter},                     // figure eight
        {P(0, 0), P(4, 0), P(4, 4), P(2, -1), kEnter},                    // the closing edge crosses
        {P(0, 0), P(4, 0), P(4, 2), P(1, 2), P(1, -1), P(0, -1), kEnter}, // a later edge crosses the first
    };
    for (size_t i = 0; i < outlines.size(); ++i)
    {
        SCOPED_TRACE(i);
        Fresh();
        QueueNewObject(Ok("X"));
        Run(&CTakeoffCommands::MeasureClosedArea, outlines[i]);
        EXPECT_EQ(std::vector<std::string>{Box(kCrossing)}, Messages());
        EXPECT_TRUE(NewObjectDialogsAsked().empty());
        // Zero live entities: the refusal leaves neither an outline nor rubber lines behind.
        EXPECT_EQ(0, sdshost_live_entity_count());
    }
}
} // namespace

// ---- The configuration is read once a command ---------------------------

// A command reads the configuration once, when it starts, and asks for it
// again only to write back a setting its run changed: here the current layer
// of the kind, gone from the drawing, which the run replaces by the default.
TEST_F(AreaCommandTest, ACommandReadsTheConfigurationOnceAndWritesOnlyAChange)
{
    // fetches is 1 for an ordinary run. It is 2 when the kind's current layer is missing from the
    // drawing, because the run then writes back the default layer.
    const struct
    {
        const char* name;
        Command command;
        std::vector<Pick> picks;
        bool layerGone;
        int fetches;
    } cases[] = {
        {"rectangle", &CTakeoffCommands::MeasureRectangleArea, kRectanglePicks, false, 1},
        {"rectangle, current layer gone", &CTakeoffCommands::MeasureRectangleArea, kRectanglePicks, true, 2},
        {"closed area", &CTakeoffCommands::MeasureClosedArea, kSquarePicks, false, 1},
        {"length", &CTakeoffCommands::MeasurePolylineLength, {P(0, 0), P(3, 0), kEnter}, false, 1},
        {"length, current layer gone", &CTakeoffCommands::MeasurePolylineLength, {P(0, 0), P(3, 0), kEnter}, true, 2},
        {"count", &CTakeoffCommands::CountPoints, {P(1, 1), P(2, 2), kEnter}, false, 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Fresh();
        // The count command is grouped with length here because it uses the line-plus layer
        // settings, like length.
        const bool length =
            c.command == &CTakeoffCommands::MeasurePolylineLength || c.command == &CTakeoffCommands::CountPoints;
        if (c.layerGone)
        {
            if (length)
                config().SetCurrentLayerLinePlus("zniknieta");
            else
                config().SetCurrentLayerAreaPlus("zniknieta");
        }
        QueueNewObject(Ok("X"));
        // Reset just before the run, so that only the command's own reads are counted.
        m_configuration.ResetFetches();
        Run(c.command, c.picks);
        EXPECT_EQ(c.fetches, m_configuration.Fetches());
        // Whether or not the layer was missing, the kind's current layer ends equal to its
        // default.
        EXPECT_EQ(length ? config().GetDefaultLayerNameLinePlus() : config().GetDefaultLayerNameAreaPlus(),
                  length ? config().GetCurrentLayerLinePlus() : config().GetCurrentLayerAreaPlus());
        EXPECT_FALSE(Live(L"INSERT").empty()) << "the command made its object";
    }
}

// A copied marker joins its run, whose members all get the new count and
// their labels rebuilt: still one read.
TEST_F(AreaCommandTest, TheCopyCommandReadsTheConfigurationOnce)
{
    QueueNewObject(Ok("X"));
    // Two points give two markers, both in one run.
    Run(&CTakeoffCommands::CountPoints, {P(1, 1), P(2, 2), kEnter});
    const std::vector<hosttest::Name> markers = Live(L"INSERT");
    ASSERT_EQ(2u, markers.size());
    CSdsAutoSelSet picked(false);
    picked.Add(markers[0]);
    // Setting the marker as the pick-first selection lets CopyObjects start with it chosen, so the
    // queue holds only the copy's picks.
    ASSERT_EQ(SDS_OK, sds_sssetfirst(picked.GetName(), picked.GetName()));

    // the base point is the insert's; one displacement, then Esc
    Queue({P(10, 10), kEsc});
    m_configuration.ResetFetches();
    EXPECT_TRUE(m_commands.CopyObjects());
    // Although every member of the run is rewritten, the configuration is still read only once.
    EXPECT_EQ(1, m_configuration.Fetches());
    const std::vector<hosttest::Name> after = Live(L"INSERT");
    ASSERT_EQ(3u, after.size());
    CSdsBlockInst copy;
    ASSERT_TRUE(OpenTyped(after.back(), copy));
    // The copy's value of 3 counts the two original markers plus the copy itself.
    EXPECT_EQ(3.0, StoredObject(copy).GetValue()) << "the run counts the copy";
}
