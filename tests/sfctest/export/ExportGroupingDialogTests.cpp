// The export dialog's grouping and unit change on real windows over the
// stand-in host's drawing: the groupings of the record shown in the grid,
// the marking column and the join button, the column widths, the unit pop-up
// driven by its messages, and a row's own unit cell.
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "ComboButton.h"
#include "ExportDlg.h"
#include "ObjectDialogFixture.h"
#include "TakeoffRecordStorage.h"

using afxtest::DialogScript;

std::unique_ptr<CConfiguration> g_testConfiguration;

namespace
{
// A fresh drawing with the block the take-off objects insert.
void FreshTakeoffDrawing()
{
    // The block is made as a header entity, one line inside it and an end marker, in that order;
    // the take-off objects placed by the tests insert this block.
    hosttest::FreshDrawing();
    EXPECT_FALSE(hosttest::Make("0=BLOCK 2=obiekt 70=0 10=0,0").IsNull());
    EXPECT_FALSE(hosttest::Make("0=LINE 10=0,0 11=1,1").IsNull());
    // sds_buildlist allocates the list, and it is released with sds_relrb once sds_entmake has
    // been called with it.
    sds_resbuf* endblk = sds_buildlist(SDS_ARG_ENTITY_TYPE, L"ENDBLK", SDS_LIST_END);
    sds_entmake(endblk);
    sds_relrb(endblk);
}

// The using-declarations make these protected members public, so the tests can read the grid, the
// base rows, the shown index lists and the unit pop-up directly.
class TestExportDlg : public CExportDlg
{
public:
    using CExportDlg::m_baseRows;
    using CExportDlg::m_grid;
    using CExportDlg::m_shownIndexLists;
    using CExportDlg::m_unitList;
    using CExportDlg::m_unitsButton;
};

typedef std::vector<std::string> Texts;

std::string Text(TestExportDlg& d, int column, int row)
{
    CString text;
    d.m_grid.CopyCellText(column, row, &text);
    return text.GetString();
}

Texts Column(TestExportDlg& d, int column)
{
    // One text per grid row, top to bottom, as the grid holds them at the moment of the call.
    Texts out;
    for (int r = 0; r < d.m_grid.GetRowCount(); ++r)
        out.push_back(Text(d, column, r));
    return out;
}

CExtraParameterRecord Measured(double value)
{
    // A measured parameter with an empty name, used as one side of an object's formula.
    return Param(PARAM_TYPE_MEASURED, value, "");
}

// A rectangle area of a x b metres.
CObjectRecord Rect(const char* name, const char* description, double a, double b,
                   std::initializer_list<CExtraParameterRecord> more = {})
{
    // The object's value is the area a·b, and the two sides are its measured parameters. Extra
    // parameters come after them, and every object placed here gets the list name "*".
    CObjectRecord r = ObjectOf(OBJECT_KIND_RECT_AREA, a * b, {Measured(a), Measured(b)});
    for (const CExtraParameterRecord& p : more)
        r.m_extraParameters.push_back(p);
    r.SetName(name);
    r.SetDescription(description);
    r.SetListName("*");
    return r;
}

CExtraParameterRecord User(const char* name)
{
    // A user parameter of value 1 counted in pieces. Such a parameter shows as a child row under
    // its object, as Klamka and Tynk do in the cases below.
    CExtraParameterRecord p = Param(PARAM_TYPE_USER, 1.0, name);
    p.SetUnit("szt.");
    return p;
}

class ExportGroupingDialogTest : public ObjectDialogTest
{
protected:
    // Three walls (two of one formula), a window with a child row, a
    // length of the wall's name, and a post counted in pieces.
    void PlaceDrawing(int grouping)
    {
        // The placing order fixes the rows when nothing is grouped: wall, window with its child,
        // wall with its child, the length, wall.
        PlaceObject(Rect("Sciana", "parter", 2, 3));
        PlaceObject(Rect("Okno", "parter", 1, 1, {User("Klamka")}));
        PlaceObject(Rect("Sciana", "pietro", 1, 1, {User("Tynk")}));
        CObjectRecord pipe = ObjectOf(OBJECT_KIND_POLYLINE_LENGTH, 4.0, {Measured(4.0)});
        pipe.SetName("Sciana");
        pipe.SetListName("*");
        PlaceObject(pipe);
        PlaceObject(Rect("Sciana", "strych", 2, 3));
        // The grouping is stored in the drawing's record, which the dialog reads when it opens.
        CDocumentRecord record;
        record.SetGroupingType(grouping);
        ASSERT_TRUE(record.WriteToDrawing());
    }

    void Run(std::function<void(TestExportDlg&)> steps, const char* picture = nullptr)
    {
        // The script is queued before DoModal, which blocks until the script clicks Cancel. The
        // steps run inside the open dialog and hand results out through captured references, which
        // are read only after DoModal returns.
        TestExportDlg dialog;
        DialogScript script(IDD_EXPORT_DIALOG);
        script.Do([&](CDialog&) { steps(dialog); });
        if (picture)
            script.Capture(picture);
        script.Click(IDCANCEL);
        driver.Expect(script);
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    }

    // As the check-box type does: the new value stored, then the grid told.
    static void Click(TestExportDlg& d, int column, int row)
    {
        CUGCell cell;
        d.m_grid.ReadStoredCell(column, row, &cell);
        // Any non-zero stored value counts as ticked and flips to 0; zero flips to 1.
        const int value = static_cast<int>(cell.GetNumberValue()) ? 0 : 1;
        cell.SetNumberValue(value);
        d.m_grid.WriteCell(column, row, &cell);
        // The grid is told only after the stored value has changed, so its handler reads the new
        // state.
        d.m_grid.OnCellTypeEvent(EXPORT_CELLTYPE_CHECKBOX, column, row, 53, value);
    }

