// The properties dialog of one take-off object: what it shows, a sign click
// shown at once and stored by OK alone, OK writing name, description, sign
// and parameters and moving the object to the other layer of its pair, an OK
// the host refuses leaving the object as it was, and the objects it must
// leave alone.
#include <string>
#include <vector>

#include "DescriptionRecord.h"
#include "DocumentRecord.h"
#include "ExtraParametersGrid.h"
#include "HostTestApi.h"
#include "ObjectDialogFixture.h"
#include "ObjectPropertiesDlg.h"
#include "PluginDialogs.h"
#include "SdsBlockDef.h"
#include "SdsLayer.h"
#include "SdsText.h"
#include "TakeoffRecordStorage.h"

using afxtest::DialogScript;

namespace
{
CExtraParameterRecord UserParam(int type, const char* name, const char* expression, double value)
{
    CExtraParameterRecord p = Param(type, value, name);
    p.SetExpression(expression);
    p.SetUnit("m");
    return p;
}

class ObjectPropertiesDlgTest : public ObjectDialogTest
{
protected:
    void SetUp() override
    {
        ObjectDialogTest::SetUp();
        CTakeoffLayers().AddTakeoffLayer("pow_plus", 3, TAKEOFF_KIND_AREA, LAYER_SIGN_PLUS, 1);
        CTakeoffLayers().AddTakeoffLayer("pow_minus", 4, TAKEOFF_KIND_AREA, LAYER_SIGN_MINUS, 1);
    }

    // A rectangle area object of 3 by 4 on the layer, with a user and a
    // height parameter after its measured ones.
    CSdsBlockInst PlaceArea(double value, const char* layer)
    {
        CObjectRecord record =
            ObjectOf(OBJECT_KIND_RECT_AREA, value,
                     {Param(PARAM_TYPE_MEASURED, 3.0, "a"), Param(PARAM_TYPE_MEASURED, 4.0, "b"),
                      UserParam(PARAM_TYPE_USER, "k", "2*3", 6.0), UserParam(PARAM_TYPE_HEIGHT, "h", "2.5", 2.5)});
        record.SetName("Posadzka");
        record.SetDescription("opis");
        record.SetUnit("m2");
        return PlaceObject(record, layer);
    }

    INT_PTR Run(const CSdsBlockInst& insert, DialogScript script)
    {
        CObjectPropertiesDlg dlg;
        dlg.m_insertName = CSdsEntityName(insert.GetName());
        driver.Expect(script);
        return dlg.DoModal();
    }

    // The object's labels: "text on layer" each, in the drawing's order.
    static std::string Labels(const CSdsBlockInst& insert)
    {
        std::string labels;
        ForEachStoredRecord<CSdsText>(RECORD_TYPE_DESCRIPTION, [&](const CSdsText& label, const CSdsRecord& stored) {
            CDescriptionRecord description;
            if (description.ReadFrom(stored) >= 0 && description.GetOwnerHandle() == CString(insert.GetHandle()))
                labels += label.GetString() + " on " + label.GetLayer() + "; ";
        });
        return labels;
    }

    // Every object of these tests inserts the one block "obiekt".
    static void SetBlockLayers(const char* layer)
    {
        CSdsBlockDef block;
        EXPECT_TRUE(FindTypedRecord("obiekt", block));
        std::vector<CSdsEntityName> members;
        block.ListEntities(members);
        for (const CSdsEntityName& member : members)
            SetEntityLayer(member, layer);
    }

