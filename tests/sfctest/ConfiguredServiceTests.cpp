// The services as the commands call them, reading and updating the
// application's configuration.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "Configuration.h"
#include "MeasureTexts.h"
#include "ObjectLabels.h"
#include "PrecisionFormat.h"
#include "SdsLayer.h"
#include "SdsRecord.h"
#include "SdsTextStyle.h"
#include "SfcTestApp.h"
#include "TakeoffCoreFixture.h"
#include "TakeoffObjectBuilder.h"
#include "TakeoffRecordStorage.h"
#include "InstalledConfiguration.h"

namespace
{
// Fixture for every test in this file: each test starts with a configuration installed over the
// TakeoffCoreTest base, and TearDown removes it again.
class ConfiguredServiceTest : public TakeoffCoreTest
{
protected:
    void SetUp() override
    {
        TakeoffCoreTest::SetUp();
        // A fatal failure inside Install is carried up into SetUp, so the test body does not run
        // against a configuration that was only partly installed.
        ASSERT_NO_FATAL_FAILURE(m_configuration.Install());
    }
    void TearDown() override
    {
        // The configuration is removed before the base tears down, the reverse of the order SetUp
        // built them in.
        m_configuration.Remove();
        TakeoffCoreTest::TearDown();
    }

    InstalledConfiguration m_configuration;

