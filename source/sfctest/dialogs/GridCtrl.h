// GridCtrl: the base of every grid the plug-in shows in a dialog. It gives
// the grid notifications quiet default answers, keeps row heights in the
// program's hands (the user never drags a row border) and sizes rows so a
// grid shows a fixed number of them in its client area.
//
// The owning dialog sets the visible rows, then attaches the grid to its
// "Grid" placeholder; the subclass builds its columns in OnGridCreated and
// fits the rows there.
#pragma once

#include "UGCtrl.h"

class GridCtrl : public CUGCtrl
{
public:
    GridCtrl();
    ~GridCtrl() override;

    void OnGridCreated() override;
    int OnCanResizeRow(int row) override;
    void OnCellDoubleClick(int column, int row, RECT* rect, POINT* point, int processed) override;
    void OnColumnHeadingDoubleClick(int column, int row, RECT* rect, POINT* point, int processed) override;
    void OnCellAreaKeyDown(UINT* key, int processed) override;
    void OnCellAreaChar(UINT* character, int processed) override;
    void OnCellRead(int column, int row, CUGCell* cell) override;
    int OnEditBegin(int column, int row, CWnd** editor) override;
    int OnEditCharCheck(int column, int row, CWnd* editor, UINT* character) override;
    int OnEditEnd(int column, int row, CWnd* editor, const char* text, int cancelled) override;
    int OnEditMoveOn(int oldColumn, int oldRow, int* newColumn, int* newRow) override;
    void OnPopupMenuCommand(int column, int row, int section, UINT id) override;
    int OnPopupMenuOpening(int column, int row, int section) override;

    int GetVisibleRows() const { return m_visibleRows; }
    void SetVisibleRows(int rows) { m_visibleRows = rows; }

    // Mode 4: fit `value` rows into the client height; 5: fit all rows;
    // 3: every row `value` high; 1/2: raise/lower rows to `value`; any other
    // mode only sets the default row height.
    void SetRowHeights(int value, int mode);
    // Mode 0 columns, 1 rows, 2 both: scales the range to fill the client
    // area. 1 done, 0 refused.
    int FitToClient(int first, int last, int mode);
    bool SetRowHeightInternal(int row, int height);

    // The column count when every cell of the row shows an empty text, else 0.
    int IsRowEmpty(int row);
    // Whether the row would show only empty texts with `text` in `column`.
    bool IsRowEmptyAfterEdit(int row, int column, CString text);

    // A last column fitted to "what is left" never gets narrower than this.
    static constexpr int MIN_LAST_COLUMN_WIDTH = 8;

protected:
    // Heading rows and columns the sizing helpers count; 1 once created.
    int m_headingRows = 0;
    int m_headingColumns = 0;
    int m_visibleRows = 0;
};
