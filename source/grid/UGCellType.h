// CUGCellType: the base of every cell type and the grid's normal type. A
// type is registered with one grid, which hands it cells to draw and tells
// it of sizing, colour changes and custom messages.
#pragma once

#include "afxwin.h"

class CUGCtrl;
class CUGCell;

// Cell-type style bits the normal type reads.
enum
{
    UGCT_NORMALSINGLELINE = 0x1,
    UGCT_NORMALMULTILINE = 0x2,
    UGCT_NORMALELLIPSIS = 0x4,
    UGCT_SHOWAUXTEXT = 0x8,
    UGCT_DISABLED = 0x4000,
};

class CUGCellType : public CObject
{
public:
    CUGCellType() = default;
    ~CUGCellType() override = default;
    CUGCellType(const CUGCellType&) = delete;
    CUGCellType& operator=(const CUGCellType&) = delete;

    // ---- drawing pieces other types reuse ----
    // Draws the bitmap at the rectangle's left; the width it took.
    virtual int DrawCellBitmap(CDC* dc, CBitmap* bitmap, RECT* rect, COLORREF backColor);
    // Borders and grid lines; inner gets what is left inside them.
    virtual void DrawCellBorder(CDC* dc, RECT* rect, RECT* inner, CUGCell* cell);
    // Background, bitmap and text; a negative offset continues a left
    // neighbour's text that runs into this cell.
    virtual void DrawCellText(CDC* dc, RECT* rect, int offset, int column, int row, CUGCell* cell, int selected,
                              int current);
    virtual void DrawCellBackground(CDC* dc, RECT* rect, COLORREF color, int row, int column, CUGCell* cell,
                                    int current, int selected);
    // For an empty cell: minus the pixels a left neighbour's text has already
    // covered when that text reaches into this cell, else 0.
    virtual int FindOverflowOrigin(CDC* dc, int column, int row, int* originColumn, CUGCell* scratch);

    virtual const char* GetTypeName();
    virtual const GUID* GetTypeGuid();
    virtual int ShrinkEditRect(RECT* rect) { return 0; }
    virtual int OnReserved13(int, int) { return -1; }
    virtual int OnReserved14(int, int) { return -1; }

    // ---- input; nonzero when the type consumed the event ----
    virtual int OnClick(int column, int row, int down, RECT* rect, POINT* point) { return 0; }
    virtual int OnRightClick(int column, int row, int down, RECT* rect, POINT* point) { return 0; }
    virtual int OnDoubleClick(int column, int row, RECT* rect, POINT* point) { return 0; }
    virtual int OnKeyPressed(int column, int row, UINT* key) { return 0; }
    virtual int OnKeyReleased(int column, int row, UINT* key) { return 0; }
    virtual int OnCharTyped(int column, int row, UINT* character) { return 0; }
    virtual int OnPointerMove(int column, int row, POINT* point, UINT keyFlags) { return 0; }

    // Draws one cell into the window (or its off-screen bitmap) being painted.
    virtual void OnDrawCell(CDC* dc, RECT* rect, int column, int row, CUGCell* cell, int selected, int current);
    // Nonzero when the type drew the current cell's focus frame itself.
    virtual int DrawFocusFrame(CDC* dc, RECT* rect, int column, int row) { return 0; }
    virtual void DrawCellForPrinter(CDC* dc, RECT* rect, int column, int row, CUGCell* cell, int selected, int current);
    virtual void ComputePrintScale(CDC* dc, RECT* rect, int column, int row, CUGCell* cell);

    virtual void OnBecameCurrent(int column, int row, CUGCell* cell) {}
    virtual void OnLeftCurrent(int column, int row, CUGCell* cell) {}
    // A type may change the width or height the grid is about to set.
    virtual void OnColumnWidthSet(int column, int row, int* width) {}
    virtual void OnColumnWidthDragging(int column, int row, int* width) {}
    virtual void OnRowHeightSet(int column, int row, int* height) {}
    virtual void OnRowHeightDragging(int column, int row, int* height) {}
    // In: the cell's current size; out: the size that shows it whole.
    virtual void MeasureBestSize(CDC* dc, SIZE* size, CUGCell* cell);
    virtual void OnViewScrolled(int column, int row, CUGCell* cell) {}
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

    int IsEditable() const { return m_editable; }
    int SetEditable(int flag)
    {
        m_editable = flag ? 1 : 0;
        return 0;
    }
    int SetShowAuxText(int flag)
    {
        m_showAuxText = flag ? 1 : 0;
        return 0;
    }
    // Only explicitly left-aligned plain cells outside joins run into their
    // neighbours.
    int CanOverflow(CUGCell* cell) const;
    // Text through the visual styles; 0 when the caller has to draw it.
    int DrawVisualText(CDC* dc, int x, int y, RECT* rect, const char* text, int length, DWORD format, int part,
                       int state);
    // A packed device-independent copy (header, colour table, bits) of the
    // bitmap in movable global memory, for printers; null when the bitmap is
    // null or unreadable or memory runs out. The caller frees it.
    HGLOBAL BitmapToDib(HBITMAP bitmap, HPALETTE palette);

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
