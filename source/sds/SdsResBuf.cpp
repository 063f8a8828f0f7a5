/*
 * Wraps the host's linked result lists in owners, and adds free functions that walk, search,
 * splice and print them. CSdsResBufListPtr shares one list and releases it through its Deleter
 * when the last copy goes. CSdsResBufCursor keeps such a copy, so the items it points at stay
 * alive while it moves. CSdsResBufOwner holds a bare head with a flag that decides whether it
 * releases the list, and hands both on when moved. The free functions only relink items, so the
 * caller decides who frees a detached tail.
 */
#include "SdsResBuf.h"

#include <cstring>
#include <sstream>
#include <utility>

#include "SdsException.h"
#include "TextUtilities.h"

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
    // Passing the Deleter again keeps the null check and sds_relrb for the new list; a bare reset
    // would free it with delete.
    reset(list, Deleter());
}

// The copy of the shared pointer keeps the items alive; the walk starts on the head, which Seek
// therefore never returns.
CSdsResBufCursor::CSdsResBufCursor(const CSdsResBufListPtr& list) : m_list(list), m_current(list.get())
{
}

bool CSdsResBufCursor::Seek(short code, int n)
{
    if (n < 0 || !m_current)
        return false;
    // n counts down only on matches: with items after the current one carrying 10, 8, 10, Seek(10,
    // 1) passes the first 10 (n goes from 1 to 0), skips the 8 and stops on the second 10.
    for (sds_resbuf* rb = m_current->rbnext; rb; rb = rb->rbnext)
        if (rb->restype == code && n-- == 0)
        {
            m_current = rb;
            return true;
        }
    return false;
}

CSdsResBufOwner::CSdsResBufOwner(CSdsResBufOwner&& other) noexcept : m_list(other.m_list), m_owns(other.m_owns)
{
    // Cleared so the moved-from holder does not release the list a second time.
    other.m_list = nullptr;
    other.m_owns = false;
}

