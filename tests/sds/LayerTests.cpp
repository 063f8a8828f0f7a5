// Layers against the stand-in host: the colour whose sign is the on/off
// state, the flags and defaults, listing and erasing a layer's entities
// (names holding wildcard characters stand for themselves), and erasing the
// current layer.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "SdsLayer.h"
#include "WrapperFixture.h"

using hosttest::Make;
using hosttest::Name;

namespace
{
class LayerTest : public WrapperTest
{
protected:
    void SetUp() override
    {
        WrapperTest::SetUp();
        // A colour of -5 creates the layer turned off with colour 5.
        off.Create("wylaczona", -5, "Continuous");
        KeepFixtureBlocks();
        ClearCalls();
    }

    CSdsLayer off;
};

TEST_F(LayerTest, CreateFindAndName)
{
    EXPECT_TRUE(CSdsLayer::Exists("WYLACZONA"));
    EXPECT_FALSE(CSdsLayer::Exists("nowa"));
    CSdsLayer found;
    ASSERT_TRUE(FindTypedRecord("Wylaczona", found));
    EXPECT_EQ("wylaczona", found.GetName());
    EXPECT_TRUE(EntityNamesEqual(found.CSdsEntity::GetName(), off.CSdsEntity::GetName()));
    EXPECT_EQ("Continuous", off.GetLinetype());
    // A linetype that differs only in case is not written: SetLinetype answers false and no write
    // is counted.
    EXPECT_FALSE(off.SetLinetype("CONTINUOUS"));
    EXPECT_EQ(0, Writes());
}

TEST_F(LayerTest, ColourKeepsTheOnOffSign)
{
    // GetColor drops the sign and GetRawColor keeps it; setting the colour the layer already has
    // writes nothing, and a new colour keeps the sign, so 3 on this off layer is stored as -3.
    EXPECT_EQ(5, off.GetColor());
    EXPECT_EQ(-5, off.GetRawColor());
    EXPECT_FALSE(off.SetColor(5));
    EXPECT_EQ(0, Writes());
    EXPECT_TRUE(off.SetColor(3));
    EXPECT_EQ(-3, off.GetRawColor()) << "the layer stays off";

    CSdsLayer on;
    on.Create("wlaczona", 4, "Continuous");
    EXPECT_FALSE(on.SetColor(4));
    EXPECT_TRUE(on.SetColor(6));
    EXPECT_EQ(6, on.GetRawColor());
}

TEST_F(LayerTest, SetOnAnswersThePreviousState)
{
    // SetOn answers the state before the call: turning the off layer on stores 5 and answers
    // false; a second call has nothing to change and writes nothing.
    EXPECT_FALSE(off.SetOn(true)) << "it was off";
    EXPECT_EQ(5, off.GetRawColor());
    EXPECT_EQ(1, Writes());
    EXPECT_TRUE(off.SetOn(true)) << "it was on";
    EXPECT_EQ(1, Writes()) << "nothing to change";
    EXPECT_TRUE(off.SetOn(false));
    EXPECT_EQ(-5, off.GetRawColor());
}

TEST_F(LayerTest, ColourZeroCannotBeTurnedOff)
{
    CSdsLayer zero;
    // Colour 0 has no sign to flip: turning the layer on answers true without a write, and turning
    // it off raises SDS_ERROR.
    zero.SetName(Make("0=LAYER 2=zero 62=0 6=Continuous"));
    KeepFixtureBlocks();
    ClearCalls();
    EXPECT_TRUE(zero.SetOn(true));
    EXPECT_EQ(SDS_ERROR, RaisedCode([&] { zero.SetOn(false); }));
    EXPECT_EQ(0, Writes());
    EXPECT_EQ(0, zero.GetRawColor());
}

TEST_F(LayerTest, LockingAlwaysWritesAndAnswersThePreviousBit)
{
    EXPECT_FALSE(off.IsLocked());
    // Unlike the colour setters, locking writes even when the bit is set already; the 4 bit of the
    // 70 flags holds the lock.
    EXPECT_FALSE(off.SetLocked(true));
    EXPECT_TRUE(off.IsLocked());
    EXPECT_TRUE(off.SetLocked(true));
    EXPECT_EQ(2, Writes()) << "locking a locked layer still writes";
    EXPECT_EQ(4, hosttest::EntGet(Name(off.CSdsEntity::GetName())).Short(70) & 4);
    EXPECT_TRUE(off.SetLocked(false));
    EXPECT_FALSE(off.IsLocked());
}

TEST_F(LayerTest, PlotFlagAndLineweightDefaults)
{
    EXPECT_TRUE(off.IsPlottable());
    EXPECT_EQ(-1, off.GetLineweight());
    EXPECT_FALSE(off.SetPlottable(true));
    EXPECT_FALSE(off.SetLineweight(-1));
    EXPECT_EQ(0, Writes()) << "the defaults are there already";
    const Name record(off.CSdsEntity::GetName());
    // No 290 group is stored while plotting keeps its default; the first change writes 290 as 0.
    EXPECT_EQ(-1, hosttest::EntGet(record).IndexOf(290));

    EXPECT_TRUE(off.SetPlottable(false));
    EXPECT_FALSE(off.IsPlottable());
    EXPECT_EQ(0, hosttest::EntGet(record).Short(290));
    EXPECT_FALSE(off.SetPlottable(false));
    EXPECT_TRUE(off.SetPlottable(true));
    // Lineweight reads -1 by default; 35 is written once, and a second SetLineweight(35) answers
    // false.
    EXPECT_TRUE(off.SetLineweight(35));
    EXPECT_EQ(35, off.GetLineweight());
    EXPECT_FALSE(off.SetLineweight(35));
}

TEST_F(LayerTest, MissingGroupsRaiseError)
{
    CSdsLayer wrong;
    wrong.SetName(Make("0=LINE 10=0,0 11=1,0"));
    KeepFixtureBlocks();
    // A line is not a layer record, so every read or write that needs a layer's group finds it
    // missing and raises SDS_ERROR.
    const std::function<void()> reads[] = {
        [&] { wrong.GetRawColor(); }, [&] { wrong.SetOn(false); }, [&] { wrong.IsLocked(); },
        [&] { wrong.GetName(); },     [&] { wrong.SetColor(2); },
    };
    for (const auto& read : reads)
        EXPECT_EQ(SDS_ERROR, RaisedCode(read));
}

class LayerEraseTest : public WrapperTest
{
protected:
    // One line on each layer, named after it.
    Name LineOn(const std::string& layer)
    {
        CSdsLayer record;
        // A layer made once is reused, so two lines can share it.
        if (!CSdsLayer::Exists(layer.c_str()))
            record.Create(layer.c_str(), 7, "Continuous");
        // The quoted 8=... entry puts the line on the named layer.
        const std::string spec = "0=LINE \"8=" + layer + "\" 10=0,0 11=1,0";
        const Name line = Make(spec.c_str());
        EXPECT_FALSE(line.IsNull()) << layer;
        return line;
    }
};

TEST_F(LayerEraseTest, ALayerWithoutEntitiesListsNothing)
{
    CSdsLayer empty;
    empty.Create("pusta", 1, "Continuous");
    std::vector<CSdsEntityName> names(1);
    empty.ListEntities(names, true);
    EXPECT_TRUE(names.empty());
}

TEST_F(LayerEraseTest, WildcardCharactersInANameStandForThemselves)
{
    // each wildcard layer next to layers its name would match as a pattern
    const struct
    {
        const char* layer;
        std::vector<const char*> lookalikes;
    } cases[] = {
        {"a,b", {"a", "b"}}, {"x#1", {"x11", "x21"}}, {"x.y", {"x-y", "xzy"}}, {"*", {"sciany", "0"}},
        {"w?", {"wz"}},      {"@1", {"z1"}},          {"~okna", {"drzwi"}},    {"[ab]", {"a", "b"}},
        {"k`m", {"km"}},     {"PLUS", {"plus_2"}},
    };
    for (const auto& c : cases)
    {
        // Each case starts from a reset drawing so one case's lookalike layers cannot meet another
        // case's name.
        sdshost_reset_drawing();
        std::vector<Name> kept;
        for (const char* lookalike : c.lookalikes)
            kept.push_back(LineOn(lookalike));
        const Name doomed = LineOn(c.layer);
        const Name doomedToo = LineOn(c.layer);

        CSdsLayer layer;
        ASSERT_TRUE(FindTypedRecord(c.layer, layer)) << c.layer;
        std::vector<CSdsEntityName> listed;
        layer.ListEntities(listed, true);
        // Only the two lines on the wildcard-named layer are listed, in creation order; the
        // lookalikes, which that name would match as a pattern, are not.
        EXPECT_EQ((std::vector<Name>{doomed, doomedToo}), std::vector<Name>(listed.begin(), listed.end())) << c.layer;

        // Erase removes the lines and the layer record and leaves the wrapper holding nothing.
        layer.Erase();
        EXPECT_TRUE(HoldsNothing(layer));
        EXPECT_FALSE(CSdsLayer::Exists(c.layer)) << c.layer;
        EXPECT_TRUE(sdshost_is_erased(doomed)) << c.layer;
        EXPECT_TRUE(sdshost_is_erased(doomedToo)) << c.layer;
        for (const Name& line : kept)
            EXPECT_FALSE(sdshost_is_erased(line)) << c.layer << " took an entity of another layer";
    }
    sdshost_reset_drawing();
    KeepFixtureBlocks();
}

TEST_F(LayerEraseTest, ErasingTheCurrentLayerMakesZeroCurrentFirst)
{
    const Name line = LineOn("biezaca");
    // CLAYER names the layer in capitals; IsCurrent must still answer true, and Erase must make
    // layer 0 current before the layer goes.
    sdshost_set_sysvar_string("CLAYER", "BIEZACA"); // letter case as the user typed it
    CSdsLayer layer;
    ASSERT_TRUE(FindTypedRecord("biezaca", layer));
    EXPECT_TRUE(layer.IsCurrent());
    layer.Erase();
    EXPECT_EQ("0", GetCurrentLayerName());
    EXPECT_TRUE(sdshost_is_erased(line));
    EXPECT_FALSE(CSdsLayer::Exists("biezaca"));
    KeepFixtureBlocks();
}

TEST_F(LayerEraseTest, ARefusedDeleteStopsWithTheHostCode)
{
    const Name first = LineOn("rysunek");
    const Name second = LineOn("rysunek");
    sdshost_set_sysvar_string("CLAYER", "rysunek");
    CSdsLayer layer;
    ASSERT_TRUE(FindTypedRecord("rysunek", layer));
    // The first sds_entdel is forced to SDS_OK and the second to SDS_REJECT: Erase raises that
    // code with the first line erased, the second kept, layer 0 already current and the layer
    // record still there.
    hosttest::FailNext("sds_entdel", SDS_OK);
    hosttest::FailNext("sds_entdel", SDS_REJECT);
    EXPECT_EQ(SDS_REJECT, RaisedCode([&] { layer.Erase(); }));
    EXPECT_TRUE(sdshost_is_erased(first));
    EXPECT_FALSE(sdshost_is_erased(second));
    EXPECT_EQ("0", GetCurrentLayerName());
    EXPECT_TRUE(CSdsLayer::Exists("rysunek"));
    KeepFixtureBlocks();
}

TEST_F(LayerEraseTest, CurrentLayerVariable)
{
    LineOn("nowa");
    SetCurrentLayer("nowa");
    EXPECT_EQ("nowa", GetCurrentLayerName());
    EXPECT_EQ(std::string("nowa"), sdshost_get_sysvar_string("CLAYER"));
    // Naming a layer that does not exist raises a non-zero code; which code is not checked.
    EXPECT_NE(0, RaisedCode([] { SetCurrentLayer("no such layer"); }));
    KeepFixtureBlocks();
}
} // namespace
