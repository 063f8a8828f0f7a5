// The export rows as plain values: which objects of a list get rows (counted
// names), the rows' cells and markers, the numbering and the moves that keep
// child rows with their items.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "ExportRows.h"
#include "TakeoffCodes.h"

namespace
{
ExportParameterValues Param(int type, const char* name, double value = 1.0, const char* unit = "m")
{
    ExportParameterValues p;
    p.type = type;
    p.name = name;
    p.description = CString("opis ") + name;
    p.expression = "1+1";
    p.value = value;
    p.unit = unit;
    return p;
}

ExportObjectValues Object(int id, int kind, const char* name, const char* list,
                          std::vector<ExportParameterValues> params = {})
{
    ExportObjectValues o;
    o.entity[0] = id;
    o.entity[1] = 1000 + id;
    o.kind = kind;
    o.listName = list;
    o.name = name;
    o.description = CString("opis ") + name;
    o.parameters = std::move(params);
    o.formula = CString("f ") + name;
    o.valueText = CString("v ") + name;
    o.unit = "m2";
    o.unitChoices = "mm2\ncm2\nm2\n";
    o.unitSize = 1000;
    return o;
}

// As the dialog reads the drawing: admitted objects get their texts and rows.
ExportRowStore Collect(const std::vector<ExportObjectValues>& objects, const char* list, int digits = 2,
                       int* skipped = nullptr, ExportIndexLists* lists = nullptr)
{
    ExportRowCollector collector(list, digits);
    for (const ExportObjectValues& o : objects)
        if (collector.Admit(o))
            collector.Add(o);
    if (skipped)
        *skipped = collector.GetSkippedCount();
    if (lists)
        *lists = collector.GetIndexLists();
    return collector.GetRows();
}

std::vector<std::string> Column(const ExportRowStore& rows, int column)
{
    std::vector<std::string> out;
    for (const ExportRow& r : rows)
        out.push_back(column == EXPORT_COLUMN_HEADING ? r.heading.GetString() : r.Text(column).GetString());
    return out;
}

typedef std::vector<std::string> Texts;

// The main list "*": a wall with two user parameters around a height, two
// point counts and a line with height sharing the number name "N1", a count
// lacking its number parameter, a door with one user parameter, a line with
// height of its own number name; a roof tile on another list and one on "dach".
std::vector<ExportObjectValues> Drawing()
{
    return {
        Object(1, OBJECT_KIND_RECT_AREA, "Wall", "*",
               {Param(PARAM_TYPE_USER, "Plaster", 2.0), Param(PARAM_TYPE_HEIGHT, "h", 3.0),
                Param(PARAM_TYPE_USER, "Paint", 2.5, "m2")}),
        Object(2, OBJECT_KIND_POINT_COUNT, "Post", "*", {Param(PARAM_TYPE_NUMBER, "N1", 2.0)}),
        Object(3, OBJECT_KIND_POINT_COUNT, "Post bis", "*", {Param(PARAM_TYPE_NUMBER, "N1", 2.0)}),
        Object(4, OBJECT_KIND_LINE_WITH_HEIGHT, "Rail", "*", {Param(PARAM_TYPE_NUMBER, "N1", 2.0)}),
        Object(5, OBJECT_KIND_POINT_COUNT, "Broken", "*", {}),
        Object(6, OBJECT_KIND_RECT_AREA, "Door", "*", {Param(PARAM_TYPE_USER, "Handle", 1.0, "szt.")}),
        Object(7, OBJECT_KIND_LINE_WITH_HEIGHT, "Fence", "*",
               {Param(PARAM_TYPE_NUMBER, "N2", 3.0), Param(PARAM_TYPE_USER, "Gate", 1.0)}),
        Object(8, OBJECT_KIND_RECT_AREA, "Tile", "Dach"),
        Object(9, OBJECT_KIND_RECT_AREA, "Tile bis", "dach"),
    };
}

TEST(ExportRowCollection, ListsTheObjectsOfOneListWithChildRowsAndCountedNamesOnce)
{
    int skipped = -1;
    ExportIndexLists lists;
    const ExportRowStore rows = Collect(Drawing(), "*", 3, &skipped, &lists);
    EXPECT_EQ(Column(rows, EXPORT_COLUMN_NAME),
              (Texts{"Wall", "Plaster", "Paint", "Post", "Door", "Handle", "Fence", "Gate"}));
    EXPECT_EQ(Column(rows, EXPORT_COLUMN_HEADING), (Texts{"1", "1.1", "1.2", "2", "3", "3.1", "4", "4.1"}));
    std::vector<int> markers = GetExportRowMarkers(rows);
    EXPECT_EQ(markers,
              (std::vector<int>{EXPORT_ROW_WITH_CHILDREN, PARAM_TYPE_USER, PARAM_TYPE_USER, EXPORT_ROW_SINGLE,
                                EXPORT_ROW_WITH_CHILDREN, PARAM_TYPE_USER, EXPORT_ROW_WITH_CHILDREN, PARAM_TYPE_USER}));
    // The count without its number parameter is left out and counted.
    EXPECT_EQ(skipped, 1);
    EXPECT_EQ(lists, MakeExportIndexLists(rows.size()));
    ASSERT_EQ(lists.size(), 8u);
    EXPECT_EQ(lists[5], std::vector<int>{5});

    // Item rows: their object's texts and entity name; child rows carry the
    // item's entity name and the parameter's texts, the value in the
    // export precision.
    EXPECT_EQ(Column(rows, EXPORT_COLUMN_FORMULA)[0], "f Wall");
    EXPECT_EQ(Column(rows, EXPORT_COLUMN_VALUE),
              (Texts{"v Wall", "2.000", "2.500", "v Post", "v Door", "1.000", "v Fence", "1.000"}));
    EXPECT_EQ(Column(rows, EXPORT_COLUMN_UNIT), (Texts{"m2", "m", "m2", "m2", "m2", "szt.", "m2", "m"}));
    EXPECT_EQ(Column(rows, EXPORT_COLUMN_DESCRIPTION)[1], "opis Plaster");
    EXPECT_EQ(Column(rows, EXPORT_COLUMN_FORMULA)[1], "1+1");
    for (size_t r : {0u, 1u, 2u})
    {
        EXPECT_EQ(rows[r].entity[0], 1) << r;
        EXPECT_EQ(rows[r].entity[1], 1001) << r;
    }
    EXPECT_EQ(rows[3].entity[0], 2);
    for (const ExportRow& r : rows)
        EXPECT_TRUE(r.ticked);
}

TEST(ExportRowCollection, UnitCellsOfferChoicesExceptForPointCountsAndChildRows)
{
    const ExportRowStore rows = Collect(Drawing(), "*");
    const struct
    {
        size_t row;
        bool list;
        int size;
        const char* choices;
    } cases[] = {
        {0, true, 1000, "mm2\ncm2\nm2\n"}, // area object
        {1, false, 0, ""},                 // child row
        {3, false, 0, ""},                 // point count
        {6, true, 1000, "mm2\ncm2\nm2\n"}, // line with height
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(rows[c.row].unitList, c.list) << c.row;
        EXPECT_EQ(rows[c.row].unitSize, c.size) << c.row;
        EXPECT_STREQ(rows[c.row].unitChoices.GetString(), c.choices) << c.row;
    }
}

TEST(ExportRowCollection, ListNamesAndCountedNamesCompareExactly)
{
    const struct
    {
        const char* list;
        Texts names;
    } cases[] = {{"Dach", {"Tile"}}, {"dach", {"Tile bis"}}, {"DACH", {}}, {"", {}}};
    for (const auto& c : cases)
        EXPECT_EQ(Column(Collect(Drawing(), c.list), EXPORT_COLUMN_NAME), c.names) << c.list;

    // "n1" is another counted name than "N1"; the first object of a name wins.
    const ExportRowStore rows =
        Collect({Object(1, OBJECT_KIND_LINE_WITH_HEIGHT, "Rail", "*", {Param(PARAM_TYPE_NUMBER, "N1")}),
                 Object(2, OBJECT_KIND_POINT_COUNT, "Post", "*", {Param(PARAM_TYPE_NUMBER, "N1")}),
                 Object(3, OBJECT_KIND_POINT_COUNT, "Post", "*", {Param(PARAM_TYPE_NUMBER, "n1")})},
                "*");
    EXPECT_EQ(Column(rows, EXPORT_COLUMN_NAME), (Texts{"Rail", "Post"}));
    EXPECT_EQ(rows[1].entity[0], 3);
}

TEST(ExportRowCollection, CountedObjectsWithoutTheirNumberParameterAreSkipped)
{
    int skipped = 0;
    const ExportRowStore rows =
        Collect({Object(1, OBJECT_KIND_POINT_COUNT, "None", "*"),
                 Object(2, OBJECT_KIND_LINE_WITH_HEIGHT, "User first", "*", {Param(PARAM_TYPE_USER, "N1")}),
                 Object(3, OBJECT_KIND_POINT_COUNT, "Other list", "x"),
                 Object(4, OBJECT_KIND_RECT_AREA, "Area without any", "*")},
                "*", 2, &skipped);
    EXPECT_EQ(skipped, 2);
    EXPECT_EQ(Column(rows, EXPORT_COLUMN_NAME), (Texts{"Area without any"}));
    EXPECT_EQ(Column(rows, EXPORT_COLUMN_HEADING), (Texts{"1"}));
}

// An object whose record did not read whole is counted as damaged, whatever
// its (untrustworthy) list and kind, and takes no number, no counted name. An
// object of the list whose measure is out of range (its texts show the error
// of a stored value that overflows or is no number), or whose user parameter
// shows no finite number or a formula that overflows, is left out with its
// child rows and counted apart; so is a count whose texts, known once its
// group is, are out of range. The rows after them are numbered on without a
// gap.
TEST(ExportRowCollection, ObjectsDamagedOrOutOfRangeAreLeftOutAndCountedApart)
{
    auto damaged = [](ExportObjectValues o) {
        o.readWhole = false;
        return o;
    };
    auto outOfRange = [](ExportObjectValues o) {
        o.measureInRange = false;
        return o;
    };
    auto formula = [](ExportParameterValues p, const char* text) {
        p.expression = text;
        return p;
    };
    const double inf = std::numeric_limits<double>::infinity();
    const ExportObjectValues objects[] = {
        damaged(Object(1, OBJECT_KIND_RECT_AREA, "Cut short", "*")),
        damaged(Object(2, OBJECT_KIND_POINT_COUNT, "Damaged count", "*", {Param(PARAM_TYPE_NUMBER, "n1")})),
        damaged(Object(3, 0, "Other list or none", "x")),
        Object(4, OBJECT_KIND_POINT_COUNT, "Whole count", "*", {Param(PARAM_TYPE_NUMBER, "n1")}),
        Object(5, OBJECT_KIND_POINT_COUNT, "No number", "*"),
        Object(6, OBJECT_KIND_RECT_AREA, "Whole", "*"),
        outOfRange(Object(7, OBJECT_KIND_RECT_VOLUME, "Volume overflowing", "*",
                          {Param(PARAM_TYPE_USER, "Plaster"), Param(PARAM_TYPE_HEIGHT, "h", 1e308)})),
        Object(8, OBJECT_KIND_RECT_AREA, "Plaster infinite", "*", {Param(PARAM_TYPE_USER, "Plaster", inf)}),
        Object(9, OBJECT_KIND_RECT_AREA, "Paint no number", "*",
               {Param(PARAM_TYPE_USER, "Primer"), Param(PARAM_TYPE_USER, "Paint", std::nan(""))}),
        // huge but a number: kept
        Object(10, OBJECT_KIND_RECT_AREA, "Huge", "*", {Param(PARAM_TYPE_USER, "Big", 1e308)}),
        // its group's total overflows
        Object(11, OBJECT_KIND_LINE_WITH_HEIGHT, "Rail", "*",
               {Param(PARAM_TYPE_NUMBER, "N2"), Param(PARAM_TYPE_USER, "Gate")}),
        Object(12, OBJECT_KIND_LINE_WITH_HEIGHT, "Rail bis", "*", {Param(PARAM_TYPE_NUMBER, "N2")}),
        // on another list: neither listed nor counted
        outOfRange(Object(13, OBJECT_KIND_RECT_AREA, "Roof overflowing", "x")),
        Object(14, OBJECT_KIND_RECT_AREA, "Whole after", "*", {Param(PARAM_TYPE_USER, "Skirting")}),
        // a finite value beside a formula that overflows, as another program may store it
        Object(15, OBJECT_KIND_RECT_AREA, "Coat formula overflowing", "*",
               {formula(Param(PARAM_TYPE_USER, "Coat"), "10^400")}),
        // a formula no evaluator reads is a text, not a measure out of range
        Object(16, OBJECT_KIND_RECT_AREA, "Typed", "*", {formula(Param(PARAM_TYPE_USER, "Note"), "2*x")}),
    };
    ExportRowCollector collector("*", 2);
    for (const ExportObjectValues& o : objects)
    {
        if (!collector.Admit(o))
            continue;
        const size_t item = collector.Add(o);
        if (IsExportCountedKind(o.kind))
            collector.SetMeasureTexts(item, "f", "v", o.name != "Rail");
    }
    EXPECT_EQ(collector.GetDamagedCount(), 3);
    EXPECT_EQ(collector.GetSkippedCount(), 1);
    EXPECT_EQ(collector.GetOutOfRangeCount(), 5);
    const ExportRowStore rows = collector.GetRows();
    EXPECT_EQ(Column(rows, EXPORT_COLUMN_NAME),
              (Texts{"Whole count", "Whole", "Huge", "Big", "Whole after", "Skirting", "Typed", "Note"}));
    EXPECT_EQ(Column(rows, EXPORT_COLUMN_HEADING), (Texts{"1", "2", "3", "3.1", "4", "4.1", "5", "5.1"}));
    CString big;
    big.Format("%.2f", 1e308);
    EXPECT_EQ(Column(rows, EXPORT_COLUMN_VALUE)[3], big.GetString());
    EXPECT_EQ(rows[4].entity[0], 14);
    EXPECT_EQ(rows[5].entity[0], 14);
    EXPECT_EQ(collector.GetIndexLists(), MakeExportIndexLists(rows.size()));
}

TEST(ExportRowCollection, AFourthObjectNumbersItsUserParametersOnly)
{
    std::vector<ExportObjectValues> objects;
    for (int i = 1; i <= 3; ++i)
        objects.push_back(Object(i, OBJECT_KIND_RECT_AREA, "A", "*"));
    objects.push_back(
        Object(4, OBJECT_KIND_RECT_VOLUME, "Fourth", "*",
               {Param(PARAM_TYPE_USER, "One"), Param(PARAM_TYPE_HEIGHT, "h"), Param(PARAM_TYPE_USER, "Two")}));
    const ExportRowStore rows = Collect(objects, "*");
    EXPECT_EQ(Column(rows, EXPORT_COLUMN_HEADING), (Texts{"1", "2", "3", "4", "4.1", "4.2"}));
    EXPECT_EQ(Column(rows, EXPORT_COLUMN_NAME), (Texts{"A", "A", "A", "Fourth", "One", "Two"}));
}

TEST(ExportRowNumbering, ItemsCountUpAndChildRowsCountWithinTheirItem)
{
    const int I = EXPORT_ROW_SINGLE, G = EXPORT_ROW_WITH_CHILDREN, C = PARAM_TYPE_USER;
    const struct
    {
        std::vector<int> markers;
        Texts headings;
    } cases[] = {
        {{}, {}},
        {{I, I, I}, {"1", "2", "3"}},
        {{G, C, C, I, G, C}, {"1", "1.1", "1.2", "2", "3", "3.1"}},
        {{C, G, C}, {"0.1", "1", "1.1"}},     // a child row before any item
        {{G, 0, 12345}, {"1", "1.1", "1.2"}}, // any other marker makes a child row
    };
    for (const auto& c : cases)
    {
        std::vector<CString> headings = NumberExportRows(c.markers);
        Texts texts;
        for (const CString& h : headings)
            texts.push_back(h.GetString());
        EXPECT_EQ(texts, c.headings);
    }

    // Renumbering a store follows the rows' order, whatever their old headings.
    ExportRowStore rows = Collect(Drawing(), "*");
    std::swap(rows[0], rows[3]);
    rows[1].heading = "77";
    RenumberExportRows(rows);
    EXPECT_EQ(Column(rows, EXPORT_COLUMN_HEADING), (Texts{"1", "1.1", "1.2", "2", "3", "3.1", "4", "4.1"}));
}

// Rows: 0 Wall (children 1, 2), 3 Post, 4 Door (child 5), 6 Fence (child 7).
TEST(ExportRowMoves, ChildRowsStayWithTheirItems)
{
    const struct
    {
        const char* what;
        int row;
        bool up;
        Texts names;
        Texts headings;
        std::vector<int> lists; // the collected row each row stands for
    } cases[] = {
        {"single item up past a group",
         3,
         true,
         {"Post", "Wall", "Plaster", "Paint", "Door", "Handle", "Fence", "Gate"},
         {"1", "2", "2.1", "2.2", "3", "3.1", "4", "4.1"},
         {3, 0, 1, 2, 4, 5, 6, 7}},
        {"group down past a single item",
         0,
         false,
         {"Post", "Wall", "Plaster", "Paint", "Door", "Handle", "Fence", "Gate"},
         {"1", "2", "2.1", "2.2", "3", "3.1", "4", "4.1"},
         {3, 0, 1, 2, 4, 5, 6, 7}},
        {"group up past a single item",
         4,
         true,
         {"Wall", "Plaster", "Paint", "Door", "Handle", "Post", "Fence", "Gate"},
         {"1", "1.1", "1.2", "2", "2.1", "3", "4", "4.1"},
         {0, 1, 2, 4, 5, 3, 6, 7}},
        {"group down past a group",
         4,
         false,
         {"Wall", "Plaster", "Paint", "Post", "Fence", "Gate", "Door", "Handle"},
         {"1", "1.1", "1.2", "2", "3", "3.1", "4", "4.1"},
         {0, 1, 2, 3, 6, 7, 4, 5}},
        {"child down among siblings",
         1,
         false,
         {"Wall", "Paint", "Plaster", "Post", "Door", "Handle", "Fence", "Gate"},
         {"1", "1.1", "1.2", "2", "3", "3.1", "4", "4.1"},
         {0, 2, 1, 3, 4, 5, 6, 7}},
        {"child up among siblings",
         2,
         true,
         {"Wall", "Paint", "Plaster", "Post", "Door", "Handle", "Fence", "Gate"},
         {"1", "1.1", "1.2", "2", "3", "3.1", "4", "4.1"},
         {0, 2, 1, 3, 4, 5, 6, 7}},
    };
    for (const auto& c : cases)
    {
        ExportIndexLists lists;
        ExportRowStore rows = Collect(Drawing(), "*", 2, nullptr, &lists);
        EXPECT_TRUE(MoveExportRow(rows, lists, c.row, c.up)) << c.what;
        EXPECT_EQ(Column(rows, EXPORT_COLUMN_NAME), c.names) << c.what;
        // The numbering follows the new order.
        EXPECT_EQ(Column(rows, EXPORT_COLUMN_HEADING), c.headings) << c.what;
        ASSERT_EQ(lists.size(), rows.size()) << c.what;
        for (size_t r = 0; r < rows.size(); ++r)
            EXPECT_EQ(lists[r], std::vector<int>{c.lists[r]}) << c.what << " row " << r;
        // Every child row still sits under the item whose entity it carries.
        intptr_t owner = 0;
        for (const ExportRow& r : rows)
        {
            if (r.IsItem())
                owner = r.entity[0];
            else
                EXPECT_EQ(r.entity[0], owner) << c.what;
        }
    }
}

TEST(ExportRowMoves, MovesAtTheEdgesChangeNothing)
{
    const struct
    {
        const char* what;
        int row;
        bool up;
    } cases[] = {
        {"first group up", 0, true},   {"last group down", 6, false},  {"first child up", 1, true},
        {"last child down", 2, false}, {"only child down", 5, false},  {"last row's child down", 7, false},
        {"no current row", -1, true},  {"row past the end", 8, false},
    };
    for (const auto& c : cases)
    {
        ExportIndexLists lists;
        ExportRowStore rows = Collect(Drawing(), "*", 2, nullptr, &lists);
        const ExportIndexLists listsBefore = lists;
        const Texts names = Column(rows, EXPORT_COLUMN_NAME);
        EXPECT_FALSE(MoveExportRow(rows, lists, c.row, c.up)) << c.what;
        EXPECT_EQ(Column(rows, EXPORT_COLUMN_NAME), names) << c.what;
        EXPECT_EQ(lists, listsBefore) << c.what;
        EXPECT_EQ(PlanExportMove(GetExportRowMarkers(rows), c.row, c.up).kind, ExportMove::NOTHING) << c.what;
    }
}

TEST(ExportRowMoves, ASiblingMoveTakesTheDataAndLeavesBoxAndHeading)
{
    ExportIndexLists lists;
    ExportRowStore rows = Collect(Drawing(), "*", 2, nullptr, &lists);
    rows[1].ticked = false;
    ASSERT_TRUE(MoveExportRow(rows, lists, 1, false));
    EXPECT_FALSE(rows[1].ticked) << "the choice box stays in its place";
    EXPECT_TRUE(rows[2].ticked);
    EXPECT_STREQ(rows[1].Text(EXPORT_COLUMN_UNIT).GetString(), "m2");
    EXPECT_STREQ(rows[1].Text(EXPORT_COLUMN_VALUE).GetString(), "2.50");
    EXPECT_STREQ(rows[2].Text(EXPORT_COLUMN_DESCRIPTION).GetString(), "opis Plaster");
    EXPECT_STREQ(rows[1].heading.GetString(), "1.1");

    // A group move carries the whole rows, boxes included.
    rows = Collect(Drawing(), "*", 2, nullptr, &lists);
    rows[3].ticked = false;
    ASSERT_TRUE(MoveExportRow(rows, lists, 3, true));
    EXPECT_FALSE(rows[0].ticked);
    EXPECT_STREQ(rows[0].Text(EXPORT_COLUMN_NAME).GetString(), "Post");
    EXPECT_STREQ(rows[0].heading.GetString(), "1");
}

TEST(ExportRowMoves, ThePlanNamesTheGroupsWithChildRows)
{
    const std::vector<int> markers = GetExportRowMarkers(Collect(Drawing(), "*"));
    const struct
    {
        int row;
        bool up;
        ExportMove::Kind kind;
        int first, middle, last;
        std::vector<int> groups;
    } cases[] = {
        {3, true, ExportMove::GROUPS, 0, 3, 4, {0}},     {4, true, ExportMove::GROUPS, 3, 4, 6, {4}},
        {4, false, ExportMove::GROUPS, 4, 6, 8, {4, 6}}, {0, false, ExportMove::GROUPS, 0, 3, 4, {0}},
        {2, true, ExportMove::SIBLINGS, 1, 2, 3, {}},    {1, false, ExportMove::SIBLINGS, 1, 2, 3, {}},
    };
    for (const auto& c : cases)
    {
        const ExportMove move = PlanExportMove(markers, c.row, c.up);
        EXPECT_EQ(move.kind, c.kind) << c.row << c.up;
        EXPECT_EQ(move.first, c.first) << c.row << c.up;
        EXPECT_EQ(move.middle, c.middle) << c.row << c.up;
        EXPECT_EQ(move.last, c.last) << c.row << c.up;
        EXPECT_EQ(move.groups, c.groups) << c.row << c.up;
    }
}

TEST(ExportRowMoves, IndexListsOfAnotherLengthAreLeftAlone)
{
    ExportIndexLists lists = {{0}, {1}};
    ExportRowStore rows = Collect(Drawing(), "*");
    ASSERT_TRUE(MoveExportRow(rows, lists, 3, true));
    EXPECT_EQ(Column(rows, EXPORT_COLUMN_NAME)[0], "Post");
    EXPECT_EQ(lists, (ExportIndexLists{{0}, {1}}));

    // A plan that does not fit the rows changes nothing.
    ExportMove bad;
    bad.kind = ExportMove::GROUPS;
    bad.first = 2;
    bad.middle = 5;
    bad.last = 99;
    const Texts before = Column(rows, EXPORT_COLUMN_NAME);
    ApplyExportMove(bad, rows, lists);
    EXPECT_EQ(Column(rows, EXPORT_COLUMN_NAME), before);
}
} // namespace
