// Labels of take-off objects in the stand-in drawing: the TEXT entities
// written for a new object (texts, points, style, visibility, description
// records, the group with the insert, the handles in the object record), and
// labels rebuilt from the object record after it changed.
#include <gtest/gtest.h>

#include <vector>

#include "DescriptionRecord.h"
#include "ObjectLabels.h"
#include "SdsGroup.h"
#include "SdsLayer.h"
#include "SdsSelSet.h"
#include "SdsTextStyle.h"
#include "SymbolTables.h"
#include "TakeoffCoreFixture.h"
#include "TakeoffRecordStorage.h"

namespace
{
// Short aliases for the two parameter types, so the parameter lists below fit on one line.
const int M = PARAM_TYPE_MEASURED;
const int H = PARAM_TYPE_HEIGHT;

// Each test starts from the core fixture plus two layers. Labels are placed on the plus layer, and
// a rebuild test later moves an insert to the minus layer.
class ObjectLabelTest : public TakeoffCoreTest
{
protected:
    void SetUp() override
    {
        TakeoffCoreTest::SetUp();
        CSdsLayer layer;
        layer.Create("przedmiar_pow_plus", 3, "BYLAYER");
        layer.Create("przedmiar_pow_minus", 4, "BYLAYER");
    }

    // Only the name, fixed height and oblique angle vary between the styles made here. A fixed
    // height of 0 leaves the label height to the settings' fallback height. A non-zero fixed
    // height is multiplied by ten when labels are written for a new object: 0.25 gives 2.5 and 0.5
    // gives 5.0.
    static void MakeStyle(const char* name, double fixedHeight, double oblique = 0.0)
    {
        CSdsTextStyle style;
        style.Create(name, "txt", 0, fixedHeight, 1.0, oblique, 0, 2.5, "");
    }

    // An area object whose two measured parameters, 2 and 3, match its value of 6. Its name and
    // description give the rebuild tests texts to replace.
    static CObjectRecord Rectangle()
    {
        CObjectRecord record = ObjectOf(OBJECT_KIND_RECT_AREA, 6, {Param(M, 2), Param(M, 3)});
        record.SetName("Sciana");
        record.SetDescription("tynk");
        return record;
    }

    // Writes the labels with all flags on unless told otherwise.
    CSdsBlockInst WriteLabels(const CObjectRecord& record, const char* name, const char* description,
                              const char* measure, const char* value, bool showName = true, bool showDescription = true,
                              bool showMeasure = true, bool showValue = true)
    {
        // Labels go to (10, 20, 1) on the plus layer, using the member style settings. The insert
        // is returned so tests can read the object record and the group back through it.
        const CSdsBlockInst insert = PlaceObject(record, "przedmiar_pow_plus");
        CObjectLabels().WriteObjectLabels(style, CSdsVector(10, 20, 1), name, description, measure, value, showName,
                                          showDescription, showMeasure, showValue, "przedmiar_pow_plus", insert);
        return insert;
    }

    // Opens the TEXT entity behind a handle stored in the object record. A failed open fails the
    // test, names the handle and returns an unopened text.
    static CSdsText Label(const CString& handle)
    {
        CSdsText text;
        EXPECT_TRUE(OpenTypedByHandle(handle, text)) << handle.GetString();
        return text;
    }

    // Each label carries its own description record in its extension dictionary, under the same
    // key as the object record. The record names the owning insert and the label kind.
    static CDescriptionRecord DescriptionOf(const CSdsText& label)
    {
        CDescriptionRecord description;
        CSdsDictionary dictionary;
        EXPECT_TRUE(label.GetExtensionDictionary(dictionary));
        EXPECT_TRUE(dictionary.Contains(TAKEOFF_RECORD_KEY));
        EXPECT_TRUE(description.ReadFromDictionary(dictionary));
        return description;
    }

    LabelTextSettings AllShown() const { return LabelTextSettings(); }

