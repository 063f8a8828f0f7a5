// Attributes, scaling and moving an insert with the attributes that follow it,
// placing blocks by the host's insertion command and from a selection, and
// the small geometry helpers, against the stand-in host.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "GeometryHelpers.h"
#include "SdsAttrib.h"
#include "SdsBlockDef.h"
#include "SdsBlockInst.h"
#include "SdsSelSet.h"
#include "WrapperFixture.h"

using hosttest::Make;
using hosttest::Name;

namespace
{
const double kPi = 3.141592653589793;

// Checks each component against an absolute tolerance of 1e-9, which suits the coordinates of tens
// used here.
bool Near(const CSdsVector& expected, const CSdsVector& actual)
{
    return std::fabs(expected.x - actual.x) < 1e-9 && std::fabs(expected.y - actual.y) < 1e-9 &&
           std::fabs(expected.z - actual.z) < 1e-9;
}

// Used only in failure messages. std::to_string prints six decimals.
std::string Text(const CSdsVector& v)
{
    return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ")";
}

// A block "DOOR" with two attribute definitions, an insert of it at (10, 10)
// followed by two attributes (one left-aligned, one with an alignment point),
// and a line after the insert's SEQEND.
class AttributeTest : public WrapperTest
{
protected:
    // Builds the drawing in host order: the block definition with its ATTDEFs closed by ENDBLK,
    // then the INSERT with 66=1, then two attributes made through Create while the insert is still
    // collecting, then SEQEND. The attribute positions are the definitions' offsets plus the
    // insert point (10,10). Width's (2,1) gives (12,11), maker's (3,0) gives (13,10), and maker's
    // alignment (4,0) gives (14,10). ClearCalls comes last, so each test counts only its own host
    // calls.
    void SetUp() override
    {
        WrapperTest::SetUp();
        Make("0=BLOCK 2=DOOR 70=0 10=0,0");
        Make("0=LINE 10=0,0 11=1,0");
        Make("0=ATTDEF 2=WIDTH 1=90 3=Width 10=2,1 40=1 70=0");
        Make("0=ATTDEF 2=MAKER 1=acme 3=Maker 10=3,0 11=4,0 72=2 40=0.5 70=0");
        Make("0=ENDBLK");
        insert = Make("0=INSERT 66=1 2=DOOR 10=10,10 41=1 42=1 43=1 50=0");
        width.Create("WIDTH", "90", CSdsVector(12, 11, 0), 1.0, 0.0, 0, "Standard", 0, "0", 256);
        maker.Create("MAKER", "acme", CSdsVector(13, 10, 0), CSdsVector(14, 10, 0), 0.5, 0.0, 0, "Standard", 0, 2, 0,
                     "0", 256);
        Make("0=SEQEND");
        after = Make("0=LINE 10=20,20 11=30,20");
        door.SetName(insert);
        KeepFixtureBlocks();
        ClearCalls();
    }