    static std::vector<std::string> BlockLayers()
    {
        CSdsBlockDef block;
        EXPECT_TRUE(FindTypedRecord("obiekt", block));
        std::vector<CSdsEntityName> members;
        block.ListEntities(members);
        std::vector<std::string> layers;
        for (const CSdsEntityName& member : members)
            layers.push_back(GetEntityLayer(member));
        return layers;
    }
};

TEST_F(ObjectPropertiesDlgTest, MinusObjectOpensOnItsValueAndASignClickIsShownButNotStoredBeforeOk)
{
    const CSdsBlockInst insert = PlaceArea(-12.0, "pow_minus");
    struct Seen
    {
        bool minus = false;
        CString value;
        CString measure;
        double stored = 0;
    };
    Seen opened, switched;
    auto note = [&](Seen& seen) {
        return [&seen, &insert](CDialog& d) {
            seen.minus = ::IsDlgButtonChecked(d.m_hWnd, IDC_OBJECT_MINUS) == BST_CHECKED;
            seen.value = ItemText(d, IDC_OBJECT_VALUE);
            seen.measure = ItemText(d, IDC_OBJECT_MEASURE);
            seen.stored = StoredObject(insert).GetValue();
        };
    };
    CString name, description, unit;
    EXPECT_EQ(Run(insert, DialogScript(IDD_OBJECT_PROPERTIES)
                              .Do(note(opened))
                              .Do([&](CDialog& d) {
                                  name = ItemText(d, IDC_OBJECT_NAME);
                                  description = ItemText(d, IDC_OBJECT_DESCRIPTION);
                                  unit = ItemText(d, IDC_OBJECT_UNIT);
                              })
                              .Capture("object-properties-minus")
                              .Tick(IDC_OBJECT_PLUS, true)
                              .Do(note(switched))
                              .Click(IDCANCEL)),
              IDCANCEL);
    EXPECT_EQ(name, "Posadzka");
    EXPECT_EQ(description, "opis");
    EXPECT_EQ(unit, "m2");
    EXPECT_TRUE(opened.minus);
    EXPECT_EQ(opened.value, "-12.00");
    EXPECT_EQ(opened.stored, -12.0);
    EXPECT_FALSE(switched.minus);
    EXPECT_EQ(switched.value, "12.00");
    EXPECT_NE(switched.measure, opened.measure);
    EXPECT_EQ(switched.stored, -12.0) << "nothing is stored before OK";

    const CObjectRecord after = StoredObject(insert);
    EXPECT_EQ(after.GetValue(), -12.0) << "Cancel stores nothing";
    EXPECT_EQ(after.GetName(), "Posadzka");
    EXPECT_EQ(GetEntityLayer(insert.GetName()), "pow_minus");
}

TEST_F(ObjectPropertiesDlgTest, OkWritesNameDescriptionAndKeepsMeasuredParametersFirst)
{
    const CSdsBlockInst insert = PlaceArea(12.0, "pow_plus");
    EXPECT_EQ(Run(insert, DialogScript(IDD_OBJECT_PROPERTIES)
                              .SetText(IDC_OBJECT_NAME, Ansi(u8"Ściana żółta"))
                              .SetText(IDC_OBJECT_DESCRIPTION, Ansi(u8"tynk gipsowy ąę"))
                              .Click(IDOK)),
              IDOK);
    const CObjectRecord after = StoredObject(insert);
    EXPECT_EQ(after.GetName(), Ansi(u8"Ściana żółta"));
    EXPECT_EQ(after.GetDescription(), Ansi(u8"tynk gipsowy ąę"));
    EXPECT_EQ(after.GetValue(), 12.0);
    ASSERT_EQ(after.m_extraParameters.size(), 4u);
    const int types[] = {PARAM_TYPE_MEASURED, PARAM_TYPE_MEASURED, PARAM_TYPE_USER, PARAM_TYPE_HEIGHT};
    const char* names[] = {"a", "b", "k", "h"};
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(after.m_extraParameters[i].GetType(), types[i]) << i;
        EXPECT_EQ(after.m_extraParameters[i].GetName(), names[i]) << i;
    }
    EXPECT_EQ(after.m_extraParameters[0].GetValue(), 3.0);
    EXPECT_EQ(after.m_extraParameters[2].GetExpression(), "2*3");
    EXPECT_EQ(GetEntityLayer(insert.GetName()), "pow_plus");
}

