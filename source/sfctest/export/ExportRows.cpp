/*
 * Builds and reorders the flat list of export rows, in which an item row is followed by its child
 * rows. ExportRowCollector turns each object into an item row followed by one row per user
 * parameter; it marks objects whose measures are out of range, and GetRows drops those and
 * renumbers. Headings come from the markers alone, so every change of order ends with
 * RenumberExportRows. Moves are planned on the markers, then applied to the rows and, when the
 * sizes match, to the parallel index lists.
 */
#include "ExportRows.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "FormulaEvaluator.h"
#include "TakeoffCodes.h"

bool IsExportItemMarker(int marker)
{
    return marker == EXPORT_ROW_WITH_CHILDREN || marker == EXPORT_ROW_SINGLE;
}

CString& ExportRow::Text(int column)
{
    // Column numbers start at EXPORT_FIRST_DATA_COLUMN, so the text array is indexed from that
    // offset.
    return m_texts[column - EXPORT_FIRST_DATA_COLUMN];
}

const CString& ExportRow::Text(int column) const
{
    return m_texts[column - EXPORT_FIRST_DATA_COLUMN];
}

int CountExportChildRows(const ExportRowStore& rows, size_t item)
{
    int children = 0;
    for (size_t r = item + 1; r < rows.size() && !rows[r].IsItem(); ++r)
        ++children;
    return children;
}

// The markers item, child, child, item give "1", "1.1", "1.2", "2". A child before any item is
// numbered "0.1".
std::vector<CString> NumberExportRows(const std::vector<int>& markers)
{
    std::vector<CString> headings;
    headings.reserve(markers.size());
    int number = 0;
    int child = 1;
    for (int marker : markers)
    {
        CString text;
        if (IsExportItemMarker(marker))
        {
            ++number;
            text.Format("%d", number);
            child = 1;
        }
        else
        {
            text.Format("%d.%d", number, child);
            ++child;
        }
        headings.push_back(text);
    }
    return headings;
}

std::vector<int> GetExportRowMarkers(const ExportRowStore& rows)
{
    std::vector<int> markers;
    markers.reserve(rows.size());
    for (const ExportRow& row : rows)
        markers.push_back(row.marker);
    return markers;
}

void RenumberExportRows(ExportRowStore& rows)
{
    const std::vector<CString> headings = NumberExportRows(GetExportRowMarkers(rows));
    for (size_t r = 0; r < rows.size(); ++r)
        rows[r].heading = headings[r];
}

// Plans a move without changing any row. An item moves with all its child rows past the
// neighbouring item group, and a child row trades places only with a sibling.
ExportMove PlanExportMove(const std::vector<int>& markers, int row, bool up)
{
    ExportMove move;
    const int count = static_cast<int>(markers.size());
    if (row < 0 || row >= count)
        return move;
    auto isItem = [&](int r) { return r >= 0 && r < count && IsExportItemMarker(markers[static_cast<size_t>(r)]); };
    auto groupEnd = [&](int item) {
        int end = item + 1;
        while (end < count && !isItem(end))
            ++end;
        return end;
    };

    // For a child row, last is middle+1, so the plan covers exactly the two siblings.
    if (!isItem(row))
    {
        // A child row trades places with a sibling only.
        const int other = up ? row - 1 : row + 1;
        if (other < 0 || other >= count || isItem(other))
            return move;
        move.kind = ExportMove::SIBLINGS;
        move.first = std::min(row, other);
        move.middle = std::max(row, other);
        move.last = move.middle + 1;
        return move;
    }

    if (up)
    {
        if (row == 0)
            return move;
        // The search walks back to the previous item row. For example, with rows item 0, child 1,
        // item 2, child 3, moving row 2 up gives first 0, middle 2, last 4.
        int previous = row - 1;
        while (previous > 0 && !isItem(previous))
            --previous;
        if (!isItem(previous))
            return move;
        move.first = previous;
        move.middle = row;
        move.last = groupEnd(row);
    }
    else
    {
        // Moving down is moving the next group up: that group starts where this one ends.
        const int next = groupEnd(row);
        if (next >= count)
            return move;
        move.first = row;
        move.middle = next;
        move.last = groupEnd(next);
    }
    move.kind = ExportMove::GROUPS;
    // Records which of the two swapped item rows have children, by their index before the move.
    for (int item : {move.first, move.middle})
        if (groupEnd(item) > item + 1)
            move.groups.push_back(item);
    return move;
}

