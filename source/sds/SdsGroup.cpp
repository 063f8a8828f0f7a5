/*
 * Creates GROUP objects, files them in the drawing's ACAD_GROUP dictionary, and reads and edits
 * their members and flags. Every call re-reads the group's whole list from the host. Member edits
 * append or unlink 340 items and write the list back, and the description and flag setters go
 * through the shared property helpers. Create builds the list, makes the object and then files it,
 * and it takes the new name only once filing succeeds. The free functions find groups through the
 * dictionary's entries, where the n-th key (3) pairs with the n-th object (350).
 */
#include "SdsGroup.h"

#include "SdsDictionary.h"
#include "SdsEntityProperties.h"
#include "SdsException.h"
#include "SdsHostQueries.h"
#include "SdsSelSet.h"
#include "TextUtilities.h"

using namespace SdsProperties;

namespace
{
// Raises SDS_ERROR when the named-object dictionary has no ACAD_GROUP entry, so every caller can
// rely on getting a group dictionary.
CSdsDictionary GetGroupDictionary()
{
    const CSdsDictionary objects = GetNamedObjectsDictionary<CSdsDictionary>();
    CSdsDictionary groups;
    if (!objects.Find("ACAD_GROUP", groups))
        CSdsException::Throw(SDS_ERROR);
    return groups;
}

// Whether the host filed the group itself: its owner (the 330 outside the
// reactor run) is the group dictionary.
bool IsFiledIn(const sds_name group, const CSdsDictionary& groups)
{
    const CSdsResBufOwner list = GetEntityList(group);
    bool inRun = false;
    // The 102 items open and close the reactor run: "{ACAD_REACTORS" sets inRun and "}" clears it.
    // A 330 inside the run is a reactor, and the first 330 outside it is the owner. A list with no
    // such owner item answers false.
    for (const sds_resbuf* item = list.GetList(); item; item = item->rbnext)
    {
        if (item->restype == 102 && item->resval.rstring)
            inRun = item->resval.rstring[0] == L'{';
        else if (item->restype == 330 && !inRun)
            return EntityNamesEqual(item->resval.rlname, groups.GetName());
    }
    return false;
}

// "*A" and a number no entry of the group dictionary has. The search goes on
// from the number given last, which is usually free: filing a group does not
// look at every group of the drawing.
std::string FreeAnonymousKey(const CSdsDictionary& groups)
{
    // The counter is kept across calls, so the first call tries *A1. After *A1 to *A3 were given,
    // a later call starts at *A4 even if those keys have been deleted since. After a million taken
    // keys in a row the search gives up with SDS_ERROR.
    static unsigned long lastNumber = 0;
    for (int tries = 0; tries < 1000000; ++tries)
    {
        const std::string key = "*A" + std::to_string(++lastNumber);
        if (!groups.Contains(key.c_str()))
            return key;
    }
    CSdsException::Throw(SDS_ERROR);
}

bool SetFlag(const sds_name name, int code, bool value)
{
    const CSdsResBufOwner list = GetEntityList(name);
    sds_resbuf* item = RequireItem(list, code);
    // Only 0 or 1 is stored. A stored 2 asked to become true differs from 1, so it is rewritten as
    // 1 and the call answers true.
    if (item->resval.rint == (value ? 1 : 0))
        return false;
    item->resval.rint = value ? 1 : 0;
    WriteBack(list);
    return true;
}
} // namespace

void CSdsGroup::Create(const CSdsSelSet& selSet, const char* name, const char* description, bool unnamed,
                       bool selectable)
{
    const CSdsDictionary groups = GetGroupDictionary();
    // The owner items put the group dictionary inside the reactor run, and 70 and 71 take the
    // unnamed and selectable flags as 0 or 1. When the host cannot build the list, the wrapper is
    // reset.
    CSdsResBufOwner list(true, sds_buildlist(SDS_ARG_ENTITY_TYPE, NarrowToWide(TypeName).c_str(), 102,
                                             L"{ACAD_REACTORS", 330, groups.GetName(), 102, L"}", 100, L"AcDbGroup",
                                             300, NarrowToWide(description).c_str(), 70, unnamed ? 1 : 0, 71,
                                             selectable ? 1 : 0, SDS_LIST_END));
    if (list.IsEmpty())
    {
        Reset();
        CSdsException::Throw(SDS_ERROR);
    }
    if (!selSet.IsEmpty())
    {
        const int length = selSet.GetLength();
        for (int i = 0; i < length; ++i)
        {
            CSdsEntityName member;
            selSet.GetEntity(i, member);
            // Each member becomes one 340 item appended at the end, so the list keeps the set's
            // index order.
            AppendItem(list.GetList(), NewNameItem(340, member));
        }
    }
    CSdsEntityName made;
    // On a refusal the host's code is raised, and nothing has been made.
    const int result = sds_entmakex(list.GetList(), made);
    if (result != SDS_OK)
    {
        Reset();
        CSdsException::Throw(result);
    }
    // A made group belongs nowhere: the host selects its members together,
    // and other programs see it, once it is filed in the group dictionary.
    try
    {
        if (!IsFiledIn(made, groups))
        {
            // The given name is used only for a group that is not unnamed and whose name is
            // non-null and non-empty. Every other group gets the next free *A key.
            const std::string key = !unnamed && name && *name ? std::string(name) : FreeAnonymousKey(groups);
            const int added = sds_dictadd(groups.GetName(), NarrowToWide(key.c_str()), made);
            if (added != SDS_OK)
                CSdsException::Throw(added);
        }
    }
    catch (...)
    {
        // no group is left made and not filed
        sds_entdel(made);
        Reset();
        throw;
    }
    SetName(made);
}