CSdsResBufOwner& CSdsResBufOwner::operator=(CSdsResBufOwner&& other) noexcept
{
    if (this != &other)
    {
        // The flag is read first because Detach clears it.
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
    return ::FindNthItem(m_list, code, n);
}

sds_resbuf* CSdsResBufOwner::FindPredecessor(int code) const
{
    return FindNthPredecessor(code, 0);
}

sds_resbuf* CSdsResBufOwner::FindNthPredecessor(int code, int n) const
{
    if (n < 0 || !m_list)
        return nullptr;
    // The walk tests prev->rbnext, so the answer is the item before the match: in a list with
    // codes -1, 10, 10, FindNthPredecessor(10, 1) returns the first 10.
    for (sds_resbuf* prev = m_list; prev->rbnext; prev = prev->rbnext)
        if (prev->rbnext->restype == code && n-- == 0)
            return prev;
    return nullptr;
}

sds_resbuf* CSdsResBufOwner::LastItem() const
{
    return GetLastItem(m_list);
}

int CSdsResBufOwner::CountItems() const
{
    return ::CountItems(m_list);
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
    // The whole list is walked each time; the item keeps its own rbnext, so a whole chain links in
    // one call.
    GetLastItem(list)->rbnext = item;
}

sds_resbuf* NewZeroedItem(int code)
{
    sds_resbuf* item = sds_newrb(code);
    if (!item)
        CSdsException::Throw(SDS_ERROR);
    // Cleared so a walk stops at the new item and no value member holds leftover bits.
    item->rbnext = nullptr;
    std::memset(&item->resval, 0, sizeof item->resval);
    return item;
}

bool SeekItem(sds_resbuf*& position, int code)
{
    if (!position)
        return false;
    for (sds_resbuf* rb = position->rbnext; rb; rb = rb->rbnext)
        if (rb->restype == code)
        {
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

sds_resbuf* GetLastItem(sds_resbuf* list)
{
    while (list && list->rbnext)
        list = list->rbnext;
    return list;
}

sds_resbuf* FindNthItem(sds_resbuf* list, int code, int n)
{
    if (n < 0)
        return nullptr;
    // Unlike the predecessor search, the head itself counts here.
    for (sds_resbuf* rb = list; rb; rb = rb->rbnext)
        if (rb->restype == code && n-- == 0)
            return rb;
    return nullptr;
}

bool ContainsItem(const sds_resbuf* list, const sds_resbuf* item)
{
    for (const sds_resbuf* rb = list; rb; rb = rb->rbnext)
        if (rb == item)
            return true;
    return false;
}

int CountItems(const sds_resbuf* list)
{
    int n = 0;
    for (const sds_resbuf* rb = list; rb; rb = rb->rbnext)
        ++n;
    return n;
}

bool ReplaceTailFrom(sds_resbuf* list, int code, sds_resbuf* items)
{
    // Only prev->rbnext is compared, so the head is never cut; the cut tail stays linked to
    // itself.
    for (sds_resbuf* prev = list; prev && prev->rbnext; prev = prev->rbnext)
        if (prev->rbnext->restype == code)
        {
            prev->rbnext = items;
            return true;
        }
    return false;
}

bool InsertItemsAfter(sds_resbuf* list, int code, sds_resbuf* items)
{
    sds_resbuf* at = FindNthItem(list, code, 0);
    if (!at)
        return false;
    sds_resbuf* rest = at->rbnext;
    at->rbnext = items;
    // This starts at the found item and now runs through the new chain to its end; with a null
    // chain it answers the found item, and the list is relinked as it was.
    GetLastItem(at)->rbnext = rest;
    return true;
}

int GetValueKind(const sds_resbuf* item)
{
    const int code = item->restype;
    if (code < 0)
    {
        // Of the negative codes, only -1 and -4 map to a value member.
        if (code == -1)
            return VALUE_KIND_NAME;
        return code == -4 ? VALUE_KIND_TEXT : VALUE_KIND_UNKNOWN;
    }
    // Checked before the table, whose ranges stop at 1042.
    if (code == 1070)
        return VALUE_KIND_SHORT;
    if (code == 1071)
        return VALUE_KIND_LONG;
    static const struct
    {
        int first, last, kind;
    } ranges[] = {
        {0, 9, VALUE_KIND_TEXT},       {10, 19, VALUE_KIND_POINT},    {20, 59, VALUE_KIND_REAL},
        {60, 79, VALUE_KIND_SHORT},    {90, 99, VALUE_KIND_LONG},     {100, 109, VALUE_KIND_TEXT},
        {110, 119, VALUE_KIND_POINT},  {120, 159, VALUE_KIND_REAL},   {160, 179, VALUE_KIND_SHORT},
        {210, 219, VALUE_KIND_POINT},  {220, 239, VALUE_KIND_REAL},   {270, 299, VALUE_KIND_SHORT},
        {300, 309, VALUE_KIND_TEXT},   {310, 319, VALUE_KIND_BINARY}, {320, 369, VALUE_KIND_NAME},
        {370, 389, VALUE_KIND_SHORT},  {390, 399, VALUE_KIND_NAME},   {400, 409, VALUE_KIND_SHORT},
        {410, 419, VALUE_KIND_TEXT},   {999, 1005, VALUE_KIND_TEXT},  {1010, 1013, VALUE_KIND_POINT},
        {1020, 1023, VALUE_KIND_REAL}, {1030, 1042, VALUE_KIND_REAL},
    };
    // Codes between ranges, such as 80 to 89, answer unknown; 1040 lies in 1030 to 1042 and
    // answers real.
    for (const auto& range : ranges)
        if (code >= range.first && code <= range.last)
            return range.kind;
    return VALUE_KIND_UNKNOWN;
}

std::string FormatItem(const sds_resbuf* item)
{
    std::ostringstream out;
    out << item->restype;
    const sds_u_val& v = item->resval;
    switch (GetValueKind(item))
    {
    case VALUE_KIND_REAL:
        out << ": real: " << v.rreal;
        break;
    case VALUE_KIND_POINT:
        out << ": point: { " << v.rpoint[0] << ", " << v.rpoint[1] << ", " << v.rpoint[2] << " }";
        break;
    case VALUE_KIND_SHORT:
        out << ": short: " << v.rint;
        break;
    case VALUE_KIND_TEXT:
        // A null string prints as empty quotes.
        out << ": string: \"" << ConvertWideToNarrow(v.rstring ? v.rstring : L"") << "\"";
        break;
    case VALUE_KIND_NAME:
        out << ": name: [ " << v.rlname[0] << ", " << v.rlname[1] << " ]";
        break;
    case VALUE_KIND_LONG:
        out << ": long: " << v.rlong;
        break;
    case VALUE_KIND_BINARY:
        out << ": binary: [ " << v.rbinary.clen << " ]";
        break;
    default:
        out << ": unknown";
        break;
    }
    return out.str();
}

std::string DumpList(const sds_resbuf* list, const char* separator)
{
    std::string text;
    for (const sds_resbuf* rb = list; rb; rb = rb->rbnext)
    {
        text += FormatItem(rb);
        // A null separator adds nothing; otherwise it also follows the last item, and an empty
        // list answers an empty string.
        text += separator ? separator : "";
    }
    return text;
}
