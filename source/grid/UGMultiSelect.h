// CUGMultiSelect: the multiple selection of one sheet, a list of rectangular
// blocks in the order they were started, each selected or deselected.
#pragma once

#include <vector>

class CUGGridLink;
class CUGPaintRangeList;

struct CUGSelectBlock
{
    int startColumn = 0, endColumn = 0, startRow = 0, endRow = 0; // as the user gave them
    int left = 0, right = 0, top = 0, bottom = 0;                 // ordered bounds
    int selected = 1;
};

// Selection modes: bits that combine.
enum
{
    UG_MULTISELECT_OFF = 0,
    UG_MULTISELECT_CELL = 1,
    UG_MULTISELECT_ROW = 2,
    UG_MULTISELECT_FIRSTDECIDES = 0x10,
};

class CUGMultiSelect
{
public:
    CUGMultiSelect() = default;
    virtual ~CUGMultiSelect() = default;

    void SetGrid(CUGGridLink* grid) { m_grid = grid; }

    virtual int ClearAll();
    virtual int StartBlock(int column, int row);
    virtual int ExtendBlock(int column, int row);
    virtual int OnLeftClick(int column, int row, unsigned int keyFlags);
    virtual int OnRightClick(int column, int row, unsigned int keyFlags);
    virtual int OnKeyMove(int column, int row);
    virtual int OnDrag(int column, int row, unsigned int keyFlags);
    virtual int ToggleCell(int column, int row);
    virtual int GetOrigin(int* column, int* row);
    virtual int GetCurrentBlock(int* left, int* top, int* right, int* bottom);
    virtual int GetTotalRange(int* left, int* top, int* right, int* bottom);
    virtual int GetBlockCount();
    virtual int IsSelected(int column, int row, int* blockIndex = nullptr);
    virtual int IsColumnSelected(int column);
    virtual int IsRowSelected(int row);
    virtual int SetMode(int mode);
    virtual int GetMode();
    virtual int EnumFirst(int* column, int* row);
    virtual int EnumNext(int* column, int* row);
    virtual int EnumFirstBlock(int* left, int* top, int* right, int* bottom);
    virtual int EnumNextBlock(int* left, int* top, int* right, int* bottom);

    // The total bounds of the blocks, as one range.
    int AddSelectionToRepaint(CUGPaintRangeList* list);

private:
    void SetBounds(CUGSelectBlock& block) const;
    void NotifyUpdated(const CUGSelectBlock& block);
    // The state of the block that decides, scanning those that pass the test.
    template <class Contains>
    int Decide(Contains contains, int* blockIndex) const;

    std::vector<CUGSelectBlock> m_blocks;
    bool m_active = false;
    int m_activeBlock = -1;
    int m_mode = UG_MULTISELECT_OFF;
    bool m_newBlock = false;
    int m_enumLeft = 0, m_enumTop = 0, m_enumRight = 0, m_enumBottom = 0;
    int m_enumColumn = 0, m_enumRow = 0;
    bool m_enumerating = false;
    int m_enumBlock = 0;
    CUGGridLink* m_grid = nullptr;
    int m_lastClickColumn = -1, m_lastClickRow = -1;
    int m_originColumn = 0, m_originRow = 0;
};
