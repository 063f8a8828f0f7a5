// Entity wrappers against the stand-in host: attaching by name, type, handle
// and record name; the properties of a bare name; erasing; and host failures
// reaching the caller as CSdsException with the host's own code.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "HostDrawingFixture.h"
#include "SdsEntity.h"

using hosttest::Make;
using hosttest::Name;

namespace
{
// TypeName is what OpenTyped and OpenTypedByHandle compare with; a plain CSdsEntity opens an
// entity of any type.
class CTestText : public CSdsEntity
{
public:
    static constexpr const char* TypeName = "TEXT";
};

class CTestLayer : public CSdsEntity
{
public:
    static constexpr const char* TypeName = "LAYER";
};

// Counts calls to the virtual Reset, so tests can see whether Erase forgets the name through it.
class CCountingEntity : public CSdsEntity
{
public:
    void Reset() override
    {
        ++resets;
        CSdsEntity::Reset();
    }
    int resets = 0;
};

class EntityTest : public HostDrawingTest
{
protected:
    // Makes two layers, a block "door" holding one line, and then a line, a text and an insert;
    // ListFollowing relies on those three being made last, in that order.
    void SetUp() override
    {
        HostDrawingTest::SetUp();
        walls = Make("0=LAYER 2=walls 62=7 6=Continuous 70=0");
        doors = Make("0=LAYER 2=doors 62=1 6=Continuous 70=0");
        Make("0=BLOCK 2=door 70=0 10=0,0");
        Make("0=LINE 10=0,0 11=1,0");
        Make("0=ENDBLK");
        line = Make("0=LINE 8=walls 10=0,0,0 11=5,0,0 210=0,0,1");
        text = Make("0=TEXT 8=walls 10=1,1 40=2.5 71=0 72=0 1=Hello 7=Standard 11=0,0 50=0 73=0");
        insert = Make("0=INSERT 8=doors 2=door 10=5,5 41=1 42=1 43=1 50=0");
        ASSERT_FALSE(walls.IsNull());
        ASSERT_FALSE(line.IsNull());
        ASSERT_FALSE(text.IsNull());
        ASSERT_FALSE(insert.IsNull());
        // the objects above stay in the drawing; only what a test adds is counted
        m_liveBlocks = sdshost_live_blocks();
    }

    // True when the wrapper holds the given name, compared word by word.
    static bool Holds(const CSdsEntity& wrapper, const Name& name) { return EntityNamesEqual(wrapper.GetName(), name); }