    // The two side columns (75 wide together) and the data columns.
    static int TotalWidth(TestExportDlg& d)
    {
        // The side columns count as a fixed 75. A hidden column adds its zero width.
        int total = 75;
        for (int c = 0; c < d.m_grid.GetColumnCount(); ++c)
            total += d.m_grid.ColumnWidth(c);
        return total;
    }
    static int ClientWidth(TestExportDlg& d)
    {
        // The client rectangle starts at 0, so its right edge is the width.
        RECT client{};
        ::GetClientRect(d.m_grid.GetSafeHwnd(), &client);
        return client.right;
    }
};

TEST_F(ExportGroupingDialogTest, TheRecordsGroupingDecidesTheRowsTheButtonAndTheColumns)
{
    // Each case gives the names and formulas from top to bottom, whether the join button shows,
    // and the column count. By name, the three rectangle walls merge: the two equal 2×3 formulas
    // fold into 2*(...), ahead of the 1×1, while the length of the same name stays apart. By
    // description, the wall and the window sharing "parter" join. By hand, the rows are as with no
    // grouping, plus the marking column as a sixth.
    const struct
    {
        int grouping;
        Texts names;
        Texts formulas;
        bool button;
        int columns;
    } cases[] = {
        {GROUPING_NONE,
         {"Sciana", "Okno", "Klamka", "Sciana", "Tynk", "Sciana", "Sciana"},
         {"2.00 * 3.00", "1.00 * 1.00", "", "1.00 * 1.00", "", "4.00", "2.00 * 3.00"},
         false,
         5},
        {GROUPING_BY_NAME,
         {"Sciana", "Tynk", "Okno", "Klamka", "Sciana"},
         {"(2*(2.00 * 3.00))+(1.00 * 1.00)", "", "1.00 * 1.00", "", "4.00"},
         false,
         5},
        {GROUPING_BY_DESCRIPTION,
         {"Sciana;Okno", "Klamka", "Sciana", "Tynk", "Sciana", "Sciana"},
         {"(2.00 * 3.00)+(1.00 * 1.00)", "", "1.00 * 1.00", "", "4.00", "2.00 * 3.00"},
         false,
         5},
        {GROUPING_MANUAL,
         {"Sciana", "Okno", "Klamka", "Sciana", "Tynk", "Sciana", "Sciana"},
         {"2.00 * 3.00", "1.00 * 1.00", "", "1.00 * 1.00", "", "4.00", "2.00 * 3.00"},
         true,
         6},
    };
    for (const auto& c : cases)
    {
        // A new drawing for each case, since PlaceDrawing adds objects to whatever the drawing
        // already holds.
        FreshTakeoffDrawing();
        PlaceDrawing(c.grouping);
        Texts names, formulas, values, descriptions;
        bool button = false;
        int columns = 0, total = -1, client = 0;
        std::string picture = "export-grouping-" + std::to_string(c.grouping);
        Run(
            [&](TestExportDlg& d) {
                names = Column(d, EXPORT_COLUMN_NAME);
                formulas = Column(d, EXPORT_COLUMN_FORMULA);
                values = Column(d, EXPORT_COLUMN_VALUE);
                descriptions = Column(d, EXPORT_COLUMN_DESCRIPTION);
                // The join button's visibility is read from its window, as the user would see it.
                button = ::IsWindowVisible(::GetDlgItem(d.m_hWnd, IDC_EXPORT_GROUP_BUTTON)) != FALSE;
                columns = d.m_grid.GetColumnCount();
                total = TotalWidth(d);
                client = ClientWidth(d);
            },
            picture.c_str());
        EXPECT_EQ(names, c.names) << c.grouping;
        EXPECT_EQ(formulas, c.formulas) << c.grouping;
        EXPECT_EQ(button, c.button) << c.grouping;
        EXPECT_EQ(columns, c.columns) << c.grouping;
        // With no hidden column the columns fill the grid's client width.
        EXPECT_EQ(total, client) << c.grouping;
        // The merged wall row totals 2·6 + 1 = 13 m2. Its descriptions follow the order of the
        // formula's terms: the two 2×3 walls first, then the 1×1.
        if (c.grouping == GROUPING_BY_NAME)
        {
            EXPECT_EQ(values[0], "13.00");
            EXPECT_EQ(descriptions[0], "parter;strych;pietro");
        }
    }
}

TEST_F(ExportGroupingDialogTest, WidthsLeaveRoomForTheScrollBarAndHiddenColumnsKeepTheirDefaults)
{
    // Twenty-five rows are more than the grid shows at once, so a vertical scroll bar takes part
    // of its width.
    for (int i = 0; i < 25; ++i)
        PlaceObject(Rect("Sciana", "", 1, 1));
    CDocumentRecord record;
    ASSERT_TRUE(record.WriteToDrawing());
    int many = 0, manyClient = 0;
    Run([&](TestExportDlg& d) {
        many = TotalWidth(d);
        manyClient = ClientWidth(d);
    });
    // The columns end 18 short of the client width, which is the room left for the scroll bar.
    EXPECT_EQ(many, manyClient - 18);

    // The same objects stay in the drawing; only the record changes, to hide the description
    // column before the second opening.
    record.SetHideDescColumn(true);
    ASSERT_TRUE(record.WriteToDrawing());
    int description = -1, measure = 0, resizable = -1;
    Run([&](TestExportDlg& d) {
        description = d.m_grid.ColumnWidth(EXPORT_COLUMN_DESCRIPTION);
        measure = d.m_grid.ColumnWidth(EXPORT_COLUMN_FORMULA);
        resizable = d.m_grid.OnCanResizeColumn(EXPORT_COLUMN_DESCRIPTION);
    });
    // The hidden column gets width 0 and refuses resizing, while the formula column reads 300.
    EXPECT_EQ(description, 0);
    EXPECT_EQ(measure, 300);
    EXPECT_EQ(resizable, 0);
}

TEST_F(ExportGroupingDialogTest, MarkedRowsJoinWithTheButtonAndMarksNeverTouchTheRowChoice)
{
    PlaceDrawing(GROUPING_MANUAL);
    // Rows: 0 Sciana, 1 Okno (child 2), 3 Sciana (child 4), 5 the length, 6 Sciana.
    Texts names, headings, ticks;
    std::vector<int> marks;
    std::string childTicks;
    TestExportDlg dialog;
    driver.Expect(DialogScript(IDD_EXPORT_DIALOG)
                      .Do([&](CDialog&) {
                          Click(dialog, EXPORT_COLUMN_TICK, 1); // the window and its child off
                          Click(dialog, EXPORT_COLUMN_MARK, 1); // marking does not tick them again
                          // Both ticks, the window row's and its child's, are read right after the
                          // marking, to show the mark left them off.
                          childTicks = std::to_string(dialog.m_grid.GetCheck(-2, 1)) +
                                       std::to_string(dialog.m_grid.GetCheck(-2, 2));
                          // Row 6 is the last 2×3 wall, in the same square metres as the window,
                          // so the join goes ahead.
                          Click(dialog, EXPORT_COLUMN_MARK, 6);
                      })
                      .Click(IDC_EXPORT_GROUP_BUTTON)
                      .Capture("export-manual-join")
                      .Do([&](CDialog&) {
                          names = Column(dialog, EXPORT_COLUMN_NAME);
                          headings = Column(dialog, EXPORT_COLUMN_HEADING);
                          for (int r = 0; r < dialog.m_grid.GetRowCount(); ++r)
                          {
                              CUGCell cell;
                              dialog.m_grid.ReadStoredCell(EXPORT_COLUMN_MARK, r, &cell);
                              // Child rows hold no check-box cell and are recorded as -1.
                              marks.push_back(cell.GetCellTypeIndex() == EXPORT_CELLTYPE_CHECKBOX
                                                  ? static_cast<int>(cell.GetNumberValue())
                                                  : -1);
                          }
                      })
                      .Click(IDCANCEL));
    dialog.DoModal();
    EXPECT_EQ(childTicks, "00");
    // The later marked row joins into the earlier one, which keeps its place and its child. The
    // headings below are renumbered and the marks are cleared.
    EXPECT_EQ(names, (Texts{"Sciana", "Okno;Sciana", "Klamka", "Sciana", "Tynk", "Sciana"}));
    EXPECT_EQ(headings, (Texts{"1", "2", "2.1", "3", "3.1", "4"}));
    // Every item row has an unticked box again, child rows none.
    EXPECT_EQ(marks, (std::vector<int>{0, 0, -1, 0, -1, 0}));
    // No message appears, since both marked rows are in square metres.
    EXPECT_TRUE(driver.Boxes().empty());
}

TEST_F(ExportGroupingDialogTest, AJoinOfMixedUnitsOrOfOneRowChangesNothing)
{
    PlaceDrawing(GROUPING_MANUAL);
    // A single mark is no join and tells nothing. The wall in square metres marked with the length
    // in metres is refused with one notice.
    const struct
    {
        const char* what;
        std::vector<int> marked;
        size_t boxes;
    } cases[] = {
        {"one row", {0}, 0},
        {"square metres and metres", {0, 5}, 1},
    };
    for (const auto& c : cases)
    {
        Texts before, after;
        size_t boxes = 0;
        TestExportDlg dialog;
        driver.Expect(DialogScript(IDD_EXPORT_DIALOG)
                          .Do([&](CDialog&) {
                              before = Column(dialog, EXPORT_COLUMN_NAME);
                              for (int r : c.marked)
                                  Click(dialog, EXPORT_COLUMN_MARK, r);
                          })
                          .Click(IDC_EXPORT_GROUP_BUTTON)
                          .Do([&](CDialog&) { after = Column(dialog, EXPORT_COLUMN_NAME); })
                          .Click(IDCANCEL));
        // Message boxes pile up over the cases, so only those added by this dialog are counted.
        const size_t boxesBefore = driver.Boxes().size();
        dialog.DoModal();
        boxes = driver.Boxes().size() - boxesBefore;
        EXPECT_EQ(after, before) << c.what;
        ASSERT_EQ(boxes, c.boxes) << c.what;
        if (boxes)
        {
            EXPECT_EQ(driver.Boxes().back(), Ansi("Zaznaczone elementy mają różne jednostki!").GetString());
        }
    }
}

// The pop-up of units: placed by the screen's edges, moved by the keys, and
// Enter restates every convertible row in the unit.
TEST_F(ExportGroupingDialogTest, TheUnitPopUpTakesTheKeysAndRestatesTheRows)
{
    // Grouped by name, the rows are the merged walls and the window in square metres, the length
    // in metres, and two child rows in pieces.
    PlaceDrawing(GROUPING_BY_NAME);
    Texts formulas, values, units, escaped;
    int highlightAfterUp = -1, highlightAfterDowns = -1;
    bool hiddenAfterEnter = false;
    CRect below, nearBottom, nearRight, desktop, button;
    ::GetWindowRect(::GetDesktopWindow(), &desktop);
    TestExportDlg dialog;
    driver.Expect(DialogScript(IDD_EXPORT_DIALOG)
                      // The list follows the pointer: it is parked beside the
                      // dialog, where no list opens, whatever the desktop's
                      // last test left it on.
                      .Do([&](CDialog& shown) {
                          CRect around;
                          shown.GetWindowRect(&around);
                          // The pointer is parked left of the dialog when there is room, otherwise
                          // to its right.
                          afxtest::MoveCursor(around.left >= 10 ? CPoint(around.left - 5, around.top + 5)
                                                                : CPoint(around.right + 5, around.top + 5));
                      })
                      .Click(IDC_EXPORT_UNITS_BUTTON)
                      .Capture("export-unit-list")
                      .Do([&](CDialog&) {
                          HWND list = dialog.m_unitList->GetSafeHwnd();
                          ::GetWindowRect(list, &below);
                          dialog.m_unitsButton.GetWindowRect(&button);
                          afxtest::CaptureWindow(list).Save("export-unit-popup");
                          ::SendMessageA(list, WM_KEYDOWN, VK_UP, 0);
                          // Up on the first entry stays at index 0. Six downs stop at the last of
                          // the five entries, index 4.
                          highlightAfterUp = dialog.m_unitList->GetHighlightIndex();
                          for (int i = 0; i < 6; ++i)
                              ::SendMessageA(list, WM_KEYDOWN, VK_DOWN, 0);
                          highlightAfterDowns = dialog.m_unitList->GetHighlightIndex();
                          ::SendMessageA(list, WM_KEYDOWN, VK_ESCAPE, 0);
                          // Escape closes the list and leaves every formula as it was.
                          escaped = Column(dialog, EXPORT_COLUMN_FORMULA);
                      })
                      .Click(IDC_EXPORT_UNITS_BUTTON)
                      .Do([&](CDialog&) {
                          HWND list = dialog.m_unitList->GetSafeHwnd();
                          ::SendMessageA(list, WM_KEYDOWN, VK_DOWN, 0); // "cm"
                          ::SendMessageA(list, WM_KEYDOWN, VK_RETURN, 0);
                          // Enter both applies the highlighted unit and hides the list.
                          hiddenAfterEnter = !::IsWindowVisible(list);
                          formulas = Column(dialog, EXPORT_COLUMN_FORMULA);
                          values = Column(dialog, EXPORT_COLUMN_VALUE);
                          units = Column(dialog, EXPORT_COLUMN_UNIT);
                          // Near the screen's bottom edge the list opens above
                          // its button, near the right edge it ends at the edge.
                          CStringList items;
                          for (const char* unit : {"mm", "cm", "dm", "m", "km"})
                              items.AddTail(unit);
                          // The anchor rectangle ends 4 pixels above the desktop's bottom, too
                          // close to open below, so the list has to end at the anchor's top edge.
                          dialog.m_unitList->ShowList(items, 10, desktop.bottom - 20, 40, desktop.bottom - 4, &dialog,
                                                      -1, nullptr, 0);
                          ::GetWindowRect(list, &nearBottom);
                          // This anchor reaches past the desktop's right edge, and the list is
                          // pulled back to end exactly at that edge.
                          dialog.m_unitList->ShowList(items, desktop.right - 10, 100, desktop.right + 20, 116, &dialog,
                                                      7, nullptr, 0);
                          ::GetWindowRect(list, &nearRight);
                          ::SendMessageA(list, WM_KEYDOWN, VK_ESCAPE, 0);
                      })
                      .Capture("export-units-cm")
                      .Click(IDCANCEL));
    dialog.DoModal();

    EXPECT_EQ(highlightAfterUp, 0);
    EXPECT_EQ(highlightAfterDowns, 4);
    EXPECT_EQ(escaped, (Texts{"(2*(2.00 * 3.00))+(1.00 * 1.00)", "", "1.00 * 1.00", "", "4.00"}));
    EXPECT_TRUE(hiddenAfterEnter);
    EXPECT_GT(below.Height(), 0);
    // Opened below the units button, the list starts at the button's bottom-left corner.
    EXPECT_EQ(below.top, button.bottom);
    EXPECT_EQ(below.left, button.left);
    EXPECT_EQ(nearBottom.bottom, desktop.bottom - 20);
    EXPECT_EQ(nearRight.right, desktop.right);
    // In centimetres every side grows a hundredfold. The 13 m2 group becomes 130000 cm2, the
    // window 10000 cm2, and the 4 m length 400 cm.
    EXPECT_EQ(formulas, (Texts{"(2*(200.00 * 300.00))+(100.00 * 100.00)", "", "100.00 * 100.00", "", "400.00"}));
    EXPECT_EQ(values, (Texts{"130000.00", "1.00", "10000.00", "1.00", "400.00"}));
    // Child rows keep their units.
    EXPECT_EQ(units, (Texts{"cm2", "szt.", "cm2", "szt.", "cm"}));
}

TEST_F(ExportGroupingDialogTest, OneRowsUnitCellConvertsThatRowAndRegroupingKeepsTheUnit)
{
    // Without grouping, row 0 is the first 2×3 wall and row 5 the 4 m length.
    PlaceDrawing(GROUPING_NONE);
    Texts formulas, units, regrouped;
    std::string volume;
    Run([&](TestExportDlg& d) {
        // As the drop-down list does: the chosen text stored, then the event.
        d.m_grid.SetCellText(EXPORT_COLUMN_UNIT, 0, "dm2");
        d.m_grid.OnCellTypeEvent(EXPORT_CELLTYPE_DROPLIST, EXPORT_COLUMN_UNIT, 0, EXPORT_EVENT_LIST_SELECTED, 0);
        d.m_grid.SetCellText(EXPORT_COLUMN_UNIT, 5, "mm");
        d.m_grid.OnCellTypeEvent(EXPORT_CELLTYPE_DROPLIST, EXPORT_COLUMN_UNIT, 5, EXPORT_EVENT_LIST_SELECTED, 0);
        formulas = Column(d, EXPORT_COLUMN_FORMULA);
        units = Column(d, EXPORT_COLUMN_UNIT);
        d.Regroup(true, true);
        regrouped = Column(d, EXPORT_COLUMN_FORMULA);
    });
    // Only the two chosen rows change: 2 m becomes 20 dm on each side, and 4 m becomes 4000 mm.
    // Regrouping with both flags true keeps those units, so the formulas stay the same.
    EXPECT_EQ(formulas, (Texts{"20.00 * 30.00", "1.00 * 1.00", "", "1.00 * 1.00", "", "4000.00", "2.00 * 3.00"}));
    EXPECT_EQ(units, (Texts{"dm2", "m2", "szt.", "m2", "szt.", "mm", "m2"}));
    EXPECT_EQ(regrouped, formulas);
}

TEST_F(ExportGroupingDialogTest, VolumesAndPathSurfacesFollowTheirHeights)
{
    // The object's value is 6, yet its row in mm3 reads 2·3·4 = 24 m3 times 10^9, so the height
    // enters the converted value.
    CObjectRecord volume =
        ObjectOf(OBJECT_KIND_RECT_VOLUME, 6.0, {Measured(2), Measured(3), Param(PARAM_TYPE_HEIGHT, 4)});
    volume.SetName("Beton");
    volume.SetListName("*");
    PlaceObject(volume);
    // A height of 2 along a length of 5 gives 10 m2, which reads as 1000 in square decimetres.
    CObjectRecord path = ObjectOf(OBJECT_KIND_PATH_SURFACE, 5.0, {Param(PARAM_TYPE_HEIGHT, 2.0), Measured(5.0)});
    path.SetName("Sciana");
    path.SetListName("*");
    PlaceObject(path);
    Texts mm, dm;
    Run([&](TestExportDlg& d) {
        d.SetAllUnits("mm");
        mm = {Text(d, EXPORT_COLUMN_VALUE, 0), Text(d, EXPORT_COLUMN_UNIT, 0)};
        d.SetAllUnits("dm");
        dm = {Text(d, EXPORT_COLUMN_VALUE, 1), Text(d, EXPORT_COLUMN_UNIT, 1)};
    });
    EXPECT_EQ(mm, (Texts{"24000000000.00", "mm3"}));
    EXPECT_EQ(dm, (Texts{"1000.00", "dm2"}));
}

// The rows of a list and a row restated in another unit read the objects
// alike: back in the unit they were collected in, whether straight away or
// after another unit, the rows of every kind show what the collection showed.
TEST_F(ExportGroupingDialogTest, RowsRestatedInTheirCollectedUnitShowWhatTheCollectionShowed)
{
    auto object = [](int kind, const char* name, double value, std::initializer_list<CExtraParameterRecord> params) {
        CObjectRecord r = ObjectOf(kind, value, params);
        r.SetName(name);
        r.SetListName("*");
        return r;
    };
    // The two line objects share one number parameter, B, and make a single row. With the wall's
    // child row, that gives 14 rows for the 14 objects.
    const CExtraParameterRecord number = Param(PARAM_TYPE_NUMBER, 1.0, "B");
    const CObjectRecord objects[] = {
        Rect("Sciana", "", 2, 3, {User("Tynk")}),
        object(OBJECT_KIND_TRIANGLE_AREA, "Szczyt", 6, {Measured(3), Measured(4), Measured(5)}),
        object(OBJECT_KIND_POLYLINE_LENGTH, "Rura", 4, {Measured(1.5), Measured(2.5)}),
        object(OBJECT_KIND_SEGMENTS_LENGTH, "Listwa", 3, {Measured(1), Measured(2)}),
        object(OBJECT_KIND_CLOSED_AREA, "Pokoj", 12, {}),
        object(OBJECT_KIND_RECT_VOLUME, "Beton", 6, {Measured(2), Measured(3), Param(PARAM_TYPE_HEIGHT, 4)}),
        object(OBJECT_KIND_TRIANGLE_VOLUME, "Klin", 6,
               {Measured(3), Measured(4), Measured(5), Param(PARAM_TYPE_HEIGHT, 2)}),
        object(OBJECT_KIND_CLOSED_VOLUME, "Powietrze", 12, {Param(PARAM_TYPE_HEIGHT, 2.5)}),
        object(OBJECT_KIND_PATH_SURFACE, "Okladzina", 5, {Param(PARAM_TYPE_HEIGHT, 2), Measured(5)}),
        object(OBJECT_KIND_TRAPEZOID_SURFACE, "Szczytowa", 8,
               {Measured(8), Param(PARAM_TYPE_HEIGHT, 1), Param(PARAM_TYPE_HEIGHT, 3)}),
        object(OBJECT_KIND_RECT_SLOPE_AREA, "Dach", 6, {Measured(2), Measured(3), Param(PARAM_TYPE_HEIGHT, 1.2)}),
        object(OBJECT_KIND_LINE_WITH_HEIGHT, "Slup", 1, {number, Param(PARAM_TYPE_HEIGHT, 2.5)}),
        object(OBJECT_KIND_LINE_WITH_HEIGHT, "Slup bis", 1, {number, Param(PARAM_TYPE_HEIGHT, 2.5)}),
        object(OBJECT_KIND_POINT_COUNT, "Znacznik", 1, {Param(PARAM_TYPE_NUMBER, 1.0, "A")}),
    };
    for (const CObjectRecord& o : objects)
        PlaceObject(o);
    CDocumentRecord record;
    record.SetGroupingType(GROUPING_NONE);
    ASSERT_TRUE(record.WriteToDrawing());

    // Column 0 holds the heading. A row's heading, formula, value and unit are compared as one
    // text.
    auto shown = [](TestExportDlg& d) {
        Texts texts;
        for (int r = 0; r < d.m_grid.GetRowCount(); ++r)
            texts.push_back(Text(d, 0, r) + " | " + Text(d, EXPORT_COLUMN_FORMULA, r) + " | " +
                            Text(d, EXPORT_COLUMN_VALUE, r) + " | " + Text(d, EXPORT_COLUMN_UNIT, r));
        return texts;
    };
    Texts collected, straight, roundTrip, inCentimetres;
    // Metres, the unit the rows were collected in, must change nothing straight away. After
    // centimetres, going back to metres must restore every text exactly, with no rounding left
    // over.
    Run([&](TestExportDlg& d) {
        collected = shown(d);
        d.SetAllUnits("m");
        straight = shown(d);
        d.SetAllUnits("cm");
        inCentimetres = shown(d);
        d.SetAllUnits("m");
        roundTrip = shown(d);
    });
    // One row an object (the line's group once), the wall's parameter under it.
    ASSERT_EQ(collected.size(), 14u);
    EXPECT_EQ(straight, collected);
    EXPECT_EQ(roundTrip, collected);
    // Centimetres must really change the texts, or the round trip would show nothing.
    EXPECT_NE(inCentimetres, collected);
}

TEST_F(ExportGroupingDialogTest, UnknownUnitsAndVanishedObjectsLeaveRowsAsTheyWere)
{
    CSdsBlockInst first = PlaceObject(Rect("Sciana", "", 2, 3));
    PlaceObject(Rect("Okno", "", 1, 1));
    CDocumentRecord record;
    ASSERT_TRUE(record.WriteToDrawing());
    Texts afterUnknown, afterErased, unitsErased;
    Run([&](TestExportDlg& d) {
        // "mb" is no known unit, so the formulas stay as they were.
        d.SetAllUnits("mb");
        afterUnknown = Column(d, EXPORT_COLUMN_FORMULA);
        // The first wall's block is erased while the dialog still shows its row.
        first.Erase();
        d.SetAllUnits("cm");
        afterErased = Column(d, EXPORT_COLUMN_FORMULA);
        unitsErased = Column(d, EXPORT_COLUMN_UNIT);
    });
    EXPECT_EQ(afterUnknown, (Texts{"2.00 * 3.00", "1.00 * 1.00"}));
    // The erased object's row keeps its metres, while the window's row converts to 100 cm a side.
    EXPECT_EQ(afterErased, (Texts{"2.00 * 3.00", "100.00 * 100.00"}));
    EXPECT_EQ(unitsErased, (Texts{"m2", "cm2"}));

    // Rows collected in a base unit of no known size stay as they are.
    FreshTakeoffDrawing();
    // The base unit is set to one of no known size before the objects are collected.
    config().SetUnit("mb");
    PlaceObject(Rect("Sciana", "", 2, 3));
    // The record object from before is written again, into the new drawing.
    ASSERT_TRUE(record.WriteToDrawing());
    Texts texts;
    Run([&](TestExportDlg& d) {
        d.SetAllUnits("cm");
        texts = {Text(d, EXPORT_COLUMN_FORMULA, 0), Text(d, EXPORT_COLUMN_VALUE, 0), Text(d, EXPORT_COLUMN_UNIT, 0)};
    });
    // Neither the formula nor the value converts, and the unit stays in the base unit.
    EXPECT_EQ(texts, (Texts{"2.00 * 3.00", "6.00", "mb2"}));
}

// One pop-up serves the dialog however often the button is pressed.
TEST_F(ExportGroupingDialogTest, TheUnitButtonReusesOnePopUp)
{
    PlaceDrawing(GROUPING_NONE);
    HWND first = nullptr, second = nullptr;
    {
        TestExportDlg dialog;
        driver.Expect(DialogScript(IDD_EXPORT_DIALOG)
                          .Click(IDC_EXPORT_UNITS_BUTTON)
                          .Do([&](CDialog&) {
                              // The pop-up's handle after the first press is kept, to compare with
                              // the one after the second.
                              first = dialog.m_unitList->GetSafeHwnd();
                              ::SendMessageA(first, WM_KEYDOWN, VK_ESCAPE, 0);
                          })
                          .Click(IDC_EXPORT_UNITS_BUTTON)
                          .Do([&](CDialog&) {
                              second = dialog.m_unitList->GetSafeHwnd();
                              ::SendMessageA(second, WM_KEYDOWN, VK_ESCAPE, 0);
                          })
                          .Click(IDCANCEL));
        dialog.DoModal();
    }
    EXPECT_EQ(first, second);
    EXPECT_FALSE(::IsWindow(first)); // gone with the dialog
}
} // namespace