// The panel shows the object's own parameters in the grid, types kept; a
// formula changed there is stored evaluated, and the measured parameters
// stay first.
TEST_F(ObjectPropertiesDlgTest, ParametersShownInThePanelGridAreStoredAsEdited)
{
    const CSdsBlockInst insert = PlaceArea(12.0, "pow_plus");
    std::vector<std::string> shown;
    int rows = 0;
    EXPECT_EQ(Run(insert, DialogScript(IDD_OBJECT_PROPERTIES)
                              .Do([&](CDialog& d) {
                                  auto* grid = dynamic_cast<ExtraParametersGrid*>(
                                      CWnd::FromHandlePermanent(::GetDlgItem(d.m_hWnd, IDC_OBJECT_GRID)));
                                  ASSERT_NE(grid, nullptr);
                                  rows = grid->GetRowCount();
                                  for (int row = 0; row + 1 < rows; ++row)
                                  {
                                      // One cell text at a time: each read reuses the grid's buffer.
                                      std::string text = grid->GetCellText(ExtraParametersGrid::COL_NAME, row);
                                      text += "=";
                                      text += grid->GetCellText(ExtraParametersGrid::COL_FORMULA, row);
                                      shown.push_back(text);
                                  }
                                  const int formula = ExtraParametersGrid::COL_FORMULA;
                                  ASSERT_EQ(1, grid->OnEditBegin(formula, 0, nullptr));
                                  ASSERT_EQ(1, grid->OnEditEnd(formula, 0, nullptr, "2*4", 0));
                                  grid->SetCellText(formula, 0, "2*4");
                              })
                              .Click(IDOK)),
              IDOK);
    EXPECT_EQ(rows, 3) << "the user and height parameters and the empty row";
    EXPECT_EQ(shown, (std::vector<std::string>{"k=2*3", "h=2.5"}));
    const CObjectRecord after = StoredObject(insert);
    ASSERT_EQ(after.m_extraParameters.size(), 4u);
    const int types[] = {PARAM_TYPE_MEASURED, PARAM_TYPE_MEASURED, PARAM_TYPE_USER, PARAM_TYPE_HEIGHT};
    const double values[] = {3.0, 4.0, 8.0, 2.5};
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(after.m_extraParameters[i].GetType(), types[i]) << i;
        EXPECT_DOUBLE_EQ(after.m_extraParameters[i].GetValue(), values[i]) << i;
    }
    EXPECT_EQ(after.m_extraParameters[2].GetExpression(), "2*4");
}

// After a sign change OK puts the insert and its block's entities on the
// layer of the same pair with the new sign, made with the configured
// default name and colour when the pair lacks it.
TEST_F(ObjectPropertiesDlgTest, SignChangeMovesTheObjectToTheOtherLayerOfItsPair)
{
    struct Case
    {
        double value;
        const char* layer;
        int click;
        const char* expectedLayer;
    };
    const Case cases[] = {
        {-5.0, "pow_minus", IDC_OBJECT_PLUS, "pow_plus"},
        {5.0, "pow_plus", IDC_OBJECT_MINUS, "pow_minus"},
    };
    for (const Case& c : cases)
    {
        const CSdsBlockInst insert = PlaceArea(c.value, c.layer);
        EXPECT_EQ(Run(insert, DialogScript(IDD_OBJECT_PROPERTIES).Tick(c.click, true).Click(IDOK)), IDOK);
        EXPECT_EQ(StoredObject(insert).GetValue(), -c.value);
        EXPECT_EQ(GetEntityLayer(insert.GetName()), c.expectedLayer) << c.layer;
        for (const std::string& layer : BlockLayers())
            EXPECT_EQ(layer, c.expectedLayer) << c.layer;
    }

    // a pair without its plus layer
    CTakeoffLayers().AddTakeoffLayer("pow2_minus", 4, TAKEOFF_KIND_AREA, LAYER_SIGN_MINUS, 2);
    const CSdsBlockInst lonely = PlaceArea(-7.0, "pow2_minus");
    EXPECT_EQ(Run(lonely, DialogScript(IDD_OBJECT_PROPERTIES).Tick(IDC_OBJECT_PLUS, true).Click(IDOK)), IDOK);
    const std::string made = config().GetDefaultLayerNameAreaPlus();
    EXPECT_EQ(GetEntityLayer(lonely.GetName()), made);
    CSdsLayer layer;
    ASSERT_TRUE(FindTypedRecord(made.c_str(), layer));
    EXPECT_EQ(layer.GetColor(), config().GetColorAreaPlus());
    CSdsLayer plus;
    ASSERT_TRUE(CTakeoffLayers().FindLayerOfPair(2, LAYER_SIGN_PLUS, plus));
    EXPECT_EQ(plus.GetName(), made) << "the new layer joins the pair";
}

