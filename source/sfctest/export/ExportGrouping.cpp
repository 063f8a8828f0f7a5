/*
 * Turns the flat export rows into the rows a grid shows. Automatic groupings gather item rows with
 * equal key texts and units, and the manual join merges marked rows; both feed each member's
 * formula and value into ExportFormulaGroups and write one group row followed by the members'
 * child rows, together with a parallel list of the base rows each output row stands for.
 * ConvertExportRowUnit reads every object of a row at a new unit scale before it writes anything.
 * LayoutExportColumns shares out the client width among the data columns.
 */
#include "ExportGrouping.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "TakeoffCodes.h"

namespace
{
// Empty texts add nothing, and ";" goes only between two texts: with "", "A" and "B" in turn the
// result is "A;B".
void JoinText(CString& joined, const CString& text)
{
    if (text.IsEmpty())
        return;
    if (!joined.IsEmpty())
        joined += ";";
    joined += text;
}

// Uses a printf precision taken from the argument, so 12.3456 with 2 digits gives "12.35".
CString FormatTotal(double value, int digits)
{
    CString text;
    text.Format("%.*f", digits, value);
    return text;
}

// A group row: the template's cells with the group's formula, total and
// child rows.
ExportRow MakeGroupRow(const ExportRow& from, const ExportFormulaGroups& groups, int digits)
{
    // The copy keeps the template's heading, entity, unit and remaining cells; only the formula,
    // the value and the marker are replaced.
    ExportRow row = from;
    row.Text(EXPORT_COLUMN_FORMULA) = groups.GetFormula();
    row.Text(EXPORT_COLUMN_VALUE) = FormatTotal(groups.GetTotal(), digits);
    // A group whose members have no child rows is written as a single item.
    row.marker = groups.GetChildRows().empty() ? EXPORT_ROW_SINGLE : EXPORT_ROW_WITH_CHILDREN;
    return row;
}

// The group row's list is every member base row, and each child row copied from base after it gets
// a list holding only itself, so rows and lists grow in step and stay the same size.
void AppendGroup(const ExportRowStore& base, const ExportRow& groupRow, const ExportFormulaGroups& groups,
                 std::vector<int> members, ExportRowStore& rows, ExportIndexLists& lists)
{
    rows.push_back(groupRow);
    lists.push_back(std::move(members));
    for (int child : groups.GetChildRows())
    {
        rows.push_back(base[static_cast<size_t>(child)]);
        lists.push_back({child});
    }
}

// The sign is checked before the cast, because a negative index cast to size_t would become a huge
// value.
bool IsIndexOf(const ExportRowStore& rows, int index)
{
    return index >= 0 && static_cast<size_t>(index) < rows.size();
}
} // namespace

ExportRowGroup& ExportFormulaGroups::Add(const CString& formula, double value, const CString* firstText,
                                         const CString* secondText)
{
    // Entries are keyed by the formula text, so members with the same formula share one entry and
    // raise its count.
    const auto found = m_index.find(formula.str());
    size_t index;
    if (found == m_index.end())
    {
        index = m_entries.size();
        m_index.emplace(formula.str(), index);
        m_formulas.push_back(formula);
        // The new entry's index equals its place in m_formulas, which keeps the two vectors in
        // step.
        m_entries.emplace_back();
    }
    else
    {
        index = found->second;
    }
    // The reference stays valid only until the next Add that makes a new entry, because that call
    // may reallocate m_entries.
    ExportRowGroup& entry = m_entries[index];
    ++entry.count;
    entry.value += value;
    // Every member value is also kept on its own, so GetTotal can add them again with scaling when
    // the per-entry sums overflow.
    m_values.push_back(value);
    if (firstText)
        JoinText(entry.firstText, *firstText);
    if (secondText)
        JoinText(entry.secondText, *secondText);
    return entry;
}

CString ExportFormulaGroups::GetFormula() const
{
    // With entries "a" (count 2) and "b" (count 1) the result is "(2*(a))+(b)". A single entry "a"
    // with count 3 gives "3*(a)" with no outer parentheses, and no entries give "".
    const bool several = m_entries.size() > 1;
    CString formula;
    for (size_t i = 0; i < m_entries.size(); ++i)
    {
        CString term;
        if (m_entries[i].count == 1)
            term = m_formulas[i];
        else
            term.Format("%d*(%s)", m_entries[i].count, m_formulas[i].GetString());
        if (i > 0)
            formula += "+";
        formula += several ? "(" + term + ")" : term;
    }
    return formula;
}

