// The export dialog on real windows over the stand-in host's drawing: the
// rows collected from the drawing, the grid's choice boxes and their rules,
// Delete, the moves, tick-all, and the files it writes.
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "ExportDlg.h"
#include "Markup.h"
#include "ObjectDialogFixture.h"
#include "ReplacingFileWriter.h"
#include "ScriptedNewObject.h"
#include "SdsRecord.h"
#include "SdsText.h"
#include "TakeoffRecordStorage.h"
#include "Windows1250.h"
#include "XlsWorkbook.h"

using afxtest::DialogScript;

// Defined in this test program so the dialogs' code links; it starts out null.
std::unique_ptr<CConfiguration> g_testConfiguration;

namespace
{
// The dialog with its insides in reach of the tests.
class TestExportDlg : public CExportDlg
{
public:
    using CExportDlg::m_baseIndexLists;
    using CExportDlg::m_baseRows;
    using CExportDlg::m_grid;
    using CExportDlg::m_lists;
};

// Every user parameter gets a description beginning "opis", which the XML test searches for to see
// that descriptions were left out. Its expression is always "1+1" and its unit defaults to "m".
CExtraParameterRecord UserParam(const char* name, double value, const char* unit = "m")
{
    CExtraParameterRecord p = Param(PARAM_TYPE_USER, value, name);
    p.SetDescription(CString("opis ") + name);
    p.SetExpression("1+1");
    p.SetUnit(unit);
    return p;
}

// Every object is built with value 2.5 and unit "m2". Its name goes through Ansi, as the expected
// grid texts do, so Polish letters compare equal. Its description also contains "opis".
CObjectRecord Object(int kind, const char* utf8Name, const char* list,
                     std::initializer_list<CExtraParameterRecord> params)
{
    CObjectRecord r = ObjectOf(kind, 2.5, params);
    r.SetName(Ansi(utf8Name));
    r.SetDescription(Ansi("opis obiektu"));
    r.SetListName(list);
    r.SetUnit("m2");
    return r;
}

// Reads a cell's text through the grid's CopyCellText; column -1 is the row heading, 0 the name.
std::string Text(TestExportDlg& d, int column, int row)
{
    CString text;
    d.m_grid.CopyCellText(column, row, &text);
    return text.GetString();
}

class ExportDialogTest : public ObjectDialogTest
{
protected:
    // The take-off of the main list "*": a wall with two user parameters and
    // a height, two counts sharing a number name, a count lacking its number
    // parameter, a door; one object on another list.
    void PlaceDrawing()
    {
        // The height parameter "h" is expected to add no child row; only the user parameters
        // become rows 1.1 and 1.2.
        PlaceObject(Object(OBJECT_KIND_RECT_AREA, "Ściana", "*",
                           {UserParam("Tynk", 2.0), Param(PARAM_TYPE_HEIGHT, 3.0, "h"), UserParam("Farba", 4.0)}));
        PlaceObject(Object(OBJECT_KIND_POINT_COUNT, "Słupek", "*", {Param(PARAM_TYPE_NUMBER, 2.0, "N1")}));
        PlaceObject(Object(OBJECT_KIND_POINT_COUNT, "Słupek bis", "*", {Param(PARAM_TYPE_NUMBER, 2.0, "N1")}));
        PlaceObject(Object(OBJECT_KIND_POINT_COUNT, "Zły", "*", {}));
        PlaceObject(Object(OBJECT_KIND_RECT_AREA, "Drzwi", "*", {UserParam("Klamka", 1.0, "szt.")}));
        PlaceObject(Object(OBJECT_KIND_RECT_AREA, "Dachówka", "Dach", {}));
        CDocumentRecord record;
        // Written to the document record so the dialog's list box offers "*" and "Dach".
        record.m_listNames = {"*", "Dach"};
        EXPECT_TRUE(record.WriteToDrawing());
    }

    // Runs the dialog with the steps, then closes it.
    void Run(std::function<void(TestExportDlg&)> steps, const char* picture = nullptr)
    {
        // driver.Expect must be called before DoModal, because the script is played inside the
        // modal loop. The steps run once the dialog is up, then the optional capture, then Cancel,
        // so DoModal must return IDCANCEL.
        TestExportDlg dialog;
        DialogScript script(IDD_EXPORT_DIALOG);
        script.Do([&](CDialog&) { steps(dialog); });
        if (picture)
            script.Capture(picture);
        script.Click(IDCANCEL);
        driver.Expect(script);
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    }