    // Style settings read by WriteLabels. Tests assign to this member before writing when they
    // want another style or height.
    LabelStyleSettings style;
};

TEST_F(ObjectLabelTest, NewObjectGetsStackedGroupedLabels)
{
    MakeStyle("Etykiety", 0.25);
    style.textStyle = "etykiety";
    CObjectRecord record = Rectangle();
    record.SetDescriptionLabelHandle("77"); // a label not written keeps what was stored
    // A name of only blanks is written as "%%160", and the measure and value texts are trimmed.
    // The empty description writes no label, so the measure moves up into the second slot.
    const CSdsBlockInst insert = WriteLabels(record, "   ", "", " 2.00 * 3.00 ", "6.00m2\t");

    const CObjectRecord stored = StoredObject(insert);
    EXPECT_STREQ("77", stored.GetDescriptionLabelHandle());
    // Labels stack downward from y 20 in steps of 1.3 times the text height. With height 2.5 the
    // step is 3.25, giving y values of 20, 16.75 and 13.5.
    const struct
    {
        CString handle;
        const char* text;
        int kind;
        double y;
    } expected[] = {
        {stored.GetNameLabelHandle(), "%%160", LABEL_KIND_NAME, 20.0},
        {stored.GetMeasureLabelHandle(), "2.00 * 3.00", LABEL_KIND_MEASURE, 16.75},
        {stored.GetValueLabelHandle(), "6.00m2", LABEL_KIND_VALUE, 13.5},
    };
    std::vector<std::string> handles;
    for (const auto& e : expected)
    {
        const CSdsText label = Label(e.handle);
        EXPECT_EQ(e.text, label.GetString());
        const CSdsVector at = label.GetInsertionPoint();
        const CSdsVector aligned = label.GetAlignmentPoint();
        EXPECT_DOUBLE_EQ(10.0, at.x) << e.text;
        EXPECT_DOUBLE_EQ(e.y, at.y) << e.text;
        EXPECT_DOUBLE_EQ(1.0, at.z) << e.text;
        EXPECT_DOUBLE_EQ(e.y, aligned.y) << e.text;
        EXPECT_DOUBLE_EQ(10.0, aligned.x) << e.text;
        // The style's fixed height of 0.25 is written ten times larger, as 2.5.
        EXPECT_DOUBLE_EQ(2.5, label.GetHeight());
        EXPECT_DOUBLE_EQ(0.0, label.GetRotation());
        EXPECT_EQ("Etykiety", label.GetStyleName());
        EXPECT_EQ(0, label.GetGenerationFlags());
        EXPECT_EQ(1, label.GetHorizontalAlignment());
        EXPECT_EQ(1, label.GetVerticalAlignment());
        EXPECT_EQ("przedmiar_pow_plus", label.GetLayer());
        // Colour 256 is BYLAYER, so each label takes the colour of its layer.
        EXPECT_EQ(256, label.GetColor());
        EXPECT_TRUE(label.IsVisible());
        const CDescriptionRecord description = DescriptionOf(label);
        EXPECT_STREQ(insert.GetHandle().c_str(), description.GetOwnerHandle());
        EXPECT_EQ(e.kind, description.GetLabelKind());
        handles.push_back(label.GetHandle());
    }
    // The group lists the labels in the order they were written, with the insert last.
    handles.push_back(insert.GetHandle());
    bool unnamed = false, selectable = false;
    EXPECT_EQ(handles, GroupOf(insert, &unnamed, &selectable));
    EXPECT_TRUE(unnamed);
    EXPECT_TRUE(selectable);
    // The lowercase configured name found the style "Etykiety", and the member keeps the name as
    // it was configured.
    EXPECT_STREQ("etykiety", style.textStyle);
}

TEST_F(ObjectLabelTest, FlagsHideLabelsThatStillExist)
{
    const struct
    {
        bool name, description, measure, value;
    } cases[] = {{false, true, true, true},
                 {true, false, true, true},
                 {true, true, false, true},
                 {true, true, true, false},
                 {false, false, false, false}};
    for (const auto& c : cases)
    {
        // Every flag combination writes all four labels; the flags only decide which of them are
        // visible.
        const CSdsBlockInst insert = WriteLabels(Rectangle(), "Sciana", "tynk", "2.00 * 3.00", "6.00m2", c.name,
                                                 c.description, c.measure, c.value);
        const CObjectRecord stored = StoredObject(insert);
        EXPECT_EQ(c.name, Label(stored.GetNameLabelHandle()).IsVisible());
        EXPECT_EQ(c.description, Label(stored.GetDescriptionLabelHandle()).IsVisible());
        EXPECT_EQ(c.measure, Label(stored.GetMeasureLabelHandle()).IsVisible());
        EXPECT_EQ(c.value, Label(stored.GetValueLabelHandle()).IsVisible());
        // Hidden labels keep their slots. The height here is 10, so the value label sits three
        // steps of 13 below y 20, at -19, whichever labels are hidden.
        EXPECT_DOUBLE_EQ(20.0 - 3 * 1.3 * 10.0, Label(stored.GetValueLabelHandle()).GetInsertionPoint().y);
    }
}

// A value text of a single space (nothing to show) and empty texts write no
// label; the name label is always written.
TEST_F(ObjectLabelTest, EmptyTextsWriteNoLabel)
{
    const CSdsBlockInst insert = WriteLabels(Rectangle(), "Sciana", "", "", " ");
    const CObjectRecord stored = StoredObject(insert);
    EXPECT_FALSE(stored.GetNameLabelHandle().IsEmpty());
    EXPECT_TRUE(stored.GetDescriptionLabelHandle().IsEmpty());
    EXPECT_TRUE(stored.GetMeasureLabelHandle().IsEmpty());
    EXPECT_TRUE(stored.GetValueLabelHandle().IsEmpty());
    bool unnamed = false, selectable = false;
    // The group holds only the name label and the insert.
    EXPECT_EQ(2u, GroupOf(insert, &unnamed, &selectable).size());
}

TEST_F(ObjectLabelTest, LabelStyleAndHeight)
{
    // "Zero" has no fixed height, so the fallback height decides. "Skosny" has a fixed height of
    // 0.5 and an oblique angle of 0.3.
    MakeStyle("Zero", 0.0);
    MakeStyle("Skosny", 0.5, 0.3);
    // A configured style that is missing from the drawing falls back to "Standard" at the fallback
    // height. The settings' style name is then replaced by the name actually used.
    const struct
    {
        const char* configured;
        double fallbackHeight;
        const char* used;
        double height;
        double rotation;
    } cases[] = {
        {"Zero", 10.0, "Zero", 10.0, 0.0},
        {"Zero", 4.0, "Zero", 4.0, 0.0},
        {"Skosny", 10.0, "Skosny", 5.0, 0.3}, // ten times the fixed height, turned by the oblique angle
        {"Brak", 10.0, "Standard", 10.0, 0.0},
    };
    for (const auto& c : cases)
    {
        LabelStyleSettings settings;
        settings.textStyle = c.configured;
        settings.fallbackTextHeight = c.fallbackHeight;
        CSdsTextStyle found;
        double height = 0;
        // The found style and the height are returned through the out arguments, and
        // settings.textStyle may be rewritten.
        CObjectLabels().FindLabelTextStyle(settings, found, height);
        EXPECT_EQ(c.used, found.GetName()) << c.configured;
        EXPECT_STREQ(c.used, settings.textStyle) << c.configured;
        EXPECT_DOUBLE_EQ(c.height, height) << c.configured;

        // The same settings then drive a real write, so the written label must match what the
        // lookup returned.
        style = settings;
        // Empty description, measure and value texts leave only the name label to check.
        const CSdsBlockInst insert = WriteLabels(Rectangle(), "Sciana", "", "", "");
        const CSdsText label = Label(StoredObject(insert).GetNameLabelHandle());
        EXPECT_DOUBLE_EQ(c.height, label.GetHeight()) << c.configured;
        EXPECT_DOUBLE_EQ(c.rotation, label.GetRotation()) << c.configured;
        EXPECT_EQ(c.used, label.GetStyleName()) << c.configured;
    }
}

TEST_F(ObjectLabelTest, NeitherStyleInTheDrawingRaises)
{
    LabelStyleSettings settings;
    settings.textStyle = "Brak";
    settings.fallbackTextStyle = "Tez brak";
    CSdsTextStyle found;
    double height = 0;
    // When neither the configured style nor the fallback style is in the drawing, the lookup
    // raises instead of returning a style. RaisedCode reports the raised code, which must be
    // non-zero.
    EXPECT_NE(0, RaisedCode([&] { CObjectLabels().FindLabelTextStyle(settings, found, height); }));
}

// An insert without a stored object record gets its labels, and nothing is
// stored for it.
TEST_F(ObjectLabelTest, InsertWithoutRecordStoresNothing)
{
    CSdsBlockInst insert;
    // A bare insert on layer "0" that has no object record.
    insert.Create("obiekt", CSdsVector(), 1, 1, 1, 0, "0");
    CObjectLabels().WriteObjectLabels(style, CSdsVector(), "a", "b", "c", "d", true, true, true, true, "0", insert);
    // No extension dictionary was created on the insert, so no record was stored for it.
    EXPECT_FALSE(insert.HasExtensionDictionary());
    bool unnamed = false, selectable = false;
    // All four labels are written and grouped with the insert, which makes five members.
    EXPECT_EQ(5u, GroupOf(insert, &unnamed, &selectable).size());
}

class LabelRebuildTest : public ObjectLabelTest
{
protected:
    // Stores a changed record back on the insert, as an edit would before a rebuild. A failed
    // ASSERT here ends only this helper, not the calling test.
    static void Rewrite(const CSdsBlockInst& insert, const CObjectRecord& record)
    {
        CSdsDictionary dictionary;
        ASSERT_TRUE(insert.GetExtensionDictionary(dictionary));
        ASSERT_TRUE(record.WriteToDictionary(dictionary));
    }