double ExportFormulaGroups::GetTotal() const
{
    double total = 0.0;
    for (const ExportRowGroup& entry : m_entries)
        total += entry.value;
    if (std::isfinite(total))
        return total;
    // A partial sum may leave the range where the whole does not (9e307 +
    // 9e307 - 9e307): the members are added again scaled down by a power of
    // two, which is exact for values this large, and scaled back.
    const int shift = 64;
    double scaled = 0.0;
    for (double value : m_values)
        scaled += std::ldexp(value, -shift);
    return std::ldexp(scaled, shift);
}

CString ExportFormulaGroups::JoinFirstTexts() const
{
    CString joined;
    for (const ExportRowGroup& entry : m_entries)
        JoinText(joined, entry.firstText);
    return joined;
}

CString ExportFormulaGroups::JoinSecondTexts() const
{
    CString joined;
    for (const ExportRowGroup& entry : m_entries)
        JoinText(joined, entry.secondText);
    return joined;
}

// Children are listed in entry order and not in member order: members with formulas A, B, A give
// the children of both A members first, then those of B.
std::vector<int> ExportFormulaGroups::GetChildRows() const
{
    std::vector<int> rows;
    for (const ExportRowGroup& entry : m_entries)
        rows.insert(rows.end(), entry.childRows.begin(), entry.childRows.end());
    return rows;
}

double ReadExportValue(const CString& text)
{
    // atof reads the leading number of the text and returns 0.0 when the text does not start with
    // one.
    return std::atof(text.GetString());
}

bool IsExportValueInRange(double value)
{
    return std::isfinite(value);
}

// Collects the rows after the item up to the next item row or the end of the list, so an item in
// the last row gives an empty list.
std::vector<int> GetExportChildRows(const ExportRowStore& rows, size_t item)
{
    std::vector<int> children;
    for (size_t r = item + 1; r < rows.size() && !rows[r].IsItem(); ++r)
        children.push_back(static_cast<int>(r));
    return children;
}

void GroupExportRowsByKeys(const ExportRowStore& base, const std::vector<int>& keyColumns, int joinedColumn, int digits,
                           ExportRowStore& rows, ExportIndexLists& lists, int* outOfRange)
{
    // The outputs are cleared even when base holds no item rows, which leaves both of them empty.
    rows.clear();
    lists.clear();
    int leftOut = 0;
    // Marks base rows already used, so that no member or child row lands in two groups.
    std::vector<bool> taken(base.size(), false);
    // The unit column is always part of the key, so rows with equal key texts but different units
    // stay in separate groups.
    auto sameGroup = [&](const ExportRow& a, const ExportRow& b) {
        for (int column : keyColumns)
            if (a.Text(column).Compare(b.Text(column)) != 0)
                return false;
        return a.Text(EXPORT_COLUMN_UNIT).Compare(b.Text(EXPORT_COLUMN_UNIT)) == 0;
    };

    // Groups come out in the order of their first member. Child rows never start a group; they
    // come in only through their item.
    for (size_t i = 0; i < base.size(); ++i)
    {
        if (!base[i].IsItem() || taken[i])
            continue;
        ExportFormulaGroups groups;
        std::vector<int> members;
        auto take = [&](size_t member) {
            const ExportRow& row = base[member];
            ExportRowGroup& entry =
                groups.Add(row.Text(EXPORT_COLUMN_FORMULA), ReadExportValue(row.Text(EXPORT_COLUMN_VALUE)), nullptr,
                           joinedColumn >= 0 ? &row.Text(joinedColumn) : nullptr);
            // The children are marked as taken as well, even though the item test in the loop
            // already skips them.
            for (int child : GetExportChildRows(base, member))
            {
                entry.childRows.push_back(child);
                taken[static_cast<size_t>(child)] = true;
            }
            taken[member] = true;
            members.push_back(static_cast<int>(member));
        };
        take(i);
        // Each candidate is compared with the group's first row base[i], not with the row added
        // last. For example, with item rows A, B, A keyed by name, rows 0 and 2 form the first
        // group and B forms the second.
        for (size_t j = i + 1; j < base.size(); ++j)
            if (base[j].IsItem() && !taken[j] && sameGroup(base[i], base[j]))
                take(j);

        // A total no file can hold leaves the group out, as an object whose
        // own measure is out of range is left out of the collected rows.
        if (!IsExportValueInRange(groups.GetTotal()))
        {
            // Members of a group that is left out stay marked as taken, so they do not reappear in
            // a later group.
            leftOut += static_cast<int>(members.size());
            continue;
        }
        // The first member's row is the template, so the group shows that row's texts in every
        // column except the formula, the value and the joined column.
        ExportRow groupRow = MakeGroupRow(base[i], groups, digits);
        if (joinedColumn >= 0)
            groupRow.Text(joinedColumn) = groups.JoinSecondTexts();
        AppendGroup(base, groupRow, groups, members, rows, lists);
    }
    // Headings copied from base rows are out of sequence after grouping, so they are rebuilt from
    // the markers.
    RenumberExportRows(rows);
    if (outOfRange)
        *outOfRange = leftOut;
}

