/*
 * Keeps entries in a vector of slots that only grows, ten at a time, and is emptied whole by
 * RemoveAll. A removed entry therefore leaves a free slot, and every other index stays valid.
 */
#include "UGPtrList.h"

#include <cstring>
#include <new>

int CUGPtrList::AddEntry(void* pointer, int value, const void* extra)
{
    // When the list is full, ten slots are added; with 10 of 10 used, the new entry lands at index
    // 10.
    if (m_used >= GetCapacity())
    {
        try
        {
            m_entries.resize(m_entries.size() + 10);
        }
        catch (const std::bad_alloc&)
        {
            return -1;
        }
    }
    // The first free slot wins, so indices freed by RemoveEntry are reused before later ones.
    for (int i = 0; i < GetCapacity(); ++i)
    {
        CUGPtrListEntry& e = m_entries[static_cast<size_t>(i)];
        if (e.inUse)
            continue;
        e.inUse = true;
        e.pointer = pointer;
        e.value = value;
        if (extra)
            std::memcpy(e.extra, extra, sizeof e.extra);
        else
            std::memset(e.extra, 0, sizeof e.extra);
        ++m_used;
        return i;
    }
    return -1;
}

void* CUGPtrList::GetPointerAt(int index) const
{
    if (!InRange(index) || !m_entries[static_cast<size_t>(index)].inUse)
        return nullptr;
    return m_entries[static_cast<size_t>(index)].pointer;
}

int CUGPtrList::GetValueAt(int index) const
{
    return InRange(index) ? m_entries[static_cast<size_t>(index)].value : 0;
}

int CUGPtrList::SetValueAt(int index, int value)
{
    if (!InRange(index))
        return 1;
    CUGPtrListEntry& e = m_entries[static_cast<size_t>(index)];
    if (!e.inUse)
        return 2;
    e.value = value;
    return 0;
}

int CUGPtrList::FindPointer(const void* pointer) const
{
    for (int i = 0; i < GetCapacity(); ++i)
    {
        const CUGPtrListEntry& e = m_entries[static_cast<size_t>(i)];
        if (e.inUse && e.pointer == pointer)
            return i;
    }
    return -1;
}

int CUGPtrList::RemoveEntry(int index)
{
    if (!InRange(index))
        return 1;
    CUGPtrListEntry& e = m_entries[static_cast<size_t>(index)];
    // Removing a free slot again leaves the used count alone; the slot's value and extra bytes
    // stay as they were.
    if (e.inUse)
        --m_used;
    e.inUse = false;
    e.pointer = nullptr;
    return 0;
}

int CUGPtrList::RemoveAll()
{
    // Releases the slots' memory, so the next AddEntry starts again at index 0.
    m_entries.clear();
    m_entries.shrink_to_fit();
    m_used = 0;
    return 0;
}
