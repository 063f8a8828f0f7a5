/*
 * Implements the entity wrapper and the free functions over bare entity names. Each works by
 * reading an entity's whole list with GetEntityList, finding groups by code, and writing a changed
 * list back through ModifyEntity. Setters edit the list in place and call WriteBack only when the
 * value differs, so an unchanged value costs no host write. Every host look-up here (sds_entget,
 * sds_entnext, sds_tblsearch, sds_handent) is asked once more when it answers none or SDS_ERROR.
 * The typed opens attach a wrapper only after the type group matches.
 */
#include "SdsEntity.h"

#include <cstring>

#include "SdsException.h"
#include "SdsHostQueries.h"
#include "SdsInput.h"
#include "TextUtilities.h"

namespace
{
// A null text pointer reads as the empty string.
std::string ItemText(const sds_resbuf* item)
{
    return ConvertWideToNarrow(item->resval.rstring ? item->resval.rstring : L"");
}

// Raises SDS_ERROR for a missing group, so callers use the result without a null check.
sds_resbuf* RequireItem(const CSdsResBufOwner& list, int code)
{
    sds_resbuf* item = list.FindItem(code);
    if (!item)
        CSdsException::Throw(SDS_ERROR);
    return item;
}

std::string ReadText(const sds_name name, int code)
{
    const CSdsResBufOwner list = GetEntityList(name);
    return ItemText(RequireItem(list, code));
}

// There is no empty-list check here: callers reach it only after a required group was found or the
// list was checked for emptiness.
void WriteBack(const CSdsResBufOwner& list)
{
    const int result = ModifyEntity(list.GetList(), 1);
    if (result != SDS_OK)
        CSdsException::Throw(result);
}

// Replaces a text item with a new host copy unless it already holds the text
// in any letter case; answers whether the list changed.
bool ReplaceText(const CSdsResBufOwner& list, int code, const char* text)
{
    sds_resbuf* item = RequireItem(list, code);
    const CSdsWideText wide = NarrowToWide(text);
    // Compared in any letter case: setting layer "wall" on an entity on "WALL" answers false and
    // writes nothing.
    if (CompareWideText(item->resval.rstring, wide, false) == 0)
        return false;
    // the new copy first: the item must never point at freed text
    wchar_t* copy = AllocWideText(wide.str().size());
    if (!copy)
        CSdsException::Throw(SDS_ERROR);
    CopyWideText(copy, wide);
    FreeWideText(item->resval.rstring);
    item->resval.rstring = copy;
    return true;
}

bool SetText(const sds_name name, int code, const char* text)
{
    const CSdsResBufOwner list = GetEntityList(name);
    if (!ReplaceText(list, code, text))
        return false;
    WriteBack(list);
    return true;
}

// The group 0 text, or an empty string when the list has no group 0.
std::string TypeOf(const CSdsResBufOwner& list)
{
    const sds_resbuf* type = list.FindItem(0);
    return type ? ItemText(type) : std::string();
}
} // namespace

void CSdsEntity::Reset()
{
    m_name = CSdsEntityName();
}

void CSdsEntity::Erase()
{
    const int result = sds_entdel(m_name);
    if (result != SDS_OK)
        CSdsException::Throw(result);
    Reset();
}

CSdsResBufOwner CSdsEntity::EntGet() const
{
    return GetEntityList(m_name);
}

std::string CSdsEntity::GetHandle() const
{
    const CSdsResBufOwner list = EntGet();
    // Group 5 wins whenever it is present, whatever the object's type.
    if (const sds_resbuf* handle = list.FindItem(5))
        return ItemText(handle);
    const sds_resbuf* dimHandle = list.FindItem(105);
    // Without group 5, only a DIMSTYLE record that has group 105 yields a handle; any other
    // object, or a DIMSTYLE lacking 105, raises SDS_ERROR.
    if (!dimHandle || CompareText(TypeOf(list).c_str(), "DIMSTYLE", false) != 0)
        CSdsException::Throw(SDS_ERROR);
    return ItemText(dimHandle);
}

std::string CSdsEntity::GetLayer() const
{
    return GetEntityLayer(m_name);
}

bool CSdsEntity::SetLayer(const char* layer)
{
    return SetEntityLayer(m_name, layer);
}

void CSdsEntity::ListFollowing(std::vector<CSdsEntityName>& out) const
{
    // Cleared first, so out holds only names from this walk, whatever ThrowUnlessFoundOrNone makes
    // of the final code.
    out.clear();
    CSdsEntityName current = m_name;
    CSdsEntityName next;
    int result;
    // Each step starts from the name just found, so the walk follows sds_entnext's order until it
    // stops answering SDS_OK.
    while ((result = EntityAfter(current, next)) == SDS_OK)
    {
        out.push_back(next);
        current = next;
    }
    ThrowUnlessFoundOrNone(result);
}

CSdsResBufOwner GetEntityList(const sds_name name)
{
    // Copied into a held name, so a null pointer reaches the host as the empty two-word name.
    const CSdsEntityName held(name);
    sds_resbuf* list = sds_entget(held);
    // A null answer is asked once more, because a failed read and a missing object look alike.
    if (!list)
        list = sds_entget(held);
    return CSdsResBufOwner(true, list);
}

int EntityAfter(const sds_name current, sds_name next)
{
    const int result = sds_entnext(current, next);
    // Only SDS_ERROR is retried; any other code is returned as the first call gave it.
    return result == SDS_ERROR ? sds_entnext(current, next) : result;
}

sds_resbuf* SearchTable(const wchar_t* table, const wchar_t* name)
{
    sds_resbuf* record = sds_tblsearch(table, name, 0);
    return record ? record : sds_tblsearch(table, name, 0);
}

