// CUGPtrList: a growable table of pointers with a value each. An entry's
// index is the handle the grid gives out (font, bitmap, cell-type index), so
// entries never move. The list never deletes what its entries point to.
#pragma once

#include <vector>

struct CUGPtrListEntry
{
    bool inUse = false;
    void* pointer = nullptr;
    int value = 0;
    unsigned char extra[16] = {};
};

class CUGPtrList
{
public:
    // extra: 16 bytes or null. Answers the index, or -1 when growing fails.
    int AddEntry(void* pointer, int value = 0, const void* extra = nullptr);
    void* GetPointerAt(int index) const;
    int GetValueAt(int index) const;
    int SetValueAt(int index, int value);
    int FindPointer(const void* pointer) const;
    int RemoveEntry(int index);
    int RemoveAll();
    int GetUsedCount() const { return m_used; }
    int GetCapacity() const { return static_cast<int>(m_entries.size()); }

private:
    bool InRange(int index) const { return index >= 0 && index < GetCapacity(); }

    std::vector<CUGPtrListEntry> m_entries;
    int m_used = 0;
};
