// Stand-in until the program grid base lands: the few members the export
// grid uses, with the base's quiet answers and no in-place editing.
#pragma once

#include "UGCtrl.h"

class GridCtrl : public CUGCtrl
{
public:
    int GetVisibleRows() const { return m_visibleRows; }
    void SetVisibleRows(int rows) { m_visibleRows = rows; }
    // Mode 4 fits `value` rows into the client height; other modes are not needed here.
    void SetRowHeights(int value, int mode)
    {
        if (mode != 4 || value <= 0 || !GetSafeHwnd())
            return;
        RECT client{};
        ::GetClientRect(GetSafeHwnd(), &client);
        const int height = (client.bottom - client.top - GetTopHeadingHeight() - GetHScrollBarHeight()) / value;
        if (height > 0)
            SetDefaultRowHeight(height);
    }
    int OnEditBegin(int, int, CWnd**) override { return 0; }

protected:
    int m_headingRows = 0;
    int m_headingColumns = 0;
    int m_visibleRows = 0;
};
