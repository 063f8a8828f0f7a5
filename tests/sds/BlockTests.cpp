// Block definitions and inserts against the stand-in host: the anonymous
// block round trip with the name the host gives at the block end, stripping
// extension dictionaries from the copies, reading blocks back, and inserts.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "SdsBlockDef.h"
#include "SdsBlockInst.h"
#include "SdsDictionary.h"
#include "SdsSelSet.h"
#include "SdsVisibleEntity.h"
#include "WrapperFixture.h"

using hosttest::Make;
using hosttest::Name;

namespace
{
// Used to check that a rotation one full turn away from the stored one is not written.
const double kPi = 3.141592653589793;

// Fixture with an outline and a text label that the tests gather into selection sets; the label
// carries an extension dictionary, so stripping it from copies can be seen.
class BlockTest : public WrapperTest
{
protected:
    void SetUp() override
    {
        WrapperTest::SetUp();
        // Closed polyline of three vertices; the tests find it in a block's contents by its type
        // name.
        outline = Make("0=LWPOLYLINE 90=2 70=1 10=0,0 10=5,0 10=5,5");
        label = Make("0=TEXT 10=1,1 40=1 1=A");
        CSdsVisibleEntity labelEntity;
        labelEntity.SetName(label);
        CSdsDictionary xdict;
        // Gives the label an extension dictionary holding one xrecord, so copies made with and
        // without stripping differ.
        labelEntity.CreateExtensionDictionary(xdict);
        xdict.WriteXrecord("value", 1.5);
        KeepFixtureBlocks();
        ClearCalls();
    }

    // The lists of a block's entities, in order.
    static std::vector<std::string> Contents(const CSdsBlockDef& block)
    {
        // ListEntities fills the names in block order, and each is described through the host, so
        // tests can match on the entity type text.
        std::vector<CSdsEntityName> names;
        block.ListEntities(names);
        std::vector<std::string> out;
        for (const CSdsEntityName& name : names)
            out.push_back(hosttest::Describe(Name(name)));
        return out;
    }

