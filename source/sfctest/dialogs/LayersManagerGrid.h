// The layers manager's grid: the plus and minus layer of each take-off layer
// pair of one kind, two rows a pair, with the layer's name (renamed in place)
// and a colour button (recoloured through the colour index dialog).
#pragma once

#include "GridCtrl.h"
#include "UGButtonType.h"

class LayersManagerGrid : public GridCtrl
{
public:
    enum
    {
        COL_SIGN = 0,
        COL_NAME = 1,
        COL_COLOR = 2,
        COLUMN_COUNT = 3
    };
    // The colour of a row whose layer is missing.
    static const int MISSING_LAYER_COLOR = 7;

    LayersManagerGrid();
    ~LayersManagerGrid() override;

    void OnGridCreated() override;
    void OnCellClick(int column, int row, int down, RECT* rect, POINT* point, int processed) override;
    void OnCellAreaKeyDown(UINT* key, int processed) override;
    int OnCellTypeEvent(int typeIndex, int column, int row, int message, LONG_PTR param) override;
    int OnEditBegin(int column, int row, CWnd** editor) override;
    int OnEditEnd(int column, int row, CWnd* editor, const char* text, int cancelled) override;

    // Writes a pair into rows row (plus) and row + 1 (minus), which exist.
    void WritePairRows(int row, const CString& plusName, int plusColor, const CString& minusName, int minusColor);
    // Row 2k gets the ordinal k + 1, the minus rows none.
    void NumberPairs();
    // The plus row of the pair holding the first selected name cell; -1 when
    // nothing is selected or the pair has no minus row.
    int SelectedPairRow();
    // Selects the name cells of the pair whose plus row is given, as a click does.
    void SelectPair(int plusRow);
    CString NameAt(int row);

protected:
    void WriteColorCell(int row, int colorIndex);
    // Whether the name is refused as a new name of the layer now named oldName.
    bool RefuseNewName(const CString& oldName, const CString& newName);
    void Tell(UINT id, const char* suffix = "");

    CUGButtonType m_buttonType;
    int m_buttonTypeIndex = -1;
    // The name in column 1 of the row being edited or recoloured.
    CString m_layerName;
};