namespace
{
TEST_F(ExportGroupingDialogTest, MovesInTheManualGroupingTakeTheMarksAlong)
{
    PlaceDrawing(GROUPING_MANUAL);
    std::vector<int> marks;
    Texts names;
    TestExportDlg dialog;
    driver.Expect(DialogScript(IDD_EXPORT_DIALOG)
                      .Do([&](CDialog&) {
                          Click(dialog, EXPORT_COLUMN_MARK, 5); // the length
                          // GotoRow makes the length's row the current one, which is the row the
                          // move button acts on.
                          dialog.m_grid.GotoRow(5);
                      })
                      .Click(IDC_EXPORT_MOVE_UP_BUTTON)
                      .Do([&](CDialog&) {
                          names = Column(dialog, EXPORT_COLUMN_NAME);
                          for (int r = 0; r < dialog.m_grid.GetRowCount(); ++r)
                              marks.push_back(dialog.m_grid.GetCheck(EXPORT_COLUMN_MARK, r));
                      })
                      .Click(IDCANCEL));
    dialog.DoModal();
    // The length moves above the wall and its child in one step, the child staying with its wall,
    // and the mark goes with the length to its new row 3.
    EXPECT_EQ(names, (Texts{"Sciana", "Okno", "Klamka", "Sciana", "Sciana", "Tynk", "Sciana"}));
    EXPECT_EQ(marks, (std::vector<int>{0, 0, 0, 1, 0, 0, 0}));
}

TEST_F(ExportGroupingDialogTest, AClickSelectsOnlyTheClickedCellAndAnAcceptedFormulaReachesTheRows)
{
    PlaceDrawing(GROUPING_BY_NAME);
    int selected = 0;
    bool clickedSelected = false;
    std::string value, baseFormula, refusedValue;
    int refused = -1, cancelled = -1;
    Run([&](TestExportDlg& d) {
        // A block of columns 0 to 3 and rows 0 to 2 is selected first, so the click has a
        // selection to clear.
        d.m_grid.SelectCellRange(0, 0, 3, 2);
        CRect rect;
        CPoint point;
        d.m_grid.OnCellClick(2, 1, 1, &rect, &point, 0);
        // (the grid highlights the clicked cell's whole row)
        int block = 0;
        // Row 1 is skipped because the grid highlights the whole clicked row. Any other selected
        // cell in columns 0 to 4 counts.
        for (int c = 0; c < 5; ++c)
            for (int r = 0; r < d.m_grid.GetRowCount(); ++r)
                selected += r != 1 && d.m_grid.IsCellSelected(c, r, &block) ? 1 : 0;
        clickedSelected = d.m_grid.IsCellSelected(2, 1, &block) != 0;

        // The group row of the three walls takes a formula of its own.
        d.m_grid.OnEditEnd(EXPORT_COLUMN_FORMULA, 0, nullptr, "2*(3+1)", 0);
        value = Text(d, EXPORT_COLUMN_VALUE, 0);
        // The group's formula is written back to the last base row behind shown row 0, whose text
        // 2 holds the formula.
        baseFormula = d.m_baseRows[static_cast<size_t>(d.m_shownIndexLists[0].back())].Text(2).GetString();
        // An unbalanced formula is refused: OnEditEnd returns 0, and the row's value cell reads
        // empty.
        refused = d.m_grid.OnEditEnd(EXPORT_COLUMN_FORMULA, 2, nullptr, "2*(3", 0);
        refusedValue = Text(d, EXPORT_COLUMN_VALUE, 2);
        // A last argument of 1 ends the edit as cancelled, and OnEditEnd then returns 1.
        cancelled = d.m_grid.OnEditEnd(EXPORT_COLUMN_NAME, 2, nullptr, "inna", 1);
    });
    EXPECT_EQ(selected, 0);
    EXPECT_TRUE(clickedSelected);
    EXPECT_EQ(value, "8.00");
    EXPECT_EQ(baseFormula, "2*(3+1)");
    EXPECT_EQ(refused, 0);
    EXPECT_EQ(refusedValue, "");
    EXPECT_EQ(cancelled, 1);
}
} // namespace