    Name outline, label;
};

TEST_F(BlockTest, AnonymousBlockRoundTrip)
{
    CSdsAutoSelSet set(false);
    set.Add(outline);
    set.Add(label);
    CSdsBlockDef block;
    // "*BL" is only a request; the string returned is the name the host gave at the block end, and
    // that is the one to use afterwards.
    const std::string name = block.Create(set, CSdsVector(2, 3, 0), "*BL", "", "0", false);

    EXPECT_EQ('*', name[0]);
    EXPECT_NE("*BL", name) << "the host chooses the final name";
    EXPECT_EQ(name, GetEntityName(block.GetName())) << "the wrapper holds the finished header";
    EXPECT_TRUE(CSdsBlockDef::Exists(name.c_str()));
    EXPECT_TRUE(PointsEqual(CSdsVector(2, 3, 0), block.GetBasePoint()));
    EXPECT_EQ("", block.GetDescription());
    // Bit 1 of the flags is the anonymous flag, and here the host set it, since a header written
    // for "*BL" alone carries 0 (see OnlyTheBareStarAsksForTheAnonymousFlag).
    EXPECT_EQ(1, block.GetFlags() & 1);
    // The last "block" transcript line reports the final name and the member count, 2 here.
    EXPECT_EQ(name + " 2 entities", hosttest::TranscriptLines("block").back());

    const std::vector<std::string> contents = Contents(block);
    ASSERT_EQ(2u, contents.size());
    EXPECT_NE(std::string::npos, contents[0].find("LWPOLYLINE"));
    EXPECT_NE(std::string::npos, contents[1].find("TEXT"));
    EXPECT_FALSE(block.ContainsInserts());
    // Create copies the members into the block, so the originals are not erased.
    EXPECT_FALSE(sdshost_is_erased(outline)) << "the members stay in the drawing";
    EXPECT_FALSE(sdshost_is_erased(label));

    // the insert names the block by the name that came back
    CSdsBlockInst insert;
    // After the point come the three scales, the rotation and the layer, as InsertProperties reads
    // them back.
    insert.Create(name.c_str(), CSdsVector(10, 10, 0), 1.0, 1.0, 1.0, 0.0, "0");
    EXPECT_EQ(name, insert.GetBlockName());
    set.Free(false);
}

TEST_F(BlockTest, CopiesKeepExtensionDictionariesOnlyWithoutStripping)
{
    // Builds the same one-member block twice: with strip false the copy should keep its
    // dictionary, and with strip true it should have none.
    for (bool strip : {false, true})
    {
        CSdsAutoSelSet set(false);
        set.Add(label);
        CSdsBlockDef block;
        block.Create(set, CSdsVector(), "*BL", "", "0", strip);
        std::vector<CSdsEntityName> names;
        block.ListEntities(names);
        ASSERT_EQ(1u, names.size());
        CSdsVisibleEntity copy;
        copy.SetName(names[0]);
        EXPECT_EQ(!strip, copy.HasExtensionDictionary()) << "strip " << strip;
        set.Free(false);
    }
    CSdsVisibleEntity original;
    original.SetName(label);
    EXPECT_TRUE(original.HasExtensionDictionary()) << "the original keeps its own";
}

TEST_F(BlockTest, NamedAndEmptyBlocks)
{
    CSdsAutoSelSet empty(false);
    CSdsBlockDef none;
    // An empty selection set still yields a finished anonymous block, one with no entities.
    const std::string anonymous = none.Create(empty, CSdsVector(), "*BL", "", "0", false);
    EXPECT_EQ('*', anonymous[0]);
    EXPECT_TRUE(Contents(none).empty());

    CSdsAutoSelSet set(false);
    set.Add(outline);
    CSdsBlockDef named;
    // A name without a leading star comes back unchanged, and the description is stored with it.
    EXPECT_EQ("okno", named.Create(set, CSdsVector(1, 1, 0), "okno", "Okno dachowe", "0", false));
    EXPECT_EQ("Okno dachowe", named.GetDescription());
    EXPECT_EQ(0, named.GetFlags());
    // Lookup ignores letter case, so "okno" is found as "OKNO".
    EXPECT_TRUE(CSdsBlockDef::Exists("OKNO"));
    EXPECT_FALSE(CSdsBlockDef::Exists("drzwi"));
    set.Free(false);

    CSdsBlockDef found;
    ASSERT_TRUE(FindTypedRecord("okno", found));
    // SetBasePoint returns true only when it changed the point, so repeating the same point
    // returns false.
    EXPECT_TRUE(found.SetBasePoint(CSdsVector(4, 4, 0)));
    EXPECT_FALSE(found.SetBasePoint(CSdsVector(4, 4, 0)));
    EXPECT_TRUE(PointsEqual(CSdsVector(4, 4, 0), found.GetBasePoint()));
}

TEST_F(BlockTest, FailuresCarryTheCodeOfTheFailingStep)
{
    CSdsAutoSelSet set(false);
    set.Add(outline);
    // Each case refuses one host call with a code that Create must raise unchanged.
    const struct
    {
        const char* hostCall;
        int answer;
    } cases[] = {
        {"sds_entmakex", SDS_REJECT}, // the header
        {"sds_entmake", SDS_REJECT},  // a member
        {"sds_getinput", SDS_CANCEL}, // the final name
    };
    for (const auto& c : cases)
    {
        hosttest::FailNext(c.hostCall, c.answer);
        CSdsBlockDef block;
        EXPECT_EQ(c.answer, RaisedCode([&] { block.Create(set, CSdsVector(), "*BL", "", "0", false); })) << c.hostCall;
        // After a failed step the wrapper holds no name.
        EXPECT_TRUE(HoldsNothing(block)) << c.hostCall;
    }
    // a refused block end
    hosttest::FailNext("sds_entmake", SDS_OK);
    hosttest::FailNext("sds_entmake", SDS_REJECT);
    CSdsBlockDef block;
    EXPECT_EQ(SDS_REJECT, RaisedCode([&] { block.Create(set, CSdsVector(), "*BL", "", "0", false); }));
    set.Free(false);
}

TEST_F(BlockTest, ARefusedEndCancelsTheDefinition)
{
    // the end refused once, or the end and the first cancel: the definition
    // is cancelled and nothing made after it goes into it
    for (int refusals : {1, 2})
    {
        CSdsAutoSelSet empty(false);
        for (int i = 0; i < refusals; ++i)
            hosttest::FailNext("sds_entmake", SDS_REJECT);
        CSdsBlockDef block;
        EXPECT_EQ(SDS_REJECT, RaisedCode([&] { block.Create(empty, CSdsVector(1, 2, 0), "*BL", "", "0", false); }));
        Name header;
        // The last object the host holds is the header of the refused definition, and its empty
        // group 0 text shows the definition was cancelled.
        sdshost_object_at(sdshost_object_count() - 1, header);
        EXPECT_TRUE(hosttest::EntGet(header).Text(0).empty()) << refusals;
        // a definition of its own goes through whole
        CSdsBlockDef next;
        // A fresh Create must not go into the cancelled definition and must finish as a block of
        // its own.
        const std::string name = next.Create(empty, CSdsVector(), "*BL", "", "0", false);
        EXPECT_FALSE(name.empty()) << refusals;
        EXPECT_TRUE(CSdsBlockDef::Exists(name.c_str())) << refusals;
    }
    // Drops the leftover objects and restores the fixture blocks for the tests that follow.
    sdshost_reset_drawing();
    KeepFixtureBlocks();
}

TEST_F(BlockTest, OnlyTheBareStarAsksForTheAnonymousFlag)
{
    // a refused block end whose cancels are refused too leaves the header
    // as the plug-in made it
    const struct
    {
        const char* name;
        int flags;
    } cases[] = {{"*", 1}, {"*BL", 0}, {"okno", 0}};
    for (const auto& c : cases)
    {
        CSdsAutoSelSet empty(false);
        // Three refusals cover the block end and the cancels after it, so the header stays as
        // Create wrote it.
        for (int i = 0; i < 3; ++i)
            hosttest::FailNext("sds_entmake", SDS_REJECT);
        CSdsBlockDef block;
        EXPECT_EQ(SDS_REJECT,
                  RaisedCode([&] { block.Create(empty, CSdsVector(1, 2, 0), c.name, "opis", "0", false); }));
        Name header;
        sdshost_object_at(sdshost_object_count() - 1, header);
        const hosttest::List list = hosttest::EntGet(header);
        EXPECT_EQ(L"BLOCK", list.Text(0)) << c.name;
        // Only "*" on its own asks for flag 1; "*BL" and plain names ask for 0.
        EXPECT_EQ(c.flags, list.Short(70)) << c.name;
        // Group 4 holds the description and group 10 the base point, both as passed.
        EXPECT_EQ(L"opis", list.Text(4)) << c.name;
        EXPECT_EQ((std::vector<double>{1, 2, 0}), list.Point(10)) << c.name;
    }
    sdshost_reset_drawing();
    KeepFixtureBlocks();
}

TEST_F(BlockTest, BlocksFromListsAndNestedInserts)
{
    std::vector<CSdsResBufOwner> lists;
    lists.emplace_back(true,
                       sds_buildlist(SDS_ARG_ENTITY_TYPE, L"LINE", 8, L"0", 10, std::vector<double>{0, 0, 0}.data(), 11,
                                     std::vector<double>{1, 0, 0}.data(), SDS_LIST_END));
    lists.emplace_back(true,
                       sds_buildlist(SDS_ARG_ENTITY_TYPE, L"LINE", 8, L"0", 10, std::vector<double>{0, 1, 0}.data(), 11,
                                     std::vector<double>{1, 1, 0}.data(), SDS_LIST_END));
    CSdsBlockDef inner;
    // A count of 1 means only the first of the two lists becomes a member.
    const std::string innerName = inner.CreateFromLists(lists, 1, CSdsVector(), "inner", "", "0");
    EXPECT_EQ("inner", innerName);
    EXPECT_EQ(1u, Contents(inner).size()) << "only the first count lists are made";
    // A count above the number of lists, 3 against 2 here, raises SDS_ERROR.
    EXPECT_EQ(SDS_ERROR, RaisedCode([&] { inner.CreateFromLists(lists, 3, CSdsVector(), "x", "", "0"); }));

    lists.clear();
    // An INSERT list that names "inner" gives outer an insert among its members.
    lists.emplace_back(true, sds_buildlist(SDS_ARG_ENTITY_TYPE, L"INSERT", 8, L"0", 2, L"inner", 10,
                                           std::vector<double>{0, 0, 0}.data(), SDS_LIST_END));
    CSdsBlockDef outer;
    outer.CreateFromLists(lists, 1, CSdsVector(), "outer", "", "0");
    EXPECT_TRUE(outer.ContainsInserts());

    // the nested block is renamed first; the host keeps block names unique
    // and so refuses the second "*BL"
    EXPECT_EQ(SDS_ERROR, RaisedCode([&] { outer.MakeAnonymous(true); }));
    EXPECT_EQ("*BL", GetEntityName(inner.GetName()));
    EXPECT_EQ("outer", GetEntityName(outer.GetName()));
    // Gives inner back its name so that outer alone can take "*BL".
    EXPECT_TRUE(inner.SetName("inner"));
    outer.MakeAnonymous(false);
    EXPECT_EQ("*BL", GetEntityName(outer.GetName()));
    EXPECT_TRUE(outer.SetName("outer"));
    // The same name in other letter case returns false, and nothing is written.
    EXPECT_FALSE(outer.SetName("OUTER")) << "block names ignore letter case";
}

TEST_F(BlockTest, InsertProperties)
{
    CSdsBlockDef block;
    CSdsAutoSelSet set(false);
    set.Add(outline);
    const std::string name = block.Create(set, CSdsVector(), "*BL", "", "0", false);
    set.Free(false);
    CSdsBlockInst insert;
    // Sets scales 2, 3 and 4 with a rotation of 0.5 radians; GetScale returns the three scales as
    // one vector.
    insert.Create(name.c_str(), CSdsVector(1, 2, 3), 2.0, 3.0, 4.0, 0.5, "0");
    KeepFixtureBlocks();
    ClearCalls();

    EXPECT_TRUE(PointsEqual(CSdsVector(1, 2, 3), insert.GetInsertionPoint()));
    EXPECT_TRUE(PointsEqual(CSdsVector(2, 3, 4), insert.GetScale()));
    EXPECT_EQ(0.5, insert.GetRotation());
    // 0.5 + 2π points the same way as 0.5, so nothing is written; the unchanged insertion point
    // likewise writes nothing.
    EXPECT_FALSE(insert.SetRotation(0.5 + 2 * kPi));
    EXPECT_FALSE(insert.SetInsertionPoint(CSdsVector(1, 2, 3)));
    // Neither of the setters above reached the host.
    EXPECT_EQ(0, Writes());
    EXPECT_TRUE(insert.SetRotation(1.0));
    EXPECT_TRUE(insert.SetInsertionPoint(CSdsVector(5, 5, 0)));
    const hosttest::List list = hosttest::EntGet(Name(insert.GetName()));
    // Group 50 holds the rotation and group 10 the insertion point.
    EXPECT_EQ(1.0, list.Real(50));
    EXPECT_EQ((std::vector<double>{5, 5, 0}), list.Point(10));

    CSdsBlockInst wrong;
    // A layer record held as an insert lacks the insert groups, so reading them raises SDS_ERROR.
    wrong.SetName(hosttest::TableRecord(L"LAYER", L"0"));
    EXPECT_EQ(SDS_ERROR, RaisedCode([&] { wrong.GetScale(); }));
    EXPECT_EQ(SDS_ERROR, RaisedCode([&] { wrong.GetRotation(); }));

    const Name before(insert.GetName());
    // A Create that the host refuses raises a code and leaves the wrapper on its earlier insert.
    EXPECT_NE(0, RaisedCode([&] { insert.Create("no such block", CSdsVector(), 1, 1, 1, 0, "0"); }));
    EXPECT_EQ(before, Name(insert.GetName()));
}

} // namespace
