// Visible entities against the stand-in host: the tolerant comparisons that
// decide whether a setter writes, the common properties with their defaults,
// the extension dictionary, the pick-first set, redraw and the last entity.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "SdsDictionary.h"
#include "SdsVisibleEntity.h"
#include "WrapperFixture.h"

using hosttest::Make;
using hosttest::Name;

namespace
{
// Used only to build the angle cases below.
const double kPi = 3.141592653589793;

TEST(TolerantComparison, ValuesPointsAndAngles)
{
    // Near zero the tolerance acts as an absolute gap (2e-11 from 0 fails), but for large values
    // it scales with them: 1e12 and 1e12 + 1 differ by only 1e-12 of their size and pass.
    const struct
    {
        double a, b;
        bool equal;
    } values[] = {
        {1e-12, 0.0, true},  {1.0, 1.0 + 1e-12, true}, {1.0, 1.001, false}, {0.0, 1e-12, true},
        {2e-11, 0.0, false}, {-5.0, -5.0, true},       {5.0, -5.0, false},  {1e12, 1e12 + 1.0, true},
    };
    for (const auto& c : values)
        EXPECT_EQ(c.equal, ValuesEqual(c.a, c.b, 1e-11)) << c.a << " vs " << c.b;

    // Angles that differ by whole turns compare equal (0 and 2π, 4π + 1 and 1); a gap of 1e-12
    // radians passes and 1e-6 fails.
    const struct
    {
        double a, b;
        bool equal;
    } angles[] = {
        {0.0, 2 * kPi, true},        {-kPi / 2, 3 * kPi / 2, true},
        {0.0, -2 * kPi, false},      {0.5, 0.5 + 2 * kPi, true},
        {0.0, 0.1, false},           {4 * kPi + 1.0, 1.0, true},
        {1.0, 1.0 + 1e-12, true},    {1.0, 1.0 + 1e-6, false},
        {-1.0, 2 * kPi - 1.0, true},
    };
    for (const auto& c : angles)
        EXPECT_EQ(c.equal, AnglesEqual(c.a, c.b)) << c.a << " vs " << c.b;

    // Points compare component by component with the same small tolerance, so 5 and 5.001 in z
    // differ.
    EXPECT_TRUE(PointsEqual(CSdsVector(1, 0, 5), CSdsVector(1 + 1e-12, 1e-12, 5)));
    EXPECT_FALSE(PointsEqual(CSdsVector(1, 0, 5), CSdsVector(1, 0, 5.001)));
    // Components of 1e-12 count as zero, but 1e-10 does not.
    EXPECT_TRUE(CSdsVector(1e-12, -1e-12, 0).IsZero());
    EXPECT_FALSE(CSdsVector(0, 0, 1e-10).IsZero());
}

TEST(VectorArithmetic, ComponentWise)
{
    CSdsVector v(1, 2, 3);
    const CSdsVector sum = v + CSdsVector(10, 20, 30);
    EXPECT_TRUE(PointsEqual(sum, CSdsVector(11, 22, 33)));
    EXPECT_TRUE(PointsEqual(sum / 2.0, CSdsVector(5.5, 11, 16.5)));
    v += CSdsVector(1, 1, 1);
    v *= 2.0;
    // Traced: (1,2,3) + (1,1,1) = (2,3,4), then times 2 gives (4,6,8).
    EXPECT_TRUE(PointsEqual(v, CSdsVector(4, 6, 8)));
    v.SetZ(-1);
    EXPECT_TRUE(PointsEqual(v, CSdsVector(4, 6, -1)));
}

class VisibleEntityTest : public WrapperTest
{
protected:
    // The DASHED linetype is made first so that dressed can name it. bare carries no optional
    // groups, dressed sets linetype, colour 3, lineweight 25, scale 2.5 and visibility 1, and text
    // is made last. ClearCalls then zeroes the record, so tests count only their own host calls.
    void SetUp() override
    {
        WrapperTest::SetUp();
        Make("0=LTYPE 2=DASHED 70=0");
        bare = Make("0=LINE 10=0,0 11=5,0");
        dressed = Make("0=LINE 10=0,0 11=5,0 6=DASHED 62=3 370=25 48=2.5 60=1");
        text = Make("0=TEXT 10=1,1 1=label");
        ASSERT_FALSE(dressed.IsNull());
        entity.SetName(bare);
        KeepFixtureBlocks();
        ClearCalls();
    }