    static std::vector<std::string> Headings(TestExportDlg& d)
    {
        std::vector<std::string> out;
        for (int r = 0; r < d.m_grid.GetRowCount(); ++r)
            out.push_back(Text(d, -1, r));
        return out;
    }
    static std::vector<std::string> Names(TestExportDlg& d)
    {
        std::vector<std::string> out;
        for (int r = 0; r < d.m_grid.GetRowCount(); ++r)
            out.push_back(Text(d, 0, r));
        return out;
    }
    // Column -2 holds each row's tick box; each row adds '1' when ticked and '0' otherwise.
    static std::string Ticks(TestExportDlg& d)
    {
        std::string out;
        for (int r = 0; r < d.m_grid.GetRowCount(); ++r)
            out += d.m_grid.GetCheck(-2, r) ? '1' : '0';
        return out;
    }
    static void Click(TestExportDlg& d, int column, int row)
    {
        // As the check-box type does: the new value is stored, then the grid is told.
        CUGCell cell;
        d.m_grid.ReadStoredCell(column, row, &cell);
        // Flips the stored number: any nonzero value becomes 0 and 0 becomes 1.
        const int value = static_cast<int>(cell.GetNumberValue()) ? 0 : 1;
        cell.SetNumberValue(value);
        d.m_grid.WriteCell(column, row, &cell);
        d.m_grid.OnCellTypeEvent(EXPORT_CELLTYPE_CHECKBOX, column, row, 53, value);
    }
};

TEST_F(ExportDialogTest, OpeningCollectsTheCurrentListWithChildRowsAndCountedNames)
{
    PlaceDrawing();
    std::vector<std::string> headings, names;
    std::vector<int> markers;
    std::vector<std::pair<int, int>> entityHalves;
    std::vector<std::string> lists;
    Run(
        [&](TestExportDlg& d) {
            headings = Headings(d);
            names = Names(d);
            for (int r = 0; r < d.m_grid.GetRowCount(); ++r)
            {
                // Each row's marker tells an item with child rows, a single item, or, for a child
                // row, its parameter type.
                markers.push_back(d.m_grid.GetRowMarker(r));
                CUGCell a, b;
                d.m_grid.ReadStoredCell(-1, r, &a);
                d.m_grid.ReadStoredCell(0, r, &b);
                // The user values of the heading and name cells are the two halves of the row's
                // entity name.
                entityHalves.push_back({a.GetUserValue(), b.GetUserValue()});
            }
            for (int i = 0; i < d.m_lists.GetCount(); ++i)
            {
                CString text;
                d.m_lists.GetLBText(i, text);
                lists.push_back(text.GetString());
            }
            // Every row starts ticked when the dialog opens.
            EXPECT_EQ(Ticks(d), "111111");
        },
        "export-dialog-collapsed");
    // Six rows: "Słupek bis" shares number N1 with "Słupek" and so shows as one row. "Zły" has no
    // number and is left out, and the object on "Dach" is not on the shown list.
    EXPECT_EQ(headings, (std::vector<std::string>{"1", "1.1", "1.2", "2", "3", "3.1"}));
    EXPECT_EQ(names, (std::vector<std::string>{Ansi("Ściana").GetString(), "Tynk", "Farba", Ansi("Słupek").GetString(),
                                               "Drzwi", "Klamka"}));
    EXPECT_EQ(markers, (std::vector<int>{EXPORT_ROW_WITH_CHILDREN, PARAM_TYPE_USER, PARAM_TYPE_USER, EXPORT_ROW_SINGLE,
                                         EXPORT_ROW_WITH_CHILDREN, PARAM_TYPE_USER}));
    // Child rows carry their item's entity name.
    EXPECT_EQ(entityHalves[1], entityHalves[0]);
    EXPECT_EQ(entityHalves[2], entityHalves[0]);
    // The count row belongs to another object, so its entity name differs from the wall's.
    EXPECT_NE(entityHalves[3], entityHalves[0]);
    EXPECT_EQ(lists, (std::vector<std::string>{"*", "Dach"}));
    // The count without its number parameter is left out, and the user told how many.
    ASSERT_EQ(driver.Boxes().size(), 1u);
    // The notice should end with the number of counts left out, here ": 1.".
    EXPECT_NE(driver.Boxes()[0].find(": 1."), std::string::npos) << driver.Boxes()[0];
}

// A listed count shows its whole numbered group, whichever list its other
// members are on and wherever they lie in the drawing, as the core's own
// group count gives it.
TEST_F(ExportDialogTest, CountsShowTheirWholeGroupAsTheCoreCountsIt)
{
    // Each count adds 1 under its number. Each line multiplies by its height, so a line group
    // totals 2.5 per member.
    auto count = [](const char* name, const char* list, const char* number) {
        return Object(OBJECT_KIND_POINT_COUNT, name, list, {Param(PARAM_TYPE_NUMBER, 1.0, number)});
    };
    auto line = [](const char* name, const char* list, const char* number) {
        return Object(OBJECT_KIND_LINE_WITH_HEIGHT, name, list,
                      {Param(PARAM_TYPE_NUMBER, 1.0, number), Param(PARAM_TYPE_HEIGHT, 2.5, "h")});
    };
    // A is on both lists four times, giving "4" and "1+1+1+1". B is two lines of 2.5, giving
    // "5.00". C and D are alone. Row order follows the first placed member on list "*".
    std::vector<CObjectRecord> placed = {
        count("A on the roof", "Dach", "A"),
        count("A", "*", "A"),
        line("B", "*", "B"),
        count("C", "*", "C"),
        count("A again", "*", "A"),
        line("B on the roof", "Dach", "B"),
        count("A last", "Dach", "A"),
        line("D", "*", "D"),
    };
    for (const CObjectRecord& record : placed)
        PlaceObject(record);
    CDocumentRecord record;
    record.m_listNames = {"*", "Dach"};
    ASSERT_TRUE(record.WriteToDrawing());

    struct Row
    {
        std::string name, formula, value;
    };
    std::vector<Row> rows;
    Run([&](TestExportDlg& d) {
        for (int r = 0; r < d.m_grid.GetRowCount(); ++r)
            rows.push_back({Text(d, 0, r), Text(d, EXPORT_COLUMN_FORMULA, r), Text(d, EXPORT_COLUMN_VALUE, r)});
    });
    const std::vector<std::pair<std::string, const char*>> expected = {
        {"A", "4"}, {"B", "5.00"}, {"C", "1"}, {"D", "2.50"}};
    ASSERT_EQ(rows.size(), expected.size());
    for (size_t i = 0; i < rows.size(); ++i)
    {
        SCOPED_TRACE(rows[i].name);
        EXPECT_EQ(rows[i].name, expected[i].first);
        EXPECT_EQ(rows[i].value, expected[i].second);
        // The same texts as the core's service builds for the listed object.
        const CObjectRecord& object = placed[i == 0 ? 1 : i == 1 ? 2 : i == 2 ? 3 : 7];
        CString formula, value;
        // The expected texts come from the core's own builder, so the export and the core cannot
        // drift apart.
        BuildCountFormula(object, 1.0, "2", formula, value);
        EXPECT_EQ(rows[i].formula, formula.GetString());
        EXPECT_EQ(rows[i].value, value.GetString());
    }
    EXPECT_EQ(rows[0].formula, "1+1+1+1");
}

// Take-off objects whose records do not read whole are left out and
// counted in the notice, beside the count without its number; an insert the
// user placed on a layer of his own is no take-off object.
TEST_F(ExportDialogTest, ObjectsWithDamagedRecordsAreLeftOutAndCounted)
{
    PlaceDrawing();
    // Adds a take-off layer, so that an insert placed on it counts as a take-off object even with
    // no record.
    CTakeoffLayers().AddTakeoffLayer("przedmiar_pow_plus", 3, TAKEOFF_KIND_AREA, LAYER_SIGN_PLUS, 1);
    // Reads the insert's take-off record from its extension dictionary, lets the lambda alter its
    // entries, and writes it back. The object stays on the drawing but its record no longer reads
    // whole.
    auto damage = [](const CSdsBlockInst& insert, const std::function<void(CSdsRecord&)>& change) {
        CSdsDictionary dictionary;
        ASSERT_TRUE(insert.GetExtensionDictionary(dictionary));
        CSdsRecord items;
        ASSERT_TRUE(items.ReadFromDictionary(TAKEOFF_RECORD_KEY, dictionary));
        change(items);
        ASSERT_TRUE(items.WriteToDictionary(TAKEOFF_RECORD_KEY, dictionary));
    };
    auto wall = [] { return Object(OBJECT_KIND_RECT_AREA, "Uszkodzona", "*", {UserParam("Tynk", 2.0)}); };
    // one item removed
    damage(PlaceObject(wall()), [](CSdsRecord& r) { r.m_entries.erase(r.m_entries.begin() + 3); });
    // the type mark changed
    damage(PlaceObject(wall()), [](CSdsRecord& r) { *r.Get<int>(0) = RECORD_TYPE_DESCRIPTION; });
    // cut short in the fixed fields, and within a parameter
    damage(PlaceObject(wall()), [](CSdsRecord& r) { r.m_entries.erase(r.m_entries.begin() + 5, r.m_entries.end()); });
    damage(PlaceObject(wall()), [](CSdsRecord& r) { r.m_entries.pop_back(); });
    // a member of the listed count group, its number cut short: the group
    // still shows once
    damage(PlaceObject(Object(OBJECT_KIND_POINT_COUNT, "Słupek ter", "*", {Param(PARAM_TYPE_NUMBER, 2.0, "N1")})),
           [](CSdsRecord& r) { r.m_entries.pop_back(); });
    // an insert on a take-off layer whose record is gone
    CSdsBlockInst bare;
    // On the take-off layer but with no record at all: counted as damaged.
    bare.Create("obiekt", CSdsVector(), 1, 1, 1, 0, "przedmiar_pow_plus");
    // the user's own insert: no take-off object
    CSdsBlockInst own;
    // On layer "0", which is no take-off layer, so it is counted nowhere.
    own.Create("obiekt", CSdsVector(5, 5, 0), 1, 1, 1, 0, "0");
    // whole, but its volume overflows: told apart
    PlaceObject(
        Object(OBJECT_KIND_RECT_VOLUME, "Strop", "*",
               {Param(PARAM_TYPE_MEASURED, 5.0), Param(PARAM_TYPE_MEASURED, 4.0), Param(PARAM_TYPE_HEIGHT, 1e308)}));

    std::vector<std::string> names;
    std::string countFormula, countValue;
    Run([&](TestExportDlg& d) {
        names = Names(d);
        countFormula = Text(d, EXPORT_COLUMN_FORMULA, 3);
        countValue = Text(d, EXPORT_COLUMN_VALUE, 3);
        // Six damaged: four walls, the cut-short count and the bare insert. One skipped: "Zły",
        // which has no number. One out of range: "Strop".
        EXPECT_EQ(d.GetDamagedObjectCount(), 6);
        EXPECT_EQ(d.GetSkippedObjectCount(), 1);
        EXPECT_EQ(d.GetOutOfRangeObjectCount(), 1);
    });
    EXPECT_EQ(names, (std::vector<std::string>{Ansi("Ściana").GetString(), "Tynk", "Farba", Ansi("Słupek").GetString(),
                                               "Drzwi", "Klamka"}));
    // The group of two whole counts (the damaged third is not read as one).
    EXPECT_EQ(countFormula, "1+1");
    EXPECT_EQ(countValue, "2");
    ASSERT_EQ(driver.Boxes().size(), 1u);
    const std::string& box = driver.Boxes()[0];
    // Each of the three kinds of notice must appear in the single box, each with its own count.
    EXPECT_NE(box.find("bez parametru liczby: 1."), std::string::npos) << box;
    EXPECT_NE(box.find(Ansi("Pominięto obiekty przedmiaru z niekompletnymi lub uszkodzonymi danymi: 6.").GetString()),
              std::string::npos)
        << box;
    EXPECT_NE(box.find(Ansi("Pominięto obiekty przedmiaru, których obmiaru nie można obliczyć (wartości spoza "
                            "zakresu): 1.")
                           .GetString()),
              std::string::npos)
        << box;
}

// A take-off object whose measure cannot be a number (a stored height of
// 1e308 times an area, a stored value that is no number or infinite, a count
// group whose total overflows, a user parameter that is no number) is left out
// of the rows with its child rows, as a damaged one is, and counted in the
// notice; the rows before it stay as they were and those after it are numbered
// on. Such an object of another list is not counted.
TEST_F(ExportDialogTest, ObjectsWhoseMeasureIsOutOfRangeAreLeftOutAndCounted)
{
    PlaceDrawing();
    ExportRowStore sound;
    // A first run over the sound drawing only, kept as the baseline the later rows must match.
    Run([&](TestExportDlg& d) { sound = d.m_baseRows; });
    // The first run already showed a notice for "Zły", so only boxes shown after this point are
    // checked.
    const size_t boxesBefore = driver.Boxes().size();

    const double inf = std::numeric_limits<double>::infinity();
    // These names are plain ASCII, so they are set without Ansi.
    auto object = [](int kind, double value, const char* name, const char* list,
                     std::initializer_list<CExtraParameterRecord> params) {
        CObjectRecord r = ObjectOf(kind, value, params);
        r.SetName(name);
        r.SetListName(list);
        r.SetUnit("m2");
        return r;
    };
    const int M = PARAM_TYPE_MEASURED, H = PARAM_TYPE_HEIGHT;
    // Five of these lie on "*" and one on "Dach". With the overflowing rail group counted once,
    // that gives the expected 6; the "Dach" object is not counted.
    const CObjectRecord outOfRange[] = {
        object(OBJECT_KIND_RECT_VOLUME, 20, "Strop", "*", {Param(M, 5), Param(M, 4), Param(H, 1e308, "h")}),
        object(OBJECT_KIND_CLOSED_AREA, std::nan(""), "Posadzka", "*", {}),
        object(OBJECT_KIND_RECT_AREA, inf, "Tynk", "*", {Param(M, 5), Param(M, 4)}),
        object(OBJECT_KIND_CLOSED_VOLUME, 12, "Wylewka", "*", {Param(M, 14), Param(H, -inf, "h")}),
        object(OBJECT_KIND_RECT_AREA, 6, "Farba", "*", {Param(M, 2), Param(M, 3), UserParam("Warstwy", std::nan(""))}),
        object(OBJECT_KIND_RECT_AREA, inf, "Dachowka zla", "Dach", {}),
    };
    for (const CObjectRecord& record : outOfRange)
        PlaceObject(record);
    // two lines of one group, each 1e308 high: the group's total overflows
    auto rail = [&] {
        // Two rails sharing number B9, each 1e308 high, whose summed group cannot be represented.
        return object(OBJECT_KIND_LINE_WITH_HEIGHT, 2, "Balustrada", "*",
                      {Param(PARAM_TYPE_NUMBER, 2, "B9"), Param(H, 1e308, "h"), UserParam("Slupki", 4)});
    };
    PlaceObject(rail());
    PlaceObject(rail());
    // A sound object placed after the bad ones; it must appear and take heading 4.
    PlaceObject(object(OBJECT_KIND_RECT_AREA, 6, "Okno", "*", {Param(M, 2), Param(M, 3), UserParam("Parapet", 1)}));

    ExportRowStore rows;
    std::vector<std::string> headings;
    Run([&](TestExportDlg& d) {
        rows = d.m_baseRows;
        headings = Headings(d);
        EXPECT_EQ(d.GetOutOfRangeObjectCount(), 6);
        EXPECT_EQ(d.GetDamagedObjectCount(), 0);
    });
    // The sound rows as they were, then the window numbered on.
    ASSERT_EQ(rows.size(), sound.size() + 2);
    for (size_t r = 0; r < sound.size(); ++r)
    {
        EXPECT_STREQ(rows[r].heading.GetString(), sound[r].heading.GetString()) << r;
        EXPECT_EQ(rows[r].entity[0], sound[r].entity[0]) << r;
        // Every data column of every sound row must be unchanged, text for text.
        for (int c = EXPORT_FIRST_DATA_COLUMN; c <= EXPORT_LAST_COLUMN; ++c)
            EXPECT_STREQ(rows[r].Text(c).GetString(), sound[r].Text(c).GetString()) << r << "/" << c;
    }
    EXPECT_STREQ(rows[sound.size()].Text(EXPORT_COLUMN_NAME).GetString(), "Okno");
    EXPECT_STREQ(rows[sound.size()].Text(EXPORT_COLUMN_VALUE).GetString(), "6.00");
    EXPECT_STREQ(rows[sound.size() + 1].Text(EXPORT_COLUMN_NAME).GetString(), "Parapet");
    EXPECT_EQ(headings, (std::vector<std::string>{"1", "1.1", "1.2", "2", "3", "3.1", "4", "4.1"}));
    // No cell may show the syntax-error text, so a bad measure has to be left out rather than
    // shown as an error.
    const CString error = LoadDialogString(IDS_SYNTAX_ERROR);
    for (const ExportRow& row : rows)
        for (int c = EXPORT_FIRST_DATA_COLUMN; c <= EXPORT_LAST_COLUMN; ++c)
            EXPECT_EQ(row.Text(c).Find(error), -1) << row.heading.GetString();

    ASSERT_EQ(driver.Boxes().size(), boxesBefore + 1);
    const std::string& box = driver.Boxes()[boxesBefore];
    EXPECT_NE(box.find("bez parametru liczby: 1."), std::string::npos) << box;
    CString told;
    // Built from the same resource format with 6, so the check follows the message text wherever
    // it is defined.
    told.Format(LoadDialogString(IDS_EXPORT_OUT_OF_RANGE_LEFT_OUT).GetString(), 6);
    EXPECT_NE(box.find(told.GetString()), std::string::npos) << box;
    // Nothing was damaged here, so the notice must not mention damaged records.
    EXPECT_EQ(box.find("uszkodzonymi"), std::string::npos) << box << ": no damaged record";
}

// A take-off the host fails to list is no empty take-off: the user is told,
// the grid shows nothing and "Eksport" offers nothing, until a list is read
// whole again.
TEST_F(ExportDialogTest, ATakeoffTheHostFailsToListOffersNothingToExport)
{
    PlaceDrawing();
    // Makes the next sds_ssget call fail with SDS_ERROR, so the listing made when the dialog opens
    // fails.
    hosttest::FailNext("sds_ssget", SDS_ERROR);
    int rowsFailed = -1, rowsListed = -1;
    bool offeredFailed = true, offeredListed = false;
    TestExportDlg dialog;
    // Whether the OK button, shown as "Eksport", can be pressed.
    auto offered = [](CDialog& d) { return ::IsWindowEnabled(::GetDlgItem(d.m_hWnd, IDOK)) != 0; };
    driver.Expect(DialogScript(IDD_EXPORT_DIALOG)
                      .Do([&](CDialog& d) {
                          rowsFailed = dialog.m_grid.GetRowCount();
                          offeredFailed = offered(d);
                      })
                      .Capture("export-dialog-not-listed")
                      .ChooseCombo(IDC_EXPORT_LIST_BOX, 0)
                      .Do([&](CDialog& d) {
                          rowsListed = dialog.m_grid.GetRowCount();
                          offeredListed = offered(d);
                      })
                      .Click(IDCANCEL));
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(rowsFailed, 0);
    EXPECT_FALSE(offeredFailed);
    ASSERT_FALSE(driver.Boxes().empty());
    EXPECT_EQ(driver.Boxes()[0], LoadDialogString(IDS_DRAWING_NOT_LISTED).GetString());
    // Choosing a list again reads the drawing again, this time without the injected failure.
    EXPECT_EQ(rowsListed, 6) << "the list chosen again is read whole";
    EXPECT_TRUE(offeredListed);
}

TEST_F(ExportDialogTest, TheGridHoldsTheCollectedRowsValueForValue)
{
    PlaceDrawing();
    ExportRowStore collected, shown;
    std::vector<int> cellTypes;
    Run([&](TestExportDlg& d) {
        collected = d.m_baseRows;
        shown = d.CaptureGridRows();
        for (int r = 0; r < d.m_grid.GetRowCount(); ++r)
        {
            CUGCell cell;
            d.m_grid.ReadStoredCell(EXPORT_COLUMN_HEADING, r, &cell);
            // Pushes 1 when the heading cell uses the grid's expand type, then 1 when the unit
            // cell is a drop list: two entries per row.
            cellTypes.push_back(cell.GetCellTypeIndex() == d.m_grid.GetExpandTypeIndex() ? 1 : 0);
            d.m_grid.ReadStoredCell(EXPORT_COLUMN_UNIT, r, &cell);
            cellTypes.push_back(cell.GetCellTypeIndex() == EXPORT_CELLTYPE_DROPLIST ? 1 : 0);
        }
    });
    ASSERT_EQ(collected.size(), 6u);
    ASSERT_EQ(shown.size(), collected.size());
    for (size_t r = 0; r < shown.size(); ++r)
    {
        EXPECT_EQ(shown[r].ticked, collected[r].ticked) << r;
        EXPECT_STREQ(shown[r].heading.GetString(), collected[r].heading.GetString()) << r;
        EXPECT_EQ(shown[r].entity[0], collected[r].entity[0]) << r;
        EXPECT_EQ(shown[r].entity[1], collected[r].entity[1]) << r;
        EXPECT_EQ(shown[r].marker, collected[r].marker) << r;
        for (int c = EXPORT_FIRST_DATA_COLUMN; c <= EXPORT_LAST_COLUMN; ++c)
            EXPECT_STREQ(shown[r].Text(c).GetString(), collected[r].Text(c).GetString()) << r << "/" << c;
        EXPECT_EQ(shown[r].unitList, collected[r].unitList) << r;
        EXPECT_STREQ(shown[r].unitChoices.GetString(), collected[r].unitChoices.GetString()) << r;
        EXPECT_EQ(shown[r].unitSize, collected[r].unitSize) << r;
    }
    // Item rows with child rows fold; units convert except a point count's and a child row's.
    EXPECT_EQ(cellTypes, (std::vector<int>{1, 1, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0}));
    // The wall's unit converts, so its choices and size are filled in.
    EXPECT_FALSE(collected[0].unitChoices.IsEmpty());
    EXPECT_NE(collected[0].unitSize, 0);
}

// The grid filled from any list, as collected and ungrouped, leaves the rows
// the dialog works on alone.
TEST_F(ExportDialogTest, FillingTheGridFromAListKeepsTheRowStores)
{
    PlaceDrawing();
    const struct
    {
        const char* list;
        std::vector<std::string> names;
        std::vector<std::string> headings;
    } cases[] = {
        {"Dach", {Ansi("Dachówka").GetString()}, {"1"}},
        {"*",
         {Ansi("Ściana").GetString(), "Tynk", "Farba", Ansi("Słupek").GetString(), "Drzwi", "Klamka"},
         {"1", "1.1", "1.2", "2", "3", "3.1"}},
        {"Piwnica", {}, {}},
    };
    Run([&](TestExportDlg& d) {
        // Sizes taken before filling, so each fill must leave the dialog's working row stores as
        // they were.
        const size_t baseRows = d.m_baseRows.size();
        const size_t baseLists = d.m_baseIndexLists.size();
        for (const auto& c : cases)
        {
            d.FillGridFromList(c.list);
            EXPECT_EQ(Names(d), c.names) << c.list;
            EXPECT_EQ(Headings(d), c.headings) << c.list;
            EXPECT_EQ(d.m_baseRows.size(), baseRows) << c.list;
            EXPECT_EQ(d.m_baseIndexLists.size(), baseLists) << c.list;
            // every group folded
            for (int r = 0; r < d.m_grid.GetRowCount(); ++r)
            {
                if (d.m_grid.GetRowMarker(r) == EXPORT_ROW_WITH_CHILDREN)
                {
                    // After every fill, each item row with child rows starts folded.
                    EXPECT_FALSE(d.m_grid.GetExpandType().IsRowExpanded(EXPORT_COLUMN_HEADING, r)) << c.list;
                }
            }
        }
    });
}

TEST_F(ExportDialogTest, OpeningADrawingWithoutRecordStoresTheDefaults)
{
    // A default record, compared below with the one the dialog is expected to store.
    CDocumentRecord before;
    {
        // Kept in its own block so this dictionary object is destroyed before the dialog runs.
        CSdsDictionary named = GetNamedObjectsDictionary();
        ASSERT_FALSE(named.Contains(TAKEOFF_RECORD_KEY));
    }
    std::vector<std::string> lists;
    int rows = -1;
    Run([&](TestExportDlg& d) {
        rows = d.m_grid.GetRowCount();
        for (int i = 0; i < d.m_lists.GetCount(); ++i)
        {
            CString text;
            d.m_lists.GetLBText(i, text);
            lists.push_back(text.GetString());
        }
    });
    CSdsDictionary named = GetNamedObjectsDictionary();
    EXPECT_TRUE(named.Contains(TAKEOFF_RECORD_KEY));
    CDocumentRecord stored;
    EXPECT_TRUE(stored.ReadFromDrawing());
    EXPECT_TRUE(stored.IsEqual(before));
    // Only the default list "*" is offered, and there are no rows, since nothing is placed.
    EXPECT_EQ(lists, (std::vector<std::string>{"*"}));
    EXPECT_EQ(rows, 0);
}

TEST_F(ExportDialogTest, TickRulesTieChildRowsToTheirItem)
{
    PlaceDrawing();
    // Rows: 0 item with children 1 and 2, 3 single item, 4 item with child 5.
    const struct
    {
        const char* what;
        std::vector<std::pair<int, int>> clicks; // column, row
        const char* ticks;
    } cases[] = {
        {"untick an item", {{-2, 0}}, "000111"},
        {"tick it again", {{-2, 0}, {-2, 0}}, "111111"},
        {"tick one child of an unticked item", {{-2, 0}, {-2, 2}}, "101111"},
        {"untick a child", {{-2, 1}}, "101111"},
        {"untick and tick a single item", {{-2, 3}, {-2, 3}}, "111111"},
        {"untick a single item", {{-2, 3}}, "111011"},
        {"heading box of a column", {{1, -1}}, "111111"},
        {"untick the last item", {{-2, 4}}, "111100"},
    };
    for (const auto& c : cases)
    {
        std::string ticks;
        Run([&](TestExportDlg& d) {
            for (const auto& click : c.clicks)
                Click(d, click.first, click.second);
            ticks = Ticks(d);
        });
        EXPECT_EQ(ticks, c.ticks) << c.what;
    }
}

TEST_F(ExportDialogTest, TickAllButtonAlternatesWhateverWasTicked)
{
    PlaceDrawing();
    std::string first, second;
    // The dialog is made here rather than through Run, so its ticks can be read between button
    // presses.
    TestExportDlg dialog;
    driver.Expect(DialogScript(IDD_EXPORT_DIALOG)
                      .Do([&](CDialog&) { Click(dialog, -2, 3); })
                      .Click(IDC_EXPORT_CHECK_ALL_BUTTON)
                      .Do([&](CDialog&) { first = Ticks(dialog); })
                      .Click(IDC_EXPORT_CHECK_ALL_BUTTON)
                      .Do([&](CDialog&) { second = Ticks(dialog); })
                      .Click(IDC_EXPORT_EXPAND_BUTTON)
                      .Capture("export-dialog-expanded")
                      .Click(IDCANCEL));
    dialog.DoModal();
    // The first press clears every tick although one row was already off; the second press ticks
    // them all.
    EXPECT_EQ(first, "000000");
    EXPECT_EQ(second, "111111");
}

TEST_F(ExportDialogTest, DeleteClearsTextsButKeepsMarkersNamesAndTypes)
{
    PlaceDrawing();
    const struct
    {
        int column;
        bool nameCleared, formulaCleared, valueCleared;
    } cases[] = {
        {0, true, false, false},
        {2, false, true, true},
        {3, false, false, false},
        {4, false, false, false},
    };
    for (const auto& c : cases)
    {
        Run([&](TestExportDlg& d) {
            const std::string unitBefore = Text(d, 4, 0);
            // One stored cell for each column -2 to 4, kept at index column + 2.
            CUGCell before[7];
            for (int col = -2; col <= 4; ++col)
                d.m_grid.ReadStoredCell(col, 0, &before[col + 2]);
            d.m_grid.GotoCell(c.column, 0);
            UINT key = VK_DELETE;
            // The key is passed by pointer because the handler can rewrite it, as the Tab check
            // below shows.
            d.m_grid.OnCellAreaKeyDown(&key, 0);
            EXPECT_EQ(Text(d, 0, 0).empty(), c.nameCleared) << c.column;
            EXPECT_EQ(Text(d, 2, 0).empty(), c.formulaCleared) << c.column;
            EXPECT_EQ(Text(d, 3, 0).empty(), c.valueCleared) << c.column;
            EXPECT_EQ(Text(d, 4, 0), unitBefore);
            for (int col = -2; col <= 4; ++col)
            {
                CUGCell after;
                d.m_grid.ReadStoredCell(col, 0, &after);
                EXPECT_EQ(after.GetUserValue(), before[col + 2].GetUserValue()) << c.column << "/" << col;
                EXPECT_EQ(after.GetCellTypeIndex(), before[col + 2].GetCellTypeIndex()) << c.column << "/" << col;
            }
            EXPECT_TRUE(d.m_grid.IsItemRow(0));
            // Tab in the value column moves on as the arrow does.
            d.m_grid.GotoCell(3, 0);
            UINT tab = VK_TAB;
            d.m_grid.OnCellAreaKeyDown(&tab, 0);
            // The handler rewrites the key in place as VK_RIGHT.
            EXPECT_EQ(tab, static_cast<UINT>(VK_RIGHT));
        });
    }
}

TEST_F(ExportDialogTest, MovesKeepChildRowsWithTheirItems)
{
    PlaceDrawing();
    const std::string wall = Ansi("Ściana").GetString();
    const std::string post = Ansi("Słupek").GetString();
    const struct
    {
        const char* what;
        int row;
        int button;
        std::vector<std::string> names;
    } cases[] = {
        {"single item up past a group", 3, IDC_EXPORT_MOVE_UP_BUTTON, {post, wall, "Tynk", "Farba", "Drzwi", "Klamka"}},
        {"group down past a single item",
         0,
         IDC_EXPORT_MOVE_DOWN_BUTTON,
         {post, wall, "Tynk", "Farba", "Drzwi", "Klamka"}},
        {"group up past a single item", 4, IDC_EXPORT_MOVE_UP_BUTTON, {wall, "Tynk", "Farba", "Drzwi", "Klamka", post}},
        {"child down among siblings", 1, IDC_EXPORT_MOVE_DOWN_BUTTON, {wall, "Farba", "Tynk", post, "Drzwi", "Klamka"}},
        {"first group up", 0, IDC_EXPORT_MOVE_UP_BUTTON, {wall, "Tynk", "Farba", post, "Drzwi", "Klamka"}},
        {"last group down", 4, IDC_EXPORT_MOVE_DOWN_BUTTON, {wall, "Tynk", "Farba", post, "Drzwi", "Klamka"}},
        {"first child up", 1, IDC_EXPORT_MOVE_UP_BUTTON, {wall, "Tynk", "Farba", post, "Drzwi", "Klamka"}},
        {"last child down", 2, IDC_EXPORT_MOVE_DOWN_BUTTON, {wall, "Tynk", "Farba", post, "Drzwi", "Klamka"}},
        {"only child down", 5, IDC_EXPORT_MOVE_DOWN_BUTTON, {wall, "Tynk", "Farba", post, "Drzwi", "Klamka"}},
    };
    for (const auto& c : cases)
    {
        std::vector<std::string> names, headings;
        std::vector<std::vector<int>> lists;
        TestExportDlg dialog;
        driver.Expect(DialogScript(IDD_EXPORT_DIALOG)
                          .Do([&](CDialog&) { dialog.m_grid.GotoRow(c.row); })
                          .Click(c.button)
                          .Do([&](CDialog&) {
                              names = Names(dialog);
                              headings = Headings(dialog);
                              lists = dialog.m_baseIndexLists;
                          })
                          .Click(IDCANCEL));
        dialog.DoModal();
        EXPECT_EQ(names, c.names) << c.what;
        // Numbering follows the new order; the index lists are one per row again.
        int items = 0, child = 0;
        for (size_t i = 0; i < names.size(); ++i)
        {
            const bool isItem = names[i] == wall || names[i] == post || names[i] == "Drzwi";
            if (isItem)
            {
                ++items;
                child = 0;
                EXPECT_EQ(headings[i], std::to_string(items)) << c.what;
            }
            else
                EXPECT_EQ(headings[i], std::to_string(items) + "." + std::to_string(++child)) << c.what;
            ASSERT_LT(i, lists.size());
            // After a move, each row's index list holds only its own position.
            EXPECT_EQ(lists[i], std::vector<int>{static_cast<int>(i)}) << c.what;
        }
    }
}

TEST_F(ExportDialogTest, AMovedGroupTakesItsTicksAndOnlyTheGroupsItPassesUnfold)
{
    PlaceDrawing();
    std::string ticks;
    std::vector<int> expanded;
    TestExportDlg dialog;
    driver.Expect(DialogScript(IDD_EXPORT_DIALOG)
                      .Do([&](CDialog&) {
                          // Unticks the post, then selects it so it moves up past the wall's
                          // group.
                          Click(dialog, -2, 3); // the post off
                          dialog.m_grid.GotoRow(3);
                      })
                      .Click(IDC_EXPORT_MOVE_UP_BUTTON)
                      .Do([&](CDialog&) {
                          ticks = Ticks(dialog);
                          for (int r : {1, 4})
                              expanded.push_back(dialog.m_grid.GetExpandType().IsRowExpanded(-1, r));
                      })
                      .Capture("export-dialog-moved-up")
                      .Click(IDCANCEL));
    dialog.DoModal();
    // The post moved to row 0 and keeps its unticked state.
    EXPECT_EQ(ticks, "011111");
    // The wall (now row 1) was passed and shows its child rows; the door stays folded.
    EXPECT_EQ(expanded, (std::vector<int>{1, 0}));
}

TEST_F(ExportDialogTest, XmlExportWritesWhatTheGridSaysIsTicked)
{
    PlaceDrawing();
    // A name with non-ASCII bytes, to check that such paths can be written.
    const std::string path = m_appData.File("eksport \xbf\xf3\xb3w.xml");
    const std::string taken = m_appData.File("taken.xml");
    // A folder under an .xml name, so an export to that path must fail.
    ASSERT_TRUE(::CreateDirectoryA(taken.c_str(), nullptr));
    bool written = false, refused = true;
    TestExportDlg dialog;
    driver.Expect(DialogScript(IDD_EXPORT_DIALOG)
                      .Do([&](CDialog&) {
                          // Row -1 is the heading row, so this click turns the whole description
                          // column off.
                          Click(dialog, 1, -1); // the description column off
                          Click(dialog, -2, 4); // the door and its child off
                      })
                      .Capture("export-dialog-description-unticked")
                      .Do([&](CDialog&) {
                          written = dialog.ExportToXml(path.c_str());
                          refused = !dialog.ExportToXml(taken.c_str());
                      })
                      .Click(IDCANCEL));
    dialog.DoModal();
    EXPECT_TRUE(written);
    EXPECT_TRUE(refused);
    const std::string text = ReadBytes(path);
    CMarkup xml;
    ASSERT_TRUE(xml.SetDocument(text.c_str())) << xml.GetError().GetString();
    EXPECT_NE(text.find("<Name value=\"" + std::string(Ansi("Ściana").GetString()) + "\"/>"), std::string::npos);
    EXPECT_NE(text.find("<ExtraParameter value=\"2\">"), std::string::npos);
    EXPECT_EQ(text.find("Drzwi"), std::string::npos);
    EXPECT_EQ(text.find("opis"), std::string::npos) << "descriptions were unticked";
    // The description element is still written, but empty.
    EXPECT_NE(text.find("<Description value=\"\"/>"), std::string::npos);
}
} // namespace

