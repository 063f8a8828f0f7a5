// The object list dialog over a seeded drawing, driven by real clicks and
// typing: the outline it shows, OK writing back exactly the objects whose
// rows were edited, deleting objects and parameters, new parameters, showing
// an object, and the records and rows it must leave alone.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "DescriptionRecord.h"
#include "DocumentRecord.h"
#include "GridUser.h"
#include "HostFailureSweep.h"
#include "MeasureTexts.h"
#include "ObjectDialogFixture.h"
#include "ObjectsListDlg.h"
#include "PluginDialogs.h"
#include "SdsBlockDef.h"
#include "SdsText.h"

using afxtest::DialogScript;
using gridtest::ClickCell;
using gridtest::Text;
using gridtest::TypeIntoCell;

namespace
{
CExtraParameterRecord Parameter(int type, const char* name, const char* expression, double value)
{
    CExtraParameterRecord p = Param(type, value, name);
    p.SetExpression(expression);
    p.SetUnit("m");
    return p;
}

void DoubleClickCell(CUGCtrl& grid, int column, int row)
{
    ClickCell(grid, column, row);
    const LPARAM at = gridtest::CellCentre(grid, column, row);
    ::SendMessageA(grid.m_CUGGrid->m_hWnd, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
    ::SendMessageA(grid.m_CUGGrid->m_hWnd, WM_LBUTTONUP, 0, at);
    afxtest::Pump();
}

void PressKey(CUGCtrl& grid, int column, int row, UINT key)
{
    ClickCell(grid, column, row);
    ::SendMessageA(grid.m_CUGGrid->m_hWnd, WM_KEYDOWN, key, 0);
    afxtest::Pump();
}

std::string Describe(const CObjectRecord& r)
{
    CSdsRecord items;
    r.WriteTo(items);
    return ::Describe(items);
}

class ObjectsListDialogTest : public ObjectDialogTest
{
protected:
    // An area object of the list, with the parameters and its labels.
    CSdsBlockInst PlaceArea(const char* name, const CString& list, std::vector<CExtraParameterRecord> parameters,
                            CSdsVector at = CSdsVector(), const char* block = "obiekt")
    {
        CObjectRecord record = ObjectOf(OBJECT_KIND_RECT_AREA, 6.0, {});
        record.m_extraParameters = {Param(PARAM_TYPE_MEASURED, 2.0, "a"), Param(PARAM_TYPE_MEASURED, 3.0, "b")};
        for (const CExtraParameterRecord& p : parameters)
            record.m_extraParameters.push_back(p);
        record.SetName(name);
        record.SetDescription("opis");
        record.SetListName(list);
        CSdsBlockInst insert = PlaceObject(record, "0", at, block);
        WriteObjectLabels(at.x + 1, at.y - 2, 0, name, "opis", "2*3", "6", true, true, true, true, "0", insert);
        // the label texts as the program builds them
        RefreshObjectLabels(insert);
        return insert;
    }
    // A point count of the number, in the list "*", with its labels.
    CSdsBlockInst PlaceCount(const char* number, CSdsVector at)
    {
        CObjectRecord record = ObjectOf(OBJECT_KIND_POINT_COUNT, 1.0, {Param(PARAM_TYPE_NUMBER, 0.0, number)});
        record.SetName("Gniazda");
        record.SetListName("*");
        CSdsBlockInst insert = PlaceObject(record, "0", at);
        WriteObjectLabels(at.x, at.y, 0, "Gniazda", "", "1", "1", true, false, false, false, "0", insert);
        return insert;
    }
    static bool Erased(const CSdsBlockInst& insert) { return sdshost_is_erased(insert.GetName()) != 0; }
    static bool LabelErased(const CString& handle)
    {
        const hosttest::Name label = hosttest::ByHandle(handle.GetString());
        return label.IsNull() || sdshost_is_erased(label) != 0;
    }
    static std::vector<CString> LabelsOf(const CSdsBlockInst& insert)
    {
        const CObjectRecord record = StoredObject(insert);
        return {record.GetNameLabelHandle(), record.GetDescriptionLabelHandle(), record.GetMeasureLabelHandle(),
                record.GetValueLabelHandle()};
    }
    static ObjectsListGrid& Grid(CDialog& d) { return static_cast<CObjectsListDlg&>(d).m_grid; }
    // Side heading and name of every row, with its kind marker.
    static std::vector<std::string> Rows(CDialog& d)
    {
        ObjectsListGrid& grid = Grid(d);
        std::vector<std::string> rows;
        for (int row = 0; row < grid.GetRowCount(); ++row)
            rows.push_back(Text(grid, -1, row) + " " + Text(grid, 0, row) + " " + std::to_string(grid.RowKind(row)));
        return rows;
    }

    INT_PTR Run(DialogScript script)
    {
        CObjectsListDlg dlg;
        driver.Expect(script);
        return dlg.DoModal();
    }
};

// Without list names the box offers "*" and the grid its objects: one row
// per object, its user and height parameters below it (folded), a numbered
// count group once, a count without a number as itself.
TEST_F(ObjectsListDialogTest, TheOutlineShowsTheObjectsOfTheListWithTheirParameters)
{
    PlaceArea("Posadzka", "*",
              {Parameter(PARAM_TYPE_HEIGHT, "h", "2.5", 2.5), Parameter(PARAM_TYPE_USER, Ansi(u8"żółty"), "2*3", 6)});
    PlaceArea("Obca", "A", {});
    PlaceCount("1A", CSdsVector(10, 0, 0));
    PlaceCount("1A", CSdsVector(11, 0, 0));
    PlaceCount("1A", CSdsVector(12, 0, 0));
    CObjectRecord lonely = ObjectOf(OBJECT_KIND_POINT_COUNT, 1.0, {});
    lonely.SetName("Bez numeru");
    lonely.SetListName("*");
    PlaceObject(lonely);

    std::vector<std::string> entries, rows;
    std::vector<int> heights;
    std::vector<int> headingWords;
    bool stillCollapsed = false;
    EXPECT_EQ(Run(DialogScript(IDD_OBJECTS_LIST)
                      .Do([&](CDialog& d) {
                          char text[64] = {};
                          HWND box = ::GetDlgItem(d.m_hWnd, IDC_OBJLIST_LISTS);
                          for (int i = 0; i < ::SendMessage(box, CB_GETCOUNT, 0, 0); ++i)
                          {
                              ::SendMessageA(box, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
                              entries.push_back(text);
                          }
                          rows = Rows(d);
                          for (int row = 0; row < Grid(d).GetRowCount(); ++row)
                              heights.push_back(Grid(d).RowHeight(row) > 0 ? 1 : 0);
                      })
                      .Click(IDC_OBJLIST_EXPAND)
                      .Capture("objects-list-expanded")
                      .Do([&](CDialog& d) {
                          for (int row = 0; row < Grid(d).GetRowCount(); ++row)
                              heights.push_back(Grid(d).RowHeight(row) > 0 ? 1 : 0);
                      })
                      .ChooseCombo(IDC_OBJLIST_LISTS, 0)
                      .Do([&](CDialog& d) {
                          stillCollapsed =
                              Grid(d).RowHeight(1) == 0 && static_cast<CObjectsListDlg&>(d).m_allCollapsed == 0;
                      })
                      .Click(IDCANCEL)),
              IDCANCEL);
    EXPECT_EQ(entries, (std::vector<std::string>{"*"}));
    EXPECT_EQ(rows, (std::vector<std::string>{"1 Posadzka 10023", "1.1 h 10029",
                                              "1.2 " + std::string(Ansi(u8"żółty")) + " 10022", "2 Gniazda 10024",
                                              "3 Bez numeru 10024"}));
    EXPECT_EQ(heights, (std::vector<int>{1, 0, 0, 1, 1, 1, 1, 1, 1, 1}));
    EXPECT_TRUE(stillCollapsed) << "choosing a list folds the rows; the next click still collapses";
}

// OK writes back exactly the objects in whose rows an edit was started (a
// refused one too): names, descriptions and parameters, each formula
// evaluated again, the measured parameters kept first, labels rebuilt.
TEST_F(ObjectsListDialogTest, OkWritesBackExactlyTheObjectsWhoseRowsWereEdited)
{
    const CSdsBlockInst named = PlaceArea("Posadzka", "*", {Parameter(PARAM_TYPE_USER, "k", "2*3", 99)});
    const CSdsBlockInst formula = PlaceArea("Sufit", "*", {Parameter(PARAM_TYPE_USER, "k", "2*3", 99)});
    const CSdsBlockInst refused = PlaceArea("Strop", "*", {Parameter(PARAM_TYPE_USER, "k", "2*3", 99)});
    const CSdsBlockInst untouched = PlaceArea("Dach", "*", {Parameter(PARAM_TYPE_USER, "k", "2*3", 99)});
    const std::string before = Describe(StoredObject(untouched));
    EXPECT_EQ(Run(DialogScript(IDD_OBJECTS_LIST)
                      .Click(IDC_OBJLIST_EXPAND)
                      .Do([&](CDialog& d) {
                          ObjectsListGrid& grid = Grid(d);
                          TypeIntoCell(grid, 0, 0, Ansi(u8"Posadzka żółta").GetString());
                          TypeIntoCell(grid, 2, 3, "1,5*4");
                          DoubleClickCell(grid, 3, 4); // the value of "Strop": no editor, but marked
                      })
                      .Click(IDOK)),
              IDOK);
    const CObjectRecord first = StoredObject(named);
    EXPECT_EQ(first.GetName(), Ansi(u8"Posadzka żółta"));
    ASSERT_EQ(first.m_extraParameters.size(), 3u);
    EXPECT_EQ(first.m_extraParameters[0].GetType(), PARAM_TYPE_MEASURED);
    EXPECT_EQ(first.m_extraParameters[2].GetValue(), 6.0) << "evaluated again, not the stored 99";
    CSdsText nameLabel;
    ASSERT_TRUE(OpenEntityByHandle(first.GetNameLabelHandle(), "TEXT", nameLabel));
    EXPECT_NE(nameLabel.GetString().find(Ansi(u8"Posadzka żółta").GetString()), std::string::npos);

    const CObjectRecord second = StoredObject(formula);
    EXPECT_EQ(second.m_extraParameters[2].GetExpression(), "1,5*4");
    EXPECT_EQ(second.m_extraParameters[2].GetValue(), 6.0);
    EXPECT_EQ(StoredObject(refused).m_extraParameters[2].GetValue(), 6.0) << "a refused edit marks the object";
    EXPECT_EQ(Describe(StoredObject(untouched)), before);
}

// Only the name and description of an object are edited here; a height
// keeps its value and unit, a user parameter its value. A heading double
// click opens nothing and marks nothing.
TEST_F(ObjectsListDialogTest, EditingFollowsTheKindOfTheRow)
{
    const CSdsBlockInst object = PlaceArea(
        "Posadzka", "*", {Parameter(PARAM_TYPE_HEIGHT, "h", "2", 2), Parameter(PARAM_TYPE_USER, "k", "2*3", 99)});
    const std::string before = Describe(StoredObject(object));
    struct Case
    {
        int row;
        int column;
        bool editable;
    };
    const Case cases[] = {
        {0, 0, true}, {0, 1, true}, {0, 2, false}, {0, 3, false}, {0, 4, false}, // the object
        {1, 0, true}, {1, 1, true}, {1, 2, true},  {1, 3, false}, {1, 4, false}, // its height
        {2, 0, true}, {2, 1, true}, {2, 2, true},  {2, 3, false}, {2, 4, true},  // its user parameter
    };
    std::vector<std::string> wrong;
    int markAfterHeading = 0;
    EXPECT_EQ(Run(DialogScript(IDD_OBJECTS_LIST)
                      .Click(IDC_OBJLIST_EXPAND)
                      .Do([&](CDialog& d) {
                          ObjectsListGrid& grid = Grid(d);
                          RECT heading = {};
                          grid.GetCellRectangle(0, 0, &heading);
                          ::SendMessageA(grid.m_CUGTopHdg->m_hWnd, WM_LBUTTONDBLCLK, MK_LBUTTON,
                                         MAKELPARAM((heading.left + heading.right) / 2, 5));
                          afxtest::Pump();
                          markAfterHeading = grid.UserValue(ObjectsListGrid::COL_FORMULA, 0);
                          if (grid.IsEditing())
                              wrong.push_back("heading");
                          for (const Case& c : cases)
                          {
                              DoubleClickCell(grid, c.column, c.row);
                              if ((grid.IsEditing() != 0) != c.editable)
                                  wrong.push_back(std::to_string(c.row) + "/" + std::to_string(c.column));
                              if (grid.IsEditing())
                              {
                                  grid.GetEditorWindow()->PostMessage(WM_KEYDOWN, VK_ESCAPE, 0);
                                  afxtest::Pump();
                              }
                          }
                      })
                      .Click(IDCANCEL)),
              IDCANCEL);
    EXPECT_TRUE(wrong.empty()) << wrong.front();
    EXPECT_EQ(markAfterHeading, ROW_STATE_UNCHANGED);
    EXPECT_EQ(Describe(StoredObject(object)), before) << "Cancel stores nothing";
}

// Folding and unfolding alone changes no row, so OK stores nothing.
TEST_F(ObjectsListDialogTest, OkAfterOnlyFoldingStoresNothing)
{
    const CSdsBlockInst object = PlaceArea("Posadzka", "*", {Parameter(PARAM_TYPE_USER, "k", "2*3", 99)});
    const std::string before = hostfailures::Drawing();
    EXPECT_EQ(Run(DialogScript(IDD_OBJECTS_LIST).Click(IDC_OBJLIST_EXPAND).Click(IDC_OBJLIST_EXPAND).Click(IDOK)),
              IDOK);
    EXPECT_EQ(hostfailures::Drawing(), before);
    EXPECT_EQ(StoredObject(object).m_extraParameters[2].GetValue(), 99.0) << "an unmarked object keeps its value";
}

// Delete empties only what the user may edit, keeps the row model and marks
// the object, so a cleared name is stored; the value column is left alone.
TEST_F(ObjectsListDialogTest, DeleteKeyClearsTextsTheUserMayEditAndTheClearedNameIsStored)
{
    const CSdsBlockInst object = PlaceArea("Posadzka", "*", {Parameter(PARAM_TYPE_USER, "k", "2*3", 6)});
    const CSdsBlockInst next = PlaceArea("Sufit", "*", {});
    std::vector<std::string> rows;
    std::string value;
    EXPECT_EQ(Run(DialogScript(IDD_OBJECTS_LIST)
                      .Click(IDC_OBJLIST_EXPAND)
                      .Do([&](CDialog& d) {
                          ObjectsListGrid& grid = Grid(d);
                          PressKey(grid, 0, 0, VK_DELETE);
                          PressKey(grid, 1, 0, VK_DELETE);
                          PressKey(grid, 3, 0, VK_DELETE);
                          PressKey(grid, 2, 1, VK_DELETE);
                          rows = Rows(d);
                          value = Text(grid, 3, 0);
                      })
                      .Click(IDOK)),
              IDOK);
    EXPECT_EQ(rows, (std::vector<std::string>{"1  10023", "1.1 k 10022", "2 Sufit 10024"}));
    EXPECT_FALSE(value.empty());
    const CObjectRecord after = StoredObject(object);
    EXPECT_EQ(after.GetName(), "");
    EXPECT_EQ(after.GetDescription(), "");
    ASSERT_EQ(after.m_extraParameters.size(), 3u);
    EXPECT_EQ(after.m_extraParameters[2].GetExpression(), "");
    EXPECT_EQ(after.m_extraParameters[2].GetValue(), 0.0);
    EXPECT_EQ(StoredObject(next).GetName(), "Sufit");
}

// A count group is one row; deleting it erases all its objects with their
// labels on OK, and nothing before. Cancel keeps a deleted object.
TEST_F(ObjectsListDialogTest, DeletedObjectsAreErasedWithTheirLabelsOnlyOnOk)
{
    const CSdsBlockInst area = PlaceArea("Posadzka", "*", {});
    std::vector<CSdsBlockInst> counts = {PlaceCount("1A", CSdsVector(10, 0, 0)), PlaceCount("1A", CSdsVector(11, 0, 0)),
                                         PlaceCount("1A", CSdsVector(12, 0, 0))};
    std::vector<CString> labels;
    for (const CSdsBlockInst& c : counts)
        labels.push_back(StoredObject(c).GetNameLabelHandle());

    EXPECT_EQ(Run(DialogScript(IDD_OBJECTS_LIST)
                      .Do([&](CDialog& d) { ClickCell(Grid(d), 0, 0); })
                      .Click(IDC_OBJLIST_DELETE)
                      .Click(IDCANCEL)),
              IDCANCEL);
    EXPECT_FALSE(Erased(area));

    bool erasedBeforeOk = true;
    std::vector<std::string> rows;
    EXPECT_EQ(Run(DialogScript(IDD_OBJECTS_LIST)
                      .Do([&](CDialog& d) { ClickCell(Grid(d), 0, 1); })
                      .Click(IDC_OBJLIST_DELETE)
                      .Do([&](CDialog& d) {
                          rows = Rows(d);
                          erasedBeforeOk = Erased(counts[0]);
                          // the list chosen again: the deleted row comes back and is deleted twice
                          ::SendMessage(::GetDlgItem(d.m_hWnd, IDC_OBJLIST_LISTS), CB_SETCURSEL, 0, 0);
                          ::SendMessage(d.m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_OBJLIST_LISTS, CBN_SELCHANGE), 0);
                          ClickCell(Grid(d), 0, 1);
                      })
                      .Click(IDC_OBJLIST_DELETE)
                      .Click(IDOK)),
              IDOK);
    EXPECT_EQ(rows, (std::vector<std::string>{"1 Posadzka 10024"}));
    EXPECT_FALSE(erasedBeforeOk);
    for (const CSdsBlockInst& c : counts)
        EXPECT_TRUE(Erased(c));
    for (const CString& label : labels)
        EXPECT_TRUE(LabelErased(label)) << label.GetString();
    EXPECT_FALSE(Erased(area));
    // what was made for the deleted objects goes with them
    const std::string drawing = hostfailures::Drawing();
    EXPECT_NE(drawing.find("blocks not inserted 0, groups without members 0"), std::string::npos) << drawing;
}

// Deleting an object takes its anonymous block only when no insert that
// stays names it (a host COPY of the object is a plain insert of the same
// block; a block of the user's may hold one), and its group only when the
// group holds nothing that stays; a group that stays keeps exactly the
// members that stay, filed where it was.
TEST_F(ObjectsListDialogTest, DeletionKeepsTheBlockAndTheGroupWhileWhatStaysUsesThem)
{
    struct Case
    {
        const char* what;
        bool copied;        // a plain insert of the block in the drawing
        bool nested;        // an insert of the block inside the user's block
        bool sharedDeleted; // a second object on the block, deleted as well
        bool lineInGroup;   // a line the user added to the object's group
        bool blockKept;
        bool groupKept;
    };
    const Case cases[] = {
        {"alone", false, false, false, false, false, false},
        {"copied by the host", true, false, false, false, true, false},
        {"inserted in a block of the user's", false, true, false, false, true, false},
        {"its block shared with an object deleted as well", false, false, true, false, false, false},
        {"grouped with a line", false, false, false, true, false, true},
        {"copied and grouped with a line", true, false, false, true, true, true},
    };
    sdshost_keep_drawing(0);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        sdshost_keep_drawing(1);
        const std::string block = DefineOwnBlock();
        const CSdsBlockInst object = PlaceArea("Posadzka", "*", {}, CSdsVector(), block.c_str());
        const std::vector<CString> labels = LabelsOf(object);
        const CSdsEntityName group = GroupHolding(object.GetName());
        ASSERT_FALSE(group.IsNull());
        CSdsBlockInst shared;
        if (c.sharedDeleted)
            shared = PlaceArea("Sufit", "*", {}, CSdsVector(10, 0, 0), block.c_str());
        std::vector<std::string> staying; // the user's entities, by handle
        if (c.copied)
            staying.push_back(hosttest::HandleOf(hosttest::Make(("0=INSERT 8=0 2=" + block + " 10=20,0").c_str())));
        if (c.nested)
            staying.push_back(NestInUserBlock(block));
        std::string line;
        if (c.lineInGroup)
        {
            const hosttest::Name made = hosttest::Make("0=LINE 8=0 10=40,0 11=41,0");
            CSdsGroup grouped;
            grouped.SetName(group);
            grouped.Add(made);
            line = hosttest::HandleOf(made);
            staying.push_back(line);
        }
        for (const std::string& handle : staying)
            ASSERT_FALSE(LabelErased(handle.c_str())) << handle;

        EXPECT_EQ(Run(DialogScript(IDD_OBJECTS_LIST)
                          .Do([&](CDialog& d) { ClickCell(Grid(d), 0, 0); })
                          .Click(IDC_OBJLIST_DELETE)
                          .Do([&](CDialog& d) {
                              if (!c.sharedDeleted)
                                  return;
                              ClickCell(Grid(d), 0, 0);
                              d.SendMessage(WM_COMMAND, IDC_OBJLIST_DELETE);
                          })
                          .Click(IDOK)),
                  IDOK);
        EXPECT_TRUE(Erased(object));
        for (const CString& label : labels)
            EXPECT_TRUE(LabelErased(label)) << label.GetString();
        if (c.sharedDeleted)
        {
            EXPECT_TRUE(Erased(shared));
        }
        for (const std::string& handle : staying)
            EXPECT_FALSE(LabelErased(handle.c_str())) << handle << " stays";
        EXPECT_EQ(c.blockKept, CSdsBlockDef::Exists(block.c_str())) << block;
        EXPECT_EQ(c.groupKept, !sdshost_is_erased(group));
        EXPECT_EQ(c.groupKept, Filed(group));
        if (c.groupKept)
        {
            EXPECT_EQ(LiveMembers(group), std::vector<std::string>{line});
        }
        const std::string drawing = hostfailures::Drawing();
        EXPECT_NE(drawing.find("groups without members 0, groups not filed 0"), std::string::npos) << drawing;
        // the host's audit counts inserts in the drawing only
        if (!c.nested)
        {
            EXPECT_NE(drawing.find("blocks not inserted 0"), std::string::npos) << drawing;
        }
    }
}

// Each look-up that deleting an object makes failing in turn, where the
// object's block is still inserted by a host COPY or inside a block of the
// user's: every read of an entity answered none on both asks (the entity
// might be that insert, so no block goes), and every step of the walk over
// the block table answered none once (asked again, it goes on). The block
// stays whatever failed; the object goes whole or stays whole with its
// group, and no set or undo group is left open.
TEST_F(ObjectsListDialogTest, ALookupAnsweringNoneNeverTakesABlockStillInserted)
{
    struct Failure
    {
        const char* call;
        int asks; // the answers of none in a row
    };
    const Failure failures[] = {{"sds_entget", 2}, {"sds_tblnext", 1}};
    for (const bool nested : {false, true})
    {
        SCOPED_TRACE(nested ? "inserted in a block of the user's" : "copied by the host");
        sdshost_reset_drawing();
        const std::string block = DefineOwnBlock();
        const CSdsBlockInst object = PlaceArea("Posadzka", "*", {}, CSdsVector(), block.c_str());
        const std::string objectHandle = object.GetHandle();
        const std::vector<CString> labels = LabelsOf(object);
        const std::string group = hosttest::HandleOf(hosttest::Name(GroupHolding(object.GetName())));
        const std::string user =
            nested ? NestInUserBlock(block)
                   : hosttest::HandleOf(hosttest::Make(("0=INSERT 8=0 2=" + block + " 10=20,0").c_str()));
        sdshost_keep_drawing(0);

        const auto play = [&](const std::function<void()>& atOk) {
            CObjectsListDlg dlg;
            driver.Expect(DialogScript(IDD_OBJECTS_LIST)
                              .Do([&](CDialog& d) { ClickCell(Grid(d), 0, 0); })
                              .Click(IDC_OBJLIST_DELETE)
                              .Do([&](CDialog&) { atOk(); })
                              .Click(IDOK)
                              .Do([](CDialog& d) { d.EndDialog(IDCANCEL); }));
            dlg.DoModal();
        };
        const size_t traced = hosttest::TranscriptLines("call").size();
        play([] { sdshost_trace_calls(1); });
        sdshost_trace_calls(0);
        const std::vector<std::string> calls = hosttest::TranscriptLines("call");
        ASSERT_TRUE(LabelErased(objectHandle.c_str())) << "the clean run deletes the object";

        for (const Failure& failure : failures)
        {
            const int count = static_cast<int>(
                std::count(calls.begin() + static_cast<std::ptrdiff_t>(traced), calls.end(), failure.call));
            EXPECT_GT(count, 0) << failure.call;
            int deleted = 0;
            for (int nth = 1; nth <= count; ++nth)
            {
                const std::string what = std::string(failure.call) + " #" + std::to_string(nth);
                sdshost_keep_drawing(1);
                play([&] {
                    for (int i = 1; i < nth; ++i)
                        sdshost_fail_next(failure.call, SDS_OK);
                    for (int i = 0; i < failure.asks; ++i)
                        sdshost_fail_next(failure.call, SDS_ERROR);
                });
                EXPECT_TRUE(CSdsBlockDef::Exists(block.c_str())) << what;
                EXPECT_FALSE(LabelErased(user.c_str())) << what;
                const bool gone = LabelErased(objectHandle.c_str());
                for (const CString& label : labels)
                    EXPECT_EQ(gone, LabelErased(label)) << what << ": label " << label.GetString();
                if (!gone)
                {
                    EXPECT_FALSE(LabelErased(group.c_str())) << what << ": the object stays with its group";
                }
                deleted += gone ? 1 : 0;
                EXPECT_EQ(0, sdshost_open_selection_sets()) << what;
                EXPECT_EQ(0, sdshost_undo_depth()) << what;
            }
            // a failed look-up need not stop the deletion: it keeps what might be used
            EXPECT_GT(deleted, 0) << failure.call;
        }
    }
}

// Every host call of deleting three objects failing in turn: one whose
// block and group go with it, one whose block a block of the user's still
// inserts and whose group holds a line of the user's, one whose block a host
// COPY still inserts. The drawing ends as before or as after a clean run,
// and whatever call failed, what stays is never taken.
TEST_F(ObjectsListDialogTest, EveryHostCallOfDeletingObjectsWithBlocksAndGroupsFailingInTurnLeavesTheDrawingWhole)
{
    PlaceArea("Posadzka", "*", {}, CSdsVector(), DefineOwnBlock().c_str());
    const std::string nestedBlock = DefineOwnBlock(), copiedBlock = DefineOwnBlock();
    const CSdsBlockInst grouped = PlaceArea("Sufit", "*", {}, CSdsVector(10, 0, 0), nestedBlock.c_str());
    PlaceArea("Dach", "*", {}, CSdsVector(20, 0, 0), copiedBlock.c_str());
    std::vector<std::string> staying = {
        NestInUserBlock(nestedBlock),
        hosttest::HandleOf(hosttest::Make(("0=INSERT 8=0 2=" + copiedBlock + " 10=50,0").c_str()))};
    CSdsGroup group;
    group.SetName(GroupHolding(grouped.GetName()));
    const hosttest::Name line = hosttest::Make("0=LINE 8=0 10=40,0 11=41,0");
    group.Add(line);
    staying.push_back(hosttest::HandleOf(line));
    staying.push_back(group.GetHandle());

    const hostfailures::Result result = hostfailures::Sweep(driver, [&](const std::function<void()>& atOk) {
        CObjectsListDlg dlg;
        driver.Expect(DialogScript(IDD_OBJECTS_LIST)
                          .Do([&](CDialog& d) {
                              for (int i = 0; i < 3; ++i)
                              {
                                  ClickCell(Grid(d), 0, 0);
                                  d.SendMessage(WM_COMMAND, IDC_OBJLIST_DELETE);
                              }
                          })
                          .Do([&](CDialog&) { atOk(); })
                          .Click(IDOK)
                          .Do([](CDialog& d) { d.EndDialog(IDCANCEL); }));
        dlg.DoModal();
        EXPECT_TRUE(CSdsBlockDef::Exists(nestedBlock.c_str()));
        EXPECT_TRUE(CSdsBlockDef::Exists(copiedBlock.c_str()));
        for (const std::string& handle : staying)
            EXPECT_FALSE(LabelErased(handle.c_str())) << handle;
    });
    hostfailures::ExpectSound(result, 30);
}

// Parameter rows: a deleted one renumbers the rest and marks its object; a
// height cannot be deleted; a new one goes below the heights. OK stores the
// order as shown.
TEST_F(ObjectsListDialogTest, ParameterRowsAreDeletedAndAddedAndStoredInOrder)
{
    const CSdsBlockInst object =
        PlaceArea("Posadzka", "*",
                  {Parameter(PARAM_TYPE_HEIGHT, "h1", "1", 1), Parameter(PARAM_TYPE_HEIGHT, "h2", "2", 2),
                   Parameter(PARAM_TYPE_USER, "u1", "3", 3), Parameter(PARAM_TYPE_USER, "u2", "4", 4)});
    PlaceArea("Sufit", "*", {});
    std::vector<std::string> afterDelete, afterNew;
    EXPECT_EQ(Run(DialogScript(IDD_OBJECTS_LIST)
                      .Click(IDC_OBJLIST_EXPAND)
                      .Do([&](CDialog& d) { ClickCell(Grid(d), 0, 3); })
                      .Click(IDC_OBJLIST_DELETE)
                      .Do([&](CDialog& d) {
                          afterDelete = Rows(d);
                          ClickCell(Grid(d), 0, 1);
                      })
                      .Click(IDC_OBJLIST_DELETE)
                      .Do([&](CDialog& d) { ClickCell(Grid(d), 0, 0); })
                      .Click(IDC_OBJLIST_NEW_PARAMETER)
                      .Do([&](CDialog& d) {
                          afterNew = Rows(d);
                          TypeIntoCell(Grid(d), 0, 3, "nowy");
                          TypeIntoCell(Grid(d), 2, 3, "7");
                      })
                      .Click(IDOK)),
              IDOK);
    EXPECT_EQ(afterDelete, (std::vector<std::string>{"1 Posadzka 10023", "1.1 h1 10029", "1.2 h2 10029", "1.3 u2 10022",
                                                     "2 Sufit 10024"}));
    ASSERT_EQ(driver.Boxes().size(), 1u);
    EXPECT_EQ(driver.Boxes()[0], Ansi(u8"Tego parametru nie można usunąć.").GetString());
    EXPECT_EQ(afterNew, (std::vector<std::string>{"1 Posadzka 10023", "1.1 h1 10029", "1.2 h2 10029", "1.3  10022",
                                                  "1.4 u2 10022", "2 Sufit 10024"}));
    const CObjectRecord after = StoredObject(object);
    std::vector<std::string> stored;
    for (const CExtraParameterRecord& p : after.m_extraParameters)
        stored.push_back(std::string(p.GetName()) + "=" + std::to_string(static_cast<int>(p.GetValue())));
    EXPECT_EQ(stored, (std::vector<std::string>{"a=2", "b=3", "h1=1", "h2=2", "nowy=7", "u2=4"}));
}

// A faulty formula stops OK with its warning; the row states of the object
// rows never do.
TEST_F(ObjectsListDialogTest, OnlyAFaultyFormulaStopsOk)
{
    const CSdsBlockInst object = PlaceArea("Posadzka", "*", {Parameter(PARAM_TYPE_USER, "k", "2", 2)});
    EXPECT_EQ(Run(DialogScript(IDD_OBJECTS_LIST)
                      .Click(IDC_OBJLIST_EXPAND)
                      .Do([&](CDialog& d) { TypeIntoCell(Grid(d), 2, 1, "2*(3+"); })
                      .Click(IDOK)
                      .Do([&](CDialog& d) { TypeIntoCell(Grid(d), 2, 1, "2*(3+1)"); })
                      .Click(IDOK)),
              IDOK);
    ASSERT_EQ(driver.Boxes().size(), 1u);
    EXPECT_EQ(driver.Boxes()[0], LoadDialogString(IDS_EXTRA_PARAM_SYNTAX_ERROR).GetString());
    EXPECT_EQ(StoredObject(object).m_extraParameters[2].GetValue(), 8.0);
}

// "Pokaż" saves the view, zooms to the window between the insertion point
// and the name label, restores nothing else, and grips the object with its
// labels; without a name label the window is a square around the object.
TEST_F(ObjectsListDialogTest, ShowZoomsToTheObjectAndGripsItWithItsLabels)
{
    const CSdsBlockInst labelled = PlaceArea("Posadzka", "*", {}, CSdsVector(20, 30, 0));
    CObjectRecord bare = ObjectOf(OBJECT_KIND_RECT_AREA, 1.0, {});
    bare.SetName("Bez opisu");
    bare.SetListName("*");
    const CSdsBlockInst unlabelled = PlaceObject(bare, "0", CSdsVector(50, 60, 0));
    const size_t commandsBefore = hosttest::TranscriptLines("command").size();
    std::vector<int> gripped;
    EXPECT_EQ(Run(DialogScript(IDD_OBJECTS_LIST)
                      .Do([&](CDialog& d) { ClickCell(Grid(d), 1, 0); })
                      .Click(IDC_OBJLIST_SHOW)
                      .Do([&](CDialog&) {
                          gripped.push_back(sdshost_pickfirst_count());
                          sdshost_clear_pickfirst();
                      })
                      .Do([&](CDialog& d) { ClickCell(Grid(d), 0, 1); })
                      .Click(IDC_OBJLIST_SHOW)
                      .Do([&](CDialog&) { gripped.push_back(sdshost_pickfirst_count()); })
                      .Click(IDCANCEL)),
              IDCANCEL);
    const std::vector<std::string> all = hosttest::TranscriptLines("command");
    const std::vector<std::string> sent(all.begin() + static_cast<long>(commandsBefore), all.end());
    ASSERT_EQ(sent.size(), 6u);
    EXPECT_EQ(sent[0], "\"_REGEN\" \"_-VIEW\" \"_S\" \"tarvelonium_view\" \"_Yes\"");
    EXPECT_EQ(sent[2], "\"_-VIEW\" \"_U\" \"_Yes\"");
    EXPECT_NE(sent[1].find("\"_ZOOM\" \"_W\" (20"), std::string::npos) << sent[1];
    EXPECT_NE(sent[1].find("(21"), std::string::npos) << sent[1] << ": the name label's point";
    EXPECT_NE(sent[4].find("(45"), std::string::npos) << sent[4];
    EXPECT_NE(sent[4].find("(55"), std::string::npos) << sent[4];
    EXPECT_EQ(gripped, (std::vector<int>{5, 1})) << "four labels and the insert; then the insert alone";
    EXPECT_FALSE(Erased(labelled));
    EXPECT_FALSE(Erased(unlabelled));
}

// A record that does not read whole is left out (the user told); a count
// object without parameters and names with Polish letters are shown and
// stored like any other.
TEST_F(ObjectsListDialogTest, DamagedRecordsAreLeftOutAndTheRestStillWorks)
{
    const CSdsBlockInst damaged = PlaceArea("Zepsuty", "*", {});
    CSdsDictionary dictionary;
    ASSERT_TRUE(damaged.GetExtensionDictionary(dictionary));
    CSdsRecord items;
    ASSERT_TRUE(items.ReadFromDictionary(TAKEOFF_RECORD_KEY, dictionary));
    items.m_entries.erase(items.m_entries.begin() + 5, items.m_entries.end());
    items.m_entries.push_back(items.m_entries[1]);
    items.WriteToDictionary(TAKEOFF_RECORD_KEY, dictionary);
    const std::string before = ::Describe(items);
    CObjectRecord lonely = ObjectOf(OBJECT_KIND_POINT_COUNT, 1.0, {});
    lonely.SetName(Ansi(u8"Łączniki"));
    lonely.SetListName("*");
    const CSdsBlockInst count = PlaceObject(lonely);

    std::vector<std::string> rows;
    EXPECT_EQ(Run(DialogScript(IDD_OBJECTS_LIST)
                      .Do([&](CDialog& d) {
                          rows = Rows(d);
                          TypeIntoCell(Grid(d), 1, 0, Ansi(u8"ściana").GetString());
                      })
                      .Click(IDOK)),
              IDOK);
    EXPECT_EQ(rows, (std::vector<std::string>{"1 " + std::string(Ansi(u8"Łączniki")) + " 10024"}));
    ASSERT_EQ(driver.Boxes().size(), 1u);
    EXPECT_NE(driver.Boxes()[0].find(": 1."), std::string::npos) << driver.Boxes()[0];
    EXPECT_EQ(StoredObject(count).GetDescription(), Ansi(u8"ściana"));
    CSdsRecord now;
    ASSERT_TRUE(now.ReadFromDictionary(TAKEOFF_RECORD_KEY, dictionary));
    EXPECT_EQ(::Describe(now), before);
}

TEST_F(ObjectsListDialogTest, TheObjectListCommandOpensTheDialogAndSucceedsWhateverTheUserDoes)
{
    InstallCommandDialogs();
    driver.Expect(DialogScript(IDD_OBJECTS_LIST).Click(IDCANCEL));
    EXPECT_TRUE(commands.ShowObjectsList());
    driver.Expect(DialogScript(IDD_OBJECTS_LIST).Click(IDOK));
    EXPECT_TRUE(commands.ShowObjectsList());
}
} // namespace