TEST_F(ObjectPropertiesDlgTest, SignBackToWhereItWasOrZeroMadeMinusMovesNothing)
{
    const CSdsBlockInst twice = PlaceArea(-5.0, "pow_minus");
    EXPECT_EQ(
        Run(twice,
            DialogScript(IDD_OBJECT_PROPERTIES).Tick(IDC_OBJECT_PLUS, true).Tick(IDC_OBJECT_MINUS, true).Click(IDOK)),
        IDOK);
    EXPECT_EQ(StoredObject(twice).GetValue(), -5.0);
    EXPECT_EQ(GetEntityLayer(twice.GetName()), "pow_minus");

    // 0 made minus is -0, equal to 0: nothing moves, and it opens as plus again
    const CSdsBlockInst zero = PlaceArea(0.0, "pow_plus");
    EXPECT_EQ(Run(zero, DialogScript(IDD_OBJECT_PROPERTIES).Tick(IDC_OBJECT_MINUS, true).Click(IDOK)), IDOK);
    EXPECT_EQ(GetEntityLayer(zero.GetName()), "pow_plus");
    bool plusChecked = false;
    EXPECT_EQ(Run(zero, DialogScript(IDD_OBJECT_PROPERTIES)
                            .Do([&](CDialog& d) {
                                plusChecked = ::IsDlgButtonChecked(d.m_hWnd, IDC_OBJECT_PLUS) == BST_CHECKED;
                            })
                            .Click(IDCANCEL)),
              IDCANCEL);
    EXPECT_TRUE(plusChecked);
}

TEST_F(ObjectPropertiesDlgTest, SignChangeOnALayerOfNoPairIsStoredAndTheLayerKept)
{
    CSdsLayer other;
    other.Create("zwykla", 7, "CONTINUOUS");
    const CSdsBlockInst insert = PlaceArea(4.0, "zwykla");
    EXPECT_EQ(Run(insert, DialogScript(IDD_OBJECT_PROPERTIES).Tick(IDC_OBJECT_MINUS, true).Click(IDOK)), IDOK);
    EXPECT_EQ(StoredObject(insert).GetValue(), -4.0);
    EXPECT_EQ(GetEntityLayer(insert.GetName()), "zwykla");
}