    // insert and after are raw names; door wraps insert, and width and maker wrap the two
    // attributes.
    Name insert, after;
    CSdsBlockInst door;
    CSdsAttrib width, maker;
};

// --- the attribute entity ---

TEST_F(AttributeTest, CreateWritesTheItemsInTheirOrder)
{
    const hosttest::List shortForm = hosttest::EntGet(Name(width.GetName()));
    EXPECT_EQ(L"ATTRIB", shortForm.Text(0));
    EXPECT_EQ(L"WIDTH", shortForm.Text(2));
    EXPECT_EQ(L"90", shortForm.Text(1));
    EXPECT_EQ(L"Standard", shortForm.Text(7));

    EXPECT_EQ("MAKER", maker.GetTag());
    EXPECT_EQ("acme", maker.GetString());
    EXPECT_DOUBLE_EQ(0.5, maker.GetHeight());
    EXPECT_EQ(2, maker.GetHorizontalAlignment());
    EXPECT_EQ(0, maker.GetVerticalAlignment());
    EXPECT_TRUE(Near(CSdsVector(13, 10, 0), maker.GetInsertionPoint()));
    EXPECT_TRUE(Near(CSdsVector(14, 10, 0), maker.GetAlignmentPoint()));
    // The shorter Create overload sets no alignment point, so it reads back as zero.
    EXPECT_TRUE(Near(CSdsVector(0, 0, 0), width.GetAlignmentPoint())) << "the short form leaves it unset";

    // both are filed under the insert, ahead of its SEQEND
    std::vector<CSdsEntityName> names;
    // Both attributes are listed under the insert in the order they were made.
    door.ListAttributeEntities(names);
    ASSERT_EQ(2u, names.size());
    EXPECT_TRUE(EntityNamesEqual(width.GetName(), names[0]));
    EXPECT_TRUE(EntityNamesEqual(maker.GetName(), names[1]));
}

TEST_F(AttributeTest, CreateWithoutAnInsertCollectingIsRefused)
{
    // With no INSERT waiting for attributes, Create raises a non-zero code and the wrapper stays
    // empty.
    CSdsAttrib stray;
    EXPECT_NE(0,
              RaisedCode([&] { stray.Create("T", "v", CSdsVector(0, 0, 0), 1.0, 0.0, 0, "Standard", 0, "0", 256); }));
    EXPECT_TRUE(HoldsNothing(stray));
}

TEST_F(AttributeTest, SettersWriteOnlyAChange)
{
    // In each case an equal value returns false and writes nothing, then a new value returns true
    // with exactly one write. "Equal" is loose in several places: tags and style names ignore
    // case, height allows 1e-13, and rotation counts 2π the same as 0. The "tag case" entry runs
    // after the tag became DEPTH, so "depth" counts as equal.
    struct Case
    {
        const char* what;
        std::function<bool()> sameValue;
        std::function<bool()> newValue;
        std::function<bool()> check;
    };
    const std::vector<Case> cases = {
        {"tag", [&] { return width.SetTag("WIDTH"); }, [&] { return width.SetTag("DEPTH"); },
         [&] { return width.GetTag() == "DEPTH"; }},
        {"tag case", [&] { return width.SetTag("depth"); }, [&] { return width.SetTag("W2"); },
         [&] { return width.GetTag() == "W2"; }},
        {"height", [&] { return width.SetHeight(1.0 + 1e-13); }, [&] { return width.SetHeight(2.0); },
         [&] { return width.GetHeight() == 2.0; }},
        {"rotation", [&] { return width.SetRotation(2 * kPi); }, [&] { return width.SetRotation(0.5); },
         [&] { return width.GetRotation() == 0.5; }},
        {"generation", [&] { return width.SetGenerationFlags(0); }, [&] { return width.SetGenerationFlags(2); },
         [&] { return width.GetGenerationFlags() == 2; }},
        {"horizontal", [&] { return maker.SetHorizontalAlignment(2); }, [&] { return maker.SetHorizontalAlignment(1); },
         [&] { return maker.GetHorizontalAlignment() == 1; }},
        {"vertical", [&] { return maker.SetVerticalAlignment(0); }, [&] { return maker.SetVerticalAlignment(3); },
         [&] { return maker.GetVerticalAlignment() == 3; }},
        {"style", [&] { return width.SetStyleName("STANDARD"); }, [&] { return width.SetStyleName("Labels"); },
         [&] { return width.GetStyleName() == "Labels"; }},
        {"insertion", [&] { return width.SetInsertionPoint(CSdsVector(12, 11, 0)); },
         [&] { return width.SetInsertionPoint(CSdsVector(1, 2, 3)); },
         [&] { return Near(CSdsVector(1, 2, 3), width.GetInsertionPoint()); }},
        {"alignment", [&] { return maker.SetAlignmentPoint(CSdsVector(14, 10, 0)); },
         [&] { return maker.SetAlignmentPoint(CSdsVector(5, 5, 0)); },
         [&] { return Near(CSdsVector(5, 5, 0), maker.GetAlignmentPoint()); }},
        {"flags", [&] { return width.SetFlags(0); }, [&] { return width.SetFlags(8); },
         [&] { return width.GetFlags() == 8; }},
    };
    // The Labels style exists before the cases run, so the style case names a real record.
    Make("0=STYLE 2=Labels 70=0 40=0 41=1 50=0 71=0 42=1 3=arial.ttf 4=");
    for (const Case& c : cases)
    {
        // Counts are cleared for each case, so Writes sees only that case's calls.
        ClearCalls();
        EXPECT_FALSE(c.sameValue()) << c.what;
        EXPECT_EQ(0, Writes()) << c.what;
        EXPECT_TRUE(c.newValue()) << c.what;
        EXPECT_EQ(1, Writes()) << c.what;
        EXPECT_TRUE(c.check()) << c.what;
    }
}

TEST_F(AttributeTest, ValueKeepsAChangeOfLetterCase)
{
    // Unlike the tag, the value is compared with case: acme is equal and ACME is a change.
    EXPECT_FALSE(maker.SetString("acme"));
    EXPECT_TRUE(maker.SetString("ACME")) << "the value is content: its letter case is the user's";
    EXPECT_EQ("ACME", maker.GetString());
    EXPECT_EQ(L"ACME", hosttest::EntGet(Name(maker.GetName())).Text(1));
}

TEST_F(AttributeTest, FailuresRaise)
{
    // a TEXT has no tag or flags group
    CSdsAttrib text;
    // A TEXT opens as an attribute wrapper, but reading a tag or writing flags raises SDS_ERROR.
    text.SetName(Make("0=TEXT 10=0,0 40=1 1=x"));
    EXPECT_EQ(SDS_ERROR, RaisedCode([&] { text.GetTag(); }));
    EXPECT_EQ(SDS_ERROR, RaisedCode([&] { text.SetFlags(1); }));

    // The forced -5010 from entmod_ex is raised unchanged, and the attribute keeps 90.
    hosttest::FailNext("sds_entmod_ex", -5010);
    EXPECT_EQ(-5010, RaisedCode([&] { width.SetString("100"); }));
    EXPECT_EQ("90", width.GetString()) << "a refused write changes nothing";
}

TEST_F(AttributeTest, MoveKeepsAnUnsetAlignmentPoint)
{
    // A shift of 1e-12 counts as no move. A shift of (1,-2,0.5) takes width from (12,11,0) to
    // (13,9,0.5), while its unset alignment point stays zero. maker's alignment point, which is
    // set, moves with it from (14,10) to (15,8).
    EXPECT_FALSE(width.Move(CSdsVector(1e-12, 0, 0)));
    EXPECT_EQ(0, Writes());

    EXPECT_TRUE(width.Move(CSdsVector(1, -2, 0.5)));
    EXPECT_TRUE(Near(CSdsVector(13, 9, 0.5), width.GetInsertionPoint()));
    EXPECT_TRUE(Near(CSdsVector(0, 0, 0), width.GetAlignmentPoint()));

    EXPECT_TRUE(maker.Move(CSdsVector(1, -2, 0)));
    EXPECT_TRUE(Near(CSdsVector(14, 8, 0), maker.GetInsertionPoint()));
    EXPECT_TRUE(Near(CSdsVector(15, 8, 0), maker.GetAlignmentPoint()));
    // For the aligned maker, its own insertion point is not a grip point.
    EXPECT_FALSE(maker.IsNearGripPoint(maker.GetInsertionPoint()));
}

TEST_F(AttributeTest, OpenAcceptsOnlyAttributes)
{
    CSdsAttrib attrib;
    // Only ATTRIB entities open: an INSERT or a LINE is refused, and the wrapper stays empty.
    EXPECT_FALSE(OpenAttrib(insert, attrib));
    EXPECT_FALSE(OpenAttrib(after, attrib));
    EXPECT_TRUE(HoldsNothing(attrib));
    EXPECT_TRUE(OpenAttrib(width.GetName(), attrib));
    EXPECT_EQ("WIDTH", attrib.GetTag());
}

// --- the insert and its attributes ---

TEST_F(AttributeTest, AttributesOfAnInsert)
{
    EXPECT_TRUE(door.HasAttributes());
    // names starts with three entries, so an empty result shows ListAttributeEntities replaces the
    // contents instead of appending to them.
    std::vector<CSdsEntityName> names(3);
    CSdsBlockInst plain;
    // This insert has no 66, so the TEXT made right after it is not taken as one of its
    // attributes.
    plain.SetName(Make("0=INSERT 2=DOOR 10=0,0"));
    Make("0=TEXT 10=0,0 40=1 1=after");
    EXPECT_FALSE(plain.HasAttributes());
    plain.ListAttributeEntities(names);
    EXPECT_TRUE(names.empty()) << "the entities after an insert without attributes are not its attributes";

    // SetAttributesFollow writes 66=1 just before group 2, and a second call still leaves only one
    // 66.
    plain.SetAttributesFollow();
    const hosttest::List list = hosttest::EntGet(Name(plain.GetName()));
    EXPECT_EQ(1, list.Short(66));
    EXPECT_EQ(list.IndexOf(2) - 1, list.IndexOf(66)) << "the flag goes before the block name";
    EXPECT_TRUE(plain.HasAttributes());
    plain.SetAttributesFollow();
    EXPECT_EQ(1, hosttest::EntGet(Name(plain.GetName())).Count(66));
}

TEST_F(AttributeTest, ScaleGettersAndSingleSetters)
{
    CSdsBlockInst scaled;
    // Negative and fractional factors read back unchanged.
    scaled.SetName(Make("0=INSERT 2=DOOR 10=0,0 41=2 42=-3 43=0.5"));
    EXPECT_DOUBLE_EQ(2.0, scaled.GetScaleX());
    EXPECT_DOUBLE_EQ(-3.0, scaled.GetScaleY());
    EXPECT_DOUBLE_EQ(0.5, scaled.GetScaleZ());

    // A difference of 1e-12 is no change. The single-axis setters change only the insert's factors
    // and leave attribute positions and heights alone.
    EXPECT_FALSE(door.SetScaleX(1.0 + 1e-12));
    EXPECT_TRUE(door.SetScaleX(2.0));
    EXPECT_TRUE(door.SetScaleY(4.0));
    EXPECT_TRUE(door.SetScaleZ(5.0));
    EXPECT_TRUE(Near(CSdsVector(2, 4, 5), door.GetScale()));
    EXPECT_TRUE(Near(CSdsVector(12, 11, 0), width.GetInsertionPoint())) << "a single factor leaves attributes";
    EXPECT_DOUBLE_EQ(1.0, width.GetHeight());
}

TEST_F(AttributeTest, SetScaleCarriesTheAttributes)
{
    EXPECT_FALSE(door.SetScale(1.0, 1.0 + 1e-12, 1.0));
    EXPECT_EQ(0, Writes()) << "the same scales touch nothing";

    // Each attribute offset is scaled by new factor over old factor per axis, and height by the Y
    // ratio. Width's (2,1) becomes (4,3), giving (14,13), and its height goes from 1 to 3. maker
    // moves as its alignment point moves, so (13,10) plus 4 is (17,10), and its height becomes 0.5
    // × 3 = 1.5.
    EXPECT_TRUE(door.SetScale(2.0, 3.0, 1.0));
    EXPECT_TRUE(Near(CSdsVector(2, 3, 1), door.GetScale()));
    EXPECT_TRUE(Near(CSdsVector(10, 10, 0), door.GetInsertionPoint()));
    // offset (2, 1) from the insertion point becomes (4, 3)
    EXPECT_TRUE(Near(CSdsVector(14, 13, 0), width.GetInsertionPoint())) << Text(width.GetInsertionPoint());
    EXPECT_DOUBLE_EQ(3.0, width.GetHeight());
    // the aligned one is carried by its alignment point: (4, 0) becomes (8, 0)
    EXPECT_TRUE(Near(CSdsVector(18, 10, 0), maker.GetAlignmentPoint())) << Text(maker.GetAlignmentPoint());
    EXPECT_TRUE(Near(CSdsVector(17, 10, 0), maker.GetInsertionPoint())) << Text(maker.GetInsertionPoint());
    EXPECT_DOUBLE_EQ(1.5, maker.GetHeight());
    EXPECT_EQ(2, Calls("sds_entupd"));

    // back to 1: each direction undoes its own factor, the attribute is home again
    ClearCalls();
    // Going back to 1 divides by the current factors, so width returns to (12,11) with height 1,
    // and the line after SEQEND keeps (20,20).
    EXPECT_TRUE(door.SetScale(1.0, 1.0, 1.0));
    EXPECT_TRUE(Near(CSdsVector(12, 11, 0), width.GetInsertionPoint())) << Text(width.GetInsertionPoint());
    EXPECT_NEAR(1.0, width.GetHeight(), 1e-12);
    EXPECT_EQ((std::vector<double>{20, 20, 0}), hosttest::EntGet(after).Point(10))
        << "what follows the SEQEND is left alone";
}

TEST_F(AttributeTest, SetScaleFromACollapsedYScale)
{
    // With old Y at 0 there is no ratio to take, so the new factors act on the offset directly:
    // (2,1) × (2,3) gives (4,3), that is (14,13), and the height becomes 1 × 3.
    ASSERT_TRUE(door.SetScaleY(0.0));
    EXPECT_TRUE(door.SetScale(2.0, 3.0, 1.0));
    // nothing to divide by: the new scales alone act on the offset (2, 1)
    EXPECT_TRUE(Near(CSdsVector(14, 13, 0), width.GetInsertionPoint())) << Text(width.GetInsertionPoint());
    EXPECT_DOUBLE_EQ(3.0, width.GetHeight());
}

TEST_F(AttributeTest, MoveCarriesTheAttributes)
{
    // A zero move writes nothing. Moving by (5,-1,0) takes the insert to (15,9), width to (17,10)
    // and maker's alignment point from (14,10) to (19,9). Width's unset alignment point stays
    // zero, and the trailing line keeps x = 20.
    EXPECT_FALSE(door.Move(CSdsVector(0, 0, 0)));
    EXPECT_EQ(0, Writes());
    EXPECT_TRUE(door.Move(CSdsVector(5, -1, 0)));
    EXPECT_TRUE(Near(CSdsVector(15, 9, 0), door.GetInsertionPoint()));
    EXPECT_TRUE(Near(CSdsVector(17, 10, 0), width.GetInsertionPoint()));
    EXPECT_TRUE(Near(CSdsVector(0, 0, 0), width.GetAlignmentPoint()));
    EXPECT_TRUE(Near(CSdsVector(19, 9, 0), maker.GetAlignmentPoint()));
    EXPECT_EQ(2, Calls("sds_entupd"));
    EXPECT_EQ(20.0, hosttest::EntGet(after).Point(10)[0]);
}

TEST_F(AttributeTest, AFailingAttributeLeavesTheInsertMoved)
{
    // The first sds_entupd is forced to succeed and the second to fail. The error is raised, but
    // earlier writes are not undone: the insert stays at (11,10) and width at (13,11).
    hosttest::FailNext("sds_entupd", SDS_OK);
    hosttest::FailNext("sds_entupd", SDS_ERROR);
    EXPECT_EQ(SDS_ERROR, RaisedCode([&] { door.Move(CSdsVector(1, 0, 0)); }));
    EXPECT_TRUE(Near(CSdsVector(11, 10, 0), door.GetInsertionPoint()));
    EXPECT_TRUE(Near(CSdsVector(13, 11, 0), width.GetInsertionPoint()));
}

TEST_F(AttributeTest, GripAtTheInsertionPoint)
{
    // pick size 10 / 768 * 3: half of it either way counts
    EXPECT_TRUE(door.IsNearGripPoint(CSdsVector(10.01, 9.99, 0)));
    EXPECT_FALSE(door.IsNearGripPoint(CSdsVector(10.1, 10, 0)));
}

// --- placing a block by the host's command ---

class InsertCommandTest : public AttributeTest
{
protected:
    // Turns each setvar transcript line into NAME=value. It takes the text before the first space
    // and the single character just before the closing brackets, so only one-character values
    // survive, which is enough for the 0/1 flags written here.
    static std::vector<std::string> VariableWrites()
    {
        std::vector<std::string> out;
        for (const std::string& line : hosttest::TranscriptLines("setvar"))
        {
            // "NAME (code value)": the value is the last character before the closing brackets
            const size_t last = line.find_last_not_of(')');
            out.push_back(line.substr(0, line.find(' ')) + "=" + line.substr(last, 1));
        }
        return out;
    }
};

TEST_F(InsertCommandTest, MakesAnInsertWithTheVariablesRaisedForIt)
{
    // ATTREQ starts at 0. The expected writes show ATTDIA and then ATTREQ raised to 1 before the
    // command and set back to 0 after it, while ATTMODE is only read.
    sdshost_set_sysvar_int("ATTREQ", 0);
    ClearCalls();
    const CSdsBlockInst placed = InsertBlockByCommand("DOOR", CSdsVector(5, 6, 0), 2.0, 3.0, kPi / 2);

    ASSERT_FALSE(HoldsNothing(placed));
    // The result is the insert made by the command, not the last entity that existed before the
    // call.
    EXPECT_FALSE(EntityNamesEqual(placed.GetName(), after));
    EXPECT_EQ("DOOR", placed.GetBlockName());
    EXPECT_TRUE(Near(CSdsVector(5, 6, 0), placed.GetInsertionPoint()));
    EXPECT_DOUBLE_EQ(2.0, placed.GetScaleX());
    EXPECT_DOUBLE_EQ(3.0, placed.GetScaleY());
    EXPECT_NEAR(kPi / 2, placed.GetRotation(), 1e-12);
    const std::vector<std::string> commands = hosttest::TranscriptLines("command");
    ASSERT_EQ(1u, commands.size());
    EXPECT_NE(std::string::npos, commands[0].find("\"_INSERT\"")) << commands[0];
    // The radians passed in (π/2) reach the command as 90.
    EXPECT_NE(std::string::npos, commands[0].find("90")) << "the rotation goes in degrees: " << commands[0];

    EXPECT_EQ((std::vector<std::string>{"ATTDIA=1", "ATTREQ=1", "ATTDIA=0", "ATTREQ=0"}), VariableWrites())
        << "ATTMODE was 1 already and is left alone";
    const std::string transcript = hosttest::Transcript();
    // ATTREQ is raised before the command is sent.
    EXPECT_LT(transcript.find("[setvar] ATTREQ"), transcript.find("[command]"));
    EXPECT_EQ(0, sdshost_get_sysvar_int("ATTDIA"));
    EXPECT_EQ(1, sdshost_get_sysvar_int("ATTMODE"));
    EXPECT_EQ(0, sdshost_get_sysvar_int("ATTREQ"));

    // the block's attribute definitions became its attributes, placed as the block is
    ASSERT_TRUE(placed.HasAttributes());
    std::vector<CSdsEntityName> names;
    placed.ListAttributeEntities(names);
    ASSERT_EQ(2u, names.size());
    CSdsAttrib first;
    ASSERT_TRUE(OpenAttrib(names[0], first));
    EXPECT_EQ("WIDTH", first.GetTag());
    EXPECT_EQ("90", first.GetString());
    EXPECT_TRUE(Near(CSdsVector(5 - 3, 6 + 4, 0), first.GetInsertionPoint())) << Text(first.GetInsertionPoint());
    EXPECT_DOUBLE_EQ(3.0, first.GetHeight());
    CSdsAttrib second;
    ASSERT_TRUE(OpenAttrib(names[1], second));
    EXPECT_EQ("acme", second.GetString());
    EXPECT_TRUE(Near(CSdsVector(5, 6 + 8, 0), second.GetAlignmentPoint())) << Text(second.GetAlignmentPoint());
    EXPECT_NEAR(kPi / 2, second.GetRotation(), 1e-12);
}

TEST_F(InsertCommandTest, AFailedCommandGivesNothing)
{
    // Every failure leaves no insert, no new entity and ATTDIA set back to 0. ATTREQ is not
    // lowered in this test, so it is never written.
    struct Case
    {
        const char* what;
        const char* block;
        int forced;
    };
    const Case cases[] = {
        {"unknown block", "WINDOW", 0},
        {"command cancelled", "DOOR", SDS_CANCEL},
        {"command refused", "DOOR", SDS_ERROR},
    };
    for (const Case& c : cases)
    {
        // an older insert is last in the drawing
        const Name older = Make("0=INSERT 2=DOOR 10=0,0");
        if (c.forced)
            hosttest::FailNext("sds_command", c.forced);
        ClearCalls();
        // The count is taken after the older insert is made, so an equal count afterwards means
        // the call left nothing behind.
        const int before = sdshost_live_entity_count();
        const CSdsBlockInst placed = InsertBlockByCommand(c.block, CSdsVector(1, 1, 0), 1.0, 1.0, 0.0);
        EXPECT_TRUE(HoldsNothing(placed)) << c.what << ": the older insert is not the command's";
        EXPECT_EQ(before, sdshost_live_entity_count()) << c.what;
        EXPECT_EQ(0, sdshost_get_sysvar_int("ATTDIA")) << c.what;
        EXPECT_EQ((std::vector<std::string>{"ATTDIA=1", "ATTDIA=0"}), VariableWrites()) << c.what;
        (void)older;
    }
}

TEST_F(InsertCommandTest, VariablesAlreadyRaisedAreLeftAlone)
{
    // With ATTDIA already at 1, nothing needs raising, so no variable is written.
    sdshost_set_sysvar_int("ATTDIA", 1);
    ClearCalls();
    const CSdsBlockInst placed = InsertBlockByCommand("DOOR", CSdsVector(0, 0, 0), 1.0, 1.0, 0.0);
    EXPECT_FALSE(HoldsNothing(placed));
    EXPECT_TRUE(VariableWrites().empty());
    EXPECT_EQ(1, sdshost_get_sysvar_int("ATTDIA"));
}

TEST_F(InsertCommandTest, AnUnreadableVariableStopsBeforeTheCommand)
{
    // ATTDIA is read, read again and raised; then reading ATTMODE fails
    hosttest::FailNext("sds_getvar", SDS_OK);
    hosttest::FailNext("sds_getvar", SDS_OK);
    hosttest::FailNext("sds_getvar", -5010);
    // The host's -5010 is raised unchanged, and ATTDIA is still set back before the error leaves.
    EXPECT_EQ(-5010, RaisedCode([] { InsertBlockByCommand("DOOR", CSdsVector(0, 0, 0), 1.0, 1.0, 0.0); }));
    EXPECT_TRUE(hosttest::TranscriptLines("command").empty());
    EXPECT_EQ((std::vector<std::string>{"ATTDIA=1", "ATTDIA=0"}), VariableWrites());
    EXPECT_EQ(0, sdshost_get_sysvar_int("ATTDIA")) << "the raised variable is set back";
}

TEST_F(InsertCommandTest, InsertFromSelectionReplacesTheMembers)
{
    const Name a = Make("0=LINE 10=0,0 11=4,0");
    const Name b = Make("0=TEXT 10=1,1 40=1 1=B");
    CSdsSelSet set;
    set.Add(a);
    set.Add(b);
    // The members become a block whose name starts with '*', inserted at (2,2) with scales (1,2,3)
    // on layer 0. The original entities are erased and the set is freed.
    const CSdsBlockInst placed = CreateInsertFromSelection(set, CSdsVector(2, 2, 0), 1.0, 2.0, 3.0);

    ASSERT_FALSE(HoldsNothing(placed));
    const std::string name = placed.GetBlockName();
    EXPECT_EQ('*', name[0]) << name;
    EXPECT_TRUE(CSdsBlockDef::Exists(name.c_str()));
    EXPECT_TRUE(Near(CSdsVector(2, 2, 0), placed.GetInsertionPoint()));
    EXPECT_TRUE(Near(CSdsVector(1, 2, 3), placed.GetScale()));
    EXPECT_EQ("0", placed.GetLayer());
    EXPECT_TRUE(sdshost_is_erased(a));
    EXPECT_TRUE(sdshost_is_erased(b));
    EXPECT_TRUE(set.IsEmpty()) << "the set is freed";
    const std::vector<std::string> redraws = hosttest::TranscriptLines("redraw");
    ASSERT_FALSE(redraws.empty());
    // The last redraw line ends in " 1".
    EXPECT_EQ(" 1", redraws.back().substr(redraws.back().size() - 2));
}

// --- geometry helpers ---

TEST(GeometryHelpers, ArcFromBulge)
{
    struct Case
    {
        CSdsVector p1, p2;
        double bulge;
        CSdsVector centre;
        double radius;
        bool swapped;
    };
    // A bulge of tan(π/8) is a quarter arc, because the bulge is the tangent of a quarter of the
    // included angle (90° / 4). A bulge of 1 is a half circle: from (0,0) to (2,0) it gives centre
    // (1,0) and radius 1.
    const double quarter = std::tan(kPi / 8);
    const Case cases[] = {
        {{0, 0, 0}, {2, 0, 0}, 1.0, {1, 0, 0}, 1.0, false},     {{2, 0, 0}, {0, 0, 0}, -1.0, {1, 0, 0}, 1.0, true},
        {{1, 0, 0}, {0, 1, 0}, quarter, {0, 0, 0}, 1.0, false}, {{0, 1, 0}, {1, 0, 0}, -quarter, {0, 0, 0}, 1.0, true},
        {{3, 0, 0}, {-3, 0, 0}, 1.0, {0, 0, 0}, 3.0, false},
    };
    for (const Case& c : cases)
    {
        // centre starts at (9,9,9), so a result that is never written fails the check.
        CSdsVector p1 = c.p1, p2 = c.p2, centre(9, 9, 9);
        double bulge = c.bulge, radius = 0;
        ArcFromBulge(p1, p2, bulge, centre, radius);
        EXPECT_TRUE(Near(c.centre, centre)) << c.bulge << " " << Text(centre);
        EXPECT_NEAR(c.radius, radius, 1e-9) << c.bulge;
        EXPECT_DOUBLE_EQ(std::fabs(c.bulge), bulge);
        // A negative bulge comes back positive with p1 and p2 swapped, which describes the same
        // arc.
        EXPECT_TRUE(Near(c.swapped ? c.p2 : c.p1, p1)) << c.bulge;
    }
}

TEST(GeometryHelpers, NormalizeAngle)
{
    // Results keep the sign of the input and stay within one turn, like a remainder. -7 gets one
    // turn added, ±2π give 0, 7π gives π, and a value just over one turn keeps only its excess.
    const double turn = 2 * kPi;
    const struct
    {
        double angle, expected;
    } cases[] = {{-7.0, -7.0 + turn},
                 {turn, 0.0},
                 {-turn, 0.0},
                 {1.0, 1.0},
                 {-1.0, -1.0},
                 {7 * kPi, kPi},
                 {turn * (1 + 1e-12), turn * 1e-12},
                 {0.0, 0.0}};
    for (const auto& c : cases)
        EXPECT_NEAR(c.expected, NormalizeAngle(c.angle), 1e-12) << c.angle;
}

TEST(GeometryHelpers, IsGreaterOrNearlyEqual)
{
    const struct
    {
        double a, b, tolerance;
        bool expected;
    } cases[] = {
        {2, 1, 1e-9, true},      {1, 2, 1e-9, false},     {1 - 1e-12, 1, 1e-9, true},     {1 - 1e-6, 1, 1e-9, false},
        {-1e-12, 0, 1e-9, true}, {-1e-6, 0, 1e-9, false}, {999.9999999, 1000, 1e-9, true}};
    // The last case is 1e-7 short of 1000, more than the 1e-9 tolerance, yet it passes, so the
    // tolerance grows with the size of the values. Near zero it still admits -1e-12.
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, IsGreaterOrNearlyEqual(c.a, c.b, c.tolerance)) << c.a << " " << c.b;
}