    Name bare, dressed, text;
    // Wraps bare, so its getters read the defaults of absent groups.
    CSdsVisibleEntity entity;
};

TEST_F(VisibleEntityTest, MissingPropertiesReadAsTheHostDefaults)
{
    // With no group present, each getter answers the host default rather than failing.
    EXPECT_EQ("BYLAYER", entity.GetLinetype());
    EXPECT_EQ(256, entity.GetColor());
    EXPECT_EQ(-1, entity.GetLineweight());
    EXPECT_EQ(1.0, entity.GetLinetypeScale());
    EXPECT_TRUE(entity.IsVisible());

    CSdsVisibleEntity other;
    other.SetName(dressed);
    EXPECT_EQ("DASHED", other.GetLinetype());
    EXPECT_EQ(3, other.GetColor());
    EXPECT_EQ(25, other.GetLineweight());
    EXPECT_EQ(2.5, other.GetLinetypeScale());
    // Group 60 set to 1 reads as invisible.
    EXPECT_FALSE(other.IsVisible());
}

TEST_F(VisibleEntityTest, SettingTheDefaultOnAMissingGroupWritesNothing)
{
    const struct
    {
        const char* what;
        // Each setter returns whether it actually wrote to the host.
        std::function<bool()> set;
    } cases[] = {
        {"linetype ByLayer", [&] { return entity.SetLinetype("ByLayer"); }},
        {"colour 256", [&] { return entity.SetColor(256); }},
        {"lineweight -1", [&] { return entity.SetLineweight(-1); }},
        {"linetype scale 1 + 1e-12", [&] { return entity.SetLinetypeScale(1.0 + 1e-12); }},
        {"visible", [&] { return entity.SetVisible(true); }},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(c.set()) << c.what;
    // Writes counts host writes since ClearCalls, so no case may have written.
    EXPECT_EQ(0, Writes());
    EXPECT_EQ(-1, hosttest::EntGet(bare).IndexOf(370)) << "no lineweight item may appear";
}

TEST_F(VisibleEntityTest, OtherValuesAreAppendedOnceAndThenFoundEqual)
{
    // Each new value is written once, giving five writes in all.
    EXPECT_TRUE(entity.SetLinetype("DASHED"));
    EXPECT_TRUE(entity.SetColor(1));
    EXPECT_TRUE(entity.SetLineweight(50));
    EXPECT_TRUE(entity.SetLinetypeScale(0.5));
    EXPECT_TRUE(entity.SetVisible(false));
    EXPECT_EQ(5, Writes());

    const hosttest::List list = hosttest::EntGet(bare);
    EXPECT_EQ(L"DASHED", list.Text(6));
    EXPECT_EQ(1, list.Short(62));
    EXPECT_EQ(50, list.Short(370));
    EXPECT_EQ(0.5, list.Real(48));
    EXPECT_EQ(1, list.Short(60));

    ClearCalls();
    // The same values again write nothing: the linetype name is compared without case, and the
    // scale falls within relative tolerance.
    EXPECT_FALSE(entity.SetLinetype("dashed")) << "line type names ignore letter case";
    EXPECT_FALSE(entity.SetColor(1));
    EXPECT_FALSE(entity.SetLineweight(50));
    EXPECT_FALSE(entity.SetLinetypeScale(0.5 * (1 + 1e-12)));
    EXPECT_FALSE(entity.SetVisible(false));
    EXPECT_EQ(0, Writes());
}

TEST_F(VisibleEntityTest, AnyNonZeroVisibilityMeansInvisible)
{
    const Name odd = Make("0=LINE 10=0,0 11=1,0 60=2");
    CSdsVisibleEntity wrapper;
    wrapper.SetName(odd);
    KeepFixtureBlocks();
    ClearCalls();
    EXPECT_FALSE(wrapper.IsVisible());
    // Group 60 is 2, which already reads as invisible, so asking for invisible writes nothing;
    // asking for visible stores 0.
    EXPECT_FALSE(wrapper.SetVisible(false));
    EXPECT_EQ(0, Writes());
    EXPECT_TRUE(wrapper.SetVisible(true));
    EXPECT_EQ(0, hosttest::EntGet(odd).Short(60));
    EXPECT_TRUE(wrapper.IsVisible());
}

TEST_F(VisibleEntityTest, ARefusedWriteRaisesTheHostCodeAndChangesNothing)
{
    // The next entity write is refused with SDS_REJECT, which the setter must raise as its code.
    hosttest::FailNext("sds_entmod_ex", SDS_REJECT);
    EXPECT_EQ(SDS_REJECT, RaisedCode([&] { entity.SetColor(5); }));
    // After the refusal the colour still reads as the default and the wrapper still names bare.
    EXPECT_EQ(256, entity.GetColor());
    EXPECT_TRUE(EntityNamesEqual(entity.GetName(), bare));
}

TEST_F(VisibleEntityTest, ExtensionDictionaryIsMadeOnceAndFoundAgain)
{
    CSdsVisibleEntity label;
    label.SetName(text);
    EXPECT_FALSE(label.HasExtensionDictionary());
    CSdsDictionary found;
    // found is seeded with an entity so that a miss is seen to clear it.
    found.SetName(bare); // whatever it held is dropped on a miss
    EXPECT_FALSE(label.GetExtensionDictionary(found));
    EXPECT_TRUE(HoldsNothing(found));

    CSdsDictionary made;
    label.CreateExtensionDictionary(made);
    ASSERT_FALSE(CSdsEntityName(made.GetName()).IsNull());
    EXPECT_TRUE(label.HasExtensionDictionary());
    // The new dictionary is linked from the text's group 360 and owned by the text.
    EXPECT_EQ(Name(made.GetName()), hosttest::EntGet(text).EntityName(360));
    Name owner;
    sdshost_owner_of(made.GetName(), owner);
    EXPECT_EQ(text, owner) << "the dictionary belongs to the text";

    ASSERT_TRUE(label.GetExtensionDictionary(found));
    EXPECT_TRUE(EntityNamesEqual(found.GetName(), made.GetName()));
    // An xrecord stored now lets the second create below show the dictionary's content survives.
    made.WriteXrecord("kept", 7);

    // a second call reuses the dictionary: nothing stored in it is lost
    const int objects = sdshost_object_count();
    CSdsDictionary again;
    label.CreateExtensionDictionary(again);
    EXPECT_TRUE(EntityNamesEqual(again.GetName(), made.GetName()));
    // The repeated create makes no new object and adds no second 360 group.
    EXPECT_EQ(objects, sdshost_object_count());
    int kept = 0;
    EXPECT_TRUE(again.ReadXrecord("kept", kept));
    EXPECT_EQ(7, kept);
    EXPECT_EQ(1, hosttest::EntGet(text).Count(360));
}

TEST_F(VisibleEntityTest, TheTripleGoesBeforeTheFirstSubclassMarker)
{
    CSdsVisibleEntity label;
    label.SetName(text);
    CSdsDictionary made;
    label.CreateExtensionDictionary(made);
    // Exactly one entity list is written, and the checks below search its text.
    const std::vector<std::string> written = hosttest::TranscriptLines("entmod");
    ASSERT_EQ(1u, written.size());
    const std::string& list = written[0];
    const size_t owner = list.find("(330 ");
    const size_t open = list.find("(102 \"{ACAD_XDICTIONARY\")(360 ");
    const size_t close = list.find("(102 \"}\")(100 \"AcDbEntity\")");
    ASSERT_NE(std::string::npos, owner) << list;
    ASSERT_NE(std::string::npos, open) << list;
    ASSERT_NE(std::string::npos, close) << list;
    // The owner group comes first, then the dictionary's opening 102 and 360, and the closing 102
    // sits right before the AcDbEntity subclass marker.
    EXPECT_LT(owner, open) << list;
    EXPECT_LT(open, close) << list;
}

TEST_F(VisibleEntityTest, AMissingPropertyIsAppendedAtTheEnd)
{
    EXPECT_TRUE(entity.SetColor(1));
    const std::vector<std::string> written = hosttest::TranscriptLines("entmod");
    ASSERT_EQ(1u, written.size());
    // A property the entity lacks is written at the end of its list.
    const std::string tail = "(62 1)";
    EXPECT_EQ(tail, written[0].substr(written[0].size() - tail.size())) << written[0];
}

TEST_F(VisibleEntityTest, ARefusedLinkErasesTheNewDictionary)
{
    CSdsVisibleEntity label;
    label.SetName(text);
    const int objects = sdshost_object_count();
    hosttest::FailNext("sds_entmod_ex", SDS_REJECT);
    CSdsDictionary made;
    EXPECT_EQ(SDS_REJECT, RaisedCode([&] { label.CreateExtensionDictionary(made); }));
    // Exactly one object was made before the refused link, and it is the one at index objects that
    // must be found erased.
    ASSERT_EQ(objects + 1, sdshost_object_count()) << "one dictionary was made";
    Name orphan;
    sdshost_object_at(objects, orphan);
    EXPECT_TRUE(sdshost_is_erased(orphan)) << "no orphan dictionary is left behind";
    EXPECT_FALSE(label.HasExtensionDictionary());
    EXPECT_TRUE(HoldsNothing(made));
}

TEST_F(VisibleEntityTest, ATripleNamingSomethingElseIsNoDictionary)
{
    // The line's dictionary group names the text entity through its handle, not a dictionary.
    const std::string spec = "0=LINE 10=0,0 11=1,0 102={ACAD_XDICTIONARY 360=" + hosttest::HandleOf(text) + " 102=}";
    const Name odd = Make(spec.c_str());
    ASSERT_FALSE(odd.IsNull());
    ASSERT_EQ(text, hosttest::EntGet(odd).EntityName(360));
    KeepFixtureBlocks();
    CSdsVisibleEntity wrapper;
    wrapper.SetName(odd);
    CSdsDictionary found;
    EXPECT_FALSE(wrapper.GetExtensionDictionary(found));
    EXPECT_TRUE(HoldsNothing(found));
    // and a new one is not linked behind it, where it could never be read
    const int objects = sdshost_object_count();
    // Creating refuses with SDS_ERROR and makes no object, since a new link would sit behind the
    // existing one.
    EXPECT_EQ(SDS_ERROR, RaisedCode([&] { wrapper.CreateExtensionDictionary(found); }));
    EXPECT_EQ(objects, sdshost_object_count());
}

TEST_F(VisibleEntityTest, PickfirstMembership)
{
    CSdsVisibleEntity first, second;
    first.SetName(bare);
    second.SetName(text);
    EXPECT_FALSE(first.IsInPickfirstSet());

    first.AddToPickfirstSet();
    // Index 0 is the pick-first set and index 1 the grip set, as the IsInGripSet check after
    // sdshost_add_pickfirst(dressed, 1) shows.
    EXPECT_EQ(1, sdshost_pickfirst_length(0));
    EXPECT_TRUE(first.IsInPickfirstSet());
    EXPECT_FALSE(second.IsInPickfirstSet());

    second.AddToPickfirstSet();
    second.AddToPickfirstSet();
    EXPECT_EQ(2, sdshost_pickfirst_length(0)) << "a member is not added twice";
    EXPECT_TRUE(second.IsInPickfirstSet());
    EXPECT_FALSE(second.IsInGripSet());

    sdshost_add_pickfirst(dressed, 1);
    CSdsVisibleEntity gripped;
    gripped.SetName(dressed);
    EXPECT_TRUE(gripped.IsInGripSet());
    first.AddToPickfirstSet();
    EXPECT_EQ(1, sdshost_pickfirst_length(1)) << "adding keeps the gripped set";
}

TEST_F(VisibleEntityTest, PickfirstHostFailureRaisesItsCode)
{
    // A refused read or write of the sets raises the host's own code, and a refused add leaves the
    // pick-first set empty.
    hosttest::FailNext("sds_ssgetfirst", SDS_REJECT);
    EXPECT_EQ(SDS_REJECT, RaisedCode([&] { entity.IsInPickfirstSet(); }));
    hosttest::FailNext("sds_sssetfirst", SDS_REJECT);
    EXPECT_EQ(SDS_REJECT, RaisedCode([&] { entity.AddToPickfirstSet(); }));
    EXPECT_EQ(0, sdshost_pickfirst_length(0));
}

TEST_F(VisibleEntityTest, RedrawUpdateAndLastEntity)
{
    entity.Redraw(1);
    entity.Update();
    hosttest::FailNext("sds_redraw", SDS_REJECT);
    // Unlike the other calls, a refused redraw or update raises SDS_ERROR, not the host's code.
    EXPECT_EQ(SDS_ERROR, RaisedCode([&] { entity.Redraw(1); }));
    hosttest::FailNext("sds_entupd", SDS_REJECT);
    EXPECT_EQ(SDS_ERROR, RaisedCode([&] { entity.Update(); }));

    CSdsVisibleEntity last;
    // text was the last entity made in setup, so both ways of taking the last entity name it.
    ASSERT_TRUE(last.AttachLast());
    EXPECT_TRUE(EntityNamesEqual(last.GetName(), text));
    CSdsEntityName name;
    EXPECT_TRUE(GetLastEntity(name));
    EXPECT_TRUE(EntityNamesEqual(name, text));
}

TEST_F(VisibleEntityTest, EraseDeletesAndForgets)
{
    // Erasing removes the entity from the drawing and leaves the wrapper holding no name.
    entity.Erase();
    EXPECT_TRUE(HoldsNothing(entity));
    EXPECT_TRUE(sdshost_is_erased(bare));
}
} // namespace
