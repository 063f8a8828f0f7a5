// Grouping of export rows without windows: like take-off objects merged into
// one row whose measure formula adds up its members' formulas and whose value
// is the sum of their shown values, followed by all their child rows; the
// manual join of marked rows; the restatement of a row in another length
// unit; and the widths of the export grid's columns. The dialog shows what
// these operations answer and reads the drawing for the unit change.
#pragma once

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "ExportRows.h"

// One distinct measure formula of a group.
struct ExportRowGroup
{
    ExportRowGroup() = default;
    ExportRowGroup(const ExportRowGroup&) = default;
    ExportRowGroup& operator=(const ExportRowGroup&) = default;
    ~ExportRowGroup() = default;

    int count = 0;
    double value = 0.0;
    CString firstText;          // the members' names (manual join)
    CString secondText;         // the members' texts of the joined column
    std::vector<int> childRows; // base rows of the members' child rows, in order
};

// The entries of one group, keyed by formula text, in the order each formula
// first appeared: equal input always gives the same terms, texts and child
// rows, in the same order.
class ExportFormulaGroups
{
public:
    // Adds a member: its formula picks or makes an entry. A text given joins
    // the entry's texts with ";" (empty texts are left out, so a joined text
    // never starts or ends with ";").
    ExportRowGroup& Add(const CString& formula, double value, const CString* firstText = nullptr,
                        const CString* secondText = nullptr);

    bool IsEmpty() const { return m_entries.empty(); }
    size_t GetCount() const { return m_entries.size(); }
    const ExportRowGroup& GetEntry(size_t index) const { return m_entries[index]; }

    // The terms joined by "+": a formula, or "count*(formula)"; each term in
    // parentheses when there are several.
    CString GetFormula() const;
    // The sum of every member's value; not finite when the sum itself leaves
    // the range of a double, never because of the order it was added in.
    double GetTotal() const;
    CString JoinFirstTexts() const;
    CString JoinSecondTexts() const;
    std::vector<int> GetChildRows() const;

private:
    std::vector<CString> m_formulas;
    std::vector<ExportRowGroup> m_entries;
    std::vector<double> m_values; // every member's, in the order added
    std::unordered_map<std::string, size_t> m_index;
};

// The value a row shows, as the groups sum it: the number its value text
// starts with (already rounded to the export precision).
double ReadExportValue(const CString& text);

// Whether a row may show the value: a finite number, which every file type
// writes as digits. Anything else would be written as "inf" or "nan".
bool IsExportValueInRange(double value);

// The child rows (base indices) that follow an item row with children.
std::vector<int> GetExportChildRows(const ExportRowStore& rows, size_t item);

// The rows shown for an automatic grouping (by name, by description, by
// both): the item rows whose key columns show equal texts and whose units are
// equal join one group, in the place of its first member. A group whose total
// is out of range is left out with its child rows; `outOfRange`, when given,
// is set to how many members (base item rows) were left out so. Answers false, with nothing
// changed, for any other code (no grouping and the manual grouping show the
// base rows).
bool GroupExportRows(int grouping, const ExportRowStore& base, int digits, ExportRowStore& rows,
                     ExportIndexLists& lists, int* outOfRange = nullptr);
// The automatic groupings: equal texts of every key column and equal units;
// the texts of the joined column (-1: none) are joined with ";".
void GroupExportRowsByKeys(const ExportRowStore& base, const std::vector<int>& keyColumns, int joinedColumn, int digits,
                           ExportRowStore& rows, ExportIndexLists& lists, int* outOfRange = nullptr);

enum ExportJoinResult
{
    EXPORT_JOIN_NOTHING,     // fewer than two rows marked
    EXPORT_JOIN_MIXED_UNITS, // the marked rows show different units
    EXPORT_JOIN_DONE,
};

// The manual join: the marked item rows of the shown rows become one group
// in the place of the first of them; every other item row is a group of its
// own. Groups are rebuilt from the base rows they stand for; the choice box
// and the unit of a group come from the shown row it stands in. A group whose
// total is out of range is left out as the automatic groupings leave it out.
// Rows, lists and the count are set only when the answer is EXPORT_JOIN_DONE.
ExportJoinResult JoinMarkedExportRows(const ExportRowStore& base, const ExportRowStore& shown,
                                      const ExportIndexLists& shownLists, const std::vector<bool>& marked, int digits,
                                      ExportRowStore& rows, ExportIndexLists& lists, int* outOfRange = nullptr);

// The unit change. The scale from the size a row was collected in to the
// target size (millimetres per unit); false when either is unknown (0).
bool GetExportUnitScale(int collectedSize, int targetSize, double& scale);

// The object's quantity in the target unit, by its kind; false for an object
// that lacks the height or slope its kind needs.
bool ConvertExportValue(const ExportObjectReading& object, double scale, double& value);

// Reads the object of a base row with its texts built at the scale in the
// target unit; false when the object cannot be read (gone, or no take-off
// object).
typedef std::function<bool(const ExportRow& row, double scale, ExportObjectReading& object)> ExportObjectReader;

struct ExportRowConversion
{
    CString formula;
    CString total;
    CString unit;
    // Set when the row cannot be shown in the target unit: the measure of one
    // of its objects, or its total, is out of range there.
    bool outOfRange = false;
};

// Restates the base rows a shown row stands for in the target unit: each
// base row gets its object's texts, and the answer holds the row's combined
// formula, its total and its unit. False, with every row left as it was,
// when a unit size is unknown, none of the objects can be read, or the
// measure of one of them or the row's total is out of range in the target
// unit (then with `outOfRange` set).
bool ConvertExportRowUnit(ExportRowStore& base, const std::vector<int>& sources, int targetSize, int digits,
                          const ExportObjectReader& read, ExportRowConversion& conversion);

// The export grid's data column widths (0 to 4, and 5 for the marking column
// when there is one): hidden columns 0, the others their default widths, the
// unit column taking the rest of the client width; with no hidden column
// the measure column is fitted so that all columns fill the client width,
// leaving room for the scroll bar when there are more rows than fit.
std::vector<int> LayoutExportColumns(const bool hidden[EXPORT_DATA_COLUMN_COUNT], int clientWidth, int rowCount,
                                     bool markColumn);

constexpr int EXPORT_TICK_COLUMN_WIDTH = 25;
constexpr int EXPORT_HEADING_COLUMN_WIDTH = 50;
constexpr int EXPORT_MARK_COLUMN_WIDTH = 20;
constexpr int EXPORT_SCROLL_BAR_ROOM = 18;
constexpr int EXPORT_ROWS_WITHOUT_SCROLL_BAR = 22;
