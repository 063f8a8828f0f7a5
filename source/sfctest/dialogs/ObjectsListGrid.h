// ObjectsListGrid: the take-off objects of one object list as an outline, one
// row per object followed by one child row per user or height parameter,
// folded under an expand button in the object row's side heading.
//
// The rows carry their meaning in the user values of their cells:
//   side heading and column 0: the two words of the object INSERT's entity
//     name (a parameter row carries its owner's; rows added by hand 0);
//   column 1: EXPORT_ROW_WITH_CHILDREN or EXPORT_ROW_SINGLE on an object
//     row, the parameter type on a parameter row;
//   column 2: ROW_STATE_CHANGED or ROW_STATE_UNCHANGED on an object row,
//     the syntax-error mark (1) on a parameter row.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "ParameterRowsGrid.h"
#include "SdsEntityName.h"
#include "UGExpandType.h"

class ObjectsListGrid : public ParameterRowsGrid
{
public:
    ObjectsListGrid();
    ~ObjectsListGrid() override;

    void OnGridCreated() override;
    void OnCellAreaKeyDown(UINT* key, int processed) override;
    int OnEditBegin(int column, int row, CWnd** editor) override;
    int OnEditEnd(int column, int row, CWnd* editor, const char* text, int cancelled) override;

    // False (after warning the user) when a parameter row still holds a
    // formula the evaluator refused.
    bool ValidateFormulas();

    // The user value of a cell; 0 for a cell that does not exist.
    int UserValue(int column, int row);
    void SetUserValue(int column, int row, int value);
    // Column 1's marker: EXPORT_ROW_* for an object row, a parameter type else.
    int RowKind(int row) { return UserValue(COL_DESCRIPTION, row); }
    bool IsObjectRow(int row);
    // The object row at or above the row; -1 when there is none.
    int OwnerRow(int row);
    // Marks the object of the row (its own object row, or the one above) to
    // be written back.
    void MarkOwnerChanged(int row);
    // The entity name the row carries (0, 0 for a row added by hand). A cell
    // keeps only a 32-bit user value and a 64-bit host's names are wider: the
    // heading cell keeps the name's number in the grid's table of names.
    void GetRowEntity(int row, sds_name name);
    void SetRowEntity(int row, const sds_name name);
    // Whether the user may change the cell's text.
    bool IsEditable(int column, int row);

    CUGExpandType& GetExpandType() { return m_expandType; }
    int GetExpandTypeIndex() const { return m_expandTypeIndex; }

    CUGExpandType m_expandType;
    int m_expandTypeIndex = -1;
    // The value of every formula shown or accepted; a text keeps its first.
    std::map<std::string, double> m_formulaValues;

private:
    std::vector<CSdsEntityName> m_rowEntities;
    // Shows the formula's verdict in the row and keeps an accepted value.
    void ShowFormula(int row, const CString& text);
};