// A count object keeps the sign of its group, and OK gives the whole group
// (the objects sharing its number) its name, description and parameters.
TEST_F(ObjectPropertiesDlgTest, CountObjectsOfferNoSignAndOkCarriesTheEditToTheirGroup)
{
    auto count = [](const char* number, const char* description) {
        CObjectRecord record =
            ObjectOf(OBJECT_KIND_POINT_COUNT, 1.0,
                     {Param(PARAM_TYPE_NUMBER, 0.0, number), UserParam(PARAM_TYPE_USER, "k", "2", 2)});
        record.SetName("Punkty");
        record.SetDescription(description);
        return record;
    };
    const CSdsBlockInst picked = PlaceObject(count("1A", "stary"), "0");
    const CSdsBlockInst sibling = PlaceObject(count("1A", "stary"), "0");
    const CSdsBlockInst outsider = PlaceObject(count("2B", "obcy"), "0");
    bool signShown = true;
    EXPECT_EQ(Run(picked, DialogScript(IDD_OBJECT_PROPERTIES)
                              .Do([&](CDialog& d) {
                                  signShown = IsShown(d, IDC_OBJECT_SIGN_LABEL) || IsShown(d, IDC_OBJECT_PLUS) ||
                                              IsShown(d, IDC_OBJECT_MINUS);
                              })
                              .SetText(IDC_OBJECT_NAME, "Gniazda")
                              .SetText(IDC_OBJECT_DESCRIPTION, "nowy")
                              .Click(IDOK)),
              IDOK);
    EXPECT_FALSE(signShown);
    for (const CSdsBlockInst* member : {&picked, &sibling})
    {
        const CObjectRecord after = StoredObject(*member);
        EXPECT_EQ(after.GetName(), "Gniazda");
        EXPECT_EQ(after.GetDescription(), "nowy");
        ASSERT_EQ(after.m_extraParameters.size(), 2u);
        EXPECT_EQ(after.m_extraParameters[0].GetType(), PARAM_TYPE_NUMBER) << "the number stays first";
        EXPECT_EQ(after.m_extraParameters[0].GetName(), "1A");
        EXPECT_EQ(after.m_extraParameters[1].GetName(), "k");
    }
    EXPECT_EQ(StoredObject(outsider).GetDescription(), "obcy");
    EXPECT_EQ(StoredObject(outsider).m_extraParameters[0].GetName(), "2B");
}

// A record that cannot be read whole is told about and never written: the
// dialog ends as cancelled, at opening or when OK finds it damaged.
TEST_F(ObjectPropertiesDlgTest, DamagedRecordIsToldAndLeftAsItIs)
{
    auto damage = [](const CSdsBlockInst& insert) {
        CSdsDictionary dictionary;
        EXPECT_TRUE(insert.GetExtensionDictionary(dictionary));
        CSdsRecord damaged;
        EXPECT_TRUE(damaged.ReadFromDictionary(TAKEOFF_RECORD_KEY, dictionary));
        damaged.m_entries.erase(damaged.m_entries.begin() + 5, damaged.m_entries.end()); // cut in the fixed fields
        damaged.m_entries.push_back(damaged.m_entries[1]);                               // a text where a real belongs
        damaged.WriteToDictionary(TAKEOFF_RECORD_KEY, dictionary);
        return Describe(damaged);
    };
    auto stored = [](const CSdsBlockInst& insert) {
        CSdsDictionary dictionary;
        EXPECT_TRUE(insert.GetExtensionDictionary(dictionary));
        CSdsRecord now;
        EXPECT_TRUE(now.ReadFromDictionary(TAKEOFF_RECORD_KEY, dictionary));
        return Describe(now);
    };
    const std::string told = Ansi(u8"nie można odczytać").GetString();

    const CSdsBlockInst atOpening = PlaceArea(-2.0, "pow_minus");
    const std::string before = damage(atOpening);
    CObjectPropertiesDlg dlg;
    dlg.m_insertName = CSdsEntityName(atOpening.GetName());
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    ASSERT_EQ(driver.Boxes().size(), 1u);
    EXPECT_NE(driver.Boxes()[0].find(told), std::string::npos);
    EXPECT_EQ(stored(atOpening), before);

    const CSdsBlockInst atOk = PlaceArea(-3.0, "pow_minus");
    std::string damagedAtOk;
    EXPECT_EQ(Run(atOk, DialogScript(IDD_OBJECT_PROPERTIES)
                            .SetText(IDC_OBJECT_DESCRIPTION, "zmiana")
                            .Do([&](CDialog&) { damagedAtOk = damage(atOk); })
                            .Click(IDOK)),
              IDCANCEL);
    ASSERT_EQ(driver.Boxes().size(), 2u);
    EXPECT_NE(driver.Boxes()[1].find(told), std::string::npos);
    EXPECT_EQ(stored(atOk), damagedAtOk);
    EXPECT_EQ(GetEntityLayer(atOk.GetName()), "pow_minus");
}

