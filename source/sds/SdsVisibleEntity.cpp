/*
 * Reads and writes the properties every drawn entity shares through its group list: each getter
 * answers a default when the group is missing, and each setter writes only a real change. The
 * extension dictionary is linked by a run of three items (a 102 open marker, a 360 dictionary name
 * and a 102 close marker). That run is spliced into the fetched list and written back whole, and
 * the local finders locate and check it. Membership in the host's pick-first and gripped sets is
 * read fresh from the host on each call, and host refusals become CSdsException throws.
 */
#include "SdsVisibleEntity.h"

#include "SdsDictionary.h"
#include "SdsEntityProperties.h"
#include "SdsException.h"
#include "SdsInput.h"
#include "SdsSelSet.h"
#include "TextUtilities.h"

using namespace SdsProperties;

namespace
{
const char* const kXdictOpen = "{ACAD_XDICTIONARY";
const char* const kXdictClose = "}";

bool IsMarker(const sds_resbuf* item, const char* text)
{
    // Null items and items of other types are no match, so callers can pass a neighbour's rbnext
    // without checking it first.
    return item && item->restype == 102 && TextsEqual(item->resval.rstring, text, COMPARE_NAME);
}

// The first (102 "{ACAD_XDICTIONARY") item, or null.
sds_resbuf* FindXdictOpen(const CSdsResBufOwner& list)
{
    // Steps through the 102 items by index because other 102 runs may come before the one that
    // opens the extension dictionary; the loop ends when FindNthItem runs out.
    for (int n = 0;; ++n)
    {
        sds_resbuf* item = list.FindNthItem(102, n);
        if (!item)
            return nullptr;
        if (IsMarker(item, kXdictOpen))
            return item;
    }
}

// The dictionary item of a well-formed triple, or null.
const sds_resbuf* FindXdictName(const CSdsResBufOwner& list)
{
    const sds_resbuf* open = FindXdictOpen(list);
    if (!open || !open->rbnext)
        return nullptr;
    const sds_resbuf* middle = open->rbnext;
    // A run whose middle is not a 360 item, or which lacks the close marker, is treated as no
    // dictionary at all.
    if (middle->restype != 360 || !IsMarker(middle->rbnext, kXdictClose))
        return nullptr;
    return middle;
}

// The item after which the triple goes: just before the first (100) after the
// head, else just before the first (67); null when neither follows the head.
sds_resbuf* FindXdictPlace(const CSdsResBufOwner& list)
{
    if (sds_resbuf* before = list.FindPredecessor(100))
        return before;
    return list.FindPredecessor(67);
}

// Is the entity one of the members of the host's pick-first (or gripped) set?
bool IsInHostSet(const sds_name name, bool gripped)
{
    CSdsAutoSelSet selected(false);
    CSdsAutoSelSet grips(false);
    GetPickfirstSets(selected, grips);
    const CSdsSelSet& set = gripped ? grips : selected;
    return !set.IsEmpty() && set.IsMember(name);
}
} // namespace

void CSdsVisibleEntity::Erase()
{
    CSdsEntity::Erase();
}

std::string CSdsVisibleEntity::GetLinetype() const
{
    return GetTextOr(GetName(), 6, "BYLAYER");
}

bool CSdsVisibleEntity::SetLinetype(const char* linetype)
{
    return SetTextOrAppend(GetName(), 6, linetype, "BYLAYER", COMPARE_NAME);
}

int CSdsVisibleEntity::GetColor() const
{
    return GetShortOr(GetName(), 62, 256);
}

bool CSdsVisibleEntity::SetColor(int color)
{
    return SetShortOrAppend(GetName(), 62, color, 256);
}

int CSdsVisibleEntity::GetLineweight() const
{
    return GetShortOr(GetName(), 370, -1);
}

bool CSdsVisibleEntity::SetLineweight(int lineweight)
{
    // a missing group holds the default, not whatever a fresh item carries
    return SetShortOrAppend(GetName(), 370, lineweight, -1);
}

double CSdsVisibleEntity::GetLinetypeScale() const
{
    return GetRealOr(GetName(), 48, 1.0);
}

bool CSdsVisibleEntity::SetLinetypeScale(double scale)
{
    return SetRealOrAppend(GetName(), 48, scale, 1.0);
}

bool CSdsVisibleEntity::IsVisible() const
{
    return GetShortOr(GetName(), 60, 0) == 0;
}

bool CSdsVisibleEntity::SetVisible(bool visible)
{
    const CSdsResBufOwner list = EntGet();
    // Group 60 is 0 when visible and any other stored value counts as hidden, so asking to hide an
    // entity that holds 2 writes nothing and answers false.
    if (sds_resbuf* item = list.FindItem(60))
    {
        if ((item->resval.rint == 0) == visible)
            return false;
        item->resval.rint = visible ? 0 : 1;
    }
    else
    {
        // A missing group already reads as visible, so only hiding needs a new (60 . 1) item.
        if (visible)
            return false;
        // An empty list has no item to append after, so it is raised as an error.
        if (list.IsEmpty())
            CSdsException::Throw(SDS_ERROR);
        AppendItem(list.GetList(), NewShortItem(60, 1));
    }
    WriteBack(list);
    return true;
}

