// The options dialog over a seeded drawing: what it shows of the settings,
// the object snaps and the scaling segment, its rules while the user clicks,
// and what OK stores in the configuration, the document record and the
// system variables, with every take-off object rescaled and relabelled.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "ConfigurationDlg.h"
#include "DocumentRecord.h"
#include "LayersManagerDlg.h"
#include "ObjectDialogFixture.h"
#include "SdsHostQueries.h"
#include "SdsText.h"
#include "SdsTextStyle.h"
#include "SystemVariables.h"
#include "TakeoffLayers.h"
#include "TakeoffRecordStorage.h"

using afxtest::DialogScript;

std::unique_ptr<CConfiguration> g_testConfiguration;

namespace
{
const int kM = PARAM_TYPE_MEASURED;

// Counts only BST_CHECKED, so a box left in the indeterminate state reads as unticked.
bool Checked(CDialog& d, int id)
{
    return ::IsDlgButtonChecked(d.m_hWnd, id) == BST_CHECKED;
}
bool Enabled(CDialog& d, int id)
{
    return ::IsWindowEnabled(::GetDlgItem(d.m_hWnd, id)) != FALSE;
}

// Runs the options dialog on top of the object-dialog fixture. Each test seeds the configuration,
// the document record, system variables or take-off objects, queues a DialogScript that the driver
// plays once the dialog opens, and then checks what the dialog showed and what it stored.
class ConfigurationDlgTest : public ObjectDialogTest
{
protected:
    // The base set-up must run first, because the styles and system variables below are written
    // into the drawing and configuration it prepares.
    void SetUp() override
    {
        ObjectDialogTest::SetUp();
        CSdsTextStyle style;
        // "Standard2" shares its first letters with "Standard", so a style lookup that matched by
        // prefix would choose the wrong entry; one test checks that the exact name is selected.
        style.Create("Standard2", "txt", 0, 0.0, 1.0, 0.0, 0, 2.5, "");
        // The fourth argument, 0.5, is the fixed height and the sixth, 0.25, is the oblique angle;
        // relabelling gives a label ten times that height, 5.0, and that angle as its rotation.
        style.Create("Opisy", "txt", 0, 0.5, 1.0, 0.25, 0, 2.5, "");
        config().SetTextStyle("Standard");
        // 35 is the baseline snap setting. The bad-scale cases check that a refused OK leaves it
        // untouched, and the snap-failure cases restore it before each run.
        sdshost_set_sysvar_int("OSMODE", 35);
        sdshost_set_sysvar_int("OSNAPHATCH", 0);
    }

    // The script has to be queued before DoModal, which blocks until a scripted click closes the
    // dialog. The return value is that DoModal result, IDOK or IDCANCEL.
    INT_PTR Run(DialogScript script, CWnd* parent = nullptr)
    {
        CConfigurationDlg dlg(parent);
        driver.Expect(script);
        return dlg.DoModal();
    }

    // ASSERT_TRUE inside a void helper only leaves the helper. A failed write is recorded, but the
    // calling test keeps running.
    static void SeedScale(double measured, double real)
    {
        CDocumentRecord document;
        document.SetMeasuredLength(measured);
        document.SetRealLength(real);
        ASSERT_TRUE(document.WriteToDrawing());
    }

    // EXPECT_TRUE lets the test go on after a failed read, and the caller then sees the values of
    // a default-built record.
    static CDocumentRecord Document()
    {
        CDocumentRecord document;
        EXPECT_TRUE(ReadDrawingDocumentRecord(document));
        return document;
    }

    // A take-off object on layer 0 with its four labels.
    CSdsBlockInst PlaceWithLabels(const CObjectRecord& record, double x)
    {
        CSdsBlockInst insert = PlaceObject(record, "0", CSdsVector(x, 0, 0));
        // The value label is written with the placeholder text "v". A label that still reads "v"
        // after OK shows that nothing rebuilt it.
        WriteObjectLabels(x, 0, 0, record.GetName(), "", "m", "v", true, true, true, true, "0", insert);
        return insert;
    }

    // The options with a segment of 2 drawing units picked and given the
    // real length 4, then OK.
    INT_PTR PickSegmentOfTwoAsFour()
    {
        // Queued for the two picks that the segment button asks for. The distance from (0,0,0) to
        // (2,0,0) is 2, so a real length of 4 gives a factor of 4 / 2 = 2.
        sdshost_queue_point(0, 0, 0);
        sdshost_queue_point(2, 0, 0);
        return Run(DialogScript(IDD_CONFIGURATION)
                       .Click(IDC_CONF_PICK_SEGMENT)
                       .SetText(IDC_CONF_REAL_LENGTH, "4")
                       .Click(IDOK));
    }

