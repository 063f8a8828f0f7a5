/*
 * Wraps a LAYER table record: creation and lookup by name, reads and writes of its colour, on/off
 * state, linetype, lineweight, plot and lock flags, and erasing the layer with everything on it.
 * Each setter reads the record's list with EntGet, changes one item in place and writes the list
 * back with WriteBack; most answer whether anything was written. ListEntities feeds EraseEntities.
 * Erase runs EraseEntities after moving the current layer away, and the record goes last.
 */
#include "SdsLayer.h"

#include <cstdlib>
#include <cstring>

#include "SdsEntityProperties.h"
#include "SdsException.h"
#include "SdsSelSet.h"
#include "SystemVariables.h"
#include "TextUtilities.h"

using namespace SdsProperties;

namespace
{
// The name as a host filter pattern that matches only itself.
std::string EscapeWildcards(const std::string& name)
{
    // These are the characters the host's filter reads as pattern characters. Each one gets a
    // backquote before it, so "A.B" becomes "A`.B".
    static const char kSpecial[] = ",#.*?@~[]`";
    std::string out;
    for (char c : name)
    {
        // strchr also finds the terminating null of kSpecial, so a null byte in the name is
        // excluded explicitly rather than escaped.
        if (std::strchr(kSpecial, c) && c != '\0')
            out += '`';
        out += c;
    }
    return out;
}
} // namespace

void CSdsLayer::Create(const char* name, int color, const char* linetype)
{
    MakeEntity(sds_buildlist(SDS_ARG_ENTITY_TYPE, NarrowToWide(TypeName).c_str(), 2, NarrowToWide(name).c_str(), 62,
                             color, 6, NarrowToWide(linetype).c_str(), SDS_LIST_END),
               *this);
}

bool CSdsLayer::Exists(const char* name)
{
    // The record's list is owned and freed here; a name with no LAYER record yields an empty list.
    const CSdsResBufOwner record(true, SearchTable(L"LAYER", NarrowToWide(name)));
    return !record.IsEmpty();
}

std::string CSdsLayer::GetName() const
{
    return GetEntityName(CSdsEntity::GetName());
}

bool CSdsLayer::IsCurrent() const
{
    return CompareText(GetName().c_str(), GetCurrentLayerName().c_str(), false) == 0;
}

int CSdsLayer::GetRawColor() const
{
    return GetShort(CSdsEntity::GetName(), 62);
}

int CSdsLayer::GetColor() const
{
    // The stored sign only carries the off state: an off layer stored as -5 answers 5.
    return std::abs(GetRawColor());
}

bool CSdsLayer::SetColor(int color)
{
    const CSdsResBufOwner list = EntGet();
    sds_resbuf* item = RequireItem(list, 62);
    const int stored = item->resval.rint;
    // The new colour takes the sign of the stored one. Stored -3 (off) with colour 7 stores -7;
    // stored -7 with colour 7 writes nothing and answers false.
    if (stored >= 0)
    {
        if (stored == color)
            return false;
        item->resval.rint = static_cast<short>(color);
    }
    else
    {
        if (-stored == color)
            return false;
        item->resval.rint = static_cast<short>(-color);
    }
    WriteBack(list);
    return true;
}

bool CSdsLayer::SetOn(bool on)
{
    const CSdsResBufOwner list = EntGet();
    sds_resbuf* item = RequireItem(list, 62);
    const int stored = item->resval.rint;
    const bool wasOn = stored >= 0;
    if (wasOn != on)
    {
        // Zero has no negative, so it cannot carry the off state: stored 5 with on false becomes
        // -5, but stored 0 raises.
        if (stored == 0)
            CSdsException::Throw(SDS_ERROR);
        item->resval.rint = static_cast<short>(-stored);
        WriteBack(list);
    }
    return wasOn;
}

std::string CSdsLayer::GetLinetype() const
{
    return GetText(CSdsEntity::GetName(), 6);
}

bool CSdsLayer::SetLinetype(const char* linetype)
{
    return SetText(CSdsEntity::GetName(), 6, linetype, COMPARE_NAME);
}

int CSdsLayer::GetLineweight() const
{
    return GetShortOr(CSdsEntity::GetName(), 370, -1);
}

bool CSdsLayer::SetLineweight(int lineweight)
{
    return SetShortOrAppend(CSdsEntity::GetName(), 370, lineweight, -1);
}