void CSdsVisibleEntity::CreateExtensionDictionary(CSdsDictionary& dictionary)
{
    const CSdsResBufOwner list = EntGet();
    if (list.IsEmpty())
        CSdsException::Throw(SDS_ERROR);
    if (FindXdictOpen(list))
    {
        // one extension dictionary per entity: a second triple would never be read
        if (!GetExtensionDictionary(dictionary))
            CSdsException::Throw(SDS_ERROR);
        return;
    }
    // With no (100) or (67) after the head, the run has nowhere to go; this is raised before any
    // dictionary is made, so the failure leaves nothing behind.
    sds_resbuf* place = FindXdictPlace(list);
    if (!place)
        CSdsException::Throw(SDS_ERROR);

    CSdsDictionary made;
    made.Create();
    CSdsResBufOwner triple(true, sds_buildlist(102, NarrowToWide(kXdictOpen).c_str(), 360, made.GetName(), 102,
                                               NarrowToWide(kXdictClose).c_str(), SDS_LIST_END));
    // A failed build leaves the new dictionary unlinked, so it is erased before throwing.
    if (triple.IsEmpty())
    {
        made.Erase();
        CSdsException::Throw(SDS_ERROR);
    }
    // link the three items in; the entity's list owns them from here on
    sds_resbuf* last = GetLastItem(triple.GetList());
    // The last of the three items takes over the place's old successor before the place points to
    // the first, so no part of the list is lost.
    last->rbnext = place->rbnext;
    place->rbnext = triple.Detach();
    const int result = ModifyEntity(list.GetList(), 1);
    if (result != SDS_OK)
    {
        // An error from erasing the unlinked dictionary is swallowed, so the code raised is the
        // host's code from ModifyEntity.
        try
        {
            made.Erase();
        }
        catch (CSdsException* e)
        {
            e->Delete();
        }
        CSdsException::Throw(result);
    }
    // The caller's wrapper changes only after the host has accepted the modified list.
    dictionary = made;
}

bool CSdsVisibleEntity::GetExtensionDictionary(CSdsDictionary& dictionary) const
{
    const CSdsResBufOwner list = EntGet();
    const sds_resbuf* middle = FindXdictName(list);
    // A name item that does not open as a DICTIONARY counts as missing, whereas
    // HasExtensionDictionary checks only the shape of the run.
    if (middle && OpenEntityOfType(middle->resval.rlname, "DICTIONARY", dictionary))
        return true;
    dictionary.Reset();
    return false;
}

bool CSdsVisibleEntity::HasExtensionDictionary() const
{
    const CSdsResBufOwner list = EntGet();
    return FindXdictName(list) != nullptr;
}

bool CSdsVisibleEntity::IsInPickfirstSet() const
{
    return IsInHostSet(GetName(), false);
}

bool CSdsVisibleEntity::IsInGripSet() const
{
    return IsInHostSet(GetName(), true);
}

void CSdsVisibleEntity::AddToPickfirstSet()
{
    CSdsAutoSelSet selected(false);
    CSdsAutoSelSet grips(false);
    GetPickfirstSets(selected, grips);
    // A non-empty pick-first set is extended in place and handed back with the gripped set
    // unchanged; an entity already in it leaves the host untouched.
    if (!selected.IsEmpty())
    {
        if (selected.IsMember(GetName()))
            return;
        selected.Add(GetName());
        const int result = sds_sssetfirst(grips.GetName(), selected.GetName());
        if (result != SDS_OK)
            CSdsException::Throw(result);
        return;
    }
    // With nothing picked, a fresh set holding only this entity becomes the pick-first set.
    CSdsAutoSelSet made(false);
    made.Add(GetName());
    const int result = sds_sssetfirst(grips.GetName(), made.GetName());
    if (result != SDS_OK)
        CSdsException::Throw(result);
}

void CSdsVisibleEntity::Redraw(int mode)
{
    // The host's own result code is not passed on; every failure becomes SDS_ERROR.
    if (RedrawEntity(GetName(), mode, false) != SDS_OK)
        CSdsException::Throw(SDS_ERROR);
}

void CSdsVisibleEntity::Update()
{
    if (sds_entupd(GetName()) != SDS_OK)
        CSdsException::Throw(SDS_ERROR);
}

bool CSdsVisibleEntity::AttachLast()
{
    CSdsEntityName last;
    // The wrapper's name changes only when the host names a last entity.
    if (!GetLastEntity(last))
        return false;
    SetName(last);
    return true;
}

bool GetLastEntity(sds_name name)
{
    return sds_entlast(name) == SDS_OK;
}