    Name walls, doors, line, text, insert;
};

TEST_F(EntityTest, OpenEntityOfTypeComparesTheTypeExactly)
{
    // The type match is exact and case sensitive, and an empty or null type opens anything.
    const struct
    {
        const char* what;
        const char* type;
        bool opens;
    } cases[] = {
        {"insert", "TEXT", false}, {"insert", "", true},     {"insert", nullptr, true}, {"insert", "INSERT", true},
        {"text", "TEXT", true},    {"text", "text", false},  {"text", "Text", false},   {"line", "LINE", true},
        {"layer", "LAYER", true},  {"layer", "LINE", false},
    };
    for (const auto& c : cases)
    {
        const std::string what = c.what;
        const Name target = what == "insert" ? insert : what == "text" ? text : what == "line" ? line : walls;
        CSdsEntity wrapper;
        // Each case starts holding doors, so a refused open can be seen to leave it in place.
        ASSERT_TRUE(OpenEntityOfType(doors, "", wrapper));
        EXPECT_EQ(c.opens, OpenEntityOfType(target, c.type, wrapper)) << c.what << " as " << (c.type ? c.type : "null");
        // a refused open leaves the wrapper holding what it held before
        EXPECT_TRUE(Holds(wrapper, c.opens ? target : doors)) << c.what << " as " << (c.type ? c.type : "null");
    }
}

TEST_F(EntityTest, GoneOrEmptyNamesDoNotOpen)
{
    // An erased entity, a null Name and a null pointer all fail to open, and the wrapper stays
    // empty.
    const Name gone = Make("0=LINE 10=0,0 11=1,1");
    ASSERT_EQ(SDS_OK, sds_entdel(gone));
    CSdsEntity wrapper;
    EXPECT_FALSE(OpenEntityOfType(gone, "", wrapper));
    EXPECT_FALSE(OpenEntityOfType(Name(), "", wrapper));
    EXPECT_FALSE(OpenEntityOfType(nullptr, "", wrapper));
    EXPECT_TRUE(CSdsEntityName(wrapper.GetName()).IsNull());

    EXPECT_TRUE(EntityExists(line));
    EXPECT_FALSE(EntityExists(gone));
    EXPECT_FALSE(EntityExists(Name()));
}

TEST_F(EntityTest, TypedFrontsUseTheWrapperTypeName)
{
    CTestText asText;
    // CTestText refuses the insert and opens the text.
    EXPECT_FALSE(OpenTyped(insert, asText));
    EXPECT_TRUE(OpenTyped(text, asText));
    EXPECT_TRUE(Holds(asText, text));

    CSdsEntity any;
    EXPECT_TRUE(OpenTyped(insert, any));

    CTestText byHandle;
    EXPECT_TRUE(OpenTypedByHandle(hosttest::HandleOf(text).c_str(), byHandle));
    EXPECT_TRUE(Holds(byHandle, text));
    // A handle of the wrong type is refused, and the wrapper keeps the text.
    EXPECT_FALSE(OpenTypedByHandle(hosttest::HandleOf(line).c_str(), byHandle));
    EXPECT_TRUE(Holds(byHandle, text));

    CTestLayer layer;
    // Finds the layer through TypeName "LAYER", ignoring the letter case of the record name.
    EXPECT_TRUE(FindTypedRecord("WALLS", layer));
    EXPECT_TRUE(Holds(layer, walls));
    EXPECT_TRUE(OpenTypedByHandle(hosttest::HandleOf(walls).c_str(), layer));
}

TEST_F(EntityTest, OpenEntityByHandle)
{
    CSdsEntity wrapper;
    const std::string handle = hosttest::HandleOf(line);
    EXPECT_TRUE(OpenEntityByHandle(handle.c_str(), "LINE", wrapper));
    EXPECT_TRUE(Holds(wrapper, line));
    // An unknown handle, an empty handle and a type mismatch all return false, and the mismatch
    // leaves line held.
    EXPECT_FALSE(OpenEntityByHandle("FFFFF", "", wrapper));
    EXPECT_FALSE(OpenEntityByHandle("", "", wrapper));
    EXPECT_FALSE(OpenEntityByHandle(handle.c_str(), "TEXT", wrapper));
    EXPECT_TRUE(Holds(wrapper, line));

    // a known handle of an erased object names nothing that opens
    ASSERT_EQ(SDS_OK, sds_entdel(line));
    CSdsEntity other;
    EXPECT_FALSE(OpenEntityByHandle(handle.c_str(), "", other));
}

TEST_F(EntityTest, FindTableRecordTakesTheRecordName)
{
    CSdsEntity wrapper;
    // Record names ignore letter case, and so does the table name "block".
    EXPECT_TRUE(FindTableRecord("Walls", "LAYER", wrapper));
    EXPECT_TRUE(Holds(wrapper, walls));
    EXPECT_TRUE(FindTableRecord("door", "block", wrapper));
    EXPECT_EQ(hosttest::TableRecord(L"BLOCK", L"door"), Name(wrapper.GetName()));
    EXPECT_FALSE(FindTableRecord("windows", "LAYER", wrapper));
    // "INSERT" names no table, so nothing is found and the wrapper keeps the block record.
    EXPECT_FALSE(FindTableRecord("walls", "INSERT", wrapper));
    EXPECT_EQ(hosttest::TableRecord(L"BLOCK", L"door"), Name(wrapper.GetName()));
}

TEST_F(EntityTest, EraseForgetsTheEntity)
{
    CCountingEntity wrapper;
    ASSERT_TRUE(OpenEntityOfType(line, "", wrapper));
    // Erase forgets the name only after the host has accepted the erase.
    wrapper.Erase();
    EXPECT_EQ(1, wrapper.resets) << "erase forgets through the virtual Reset";
    EXPECT_TRUE(CSdsEntityName(wrapper.GetName()).IsNull());
    EXPECT_TRUE(sdshost_is_erased(line));
}

TEST_F(EntityTest, RefusedEraseRaisesTheHostCodeAndKeepsTheName)
{
    // Each refusal code, the non-standard -5004 among them, is raised as it came.
    for (const int code : {SDS_ERROR, SDS_REJECT, SDS_CANCEL, -5004})
    {
        CCountingEntity wrapper;
        ASSERT_TRUE(OpenEntityOfType(text, "TEXT", wrapper));
        hosttest::FailNext("sds_entdel", code);
        EXPECT_EQ(code, RaisedCode([&] { wrapper.Erase(); }));
        EXPECT_TRUE(Holds(wrapper, text));
        EXPECT_EQ(0, wrapper.resets);
        EXPECT_FALSE(sdshost_is_erased(text));
    }
    // erasing nothing is the host's refusal too
    CSdsEntity empty;
    EXPECT_EQ(SDS_ERROR, RaisedCode([&] { empty.Erase(); }));
    // The call goes to the host as it is: a host undoes an erase by a second
    // one, so a caller that holds a name erased since checks it first.
    CCountingEntity wrapper;
    ASSERT_TRUE(OpenEntityOfType(text, "", wrapper));
    ASSERT_EQ(SDS_OK, sds_entdel(text));
    // The second sds_entdel brings the entity back, so Erase raises nothing and the wrapper
    // resets.
    EXPECT_EQ(0, RaisedCode([&] { wrapper.Erase(); }));
    EXPECT_FALSE(sdshost_is_erased(text));
    EXPECT_EQ(1, wrapper.resets);
}

TEST_F(EntityTest, ResetAndCopyTouchNothingInTheHost)
{
    {
        CSdsEntity wrapper;
        ASSERT_TRUE(OpenEntityOfType(line, "", wrapper));
        // The copy holds its own name, so resetting the original leaves the copy in place.
        CSdsEntity copy(wrapper);
        EXPECT_TRUE(Holds(copy, line));
        wrapper.Reset();
        EXPECT_TRUE(CSdsEntityName(wrapper.GetName()).IsNull());
        EXPECT_TRUE(Holds(copy, line));
    }
    EXPECT_TRUE(EntityExists(line)) << "destroying wrappers leaves the drawing alone";
}

TEST_F(EntityTest, HandleIsGroupFiveOrADimensionStyleGroup105)
{
    CSdsEntity wrapper;
    ASSERT_TRUE(OpenEntityOfType(insert, "", wrapper));
    EXPECT_EQ(hosttest::HandleOf(insert), wrapper.GetHandle());

    const Name dimStyle = hosttest::TableRecord(L"DIMSTYLE", L"Standard");
    ASSERT_FALSE(dimStyle.IsNull());
    // With no group 5 present, GetHandle must read group 105 for this record.
    ASSERT_EQ(nullptr, hosttest::EntGet(dimStyle).Find(5)) << "the host keeps a DIMSTYLE handle in group 105";
    CSdsEntity style;
    ASSERT_TRUE(OpenEntityOfType(dimStyle, "DIMSTYLE", style));
    EXPECT_EQ(hosttest::HandleOf(dimStyle), style.GetHandle());

    CSdsEntity empty;
    // A wrapper that holds nothing has no handle to read.
    EXPECT_EQ(SDS_ERROR, RaisedCode([&] { empty.GetHandle(); }));
}

TEST_F(EntityTest, ReadsTheGroupsOfABareName)
{
    EXPECT_EQ("INSERT", GetEntityType(insert));
    EXPECT_EQ("LAYER", GetEntityType(walls));
    EXPECT_EQ("doors", GetEntityLayer(insert));
    // For an insert the name is the block name; for a layer record it is the record's own name.
    EXPECT_EQ("door", GetEntityName(insert));
    EXPECT_EQ("walls", GetEntityName(walls));
    // A line without group 39 reads as thickness 0.
    EXPECT_EQ(0.0, GetEntityThickness(line));
    const CSdsVector z = GetEntityExtrusion(line);
    EXPECT_EQ(0.0, z.x);
    EXPECT_EQ(1.0, z.z);

    CSdsEntity wrapper;
    ASSERT_TRUE(OpenEntityOfType(text, "", wrapper));
    EXPECT_EQ("walls", wrapper.GetLayer());
}

TEST_F(EntityTest, MissingGroupsRaiseSdsError)
{
    const struct
    {
        const char* what;
        std::function<void()> read;
    } cases[] = {
        {"name of a line", [&] { GetEntityName(line); }},
        {"extrusion of an insert", [&] { GetEntityExtrusion(insert); }},
        {"type of nothing", [&] { GetEntityType(Name()); }},
        {"layer of nothing", [&] { GetEntityLayer(Name()); }},
        {"set name of a line", [&] { SetEntityName(line, "x"); }},
        {"set extrusion of an insert", [&] { SetEntityExtrusion(insert, CSdsVector(0, 0, 1)); }},
        {"set layer of nothing", [&] { SetEntityLayer(Name(), "walls"); }},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SDS_ERROR, RaisedCode(c.read)) << c.what;
    // Only thickness falls back to a default, 0.
    EXPECT_EQ(0.0, GetEntityThickness(Name())) << "thickness has a default";
}

TEST_F(EntityTest, SetLayerWritesOnlyARealChange)
{
    // a queued refusal shows whether the setter writes at all
    hosttest::FailNext("sds_entmod_ex", SDS_REJECT);
    EXPECT_FALSE(SetEntityLayer(line, "WALLS")) << "a change of letter case alone is not written";
    EXPECT_EQ("walls", GetEntityLayer(line));
    const hosttest::List list = hosttest::EntGet(line);
    // This direct call takes the queued refusal, which shows that SetEntityLayer never wrote.
    EXPECT_EQ(SDS_REJECT, sds_entmod_ex(list.get(), 1)) << "the refusal must still be waiting";
}

TEST_F(EntityTest, SetLayerMovesTheEntity)
{
    CSdsEntity wrapper;
    ASSERT_TRUE(OpenEntityOfType(line, "", wrapper));
    // Returns true for a real change, and group 8 then holds the new layer.
    EXPECT_TRUE(wrapper.SetLayer("doors"));
    EXPECT_EQ("doors", GetEntityLayer(line));
    EXPECT_EQ(L"doors", hosttest::EntGet(line).Text(8));
    // "Doors" differs from "doors" only in letter case, so nothing is written.
    EXPECT_FALSE(wrapper.SetLayer("Doors"));
}

TEST_F(EntityTest, RefusedWriteRaisesTheHostCodeAndLeavesTheEntity)
{
    hosttest::FailNext("sds_entmod_ex", SDS_REJECT);
    EXPECT_EQ(SDS_REJECT, RaisedCode([&] { SetEntityLayer(line, "doors"); }));
    EXPECT_EQ("walls", GetEntityLayer(line));

    hosttest::FailNext("sds_entmod_ex", SDS_ERROR);
    EXPECT_EQ(SDS_ERROR, RaisedCode([&] { SetEntityThickness(line, 4.0); }));
    EXPECT_EQ(0.0, GetEntityThickness(line));

    // a layer the host does not know is its own refusal
    EXPECT_NE(0, RaisedCode([&] { SetEntityLayer(line, "no such layer"); }));
    EXPECT_EQ("walls", GetEntityLayer(line));
}

TEST_F(EntityTest, PolishNamesTravelInTheAnsiCodePage)
{
    // "Ściana" in Windows-1250
    const char* wall = "\x8C"
                       "ciana";
    ASSERT_FALSE(Make("0=LAYER 2=\xC5\x9A"
                      "ciana 62=7 6=Continuous 70=0")
                     .IsNull());
    // The narrow name goes to the host as wide text and comes back as the same narrow bytes.
    EXPECT_TRUE(SetEntityLayer(text, wall));
    EXPECT_EQ(wall, GetEntityLayer(text));
    EXPECT_EQ(std::wstring(L"\u015Aciana"), hosttest::EntGet(text).Text(8));
    EXPECT_TRUE(SetEntityName(doors, "Dzwi\xEA"
                                     "ki"));
    EXPECT_EQ(std::wstring(L"Dzwi\u0119ki"), hosttest::EntGet(doors).Text(2));
    // the same names in other letter case are the same names: nothing is written
    EXPECT_FALSE(SetEntityLayer(text, "\x9C"
                                      "CIANA"));
    EXPECT_FALSE(SetEntityName(doors, "DZWI\xCA"
                                      "KI"));
    EXPECT_EQ(std::wstring(L"\u015Aciana"), hosttest::EntGet(text).Text(8));
    EXPECT_EQ(std::wstring(L"Dzwi\u0119ki"), hosttest::EntGet(doors).Text(2));
}

TEST_F(EntityTest, ThicknessIsAppendedOnlyWhenItMatters)
{
    // Zero and 1e-12 both count as no thickness, so no group 39 is appended.
    EXPECT_FALSE(SetEntityThickness(line, 0.0));
    EXPECT_FALSE(SetEntityThickness(line, 1e-12));
    EXPECT_EQ(-1, hosttest::EntGet(line).IndexOf(39));

    EXPECT_TRUE(SetEntityThickness(line, 2.5));
    EXPECT_EQ(2.5, GetEntityThickness(line));
    // A relative change of 1e-12 is ignored and one of 1e-9 is written, so the tolerance lies
    // between the two.
    EXPECT_FALSE(SetEntityThickness(line, 2.5 * (1 + 1e-12)));
    EXPECT_TRUE(SetEntityThickness(line, 2.5 * (1 + 1e-9)));
    // Going back to 0 from 2.5 is a real change, so it is written.
    EXPECT_TRUE(SetEntityThickness(line, 0.0));
    EXPECT_EQ(0.0, GetEntityThickness(line));
}

TEST_F(EntityTest, ExtrusionChangesPerComponent)
{
    // Each component is compared with a tolerance, so a change of 1e-12 in z alone is not written.
    EXPECT_FALSE(SetEntityExtrusion(line, CSdsVector(0, 0, 1 + 1e-12)));
    EXPECT_TRUE(SetEntityExtrusion(line, CSdsVector(0, 1, 0)));
    const CSdsVector v = GetEntityExtrusion(line);
    EXPECT_EQ(0.0, v.x);
    EXPECT_EQ(1.0, v.y);
    EXPECT_EQ(0.0, v.z);
    // Group 210 keeps all three components of the new direction.
    const std::vector<double> stored = hosttest::EntGet(line).Point(210);
    ASSERT_EQ(3u, stored.size());
    EXPECT_EQ(1.0, stored[1]);
}

TEST_F(EntityTest, RenamingARecordKeepsItsEntities)
{
    EXPECT_TRUE(SetEntityName(walls, "Partitions"));
    EXPECT_FALSE(SetEntityName(walls, "PARTITIONS"));
    EXPECT_EQ("Partitions", GetEntityName(walls));
    // Entities follow the renamed record, so the line's layer reads the new name.
    EXPECT_EQ("Partitions", GetEntityLayer(line));
}

TEST_F(EntityTest, ListFollowingWalksOnFromTheEntity)
{
    CSdsEntity wrapper;
    ASSERT_TRUE(OpenEntityOfType(line, "", wrapper));
    // The vector is sized 3 beforehand; ListFollowing replaces its contents with the two entities
    // after the line.
    std::vector<CSdsEntityName> following(3);
    wrapper.ListFollowing(following);
    ASSERT_EQ(2u, following.size());
    EXPECT_TRUE(EntityNamesEqual(following[0], text));
    EXPECT_TRUE(EntityNamesEqual(following[1], insert));

    ASSERT_TRUE(OpenEntityOfType(insert, "", wrapper));
    wrapper.ListFollowing(following);
    // The insert is the last entity, so the list comes back empty.
    EXPECT_TRUE(following.empty());
}

TEST(EntityNames, EqualWhenBothWordsAre)
{
    // Names are equal only when both of their words match.
    const sds_name a = {1, 2}, b = {1, 2}, c = {1, 3}, d = {2, 2}, none = {0, 0};
    EXPECT_TRUE(EntityNamesEqual(a, b));
    EXPECT_FALSE(EntityNamesEqual(a, c));
    EXPECT_FALSE(EntityNamesEqual(a, d));
    EXPECT_TRUE(EntityNamesEqual(none, nullptr));
    EXPECT_TRUE(CSdsEntityName(none).IsNull());
    EXPECT_FALSE(CSdsEntityName(a).IsNull());
}
} // namespace
