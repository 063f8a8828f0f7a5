#include "SdsSelSet.h"

#include "SdsEntity.h"
#include "SdsException.h"

namespace
{
// Appends the members in index order; a count or a name the host cannot
// give raises with the host's code.
void AppendMembers(const CSdsSelSet& set, std::vector<CSdsEntityName>& out, bool onlyExisting)
{
    int32_t length = 0;
    const int counted = sds_sslength(set.GetName(), &length);
    if (counted != SDS_OK)
        CSdsException::Throw(counted);
    for (int32_t i = 0; i < length; ++i)
    {
        CSdsEntityName member;
        set.GetEntity(i, member);
        if (!onlyExisting || EntityExists(member))
            out.push_back(member);
    }
}

// Whether the drawing holds a live entity: the host's first one.
bool DrawingHasEntity()
{
    CSdsEntityName first;
    return EntityAfter(nullptr, first) == SDS_OK && !first.IsNull();
}
} // namespace

bool CSdsSelSet::Select(int mode, const CSdsResBufOwner& points, int reserved, const sds_resbuf* filter)
{
    (void)reserved;
    static const wchar_t* const modes[] = {L"CP", L"F", L"X"};
    if (mode < SELECT_CROSSING_POLYGON || mode > SELECT_WHOLE_DRAWING)
        return false;
    if (!IsEmpty())
    {
        // a set held from before is let go, even one the host no longer knows
        sds_ssfree(m_name);
        m_name = CSdsEntityName();
    }
    const bool whole = mode == SELECT_WHOLE_DRAWING;
    CSdsEntityName made;
    const int result =
        sds_ssget(modes[mode], whole ? nullptr : points.GetList(), nullptr, whole ? nullptr : filter, made);
    ThrowUnlessFoundOrNone(result);
    if (result == SDS_ERROR)
    {
        // nothing selected, unless the host failed; a host need not say so,
        // but the whole drawing selects nothing only when it holds nothing
        if (whole && DrawingHasEntity())
            CSdsException::Throw(result);
        return false;
    }
    m_name = made;
    return true;
}

void CSdsSelSet::Add(const sds_name entity)
{
    CSdsEntityName result;
    const int answer = sds_ssadd(entity, IsEmpty() ? nullptr : GetName(), result);
    if (answer != SDS_OK)
        CSdsException::Throw(answer);
    m_name = result;
}

int CSdsSelSet::GetLength() const
{
    // no set yet holds nothing; a set the host cannot measure is a failure:
    // taken as empty, its members would silently be left out
    if (IsEmpty())
        return 0;
    int32_t length = 0;
    const int result = sds_sslength(m_name, &length);
    if (result != SDS_OK)
        CSdsException::Throw(result);
    return length;
}

void CSdsSelSet::GetEntity(int index, sds_name entity) const
{
    const int result = sds_ssname(m_name, index, entity);
    if (result != SDS_OK)
        CSdsException::Throw(result);
}

bool CSdsSelSet::IsMember(const sds_name entity) const
{
    return sds_ssmemb(entity, m_name) == SDS_OK;
}

void CSdsSelSet::Remove(const sds_name entity)
{
    if (CSdsEntityName(entity).IsNull())
        return;
    const int result = sds_ssdel(entity, m_name);
    if (result != SDS_OK)
        CSdsException::Throw(result);
}

void CSdsSelSet::RemoveAt(int index)
{
    CSdsEntityName member;
    GetEntity(index, member);
    Remove(member);
}

void CSdsSelSet::Free(bool eraseMembers)
{
    if (eraseMembers)
    {
        try
        {
            for (int i = GetLength() - 1; i >= 0; --i)
            {
                CSdsEntityName member;
                GetEntity(i, member);
                CSdsEntity entity;
                if (OpenEntityOfType(member, "", entity))
                    entity.Erase();
            }
        }
        catch (...)
        {
            // the refusal is the caller's news; the set goes all the same
            if (sds_ssfree(m_name) == SDS_OK)
                m_name = CSdsEntityName();
            throw;
        }
    }
    const int result = sds_ssfree(m_name);
    if (result != SDS_OK)
        CSdsException::Throw(result);
    m_name = CSdsEntityName();
}

bool CSdsSelSet::Attach(const sds_name selSet)
{
    if (CSdsEntityName(selSet).IsNull())
        return false;
    m_name = CSdsEntityName(selSet);
    int32_t length = 0;
    return sds_sslength(m_name, &length) == SDS_OK && length != 0;
}

CSdsAutoSelSet::~CSdsAutoSelSet()
{
    if (IsEmpty())
        return;
    try
    {
        Free(m_eraseMembers);
    }
    catch (CSdsException* e)
    {
        e->Delete();
    }
    catch (...)
    {
    }
}

void GetPickfirstSets(CSdsSelSet& selected, CSdsSelSet& gripped)
{
    sds_resbuf* grippedList = nullptr;
    sds_resbuf* selectedList = nullptr;
    const int result = sds_ssgetfirst(&grippedList, &selectedList);
    const CSdsResBufOwner grippedHolder(true, grippedList);
    const CSdsResBufOwner selectedHolder(true, selectedList);
    if (result != SDS_OK)
        CSdsException::Throw(result);
    if (selectedList)
        selected.Attach(selectedList->resval.rlname);
    if (grippedList)
        gripped.Attach(grippedList->resval.rlname);
}

void GetPickfirstEntities(std::vector<CSdsEntityName>& out, bool onlyExisting)
{
    out.clear();
    CSdsAutoSelSet selected(false);
    CSdsAutoSelSet gripped(false);
    GetPickfirstSets(selected, gripped);
    if (!selected.IsEmpty())
    {
        AppendMembers(selected, out, onlyExisting);
        selected.Free(false);
    }
    if (!gripped.IsEmpty())
        gripped.Free(false);
}

void CollectSelectedEntities(int flags, std::vector<CSdsEntityName>& out, bool onlyExisting)
{
    out.clear();
    if (flags & COLLECT_WHOLE_DRAWING)
    {
        CSdsAutoSelSet all(false);
        if (all.Select(SELECT_WHOLE_DRAWING))
            AppendMembers(all, out, onlyExisting);
        return;
    }
    CSdsAutoSelSet selected(false);
    CSdsAutoSelSet gripped(false);
    GetPickfirstSets(selected, gripped);
    if ((flags & COLLECT_PICKFIRST) && !selected.IsEmpty())
        AppendMembers(selected, out, onlyExisting);
    if ((flags & COLLECT_GRIPPED) && !gripped.IsEmpty())
        AppendMembers(gripped, out, onlyExisting);
}