    // Returns a reference, so each setter a test calls changes the configuration the services read
    // next.
    CConfiguration& config() { return m_configuration.Get(); }
};

TEST_F(ConfiguredServiceTest, LayersOfEachKindFromTheConfiguredNames)
{
    // Only the volume plus colour and the volume minus name change; the area pair below shows the
    // values the installed configuration already holds.
    config().SetColorVolumePlus(30);
    config().SetDefaultLayerNameVolumeMinus("obj_minus");
    CSdsLayer plus, minus;
    GetTakeoffLayers(TAKEOFF_KIND_AREA, plus, minus);
    EXPECT_EQ("przedmiar_pow_plus", plus.GetName());
    EXPECT_EQ(4, minus.GetColor());
    GetTakeoffLayers(TAKEOFF_KIND_VOLUME, plus, minus);
    EXPECT_EQ("przedmiar_obj_plus", plus.GetName());
    EXPECT_EQ(30, plus.GetColor());
    EXPECT_EQ("obj_minus", minus.GetName());
    // Making the volume pair writes the layer name it used back as the current volume minus layer.
    EXPECT_EQ("obj_minus", config().GetCurrentLayerVolumeMinus());
    // Pair numbers follow the order the pairs are made: the volume pair, made second, is 1, the
    // linear pair below is 2, and the next free number is 3.
    EXPECT_EQ(1, CTakeoffLayers().FindLayerPairNumber(minus.GetHandle().c_str()));

    // a renamed current layer: its default-named partner pair is made anew
    config().SetCurrentLayerLinePlus("nie_ma");
    GetTakeoffLayers(TAKEOFF_KIND_LINEAR, plus, minus);
    // The configuration's current linear plus layer is written back with the default name of the
    // newly made pair.
    EXPECT_EQ("przedmiar_lin_plus", config().GetCurrentLayerLinePlus());
    EXPECT_EQ(2, CTakeoffLayers().FindLayerPairNumber(plus.GetHandle().c_str()));

    CSdsLayer none;
    // A kind with no layer pair, given the same layer for both outputs, makes no pair, so the next
    // number stays 3.
    GetTakeoffLayers(OBJECT_KIND_RECT_AREA, none, none);
    EXPECT_EQ(3, CTakeoffLayers().NextLayerPairNumber()); // no fourth pair
}

TEST_F(ConfiguredServiceTest, MissingLabelStyleFallsBackAndIsRemembered)
{
    // No style of this name exists, so the label style falls back to "Standard" and the
    // configuration is updated to that name.
    config().SetTextStyle("Brak");
    CSdsTextStyle style;
    double height = 0;
    GetLabelTextStyle(style, height);
    EXPECT_EQ("Standard", style.GetName());
    EXPECT_EQ("Standard", config().GetTextStyle());
    // The height comes from the installed configuration; this test does not set it.
    EXPECT_DOUBLE_EQ(10.0, height);
}

TEST_F(ConfiguredServiceTest, LabelsFollowTheConfiguration)
{
    CObjectRecord record =
        ObjectOf(OBJECT_KIND_POLYLINE_LENGTH, 8, {Param(PARAM_TYPE_MEASURED, 1.5), Param(PARAM_TYPE_MEASURED, 2.5)});
    record.SetName("Rura");
    // With scale factor 2, each measured parameter is doubled before formatting at precision "2":
    // 1.5 gives 3.00 and 2.5 gives 5.00.
    config().SetScaleFactor(2.0);
    const CSdsBlockInst insert = PlaceObject(record);
    const CString formula = BuildMeasureFormula(record, 1.0, "2");
    EXPECT_STREQ("3.00 + 5.00", formula);
    const CString value = BuildMeasureValueText(record, true, true, 1.0, "2");
    // The value text is the record's value 8, not a sum of the parameters, followed by the
    // configured unit.
    EXPECT_STREQ("8.00m", value);
    WriteObjectLabels(0, 0, 0, record.GetName(), "", formula, value, true, true, true, true, "0", insert);

    // The label handles are read from the record stored on the insert, not from the one built
    // here.
    const CObjectRecord stored = StoredObject(insert);
    CSdsText valueLabel;
    ASSERT_TRUE(OpenTypedByHandle(stored.GetValueLabelHandle(), valueLabel));
    EXPECT_EQ("8.00m", valueLabel.GetString());

    config().SetUnit("cm");
    config().SetPrecision("1");
    // The refresh rebuilds from the configuration: the unit becomes cm and precision "1" gives
    // 8.0. The number is not converted, and the label keeps its handle.
    RefreshObjectLabels(insert);
    EXPECT_EQ("8.0cm", valueLabel.GetString());

    config().SetTextMeasureValue(false);
    config().SetTextUnit(false);
    RefreshObjectLabels(insert);
    // With both the value and its unit switched off, the label is kept but holds "." and is
    // hidden.
    EXPECT_EQ(".", valueLabel.GetString());
    EXPECT_FALSE(valueLabel.IsVisible());
}

// Every object kind as a creator leaves it: its texts, its labels, and the
// same labels rebuilt from its record (the numbered kinds lose their measure
// label, and a count its value label, on a rebuild).
TEST_F(ConfiguredServiceTest, LabelsOfEveryKind)
{
    // Short names that keep the case rows below within one line each.
    const int M = PARAM_TYPE_MEASURED;
    const int H = PARAM_TYPE_HEIGHT;
    const int U = PARAM_TYPE_USER;
    // For sides 3, 4 and 5, p is 6 and sqrt(6*3*2*1) is 6, which gives the 6.00m2 of the triangle
    // rows; the height 2 and factor 1.5 rows scale this to 12.00m3 and 9.00m2.
    const char* heron = "sqrt(p*(p-3.00)*(p-4.00)*(p-5.00))";
    const std::string half = ", gdzie p=(3.00+4.00+5.00)/2.0";
    // A null rebuiltMeasure or rebuiltValue means the refresh leaves that label as first written;
    // "." means the refresh empties and hides it.
    const struct
    {
        CObjectRecord record;
        std::string formula;
        const char* value;
        const char* rebuiltMeasure;
        const char* rebuiltValue;
    } cases[] = {
        {ObjectOf(10013, 6, {Param(M, 2), Param(M, 3)}), "2.00 * 3.00", "6.00m2", nullptr, nullptr},
        {ObjectOf(10014, 6, {Param(M, 3), Param(M, 4), Param(M, 5)}), heron + half, "6.00m2", nullptr, nullptr},
        {ObjectOf(10015, 4, {Param(M, 1.5), Param(M, 2.5)}), "1.50 + 2.50", "4.00m", nullptr, nullptr},
        {ObjectOf(10016, -5, {}), "-5.00", "-5.00m2", nullptr, nullptr},
        {ObjectOf(10027, 6, {Param(M, 2), Param(M, 3), Param(H, 1.5)}), "2.00 * 3.00 * 1.50", "9.00m3", nullptr,
         nullptr},
        {ObjectOf(10028, 6, {Param(M, 3), Param(M, 4), Param(M, 5), Param(H, 2)}),
         heron + std::string(" * 2.00") + half, "12.00m3", nullptr, nullptr},
        {ObjectOf(10030, 5, {Param(H, 2)}), "5.00 * 2.00", "10.00m3", nullptr, nullptr},
        {ObjectOf(10031, 1, {Param(PARAM_TYPE_NUMBER, 0, "X")}), "1", "1szt.", ".", "."},
        {ObjectOf(10032, 3, {Param(M, 1), Param(M, 2)}), "1.00 + 2.00", "3.00m", nullptr, nullptr},
        {ObjectOf(10034, 3, {Param(M, 1), Param(M, 2), Param(H, 3)}), "(1.00 + 2.00) * 3.00", "9.00m2", nullptr,
         nullptr},
        {ObjectOf(10035, 4, {Param(M, 4), Param(H, 1), Param(H, 3)}), "4.00*((1.00)+(3.00))/2.0", "8.00m2", nullptr,
         nullptr},
        {ObjectOf(10036, 1, {Param(PARAM_TYPE_NUMBER, 0, "Y"), Param(H, 2.5)}), "2.50", "2.50m", ".", "2.50m"},
        {ObjectOf(10055, 6, {Param(M, 2), Param(M, 3), Param(U, 1.25)}), "2.00 * 3.00 * 1.25", "7.50m2", nullptr,
         nullptr},
        {ObjectOf(10056, 6, {Param(M, 3), Param(M, 4), Param(M, 5), Param(U, 1.5)}),
         heron + std::string(" * 1.50") + half, "9.00m2", nullptr, nullptr},
        {ObjectOf(10057, 4, {Param(U, 1.5)}), "4.00 * 1.50", "6.00m2", nullptr, nullptr},
    };
    // Each case is placed 100 below the one before, at the same x.
    double y = 0;
    for (const auto& c : cases)
    {
        const int kind = c.record.GetKind();
        // A copy, because the cases are const and SetName changes the record.
        CObjectRecord record = c.record;
        record.SetName("Obiekt");
        const CSdsBlockInst insert = PlaceObject(record, "0", CSdsVector(0, y, 0));
        const CString formula = BuildMeasureFormula(record, 1.0, "2");
        const CString value = BuildMeasureValueText(record, true, true, 1.0, "2");
        // The kind is streamed into each failure message so that a failing row can be named.
        EXPECT_EQ(c.formula, formula.GetString()) << kind;
        EXPECT_STREQ(c.value, value) << kind;
        WriteObjectLabels(0, y, 0, record.GetName(), "", formula, value, true, true, true, true, "0", insert);
        y -= 100;

        const CObjectRecord stored = StoredObject(insert);
        CSdsText name, measure, valueLabel;
        ASSERT_TRUE(OpenTypedByHandle(stored.GetNameLabelHandle(), name)) << kind;
        ASSERT_TRUE(OpenTypedByHandle(stored.GetMeasureLabelHandle(), measure)) << kind;
        ASSERT_TRUE(OpenTypedByHandle(stored.GetValueLabelHandle(), valueLabel)) << kind;
        // The description passed is empty, so no description label is made even though its flag is
        // true.
        EXPECT_TRUE(stored.GetDescriptionLabelHandle().IsEmpty()) << kind;
        EXPECT_EQ(c.formula, measure.GetString()) << kind;
        EXPECT_EQ(c.value, valueLabel.GetString()) << kind;

        RefreshObjectLabels(insert);
        EXPECT_EQ("Obiekt", name.GetString()) << kind;
        EXPECT_EQ(c.rebuiltMeasure ? std::string(c.rebuiltMeasure) : c.formula, measure.GetString()) << kind;
        // The measure label stays visible exactly when the refresh leaves its text unchanged.
        EXPECT_EQ(c.rebuiltMeasure == nullptr, measure.IsVisible()) << kind;
        const std::string rebuiltValue = c.rebuiltValue ? c.rebuiltValue : c.value;
        EXPECT_EQ(rebuiltValue, valueLabel.GetString()) << kind;
        // The value label is hidden exactly when it is left holding ".".
        EXPECT_EQ(rebuiltValue != ".", valueLabel.IsVisible()) << kind;
    }
}

// A group takes name, description and parameters from one record, labels
// rebuilt; other groups, other kinds and a member whose record does not read
// whole are left exactly as they were.
TEST_F(ConfiguredServiceTest, SyncGivesTheWholeGroupTheRecordAndNothingElse)
{
    // Each member has value 2.0 and two extra parameters, its group number and a height.
    auto member = [](int kind, const char* number, const char* name) {
        CObjectRecord r =
            ObjectOf(kind, 2.0, {Param(PARAM_TYPE_NUMBER, 0, number), Param(PARAM_TYPE_HEIGHT, 2.0, "h")});
        r.SetName(name);
        return r;
    };
    const CSdsBlockInst first = PlaceObject(member(OBJECT_KIND_LINE_WITH_HEIGHT, "G1", "stara"));
    // Only the first member gets a label, its name label, so only that one can show the rename.
    WriteObjectLabels(0, 0, 0, "stara", "", "", "", true, false, false, false, "0", first);
    const CSdsBlockInst second = PlaceObject(member(OBJECT_KIND_LINE_WITH_HEIGHT, "G1", "stara"));
    const CSdsBlockInst otherGroup = PlaceObject(member(OBJECT_KIND_LINE_WITH_HEIGHT, "G2", "obca"));
    const CSdsBlockInst otherKind = PlaceObject(member(OBJECT_KIND_RECT_AREA, "G1", "prostokat"));
    // Same group and kind as the first two members, but its stored record is made unreadable
    // below.
    const CSdsBlockInst damaged = PlaceObject(member(OBJECT_KIND_LINE_WITH_HEIGHT, "G1", "stara"));
    CSdsDictionary damagedDictionary;
    ASSERT_TRUE(damaged.GetExtensionDictionary(damagedDictionary));
    CSdsRecord items;
    ASSERT_TRUE(items.ReadFromDictionary(TAKEOFF_RECORD_KEY, damagedDictionary));
    // One more item after the last parameter, so the stored record no longer reads whole.
    items.Add<std::string>("a stray item"); // a parameter cut short
    items.WriteToDictionary(TAKEOFF_RECORD_KEY, damagedDictionary);

    CObjectRecord source = StoredObject(first);
    source.SetName("nowa");
    source.SetDescription("opis");
    // The user parameter added here is the third, which both synced members must then hold.
    source.m_extraParameters.push_back(Param(PARAM_TYPE_USER, 5.0, "k"));
    SyncNumberedObjects(source);

    for (const CSdsBlockInst* changed : {&first, &second})
    {
        const CObjectRecord r = StoredObject(*changed);
        EXPECT_EQ(source.GetName(), r.GetName());
        EXPECT_EQ("opis", r.GetDescription());
        // All three of the source's parameters are copied, including the one added after it was
        // read.
        EXPECT_EQ(3u, r.m_extraParameters.size());
        EXPECT_EQ(2.0, r.GetValue());
    }
    CSdsText nameLabel;
    // The name label of the first member is rewritten with the synced name.
    ASSERT_TRUE(OpenTypedByHandle(StoredObject(first).GetNameLabelHandle(), nameLabel));
    EXPECT_EQ(std::string(source.GetName()), nameLabel.GetString());
    EXPECT_EQ("obca", StoredObject(otherGroup).GetName());
    EXPECT_EQ("prostokat", StoredObject(otherKind).GetName());
    CSdsRecord after;
    ASSERT_TRUE(after.ReadFromDictionary(TAKEOFF_RECORD_KEY, damagedDictionary));
    // The damaged record keeps its item count, and item 1 still holds the old name, so the sync
    // left it untouched.
    EXPECT_EQ(items.m_entries.size(), after.m_entries.size());
    EXPECT_EQ("stara", *after.Get<std::string>(1));
}

TEST_F(ConfiguredServiceTest, WithoutAConfigurationTheServicesRefuse)
{
    // With the configuration dropped, both services raise SDS_ERROR rather than work from
    // defaults.
    m_configuration.Drop();
    CSdsLayer plus, minus;
    EXPECT_EQ(SDS_ERROR, RaisedCode([&] { GetTakeoffLayers(TAKEOFF_KIND_AREA, plus, minus); }));
    EXPECT_EQ(SDS_ERROR, RaisedCode([&] { BuildMeasureFormula(CObjectRecord(), 1.0, "2"); }));
}
} // namespace

