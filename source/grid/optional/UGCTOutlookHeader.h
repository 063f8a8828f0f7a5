// CUGCTOutlookHeader: a cell painted as a blue gradient band with its text as
// a large white caption.
#pragma once

#include "UGCellType.h"

class CUGCTOutlookHeader : public CUGCellType
{
public:
    CUGCTOutlookHeader();
    void OnDrawCell(CDC* dc, RECT* rect, int column, int row, CUGCell* cell, int selected, int current) override;

private:
    CFont m_captionFont;
};