namespace
{
// The data columns of a row go with its text; the choice box, the heading
// and the entity name stay where they are.
void SwapRowData(ExportRow& a, ExportRow& b)
{
    for (int c = EXPORT_FIRST_DATA_COLUMN; c <= EXPORT_LAST_COLUMN; ++c)
        std::swap(a.Text(c), b.Text(c));
    std::swap(a.marker, b.marker);
    std::swap(a.unitList, b.unitList);
    std::swap(a.unitChoices, b.unitChoices);
    std::swap(a.unitSize, b.unitSize);
}

template <typename T>
void Rotate(std::vector<T>& v, const ExportMove& move)
{
    // Rotating [first,last) at middle puts the block starting at middle in front: 0,1,2,3 becomes
    // 2,3,0,1 in the example above.
    std::rotate(v.begin() + move.first, v.begin() + move.middle, v.begin() + move.last);
}
} // namespace

void ApplyExportMove(const ExportMove& move, ExportRowStore& rows, ExportIndexLists& lists)
{
    // A plan whose bounds are out of order or past the end is ignored, with nothing changed.
    if (move.kind == ExportMove::NOTHING || move.first < 0 || move.first > move.middle || move.middle > move.last ||
        move.last > static_cast<int>(rows.size()))
        return;
    // Lists are moved only when there is one list for each row, so that they never fall out of
    // step.
    const bool withLists = lists.size() == rows.size();
    if (move.kind == ExportMove::SIBLINGS)
    {
        if (move.middle >= move.last)
            return;
        // Swapping the data and not the rows keeps each heading and entity in its place, so
        // sibling moves need no renumbering here.
        SwapRowData(rows[static_cast<size_t>(move.first)], rows[static_cast<size_t>(move.middle)]);
        if (withLists)
            std::swap(lists[static_cast<size_t>(move.first)], lists[static_cast<size_t>(move.middle)]);
        return;
    }
    Rotate(rows, move);
    if (withLists)
        Rotate(lists, move);
}

bool MoveExportRow(ExportRowStore& rows, ExportIndexLists& lists, int row, bool up)
{
    const ExportMove move = PlanExportMove(GetExportRowMarkers(rows), row, up);
    if (move.kind == ExportMove::NOTHING)
        return false;
    ApplyExportMove(move, rows, lists);
    // Rotation carries the headings along with the rows, so they must be rebuilt.
    RenumberExportRows(rows);
    return true;
}

// One list per row, holding only that row: the starting point before any grouping.
ExportIndexLists MakeExportIndexLists(size_t rows)
{
    ExportIndexLists lists;
    lists.reserve(rows);
    for (size_t i = 0; i < rows; ++i)
        lists.push_back({static_cast<int>(i)});
    return lists;
}

bool IsExportCountedKind(int kind)
{
    return kind == OBJECT_KIND_POINT_COUNT || kind == OBJECT_KIND_LINE_WITH_HEIGHT;
}

ExportRowCollector::ExportRowCollector(const CString& listName, int precisionDigits)
    : m_listName(listName), m_digits(precisionDigits)
{
}

bool ExportRowCollector::Admit(const ExportObjectValues& object)
{
    // Objects that were not read whole are counted as damaged and refused.
    if (!object.readWhole)
    {
        ++m_damaged;
        return false;
    }
    if (object.listName.Compare(m_listName) != 0)
        return false;
    // Kinds that are not counted are admitted without any check on their name.
    if (!IsExportCountedKind(object.kind))
        return true;
    // A record without its number parameter cannot be counted.
    if (object.parameters.empty() || object.parameters.front().type != PARAM_TYPE_NUMBER)
    {
        ++m_skipped;
        return false;
    }
    const CString& counted = object.parameters.front().name;
    // The object is admitted only when emplacing its counted name inserts something new, so a
    // second object with the same name is refused.
    return m_countedNames.emplace(counted.GetString(), static_cast<size_t>(counted.GetLength())).second;
}

bool IsExportParameterInRange(const ExportParameterValues& parameter)
{
    // A value that is not finite fails whatever its formula says.
    if (!std::isfinite(parameter.value))
        return false;
    // A formula that does not read as one (a syntax error) is shown as the
    // text it is; one whose number or result leaves the range is no measure.
    std::string formula(parameter.expression.GetString(), static_cast<size_t>(parameter.expression.GetLength()));
    CFormulaEvaluator evaluator;
    // Any answer but -1 from Normalize, or a nonzero depth, is taken as a formula that does not
    // read, and such a parameter counts as in range.
    if (formula.empty() || evaluator.Normalize(formula) != -1 || evaluator.GetDepth() != 0)
        return true;
    evaluator.Evaluate(formula);
    // Only a domain error makes the parameter out of range; any other evaluation error passes.
    return evaluator.GetError() != FORMULA_ERROR_DOMAIN;
}