namespace
{
// Helpers for tests on every object of one group number: members, members with all four labels,
// and lookups of labels by handle.
class NumberedGroupTest : public ConfiguredServiceTest
{
protected:
    // Every member has value 3.0 and its group number. Only a line with height also gets a height
    // parameter, of 2.5 unless another is given.
    static CObjectRecord Member(int kind, const char* number, const char* formula = "", double height = 2.5)
    {
        CObjectRecord r = ObjectOf(kind, 3.0, {Param(PARAM_TYPE_NUMBER, 0, number)});
        if (kind == OBJECT_KIND_LINE_WITH_HEIGHT)
            r.m_extraParameters.push_back(Param(PARAM_TYPE_HEIGHT, height, "h"));
        r.SetMeasureFormula(formula);
        return r;
    }

    // The object placed with all four labels shown.
    CSdsBlockInst PlaceLabelled(const CObjectRecord& record, double y)
    {
        const CSdsBlockInst insert = PlaceObject(record, "0", CSdsVector(0, y, 0));
        // The label texts are fixed and do not depend on the record; all four flags are on, so
        // four labels are made.
        WriteObjectLabels(0, y, 0, "nazwa", "opis", "1+1", "2szt.", true, true, true, true, "0", insert);
        return insert;
    }

    // The handles come in the order name, description, measure, value, with an empty string for a
    // label that was not made.
    static std::vector<CString> LabelsOf(const CSdsBlockInst& insert)
    {
        const CObjectRecord r = StoredObject(insert);
        return {r.GetNameLabelHandle(), r.GetDescriptionLabelHandle(), r.GetMeasureLabelHandle(),
                r.GetValueLabelHandle()};
    }

