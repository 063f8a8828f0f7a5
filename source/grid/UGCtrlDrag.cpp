// Dragging the selected cells' text out of the grid as an OLE drag.
#include "UGCtrl.h"
#include "UGGlobalText.h"
#include "afxole.h"

int CUGCtrl::StartDragDrop()
{
    // The drag takes the mouse from here on.
    ::ReleaseCapture();
    CString text;
    BuildSelectedText(&text, 0);
    HGLOBAL block = UGCopyToGlobal(text, static_cast<size_t>(text.GetLength()));
    if (!block)
        return 1;

    if (!m_oleDataSource)
        m_oleDataSource = std::make_shared<COleDataSource>();
    m_oleDataSource->CacheGlobalData(CF_TEXT, block);
    m_oleDataSource->DoDragDrop(DROPEFFECT_COPY);
    m_oleDataSource->Empty();
    return 0;
}