bool CSdsLayer::IsPlottable() const
{
    return GetShortOr(CSdsEntity::GetName(), 290, 1) != 0;
}

bool CSdsLayer::SetPlottable(bool plottable)
{
    const CSdsResBufOwner list = EntGet();
    if (sds_resbuf* item = list.FindItem(290))
    {
        // A missing 290 counts as plottable. The item is appended with 0 only when switching
        // plotting off, and never to an empty list.
        if ((item->resval.rint != 0) == plottable)
            return false;
        item->resval.rint = plottable ? 1 : 0;
    }
    else
    {
        if (plottable)
            return false;
        if (list.IsEmpty())
            CSdsException::Throw(SDS_ERROR);
        AppendItem(list.GetList(), NewShortItem(290, 0));
    }
    WriteBack(list);
    return true;
}

bool CSdsLayer::IsLocked() const
{
    return (GetShort(CSdsEntity::GetName(), 70) & 4) != 0;
}

bool CSdsLayer::SetLocked(bool locked)
{
    const CSdsResBufOwner list = EntGet();
    sds_resbuf* item = RequireItem(list, 70);
    // Bit 4 of group 70 is the lock and the other bits are kept: locking a record with flags 1
    // stores 5, and unlocking 5 stores 1.
    const bool wasLocked = (item->resval.rint & 4) != 0;
    item->resval.rint = static_cast<short>(locked ? (item->resval.rint | 4) : (item->resval.rint & ~4));
    WriteBack(list);
    return wasLocked;
}

void CSdsLayer::ListEntities(std::vector<CSdsEntityName>& out, bool onlyExisting) const
{
    out.clear();
    const std::string name = GetName();
    // a layer name is a pattern to the host: its wildcard characters are escaped
    const CSdsResBufOwner filter(true,
                                 sds_buildlist(8, NarrowToWide(EscapeWildcards(name).c_str()).c_str(), SDS_LIST_END));
    if (filter.IsEmpty())
        CSdsException::Throw(SDS_ERROR);
    CSdsAutoSelSet set(false);
    CSdsEntityName selected;
    // "X" scans the whole drawing with the layer filter. After ThrowUnlessFoundOrNone, SDS_ERROR
    // is left only for an empty selection.
    const int result = sds_ssget(L"X", nullptr, nullptr, filter.GetList(), selected);
    ThrowUnlessFoundOrNone(result);
    if (result == SDS_ERROR)
        return; // nothing on the layer
    set.Attach(selected);
    int32_t length = 0;
    const int counted = sds_sslength(set.GetName(), &length);
    if (counted != SDS_OK)
        CSdsException::Throw(counted);
    for (int32_t i = 0; i < length; ++i)
    {
        CSdsEntityName member;
        set.GetEntity(i, member);
        if (onlyExisting && !EntityExists(member))
            continue;
        // and each entity's own layer decides, whatever the host's pattern matching
        const CSdsResBufOwner list = GetEntityList(member);
        const sds_resbuf* layer = list.FindItem(8);
        // An entity whose list cannot be read is kept. One without a layer item, or on a layer of
        // another name (compared without case), is skipped.
        if (!list.IsEmpty() && (!layer || CompareText(ItemText(layer).c_str(), name.c_str(), false) != 0))
            continue;
        out.push_back(member);
    }
    set.Free(false);
}

void CSdsLayer::EraseEntities()
{
    std::vector<CSdsEntityName> entities;
    ListEntities(entities, false);
    for (const CSdsEntityName& name : entities)
    {
        CSdsEntity entity;
        // An empty type name is passed, and an entity the call does not open is left in place.
        if (OpenEntityOfType(name, "", entity))
            entity.Erase();
    }
}

void CSdsLayer::Erase()
{
    // The current layer moves to "0" first, so CLAYER never names the record erased below.
    if (IsCurrent())
        SetCurrentLayer("0");
    EraseEntities();
    // The record goes only after its entities.
    CSdsEntity::Erase();
}

std::string GetCurrentLayerName()
{
    return GetSysVarString(CSdsLayer::CurrentLayerVariable);
}

void SetCurrentLayer(const char* name)
{
    SetSysVarString(CSdsLayer::CurrentLayerVariable, name);
}