bool GroupExportRows(int grouping, const ExportRowStore& base, int digits, ExportRowStore& rows,
                     ExportIndexLists& lists, int* outOfRange)
{
    // Grouping by name joins the descriptions, grouping by description joins the names, and
    // grouping by both joins no column.
    switch (grouping)
    {
    case GROUPING_BY_NAME:
        GroupExportRowsByKeys(base, {EXPORT_COLUMN_NAME}, EXPORT_COLUMN_DESCRIPTION, digits, rows, lists, outOfRange);
        return true;
    case GROUPING_BY_DESCRIPTION:
        GroupExportRowsByKeys(base, {EXPORT_COLUMN_DESCRIPTION}, EXPORT_COLUMN_NAME, digits, rows, lists, outOfRange);
        return true;
    case GROUPING_BY_NAME_AND_DESCRIPTION:
        GroupExportRowsByKeys(base, {EXPORT_COLUMN_NAME, EXPORT_COLUMN_DESCRIPTION}, -1, digits, rows, lists,
                              outOfRange);
        return true;
    default:
        return false;
    }
}

ExportJoinResult JoinMarkedExportRows(const ExportRowStore& base, const ExportRowStore& shown,
                                      const ExportIndexLists& shownLists, const std::vector<bool>& marked, int digits,
                                      ExportRowStore& rows, ExportIndexLists& lists, int* outOfRange)
{
    // Each shown row needs its own list of base rows; when the sizes differ, nothing is joined.
    if (shownLists.size() != shown.size())
        return EXPORT_JOIN_NOTHING;
    std::vector<size_t> joined;
    // Marks past the end of the shown rows are ignored, and marked child rows do not count.
    for (size_t s = 0; s < shown.size() && s < marked.size(); ++s)
        if (marked[s] && shown[s].IsItem())
            joined.push_back(s);
    if (joined.size() < 2)
        return EXPORT_JOIN_NOTHING;
    // Every marked row is compared with the first one, so any pair of differing units stops the
    // join before any output is written.
    const CString& unit = shown[joined.front()].Text(EXPORT_COLUMN_UNIT);
    for (size_t s : joined)
        if (shown[s].Text(EXPORT_COLUMN_UNIT).Compare(unit) != 0)
            return EXPORT_JOIN_MIXED_UNITS;

    ExportRowStore newRows;
    ExportIndexLists newLists;
    int leftOut = 0;
    // Shown child rows are skipped because AppendGroup copies each group's children again from
    // base.
    for (size_t s = 0; s < shown.size(); ++s)
    {
        if (!shown[s].IsItem())
            continue;
        const bool isMarked = std::find(joined.begin(), joined.end(), s) != joined.end();
        if (isMarked && s != joined.front())
            continue; // taken into the group of the first marked row
        std::vector<int> sources;
        if (isMarked)
        {
            for (size_t m : joined)
                sources.insert(sources.end(), shownLists[m].begin(), shownLists[m].end());
        }
        else
        {
            sources = shownLists[s];
        }

        ExportFormulaGroups groups;
        std::vector<int> members;
        for (int source : sources)
        {
            // Sources that are not a base item row are left out of the group and of its member
            // list.
            if (!IsIndexOf(base, source) || !base[static_cast<size_t>(source)].IsItem())
                continue;
            const ExportRow& row = base[static_cast<size_t>(source)];
            ExportRowGroup& entry =
                groups.Add(row.Text(EXPORT_COLUMN_FORMULA), ReadExportValue(row.Text(EXPORT_COLUMN_VALUE)),
                           &row.Text(EXPORT_COLUMN_NAME), &row.Text(EXPORT_COLUMN_DESCRIPTION));
            const std::vector<int> children = GetExportChildRows(base, static_cast<size_t>(source));
            entry.childRows.insert(entry.childRows.end(), children.begin(), children.end());
            members.push_back(source);
        }
        if (!IsExportValueInRange(groups.GetTotal()))
        {
            leftOut += static_cast<int>(members.size());
            continue;
        }
        // The shown row is the template, so the group keeps that row's choice box and unit.
        ExportRow groupRow = MakeGroupRow(shown[s], groups, digits);
        // Unlike the automatic groupings, both the names and the descriptions are joined here.
        groupRow.Text(EXPORT_COLUMN_NAME) = groups.JoinFirstTexts();
        groupRow.Text(EXPORT_COLUMN_DESCRIPTION) = groups.JoinSecondTexts();
        AppendGroup(base, groupRow, groups, members, newRows, newLists);
    }
    // The results are built in locals and moved out only at the end, so on the early returns the
    // caller's rows and lists stay as they were.
    RenumberExportRows(newRows);
    rows = std::move(newRows);
    lists = std::move(newLists);
    if (outOfRange)
        *outOfRange = leftOut;
    return EXPORT_JOIN_DONE;
}