    struct Shown
    {
        std::string text;
        bool visible;
    };
    // Reads the text and visibility of the label behind a stored handle, so the tables below can
    // compare both together.
    static Shown Show(const CString& handle)
    {
        const CSdsText label = Label(handle);
        return {label.GetString(), label.IsVisible()};
    }
};

TEST_F(LabelRebuildTest, LabelsFollowTheChangedRecord)
{
    const CSdsBlockInst insert = WriteLabels(Rectangle(), "Sciana", "tynk", "2.00 * 3.00", "6.00m2");
    const CSdsBlockInst other = WriteLabels(Rectangle(), "Inna", "tynk", "2.00 * 3.00", "6.00m2");
    CObjectRecord record = StoredObject(insert);
    record.SetName("  Strop ");
    record.SetDescription("");
    record.SetValue(-8);
    record.m_extraParameters = {Param(M, 2), Param(M, 4)};
    Rewrite(insert, record);
    // After the record is rewritten, the insert moves to the minus layer, and the rebuild must
    // carry its labels there too.
    ASSERT_TRUE(SetEntityLayer(insert.GetName(), "przedmiar_pow_minus"));

    LabelTextSettings settings;
    settings.precision = "1";
    settings.measure.unit = "cm";
    settings.measure.scaleFactor = 2;
    // Worked example: the scale factor 2 turns the parameters 2 and 4 into 4.0 and 8.0 at
    // precision 1, and the negative value wraps the measure as "-(4.0 * 8.0)". The value -8 is
    // shown as stored, as "-8.0" with the unit "cm" and the area's "2". The empty description
    // becomes a hidden ".".
    CObjectLabels().RefreshObjectLabels(settings, insert);

    const struct
    {
        CString handle;
        const char* text;
        bool visible;
    } expected[] = {
        {record.GetNameLabelHandle(), "Strop", true},
        {record.GetDescriptionLabelHandle(), ".", false},
        {record.GetMeasureLabelHandle(), "-(4.0 * 8.0)", true},
        {record.GetValueLabelHandle(), "-8.0cm2", true},
    };
    for (const auto& e : expected)
    {
        const CSdsText label = Label(e.handle);
        EXPECT_EQ(e.text, label.GetString());
        EXPECT_EQ(e.visible, label.IsVisible()) << e.text;
        EXPECT_EQ("przedmiar_pow_minus", label.GetLayer()) << e.text;
        EXPECT_DOUBLE_EQ(10.0, label.GetHeight()) << e.text; // a rebuild keeps style and height
    }
    // the other object's labels are not touched
    const CObjectRecord untouched = StoredObject(other);
    // The other object keeps its own name "Inna" and stays on the plus layer.
    EXPECT_EQ("Inna", Label(untouched.GetNameLabelHandle()).GetString());
    EXPECT_EQ("przedmiar_pow_plus", Label(untouched.GetNameLabelHandle()).GetLayer());
}

TEST_F(LabelRebuildTest, FlagsOfTheSettingsDecideVisibility)
{
    const CSdsBlockInst insert = WriteLabels(Rectangle(), "Sciana", "tynk", "2.00 * 3.00", "6.00m2");
    const CObjectRecord record = StoredObject(insert);
    // With showValue off and the unit on, the value label shows only "m2". With the unit off it
    // shows "6.00". With everything off it shows a hidden ".".
    const struct
    {
        bool name, description, measure, value, unit;
        Shown valueLabel;
    } cases[] = {
        {true, true, true, true, true, {"6.00m2", true}},
        {true, true, true, false, true, {"m2", true}},
        {true, true, true, true, false, {"6.00", true}},
        {false, false, false, false, false, {".", false}},
    };
    for (const auto& c : cases)
    {
        LabelTextSettings settings;
        settings.showName = c.name;
        settings.showDescription = c.description;
        settings.showMeasure = c.measure;
        settings.showValue = c.value;
        settings.showUnit = c.unit;
        // Every case rebuilds the same insert. The handles read once before the loop still open,
        // so each rebuild changes the existing texts rather than creating new ones.
        CObjectLabels().RefreshObjectLabels(settings, insert);
        EXPECT_EQ(c.name, Show(record.GetNameLabelHandle()).visible);
        EXPECT_EQ(c.description, Show(record.GetDescriptionLabelHandle()).visible);
        EXPECT_EQ(c.measure, Show(record.GetMeasureLabelHandle()).visible);
        EXPECT_EQ(c.valueLabel.text, Show(record.GetValueLabelHandle()).text);
        EXPECT_EQ(c.valueLabel.visible, Show(record.GetValueLabelHandle()).visible);
    }
}

// The numbered kinds have no measure label; a count has no value label; a
// rebuilt empty name is "." (never "%%160"); a line with height that lost
// its height shows no value.
TEST_F(LabelRebuildTest, NumberedAndDamagedObjects)
{
    // A number parameter shared by the numbered cases below.
    const CExtraParameterRecord number = Param(PARAM_TYPE_NUMBER, 0, "1A");
    const struct
    {
        const char* what;
        CObjectRecord record;
        Shown name, measure, value;
    } cases[] = {
        {"count", ObjectOf(OBJECT_KIND_POINT_COUNT, 3, {number}), {".", false}, {".", false}, {".", false}},
        {"line with height",
         ObjectOf(OBJECT_KIND_LINE_WITH_HEIGHT, 3, {number, Param(H, 2.5)}),
         {".", false},
         {".", false},
         {"2.50m", true}},
        {"line with height without height",
         ObjectOf(OBJECT_KIND_LINE_WITH_HEIGHT, 3, {number}),
         {".", false},
         {".", false},
         {".", false}},
        {"volume without height",
         ObjectOf(OBJECT_KIND_RECT_VOLUME, 6, {Param(M, 2), Param(M, 3)}),
         {".", false},
         {".", false},
         {".", false}},
    };
    for (const auto& c : cases)
    {
        // Written with an empty name and the placeholder texts "x" and "y". This makes the measure
        // and value labels exist before the rebuild decides what they show.
        const CSdsBlockInst insert = WriteLabels(c.record, "", "", "x", "y");
        const CObjectRecord stored = StoredObject(insert);
        // A newly written empty name shows "%%160"; the rebuild below must turn it into a hidden
        // ".".
        EXPECT_EQ("%%160", Show(stored.GetNameLabelHandle()).text) << c.what;
        // None of these records may make the rebuild throw, including the ones missing their
        // height parameter.
        EXPECT_NO_THROW(CObjectLabels().RefreshObjectLabels(AllShown(), insert)) << c.what;
        EXPECT_EQ(c.name.text, Show(stored.GetNameLabelHandle()).text) << c.what;
        EXPECT_EQ(c.name.visible, Show(stored.GetNameLabelHandle()).visible) << c.what;
        EXPECT_EQ(c.measure.text, Show(stored.GetMeasureLabelHandle()).text) << c.what;
        EXPECT_EQ(c.measure.visible, Show(stored.GetMeasureLabelHandle()).visible) << c.what;
        EXPECT_EQ(c.value.text, Show(stored.GetValueLabelHandle()).text) << c.what;
        EXPECT_EQ(c.value.visible, Show(stored.GetValueLabelHandle()).visible) << c.what;
    }
}

TEST_F(LabelRebuildTest, OneLabelFoundByItsText)
{
    const CSdsBlockInst insert = WriteLabels(Rectangle(), "Sciana", "tynk", "2.00 * 3.00", "6.00m2");
    CObjectRecord record = StoredObject(insert);
    record.SetName("Strop");
    Rewrite(insert, record);
    // The handles come from the changed record. The label's own stored record, read below, is what
    // RefreshLabelOfText uses to find the owning insert.
    const CSdsText name = Label(record.GetNameLabelHandle());
    const CSdsText description = Label(record.GetDescriptionLabelHandle());
    CSdsRecord labelStored;
    CSdsDictionary dictionary;
    ASSERT_TRUE(name.GetExtensionDictionary(dictionary));
    ASSERT_TRUE(labelStored.ReadFromDictionary(TAKEOFF_RECORD_KEY, dictionary));

    // Only the label named by its entity name is rebuilt, from its owner's current record, so it
    // now shows "Strop".
    CObjectLabels().RefreshLabelOfText(AllShown(), labelStored, name.GetName());
    EXPECT_EQ("Strop", name.GetString());

    // the owner is gone: the label is skipped
    CSdsBlockInst gone = insert;
    // Erasing through the copy erases the insert in the drawing. The later name change is never
    // written, and the description label keeps "tynk".
    gone.Erase();
    record.SetName("Dach");
    CObjectLabels().RefreshLabelOfText(AllShown(), labelStored, description.GetName());
    EXPECT_EQ("tynk", description.GetString());
    // the labels of an object are refreshed right after its record is
    // written: an insert whose record does not read, asked again, is the
    // host's refusal, raised, never labels left showing the old data
    CSdsBlockInst bare;
    bare.Create("obiekt", CSdsVector(), 1, 1, 1, 0, "0");
    bool refused = false;
    // The host's exceptions arrive as heap pointers and are released with Delete once caught.
    try
    {
        CObjectLabels().RefreshObjectLabels(AllShown(), bare);
    }
    catch (CSdsException* e)
    {
        refused = true;
        e->Delete();
    }
    EXPECT_TRUE(refused);
}

// A host refusal in the middle of a scan or of writing labels passes out,
// and no selection set stays open (the fixture counts them at the end).
TEST_F(LabelRebuildTest, HostRefusalsLeaveNoSetOpen)
{
    const CSdsBlockInst insert = WriteLabels(Rectangle(), "Sciana", "tynk", "2.00 * 3.00", "6.00m2");
    CObjectRecord changed = StoredObject(insert);
    changed.SetName("Strop"); // so that the rebuild writes
    Rewrite(insert, changed);
    // The host fails the next sds_entmod_ex call, so the rebuild's write of the renamed label
    // raises SDS_ERROR.
    sdshost_fail_next("sds_entmod_ex", SDS_ERROR);
    EXPECT_EQ(SDS_ERROR, RaisedCode([&] { CObjectLabels().RefreshObjectLabels(AllShown(), insert); }));
    EXPECT_EQ(0, sdshost_open_selection_sets());

    const CSdsBlockInst second = PlaceObject(Rectangle());
    // Here the failing call is sds_entmakex, made while labels are created for a second object;
    // only a non-zero code is required.
    sdshost_fail_next("sds_entmakex", SDS_ERROR);
    EXPECT_NE(0, RaisedCode([&] {
                  CObjectLabels().WriteObjectLabels(style, CSdsVector(), "a", "b", "c", "d", true, true, true, true,
                                                    "0", second);
              }));
    EXPECT_EQ(0, sdshost_open_selection_sets());
}

TEST_F(LabelRebuildTest, ManyObjectsKeepFewSetsOpen)
{
    // With at most four selection sets allowed, twenty rounds of writing and rebuilding pass only
    // if each round closes its sets. The peak must not exceed two.
    sdshost_set_selection_cap(4);
    for (int i = 0; i < 20; ++i)
    {
        const CSdsBlockInst insert = WriteLabels(Rectangle(), "Sciana", "tynk", "2.00 * 3.00", "6.00m2");
        CObjectLabels().RefreshObjectLabels(AllShown(), insert);
    }
    EXPECT_LE(sdshost_peak_selection_sets(), 2);
    // EXPECT_LE does not stop the test, so the cap is set back even when the peak check fails.
    sdshost_set_selection_cap(128);
}

TEST_F(LabelRebuildTest, RestyleTakesTheRelabelStyle)
{
    MakeStyle("Nowy", 0.5, 0.1);
    const CSdsBlockInst insert = WriteLabels(Rectangle(), "Sciana", "tynk", "", "");
    const CObjectRecord record = StoredObject(insert);
    // The set holds the name label and the insert but not the description label, which shows that
    // only selected labels are restyled.
    CSdsAutoSelSet labels(false);
    labels.Add(Label(record.GetNameLabelHandle()).GetName());
    labels.Add(insert.GetName());
    CSdsRecord stored;
    // The record is handed over as raw items rather than read from the insert.
    record.WriteTo(stored);
    LabelStyleSettings relabel;
    // The lowercase name is matched to the style "Nowy".
    relabel.textStyle = "nowy";
    CObjectLabels().RestyleObjectLabels(relabel, stored, labels);
    const CSdsText name = Label(record.GetNameLabelHandle());
    EXPECT_EQ("Nowy", name.GetStyleName());
    EXPECT_DOUBLE_EQ(0.5, name.GetHeight()); // no factor ten here
    // The style's oblique angle of 0.1 becomes the label rotation.
    EXPECT_DOUBLE_EQ(0.1, name.GetRotation());
    EXPECT_EQ("Standard", Label(record.GetDescriptionLabelHandle()).GetStyleName());
}
} // namespace
