// Grouping of export rows as plain values: the automatic groupings, the
// manual join, the unit change of a row and the widths of the grid's columns.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "ExportGrouping.h"
#include "TakeoffCodes.h"

namespace
{
typedef std::vector<std::string> Texts;

// A row of a table: an item row (with its object's entity id) or a child
// row of the item above it.
struct R
{
    int id; // 0: a child row
    const char* name;
    const char* description;
    const char* formula;
    const char* value;
    const char* unit;
};

ExportRowStore Rows(const std::vector<R>& table)
{
    ExportRowStore rows;
    for (const R& r : table)
    {
        ExportRow row;
        row.marker = r.id ? EXPORT_ROW_SINGLE : PARAM_TYPE_USER;
        row.entity[0] = r.id;
        row.Text(EXPORT_COLUMN_NAME) = r.name;
        row.Text(EXPORT_COLUMN_DESCRIPTION) = r.description;
        row.Text(EXPORT_COLUMN_FORMULA) = r.formula;
        row.Text(EXPORT_COLUMN_VALUE) = r.value;
        row.Text(EXPORT_COLUMN_UNIT) = r.unit;
        if (r.id)
        {
            row.unitList = true;
            row.unitSize = 1000;
        }
        if (!r.id && !rows.empty())
        {
            for (size_t i = rows.size(); i-- > 0;)
                if (rows[i].IsItem())
                {
                    rows[i].marker = EXPORT_ROW_WITH_CHILDREN;
                    break;
                }
        }
        rows.push_back(row);
    }
    RenumberExportRows(rows);
    return rows;
}

Texts Column(const ExportRowStore& rows, int column)
{
    Texts out;
    for (const ExportRow& r : rows)
        out.push_back(column == EXPORT_COLUMN_HEADING ? r.heading.GetString() : r.Text(column).GetString());
    return out;
}

// Walls of one name in two units, a window, and a wall whose formula repeats.
const std::vector<R> kTakeoff = {
    {1, "Sciana", "parter", "a", "1.00", "m2"}, // 0
    {0, "Tynk", "", "1+1", "2.00", "m2"},       // 1
    {2, "Okno", "parter", "c", "0.50", "m2"},   // 2
    {3, "Sciana", "pietro", "b", "2.00", "m2"}, // 3
    {0, "Farba", "", "2", "2.00", "m2"},        // 4
    {4, "Sciana", "", "a", "3.00", "m"},        // 5: another unit
    {5, "Sciana", "strych", "a", "3.00", "m2"}, // 6
};

TEST(ExportGrouping, ByNameJoinsEqualNamesOfOneUnitWithTermsInFirstAppearanceOrder)
{
    ExportRowStore rows;
    ExportIndexLists lists;
    ASSERT_TRUE(GroupExportRows(GROUPING_BY_NAME, Rows(kTakeoff), 2, rows, lists));
    EXPECT_EQ(Column(rows, EXPORT_COLUMN_NAME), (Texts{"Sciana", "Tynk", "Farba", "Okno", "Sciana"}));
    EXPECT_EQ(Column(rows, EXPORT_COLUMN_FORMULA), (Texts{"(2*(a))+(b)", "1+1", "2", "c", "a"}));
    // The sum of the shown, rounded values, shown again with the precision.
    EXPECT_EQ(Column(rows, EXPORT_COLUMN_VALUE), (Texts{"6.00", "2.00", "2.00", "0.50", "3.00"}));
    // Descriptions of one formula stand together; no empty one adds a ";".
    EXPECT_EQ(Column(rows, EXPORT_COLUMN_DESCRIPTION), (Texts{"parter;strych;pietro", "", "", "parter", ""}));
    EXPECT_EQ(Column(rows, EXPORT_COLUMN_HEADING), (Texts{"1", "1.1", "1.2", "2", "3"}));
    EXPECT_EQ(GetExportRowMarkers(rows), (std::vector<int>{EXPORT_ROW_WITH_CHILDREN, PARAM_TYPE_USER, PARAM_TYPE_USER,
                                                           EXPORT_ROW_SINGLE, EXPORT_ROW_SINGLE}));
    EXPECT_EQ(lists, (ExportIndexLists{{0, 3, 6}, {1}, {4}, {2}, {5}}));
    // The unit cell comes from the first member.
    EXPECT_TRUE(rows[0].unitList);
    EXPECT_EQ(rows[0].unitSize, 1000);
}

TEST(ExportGrouping, EachGroupingHasItsKeysAndJoinedColumn)
{
    const std::vector<R> table = {
        {1, "A", "x", "f1", "1", "m"}, {2, "B", "x", "f2", "2", "m"}, {3, "A", "y", "f3", "4", "m"},
        {4, "A", "x", "f4", "8", "m"}, {5, "", "", "f5", "16", "m"},  {6, "", "", "f6", "32", "m"},
    };
    const struct
    {
        int grouping;
        Texts names, descriptions, formulas;
        ExportIndexLists lists;
    } cases[] = {
        {GROUPING_BY_NAME,
         {"A", "B", ""},
         {"x;y;x", "x", ""},
         {"(f1)+(f3)+(f4)", "f2", "(f5)+(f6)"},
         {{0, 2, 3}, {1}, {4, 5}}},
        {GROUPING_BY_DESCRIPTION,
         {"A;B;A", "A", ""},
         {"x", "y", ""},
         {"(f1)+(f2)+(f4)", "f3", "(f5)+(f6)"},
         {{0, 1, 3}, {2}, {4, 5}}},
        // Both keys: nothing joined, the first member's texts stand.
        {GROUPING_BY_NAME_AND_DESCRIPTION,
         {"A", "B", "A", ""},
         {"x", "x", "y", ""},
         {"(f1)+(f4)", "f2", "f3", "(f5)+(f6)"},
         {{0, 3}, {1}, {2}, {4, 5}}},
    };
    for (const auto& c : cases)
    {
        ExportRowStore rows;
        ExportIndexLists lists;
        ASSERT_TRUE(GroupExportRows(c.grouping, Rows(table), 1, rows, lists));
        EXPECT_EQ(Column(rows, EXPORT_COLUMN_NAME), c.names) << c.grouping;
        EXPECT_EQ(Column(rows, EXPORT_COLUMN_DESCRIPTION), c.descriptions) << c.grouping;
        EXPECT_EQ(Column(rows, EXPORT_COLUMN_FORMULA), c.formulas) << c.grouping;
        EXPECT_EQ(lists, c.lists) << c.grouping;
    }
    // No automatic grouping for the other codes: nothing is touched.
    for (int code : {GROUPING_NONE, GROUPING_MANUAL, 0, 12345})
    {
        ExportRowStore rows = Rows({{9, "kept", "", "", "", ""}});
        ExportIndexLists lists = {{7}};
        EXPECT_FALSE(GroupExportRows(code, Rows(table), 2, rows, lists)) << code;
        EXPECT_EQ(Column(rows, EXPORT_COLUMN_NAME), (Texts{"kept"})) << code;
        EXPECT_EQ(lists, (ExportIndexLists{{7}})) << code;
    }
}

TEST(ExportGrouping, TermsFollowTheFirstAppearanceOfEachFormulaWhateverTheirHashes)
{
    std::vector<R> table;
    const char* formulas[] = {"zz", "a", "m*2", "b", "zz", "q", "a", "x+y", "zz"};
    for (size_t i = 0; i < sizeof formulas / sizeof formulas[0]; ++i)
        table.push_back({static_cast<int>(i) + 1, "N", "", formulas[i], "1", "m"});
    ExportRowStore rows;
    ExportIndexLists lists;
    ASSERT_TRUE(GroupExportRows(GROUPING_BY_NAME, Rows(table), 0, rows, lists));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_STREQ(rows[0].Text(EXPORT_COLUMN_FORMULA).GetString(), "(3*(zz))+(2*(a))+(m*2)+(b)+(q)+(x+y)");
    EXPECT_STREQ(rows[0].Text(EXPORT_COLUMN_VALUE).GetString(), "9");
}

TEST(ExportGrouping, AGroupTakesEveryMembersChildRowsEvenWhenItsFirstHasNone)
{
    const std::vector<R> table = {
        {1, "A", "", "f", "1.00", "m"}, {2, "A", "", "g", "1.00", "m"}, {0, "p", "", "", "1", "m"},
        {0, "q", "", "", "2", "m"},     {3, "A", "", "f", "1.00", "m"}, {0, "r", "", "", "3", "m"},
    };
    ExportRowStore rows;
    ExportIndexLists lists;
    ASSERT_TRUE(GroupExportRows(GROUPING_BY_NAME, Rows(table), 2, rows, lists));
    // The f entry's child rows (of the third member) come before the g entry's.
    EXPECT_EQ(Column(rows, EXPORT_COLUMN_NAME), (Texts{"A", "r", "p", "q"}));
    EXPECT_EQ(rows[0].marker, EXPORT_ROW_WITH_CHILDREN);
    EXPECT_EQ(lists, (ExportIndexLists{{0, 1, 4}, {5}, {2}, {3}}));
    EXPECT_EQ(Column(rows, EXPORT_COLUMN_HEADING), (Texts{"1", "1.1", "1.2", "1.3"}));

    // A single object shows its texts again, its value re-formatted.
    ASSERT_TRUE(GroupExportRows(GROUPING_BY_NAME, Rows({{1, "A", "d", "2*3", "6", "m2"}}), 3, rows, lists));
    EXPECT_EQ(Column(rows, EXPORT_COLUMN_FORMULA), (Texts{"2*3"}));
    EXPECT_EQ(Column(rows, EXPORT_COLUMN_VALUE), (Texts{"6.000"}));
    EXPECT_EQ(Column(rows, EXPORT_COLUMN_DESCRIPTION), (Texts{"d"}));
    EXPECT_EQ(rows[0].marker, EXPORT_ROW_SINGLE);

    // No rows, no groups.
    ASSERT_TRUE(GroupExportRows(GROUPING_BY_NAME, ExportRowStore(), 2, rows, lists));
    EXPECT_TRUE(rows.empty());
    EXPECT_TRUE(lists.empty());
}

// A group whose total leaves the range of a double (two ceilings of 9e307 m3,
// as a drawing written by another program may hold them) is left out with
// its child rows, in every grouping that makes it, and its members are
// counted; the other rows are shown and numbered as if it had never been.
TEST(ExportGrouping, AGroupWhoseTotalLeavesTheRangeIsLeftOutAndItsMembersCounted)
{
    const std::vector<R> table = {
        {1, "Strop", "plyta", "a", "9e307", "m3"}, // 0
        {0, "Zbrojenie", "", "", "1.00", "t"},     // 1
        {2, "Okno", "plyta", "c", "0.50", "m2"},   // 2
        {3, "Strop", "plyta", "b", "9e307", "m3"}, // 3
        {4, "Strop", "", "a", "1.00", "m3"},       // 4
        {0, "Tynk", "", "", "3.00", "m2"},         // 5
        {5, "Sciana", "", "d", "2.00", "m2"},      // 6
    };
    const struct
    {
        const char* what;
        int grouping;
        std::vector<int> marked; // the manual join's marks on the base rows
        Texts names;
        Texts values;
        Texts headings;
        ExportIndexLists lists;
        int leftOut;
    } cases[] = {
        // The wall's name takes in the third ceiling and its child row too.
        {"by name", GROUPING_BY_NAME, {}, {"Okno", "Sciana"}, {"0.50", "2.00"}, {"1", "2"}, {{2}, {6}}, 3},
        {"by description",
         GROUPING_BY_DESCRIPTION,
         {},
         {"Okno", "Strop", "Tynk", "Sciana"},
         {"0.50", "1.00", "3.00", "2.00"},
         {"1", "2", "2.1", "3"},
         {{2}, {4}, {5}, {6}},
         2},
        {"by name and description",
         GROUPING_BY_NAME_AND_DESCRIPTION,
         {},
         {"Okno", "Strop", "Tynk", "Sciana"},
         {"0.50", "1.00", "3.00", "2.00"},
         {"1", "2", "2.1", "3"},
         {{2}, {4}, {5}, {6}},
         2},
        {"by hand",
         GROUPING_MANUAL,
         {0, 3},
         {"Okno", "Strop", "Tynk", "Sciana"},
         {"0.50", "1.00", "3.00", "2.00"},
         {"1", "2", "2.1", "3"},
         {{2}, {4}, {5}, {6}},
         2},
    };
    for (const auto& c : cases)
    {
        const ExportRowStore base = Rows(table);
        ExportRowStore rows;
        ExportIndexLists lists;
        int leftOut = -1;
        if (c.grouping == GROUPING_MANUAL)
        {
            std::vector<bool> marked(base.size(), false);
            for (int r : c.marked)
                marked[static_cast<size_t>(r)] = true;
            ASSERT_EQ(
                JoinMarkedExportRows(base, base, MakeExportIndexLists(base.size()), marked, 2, rows, lists, &leftOut),
                EXPORT_JOIN_DONE)
                << c.what;
        }
        else
        {
            ASSERT_TRUE(GroupExportRows(c.grouping, base, 2, rows, lists, &leftOut)) << c.what;
        }
        EXPECT_EQ(Column(rows, EXPORT_COLUMN_NAME), c.names) << c.what;
        EXPECT_EQ(Column(rows, EXPORT_COLUMN_VALUE), c.values) << c.what;
        EXPECT_EQ(lists, c.lists) << c.what;
        EXPECT_EQ(leftOut, c.leftOut) << c.what;
        // Numbered on without a gap; nothing a file could not hold.
        EXPECT_EQ(Column(rows, EXPORT_COLUMN_HEADING), c.headings) << c.what;
        for (const ExportRow& row : rows)
            EXPECT_EQ(row.Text(EXPORT_COLUMN_VALUE).Find("inf"), -1) << c.what;
    }

    // Groups in range leave nothing out, and say so.
    ExportRowStore rows;
    ExportIndexLists lists;
    int leftOut = -1;
    ASSERT_TRUE(GroupExportRows(GROUPING_BY_NAME, Rows(kTakeoff), 2, rows, lists, &leftOut));
    EXPECT_EQ(leftOut, 0);
    EXPECT_EQ(rows.size(), 5u);
}

// A group is judged by its total: members whose total is in range are kept
// whatever the order they are added in, even where a partial sum would
// overflow on the way (and where equal formulas add up in one term first).
TEST(ExportGrouping, AGroupIsJudgedByItsTotalNotByTheOrderItsMembersAreAddedIn)
{
    const double inf = std::numeric_limits<double>::infinity();
    const struct
    {
        const char* what;
        std::vector<std::pair<const char*, const char*>> members; // formula, value
        double total;
    } cases[] = {
        {"two large, then one negative", {{"a", "9e307"}, {"b", "9e307"}, {"c", "-9e307"}}, 9e307},
        {"two negative, then one large", {{"a", "-9e307"}, {"b", "-9e307"}, {"c", "9e307"}}, -9e307},
        {"two large in one term", {{"a", "9e307"}, {"a", "9e307"}, {"c", "-9e307"}}, 9e307},
        {"a term of its own between", {{"a", "9e307"}, {"b", "-9e307"}, {"a", "9e307"}}, 9e307},
        {"overflowing", {{"a", "9e307"}, {"b", "9e307"}}, inf},
        {"overflowing downwards", {{"a", "-9e307"}, {"a", "-9e307"}, {"b", "1.00"}}, -inf},
    };
    for (const auto& c : cases)
    {
        std::vector<R> table;
        for (const auto& member : c.members)
            table.push_back({static_cast<int>(table.size()) + 1, "Strop", "", member.first, member.second, "m3"});
        ExportRowStore rows;
        ExportIndexLists lists;
        int leftOut = -1;
        ASSERT_TRUE(GroupExportRows(GROUPING_BY_NAME, Rows(table), 2, rows, lists, &leftOut)) << c.what;
        if (std::isinf(c.total))
        {
            EXPECT_TRUE(rows.empty()) << c.what;
            EXPECT_TRUE(lists.empty()) << c.what;
            EXPECT_EQ(leftOut, static_cast<int>(c.members.size())) << c.what;
            continue;
        }
        ASSERT_EQ(rows.size(), 1u) << c.what;
        CString total;
        total.Format("%.2f", c.total);
        EXPECT_STREQ(rows[0].Text(EXPORT_COLUMN_VALUE).GetString(), total.GetString()) << c.what;
        EXPECT_EQ(leftOut, 0) << c.what;
    }
}

// The shown rows of the manual grouping start as the base rows.
struct Join
{
    ExportRowStore base;
    ExportRowStore shown;
    ExportIndexLists lists;
    explicit Join(const std::vector<R>& table)
        : base(Rows(table)), shown(base), lists(MakeExportIndexLists(base.size()))
    {
    }
    ExportJoinResult Mark(std::vector<int> rows, int digits = 2)
    {
        std::vector<bool> marked(shown.size(), false);
        for (int r : rows)
            marked[static_cast<size_t>(r)] = true;
        ExportRowStore joined;
        ExportIndexLists joinedLists;
        const ExportJoinResult result = JoinMarkedExportRows(base, shown, lists, marked, digits, joined, joinedLists);
        if (result == EXPORT_JOIN_DONE)
        {
            shown = joined;
            lists = joinedLists;
        }
        return result;
    }
};

const std::vector<R> kJoinTable = {
    {1, "Sciana", "parter", "a", "1.00", "m2"}, // 0
    {0, "Tynk", "", "1", "1.00", "m2"},         // 1
    {2, "Okno", "", "c", "0.50", "m2"},         // 2
    {3, "Sciana", "pietro", "a", "2.00", "m2"}, // 3
    {4, "Rura", "piwnica", "l", "4.00", "m"},   // 4
    {5, "Drzwi", "parter", "d", "3.00", "m2"},  // 5
};

TEST(ExportManualJoin, MarkedRowsJoinInThePlaceOfTheFirstAndTheOthersStay)
{
    Join join(kJoinTable);
    join.shown[3].ticked = false; // the first marked row's choice box goes with the group
    join.shown[0].ticked = false;
    ASSERT_EQ(join.Mark({5, 0}), EXPORT_JOIN_DONE);
    EXPECT_EQ(Column(join.shown, EXPORT_COLUMN_NAME), (Texts{"Sciana;Drzwi", "Tynk", "Okno", "Sciana", "Rura"}));
    EXPECT_EQ(Column(join.shown, EXPORT_COLUMN_DESCRIPTION), (Texts{"parter;parter", "", "", "pietro", "piwnica"}));
    EXPECT_EQ(Column(join.shown, EXPORT_COLUMN_FORMULA), (Texts{"(a)+(d)", "1", "c", "a", "l"}));
    EXPECT_EQ(Column(join.shown, EXPORT_COLUMN_VALUE), (Texts{"4.00", "1.00", "0.50", "2.00", "4.00"}));
    EXPECT_EQ(Column(join.shown, EXPORT_COLUMN_HEADING), (Texts{"1", "1.1", "2", "3", "4"}));
    EXPECT_EQ(join.lists, (ExportIndexLists{{0, 5}, {1}, {2}, {3}, {4}}));
    EXPECT_FALSE(join.shown[0].ticked);
    EXPECT_FALSE(join.shown[3].ticked);

    // A join of joins: the group's sources are its base rows.
    ASSERT_EQ(join.Mark({3, 0}), EXPORT_JOIN_DONE);
    EXPECT_EQ(Column(join.shown, EXPORT_COLUMN_NAME), (Texts{"Sciana;Sciana;Drzwi", "Tynk", "Okno", "Rura"}));
    EXPECT_EQ(Column(join.shown, EXPORT_COLUMN_FORMULA), (Texts{"(2*(a))+(d)", "1", "c", "l"}));
    EXPECT_EQ(Column(join.shown, EXPORT_COLUMN_VALUE), (Texts{"6.00", "1.00", "0.50", "4.00"}));
    EXPECT_EQ(join.lists, (ExportIndexLists{{0, 5, 3}, {1}, {2}, {4}}));
}

TEST(ExportManualJoin, FewerThanTwoMarksOrMixedUnitsChangeNothing)
{
    const struct
    {
        const char* what;
        std::vector<int> marked;
        ExportJoinResult result;
    } cases[] = {
        {"none", {}, EXPORT_JOIN_NOTHING},
        {"one", {2}, EXPORT_JOIN_NOTHING},
        {"one item and a child row", {0, 1}, EXPORT_JOIN_NOTHING},
        {"mixed units", {0, 4}, EXPORT_JOIN_MIXED_UNITS},
        {"mixed units after a match", {0, 2, 4}, EXPORT_JOIN_MIXED_UNITS},
    };
    for (const auto& c : cases)
    {
        Join join(kJoinTable);
        const ExportRowStore before = join.shown;
        EXPECT_EQ(join.Mark(c.marked), c.result) << c.what;
        EXPECT_EQ(Column(join.shown, EXPORT_COLUMN_NAME), Column(before, EXPORT_COLUMN_NAME)) << c.what;
        EXPECT_EQ(join.lists, MakeExportIndexLists(before.size())) << c.what;
    }
}

// A drawing for the unit change: objects by the first half of their entity
// name, measured in metres. The reader builds the texts at the scale as the
// take-off services would: the lengths times the scale.
struct Drawing
{
    struct Object
    {
        int kind;
        double value;
        std::vector<ExportParameterValues> parameters;
        const char* unit; // the power of the unit: "", "2", "3"
        // the target unit whose texts show the error of a number out of range
        const char* outOfRangeIn = "";
    };
    std::map<int, Object> objects;
    ExportObjectReader Reader(const char* target)
    {
        return [this, target](const ExportRow& row, double scale, ExportObjectReading& out) {
            const auto found = objects.find(row.entity[0]);
            if (found == objects.end())
                return false;
            out.kind = found->second.kind;
            out.value = found->second.value;
            out.parameters = found->second.parameters;
            out.formula.Format("L%d*%g", static_cast<int>(row.entity[0]), scale);
            out.valueText.Format("%g", found->second.value * scale);
            out.unit = CString(target) + found->second.unit;
            out.measureInRange = std::strcmp(found->second.outOfRangeIn, target) != 0;
            return true;
        };
    }
};

ExportParameterValues P(int type, double value)
{
    ExportParameterValues p;
    p.type = type;
    p.value = value;
    return p;
}

TEST(ExportUnitChange, ValuesFollowTheScaleByKind)
{
    const ExportParameterValues measured = P(PARAM_TYPE_MEASURED, 7.0);
    const struct
    {
        const char* what;
        int kind;
        double value;
        std::vector<ExportParameterValues> parameters;
        int targetSize;
        const char* total;
    } cases[] = {
        {"area m to cm", OBJECT_KIND_RECT_AREA, 6.0, {}, 10, "60000.00"},
        {"area m to m", OBJECT_KIND_CLOSED_AREA, 6.0, {}, 1000, "6.00"},
        {"length m to dm", OBJECT_KIND_POLYLINE_LENGTH, 6.0, {}, 100, "60.00"},
        {"volume m to mm", OBJECT_KIND_RECT_VOLUME, 3.0, {measured, P(PARAM_TYPE_HEIGHT, 2.0)}, 1, "6000000000.00"},
        {"path surface m to dm", OBJECT_KIND_PATH_SURFACE, 4.0, {P(PARAM_TYPE_HEIGHT, 2.5)}, 100, "1000.00"},
        {"slope area m to km", OBJECT_KIND_CLOSED_SLOPE_AREA, 2e6, {P(PARAM_TYPE_NUMBER, 1.5)}, 1000000, "3.00"},
        {"trapezoid m to dm",
         OBJECT_KIND_TRAPEZOID_SURFACE,
         4.0,
         {P(PARAM_TYPE_HEIGHT, 1.0), P(PARAM_TYPE_HEIGHT, 3.0)},
         100,
         "800.00"},
        // The number the value text shows (here the value times the scale).
        {"line with height", OBJECT_KIND_LINE_WITH_HEIGHT, 5.0, {P(PARAM_TYPE_NUMBER, 1.0)}, 10, "500.00"},
    };
    for (const auto& c : cases)
    {
        Drawing drawing;
        drawing.objects[1] = {c.kind, c.value, c.parameters, "2"};
        ExportRowStore base = Rows({{1, "A", "", "old", "0", "m2"}});
        ExportRowConversion conversion;
        ASSERT_TRUE(ConvertExportRowUnit(base, {0}, c.targetSize, 2, drawing.Reader("x"), conversion)) << c.what;
        EXPECT_STREQ(conversion.total.GetString(), c.total) << c.what;
    }
}

TEST(ExportUnitChange, ARowIsRestatedFromItsCollectedUnitAndGroupsCombineTheirFormulas)
{
    Drawing drawing;
    drawing.objects[1] = {OBJECT_KIND_RECT_AREA, 6.0, {}, "2"};
    drawing.objects[2] = {OBJECT_KIND_RECT_AREA, 1.0, {}, "2"};
    drawing.objects[3] = {OBJECT_KIND_RECT_AREA, 2.0, {}, "2"};
    ExportRowStore base = Rows({{1, "A", "", "L1*1", "6.00", "m2"}, {2, "A", "", "L2*1", "1.00", "m2"}});

    ExportRowConversion conversion;
    ASSERT_TRUE(ConvertExportRowUnit(base, {0}, 10, 2, drawing.Reader("cm"), conversion));
    EXPECT_STREQ(conversion.formula.GetString(), "L1*100");
    EXPECT_STREQ(conversion.total.GetString(), "60000.00");
    EXPECT_STREQ(conversion.unit.GetString(), "cm2");
    // The base row holds the texts in the new unit; its collected size stays.
    EXPECT_EQ(Column(base, EXPORT_COLUMN_FORMULA), (Texts{"L1*100", "L2*1"}));
    EXPECT_EQ(Column(base, EXPORT_COLUMN_VALUE), (Texts{"600", "1.00"}));
    EXPECT_EQ(Column(base, EXPORT_COLUMN_UNIT), (Texts{"cm2", "m2"}));
    EXPECT_EQ(base[0].unitSize, 1000);
    // And back: the scale starts from the collected unit again.
    ASSERT_TRUE(ConvertExportRowUnit(base, {0}, 1000, 2, drawing.Reader("m"), conversion));
    EXPECT_STREQ(conversion.formula.GetString(), "L1*1");
    EXPECT_STREQ(conversion.total.GetString(), "6.00");

    // A group: equal formulas counted, each distinct one a term.
    drawing.objects[2] = {OBJECT_KIND_RECT_AREA, 1.0, {}, "2"};
    base = Rows({{1, "A", "", "", "", "m2"}, {1, "A", "", "", "", "m2"}, {3, "A", "", "", "", "m2"}});
    ASSERT_TRUE(ConvertExportRowUnit(base, {0, 1, 2}, 100, 1, drawing.Reader("dm"), conversion));
    EXPECT_STREQ(conversion.formula.GetString(), "(2*(L1*10))+(L3*10)");
    EXPECT_STREQ(conversion.total.GetString(), "1400.0");
    EXPECT_STREQ(conversion.unit.GetString(), "dm2");
}

TEST(ExportUnitChange, UnknownUnitsAndUnreadableObjectsLeaveTheRowAsItWas)
{
    Drawing drawing;
    drawing.objects[1] = {OBJECT_KIND_RECT_AREA, 6.0, {}, "2"};
    drawing.objects[2] = {OBJECT_KIND_RECT_VOLUME, 6.0, {}, "3"}; // no height
    const std::vector<R> table = {
        {1, "A", "", "f1", "6.00", "m2"}, {9, "Gone", "", "f9", "1.00", "m2"}, {2, "V", "", "f2", "2.00", "m3"}};
    const struct
    {
        const char* what;
        std::vector<int> sources;
        int targetSize;
        int collectedSize; // of every row; 1000 as collected in "m"
    } cases[] = {
        {"unknown target unit", {0}, 0, 1000}, {"collected in an unknown unit", {0}, 10, 0},
        {"object gone", {1}, 10, 1000},        {"volume without height", {2}, 10, 1000},
        {"nothing to convert", {}, 10, 1000},  {"an index without a row", {0, 7}, 10, 1000},
    };
    for (const auto& c : cases)
    {
        ExportRowStore base = Rows(table);
        for (ExportRow& row : base)
            row.unitSize = c.collectedSize;
        const ExportRowStore before = base;
        ExportRowConversion conversion;
        conversion.unit = "kept";
        EXPECT_FALSE(ConvertExportRowUnit(base, c.sources, c.targetSize, 2, drawing.Reader("cm"), conversion))
            << c.what;
        EXPECT_FALSE(conversion.outOfRange) << c.what;
        EXPECT_STREQ(conversion.unit.GetString(), "kept") << c.what;
        for (int column : {EXPORT_COLUMN_FORMULA, EXPORT_COLUMN_VALUE, EXPORT_COLUMN_UNIT})
            EXPECT_EQ(Column(base, column), Column(before, column)) << c.what;
    }

    // Of a group, the objects that can be read are converted; the rest stay.
    ExportRowStore base = Rows(table);
    ExportRowConversion conversion;
    ASSERT_TRUE(ConvertExportRowUnit(base, {0, 1}, 10, 2, drawing.Reader("cm"), conversion));
    EXPECT_STREQ(conversion.formula.GetString(), "L1*100");
    EXPECT_EQ(Column(base, EXPORT_COLUMN_FORMULA), (Texts{"L1*100", "f9", "f2"}));

    // No inf or NaN from a unit of no size.
    double scale = -1.0;
    EXPECT_FALSE(GetExportUnitScale(1000, 0, scale));
    EXPECT_FALSE(GetExportUnitScale(0, 1000, scale));
    EXPECT_EQ(scale, -1.0);
    ASSERT_TRUE(GetExportUnitScale(1000, 10, scale));
    EXPECT_EQ(scale, 100.0);
}

// A measure that leaves the range in the target unit (its texts show the
// error, or its value overflows) keeps the whole row, every member of a group
// included, in the unit it shows: no error text, no "inf" in a total.
TEST(ExportUnitChange, AMeasureOutOfRangeInTheTargetUnitLeavesTheWholeRowAsItWas)
{
    Drawing drawing;
    drawing.objects[1] = {OBJECT_KIND_RECT_AREA, 6.0, {}, "2"};
    drawing.objects[2] = {
        OBJECT_KIND_RECT_VOLUME, 1.0, {P(PARAM_TYPE_HEIGHT, 1.0)}, "3", "mm"}; // texts out of range in mm
    drawing.objects[3] = {OBJECT_KIND_CLOSED_AREA, 1e303, {}, "2"};            // 1e309 mm2, texts as if in range
    const std::vector<R> table = {
        {1, "A", "", "f1", "6.00", "m2"}, {2, "V", "", "f2", "1.00", "m3"}, {3, "B", "", "f3", "1.00", "m2"}};
    const struct
    {
        const char* what;
        std::vector<int> sources;
        int targetSize;
        const char* target;
        bool converted;
    } cases[] = {
        {"texts out of range", {1}, 1, "mm", false},
        {"one member of a group out of range", {0, 1}, 1, "mm", false},
        {"a value overflowing", {2}, 1, "mm", false},
        {"one member overflowing", {0, 2}, 1, "mm", false},
        {"in range in another unit", {0, 1, 2}, 10, "cm", true},
    };
    for (const auto& c : cases)
    {
        ExportRowStore base = Rows(table);
        const ExportRowStore before = base;
        ExportRowConversion conversion;
        EXPECT_EQ(ConvertExportRowUnit(base, c.sources, c.targetSize, 2, drawing.Reader(c.target), conversion),
                  c.converted)
            << c.what;
        // Told apart from a unit that cannot be taken: the row is to go.
        EXPECT_EQ(conversion.outOfRange, !c.converted) << c.what;
        if (c.converted)
        {
            EXPECT_EQ(conversion.total.Find("inf"), -1) << c.what;
            EXPECT_EQ(Column(base, EXPORT_COLUMN_FORMULA), (Texts{"L1*100", "L2*100", "L3*100"})) << c.what;
            continue;
        }
        for (int column : {EXPORT_COLUMN_FORMULA, EXPORT_COLUMN_VALUE, EXPORT_COLUMN_UNIT})
            EXPECT_EQ(Column(base, column), Column(before, column)) << c.what;
    }
}

// Members that each restate in range in the target unit but whose total
// does not (two areas of 1e308 mm2) keep the row as it was, said to be out of
// range; a total in range is restated whatever the order of its members.
TEST(ExportUnitChange, ARowWhoseTotalLeavesTheRangeInTheTargetUnitIsSaidToBeOutOfRange)
{
    Drawing drawing;
    drawing.objects[1] = {OBJECT_KIND_CLOSED_AREA, 1e302, {}, "2"};
    drawing.objects[2] = {OBJECT_KIND_CLOSED_AREA, 1e302, {}, "2"};
    drawing.objects[3] = {OBJECT_KIND_CLOSED_AREA, -1e302, {}, "2"}; // a minus area
    const std::vector<R> table = {
        {1, "A", "", "f1", "1.00", "m2"}, {2, "A", "", "f2", "1.00", "m2"}, {3, "A", "", "f3", "-1.00", "m2"}};
    CString inMillimetres;
    inMillimetres.Format("%.2f", 1e302 * 1000.0 * 1000.0);
    const struct
    {
        const char* what;
        std::vector<int> sources;
        const char* total; // nullptr: out of range
    } cases[] = {
        {"two members overflowing together", {0, 1}, nullptr},
        {"the minus member last", {0, 1, 2}, inMillimetres.GetString()},
        {"the minus member first", {2, 0, 1}, inMillimetres.GetString()},
        {"one member", {1}, inMillimetres.GetString()},
    };
    for (const auto& c : cases)
    {
        ExportRowStore base = Rows(table);
        const ExportRowStore before = base;
        ExportRowConversion conversion;
        const bool converted = ConvertExportRowUnit(base, c.sources, 1, 2, drawing.Reader("mm"), conversion);
        EXPECT_EQ(converted, c.total != nullptr) << c.what;
        EXPECT_EQ(conversion.outOfRange, c.total == nullptr) << c.what;
        if (c.total)
        {
            EXPECT_STREQ(conversion.total.GetString(), c.total) << c.what;
            continue;
        }
        for (int column : {EXPORT_COLUMN_FORMULA, EXPORT_COLUMN_VALUE, EXPORT_COLUMN_UNIT})
            EXPECT_EQ(Column(base, column), Column(before, column)) << c.what;
    }
}

TEST(ExportColumnLayout, ColumnsFillTheClientWidthUnlessOneIsHidden)
{
    const bool none[5] = {false, false, false, false, false};
    const bool description[5] = {false, true, false, false, false};
    const bool unit[5] = {false, false, false, false, true};
    const struct
    {
        const char* what;
        const bool* hidden;
        int rows;
        bool mark;
        std::vector<int> widths;
    } cases[] = {
        {"all shown", none, 22, false, {200, 200, 300, 100, 225}},
        {"room for the scroll bar", none, 23, false, {200, 200, 282, 100, 225}},
        {"with the marking column", none, 5, true, {200, 200, 280, 100, 225, 20}},
        {"description hidden", description, 40, false, {200, 0, 300, 100, 225}},
        {"unit hidden", unit, 5, true, {200, 200, 300, 100, 0, 20}},
    };
    for (const auto& c : cases)
    {
        const std::vector<int> widths = LayoutExportColumns(c.hidden, 1100, c.rows, c.mark);
        EXPECT_EQ(widths, c.widths) << c.what;
        int total = EXPORT_TICK_COLUMN_WIDTH + EXPORT_HEADING_COLUMN_WIDTH;
        for (int w : widths)
            total += w;
        if (c.hidden == none)
        {
            EXPECT_EQ(total + (c.rows > 22 ? 18 : 0), 1100) << c.what;
        }
    }
    // A grid narrower than the fixed columns gets no negative width.
    for (int w : LayoutExportColumns(none, 300, 50, true))
        EXPECT_GE(w, 0);
}
} // namespace