bool OpenEntityOfType(const sds_name name, const char* typeName, CSdsEntity& wrapper)
{
    const CSdsResBufOwner list = GetEntityList(name);
    if (list.IsEmpty())
        return false;
    // A null or empty type name skips the check and accepts any object that reads.
    if (typeName && *typeName)
    {
        const sds_resbuf* type = list.FindItem(0);
        if (!type || ItemText(type) != typeName)
            return false;
    }
    wrapper.SetName(name);
    return true;
}

bool OpenSelectedEntity(const sds_name name, const char* typeName, CSdsEntity& wrapper)
{
    CSdsResBufOwner list = GetEntityList(name);
    // GetEntityList already asks twice, so an empty answer here has cost up to four sds_entget
    // calls before it raises.
    if (list.IsEmpty())
        list = GetEntityList(name);
    if (list.IsEmpty())
        CSdsException::Throw(SDS_ERROR);
    const sds_resbuf* type = list.FindItem(0);
    // This is an exact, case-sensitive match against group 0, and typeName must not be null here,
    // unlike in OpenEntityOfType.
    if (!type || ItemText(type) != typeName)
        return false;
    wrapper.SetName(name);
    return true;
}

bool OpenEntityByHandle(const char* handle, const char* typeName, CSdsEntity& wrapper)
{
    CSdsEntityName name;
    int result = sds_handent(NarrowToWide(handle), name);
    if (result == SDS_ERROR)
        result = sds_handent(NarrowToWide(handle), name);
    // A code other than SDS_OK after the retry goes to ThrowUnlessFoundOrNone; when that returns,
    // the handle counts as not found.
    if (result != SDS_OK)
    {
        ThrowUnlessFoundOrNone(result);
        return false;
    }
    return OpenEntityOfType(name, typeName, wrapper);
}

bool FindTableRecord(const char* recordName, const char* tableName, CSdsEntity& wrapper)
{
    const CSdsResBufOwner record(true, SearchTable(NarrowToWide(tableName), NarrowToWide(recordName)));
    // Group -1 of the table record carries its entity name; a record without one answers false.
    const sds_resbuf* name = record.FindItem(-1);
    if (!name)
        return false;
    wrapper.SetName(name->resval.rlname);
    return true;
}

int EraseAskingOnceMore(const sds_name name)
{
    const int result = sds_entdel(name);
    return result == SDS_OK ? result : sds_entdel(name);
}

bool EraseIfPresent(const sds_name name)
{
    // Both words zero is a name never made, so the host is not asked; name must point at two
    // words.
    if (name[0] == 0 && name[1] == 0)
        return true; // never made
    // The entity counts as gone only when two reads in a row, each already asked twice by
    // GetEntityList, find nothing.
    if (!EntityExists(name) && !EntityExists(name))
        return true;
    // a helper left would stay in the user's drawing for good: its erasure
    // is asked up to three times, past a host that refuses twice
    return EraseAskingOnceMore(name) == SDS_OK || sds_entdel(name) == SDS_OK;
}

bool EntityExists(const sds_name name)
{
    return !GetEntityList(name).IsEmpty();
}

std::string GetEntityType(const sds_name name)
{
    return ReadText(name, 0);
}

std::string GetEntityLayer(const sds_name name)
{
    return ReadText(name, 8);
}

bool SetEntityLayer(const sds_name name, const char* layer)
{
    return SetText(name, 8, layer);
}

std::string GetEntityName(const sds_name name)
{
    return ReadText(name, 2);
}

bool SetEntityName(const sds_name name, const char* text)
{
    return SetText(name, 2, text);
}

double GetEntityThickness(const sds_name name)
{
    const CSdsResBufOwner list = GetEntityList(name);
    const sds_resbuf* item = list.FindItem(39);
    // A missing group 39 reads as 0.0.
    return item ? item->resval.rreal : 0.0;
}

bool SetEntityThickness(const sds_name name, double thickness)
{
    const CSdsResBufOwner list = GetEntityList(name);
    if (sds_resbuf* item = list.FindItem(39))
    {
        // With a present 2.0 and a wanted 2.0 + 1e-12, the values count as equal and nothing is
        // written.
        if (ValuesEqual(item->resval.rreal, thickness, 1e-11))
            return false;
        item->resval.rreal = thickness;
    }
    else
    {
        // With no group 39 the entity already reads as thickness 0, so a near-zero value appends
        // nothing and answers false.
        if (IsNearZero(thickness, 1e-11))
            return false;
        // Checked before the item is made, so this throw leaves nothing allocated.
        if (list.IsEmpty())
            CSdsException::Throw(SDS_ERROR);
        sds_resbuf* added = NewZeroedItem(39);
        added->resval.rreal = thickness;
        AppendItem(list.GetList(), added);
    }
    WriteBack(list);
    return true;
}

CSdsVector GetEntityExtrusion(const sds_name name)
{
    const CSdsResBufOwner list = GetEntityList(name);
    const double* p = RequireItem(list, 210)->resval.rpoint;
    return CSdsVector(p[0], p[1], p[2]);
}

bool SetEntityExtrusion(const sds_name name, const CSdsVector& extrusion)
{
    const CSdsResBufOwner list = GetEntityList(name);
    double* p = RequireItem(list, 210)->resval.rpoint;
    // The points are compared as a whole; only a difference writes all three coordinates and the
    // list back.
    if (PointsEqual(CSdsVector(p[0], p[1], p[2]), extrusion))
        return false;
    p[0] = extrusion.x;
    p[1] = extrusion.y;
    p[2] = extrusion.z;
    WriteBack(list);
    return true;
}