namespace
{
TEST_F(ExportGroupingDialogTest, RegroupingDiscardsTheJoins)
{
    PlaceDrawing(GROUPING_MANUAL);
    Texts joined, regrouped;
    std::vector<int> marks;
    TestExportDlg dialog;
    driver.Expect(DialogScript(IDD_EXPORT_DIALOG)
                      .Do([&](CDialog&) {
                          // Rows 0 and 3 are the first 2×3 wall and the 1×1 wall whose child is
                          // Tynk.
                          Click(dialog, EXPORT_COLUMN_MARK, 0);
                          Click(dialog, EXPORT_COLUMN_MARK, 3);
                      })
                      .Click(IDC_EXPORT_GROUP_BUTTON)
                      .Do([&](CDialog&) {
                          joined = Column(dialog, EXPORT_COLUMN_NAME);
                          // The rows are rebuilt from the objects: the join is gone and all seven
                          // rows come back unmarked.
                          dialog.Regroup(false, true);
                          regrouped = Column(dialog, EXPORT_COLUMN_NAME);
                          for (int r = 0; r < dialog.m_grid.GetRowCount(); ++r)
                              marks.push_back(dialog.m_grid.GetCheck(EXPORT_COLUMN_MARK, r));
                      })
                      .Click(IDCANCEL));
    dialog.DoModal();
    // The joined row takes on the child of the later marked row.
    EXPECT_EQ(joined, (Texts{"Sciana;Sciana", "Tynk", "Okno", "Klamka", "Sciana", "Sciana"}));
    EXPECT_EQ(regrouped, (Texts{"Sciana", "Okno", "Klamka", "Sciana", "Tynk", "Sciana", "Sciana"}));
    EXPECT_EQ(marks, (std::vector<int>(7, 0)));
}
} // namespace