namespace
{
// A stored export type that names no export type, whether the record reads
// whole or breaks at it, exports as the default type; the others stay.
TEST_F(ExportDialogTest, AnUnknownOrDamagedExportTypeExportsAsXml)
{
    PlaceDrawing();
    const struct
    {
        const char* what;
        int type;
        bool breakItem;
        int expected;
    } cases[] = {
        {"unknown", 12345, false, EXPORT_TYPE_XML},
        {"zero", 0, false, EXPORT_TYPE_XML},
        {"a grouping code", GROUPING_NONE, false, EXPORT_TYPE_XML},
        {"negative", -1, false, EXPORT_TYPE_XML},
        {"not a number", 0, true, EXPORT_TYPE_XML},
        {"zpr", EXPORT_TYPE_ZPR, false, EXPORT_TYPE_ZPR},
        {"xls", EXPORT_TYPE_XLS, false, EXPORT_TYPE_XLS},
        {"ath", EXPORT_TYPE_ATH, false, EXPORT_TYPE_ATH},
        {"xml", EXPORT_TYPE_XML, false, EXPORT_TYPE_XML},
    };
    for (const auto& c : cases)
    {
        CDocumentRecord record;
        record.m_listNames = {"*", "Dach"};
        record.SetExportType(c.type);
        CSdsRecord items;
        record.WriteTo(items);
        // Entry 6 of the stored record holds the export type as an integer.
        ASSERT_TRUE(items.IsIntAt(6));
        // Replaces entry 6 with a string, so the record breaks at the export type item.
        if (c.breakItem)
        {
            CSdsRecord broken;
            for (size_t i = 0; i < items.m_entries.size(); ++i)
                if (i == 6)
                    broken.Add<std::string>("XML");
                else
                    broken.m_entries.push_back(items.m_entries[i]);
            items = broken;
        }
        CSdsDictionary named = GetNamedObjectsDictionary();
        ASSERT_TRUE(items.WriteToDictionary(TAKEOFF_RECORD_KEY, named));
        int chosen = 0;
        // Reads which export type the dialog would use when writing.
        Run([&](TestExportDlg& d) { chosen = d.GetExportTypeToWrite(); });
        EXPECT_EQ(chosen, c.expected) << c.what;
    }
}

TEST_F(ExportDialogTest, PrecisionTextsThatAreNoNumberOfDecimalsShowTwo)
{
    const struct
    {
        const char* precision;
        const char* value;
    } cases[] = {{"3", "4.000"}, {"0", "4"}, {"2f%s", "4.00"}, {"99", "4.00"}, {"", "4.00"}};
    PlaceDrawing();
    for (const auto& c : cases)
    {
        CDocumentRecord record;
        ASSERT_TRUE(record.ReadFromDrawing());
        // The stored record is changed between runs, so each run opens with a new precision.
        record.SetExportPrecision(c.precision);
        ASSERT_TRUE(record.WriteToDrawing());
        std::string value;
        Run([&](TestExportDlg& d) { value = Text(d, 3, 2); }); // the wall's second user parameter
        EXPECT_EQ(value, c.value) << c.precision;
    }
}
} // namespace

