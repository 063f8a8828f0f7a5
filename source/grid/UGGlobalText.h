// Text in movable global memory, the form in which the clipboard and OLE
// data objects carry it.
#pragma once

#include <cstring>

#include "afxwin.h"

// A new block holding the text and its terminating zero, owned by the
// caller; null when none could be had.
inline HGLOBAL UGCopyToGlobal(const char* text, size_t length)
{
    HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, length + 1);
    if (!block)
        return nullptr;
    void* bytes = ::GlobalLock(block);
    if (!bytes)
    {
        ::GlobalFree(block);
        return nullptr;
    }
    std::memcpy(bytes, text, length + 1);
    ::GlobalUnlock(block);
    return block;
}

// The block's text, which ends at its zero or else at the end of the
// block; false when the block cannot be read.
inline bool UGReadGlobalText(HGLOBAL block, CString* text)
{
    const char* bytes = static_cast<const char*>(::GlobalLock(block));
    if (!bytes)
        return false;
    *text = CString(bytes, static_cast<int>(strnlen(bytes, ::GlobalSize(block))));
    ::GlobalUnlock(block);
    return true;
}