    // Follows the value-label handle stored in the object's record and returns that text entity's
    // string.
    static std::string ValueLabel(const CSdsBlockInst& insert)
    {
        CSdsText text;
        EXPECT_TRUE(OpenTypedByHandle(StoredObject(insert).GetValueLabelHandle(), text));
        return text.GetString();
    }
};

// One seeded OSMODE value, the snap controls expected to be ticked for it, and the value an
// untouched OK writes back.
struct OsmodeCase
{
    int osmode;
    std::vector<int> checked;
    int written; // what OK writes back untouched
};

TEST_F(ConfigurationDlgTest, OsmodeShowsAsCheckBoxesAndOkWritesBackWhatTheyStandFor)
{
    // Second case: 4096 ticks no snap box and only the REAL radio shows, and the OK writes 0
    // because that bit has no control to carry it. Third case: 2048 selects APPARENT instead of
    // REAL, and 16384, 1024 and 8 tick OFF, QUICK and NODE. Fourth case: the REAL radio is ticked
    // even though neither 32 nor 2048 is set.
    const OsmodeCase cases[] = {
        {35, {IDC_OSNAP_END, IDC_OSNAP_MIDPOINT, IDC_OSNAP_INTERSECTION, IDC_OSNAP_REAL}, 35},
        {4096, {IDC_OSNAP_REAL}, 0},
        {2048 | 16384 | 1024 | 8,
         {IDC_OSNAP_INTERSECTION, IDC_OSNAP_APPARENT, IDC_OSNAP_OFF, IDC_OSNAP_QUICK, IDC_OSNAP_NODE},
         2048 | 16384 | 1024 | 8},
        {1 | 4 | 16 | 64 | 128 | 256 | 512,
         {IDC_OSNAP_END, IDC_OSNAP_CENTER, IDC_OSNAP_QUADRANT, IDC_OSNAP_INSERTION, IDC_OSNAP_PERPENDICULAR,
          IDC_OSNAP_TANGENT, IDC_OSNAP_NEAREST, IDC_OSNAP_REAL},
         1 | 4 | 16 | 64 | 128 | 256 | 512},
    };
    // Every snap control is read on each pass. The read order does not matter, because both lists
    // are sorted before they are compared.
    const int all[] = {IDC_OSNAP_OFF,      IDC_OSNAP_END,       IDC_OSNAP_NEAREST, IDC_OSNAP_PERPENDICULAR,
                       IDC_OSNAP_QUADRANT, IDC_OSNAP_INSERTION, IDC_OSNAP_CENTER,  IDC_OSNAP_MIDPOINT,
                       IDC_OSNAP_NODE,     IDC_OSNAP_TANGENT,   IDC_OSNAP_QUICK,   IDC_OSNAP_INTERSECTION,
                       IDC_OSNAP_REAL,     IDC_OSNAP_APPARENT};
    for (const OsmodeCase& c : cases)
    {
        // Set before Run, because the dialog reads OSMODE only when it opens.
        sdshost_set_sysvar_int("OSMODE", c.osmode);
        std::vector<int> checked;
        bool radiosEnabled = false;
        CString offCaption;
        EXPECT_EQ(Run(DialogScript(IDD_CONFIGURATION)
                          .Do([&](CDialog& d) {
                              for (int id : all)
                                  if (Checked(d, id))
                                      checked.push_back(id);
                              // The REAL/APPARENT radios stay enabled only while bit 32 or bit
                              // 2048 is set. For example, 35 contains 32 and enables them, while
                              // 4096 disables them.
                              radiosEnabled = Enabled(d, IDC_OSNAP_REAL);
                              // The caption of the off box switches between two texts according to
                              // bit 16384, as the check below shows.
                              offCaption = ItemText(d, IDC_OSNAP_OFF);
                          })
                          .Click(IDOK)),
                  IDOK)
            << c.osmode;
        // Both lists are sorted so that the comparison ignores the order of the table and of the
        // reads.
        std::sort(checked.begin(), checked.end());
        std::vector<int> expected = c.checked;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(checked, expected) << c.osmode;
        EXPECT_EQ(radiosEnabled, (c.osmode & (32 | 2048)) != 0) << c.osmode;
        EXPECT_EQ(offCaption, Ansi((c.osmode & 16384) ? u8"Włącz" : u8"Wyłącz")) << c.osmode;
        // An OK with no changes writes back only the bits the boxes stand for. That is 35 for 35,
        // but 0 for 4096.
        EXPECT_EQ(GetSysVarInt("OSMODE"), c.written) << c.osmode;
    }
}

TEST_F(ConfigurationDlgTest, QuickModeAndLabelLineRulesFollowTheClicks)
{
    // 32 alone ticks only the intersection box, which leaves the quick mode disabled at the start.
    sdshost_set_sysvar_int("OSMODE", 32);
    bool quickAtStart = true, quickWithEnd = false, quickAfter = true, quickCheckedAfter = true;
    bool unitShownAfter = true, unitCheckedAfter = true, radiosOff = true;
    // The script traces the rules: ticking END enables QUICK, and unticking END disables QUICK and
    // clears its tick. Unticking intersection disables both radios. Unticking the value line hides
    // the unit box and clears its tick. The OK then writes OSMODE 0 and stores both label flags as
    // off.
    EXPECT_EQ(
        Run(DialogScript(IDD_CONFIGURATION)
                .Do([&](CDialog& d) { quickAtStart = Enabled(d, IDC_OSNAP_QUICK); })
                .Tick(IDC_OSNAP_END, true)
                .Tick(IDC_OSNAP_QUICK, true)
                .Do([&](CDialog& d) { quickWithEnd = Enabled(d, IDC_OSNAP_QUICK); })
                .Tick(IDC_OSNAP_END, false)
                .Do([&](CDialog& d) {
                    quickAfter = Enabled(d, IDC_OSNAP_QUICK);
                    quickCheckedAfter = Checked(d, IDC_OSNAP_QUICK);
                })
                .Tick(IDC_OSNAP_INTERSECTION, false)
                .Do([&](CDialog& d) { radiosOff = !Enabled(d, IDC_OSNAP_REAL) && !Enabled(d, IDC_OSNAP_APPARENT); })
                .Tick(IDC_CONF_TEXT_VALUE, false)
                .Do([&](CDialog& d) {
                    unitShownAfter = IsShown(d, IDC_CONF_TEXT_UNIT);
                    unitCheckedAfter = Checked(d, IDC_CONF_TEXT_UNIT);
                })
                .Click(IDOK)),
        IDOK);
    EXPECT_FALSE(quickAtStart) << "only the intersection box is checked";
    EXPECT_TRUE(quickWithEnd);
    EXPECT_FALSE(quickAfter);
    EXPECT_FALSE(quickCheckedAfter);
    EXPECT_TRUE(radiosOff);
    EXPECT_FALSE(unitShownAfter);
    EXPECT_FALSE(unitCheckedAfter);
    EXPECT_FALSE(config().GetTextMeasureValue());
    EXPECT_FALSE(config().GetTextUnit());
    EXPECT_EQ(GetSysVarInt("OSMODE"), 0);
}

// No SeedScale here, so the drawing has no document record yet. The fields fall back to 1.000, and
// the OK must create the record.
TEST_F(ConfigurationDlgTest, ADrawingWithoutRecordShowsOneThreeTimesAndOkMakesTheRecord)
{
    config().SetUnit("cm");
    config().SetPrecision("3");
    config().SetTextStyle("Standard");
    CString measured, real, factor, unit, precision, style;
    EXPECT_EQ(Run(DialogScript(IDD_CONFIGURATION)
                      .Do([&](CDialog& d) {
                          measured = ItemText(d, IDC_CONF_MEASURED_LENGTH);
                          real = ItemText(d, IDC_CONF_REAL_LENGTH);
                          factor = ItemText(d, IDC_CONF_SCALE_FACTOR);
                          unit = ItemText(d, IDC_CONF_UNIT);
                          precision = ItemText(d, IDC_CONF_PRECISION);
                          // Reads the selected list entry. The zeroed buffer leaves the style
                          // empty when no entry is selected.
                          HWND list = ::GetDlgItem(d.m_hWnd, IDC_CONF_TEXT_STYLES);
                          char text[64] = {};
                          ::SendMessageA(list, LB_GETTEXT, ::SendMessageA(list, LB_GETCURSEL, 0, 0),
                                         reinterpret_cast<LPARAM>(text));
                          style = text;
                      })
                      .Capture("options-dialog")
                      .ChooseCombo(IDC_CONF_UNIT, 3)
                      .SetText(IDC_CONF_LINE_PLUS_NAME, Ansi(u8"ściany_plus"))
                      .SetText(IDC_CONF_AREA_MINUS_NAME, "")
                      .Tick(IDC_OSNAP_HATCH, true)
                      .Click(IDOK)),
              IDOK);
    EXPECT_EQ(measured, "1.000");
    EXPECT_EQ(real, "1.000");
    EXPECT_EQ(factor, "1.000");
    EXPECT_EQ(unit, "cm");
    EXPECT_EQ(precision, "3");
    // Passes only if the list selects the exact entry "Standard" and not the longer "Standard2".
    EXPECT_EQ(style, "Standard") << "found by its whole name, not Standard2";
    // The OK wrote a new record with lengths 1 and 1 and the configured style.
    const CDocumentRecord document = Document();
    EXPECT_EQ(document.GetMeasuredLength(), 1.0);
    EXPECT_EQ(document.GetRealLength(), 1.0);
    EXPECT_EQ(document.GetTextStyle(), "Standard");
    EXPECT_EQ(config().GetUnit(), "m");
    EXPECT_EQ(config().GetDefaultLayerNameLinePlus(), Ansi(u8"ściany_plus").GetString());
    EXPECT_EQ(config().GetDefaultLayerNameAreaMinus(), "") << "stored as typed, empty included";
    EXPECT_EQ(GetSysVarInt("OSNAPHATCH"), 1);
    // The OK must leave no selection sets open and no undo step unclosed.
    EXPECT_EQ(sdshost_open_selection_sets(), 0);
    EXPECT_EQ(sdshost_undo_depth(), 0);
}

// With no record, the measured length is 1, so the factor equals the real length: 2.5 / 1 shows as
// "2.500" and is stored as 2.5.
TEST_F(ConfigurationDlgTest, RealLengthTakesACommaAndRefusesAFourthDecimal)
{
    CString afterComma, afterFourth, factor;
    EXPECT_EQ(Run(DialogScript(IDD_CONFIGURATION)
                      .SetText(IDC_CONF_REAL_LENGTH, "2,5")
                      .Do([&](CDialog& d) { afterComma = ItemText(d, IDC_CONF_REAL_LENGTH); })
                      .SetText(IDC_CONF_REAL_LENGTH, "2.5001")
                      .Do([&](CDialog& d) {
                          afterFourth = ItemText(d, IDC_CONF_REAL_LENGTH);
                          factor = ItemText(d, IDC_CONF_SCALE_FACTOR);
                      })
                      .Click(IDOK)),
              IDOK);
    // The comma is turned into a point. An edit with a fourth decimal is refused, and the field
    // keeps the previous value "2.5".
    EXPECT_EQ(afterComma, "2.5");
    EXPECT_EQ(afterFourth, "2.5");
    EXPECT_EQ(factor, "2.500");
    EXPECT_EQ(Document().GetRealLength(), 2.5);
    EXPECT_EQ(config().GetScaleFactor(), 2.5);
}

TEST_F(ConfigurationDlgTest, APickedSegmentGivesTheMeasuredLengthAndTheHostStaysDisabled)
{
    // A visible popup acts as the parent. The pick is expected to leave the dialog shown and the
    // parent disabled again, as it is under any modal dialog.
    CWnd host;
    ASSERT_TRUE(host.CreateEx(0, "STATIC", "host", WS_POPUP | WS_VISIBLE, CRect(0, 0, 50, 50), nullptr, 0));
    sdshost_queue_point(1, 1, 0);
    sdshost_queue_point(4, 5, 7); // z does not count
    CString measured, factor;
    bool hostEnabled = true, dialogShown = false;
    EXPECT_EQ(Run(DialogScript(IDD_CONFIGURATION)
                      .SetText(IDC_CONF_REAL_LENGTH, "10")
                      .Capture("options-before-segment-pick")
                      .Click(IDC_CONF_PICK_SEGMENT)
                      .Do([&](CDialog& d) {
                          measured = ItemText(d, IDC_CONF_MEASURED_LENGTH);
                          factor = ItemText(d, IDC_CONF_SCALE_FACTOR);
                          hostEnabled = host.IsWindowEnabled() != FALSE;
                          dialogShown = ::IsWindowVisible(d.m_hWnd) != FALSE;
                      })
                      .Capture("options-after-segment-pick")
                      .Click(IDOK),
                  &host),
              IDOK);
    // The points (1,1) and (4,5) are 3 and 4 apart, so the distance is 5. Counting z would give
    // the square root of 74. With a real length of 10, the factor is 10 / 5 = 2.000.
    EXPECT_EQ(measured, "5.000");
    EXPECT_EQ(factor, "2.000");
    EXPECT_FALSE(hostEnabled) << "the host is disabled again under the modal dialog";
    EXPECT_TRUE(dialogShown);
    EXPECT_EQ(Document().GetMeasuredLength(), 5.0);
    EXPECT_EQ(Document().GetRealLength(), 10.0);
    // The printf transcript must contain the first picked point's x and y in that format.
    const std::vector<std::string> printed = hosttest::TranscriptLines("printf");
    EXPECT_NE(std::find(printed.begin(), printed.end(), "1.000000, 1.000000"), printed.end());
    host.DestroyWindow();
}

TEST_F(ConfigurationDlgTest, ACancelledPickChangesNoField)
{
    // Seeded 2 and 3, so the factor shows 3 / 2 = 1.500. A cancel after the first point must leave
    // both fields as they were.
    SeedScale(2, 3);
    sdshost_queue_point(1, 1, 0);
    sdshost_queue_cancel();
    CString measured, factor;
    EXPECT_EQ(Run(DialogScript(IDD_CONFIGURATION)
                      .Click(IDC_CONF_PICK_SEGMENT)
                      .Do([&](CDialog& d) {
                          measured = ItemText(d, IDC_CONF_MEASURED_LENGTH);
                          factor = ItemText(d, IDC_CONF_SCALE_FACTOR);
                      })
                      .Click(IDCANCEL)),
              IDCANCEL);
    EXPECT_EQ(measured, "2.000");
    EXPECT_EQ(factor, "1.500");
}

TEST_F(ConfigurationDlgTest, DoublingTheRealLengthRescalesAreasLengthsNotCountsAndRelabels)
{
    // With 1 and 1, the factor is 1. Setting the real length to 2 makes the factor 2, which scales
    // lengths by 2 and areas by 2 × 2 = 4.
    SeedScale(1, 1);
    // A rectangle 2 by 3 whose value 6 is their product. After the OK it holds 6 × 4 = 24.
    const CSdsBlockInst area = PlaceWithLabels(ObjectOf(OBJECT_KIND_RECT_AREA, 6, {Param(kM, 2), Param(kM, 3)}), 0);
    // The polyline length 5 becomes 5 × 2 = 10.
    const CSdsBlockInst length = PlaceWithLabels(ObjectOf(OBJECT_KIND_POLYLINE_LENGTH, 5, {Param(kM, 5)}), 10);
    // A count is not scaled and keeps its value 3.
    const CSdsBlockInst count =
        PlaceWithLabels(ObjectOf(OBJECT_KIND_POINT_COUNT, 3, {Param(PARAM_TYPE_NUMBER, 0, "1A")}), 20);
    // Precision 2 makes the rebuilt labels start with "24.00" and "10.00".
    config().SetPrecision("2");
    EXPECT_EQ(Run(DialogScript(IDD_CONFIGURATION).SetText(IDC_CONF_REAL_LENGTH, "2").Click(IDOK)), IDOK);
    EXPECT_EQ(StoredObject(area).GetValue(), 24.0);
    EXPECT_EQ(StoredObject(length).GetValue(), 10.0);
    EXPECT_EQ(StoredObject(count).GetValue(), 3.0);
    // find returning 0 means the label begins with the number, whatever unit text follows it.
    EXPECT_EQ(ValueLabel(area).find("24.00"), 0u) << ValueLabel(area);
    EXPECT_EQ(ValueLabel(length).find("10.00"), 0u) << ValueLabel(length);
    EXPECT_EQ(config().GetScaleFactor(), 2.0);
    EXPECT_EQ(sdshost_open_selection_sets(), 0) << "every whole-drawing set is freed";
}

TEST_F(ConfigurationDlgTest, OnlyColoursOrTheStyleChangedRescaleNothing)
{
    SeedScale(1, 1);
    const CSdsBlockInst area = PlaceWithLabels(ObjectOf(OBJECT_KIND_RECT_AREA, 6, {Param(kM, 2), Param(kM, 3)}), 0);
    // Two scripts are queued in the order the dialogs open: the colour button of the options
    // dialog opens the colour-index dialog, which plays the second script.
    driver.Expect(DialogScript(IDD_CONFIGURATION)
                      .Do([](CDialog& d) {
                          ::SendDlgItemMessageA(d.m_hWnd, IDC_CONF_TEXT_STYLES, LB_SELECTSTRING, -1,
                                                reinterpret_cast<LPARAM>("Opisy"));
                      })
                      .Click(IDC_CONF_AREA_PLUS_COLOR)
                      .Click(IDOK));
    driver.Expect(DialogScript(IDD_COLOR_INDEX).SetText(IDC_COLOR_INDEX, "44").Click(IDOK));
    // Built directly rather than through Run, so that the dirty flags can be read after DoModal
    // returns.
    CConfigurationDlg dlg;
    EXPECT_EQ(dlg.DoModal(), IDOK);
    // Neither a style change nor a colour change sets the label or scale flags, so the OK rebuilds
    // no label and rescales no object.
    EXPECT_EQ(dlg.m_labelsDirty, 0);
    EXPECT_EQ(dlg.m_scaleDirty, 0);
    EXPECT_EQ(config().GetColorAreaPlus(), 44);
    EXPECT_EQ(config().GetTextStyle(), "Opisy");
    EXPECT_EQ(ValueLabel(area), "v") << "no label rebuilt";
}

// A refused input: its name for messages, the measured length seeded in the record, and the
// real-length text typed into the field.
struct BadInput
{
    const char* what;
    double measured;
    const char* real;
};

// Each case makes the OK show a box and leave the dialog open; the Cancel that follows ends it. An
// empty real length is refused the same way as 0, and 0.0001 falls below the 0.0005 limit.
TEST_F(ConfigurationDlgTest, BadScalesAreRefusedAndKeepEverythingElse)
{
    const BadInput cases[] = {
        {"real 0", 1, "0"},
        {"real empty", 1, ""},
        {"measured 0", 0, "2"},
        {"measured below 0.0005", 0.0001, "2"},
    };
    for (const BadInput& c : cases)
    {
        // The record's real length is seeded as 1, so any write from the refused OK would show up
        // in the check below.
        SeedScale(c.measured, 1);
        config().SetUnit("m");
        bool open = false;
        // Unit index 0 is chosen before the refused OK. The configuration must still say "m", so a
        // refused OK stores none of the options either.
        EXPECT_EQ(Run(DialogScript(IDD_CONFIGURATION)
                          .ChooseCombo(IDC_CONF_UNIT, 0)
                          .SetText(IDC_CONF_REAL_LENGTH, c.real)
                          .Click(IDOK)
                          .Do([&](CDialog& d) { open = ::IsWindowVisible(d.m_hWnd) != FALSE; })
                          .Click(IDCANCEL)),
                  IDCANCEL)
            << c.what;
        EXPECT_TRUE(open) << c.what;
        EXPECT_EQ(Document().GetRealLength(), 1.0) << c.what;
        EXPECT_EQ(config().GetUnit(), "m") << c.what;
        EXPECT_EQ(GetSysVarInt("OSMODE"), 35) << c.what;
    }
    // Exactly one box per case, and every box carries the same text.
    ASSERT_EQ(driver.Boxes().size(), std::size(cases));
    for (const std::string& box : driver.Boxes())
        EXPECT_EQ(box, Ansi(u8"Współczynnik skalowania nie może być równy 0!").GetString());
}

// An extra item makes the stored record differ from what the record reader expects. The OK must
// then show the not-written message, stay open and leave the record's type string as it was.
TEST_F(ConfigurationDlgTest, ADamagedDocumentRecordIsNeverWrittenOver)
{
    SeedScale(1, 1);
    CSdsDictionary namedObjects = GetNamedObjectsDictionary();
    CSdsRecord stored;
    ASSERT_TRUE(stored.ReadFromDictionary(TAKEOFF_RECORD_KEY, namedObjects));
    stored.Add(std::string("stray")); // an item the record does not have
    stored.WriteToDictionary(TAKEOFF_RECORD_KEY, namedObjects);
    // The OK does not close the dialog here, which is why the script ends with Cancel.
    EXPECT_EQ(Run(DialogScript(IDD_CONFIGURATION).SetText(IDC_CONF_REAL_LENGTH, "3").Click(IDOK).Click(IDCANCEL)),
              IDCANCEL);
    ASSERT_EQ(driver.Boxes().size(), 1u);
    EXPECT_EQ(driver.Boxes()[0], LoadDialogString(IDS_RECORD_NOT_WRITTEN).GetString());
    CSdsRecord after;
    ASSERT_TRUE(after.ReadFromDictionary(TAKEOFF_RECORD_KEY, namedObjects));
    EXPECT_EQ(after.GetTypeString(), stored.GetTypeString()) << "the record stays as it was";
}

// The restyle button acts at once: neither the relabelled text nor the stored relabel style is
// undone by the Cancel.
TEST_F(ConfigurationDlgTest, RestylingAllLabelsStaysAfterCancel)
{
    const CSdsBlockInst area = PlaceWithLabels(ObjectOf(OBJECT_KIND_RECT_AREA, 6, {Param(kM, 2), Param(kM, 3)}), 0);
    EXPECT_EQ(Run(DialogScript(IDD_CONFIGURATION)
                      .Do([](CDialog& d) {
                          ::SendDlgItemMessageA(d.m_hWnd, IDC_CONF_TEXT_STYLES, LB_SELECTSTRING, -1,
                                                reinterpret_cast<LPARAM>("Opisy"));
                      })
                      .Click(IDC_CONF_CHANGE_ALL_LABELS)
                      .Click(IDCANCEL)),
              IDCANCEL);
    CSdsText label;
    ASSERT_TRUE(OpenTypedByHandle(StoredObject(area).GetValueLabelHandle(), label));
    EXPECT_EQ(label.GetStyleName(), "Opisy");
    // Ten times the fixed height 0.5 set up for "Opisy" gives 5.0.
    EXPECT_EQ(label.GetHeight(), 5.0) << "ten times the style's fixed height";
    EXPECT_EQ(label.GetRotation(), 0.25) << "the style's oblique angle";
    EXPECT_EQ(config().GetRelabelTextStyle(), "Opisy");
    EXPECT_EQ(sdshost_open_selection_sets(), 0);
}
} // namespace