class IntersectTest : public HostDrawingTest
{
};

TEST_F(IntersectTest, IntersectLines)
{
    CSdsVector at(7, 7, 7);
    // The last argument limits the test to the segments. With true, (0,0)-(1,0) and the segment at
    // x = 3 do not meet; with false they are extended and meet at (3,0). Parallel lines fail even
    // when extended.
    EXPECT_TRUE(
        IntersectLines(CSdsVector(0, 0, 0), CSdsVector(2, 2, 0), CSdsVector(0, 2, 0), CSdsVector(2, 0, 0), at, true));
    EXPECT_TRUE(Near(CSdsVector(1, 1, 0), at));
    // the segments stop short; the lines do not
    EXPECT_FALSE(
        IntersectLines(CSdsVector(0, 0, 0), CSdsVector(1, 0, 0), CSdsVector(3, -1, 0), CSdsVector(3, 1, 0), at, true));
    EXPECT_TRUE(
        IntersectLines(CSdsVector(0, 0, 0), CSdsVector(1, 0, 0), CSdsVector(3, -1, 0), CSdsVector(3, 1, 0), at, false));
    EXPECT_TRUE(Near(CSdsVector(3, 0, 0), at));
    EXPECT_FALSE(
        IntersectLines(CSdsVector(0, 0, 0), CSdsVector(1, 0, 0), CSdsVector(0, 1, 0), CSdsVector(1, 1, 0), at, false))
        << "parallel lines";
}
} // namespace
