#include "UGGridLink.h"

#include <cstring>
#include <utility>

#include "UGCell.h"

int CUGGridLink::CompareCellsForSort(CUGCell* cell1, CUGCell* cell2, int flags)
{
    return UGCompareCellsDefault(cell1, cell2, flags);
}

int UGCompareCellsDefault(CUGCell* cell1, CUGCell* cell2, int flags)
{
    if (!cell1)
        return cell2 ? 1 : 0;
    if (!cell2)
        return -1;
    CUGCell* a = cell1;
    CUGCell* b = cell2;
    if (flags & 2)
        std::swap(a, b);
    // A cell without text ranks after every cell with text, numbers too: met
    // as zero, the gaps of a column of numbers would put its numbers out of
    // order.
    if (!a->TestProperty(CELLPROP_TEXT))
        return 1;
    if (!b->TestProperty(CELLPROP_TEXT))
        return -1;
    const int type = a->GetDataType();
    if (type == CELLVALUE_NUMBER || type == CELLVALUE_BOOL || type == CELLVALUE_CURRENCY)
    {
        const double x = a->GetNumberValue(), y = b->GetNumberValue();
        return x < y ? -1 : x > y ? 1 : 0;
    }
    const char* textA = a->GetDisplayText();
    const char* textB = b->GetDisplayText();
    if (!textA)
        return 1;
    if (!textB)
        return -1;
    // Byte order, as the multibyte comparison of the run-time library.
    const int r = std::strcmp(textA, textB);
    return r < 0 ? -1 : r > 0 ? 1 : 0;
}