namespace
{
// "Brak", "Nieznany" and "Poprzedni" are not styles of the drawing, and "c" is not an entry of the
// unit list. Nothing is selected, so restyling and OK leave the labels and the stored style alone.
TEST_F(ConfigurationDlgTest, WithoutAStyleOrAListedUnitOkAndRestylingLeaveThemAlone)
{
    SeedScale(1, 1);
    const CSdsBlockInst area = PlaceWithLabels(ObjectOf(OBJECT_KIND_RECT_AREA, 6, {Param(kM, 2), Param(kM, 3)}), 0);
    CSdsText label;
    ASSERT_TRUE(OpenTypedByHandle(StoredObject(area).GetValueLabelHandle(), label));
    // The label's style is kept from before the dialog runs, so the restyle can be shown to have
    // changed nothing.
    const std::string labelStyle = label.GetStyleName();
    config().SetTextStyle("Brak");
    config().SetDefaultTextStyle("Nieznany");
    config().SetRelabelTextStyle("Poprzedni");
    config().SetUnit("c");
    int selectedStyle = 0, selectedUnit = 0;
    EXPECT_EQ(Run(DialogScript(IDD_CONFIGURATION)
                      .Do([&](CDialog& d) {
                          selectedStyle = static_cast<int>(
                              ::SendDlgItemMessageA(d.m_hWnd, IDC_CONF_TEXT_STYLES, LB_GETCURSEL, 0, 0));
                          selectedUnit =
                              static_cast<int>(::SendDlgItemMessageA(d.m_hWnd, IDC_CONF_UNIT, CB_GETCURSEL, 0, 0));
                      })
                      .Click(IDC_CONF_CHANGE_ALL_LABELS)
                      .Click(IDOK)),
              IDOK);
    EXPECT_EQ(selectedStyle, LB_ERR);
    EXPECT_EQ(selectedUnit, CB_ERR) << "\"c\" is no unit of the list, not a prefix of \"cm\"";
    EXPECT_EQ(config().GetTextStyle(), "Brak");
    EXPECT_EQ(config().GetRelabelTextStyle(), "Poprzedni");
    // An empty selection in the unit box is stored as an empty string, not as the old "c".
    EXPECT_EQ(config().GetUnit(), "") << "a unit without selection is stored empty";
    EXPECT_EQ(Document().GetTextStyle(), "Standard") << "the record keeps its style";
    ASSERT_TRUE(OpenTypedByHandle(StoredObject(area).GetValueLabelHandle(), label));
    EXPECT_EQ(label.GetStyleName(), labelStyle);
}
} // namespace

