// CUGDropListType: a cell whose text is picked from its aux text's lines in
// a popup list opened by the button at its right edge or by Enter.
#pragma once

#include "UGCellType.h"
#include "afxwin.h"

enum
{
    CELLTYPE_EVENT_LIST_OPENING = 100,
    CELLTYPE_EVENT_LIST_SELECTING = 101,
    CELLTYPE_EVENT_LIST_INDEX = 102,
    CELLTYPE_EVENT_LIST_SELECTED = 103,
};

// Drop-list style bit: the button only on the current cell.
enum
{
    UGCT_DROPLISTHIDEBUTTON = 0x200,
};

class CUGLstBox;

class CUGDropListType : public CUGCellType
{
public:
    CUGDropListType();
    ~CUGDropListType() override;

    const char* GetTypeName() override;
    const GUID* GetTypeGuid() override;
    int ShrinkEditRect(RECT* rect) override;
    int OnClick(int column, int row, int down, RECT* rect, POINT* point) override;
    int OnDoubleClick(int column, int row, RECT* rect, POINT* point) override;
    int OnKeyPressed(int column, int row, UINT* key) override;
    int OnCharTyped(int column, int row, UINT* character) override;
    int OnPointerMove(int column, int row, POINT* point, UINT keyFlags) override;
    void OnLeftCurrent(int column, int row, CUGCell* cell) override;
    void OnDrawCell(CDC* dc, RECT* rect, int column, int row, CUGCell* cell, int selected, int current) override;
    void MeasureBestSize(CDC* dc, SIZE* size, CUGCell* cell) override;

    virtual void OnReserved37() {}
    // Opens the current cell's list, as the button would.
    virtual int OnDropDownRequest();
    // 1 when nothing opened because there is no grid, a list is open or the
    // grid refused; else 0 once the list has closed.
    int ShowPopup();
    // The same choices in a list box under the current cell; 1 when nothing opened.
    int ShowListBox();

    // Lines of an aux text, each ended by a newline; a tail without one is no choice.
    static void SplitChoices(const char* text, CStringList* choices);

    int GetListColumn() const { return m_listColumn; }
    int GetListRow() const { return m_listRow; }
    int IsPressed() const { return m_pressed; }
    int GetButtonWidth() const { return m_buttonWidth; }

private:
    int m_buttonWidth = 0;
    int m_pressed = 0;
    RECT m_buttonRect = {};
    int m_listColumn = -1;
    int m_listRow = -1;
    CPen m_facePen;
    CBrush m_faceBrush;
    CUGLstBox* m_listBox = nullptr;
};