namespace
{
// A user parameter shows its measure in a child row.
bool HasParameterOutOfRange(const ExportObjectValues& object)
{
    for (const ExportParameterValues& parameter : object.parameters)
        if (parameter.type == PARAM_TYPE_USER && !IsExportParameterInRange(parameter))
            return true;
    return false;
}
} // namespace

size_t ExportRowCollector::Add(const ExportObjectValues& object)
{
    const size_t itemIndex = m_rows.size();
    ExportRow item;
    // Headings use the collector's running number, which advances for objects that are left out as
    // well; GetRows renumbers when any are dropped.
    item.heading.Format("%d", m_number);
    item.entity[0] = object.entity[0];
    item.entity[1] = object.entity[1];
    item.marker = EXPORT_ROW_SINGLE;
    item.Text(EXPORT_COLUMN_NAME) = object.name;
    item.Text(EXPORT_COLUMN_DESCRIPTION) = object.description;
    item.Text(EXPORT_COLUMN_FORMULA) = object.formula;
    item.Text(EXPORT_COLUMN_VALUE) = object.valueText;
    item.Text(EXPORT_COLUMN_UNIT) = object.unit;
    // A point count's unit is not converted: no choices, no size.
    if (object.kind != OBJECT_KIND_POINT_COUNT)
    {
        // Every kind except point counts gets a unit list with its choices and size.
        item.unitList = true;
        item.unitChoices = object.unitChoices;
        item.unitSize = object.unitSize;
    }
    m_rows.push_back(item);

    int children = 0;
    // Only user parameters become child rows, numbered from 1 under the item's number.
    for (const ExportParameterValues& parameter : object.parameters)
    {
        if (parameter.type != PARAM_TYPE_USER)
            continue;
        ++children;
        ExportRow child;
        child.heading.Format("%d.%d", m_number, children);
        child.entity[0] = object.entity[0];
        child.entity[1] = object.entity[1];
        child.marker = parameter.type;
        child.Text(EXPORT_COLUMN_NAME) = parameter.name;
        child.Text(EXPORT_COLUMN_DESCRIPTION) = parameter.description;
        child.Text(EXPORT_COLUMN_FORMULA) = parameter.expression;
        child.Text(EXPORT_COLUMN_VALUE).Format("%.*f", m_digits, parameter.value);
        child.Text(EXPORT_COLUMN_UNIT) = parameter.unit;
        m_rows.push_back(child);
    }
    ++m_number;
    // The item is written as single first and made a parent only when at least one child row
    // follows.
    if (children > 0)
        m_rows[itemIndex].marker = EXPORT_ROW_WITH_CHILDREN;
    // The new rows get flags set to false, so the flags stay one per row.
    m_leftOut.resize(m_rows.size(), false);
    // A measure or user parameter out of range drops the whole object, child rows included.
    if (!object.measureInRange || HasParameterOutOfRange(object))
        LeaveOut(itemIndex);
    return itemIndex;
}

void ExportRowCollector::SetMeasureTexts(size_t item, const CString& formula, const CString& valueText, bool inRange)
{
    // Indexes past the end, or of child rows, are ignored.
    if (item >= m_rows.size() || !m_rows[item].IsItem())
        return;
    m_rows[item].Text(EXPORT_COLUMN_FORMULA) = formula;
    m_rows[item].Text(EXPORT_COLUMN_VALUE) = valueText;
    if (!inRange)
        LeaveOut(item);
}

void ExportRowCollector::LeaveOut(size_t item)
{
    // The early return means an object left out twice is counted once.
    if (m_leftOut[item])
        return;
    ++m_outOfRange;
    const size_t end = item + 1 + static_cast<size_t>(CountExportChildRows(m_rows, item));
    for (size_t r = item; r < end; ++r)
        m_leftOut[r] = true;
    // m_outOfRange counts objects, while m_leftOutRows counts the rows they covered, children
    // included.
    m_leftOutRows += end - item;
}

ExportRowStore ExportRowCollector::GetRows() const
{
    // With nothing left out, the stored rows are returned as they are, with their original
    // headings.
    if (m_leftOutRows == 0)
        return m_rows;
    ExportRowStore rows;
    rows.reserve(m_rows.size() - m_leftOutRows);
    for (size_t r = 0; r < m_rows.size(); ++r)
        if (!m_leftOut[r])
            rows.push_back(m_rows[r]);
    // Dropping rows leaves gaps in the numbering, so the headings are rebuilt.
    RenumberExportRows(rows);
    return rows;
}
