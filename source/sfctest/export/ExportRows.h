// The export rows without windows: what the export dialog lists, as plain
// values, and the operations on them (collecting the rows of one object list,
// numbering, moving rows with their child rows). The dialog shows a store in
// its grid and reads it back through the column map below; the drawing is
// read by the dialog, which hands over the values of each take-off object.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "afxstr.h"

// The export grid's columns, and what each keeps of a row besides its text.
enum ExportColumn
{
    EXPORT_COLUMN_TICK = -2,       // the row's choice box
    EXPORT_COLUMN_HEADING = -1,    // row number; first half of the entity name; expand button
    EXPORT_COLUMN_NAME = 0,        // second half of the entity name
    EXPORT_COLUMN_DESCRIPTION = 1, // the row-kind marker
    EXPORT_COLUMN_FORMULA = 2,
    EXPORT_COLUMN_VALUE = 3,
    EXPORT_COLUMN_UNIT = 4, // unit choices and the size of the base unit
    EXPORT_COLUMN_MARK = 5, // the manual grouping's marking box
};
constexpr int EXPORT_FIRST_COLUMN = EXPORT_COLUMN_TICK;
constexpr int EXPORT_FIRST_DATA_COLUMN = EXPORT_COLUMN_NAME;
constexpr int EXPORT_LAST_COLUMN = EXPORT_COLUMN_UNIT;
constexpr int EXPORT_DATA_COLUMN_COUNT = EXPORT_LAST_COLUMN - EXPORT_FIRST_DATA_COLUMN + 1;

// Item rows carry one of the two item markers; every other marker (the
// parameter's type) makes a child row of the nearest item row above it.
bool IsExportItemMarker(int marker);

struct ExportRow
{
    bool ticked = true;
    CString heading;
    // the take-off insert's entity name: two words as wide as a pointer, as
    // the host's names are
    intptr_t entity[2] = {0, 0};
    int marker = 0;
    // The unit cell offers `unitChoices` (newline-separated) when `unitList` is set.
    bool unitList = false;
    CString unitChoices;
    int unitSize = 0;
    // The marking box of the manual grouping (a column of its own after the
    // unit), which only item rows carry while that grouping is shown.
    bool markable = false;
    bool marked = false;

    bool IsItem() const { return IsExportItemMarker(marker); }
    // The text of a data column (name to unit).
    CString& Text(int column);
    const CString& Text(int column) const;

private:
    CString m_texts[EXPORT_DATA_COLUMN_COUNT];
};

typedef std::vector<ExportRow> ExportRowStore;
// Per row of a store: the indices of the collected rows it stands for.
typedef std::vector<std::vector<int>> ExportIndexLists;

// The child rows that follow item row `item` up to the next item row.
int CountExportChildRows(const ExportRowStore& rows, size_t item);

// Row numbers for rows of these markers, in order: "1", "2" for item rows,
// "1.1", "1.2" for the child rows under item 1.
std::vector<CString> NumberExportRows(const std::vector<int>& markers);
void RenumberExportRows(ExportRowStore& rows);
std::vector<int> GetExportRowMarkers(const ExportRowStore& rows);

// A move of the current row one place up or down: a child row trades its data
// with a sibling, an item row's group trades places with the group next to it.
struct ExportMove
{
    enum Kind
    {
        NOTHING,
        SIBLINGS, // rows `first` and `middle` trade their data columns
        GROUPS,   // rows [first, middle) and [middle, last) trade places
    };
    Kind kind = NOTHING;
    int first = 0;
    int middle = 0;
    int last = 0;
    // Item rows of the two groups that have child rows (shown expanded first).
    std::vector<int> groups;
};

ExportMove PlanExportMove(const std::vector<int>& markers, int row, bool up);
// Applies the move to the rows and, entry for entry, to their index lists
// (left alone when they do not match the rows in number).
void ApplyExportMove(const ExportMove& move, ExportRowStore& rows, ExportIndexLists& lists);
// Plan and apply in one; answers whether anything moved. Rows are renumbered.
bool MoveExportRow(ExportRowStore& rows, ExportIndexLists& lists, int row, bool up);

// One row per collected row, each listing itself.
ExportIndexLists MakeExportIndexLists(size_t rows);

// What the collection needs of one take-off object, read from its record.
struct ExportParameterValues
{
    int type = 0;
    CString name;
    CString description;
    CString expression;
    double value = 0.0;
    CString unit;
};

// A parameter's or an extra object's measure as a file can show it: its value
// a finite number, and its formula, when it reads as one, evaluating to a
// finite number. A drawing written by another program may store either out
// of range; a file would show "inf" or "nan", or a formula no reader computes.
bool IsExportParameterInRange(const ExportParameterValues& parameter);

// What the export reads of a take-off object's record, for the rows of a list
// and for a row restated in another unit: its kind, value and parameters, and
// its measure texts built at a scale in a unit.
struct ExportObjectReading
{
    int kind = 0;
    double value = 0.0;
    std::vector<ExportParameterValues> parameters;
    CString formula;
    CString valueText;
    CString unit;
    // False when the measure texts show the error of a number out of range
    // (a stored height of 1e308 times an area, a stored value that is no
    // number) instead of a measure.
    bool measureInRange = true;
};

// The measure texts are filled by the reader for an object the collector admits.
struct ExportObjectValues : ExportObjectReading
{
    // False for an object whose stored record does not read whole: none of
    // its values can be trusted, its list included.
    bool readWhole = true;
    intptr_t entity[2] = {0, 0};
    CString listName;
    CString name;
    CString description;
    CString unitChoices;
    int unitSize = 0;
};

// Point counts and lines with height are counted together by the name of
// their first (number) parameter.
bool IsExportCountedKind(int kind);

// Collects the rows of one object list, object by object in drawing order:
// Admit tells whether an object gets a row, Add appends its item row and the
// child rows of its user parameters and answers the item row's index, whose
// measure texts may be set later (a count's, once its whole group is known).
class ExportRowCollector
{
public:
    ExportRowCollector(const CString& listName, int precisionDigits);

    // False for an object of another list and for a counted object whose
    // name was counted already; a counted object without its number
    // parameter is left out too, and counted as skipped. An object whose
    // record does not read whole is left out, and counted as damaged.
    bool Admit(const ExportObjectValues& object);
    // An object whose measure is out of range, or whose user parameter's
    // measure is out of range, is left out of the rows with its
    // child rows and counted as out of range; so is a count whose measure
    // texts, set later, are out of range. Its texts would show no measure.
    size_t Add(const ExportObjectValues& object);
    void SetMeasureTexts(size_t item, const CString& formula, const CString& valueText, bool inRange);

    // The rows of the objects not left out, numbered in order.
    ExportRowStore GetRows() const;
    ExportIndexLists GetIndexLists() const { return MakeExportIndexLists(m_rows.size() - m_leftOutRows); }
    int GetSkippedCount() const { return m_skipped; }
    int GetDamagedCount() const { return m_damaged; }
    int GetOutOfRangeCount() const { return m_outOfRange; }

private:
    void LeaveOut(size_t item);

    CString m_listName;
    int m_digits;
    int m_number = 1;
    int m_skipped = 0;
    int m_damaged = 0;
    int m_outOfRange = 0;
    std::unordered_set<std::string> m_countedNames;
    ExportRowStore m_rows;
    // Per row: left out with its object. Rows keep their places until
    // GetRows, so item indices handed out stay valid.
    std::vector<bool> m_leftOut;
    size_t m_leftOutRows = 0;
};