bool GetExportUnitScale(int collectedSize, int targetSize, double& scale)
{
    if (collectedSize <= 0 || targetSize <= 0)
        return false;
    // For example, a row collected at size 1000 and shown at target size 10 gets a scale of 100.
    scale = static_cast<double>(collectedSize) / static_cast<double>(targetSize);
    return true;
}

bool ConvertExportValue(const ExportObjectReading& object, double scale, double& value)
{
    // p: the first parameter that is not a measured component (a height, a
    // slope coefficient); q: the one after it (a trapezoid's end height).
    const ExportParameterValues* p = nullptr;
    const ExportParameterValues* q = nullptr;
    // The search stops at the first parameter that is not measured; q is the parameter after it,
    // whatever its type.
    for (size_t i = 0; i < object.parameters.size(); ++i)
    {
        if (object.parameters[i].type != PARAM_TYPE_MEASURED)
        {
            p = &object.parameters[i];
            if (i + 1 < object.parameters.size())
                q = &object.parameters[i + 1];
            break;
        }
    }
    const double f = scale;
    switch (object.kind)
    {
    case OBJECT_KIND_RECT_AREA:
    case OBJECT_KIND_TRIANGLE_AREA:
    case OBJECT_KIND_CLOSED_AREA:
        // Areas scale by the square of the factor: an area of 3 at scale 10 becomes 300.
        value = object.value * f * f;
        return true;
    case OBJECT_KIND_POLYLINE_LENGTH:
    case OBJECT_KIND_SEGMENTS_LENGTH:
        value = object.value * f;
        return true;
    case OBJECT_KIND_RECT_VOLUME:
    case OBJECT_KIND_TRIANGLE_VOLUME:
    case OBJECT_KIND_CLOSED_VOLUME:
        if (!p)
            return false;
        // Volumes scale by the cube: an area of 2 with height 3 at scale 10 gives 2*3*1000 = 6000.
        value = p->value * object.value * f * f * f;
        return true;
    case OBJECT_KIND_PATH_SURFACE:
    case OBJECT_KIND_RECT_SLOPE_AREA:
    case OBJECT_KIND_TRIANGLE_SLOPE_AREA:
    case OBJECT_KIND_CLOSED_SLOPE_AREA:
        if (!p)
            return false;
        value = p->value * object.value * f * f;
        return true;
    case OBJECT_KIND_TRAPEZOID_SURFACE:
        if (!p || !q)
            return false;
        // The mean of the two heights times the length: a value of 4 with heights 1 and 3 gives
        // 4*2 = 8 before the factor squared.
        value = object.value * (p->value + q->value) * 0.5 * f * f;
        return true;
    default:
        // Counts and lines with height: the number their value text shows.
        value = ReadExportValue(object.valueText);
        return true;
    }
}

