/*
 * Reads and writes single groups of an entity's list by group code, builds new list items, and
 * makes entities from assembled lists. Each getter fetches the whole list with GetEntityList; the
 * plain form raises SDS_ERROR for a missing group and the Or form returns the caller's fallback.
 * Each setter takes one path: fetch the list, find the item, compare it to the wanted value, store
 * the value, then WriteBack. It answers false, with no host write, when the value already matches.
 * The OrAppend setters treat an absent group as holding the fallback and append a new item only
 * for a different value.
 */
#include "SdsEntityProperties.h"

#include "SdsException.h"
#include "SdsHostQueries.h"
#include "SdsInput.h"
#include "TextUtilities.h"

namespace SdsProperties
{

sds_resbuf* RequireItem(const CSdsResBufOwner& list, int code)
{
    sds_resbuf* item = list.FindItem(code);
    if (!item)
        CSdsException::Throw(SDS_ERROR);
    return item;
}

void WriteBack(const CSdsResBufOwner& list)
{
    // An empty list raises SDS_ERROR before the host is asked to modify anything.
    if (list.IsEmpty())
        CSdsException::Throw(SDS_ERROR);
    const int result = ModifyEntity(list.GetList(), 1);
    if (result != SDS_OK)
        CSdsException::Throw(result);
}

void MoveTextPoints(const CSdsResBufOwner& list, const CSdsVector& displacement)
{
    // Both points are required before either moves, so a list lacking group 11 raises with nothing
    // changed.
    sds_resbuf* insertion = RequireItem(list, 10);
    sds_resbuf* alignment = RequireItem(list, 11);
    StorePoint(insertion, ItemPoint(insertion) + displacement);
    const CSdsVector aligned = ItemPoint(alignment);
    // A zero alignment point stays zero: insertion (1,2,0) with alignment (0,0,0), moved by
    // (5,0,0), gives insertion (6,2,0) and alignment still (0,0,0).
    if (!aligned.IsZero())
        StorePoint(alignment, aligned + displacement);
    WriteBack(list);
}

std::string ItemText(const sds_resbuf* item)
{
    return ConvertWideToNarrow(item->resval.rstring ? item->resval.rstring : L"");
}

CSdsVector ItemPoint(const sds_resbuf* item)
{
    return CSdsVector(item->resval.rpoint[0], item->resval.rpoint[1], item->resval.rpoint[2]);
}

void StoreText(sds_resbuf* item, const char* text)
{
    // A null text is stored as the empty string.
    const CSdsWideText wide = NarrowToWide(text ? text : "");
    // the new copy first: the item must never point at freed text
    wchar_t* copy = AllocWideText(wide.str().size());
    if (!copy)
        CSdsException::Throw(SDS_ERROR);
    CopyWideText(copy, wide);
    FreeWideText(item->resval.rstring);
    item->resval.rstring = copy;
}

void StorePoint(sds_resbuf* item, const CSdsVector& point)
{
    item->resval.rpoint[0] = point.x;
    item->resval.rpoint[1] = point.y;
    item->resval.rpoint[2] = point.z;
}

bool TextsEqual(const wchar_t* present, const char* wanted, TextComparison comparison)
{
    const CSdsWideText wide = NarrowToWide(wanted ? wanted : "");
    // Only COMPARE_EXACT compares letter case; any other comparison ignores it, and a null present
    // or wanted text counts as empty.
    return CompareWideText(present ? present : L"", wide, comparison == COMPARE_EXACT) == 0;
}

namespace
{
sds_resbuf* NewItem(int code)
{
    return NewZeroedItem(code);
}

// Appends the item, releasing it when the list cannot take it.
void Append(const CSdsResBufOwner& list, sds_resbuf* item)
{
    // The item is released before the throw, so it does not outlive the failed append.
    if (list.IsEmpty())
    {
        ReleaseResBufList(item);
        CSdsException::Throw(SDS_ERROR);
    }
    AppendItem(list.GetList(), item);
}
} // namespace

sds_resbuf* NewTextItem(int code, const char* text)
{
    sds_resbuf* item = NewItem(code);
    // If storing the text throws, the half-built item is released before the exception passes on.
    try
    {
        StoreText(item, text);
    }
    catch (...)
    {
        ReleaseResBufList(item);
        throw;
    }
    return item;
}

sds_resbuf* NewShortItem(int code, int value)
{
    sds_resbuf* item = NewItem(code);
    // Narrowed to short, so a value outside -32768..32767 is not kept as given.
    item->resval.rint = static_cast<short>(value);
    return item;
}

sds_resbuf* NewRealItem(int code, double value)
{
    sds_resbuf* item = NewItem(code);
    item->resval.rreal = value;
    return item;
}

sds_resbuf* NewPointItem(int code, const CSdsVector& point)
{
    sds_resbuf* item = NewItem(code);
    StorePoint(item, point);
    return item;
}

sds_resbuf* NewNameItem(int code, const sds_name name)
{
    sds_resbuf* item = NewItem(code);
    // A null name yields an item holding two zero words.
    const CSdsEntityName held(name);
    item->resval.rlname[0] = held.words[0];
    item->resval.rlname[1] = held.words[1];
    return item;
}

std::string GetText(const sds_name name, int code)
{
    const CSdsResBufOwner list = GetEntityList(name);
    return ItemText(RequireItem(list, code));
}

std::string GetTextOr(const sds_name name, int code, const char* fallback)
{
    const CSdsResBufOwner list = GetEntityList(name);
    const sds_resbuf* item = list.FindItem(code);
    // The fallback is used only when the group is absent; a present group's text is returned even
    // when it is empty.
    return item ? ItemText(item) : std::string(fallback);
}

int GetShort(const sds_name name, int code)
{
    const CSdsResBufOwner list = GetEntityList(name);
    return RequireItem(list, code)->resval.rint;
}

int GetShortOr(const sds_name name, int code, int fallback)
{
    const CSdsResBufOwner list = GetEntityList(name);
    const sds_resbuf* item = list.FindItem(code);
    return item ? item->resval.rint : fallback;
}

double GetReal(const sds_name name, int code)
{
    const CSdsResBufOwner list = GetEntityList(name);
    return RequireItem(list, code)->resval.rreal;
}

double GetRealOr(const sds_name name, int code, double fallback)
{
    const CSdsResBufOwner list = GetEntityList(name);
    const sds_resbuf* item = list.FindItem(code);
    return item ? item->resval.rreal : fallback;
}

CSdsVector GetPoint(const sds_name name, int code)
{
    const CSdsResBufOwner list = GetEntityList(name);
    return ItemPoint(RequireItem(list, code));
}

bool SetText(const sds_name name, int code, const char* text, TextComparison comparison)
{
    const CSdsResBufOwner list = GetEntityList(name);
    sds_resbuf* item = RequireItem(list, code);
    // Equal text under the given comparison answers false and skips both the store and the host
    // write.
    if (TextsEqual(item->resval.rstring, text, comparison))
        return false;
    StoreText(item, text);
    WriteBack(list);
    return true;
}

bool SetShort(const sds_name name, int code, int value)
{
    const CSdsResBufOwner list = GetEntityList(name);
    sds_resbuf* item = RequireItem(list, code);
    if (item->resval.rint == value)
        return false;
    item->resval.rint = static_cast<short>(value);
    WriteBack(list);
    return true;
}

bool SetReal(const sds_name name, int code, double value)
{
    const CSdsResBufOwner list = GetEntityList(name);
    sds_resbuf* item = RequireItem(list, code);
    if (ValuesEqual(item->resval.rreal, value, 1e-11))
        return false;
    item->resval.rreal = value;
    WriteBack(list);
    return true;
}

bool SetAngle(const sds_name name, int code, double value)
{
    const CSdsResBufOwner list = GetEntityList(name);
    sds_resbuf* item = RequireItem(list, code);
    // AnglesEqual, not ValuesEqual, decides whether the angle changed.
    if (AnglesEqual(item->resval.rreal, value))
        return false;
    item->resval.rreal = value;
    WriteBack(list);
    return true;
}

bool SetPoint(const sds_name name, int code, const CSdsVector& point)
{
    const CSdsResBufOwner list = GetEntityList(name);
    sds_resbuf* item = RequireItem(list, code);
    if (PointsEqual(ItemPoint(item), point))
        return false;
    StorePoint(item, point);
    WriteBack(list);
    return true;
}

bool SetTextOrAppend(const sds_name name, int code, const char* text, const char* fallback, TextComparison comparison)
{
    const CSdsResBufOwner list = GetEntityList(name);
    if (sds_resbuf* item = list.FindItem(code))
    {
        if (TextsEqual(item->resval.rstring, text, comparison))
            return false;
        StoreText(item, text);
    }
    else
    {
        // An absent group is taken to hold the fallback. With the group absent, fallback "BYLAYER"
        // and text "bylayer" under a case-ignoring comparison, nothing is appended and the answer
        // is false.
        if (TextsEqual(NarrowToWide(fallback), text, comparison))
            return false;
        Append(list, NewTextItem(code, text));
    }
    WriteBack(list);
    return true;
}

bool SetShortOrAppend(const sds_name name, int code, int value, int fallback)
{
    const CSdsResBufOwner list = GetEntityList(name);
    if (sds_resbuf* item = list.FindItem(code))
    {
        if (item->resval.rint == value)
            return false;
        item->resval.rint = static_cast<short>(value);
    }
    else
    {
        // With the group absent, fallback 0 and value 0 answer false without appending.
        if (value == fallback)
            return false;
        Append(list, NewShortItem(code, value));
    }
    WriteBack(list);
    return true;
}

bool SetRealOrAppend(const sds_name name, int code, double value, double fallback)
{
    const CSdsResBufOwner list = GetEntityList(name);
    if (sds_resbuf* item = list.FindItem(code))
    {
        if (ValuesEqual(item->resval.rreal, value, 1e-11))
            return false;
        item->resval.rreal = value;
    }
    else
    {
        // An absent real counts as the fallback, within the same 1e-11 relative tolerance used for
        // a present one.
        if (ValuesEqual(value, fallback, 1e-11))
            return false;
        Append(list, NewRealItem(code, value));
    }
    WriteBack(list);
    return true;
}

void MakeEntity(sds_resbuf* list, CSdsEntity& wrapper)
{
    // Ownership is taken at once, so the list is released on every path, including the throws
    // below.
    const CSdsResBufOwner owned(true, list);
    if (owned.IsEmpty())
        CSdsException::Throw(SDS_ERROR);
    CSdsEntityName made;
    // The wrapper is named only after sds_entmakex answers SDS_OK; a failure raises with the
    // host's code and leaves the wrapper unchanged.
    const int result = sds_entmakex(owned.GetList(), made);
    if (result != SDS_OK)
        CSdsException::Throw(result);
    wrapper.SetName(made);
}

} // namespace SdsProperties
