// CUGCTDropGrid: a cell with a drop-down button that opens a small grid of
// its own (CDropDownCug) in a pop-up window under the cell. The application
// fills the pop-up grid when it is told the list opens (message 100) and
// decides whether the row the user picks is written into the cell (102).
#pragma once

#include <memory>
#include <vector>

#include "UGCtrl.h"
#include "UGOptionalTypes.h"

class CDropDownCug;

enum
{
    CELLTYPE_EVENT_DROPGRID_OPENING = 100,
    CELLTYPE_EVENT_DROPGRID_CLOSED = 101,
    CELLTYPE_EVENT_DROPGRID_SELECTED = 102,
};

// Cell-type style bit: the pop-up may reach beyond the owning grid's client area.
enum
{
    UGCT_DROPGRIDBEYONDGRID = 0x2,
};

// The parameter of message 100.
struct DropGridInfo
{
    // Where the pop-up shows, in the owning grid control's client
    // coordinates; the application may change it.
    RECT rect;
    // The new pop-up grid, already a window, for the application to fill.
    CDropDownCug* grid;
    CWnd* popup;
};

// The parameter of message 102.
struct DropGridSelection
{
    int column;
    int row;
    // The dropped cell as read, its text replaced by the chosen one.
    CUGCell* cell;
    CDropDownCug* grid;
};

// The grid shown in the pop-up: Enter or a double click chooses its current
// cell, Escape or the loss of the focus closes it.
class CDropDownCug : public CUGCtrl
{
public:
    CDropDownCug() = default;
    ~CDropDownCug() override = default;

    void OnCellDoubleClick(int column, int row, RECT* rect, POINT* point, int processed) override;
    void OnCellAreaKeyDown(UINT* key, int processed) override;
    void OnAfterFocusLost(int section) override;

    CUGCtrl* m_owningGrid = nullptr;
    class CUGCTDropGrid* m_owningType = nullptr;
};

class CUGCTDropGrid : public CUGCellType
{
public:
    CUGCTDropGrid();
    ~CUGCTDropGrid() override;

    const char* GetTypeName() override { return OptionalTypeName(UGOPT_DROPGRID); }
    const GUID* GetTypeGuid() override { return OptionalTypeGuid(UGOPT_DROPGRID); }
    int ShrinkEditRect(RECT* rect) override;
    int OnClick(int column, int row, int down, RECT* rect, POINT* point) override;
    int OnKeyPressed(int column, int row, UINT* key) override;
    int OnCharTyped(int column, int row, UINT* character) override;
    int OnPointerMove(int column, int row, POINT* point, UINT keyFlags) override;
    void OnDrawCell(CDC* dc, RECT* rect, int column, int row, CUGCell* cell, int selected, int current) override;
    void OnLeftCurrent(int column, int row, CUGCell* cell) override;
    void MeasureBestSize(CDC* dc, SIZE* size, CUGCell* cell) override;

    // Tells the grid of the chosen row (the pop-up grid's current cell when
    // selection is null) and writes it when the grid agrees: 0 written, 1 not.
    virtual int SelectDropItem(DropGridSelection* selection);
    // Hides the list, tells the grid (101) and gives the owning grid the focus.
    virtual void CloseDropGrid();

    // Opens the list of the remembered cell: 0 shown, 1 refused.
    int ShowDropGrid();

    int IsPressed() const { return m_press.pressed; }
    // The open list's grid, null when none.
    CDropDownCug* GetDropGrid() const { return m_dropGrid.get(); }
    CWnd* GetPopupWindow() { return &m_popup; }

private:
    // The pop-up window; it deletes closed lists once their own messages are done.
    class CPopupWnd : public CWnd
    {
    public:
        explicit CPopupWnd(CUGCTDropGrid* owner) : m_owner(owner) {}
        LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    private:
        CUGCTDropGrid* m_owner;
    };

    // Destroys the list's grid at once; it hears nothing before it goes.
    void DestroyDropGrid();
    // The button comes up and the cell is forgotten: 1, the list is not shown.
    int ReleaseButton();
    // Takes the list's grid out of use; it is deleted later, since it may be
    // the very grid whose message is being handled.
    void RetireDropGrid();
    void DeleteRetiredGrids();

    int m_buttonWidth;
    // Shown pressed also while the list is open.
    OptionalButtonPress m_press;
    CPen m_buttonPen;
    CBrush m_buttonBrush;
    std::unique_ptr<DropGridInfo> m_dropInfo;
    std::unique_ptr<CDropDownCug> m_dropGrid;
    CPopupWnd m_popup;

    std::vector<std::unique_ptr<CDropDownCug>> m_retired;
    // The cell whose list closed last, and when: a press on its button in
    // the same message closed it by taking the focus, and must not reopen it.
    int m_closedColumn = -1;
    int m_closedRow = -1;
    LONG m_closedTime = 0;
};
