// Dragging the selected cells' text out of the grid as an OLE drag.
#include <cstring>

#include "UGCtrl.h"
#include "afxole.h"

int CUGCtrl::StartDragDrop()
{
    // The drag takes the mouse from here on.
    ::ReleaseCapture();
    CString text;
    BuildSelectedText(&text, 0);
    const size_t length = static_cast<size_t>(text.GetLength());
    HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, length + 1);
    if (!block)
        return 1;
    void* bytes = ::GlobalLock(block);
    if (!bytes)
    {
        ::GlobalFree(block);
        return 1;
    }
    std::memcpy(bytes, static_cast<const char*>(text), length + 1);
    ::GlobalUnlock(block);

    if (!m_oleDataSource)
        m_oleDataSource = std::make_shared<COleDataSource>();
    m_oleDataSource->CacheGlobalData(CF_TEXT, block);
    m_oleDataSource->DoDragDrop(DROPEFFECT_COPY);
    m_oleDataSource->Empty();
    return 0;
}