namespace
{
// Every host call that OK makes, failing in turn: the drawing ends as before
// the dialog or as after a clean OK, with no selection set or undo group left
// open; the user hears of the failure.
TEST_F(ObjectsListDialogTest, EveryHostCallOfOkFailingInTurnLeavesTheDrawingWhole)
{
    PlaceArea("Posadzka", "*", {Parameter(PARAM_TYPE_USER, "k", "2", 2)});
    PlaceArea("Sufit", "*", {});
    PlaceArea("Dach", "*", {});
    // Renames the first object, deletes the second, then OK; a dialog that
    // stays open after OK is closed.
    const hostfailures::Result result = hostfailures::Sweep(driver, [&](const std::function<void()>& atOk) {
        CObjectsListDlg dlg;
        driver.Expect(DialogScript(IDD_OBJECTS_LIST)
                          .Do([&](CDialog& d) {
                              TypeIntoCell(Grid(d), 0, 0, "Nowa");
                              ClickCell(Grid(d), 0, 1);
                          })
                          .Click(IDC_OBJLIST_DELETE)
                          .Do([&](CDialog&) { atOk(); })
                          .Click(IDOK)
                          .Do([](CDialog& d) { d.EndDialog(IDCANCEL); }));
        dlg.DoModal();
    });
    // An erase that fails after others brings those back: no call may leave
    // a part-made change.
    hostfailures::ExpectSound(result, 10);
}

// The object row of that name; -1 when the list shows none.
int RowNamed(CDialog& d, const char* name)
{
    ObjectsListGrid& grid = static_cast<CObjectsListDlg&>(d).m_grid;
    for (int row = 0; row < grid.GetRowCount(); ++row)
        if (grid.IsObjectRow(row) && Text(grid, 0, row) == name)
            return row;
    return -1;
}

// The object list that hands its script over once it has opened: one that
// could not read the drawing closes at opening and never idles, and a script
// left waiting would go to the next dialog.
class OpenedObjectsList : public CObjectsListDlg
{
public:
    std::function<void()> opened;

protected:
    BOOL OnInitDialog() override
    {
        struct HandOver
        {
            OpenedObjectsList& dialog;
            ~HandOver()
            {
                if (dialog.ContinueModal() && dialog.opened)
                    dialog.opened();
            }
        } handOver{*this};
        return CObjectsListDlg::OnInitDialog();
    }
};

// Every host call of the whole dialog failing in turn, the filling of the
// list included: a fill the host fails shows no row at all (the user told),
// so no row is left half made for OK to store into another object's record;
// the drawing ends as before or as after a clean run, and a dialog that did
// not open, or stores nothing, told the user.
TEST_F(ObjectsListDialogTest, EveryHostCallFromFillingToOkFailingInTurnLeavesEachRecordItsOwn)
{
    PlaceArea("Posadzka", "*", {Parameter(PARAM_TYPE_USER, "k", "2", 2)});
    PlaceCount("1A", CSdsVector(10, 0, 0));
    PlaceCount("1A", CSdsVector(11, 0, 0));
    PlaceArea("Dach", "*", {});
    // The user works on the rows as the list shows them: the floor renamed,
    // the counts deleted, then OK.
    int runs = 0;
    std::vector<int> untold;
    const hostfailures::Result result = hostfailures::Sweep(driver, [&](const std::function<void()>& atOpen) {
        OpenedObjectsList dlg;
        dlg.opened = [&] {
            driver.Expect(DialogScript(IDD_OBJECTS_LIST)
                              .Do([&](CDialog& d) {
                                  const int floor = RowNamed(d, "Posadzka");
                                  if (floor >= 0)
                                      TypeIntoCell(Grid(d), 0, floor, "Nowa");
                                  const int counts = RowNamed(d, "Gniazda");
                                  if (counts >= 0)
                                  {
                                      ClickCell(Grid(d), 0, counts);
                                      d.SendMessage(WM_COMMAND, IDC_OBJLIST_DELETE);
                                  }
                              })
                              .Click(IDOK)
                              // an OK the host refused and took back leaves the dialog open
                              .Do([](CDialog& d) { d.EndDialog(IDCANCEL); }));
        };
        const size_t boxes = driver.Boxes().size();
        atOpen();
        if (dlg.DoModal() != IDOK && driver.Boxes().size() == boxes)
            untold.push_back(runs);
        ++runs;
    });
    hostfailures::ExpectSound(result, 20);
    EXPECT_TRUE(untold.empty()) << ::testing::PrintToString(untold);
}
} // namespace