    // False when no entity has this handle or the entity found is not of the given type.
    static bool Exists(const CString& handle, const char* type)
    {
        CSdsEntity entity;
        return OpenEntityByHandle(handle, type, entity);
    }
};

// The group goes with every label of its members; other groups, other kinds
// and a label that another object owns stay.
TEST_F(NumberedGroupTest, EraseTakesTheWholeGroupWithItsLabels)
{
    // Three members of group "A1"; the middle one is a line with height, so the group mixes two
    // kinds.
    std::vector<CSdsBlockInst> group;
    for (int i = 0; i < 3; ++i)
        group.push_back(
            PlaceLabelled(Member(i == 1 ? OBJECT_KIND_LINE_WITH_HEIGHT : OBJECT_KIND_POINT_COUNT, "A1"), 10.0 * i));
    // "a1" differs from "A1" only in case and is a separate group, as the count of 1 at the end
    // shows.
    const CSdsBlockInst otherGroup = PlaceLabelled(Member(OBJECT_KIND_POINT_COUNT, "a1"), 40);
    CObjectRecord rectangle =
        ObjectOf(OBJECT_KIND_RECT_AREA, 6, {Param(PARAM_TYPE_NUMBER, 0, "A1"), Param(PARAM_TYPE_MEASURED, 3)});
    const CSdsBlockInst otherKind = PlaceLabelled(rectangle, 50);
    // A member that names another object's label (as the host's own copy
    // leaves it) must not take that label along.
    CObjectRecord borrowing = Member(OBJECT_KIND_POINT_COUNT, "A1");
    // The borrower's name label handle is the other group's name label; it is placed without
    // labels of its own.
    borrowing.SetNameLabelHandle(LabelsOf(otherGroup)[0]);
    const CSdsBlockInst borrower = PlaceObject(borrowing, "0", CSdsVector(0, 60, 0));

    std::vector<CString> erasedLabels, keptLabels;
    for (const CSdsBlockInst& member : group)
        for (const CString& h : LabelsOf(member))
            erasedLabels.push_back(h);
    for (const CSdsBlockInst* kept : {&otherGroup, &otherKind})
        for (const CString& h : LabelsOf(*kept))
            keptLabels.push_back(h);
    // Three members with four labels each give 12; the borrower's borrowed handle is not on the
    // list.
    ASSERT_EQ(12u, erasedLabels.size());
    std::vector<CString> erasedInserts;
    // The borrower is an "A1" member itself, so its insert goes with the group.
    for (const CSdsBlockInst* erased : std::vector<const CSdsBlockInst*>{&group[0], &group[1], &group[2], &borrower})
        erasedInserts.push_back(erased->GetHandle().c_str());

    EraseNumberedObjects("A1");

    for (const CString& h : erasedInserts)
        EXPECT_FALSE(Exists(h, "INSERT")) << h.GetString();
    for (const CString& h : erasedLabels)
        EXPECT_FALSE(h.IsEmpty() || Exists(h, "TEXT")) << h.GetString();
    EXPECT_TRUE(Exists(otherGroup.GetHandle().c_str(), "INSERT"));
    EXPECT_TRUE(Exists(otherKind.GetHandle().c_str(), "INSERT"));
    // The kept labels include the other group's name label that the borrower named.
    for (const CString& h : keptLabels)
        EXPECT_TRUE(Exists(h, "TEXT")) << h.GetString();
    EXPECT_EQ(0, CountNumberedObjects("A1"));
    EXPECT_EQ(1, CountNumberedObjects("a1"));
}

// An erase the host refuses part-way brings back what went before it: the
// group is whole again whichever of its ten erasures fails.
TEST_F(NumberedGroupTest, AnEraseRefusedPartWayLeavesTheGroupWhole)
{
    // Two members, each an insert plus four labels, give the 10 handles.
    std::vector<CString> handles;
    for (int i = 0; i < 2; ++i)
    {
        const CSdsBlockInst member = PlaceLabelled(Member(OBJECT_KIND_POINT_COUNT, "A1"), 10.0 * i);
        handles.push_back(member.GetHandle().c_str());
        for (const CString& h : LabelsOf(member))
            handles.push_back(h);
    }
    ASSERT_EQ(10u, handles.size());
    // Each round lets failing - 1 deletions through and rejects the next one, so every position in
    // the sequence is tried as the failing one.
    for (int failing = 1; failing <= 10; ++failing)
    {
        for (int i = 1; i < failing; ++i)
            hosttest::FailNext("sds_entdel", SDS_OK);
        hosttest::FailNext("sds_entdel", SDS_REJECT);
        // The rejection is raised out of EraseNumberedObjects with the host's code.
        EXPECT_EQ(SDS_REJECT, RaisedCode([&] { EraseNumberedObjects("A1"); })) << "erasure " << failing;
        for (const CString& h : handles)
            EXPECT_TRUE(Exists(h, "INSERT") || Exists(h, "TEXT")) << "erasure " << failing << ": " << h.GetString();
        EXPECT_EQ(2, CountNumberedObjects("A1")) << "erasure " << failing;
    }
    // With no forced answers left, the same erase now removes all ten entities.
    EraseNumberedObjects("A1");
    for (const CString& h : handles)
        EXPECT_FALSE(Exists(h, "INSERT") || Exists(h, "TEXT")) << h.GetString();
}

TEST_F(NumberedGroupTest, EraseOfAGroupNoObjectBelongsToChangesNothing)
{
    const CSdsBlockInst member = PlaceLabelled(Member(OBJECT_KIND_POINT_COUNT, "A1"), 0);
    // "B7" has no members, and the empty number matches none here; neither erase touches the "A1"
    // member.
    EraseNumberedObjects("B7");
    EraseNumberedObjects("");
    EXPECT_TRUE(Exists(member.GetHandle().c_str(), "INSERT"));
    for (const CString& h : LabelsOf(member))
        EXPECT_TRUE(Exists(h, "TEXT"));
}

// A run whose formula is gone gets its term again from the height: in the
// precision of the settings a command hands over, or, asked without them, in
// the configured one.
TEST_F(NumberedGroupTest, RenumberWritesTheHeightInThePrecisionItIsGiven)
{
    // The configured precision is "1" and the settings passed in ask for "4", so each formula
    // shows which one was used.
    config().SetPrecision("1");
    TakeoffBuildSettings given;
    given.precision = "4";
    const struct
    {
        const char* group;
        const TakeoffBuildSettings* settings;
        const char* formula;
    } cases[] = {
        {"G4", &given, "2.5000+2.5000+2.5000+2.5000"},
        {"G1", nullptr, "2.5+2.5+2.5+2.5"},
    };
    for (const auto& c : cases)
    {
        std::vector<CSdsBlockInst> members;
        // Four members of height 2.5 with empty formulas. The rebuilt formula has one term per
        // member, and the value 3.0 from Member becomes 4.0, the group size.
        for (int i = 0; i < 4; ++i)
            members.push_back(PlaceObject(Member(OBJECT_KIND_LINE_WITH_HEIGHT, c.group, "", 2.5)));
        if (c.settings)
            RenumberNumberedObjects(c.group, c.settings->Labels());
        else
            RenumberNumberedObjects(c.group);
        for (const CSdsBlockInst& member : members)
        {
            const CObjectRecord stored = StoredObject(member);
            EXPECT_STREQ(c.formula, stored.GetMeasureFormula().GetString()) << c.group;
            EXPECT_EQ(4.0, stored.GetValue()) << c.group;
        }
    }
}

// The texts of a group shown once, from the group's size in the drawing.
TEST_F(NumberedGroupTest, CountFormulaFromTheGroupSize)
{
    for (int i = 0; i < 4; ++i)
        PlaceObject(Member(OBJECT_KIND_LINE_WITH_HEIGHT, "L4", "2.5+2.5+2.5+2.5"));
    for (int i = 0; i < 3; ++i)
        PlaceObject(Member(OBJECT_KIND_POINT_COUNT, "P3", "1+1+1"));
    // The value text expected for every case whose measure texts are out of range.
    const CString error = "B\xb3\xb9"
                          "d sk\xb3"
                          "adni!"; // in Windows-1250
    // Made with the same formatter, so the expected overflow terms match the code exactly.
    const CString huge = FormatWithPrecision(1e308, "2");

    // formulaIn and valueIn are what the texts hold before the call. "lines with a factor" gives
    // 2.5 * 2 = 5.0 per term and 20.0 in total. A gone group keeps its formula with a zero value.
    // Four terms of 1e308 print, but their sum overflows, so only the value becomes the error. A
    // factor of 10 makes each term overflow too.
    const struct
    {
        const char* what;
        CObjectRecord record;
        double factor;
        const char* precision;
        const char* formulaIn;
        const char* valueIn;
        CString formula;
        CString value;
    } cases[] = {
        {"lines at four points", Member(OBJECT_KIND_LINE_WITH_HEIGHT, "L4", "2.5+2.5+2.5+2.5"), 1.0, "2", "", "",
         "2.50+2.50+2.50+2.50", "10.00"},
        {"lines with a factor", Member(OBJECT_KIND_LINE_WITH_HEIGHT, "L4", "x"), 2.0, "1", "", "", "5.0+5.0+5.0+5.0",
         "20.0"},
        {"count of three", Member(OBJECT_KIND_POINT_COUNT, "P3", "1"), 1.0, "2", "", "", "1+1+1", "3"},
        {"count of a gone group", Member(OBJECT_KIND_POINT_COUNT, "Z0", "1+1"), 1.0, "2", "", "", "1+1", "0"},
        {"lines of a gone group", Member(OBJECT_KIND_LINE_WITH_HEIGHT, "Z0", "2.5"), 1.0, "3", "", "", "2.5", "0.000"},
        {"lines without a height", ObjectOf(OBJECT_KIND_LINE_WITH_HEIGHT, 4, {Param(PARAM_TYPE_NUMBER, 0, "L4")}), 1.0,
         "2", "", "", "", " "},
        {"count without a number", ObjectOf(OBJECT_KIND_POINT_COUNT, 4, {}), 1.0, "2", "", "", "", "0"},
        {"rectangle keeps its texts", ObjectOf(OBJECT_KIND_RECT_AREA, 6, {}), 1.0, "2", "2.00 * 3.00", "6.00",
         "2.00 * 3.00", "6.00"},
        {"rectangle, no value", ObjectOf(OBJECT_KIND_RECT_AREA, 6, {}), 1.0, "2", "f", "", "f", " "},
        // A height out of range shows the error of the measure texts, never "inf".
        {"lines whose total overflows", Member(OBJECT_KIND_LINE_WITH_HEIGHT, "L4", "x", 1e308), 1.0, "2", "", "",
         huge + "+" + huge + "+" + huge + "+" + huge, error},
        {"lines whose terms overflow", Member(OBJECT_KIND_LINE_WITH_HEIGHT, "L4", "x", 1e308), 10.0, "2", "", "", error,
         error},
        {"lines of no number", Member(OBJECT_KIND_LINE_WITH_HEIGHT, "L4", "x", std::nan("")), 1.0, "2", "", "", error,
         error},
        {"lines of an infinite height", Member(OBJECT_KIND_LINE_WITH_HEIGHT, "L4", "x", -HUGE_VAL), 1.0, "2", "", "",
         error, error},
    };
    for (const auto& c : cases)
    {
        // The texts start from the case's values because BuildCountFormula writes into them by
        // reference, and some kinds leave them as they are.
        CString formula = c.formulaIn, value = c.valueIn;
        BuildCountFormula(c.record, c.factor, c.precision, formula, value);
        EXPECT_STREQ(c.formula.GetString(), formula.GetString()) << c.what;
        EXPECT_STREQ(c.value.GetString(), value.GetString()) << c.what;
        // The export reads the same verdict from the texts.
        EXPECT_EQ(MeasureTextsInRange(formula, value), c.value != error) << c.what;
    }
}
} // namespace
