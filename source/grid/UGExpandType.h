// CUGExpandType: the header cell of an outline group, a plus or minus button
// with a bold caption; folding hides the rows under it by their heights.
#pragma once

#include <cstdint>
#include <map>

#include "UGCellType.h"

class CUGCell;

// Kept in each header cell's extra data, shared by the cell's copies.
struct CUGExpandRecord
{
    int32_t childRowCount; // 0 or less: up to the next header
    uint8_t expanded;
    uint8_t armed;
    uint8_t paintedCurrent;
    uint8_t padding;
};
static_assert(sizeof(CUGExpandRecord) == 8, "the record is stored as 8 bytes");

class CUGExpandType : public CUGCellType
{
public:
    CUGExpandType();
    ~CUGExpandType() override;

    CUGExpandRecord* GetCellRecord(int column, int row);
    // The cell's record, made in the cell (not written) when it has none;
    // null when the cell's extra data is something else.
    static CUGExpandRecord* EnsureCellRecord(CUGCell* cell, int childRowCount);
    void SetChildRowCount(int column, int row, int count);
    int GetChildRowCount(int column, int row);
    void ExpandRow(int column, int row);
    void CollapseRow(int column, int row);
    int IsRowExpanded(int column, int row);
    void ExpandAllInColumn(int column);
    void CollapseAllInColumn(int column);
    void ToggleRow(int column, int row);
    void ClearSavedHeights();
    void ReapplyRowHeights(int show);
    // The height remembered for a hidden row, -1 when none.
    int GetSavedHeight(int row) const;

    const char* GetTypeName() override;
    const GUID* GetTypeGuid() override;
    int OnClick(int column, int row, int down, RECT* rect, POINT* point) override;
    int OnRightClick(int column, int row, int down, RECT* rect, POINT* point) override;
    int OnKeyPressed(int column, int row, UINT* key) override;
    void OnDrawCell(CDC* dc, RECT* rect, int column, int row, CUGCell* cell, int selected, int current) override;
    void MeasureBestSize(CDC* dc, SIZE* size, CUGCell* cell) override;

private:
    int ColumnInRange(int column);
    int IsOurs(int column, int row);
    // Arms the header and toggles it when its state is not yet the wanted one.
    void ArmAndToggle(int column, int row, int wantExpanded);
    void GlyphSize(CDC* dc, int* width, int* height);
    void MakeButtonBitmap(CDC* dc, int width, int height);
    void Invalidate();

    std::map<int, int> m_savedHeights;
    CBitmap m_buttonBitmap;
    CFont m_captionFont;
};