namespace
{
// A host failure while the labels are restyled leaves every label as it was.
TEST_F(ConfigurationDlgTest, RestylingIsAllOrNothing)
{
    const CSdsBlockInst area = PlaceWithLabels(ObjectOf(OBJECT_KIND_RECT_AREA, 6, {Param(kM, 2), Param(kM, 3)}), 0);
    std::vector<std::string> before;
    // Snapshots of the four label entities, found by the handles stored in the object's record.
    const CObjectRecord record = StoredObject(area);
    const CString handles[] = {record.GetNameLabelHandle(), record.GetDescriptionLabelHandle(),
                               record.GetMeasureLabelHandle(), record.GetValueLabelHandle()};
    for (const CString& handle : handles)
        before.push_back(hosttest::Describe(hosttest::ByHandle(handle.GetString())));
    EXPECT_EQ(Run(DialogScript(IDD_CONFIGURATION)
                      .Do([](CDialog& d) {
                          ::SendDlgItemMessageA(d.m_hWnd, IDC_CONF_TEXT_STYLES, LB_SELECTSTRING, -1,
                                                reinterpret_cast<LPARAM>("Opisy"));
                          // Queued inside the script so that the failures apply to the calls the
                          // restyle makes, not to calls made earlier.
                          hosttest::FailNext("sds_entmod_ex", SDS_OK);
                          hosttest::FailNext("sds_entmod_ex", SDS_OK);
                          hosttest::FailNext("sds_entmod_ex", SDS_OK);
                          hosttest::FailNext("sds_entmod_ex", SDS_OK);
                          hosttest::FailNext("sds_entmod_ex", SDS_ERROR);
                      })
                      .Click(IDC_CONF_CHANGE_ALL_LABELS)
                      .Click(IDCANCEL)),
              IDCANCEL);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(hosttest::Describe(hosttest::ByHandle(handles[i].GetString())), before[i]) << i;
    // One box reports the failure, and the dialog stays open for the Cancel.
    EXPECT_EQ(driver.Boxes().size(), 1u) << "the failure is reported";
}
} // namespace