namespace
{
// A take-off whose objects are each in range while some totals are not: two
// ceilings of 9e307 m3 (heights stored as 1e307 by another program), two
// beams of 9.9e298 m3 (9.9e307 mm3 each), a floor and a length.
class ExportRangeDialogTest : public ExportGroupingDialogTest
{
protected:
    void PlaceRangeDrawing(int grouping)
    {
        // The floor and the length stay in range in every case, so they must appear in each
        // written file.
        PlaceObject(Rect("Pokoj", "podloga", 5, 4, {User("Cokol")}));
        auto volume = [](const char* name, const char* description, double height,
                         std::initializer_list<CExtraParameterRecord> more) {
            CObjectRecord r = ObjectOf(OBJECT_KIND_RECT_VOLUME, 9.0,
                                       {Measured(3), Measured(3), Param(PARAM_TYPE_HEIGHT, height, "h")});
            for (const CExtraParameterRecord& p : more)
                r.m_extraParameters.push_back(p);
            r.SetName(name);
            r.SetDescription(description);
            r.SetListName("*");
            return r;
        };
        // Each ceiling is 3·3·1e307 = 9e307 m3. Two of them sum to 1.8e308, past the largest
        // double of about 1.797e308, so any row joining both overflows.
        PlaceObject(volume("Strop", "plyta", 1e307, {User("Zbrojenie")}));
        PlaceObject(volume("Strop", "plyta", 1e307, {}));
        // Each beam is 3·3·1.1e298 = 9.9e298 m3. That is fine in metres, but in mm3 (times 1e9)
        // one beam is 9.9e307, and two sum to 1.98e308, which overflows.
        PlaceObject(volume("Belka", "", 1.1e298, {}));
        PlaceObject(volume("Belka", "", 1.1e298, {}));
        CObjectRecord length = ObjectOf(OBJECT_KIND_POLYLINE_LENGTH, 9.0, {Measured(9.0)});
        length.SetName("Listwa");
        length.SetListName("*");
        PlaceObject(length);
        CDocumentRecord record;
        record.SetGroupingType(grouping);
        ASSERT_TRUE(record.WriteToDrawing());
    }
};

bool Holds(const std::string& bytes, const std::string& text)
{
    // A plain byte search, which works on any byte content, zeros included.
    return bytes.find(text) != std::string::npos;
}

// The workbook keeps a text in one byte a character or two, as it fits.
bool WorkbookHolds(const std::string& bytes, const std::string& text)
{
    std::string wide;
    // Each character followed by a zero byte, the two-byte little-endian form of single-byte text.
    for (char c : text)
        wide += std::string(1, c) + '\0';
    return Holds(bytes, text) || Holds(bytes, wide);
}

// A group, a joined row or a row in another unit whose total is out of range
// is left out with its child rows, as an object whose own measure is out of
// range is; the user is told how many objects went, every time some go, and
// no file the dialog writes then holds "inf" or the error text.
TEST_F(ExportRangeDialogTest, RowsWhoseTotalLeavesTheRangeAreLeftOutAndCounted)
{
    // As the drop-down list does: the chosen text stored, then the event.
    auto unitCell = [](TestExportDlg& d, int row, const char* unit) {
        d.m_grid.SetCellText(EXPORT_COLUMN_UNIT, row, unit);
        d.m_grid.OnCellTypeEvent(EXPORT_CELLTYPE_DROPLIST, EXPORT_COLUMN_UNIT, row, EXPORT_EVENT_LIST_SELECTED, 0);
    };
    // Each case gives the grouping, what the user does, the names left in the grid, and the counts
    // of the notices in order, both at opening and after the steps.
    const struct
    {
        const char* what;
        int grouping;
        std::function<void(TestExportDlg&)> steps;
        Texts names;
        std::vector<int> told; // the counts of each notice, in order
    } cases[] = {
        {"by name", GROUPING_BY_NAME, nullptr, {"Pokoj", "Cokol", "Belka", "Listwa"}, {2}},
        {"by description", GROUPING_BY_DESCRIPTION, nullptr, {"Pokoj", "Cokol", "Belka;Belka", "Listwa"}, {2}},
        {"by name and description",
         GROUPING_BY_NAME_AND_DESCRIPTION,
         nullptr,
         {"Pokoj", "Cokol", "Belka", "Listwa"},
         {2}},
        {"by hand: the two ceilings joined",
         GROUPING_MANUAL,
         [](TestExportDlg& d) {
             // Rows 2 and 4 are the two ceilings, and row 3 is the first one's child. The join is
             // then raised through the button's own click command.
             Click(d, EXPORT_COLUMN_MARK, 2);
             Click(d, EXPORT_COLUMN_MARK, 4);
             ::SendMessageA(d.m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_EXPORT_GROUP_BUTTON, BN_CLICKED),
                            reinterpret_cast<LPARAM>(::GetDlgItem(d.m_hWnd, IDC_EXPORT_GROUP_BUTTON)));
         },
         {"Pokoj", "Cokol", "Belka", "Belka", "Listwa"},
         {2}},
        {"every row in millimetres: the beams' total",
         GROUPING_BY_NAME,
         [](TestExportDlg& d) { d.SetAllUnits("mm"); },
         {"Pokoj", "Cokol", "Listwa"},
         {2, 2}},
        {"every row in millimetres without grouping: each ceiling",
         GROUPING_NONE,
         [](TestExportDlg& d) { d.SetAllUnits("mm"); },
         {"Pokoj", "Cokol", "Belka", "Belka", "Listwa"},
         {2}},
        {"the beams' own unit cell",
         GROUPING_BY_NAME,
         [&](TestExportDlg& d) { unitCell(d, 2, "mm3"); },
         {"Pokoj", "Cokol", "Listwa"},
         {2, 2}},
    };
    // The syntax-error text, which must appear in none of the written files.
    const std::string error = LoadDialogString(IDS_SYNTAX_ERROR).GetString();
    for (const auto& c : cases)
    {
        FreshTakeoffDrawing();
        PlaceRangeDrawing(c.grouping);
        // Message boxes pile up over the cases, so only those after this mark are compared.
        const size_t boxesBefore = driver.Boxes().size();
        Texts names, values;
        int counted = -1;
        // One stem reused by every case, so each case overwrites the previous case's files.
        const std::string stem = m_appData.File("grouped");
        bool written[4] = {false, false, false, false};
        Run([&](TestExportDlg& d) {
            if (c.steps)
                c.steps(d);
            names = Column(d, EXPORT_COLUMN_NAME);
            values = Column(d, EXPORT_COLUMN_VALUE);
            counted = d.GetOutOfRangeObjectCount();
            written[0] = d.ExportToXml((stem + ".xml").c_str());
            written[1] = d.ExportToZpr((stem + ".zpr").c_str());
            written[2] = d.ExportToAth((stem + ".ath").c_str());
            written[3] = d.ExportToXls((stem + ".xls").c_str());
        });
        EXPECT_EQ(names, c.names) << c.what;
        for (const std::string& value : values)
        {
            char* end = nullptr;
            const double number = std::strtod(value.c_str(), &end);
            // Each value cell is either empty or a whole, finite number, so neither an infinity
            // nor error text reached the grid.
            EXPECT_TRUE(value.empty() || (*end == '\0' && std::isfinite(number))) << c.what << ": " << value;
        }
        int total = 0;
        std::vector<std::string> expected;
        for (int count : c.told)
        {
            CString text;
            // Each expected notice is the left-out text formatted with its count.
            text.Format(LoadDialogString(IDS_EXPORT_OUT_OF_RANGE_LEFT_OUT).GetString(), count);
            expected.push_back(text.GetString());
            total += count;
        }
        EXPECT_EQ(std::vector<std::string>(driver.Boxes().begin() + static_cast<std::ptrdiff_t>(boxesBefore),
                                           driver.Boxes().end()),
                  expected)
            << c.what;
        // The count equals the sum of the case's notices: for example 2 + 2 = 4 when the ceilings
        // go at opening and the beams go after millimetres.
        EXPECT_EQ(counted, total) << c.what;
        for (int i = 0; i < 4; ++i)
            EXPECT_TRUE(written[i]) << c.what << " " << i;
        for (const char* extension : {".xml", ".zpr", ".ath"})
        {
            // The text formats are searched byte for byte. The workbook below also needs the
            // two-byte search.
            const std::string bytes = ReadBytes(stem + extension);
            EXPECT_FALSE(Holds(bytes, "inf") || Holds(bytes, "INF") || Holds(bytes, error))
                << c.what << extension << ": " << bytes;
            EXPECT_TRUE(Holds(bytes, "Pokoj") && Holds(bytes, "Listwa")) << c.what << extension;
        }
        const std::string workbook = ReadBytes(stem + ".xls");
        EXPECT_FALSE(WorkbookHolds(workbook, "inf") || WorkbookHolds(workbook, "INF")) << c.what;
        EXPECT_TRUE(WorkbookHolds(workbook, "Pokoj") && WorkbookHolds(workbook, "Listwa")) << c.what;
    }
}
// The grouping stored in the drawing, chosen again (in the options, or by
// loading defaults that hold it), leaves the rows shown as they are: the
// objects they leave out were told once when the dialog opened (or the rows
// were joined), and are not told again; rows joined by hand stay joined.
// Another grouping chosen tells what it leaves out.
TEST_F(ExportRangeDialogTest, TheGroupingChosenAgainTellsNothingTwice)
{
    auto leftOut = [](int count) {
        CString text;
        text.Format(LoadDialogString(IDS_EXPORT_OUT_OF_RANGE_LEFT_OUT).GetString(), count);
        return std::string(text.GetString());
    };
    const std::string loaded = Ansi("Ustawienia wczytane pomyślnie.").GetString();
    // A script for the options dialog: it clicks the given grouping's button, then OK.
    auto options = [](int grouping) {
        DialogScript script(IDD_EXPORT_OPTIONS);
        script.Click(grouping).Click(IDOK);
        return script;
    };
    // the two ceilings' marking boxes (the first has a child row)
    auto join = [](TestExportDlg& d) {
        Click(d, EXPORT_COLUMN_MARK, 2);
        Click(d, EXPORT_COLUMN_MARK, 4);
        ::SendMessageA(d.m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_EXPORT_GROUP_BUTTON, BN_CLICKED),
                       reinterpret_cast<LPARAM>(::GetDlgItem(d.m_hWnd, IDC_EXPORT_GROUP_BUTTON)));
    };
    const struct
    {
        const char* what;
        int grouping;
        std::function<void(TestExportDlg&)> before; // what the user does before the menu
        UINT menu;
        std::vector<DialogScript> opened; // the dialogs the menu opens
        Texts names;
        std::vector<std::string> told;
        int counted;
    } cases[] = {
        {"by name, chosen again in the options",
         GROUPING_BY_NAME,
         nullptr,
         ID_EXPORT_OPTIONS,
         {options(IDC_EXPORT_OPT_BY_NAME)},
         {"Pokoj", "Cokol", "Belka", "Listwa"},
         {leftOut(2)},
         2},
        {"by name, the defaults loaded hold it",
         GROUPING_BY_NAME,
         nullptr,
         ID_EXPORT_LOAD_DEFAULTS,
         {},
         {"Pokoj", "Cokol", "Belka", "Listwa"},
         {leftOut(2), loaded},
         2},
        {"by hand, the ceilings joined, then by hand chosen again",
         GROUPING_MANUAL,
         join,
         ID_EXPORT_OPTIONS,
         {options(IDC_EXPORT_OPT_MANUAL)},
         {"Pokoj", "Cokol", "Belka", "Belka", "Listwa"},
         {leftOut(2)},
         2},
        {"by name, then by description",
         GROUPING_BY_NAME,
         nullptr,
         ID_EXPORT_OPTIONS,
         {options(IDC_EXPORT_OPT_BY_DESC)},
         {"Pokoj", "Cokol", "Belka;Belka", "Listwa"},
         {leftOut(2), leftOut(2)},
         2},
    };
    // The defaults file, with a grouping entry in its export section, is written under the app
    // data folder for the load-defaults case. CreateDirectoryA makes only the last folder of a
    // path, so the folders are made one level at a time.
    const std::string folder = m_appData.Path() + "\\Kormavent";
    for (const std::string& path : {folder, folder + "\\Kormavent-Quantara", folder + "\\Kormavent-Quantara\\1.7"})
        ::CreateDirectoryA(path.c_str(), nullptr);
    std::ofstream(folder + "\\Kormavent-Quantara\\1.7\\tarvelonium.ini", std::ios::binary | std::ios::trunc)
        << "[EXPORT_CONFIGURATION]\r\nGroupingType=10041\r\n";
    for (const auto& c : cases)
    {
        FreshTakeoffDrawing();
        PlaceRangeDrawing(c.grouping);
        const size_t boxesBefore = driver.Boxes().size();
        Texts names;
        int counted = -1;
        TestExportDlg dialog;
        DialogScript script(IDD_EXPORT_DIALOG);
        script.Do([&](CDialog&) {
            if (c.before)
                c.before(dialog);
            // The menu command is sent from inside the open dialog. Any dialog it opens is served
            // by the scripts queued after the main one.
            dialog.SendMessage(WM_COMMAND, c.menu);
            names = Column(dialog, EXPORT_COLUMN_NAME);
            counted = dialog.GetOutOfRangeObjectCount();
        });
        script.Click(IDCANCEL);
        driver.Expect(script);
        // The opened dialogs are queued after the main script, in the order the menu opens them.
        for (const DialogScript& opened : c.opened)
            driver.Expect(opened);
        EXPECT_EQ(dialog.DoModal(), IDCANCEL) << c.what;
        // After the join by hand and the same grouping chosen again, the ceilings stay gone and
        // the beams stay two rows.
        EXPECT_EQ(names, c.names) << c.what;
        EXPECT_EQ(std::vector<std::string>(driver.Boxes().begin() + static_cast<std::ptrdiff_t>(boxesBefore),
                                           driver.Boxes().end()),
                  c.told)
            << c.what;
        // By name, then by description, gives two notices but a count of 2, so the count follows
        // the objects left out now rather than adding up the notices.
        EXPECT_EQ(counted, c.counted) << c.what;
    }
}
} // namespace