namespace
{
TEST_F(ExportDialogTest, WithNeitherCurrentNorDefaultListTheFirstListIsShown)
{
    PlaceObject(Object(OBJECT_KIND_RECT_AREA, "Dachówka", "Dach", {}));
    PlaceObject(Object(OBJECT_KIND_RECT_AREA, "Okno", "Inne", {}));
    CDocumentRecord record;
    record.m_listNames = {"Inne", "Dach"};
    ASSERT_TRUE(record.WriteToDrawing());
    std::vector<std::string> names;
    CString shown;
    Run([&](TestExportDlg& d) {
        names = Names(d);
        d.m_lists.GetWindowText(shown);
    });
    // Neither "*" nor the current list exists here, so the first list in the sorted box is shown.
    EXPECT_STREQ(shown.GetString(), "Dach"); // the box sorts its lists
    EXPECT_EQ(names, (std::vector<std::string>{Ansi("Dachówka").GetString()}));
}
} // namespace

namespace
{
// A fixed moment, so the date lines in written files can be matched exactly; tm_mon counts from 0.
std::tm FixedClock()
{
    std::tm t = {};
    t.tm_year = 2026 - 1900;
    t.tm_mon = 11;
    t.tm_mday = 10;
    t.tm_hour = 1;
    t.tm_min = 36;
    t.tm_sec = 1;
    return t;
}

// The first sheet's cell as Windows-1250 text; empty when there is none.
std::string XlsCellText(const std::string& path, int row, int column)
{
    CXlsWorkbook workbook;
    // Returns "(no workbook)" so a load failure is not mistaken for an empty cell.
    if (!workbook.LoadFromFile(path.c_str()) || !workbook.SheetAt(0))
        return "(no workbook)";
    const CXlsCell* cell = workbook.SheetAt(0)->PeekCell(row, column);
    std::string text;
    // Returns the 8-bit text when the cell has it. Otherwise each UTF-16 unit is converted on its
    // own, and the byte starts as '?', which stays if Utf16ToCp1250 does not set it.
    if (cell && cell->GetText(text))
        return text; // read back in the 8-bit form
    std::u16string wide;
    if (!cell || !cell->GetWideText(wide))
        return "";
    for (char16_t unit : wide)
    {
        char byte = '?';
        Utf16ToCp1250(unit, byte);
        text += byte;
    }
    return text;
}

// Each file type from the grid as it stands: written under a Polish name;
// refused, leaving what was there, where the target is held by another
// program, is a folder, or lies in a folder that is not there.
TEST_F(ExportDialogTest, EveryFileTypeWritesTheGridOrFailsWithoutHarm)
{
    PlaceDrawing();
    CDocumentRecord record;
    ASSERT_TRUE(record.ReadFromDrawing());
    // With a measured length of 0 the segment is unusable, so the .zpr file states a factor of 1.
    record.SetMeasuredLength(0.0); // a damaged scaling segment
    // The comment holds "|" and a line break; the .zpr check expects the CR and LF each turned
    // into a space.
    record.m_comments = {"uwaga | \r\nkoniec"};
    ASSERT_TRUE(record.WriteToDrawing());
    const std::string wall = Ansi("Ściana").GetString();
    const struct
    {
        const char* extension;
        // A member pointer, so one loop can drive each file type's writer.
        bool (CExportDlg::*write)(CString);
        // What the written file must hold.
        std::function<void(const std::string& path)> check;
    } cases[] = {
        {"zpr", &CExportDlg::ExportToZpr,
         [&](const std::string& path) {
             const std::string text = ReadBytes(path);
             EXPECT_NE(text.find("#Data utworzenia zbioru: 12/10/26, 01:36:01\r\n"), std::string::npos) << text;
             EXPECT_NE(text.find("|" + wall + "||"), std::string::npos) << "descriptions unticked: " << text;
             EXPECT_NE(text.find("\r\n?Tynk||"), std::string::npos) << text;
             EXPECT_NE(text.find("\r\n\\uwaga |   koniec\r\n$wsp=1.0000000000\r\n$dok=2\r\n"), std::string::npos)
                 << text;
             EXPECT_EQ(text.find("Drzwi"), std::string::npos);
         }},
        {"ath", &CExportDlg::ExportToAth,
         [&](const std::string& path) {
             const std::string text = ReadBytes(path);
             EXPECT_EQ(text.compare(0, 24, "[KOSZTORYS ATHENASOFT]\r\n"), 0) << text;
             EXPECT_NE(text.find("pr=Kormavent-Quantara 1.7.0\r\n"), std::string::npos);
             EXPECT_NE(text.find("dt=10.12.2026\r\n"), std::string::npos);
             EXPECT_NE(text.find("id=1\r\npd=\t\t\t\t\t\t0\r\nna=" + wall + ";\r\n"), std::string::npos) << text;
             EXPECT_NE(text.find("nu=1.1\r\n"), std::string::npos);
             EXPECT_EQ(text.find("Drzwi"), std::string::npos);
         }},
        {"xls", &CExportDlg::ExportToXls,
         [&](const std::string& path) {
             EXPECT_EQ(XlsCellText(path, 2, 4), Ansi("Wartość").GetString());
             EXPECT_EQ(XlsCellText(path, 2, 5), "Jednostka");
             EXPECT_EQ(XlsCellText(path, 3, 0), "1");
             EXPECT_EQ(XlsCellText(path, 3, 1), wall);
             EXPECT_EQ(XlsCellText(path, 3, 2), "") << "descriptions unticked";
             EXPECT_EQ(XlsCellText(path, 4, 0), "1.1");
         }},
    };
    for (const auto& c : cases)
    {
        const std::string written = m_appData.File(std::string("eksport \xbf\xf3\xb3w.") + c.extension);
        const std::string held = m_appData.File(std::string("held.") + c.extension);
        const std::string folder = m_appData.File(std::string("folder.") + c.extension);
        // The "missing" folder is never created, so this path lies in a folder that does not
        // exist.
        const std::string missing = m_appData.File(std::string("missing\\x.") + c.extension);
        // Filled with older bytes beforehand, so the check that follows proves the new export
        // replaced them.
        ASSERT_TRUE(WriteBytes(written, "an older export, longer than nothing"));
        ASSERT_TRUE(WriteBytes(held, "held bytes"));
        ASSERT_TRUE(::CreateDirectoryA(folder.c_str(), nullptr));
        bool wrote = false, heldRefused = false, folderRefused = false, missingRefused = false;
        TestExportDlg dialog;
        dialog.SetClock(&FixedClock);
        driver.Expect(DialogScript(IDD_EXPORT_DIALOG)
                          .Do([&](CDialog&) {
                              Click(dialog, 1, -1); // the description column off
                              Click(dialog, -2, 4); // the door and its child off
                              wrote = (dialog.*c.write)(written.c_str());
                              // Opened with share mode 0, so no other open of the file can succeed
                              // while this handle is held.
                              HANDLE other =
                                  ::CreateFileA(held.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
                              heldRefused = !(dialog.*c.write)(held.c_str());
                              ::CloseHandle(other);
                              folderRefused = !(dialog.*c.write)(folder.c_str());
                              missingRefused = !(dialog.*c.write)(missing.c_str());
                          })
                          .Click(IDCANCEL));
        dialog.DoModal();
        EXPECT_TRUE(wrote) << c.extension;
        c.check(written);
        EXPECT_TRUE(heldRefused) << c.extension;
        EXPECT_EQ(ReadBytes(held), "held bytes") << c.extension;
        EXPECT_TRUE(folderRefused) << c.extension;
        // A refused export must leave the folder as a folder.
        EXPECT_TRUE(::GetFileAttributesA(folder.c_str()) & FILE_ATTRIBUTE_DIRECTORY);
        EXPECT_TRUE(missingRefused) << c.extension;
    }
}

// An export over a file marked read-only is refused by every file type before
// anything is written: the file keeps its bytes and its mark, and nothing is
// left beside it.
TEST_F(ExportDialogTest, NoFileTypeWritesOverAReadOnlyFile)
{
    PlaceDrawing();
    const struct
    {
        const char* extension;
        bool (CExportDlg::*write)(CString);
    } cases[] = {
        {"xml", &CExportDlg::ExportToXml},
        {"zpr", &CExportDlg::ExportToZpr},
        {"ath", &CExportDlg::ExportToAth},
        {"xls", &CExportDlg::ExportToXls},
    };
    for (const auto& c : cases)
    {
        // One folder per file type, so the entry count afterwards covers only this export.
        const std::string folder = m_appData.File(std::string("tylko-odczyt-") + c.extension);
        ASSERT_TRUE(::CreateDirectoryA(folder.c_str(), nullptr));
        const std::string path = folder + "\\eksport \xbf\xf3\xb3w." + c.extension;
        ASSERT_TRUE(WriteBytes(path, "an export the user keeps"));
        ASSERT_TRUE(::SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY));
        bool wrote = true;
        TestExportDlg dialog;
        dialog.SetClock(&FixedClock);
        driver.Expect(DialogScript(IDD_EXPORT_DIALOG)
                          .Do([&](CDialog&) { wrote = (dialog.*c.write)(path.c_str()); })
                          .Click(IDCANCEL));
        dialog.DoModal();
        EXPECT_FALSE(wrote) << c.extension;
        EXPECT_EQ(ReadBytes(path), "an export the user keeps") << c.extension;
        EXPECT_NE(::GetFileAttributesA(path.c_str()) & FILE_ATTRIBUTE_READONLY, 0u) << c.extension;
        // One entry only: the refused export leaves nothing beside the file.
        EXPECT_EQ(FolderEntries(folder).size(), 1u) << c.extension;
    }
}

// An export stopped after any step of its replace, as when the host is killed:
// the file under the chosen name is the older export or the whole new one
// (a workbook among them: a compound file, read back), never missing.
TEST_F(ExportDialogTest, AnExportStoppedAfterAnyStepLeavesTheOldOrTheNewFile)
{
    PlaceDrawing();
    const struct
    {
        const char* extension;
        bool (CExportDlg::*write)(CString);
        std::string start; // how the new file begins
    } types[] = {
        {"xml", &CExportDlg::ExportToXml, "<?xml"},
        {"zpr", &CExportDlg::ExportToZpr, "#"},
        {"ath", &CExportDlg::ExportToAth, "[KOSZTORYS ATHENASOFT]"},
        {"xls", &CExportDlg::ExportToXls, "\xD0\xCF\x11\xE0"},
    };
    const ReplaceStep steps[] = {ReplaceStep::temporaryMade, ReplaceStep::written, ReplaceStep::flushed,
                                 ReplaceStep::moved};
    const std::string old = "an older export the user still has";
    TestExportDlg dialog;
    dialog.SetClock(&FixedClock);
    std::vector<std::string> found;
    driver.Expect(DialogScript(IDD_EXPORT_DIALOG)
                      .Do([&](CDialog&) {
                          for (const auto& t : types)
                              for (ReplaceStep step : steps)
                              {
                                  const std::string path =
                                      m_appData.File(std::string("przerwany-") +
                                                     std::to_string(static_cast<int>(step)) + "." + t.extension);
                                  WriteBytes(path, old);
                                  // Returns the previous setting, which is restored right after
                                  // the write so later writes run to the end.
                                  const ReplaceStep before = StopReplaceAfterForTests(step);
                                  (dialog.*t.write)(path.c_str());
                                  StopReplaceAfterForTests(before);
                                  found.push_back(ReadBytes(path));
                              }
                      })
                      .Click(IDCANCEL));
    dialog.DoModal();
    // Four types times four steps; below, i / 4 picks the type and i % 4 the step.
    ASSERT_EQ(found.size(), 16u);
    for (size_t i = 0; i < found.size(); ++i)
    {
        const auto& t = types[i / 4];
        const bool moved = steps[i % 4] == ReplaceStep::moved;
        // Only a write stopped after the move shows the new file; a write stopped earlier must
        // leave the old bytes.
        if (moved)
            EXPECT_EQ(found[i].compare(0, t.start.size(), t.start), 0) << t.extension << " " << found[i].substr(0, 40);
        else
            EXPECT_EQ(found[i], old) << t.extension << " step " << i % 4;
    }
    // the stopped workbook is whole: it reads back
    EXPECT_EQ(XlsCellText(m_appData.File(std::string("przerwany-") +
                                         std::to_string(static_cast<int>(ReplaceStep::moved)) + ".xls"),
                          3, 0),
              "1");
}

// The drawing's scale factor by one rule: a scaling segment that gives a
// factor too small to measure with, or a negative one, scales nothing. The
// measuring command's value and label, the export's formula and the factor
// the .zpr file states then all go by 1.0; a usable segment scales them all.
TEST_F(ExportDialogTest, LabelsExportFormulasAndTheStatedScaleFactorAgree)
{
    const struct
    {
        const char* what;
        double measured, real;
        double value;
        const char* formula;
        const char* wsp;
    } cases[] = {
        {"usable", 2.0, 5.0, 75.0, "7.50 * 10.00", "$wsp=2.5000000000"},
        {"0.0005", 2.0, 0.001, 12.0, "3.00 * 4.00", "$wsp=1.0000000000"},
        {"negative", 1.0, -2.0, 12.0, "3.00 * 4.00", "$wsp=1.0000000000"},
        {"no length", 0.0, 3.0, 12.0, "3.00 * 4.00", "$wsp=1.0000000000"},
    };
    // The new-object prompt plays the queued answers instead of asking; the last two lines of the
    // test restore it.
    SetNewObjectPrompt(PlayScriptedNewObject);
    for (const auto& c : cases)
    {
        // A fresh drawing for each case, so only this case's insert is found.
        hosttest::FreshDrawing();
        CDocumentRecord record;
        record.SetMeasuredLength(c.measured);
        record.SetRealLength(c.real);
        ASSERT_TRUE(record.WriteToDrawing());
        config().ApplyDocumentRecord(); // as when the drawing is opened

        ScriptedNewObject answer;
        answer.answers.name = "Pod\xb3oga"; // Podłoga
        QueueNewObject(answer);
        // Two corners 3 apart in x and 4 apart in y, a 3 by 4 rectangle before scaling.
        sdshost_queue_point(1, 2, 0);
        sdshost_queue_point(4, 6, 0);
        ASSERT_TRUE(commands.MeasureRectangleArea()) << c.what;
        CSdsBlockInst insert;
        hosttest::Name name;
        // Walks every entity in the drawing; the last INSERT found is the one checked.
        for (int ok = sds_entnext(nullptr, name); ok == SDS_OK; ok = sds_entnext(hosttest::Name(name), name))
        {
            if (hosttest::EntGet(name).Text(0) == L"INSERT")
            {
                ASSERT_TRUE(OpenTyped(name, insert));
            }
        }
        const CObjectRecord stored = StoredObject(insert);
        EXPECT_DOUBLE_EQ(stored.GetValue(), c.value) << c.what;
        CSdsText measureLabel;
        ASSERT_TRUE(OpenTypedByHandle(stored.GetMeasureLabelHandle(), measureLabel)) << c.what;
        // The measure label must show the same formula the export shows.
        EXPECT_EQ(measureLabel.GetString(), c.formula) << c.what;

        const std::string path = m_appData.File(std::string("skala-") + c.what + ".zpr");
        std::string formula;
        bool wrote = false;
        Run([&](TestExportDlg& d) {
            formula = Text(d, EXPORT_COLUMN_FORMULA, 0);
            wrote = d.ExportToZpr(path.c_str());
        });
        EXPECT_EQ(formula, c.formula) << c.what;
        ASSERT_TRUE(wrote) << c.what;
        const std::string text = ReadBytes(path);
        EXPECT_NE(text.find("|" + formula + "|"), std::string::npos) << text;
        // The factor line the .zpr file states must match the rule used for the value.
        EXPECT_NE(text.find(std::string("\r\n") + c.wsp + "\r\n"), std::string::npos) << c.what << ": " << text;
    }
    ClearNewObjectScript();
    SetNewObjectPrompt(nullptr);
}
} // namespace