namespace
{
// A record whose measured length reads as 0 gives no old factor: the new
// segment is stored, the values stay as they are.
TEST_F(ConfigurationDlgTest, AnUnusableOldFactorSkipsTheRescaling)
{
    // Measured 0 gives no old factor. The new segment, 2 picked as 4, is stored, and the area
    // keeps 6 instead of being scaled.
    SeedScale(0, 1);
    const CSdsBlockInst area = PlaceWithLabels(ObjectOf(OBJECT_KIND_RECT_AREA, 6, {Param(kM, 2), Param(kM, 3)}), 0);
    EXPECT_EQ(PickSegmentOfTwoAsFour(), IDOK);
    EXPECT_EQ(Document().GetMeasuredLength(), 2.0);
    EXPECT_EQ(Document().GetRealLength(), 4.0);
    EXPECT_EQ(StoredObject(area).GetValue(), 6.0);
    // The new factor is 4 / 2 = 2 even though no object was rescaled.
    EXPECT_EQ(config().GetScaleFactor(), 2.0);
}

// A stored segment the scale rule refuses (a ratio too small or negative)
// scaled nothing: the objects were made with 1.0, so no ratio to it is
// applied, and the object keeps its value and its sign.
TEST_F(ConfigurationDlgTest, AStoredFactorTheScaleRuleRefusesRescalesNothing)
{
    const struct
    {
        const char* what;
        double measured, real;
    } cases[] = {{"0.0005", 2, 0.001}, {"negative", 1, -2}};
    for (const auto& c : cases)
    {
        // Each case seeds its own record and object. Only the object placed in this pass is
        // checked.
        SeedScale(c.measured, c.real);
        const CSdsBlockInst area = PlaceWithLabels(ObjectOf(OBJECT_KIND_RECT_AREA, 6, {Param(kM, 2), Param(kM, 3)}), 0);
        EXPECT_EQ(PickSegmentOfTwoAsFour(), IDOK) << c.what;
        EXPECT_EQ(StoredObject(area).GetValue(), 6.0) << c.what;
        EXPECT_EQ(config().GetScaleFactor(), 2.0) << c.what;
    }
}

// The snap settings are written once the options and the scale are stored
// and their undo step closed: one the host refuses stays as it was and is
// named to the user, the other is still written, and the dialog ends with
// the options kept.
TEST_F(ConfigurationDlgTest, ARefusedSnapSettingIsToldAndTheOptionsStayStored)
{
    SeedScale(1, 1);
    const CSdsBlockInst area = PlaceWithLabels(ObjectOf(OBJECT_KIND_RECT_AREA, 6, {Param(kM, 2), Param(kM, 3)}), 0);
    const std::string modes = LoadDialogString(IDS_SNAP_MODES_SETTING).GetString();
    const std::string hatch = LoadDialogString(IDS_SNAP_HATCH_SETTING).GetString();
    // The node mode and snapping to hatches ticked, the real length doubled;
    // the host's answers to the writes of the OK, counted in a clean run.
    const auto play = [&](const std::function<void()>& atOk) {
        return Run(DialogScript(IDD_CONFIGURATION)
                       .Tick(IDC_OSNAP_NODE, true)
                       .Tick(IDC_OSNAP_HATCH, true)
                       .SetText(IDC_CONF_REAL_LENGTH, "2")
                       .Do([&](CDialog&) { atOk(); })
                       .Click(IDOK));
    };
    sdshost_keep_drawing(0);
    // Transcript lines from before the clean run are skipped, so only the system-variable writes
    // of this OK are counted.
    const size_t traced = hosttest::TranscriptLines("call").size();
    ASSERT_EQ(play([] { sdshost_trace_calls(1); }), IDOK);
    sdshost_trace_calls(0);
    const std::vector<std::string> calls = hosttest::TranscriptLines("call");
    const size_t writes = static_cast<size_t>(
        std::count(calls.begin() + static_cast<std::ptrdiff_t>(traced), calls.end(), std::string("sds_setvar")));
    // The OSMODE and OSNAPHATCH writes are the last two of the OK, so every earlier write gets an
    // OK answer below.
    ASSERT_GE(writes, 2u) << "OSMODE and OSNAPHATCH are the OK's last writes";
    ASSERT_TRUE(driver.Boxes().empty());

    const struct
    {
        bool modesRefused, hatchRefused;
        std::string told; // the names in the one box, empty for no box
    } cases[] = {
        {false, false, ""},
        {true, false, modes},
        {false, true, hatch},
        {true, true, modes + ", " + hatch},
    };
    for (const auto& c : cases)
    {
        const std::string what = std::string(c.modesRefused ? "OSMODE" : "-") + (c.hatchRefused ? " OSNAPHATCH" : " -");
        // Resets the drawing and the configuration each pass, so every case starts from 35, 0 and
        // a factor of 1.
        sdshost_keep_drawing(1);
        sdshost_set_sysvar_int("OSMODE", 35);
        sdshost_set_sysvar_int("OSNAPHATCH", 0);
        config().SetScaleFactor(1.0);
        // Boxes from earlier passes are counted first, so only the box of this run is checked.
        const size_t boxes = driver.Boxes().size();
        EXPECT_EQ(play([&] {
                      // Answers writes-2 earlier writes with SDS_OK. With writes = 3, only i = 1
                      // runs, and the next two answers reach OSMODE and then OSNAPHATCH.
                      for (size_t i = 1; i + 2 <= writes; ++i)
                          sdshost_fail_next("sds_setvar", SDS_OK);
                      sdshost_fail_next("sds_setvar", c.modesRefused ? SDS_REJECT : SDS_OK);
                      sdshost_fail_next("sds_setvar", c.hatchRefused ? SDS_REJECT : SDS_OK);
                  }),
                  IDOK)
            << what << ": the dialog ends with the options kept";
        // A refused write leaves the seeded 35, while an accepted one stores 35 | 8.
        EXPECT_EQ(GetSysVarInt("OSMODE"), c.modesRefused ? 35 : 35 | 8) << what;
        EXPECT_EQ(GetSysVarInt("OSNAPHATCH"), c.hatchRefused ? 0 : 1) << what;
        // The scale, the record and the rescaled area (6 × 2 × 2 = 24) are stored whatever the
        // host answers to the snap writes.
        EXPECT_EQ(config().GetScaleFactor(), 2.0) << what;
        EXPECT_EQ(Document().GetRealLength(), 2.0) << what;
        EXPECT_EQ(StoredObject(area).GetValue(), 24.0) << what;
        EXPECT_EQ(sdshost_undo_depth(), 0) << what;
        if (c.told.empty())
        {
            EXPECT_EQ(driver.Boxes().size(), boxes) << what;
            continue;
        }
        ASSERT_EQ(driver.Boxes().size(), boxes + 1) << what;
        const std::string& box = driver.Boxes().back();
        // The box names the refused settings after a colon and ends with a point. Both are named,
        // joined by a comma, when both writes are refused.
        EXPECT_NE(box.find(": " + c.told + "."), std::string::npos) << what << ": " << box;
        // The box must not contain this word.
        EXPECT_EQ(box.find(Ansi(u8"nieoczekiwany").GetString()), std::string::npos) << what << ": " << box;
    }
}

// A snap setting the host will not give when the dialog opens stays the
// host's: the user is told which, its controls cannot be changed, and OK
// stores the options without putting unticked boxes over that setting.
TEST_F(ConfigurationDlgTest, ASnapSettingTheHostWillNotGiveIsNeverWrittenOver)
{
    SeedScale(1, 1);
    const std::string modes = LoadDialogString(IDS_SNAP_MODES_SETTING).GetString();
    const std::string hatch = LoadDialogString(IDS_SNAP_HATCH_SETTING).GetString();
    // the dialog reads OSMODE, then OSNAPHATCH, as it opens
    const struct
    {
        bool modesRefused, hatchRefused;
        std::string told; // the names in the one box, empty for no box
    } cases[] = {
        {true, false, modes},
        {false, true, hatch},
        {true, true, modes + ", " + hatch},
    };
    for (const auto& c : cases)
    {
        const std::string what = std::string(c.modesRefused ? "OSMODE" : "-") + (c.hatchRefused ? " OSNAPHATCH" : " -");
        sdshost_set_sysvar_int("OSMODE", 35);
        // OSNAPHATCH is seeded as 1 this time, so an unticked hatch box written over it would show
        // as 0.
        sdshost_set_sysvar_int("OSNAPHATCH", 1);
        config().SetScaleFactor(1.0);
        const size_t boxes = driver.Boxes().size();
        // The answers are consumed in the order the dialog reads the variables as it opens.
        hosttest::FailNext("sds_getvar", c.modesRefused ? SDS_REJECT : SDS_OK);
        hosttest::FailNext("sds_getvar", c.hatchRefused ? SDS_REJECT : SDS_OK);
        bool modesOpen = false, hatchOpen = false;
        EXPECT_EQ(Run(DialogScript(IDD_CONFIGURATION)
                          .Do([&](CDialog& d) {
                              // Either snap control being enabled counts as the mode controls
                              // being open.
                              modesOpen = Enabled(d, IDC_OSNAP_END) || Enabled(d, IDC_OSNAP_OFF);
                              hatchOpen = Enabled(d, IDC_OSNAP_HATCH);
                              if (c.modesRefused && c.hatchRefused)
                                  afxtest::CaptureWindow(d.m_hWnd).Save("options-snap-settings-not-read");
                          })
                          .SetText(IDC_CONF_REAL_LENGTH, "2")
                          .Click(IDOK)),
                  IDOK)
            << what;
        EXPECT_EQ(modesOpen, !c.modesRefused) << what;
        EXPECT_EQ(hatchOpen, !c.hatchRefused) << what;
        // Both variables keep their seeded values. A refused setting is not written over, and an
        // unrefused one is written back unchanged.
        EXPECT_EQ(GetSysVarInt("OSMODE"), 35) << what;
        EXPECT_EQ(GetSysVarInt("OSNAPHATCH"), 1) << what;
        EXPECT_EQ(config().GetScaleFactor(), 2.0) << what << ": the other options are stored";
        ASSERT_EQ(driver.Boxes().size(), boxes + 1) << what;
        const std::string& box = driver.Boxes().back();
        EXPECT_NE(box.find(": " + c.told + "."), std::string::npos) << what << ": " << box;
        EXPECT_EQ(box.find(Ansi(u8"nieoczekiwany").GetString()), std::string::npos) << what << ": " << box;
        // The OK of this pass stored a real length of 2, so the record is put back to 1 and 1 for
        // the next case.
        SeedScale(1, 1);
    }
}

// The layers manager opened from the options: "Wybierz" there sets the
// current pair at once, whatever the options end with.
TEST_F(ConfigurationDlgTest, TheLayersManagerOpensOverTheOptions)
{
    // One plus and one minus linear layer, so the manager has a single pair, at index 0.
    CTakeoffLayers().AddTakeoffLayer("a_plus", 1, TAKEOFF_KIND_LINEAR, LAYER_SIGN_PLUS, 0);
    CTakeoffLayers().AddTakeoffLayer("a_minus", 2, TAKEOFF_KIND_LINEAR, LAYER_SIGN_MINUS, 0);
    // The options script opens the manager and then cancels. The manager's script selects pair 0
    // and confirms it.
    driver.Expect(DialogScript(IDD_CONFIGURATION).Click(IDC_CONF_LAYERS_MANAGER).Click(IDCANCEL));
    driver.Expect(DialogScript(IDD_LAYERS_MANAGER)
                      .Do([](CDialog& d) { static_cast<CLayersManagerDlg&>(d).Grid().SelectPair(0); })
                      .Click(IDOK));
    CConfigurationDlg dlg;
    // The options dialog itself ends with Cancel, yet the pair chosen in the manager is already
    // the current one.
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(config().GetCurrentLayerLinePlus(), "a_plus");
    EXPECT_EQ(config().GetCurrentLayerLineMinus(), "a_minus");
}
} // namespace

