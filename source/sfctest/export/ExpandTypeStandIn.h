// Stand-in until the outline cell type lands: a normal cell that never folds,
// so every row stays visible; the calls the export makes are accepted.
#pragma once

#include "UGCellType.h"

class CUGCell;

class CUGExpandType : public CUGCellType
{
public:
    static void* EnsureCellRecord(CUGCell*, int) { return nullptr; }
    int IsRowExpanded(int, int) { return 1; }
    void ExpandRow(int, int) {}
    void ExpandAllInColumn(int) {}
    void CollapseAllInColumn(int) {}
};