void CSdsGroup::GetMembers(CSdsSelSet& selSet) const
{
    std::vector<CSdsEntityName> members;
    // Members that are no longer in the drawing are skipped.
    ListEntities(members);
    for (const CSdsEntityName& member : members)
        if (EntityExists(member))
            selSet.Add(member);
}

bool CSdsGroup::Contains(const sds_name entity) const
{
    std::vector<CSdsEntityName> members;
    ListEntities(members);
    for (const CSdsEntityName& member : members)
        if (EntityNamesEqual(member, entity))
            return EntityExists(member);
    return false;
}

void CSdsGroup::ListEntities(std::vector<CSdsEntityName>& out) const
{
    out.clear();
    const CSdsResBufOwner list = EntGet();
    for (int n = 0;; ++n)
    {
        const sds_resbuf* item = list.FindNthItem(340, n);
        if (!item)
            return;
        out.push_back(CSdsEntityName(item->resval.rlname));
    }
}

void CSdsGroup::Add(const sds_name entity)
{
    const CSdsResBufOwner list = EntGet();
    if (list.IsEmpty())
        CSdsException::Throw(SDS_ERROR);
    AppendItem(list.GetList(), NewNameItem(340, entity));
    WriteBack(list);
}

void CSdsGroup::Remove(const sds_name entity)
{
    const CSdsResBufOwner list = EntGet();
    // The walk keeps the item before each candidate so that a match can be unlinked. Only that one
    // item is released, and the shortened list is written back.
    for (sds_resbuf* previous = list.GetList(); previous && previous->rbnext; previous = previous->rbnext)
    {
        sds_resbuf* item = previous->rbnext;
        if (item->restype != 340 || !EntityNamesEqual(item->resval.rlname, entity))
            continue;
        previous->rbnext = item->rbnext;
        item->rbnext = nullptr;
        ReleaseResBufList(item);
        WriteBack(list);
        return;
    }
}

std::string CSdsGroup::GetDescription() const
{
    return GetText(GetName(), 300);
}
bool CSdsGroup::SetDescription(const char* description)
{
    return SetText(GetName(), 300, description, COMPARE_EXACT);
}
bool CSdsGroup::IsSelectable() const
{
    return GetShort(GetName(), 71) != 0;
}
bool CSdsGroup::SetSelectable(bool selectable)
{
    return SetFlag(GetName(), 71, selectable);
}
bool CSdsGroup::IsUnnamed() const
{
    return GetShort(GetName(), 70) != 0;
}
bool CSdsGroup::SetUnnamed(bool unnamed)
{
    return SetFlag(GetName(), 70, unnamed);
}

bool FindGroupByName(const char* name, sds_name group)
{
    const CSdsDictionary groups = GetGroupDictionary();
    const CSdsResBufOwner list = groups.EntGet();
    if (list.IsEmpty())
        return false;
    const std::string wanted = name ? name : "";
    for (int i = 0;; ++i)
    {
        const sds_resbuf* key = list.FindNthItem(3, i);
        if (!key)
            return false;
        if (ItemText(key) != wanted)
            continue;
        const sds_resbuf* object = list.FindNthItem(350, i);
        if (!object)
            return false;
        group[0] = object->resval.rlname[0];
        group[1] = object->resval.rlname[1];
        return true;
    }
}

void ListGroupObjects(std::vector<CSdsEntityName>& out)
{
    out.clear();
    const CSdsDictionary groups = GetGroupDictionary();
    const CSdsResBufOwner list = groups.EntGet();
    for (int n = 0;; ++n)
    {
        const sds_resbuf* object = list.FindNthItem(350, n);
        if (!object)
            return;
        out.push_back(CSdsEntityName(object->resval.rlname));
    }
}

bool HasKeyItem(const sds_resbuf* list, const char* name)
{
    for (const sds_resbuf* item = list; item; item = item->rbnext)
        if (item->restype == 3 && TextsEqual(item->resval.rstring, name, COMPARE_NAME))
            return true;
    return false;
}
