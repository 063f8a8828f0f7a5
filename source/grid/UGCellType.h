// CUGCellType: the base of every cell type and the grid's normal type. A
// type is registered with one grid, which hands it cells to draw and tells
// it of sizing, colour changes and custom messages.
#pragma once

#include "afxwin.h"

class CUGCtrl;
class CUGCell;

class CUGCellType : public CObject
{
public:
    CUGCellType() = default;
    ~CUGCellType() override = default;
    CUGCellType(const CUGCellType&) = delete;
    CUGCellType& operator=(const CUGCellType&) = delete;

    virtual const char* GetTypeName() { return "Normal Cell Type (default)"; }

    // Nonzero when the type drew the current cell's focus frame itself.
    virtual int DrawFocusFrame(CDC* dc, RECT* rect, int column, int row) { return 0; }
    // A type may raise the width or height the grid is about to set.
    virtual void OnColumnWidthSet(int column, int row, int* width) {}
    virtual void OnRowHeightSet(int column, int row, int* height) {}
    // stand-in until the cell types land: the events the grid's moves, edits and cell area send.
    virtual int ShrinkEditRect(RECT* rect) { return 0; }
    virtual int OnClick(int column, int row, int down, RECT* rect, POINT* point) { return 0; }
    virtual int OnRightClick(int column, int row, int down, RECT* rect, POINT* point) { return 0; }
    virtual int OnDoubleClick(int column, int row, RECT* rect, POINT* point) { return 0; }
    virtual int OnKeyPressed(int column, int row, UINT* key) { return 0; }
    virtual int OnKeyReleased(int column, int row, UINT* key) { return 0; }
    virtual int OnCharTyped(int column, int row, UINT* character) { return 0; }
    virtual int OnPointerMove(int column, int row, POINT* point, UINT keyFlags) { return 0; }
    virtual void OnBecameCurrent(int column, int row, CUGCell* cell) {}
    virtual void OnLeftCurrent(int column, int row, CUGCell* cell) {}
    virtual void OnViewScrolled(int column, int row, CUGCell* cell) {}
    int GetEditable() const { return m_editable; }
    virtual int OnSysColorChange() { return 0; }
    virtual int OnCustomMessage(LPARAM param) { return 0; }
    // Reports an event of this type to the grid; its answer.
    virtual int NotifyGrid(int typeIndex, int column, int row, int message, LONG_PTR param);

    // Set by the grid when it registers the type.
    int SetTypeIndex(CUGCtrl* grid, int index)
    {
        m_grid = grid;
        m_typeIndex = index;
        return 0;
    }
    int GetTypeIndex() const { return m_typeIndex; }
    CUGCtrl* GetGrid() const { return m_grid; }

    int SetEditable(int flag)
    {
        m_editable = flag ? 1 : 0;
        return 0;
    }

protected:
    unsigned char m_fixedVisualStyle = 0;
    unsigned char m_useVisualStyle = 1;
    int m_editable = 1;
    int m_showAuxText = 0;
    int m_mayOverflow = 1;
    double m_printScale = 1.0;
    CUGCtrl* m_grid = nullptr;
    int m_typeIndex = -1;
};