namespace
{
// Each program option in the control the template gives it: what the
// control shows when the dialog opens is that option, and what the user
// leaves in the control is what OK stores in it.
TEST_F(ConfigurationDlgTest, EachOptionShowsInItsOwnControlAndOkStoresWhatThatControlHolds)
{
    // Each row ties a name control to its configuration getter and setter, so one loop can both
    // seed and check every option.
    const struct
    {
        int control;
        std::string (CConfiguration::*get)() const;
        void (CConfiguration::*set)(std::string);
    } names[] = {
        {IDC_CONF_LINE_PLUS_NAME, &CConfiguration::GetDefaultLayerNameLinePlus,
         &CConfiguration::SetDefaultLayerNameLinePlus},
        {IDC_CONF_LINE_MINUS_NAME, &CConfiguration::GetDefaultLayerNameLineMinus,
         &CConfiguration::SetDefaultLayerNameLineMinus},
        {IDC_CONF_AREA_PLUS_NAME, &CConfiguration::GetDefaultLayerNameAreaPlus,
         &CConfiguration::SetDefaultLayerNameAreaPlus},
        {IDC_CONF_AREA_MINUS_NAME, &CConfiguration::GetDefaultLayerNameAreaMinus,
         &CConfiguration::SetDefaultLayerNameAreaMinus},
        {IDC_CONF_VOLUME_PLUS_NAME, &CConfiguration::GetDefaultLayerNameVolumePlus,
         &CConfiguration::SetDefaultLayerNameVolumePlus},
        {IDC_CONF_VOLUME_MINUS_NAME, &CConfiguration::GetDefaultLayerNameVolumeMinus,
         &CConfiguration::SetDefaultLayerNameVolumeMinus},
    };
    // Ticked in this order: the value line is back on before the unit's turn.
    const struct
    {
        int control;
        bool (CConfiguration::*get)() const;
        void (CConfiguration::*set)(bool);
        bool before;
    } flags[] = {
        {IDC_CONF_TEXT_NAME, &CConfiguration::GetTextName, &CConfiguration::SetTextName, true},
        {IDC_CONF_TEXT_DESCRIPTION, &CConfiguration::GetTextDescription, &CConfiguration::SetTextDescription, false},
        {IDC_CONF_TEXT_MEASURE, &CConfiguration::GetTextMeasure, &CConfiguration::SetTextMeasure, true},
        {IDC_CONF_TEXT_VALUE, &CConfiguration::GetTextMeasureValue, &CConfiguration::SetTextMeasureValue, false},
        {IDC_CONF_TEXT_UNIT, &CConfiguration::GetTextUnit, &CConfiguration::SetTextUnit, true},
    };
    const struct
    {
        int control;
        int (CConfiguration::*get)() const;
        void (CConfiguration::*set)(int);
    } colors[] = {
        {IDC_CONF_LINE_PLUS_COLOR, &CConfiguration::GetColorLinePlus, &CConfiguration::SetColorLinePlus},
        {IDC_CONF_LINE_MINUS_COLOR, &CConfiguration::GetColorLineMinus, &CConfiguration::SetColorLineMinus},
        {IDC_CONF_AREA_PLUS_COLOR, &CConfiguration::GetColorAreaPlus, &CConfiguration::SetColorAreaPlus},
        {IDC_CONF_AREA_MINUS_COLOR, &CConfiguration::GetColorAreaMinus, &CConfiguration::SetColorAreaMinus},
        {IDC_CONF_VOLUME_PLUS_COLOR, &CConfiguration::GetColorVolumePlus, &CConfiguration::SetColorVolumePlus},
        {IDC_CONF_VOLUME_MINUS_COLOR, &CConfiguration::GetColorVolumeMinus, &CConfiguration::SetColorVolumeMinus},
    };
    // Distinct old and new names per row, so a value landing in the wrong control fails the check.
    auto nameBefore = [](size_t i) { return "stara_" + std::to_string(i); };
    auto nameAfter = [](size_t i) { return "nowa_" + std::to_string(i); };
    // The row at index i starts with colour 11 + i and is given 41 + i. For example, the area-plus
    // row goes from 13 to 43.
    const int firstColorBefore = 11, firstColorAfter = 41;

    config().SetUnit("km");
    config().SetPrecision("4");
    config().SetHatchingType(HATCH_ICAD_ISO02W100);
    for (size_t i = 0; i < std::size(names); ++i)
        (config().*names[i].set)(nameBefore(i));
    for (const auto& flag : flags)
        (config().*flag.set)(flag.before);
    for (size_t i = 0; i < std::size(colors); ++i)
        (config().*colors[i].set)(firstColorBefore + static_cast<int>(i));

    std::vector<std::string> shownNames;
    std::vector<bool> shownFlags;
    std::vector<COLORREF> shownFaces;
    CString shownUnit, shownPrecision, shownHatch;
    DialogScript script(IDD_CONFIGURATION);
    // The reads come first in the script, so they record what the dialog shows before any of the
    // changes below.
    script.Do([&](CDialog& d) {
        shownUnit = ItemText(d, IDC_CONF_UNIT);
        shownPrecision = ItemText(d, IDC_CONF_PRECISION);
        shownHatch = ItemText(d, IDC_CONF_HATCH_TYPE);
        for (const auto& name : names)
            shownNames.push_back(ItemText(d, name.control).GetString());
        for (const auto& flag : flags)
            shownFlags.push_back(Checked(d, flag.control));
        for (const auto& color : colors)
        {
            // Null when the control is not attached to a CColorControl. CLR_INVALID then makes the
            // face check fail.
            auto* face = dynamic_cast<CColorControl*>(CWnd::FromHandlePermanent(::GetDlgItem(d.m_hWnd, color.control)));
            shownFaces.push_back(face ? face->m_normalFace : CLR_INVALID);
        }
    });
    // Unit index 1 stores "cm", precision index 0 stores "0", and hatch index 4 stores
    // HATCH_STIPPLE, as checked after the OK.
    script.ChooseCombo(IDC_CONF_UNIT, 1).ChooseCombo(IDC_CONF_PRECISION, 0).ChooseCombo(IDC_CONF_HATCH_TYPE, 4);
    for (size_t i = 0; i < std::size(names); ++i)
        script.SetText(names[i].control, nameAfter(i).c_str());
    for (const auto& flag : flags)
        script.Tick(flag.control, !flag.before);
    // Each click opens the colour-index dialog, which plays the next of the scripts queued below,
    // in the order of the rows.
    for (const auto& color : colors)
        script.Click(color.control);
    // The options script is queued first because its dialog opens first. The six colour scripts
    // follow in the order of the clicks.
    driver.Expect(script.Click(IDOK));
    for (size_t i = 0; i < std::size(colors); ++i)
        driver.Expect(DialogScript(IDD_COLOR_INDEX)
                          .SetText(IDC_COLOR_INDEX, std::to_string(firstColorAfter + static_cast<int>(i)).c_str())
                          .Click(IDOK));
    CConfigurationDlg dlg;
    EXPECT_EQ(dlg.DoModal(), IDOK);

    EXPECT_EQ(shownUnit, "km");
    EXPECT_EQ(shownPrecision, "4");
    // The stored hatch type appears in the box under its name.
    EXPECT_EQ(shownHatch, "ICAD_ISO02W100");
    EXPECT_EQ(config().GetUnit(), "cm");
    EXPECT_EQ(config().GetPrecision(), "0");
    EXPECT_EQ(config().GetHatchingType(), HATCH_STIPPLE);
    ASSERT_EQ(shownNames.size(), std::size(names));
    for (size_t i = 0; i < std::size(names); ++i)
    {
        EXPECT_EQ(shownNames[i], nameBefore(i)) << names[i].control;
        EXPECT_EQ((config().*names[i].get)(), nameAfter(i)) << names[i].control;
    }
    ASSERT_EQ(shownFlags.size(), std::size(flags));
    for (size_t i = 0; i < std::size(flags); ++i)
    {
        EXPECT_EQ(shownFlags[i], flags[i].before) << flags[i].control;
        EXPECT_EQ((config().*flags[i].get)(), !flags[i].before) << flags[i].control;
    }
    ASSERT_EQ(shownFaces.size(), std::size(colors));
    for (size_t i = 0; i < std::size(colors); ++i)
    {
        const int before = firstColorBefore + static_cast<int>(i);
        // The button face shows the RGB value of the colour index it was seeded with.
        EXPECT_EQ(shownFaces[i], static_cast<COLORREF>(sds_getrgbvalue(before))) << colors[i].control;
        EXPECT_EQ((config().*colors[i].get)(), firstColorAfter + static_cast<int>(i)) << colors[i].control;
    }
}
} // namespace