// An OK the host refuses, once or twice in a row, at the record's write, at
// the move to the minus layer or at a label, leaves the object as it was:
// its record, the layer of its insert and of its block's entities, and its
// labels. The user hears that nothing changed, the dialog stays open with
// the edit, and a second OK stores it whole.
TEST_F(ObjectPropertiesDlgTest, AnOkTheHostRefusesLeavesTheObjectAsItWasAndTheEditForAnotherOk)
{
    struct Case
    {
        const char* call;
        int skipped; // calls of that name that go through first
        int refused; // then refused in a row
    };
    const Case cases[] = {
        {"sds_dictadd", 0, 1},   // the record's first item
        {"sds_entmod_ex", 0, 1}, // the insert onto the minus layer
        {"sds_entmod_ex", 1, 2}, // its block's line, then the insert's put-back
        {"sds_entmod_ex", 2, 1}, // the name label
        {"sds_entmod_ex", 3, 2}, // the description label, then a put-back
        {"sds_ssget", 0, 1},     // the walk over the labels
    };
    bool pictured = false;
    for (const Case& c : cases)
    {
        const std::string what = std::string(c.call) + " after " + std::to_string(c.skipped) + ", refused " +
                                 std::to_string(c.refused) + " times";
        SetBlockLayers("0");
        CSdsBlockInst insert = PlaceArea(5.0, "pow_plus");
        WriteObjectLabels(0, 0, 0, "Posadzka", "opis", "-", "-", true, true, true, true, "pow_plus", insert);
        RefreshObjectLabels(insert);
        const std::string labelsBefore = Labels(insert);
        const std::vector<std::string> blockBefore = BlockLayers();
        const size_t boxes = driver.Boxes().size();
        struct Seen
        {
            CObjectRecord stored;
            std::string layer;
            std::vector<std::string> blockLayers;
            std::string labels;
            bool minus = false;
            CString description;
            size_t boxes = 0;
        } refused;
        DialogScript script(IDD_OBJECT_PROPERTIES);
        script.Tick(IDC_OBJECT_MINUS, true)
            .SetText(IDC_OBJECT_DESCRIPTION, "nowy")
            .Do([&](CDialog&) {
                for (int i = 0; i < c.skipped; ++i)
                    hosttest::FailNext(c.call, SDS_OK);
                for (int i = 0; i < c.refused; ++i)
                    hosttest::FailNext(c.call, SDS_ERROR);
            })
            .Click(IDOK)
            .Do([&](CDialog& d) {
                refused.stored = StoredObject(insert);
                refused.layer = GetEntityLayer(insert.GetName());
                refused.blockLayers = BlockLayers();
                refused.labels = Labels(insert);
                refused.minus = ::IsDlgButtonChecked(d.m_hWnd, IDC_OBJECT_MINUS) == BST_CHECKED;
                refused.description = ItemText(d, IDC_OBJECT_DESCRIPTION);
                refused.boxes = driver.Boxes().size();
            });
        if (!pictured)
            script.Capture("object-properties-refused");
        pictured = true;
        EXPECT_EQ(Run(insert, script.Click(IDOK)), IDOK) << what;

        EXPECT_EQ(refused.stored.GetValue(), 5.0) << what;
        EXPECT_EQ(refused.stored.GetDescription(), "opis") << what;
        EXPECT_EQ(refused.layer, "pow_plus") << what;
        EXPECT_EQ(refused.blockLayers, blockBefore) << what;
        EXPECT_EQ(refused.labels, labelsBefore) << what;
        EXPECT_TRUE(refused.minus) << what << ": the edit stays in the dialog";
        EXPECT_EQ(refused.description, "nowy") << what;
        ASSERT_EQ(refused.boxes, boxes + 1) << what << ": told once";
        EXPECT_NE(driver.Boxes()[boxes].find(Ansi(u8"Obiekt pozostał bez zmian").GetString()), std::string::npos)
            << what << ": " << driver.Boxes()[boxes];
        EXPECT_EQ(driver.Boxes().size(), boxes + 1) << what << ": the second OK is not told";

        const CObjectRecord after = StoredObject(insert);
        EXPECT_EQ(after.GetValue(), -5.0) << what;
        EXPECT_EQ(after.GetDescription(), "nowy") << what;
        EXPECT_EQ(GetEntityLayer(insert.GetName()), "pow_minus") << what;
        for (const std::string& layer : BlockLayers())
            EXPECT_EQ(layer, "pow_minus") << what;
        const std::string labels = Labels(insert);
        EXPECT_NE(labels.find("nowy on pow_minus"), std::string::npos) << what << ": " << labels;
        EXPECT_NE(labels.find("-5.00"), std::string::npos) << what << ": " << labels;
    }
}

