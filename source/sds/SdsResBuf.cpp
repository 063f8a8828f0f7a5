#include "SdsResBuf.h"

#include <cstring>
#include <utility>

#include "SdsException.h"

void CSdsResBufListPtr::Deleter::operator()(sds_resbuf* list) const
{
    if (list)
        sds_relrb(list);
}

CSdsResBufListPtr::CSdsResBufListPtr(sds_resbuf* list) : boost::shared_ptr<sds_resbuf>(list, Deleter())
{
}

void CSdsResBufListPtr::Reset(sds_resbuf* list)
{
    reset(list, Deleter());
}

CSdsResBufCursor::CSdsResBufCursor(const CSdsResBufListPtr& list) : m_list(list), m_current(list.get())
{
}

bool CSdsResBufCursor::Seek(short code, int n)
{
    if (n < 0 || !m_current)
        return false;
    for (sds_resbuf* rb = m_current->rbnext; rb; rb = rb->rbnext)
        if (rb->restype == code && n-- == 0) {
            m_current = rb;
            return true;
        }
    return false;
}

CSdsResBufOwner::CSdsResBufOwner(CSdsResBufOwner&& other) noexcept : m_list(other.m_list), m_owns(other.m_owns)
{
    other.m_list = nullptr;
    other.m_owns = false;
}

CSdsResBufOwner& CSdsResBufOwner::operator=(CSdsResBufOwner&& other) noexcept
{
    if (this != &other) {
        const bool owns = other.m_owns;
        Attach(owns, other.Detach());
    }
    return *this;
}

CSdsResBufOwner::~CSdsResBufOwner()
{
    if (m_owns && m_list)
        sds_relrb(m_list);
}

void CSdsResBufOwner::Attach(bool owns, sds_resbuf* list)
{
    // attaching the held list again must not release it under the new holder
    if (m_owns && m_list && m_list != list)
        sds_relrb(m_list);
    m_list = list;
    m_owns = owns;
}

sds_resbuf* CSdsResBufOwner::Detach()
{
    sds_resbuf* list = m_list;
    m_list = nullptr;
    m_owns = false;
    return list;
}

sds_resbuf* CSdsResBufOwner::FindItem(int code) const
{
    return FindNthItem(code, 0);
}

sds_resbuf* CSdsResBufOwner::FindNthItem(int code, int n) const
{
    if (n < 0)
        return nullptr;
    for (sds_resbuf* rb = m_list; rb; rb = rb->rbnext)
        if (rb->restype == code && n-- == 0)
            return rb;
    return nullptr;
}

sds_resbuf* CSdsResBufOwner::FindPredecessor(int code) const
{
    return FindNthPredecessor(code, 0);
}

sds_resbuf* CSdsResBufOwner::FindNthPredecessor(int code, int n) const
{
    if (n < 0 || !m_list)
        return nullptr;
    for (sds_resbuf* prev = m_list; prev->rbnext; prev = prev->rbnext)
        if (prev->rbnext->restype == code && n-- == 0)
            return prev;
    return nullptr;
}

sds_resbuf* CSdsResBufOwner::LastItem() const
{
    sds_resbuf* rb = m_list;
    while (rb && rb->rbnext)
        rb = rb->rbnext;
    return rb;
}

int CSdsResBufOwner::CountItems() const
{
    int n = 0;
    for (const sds_resbuf* rb = m_list; rb; rb = rb->rbnext)
        ++n;
    return n;
}

void ReleaseResBufList(sds_resbuf* list)
{
    if (list)
        sds_relrb(list);
}

void AppendItem(sds_resbuf* list, sds_resbuf* item)
{
    if (!list)
        CSdsException::Throw(SDS_ERROR);
    while (list->rbnext)
        list = list->rbnext;
    list->rbnext = item;
}

sds_resbuf* NewZeroedItem(int code)
{
    sds_resbuf* item = sds_newrb(code);
    if (!item)
        CSdsException::Throw(SDS_ERROR);
    item->rbnext = nullptr;
    std::memset(&item->resval, 0, sizeof item->resval);
    return item;
}

bool SeekItem(sds_resbuf*& position, int code)
{
    if (!position)
        return false;
    for (sds_resbuf* rb = position->rbnext; rb; rb = rb->rbnext)
        if (rb->restype == code) {
            position = rb;
            return true;
        }
    return false;
}

bool NextItem(sds_resbuf*& position)
{
    if (!position || !position->rbnext)
        return false;
    position = position->rbnext;
    return true;
}