namespace
{
// An object whose measure is out of range (a stored height of 1e308 under a
// 6 m2 floor, a parameter that is no number) is listed, unlike in the export:
// here the user mends it. Its measure shows the error, never "inf"; a new
// height formula typed in its row is stored on OK, and the measure is a
// number again.
TEST_F(ObjectsListDialogTest, AnObjectOutOfRangeIsListedToBeMended)
{
    CObjectRecord volume = ObjectOf(OBJECT_KIND_RECT_VOLUME, 6.0, {});
    volume.m_extraParameters = {Param(PARAM_TYPE_MEASURED, 2.0, "a"), Param(PARAM_TYPE_MEASURED, 3.0, "b"),
                                Parameter(PARAM_TYPE_HEIGHT, "h", "2.5", 1e308),
                                Parameter(PARAM_TYPE_USER, "k", "2", std::nan(""))};
    volume.SetName("Strop");
    volume.SetListName("*");
    const CSdsBlockInst insert = PlaceObject(volume);
    const std::string error = LoadDialogString(IDS_SYNTAX_ERROR).GetString();
    std::vector<std::string> rows, shown;
    EXPECT_EQ(Run(DialogScript(IDD_OBJECTS_LIST)
                      .Click(IDC_OBJLIST_EXPAND)
                      .Do([&](CDialog& d) {
                          rows = Rows(d);
                          shown = {Text(Grid(d), 2, 0), Text(Grid(d), 3, 0)};
                          TypeIntoCell(Grid(d), 2, 1, "2.7");
                          TypeIntoCell(Grid(d), 2, 2, "3");
                      })
                      .Capture("objects-list-out-of-range")
                      .Click(IDOK)),
              IDOK);
    EXPECT_EQ(rows, (std::vector<std::string>{"1 Strop 10023", "1.1 h 10029", "1.2 k 10022"}));
    EXPECT_EQ(shown[1], error);
    EXPECT_EQ(shown[0].find("inf"), std::string::npos) << shown[0];
    const CObjectRecord stored = StoredObject(insert);
    ASSERT_EQ(stored.m_extraParameters.size(), 4u);
    EXPECT_EQ(stored.m_extraParameters[2].GetValue(), 2.7);
    EXPECT_EQ(stored.m_extraParameters[3].GetValue(), 3.0);
    const CString formula = BuildMeasureFormula(stored, 1.0, "2");
    const CString value = BuildMeasureValueText(stored, true, false, 1.0, "2");
    EXPECT_TRUE(MeasureTextsInRange(formula, value)) << formula.GetString() << " " << value.GetString();
    EXPECT_STREQ(value.GetString(), "16.20");
}
} // namespace