// When the put-back is refused as well, more than once, the user hears that
// the object may hold part of the edit, and the dialog closes: it no longer
// shows what the drawing holds. The labels still show the record.
TEST_F(ObjectPropertiesDlgTest, APutBackTheHostKeepsRefusingIsToldAndTheLabelsShowTheRecord)
{
    CSdsBlockInst insert = PlaceArea(5.0, "pow_plus");
    WriteObjectLabels(0, 0, 0, "Posadzka", "opis", "", "", true, true, true, true, "pow_plus", insert);
    const size_t boxes = driver.Boxes().size();
    // the insert goes onto the minus layer, its block's line is refused, and
    // so are both tries to put the insert back
    EXPECT_EQ(Run(insert, DialogScript(IDD_OBJECT_PROPERTIES)
                              .Tick(IDC_OBJECT_MINUS, true)
                              .SetText(IDC_OBJECT_NAME, "Inna")
                              .Do([&](CDialog&) {
                                  hosttest::FailNext("sds_entmod_ex", SDS_OK);
                                  for (int i = 0; i < 3; ++i)
                                      hosttest::FailNext("sds_entmod_ex", SDS_ERROR);
                              })
                              .Click(IDOK)),
              IDCANCEL);
    ASSERT_EQ(driver.Boxes().size(), boxes + 1);
    EXPECT_NE(driver.Boxes()[boxes].find(Ansi(u8"ani w pełni przywrócić").GetString()), std::string::npos)
        << driver.Boxes()[boxes];
    const CObjectRecord after = StoredObject(insert);
    EXPECT_EQ(after.GetValue(), 5.0) << "the record is put back";
    EXPECT_EQ(after.GetName(), "Posadzka");
    EXPECT_EQ(GetEntityLayer(insert.GetName()), "pow_minus") << "the move the host kept refusing to undo";
    const std::string labels = Labels(insert);
    EXPECT_NE(labels.find("Posadzka on "), std::string::npos) << labels;
    EXPECT_EQ(labels.find("Inna"), std::string::npos) << labels;
}

// The one door to the dialog answers whether the entity was a take-off
// object, whatever the user did in the dialog.
TEST_F(ObjectPropertiesDlgTest, OnlyTakeoffInsertsOpenTheDialog)
{
    InstallCommandDialogs();
    const CSdsBlockInst object = PlaceArea(1.0, "pow_plus");
    CSdsBlockInst plain;
    plain.Create("obiekt", CSdsVector(), 1, 1, 1, 0, "0");
    const hosttest::Name line = hosttest::Make("0=LINE 10=0,0 11=2,2");
    const sds_name none = {0, 0};

    EXPECT_FALSE(commands.ShowObjectProperties(none));
    EXPECT_FALSE(commands.ShowObjectProperties(line));
    EXPECT_FALSE(commands.ShowObjectProperties(plain.GetName()));
    driver.Expect(DialogScript(IDD_OBJECT_PROPERTIES).Click(IDCANCEL));
    EXPECT_TRUE(commands.ShowObjectProperties(object.GetName()));
}

// An object the user erased is no take-off object any more: its name, still
// held by a caller, opens nothing.
TEST_F(ObjectPropertiesDlgTest, AnErasedObjectOpensNothing)
{
    CSdsBlockInst object = PlaceArea(1.0, "pow_plus");
    const CSdsEntityName name(object.GetName());
    object.Erase();
    EXPECT_FALSE(commands.ShowObjectProperties(name));
}
} // namespace