bool ConvertExportRowUnit(ExportRowStore& base, const std::vector<int>& sources, int targetSize, int digits,
                          const ExportObjectReader& read, ExportRowConversion& conversion)
{
    conversion.outOfRange = false;
    // Every scale is checked first, so an unknown unit size returns false before any object is
    // read.
    std::vector<double> scales;
    for (int source : sources)
    {
        double scale = 0.0;
        if (!IsIndexOf(base, source) ||
            !GetExportUnitScale(base[static_cast<size_t>(source)].unitSize, targetSize, scale))
            return false;
        scales.push_back(scale);
    }

    // Every object is read before any row changes: one whose measure leaves
    // the range in the target unit (1e300 m3 in mm3), or a total that does,
    // keeps the whole row as it was.
    std::vector<std::pair<size_t, ExportObjectReading>> objects;
    ExportFormulaGroups groups;
    for (size_t i = 0; i < sources.size(); ++i)
    {
        ExportObjectReading object;
        double value = 0.0;
        // An object that cannot be read or converted is skipped and does not stop the row; only
        // when all of them are skipped does the row fail.
        if (!read(base[static_cast<size_t>(sources[i])], scales[i], object) ||
            !ConvertExportValue(object, scales[i], value))
            continue;
        if (!object.measureInRange || !IsExportValueInRange(value))
        {
            conversion.outOfRange = true;
            return false;
        }
        // The converted value is added rather than the rounded value text, so the total is the sum
        // of the unrounded converted values.
        groups.Add(object.formula, value);
        objects.emplace_back(static_cast<size_t>(sources[i]), std::move(object));
    }
    if (groups.IsEmpty())
        return false;
    const double total = groups.GetTotal();
    if (!IsExportValueInRange(total))
    {
        conversion.outOfRange = true;
        return false;
    }

    // Rows are written only after every check has passed, so a failure earlier leaves base as it
    // was.
    CString unit;
    for (size_t i = 0; i < objects.size(); ++i)
    {
        const ExportObjectReading& object = objects[i].second;
        ExportRow& row = base[objects[i].first];
        row.Text(EXPORT_COLUMN_FORMULA) = object.formula;
        row.Text(EXPORT_COLUMN_VALUE) = object.valueText;
        row.Text(EXPORT_COLUMN_UNIT) = object.unit;
        // The row's unit is taken from the last object written.
        unit = object.unit;
    }
    conversion.formula = groups.GetFormula();
    conversion.total = FormatTotal(total, digits);
    conversion.unit = unit;
    return true;
}

std::vector<int> LayoutExportColumns(const bool hidden[EXPORT_DATA_COLUMN_COUNT], int clientWidth, int rowCount,
                                     bool markColumn)
{
    // The unit column's entry is 0 because its width is computed from the space left over; the
    // other four are fixed defaults.
    const int defaults[EXPORT_DATA_COLUMN_COUNT] = {200, 200, 300, 100, 0};
    int fixedWidth = EXPORT_TICK_COLUMN_WIDTH + EXPORT_HEADING_COLUMN_WIDTH;
    for (int c = 0; c < EXPORT_DATA_COLUMN_COUNT - 1; ++c)
        fixedWidth += defaults[c];

    std::vector<int> widths;
    bool anyHidden = false;
    for (int c = 0; c < EXPORT_DATA_COLUMN_COUNT; ++c)
    {
        anyHidden = anyHidden || hidden[c];
        // For a client width of 1000, the fixed width is 25+50+200+200+300+100 = 875, so the unit
        // column gets 125.
        const int width = c == EXPORT_COLUMN_UNIT ? std::max(0, clientWidth - fixedWidth) : defaults[c];
        widths.push_back(hidden[c] ? 0 : width);
    }
    if (markColumn)
        widths.push_back(EXPORT_MARK_COLUMN_WIDTH);
    if (!anyHidden)
    {
        int total = EXPORT_TICK_COLUMN_WIDTH + EXPORT_HEADING_COLUMN_WIDTH;
        for (int width : widths)
            total += width;
        if (rowCount > EXPORT_ROWS_WITHOUT_SCROLL_BAR)
            total += EXPORT_SCROLL_BAR_ROOM;
        // In the example, the total is 1000 without the mark column and the scroll bar, so the
        // formula column keeps its width. With the mark column (20) and more than 22 rows (18), it
        // shrinks by 38.
        widths[EXPORT_COLUMN_FORMULA] = std::max(0, widths[EXPORT_COLUMN_FORMULA] + clientWidth - total);
    }
    return widths;
}
