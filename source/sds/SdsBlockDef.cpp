/*
 * Builds block definitions through the host's entity-making calls: a BLOCK header, then each
 * member entity, then an ENDBLK. Create and CreateFromLists share one path. BeginDefinition opens
 * the definition with sds_entmakex, each member is made with sds_entmake, and EndDefinition closes
 * it and reads back the name the host chose. Any failure after the header is made runs
 * CancelOpenDefinition before the exception moves on, since the host keeps the definition open
 * across calls. The property accessors work on the header record the wrapper holds once
 * EndDefinition has stored it.
 */
#include "SdsBlockDef.h"

#include <cstring>

#include "SdsEntityProperties.h"
#include "SdsException.h"
#include "SdsInput.h"
#include "SdsSelSet.h"
#include "TextUtilities.h"

using namespace SdsProperties;

namespace
{
// True for a group 102 item whose text matches, compared as a name, so the markers match without
// regard to case.
bool IsMarker(const sds_resbuf* item, const char* text)
{
    return item->restype == 102 && TextsEqual(item->resval.rstring, text, COMPARE_NAME);
}

// Unlinks and releases the run from the first extension-dictionary opening
// item to the next closing one; without a closing item nothing changes.
void StripExtensionDictionary(sds_resbuf* list)
{
    // beforeOpen trails item by one so that the run's predecessor can be relinked. For A,
    // {ACAD_XDICTIONARY, X, }, B the list becomes A, B and the three run items are released.
    sds_resbuf* beforeOpen = nullptr;
    for (sds_resbuf* item = list; item; beforeOpen = item, item = item->rbnext)
    {
        if (!IsMarker(item, "{ACAD_XDICTIONARY"))
            continue;
        for (sds_resbuf* close = item->rbnext; close; close = close->rbnext)
        {
            if (!IsMarker(close, "}"))
                continue;
            if (!beforeOpen)
                return; // the head never opens a run
            beforeOpen->rbnext = close->rbnext;
            close->rbnext = nullptr;
            ReleaseResBufList(item);
            return;
        }
        // Only the first opening marker is looked at; with no closing item after it the list is
        // left whole.
        return;
    }
}

// Adds one member to the definition the host has open; any answer but SDS_OK is raised as an
// exception.
void MakeMember(const sds_resbuf* list)
{
    const int result = sds_entmake(list);
    if (result != SDS_OK)
        CSdsException::Throw(result);
}
} // namespace

void CSdsBlockDef::BeginDefinition(const CSdsVector& basePoint, const char* name, const char* description,
                                   const char* layerName, CSdsEntityName& header)
{
    const double base[3] = {basePoint.x, basePoint.y, basePoint.z};
    // Only the exact name "*" sets bit 1 of group 70. A null name counts as empty, and "*BL"
    // leaves the flags 0.
    const int flags = std::strcmp(name ? name : "", "*") == 0 ? 1 : 0;
    // Group 3 repeats the name and group 1 is empty; a list that cannot be built raises SDS_ERROR
    // before anything is made.
    const CSdsResBufOwner list(true, sds_buildlist(SDS_ARG_ENTITY_TYPE, NarrowToWide(TypeName).c_str(), 8,
                                                   NarrowToWide(layerName).c_str(), 2, NarrowToWide(name).c_str(), 70,
                                                   flags, 10, base, 3, NarrowToWide(name).c_str(), 1, L"", 4,
                                                   NarrowToWide(description).c_str(), SDS_LIST_END));
    if (list.IsEmpty())
        CSdsException::Throw(SDS_ERROR);
    // Made with sds_entmakex so the header's entity name comes back in header. A failure here
    // raises before the callers' try blocks, so it runs no cancel.
    const int result = sds_entmakex(list.GetList(), header);
    if (result != SDS_OK)
        CSdsException::Throw(result);
}

std::string CSdsBlockDef::EndDefinition(const CSdsEntityName& header)
{
    const CSdsResBufOwner end(true, sds_buildlist(SDS_ARG_ENTITY_TYPE, L"ENDBLK", SDS_LIST_END));
    if (end.IsEmpty())
        CSdsException::Throw(SDS_ERROR);
    // SDS_KEYWORD counts as success for the end, as it does for the name read below.
    const int ended = sds_entmake(end.GetList());
    if (ended != SDS_OK && ended != SDS_KEYWORD)
        CSdsException::Throw(ended);
    // One wider than SDS_INPUT_MAX and zero-filled, so the text read stays terminated.
    wchar_t buffer[SDS_INPUT_MAX + 1] = {0};
    const int read = GetInputText(buffer, SDS_INPUT_MAX);
    if (read != SDS_OK && read != SDS_KEYWORD)
    {
        // the block is there, but without its name nobody can insert it
        sds_entdel(header);
        CSdsException::Throw(read);
    }
    // The wrapper takes the header only once the name was read, so later property calls work on
    // the finished block.
    CSdsEntity::SetName(header);
    return ConvertWideToNarrow(buffer);
}

std::string CSdsBlockDef::Create(const CSdsSelSet& selSet, const CSdsVector& basePoint, const char* name,
                                 const char* description, const char* layerName, bool stripExtensionDictionaries)
{
    CSdsEntityName header;
    // Outside the try, so a header that fails to be made raises without the cancel below.
    BeginDefinition(basePoint, name, description, layerName, header);
    try
    {
        if (!selSet.IsEmpty())
        {
            const int length = selSet.GetLength();
            for (int i = 0; i < length; ++i)
            {
                CSdsEntityName member;
                selSet.GetEntity(i, member);
                // A member the set holds has a list; one that reads as none
                // even when asked once more fails the block, which made
                // without it would be an object short of its outline.
                const CSdsResBufOwner list = GetEntityList(member);
                if (list.IsEmpty())
                    CSdsException::Throw(SDS_ERROR);
                // Stripping edits the fetched copy only; the member in the drawing keeps its
                // dictionary.
                if (stripExtensionDictionaries)
                    StripExtensionDictionary(list.GetList());
                MakeMember(list.GetList());
            }
        }
        return EndDefinition(header);
    }
    catch (...)
    {
        // Every failure after the header, including one from EndDefinition, closes the open
        // definition before the exception goes on.
        CancelOpenDefinition();
        throw;
    }
}

std::string CSdsBlockDef::CreateFromLists(const std::vector<CSdsResBufOwner>& lists, int count,
                                          const CSdsVector& basePoint, const char* name, const char* description,
                                          const char* layerName)
{
    // count must lie in 0..lists.size(); 0 gives a block without members.
    if (count < 0 || static_cast<size_t>(count) > lists.size())
        CSdsException::Throw(SDS_ERROR);
    CSdsEntityName header;
    BeginDefinition(basePoint, name, description, layerName, header);
    try
    {
        for (int i = 0; i < count; ++i)
            MakeMember(lists[i].GetList());
        return EndDefinition(header);
    }
    catch (...)
    {
        CancelOpenDefinition();
        throw;
    }
}

void CSdsBlockDef::CancelOpenDefinition()
{
    // A definition left open would take the next entities made into it.
    // The cancel's answer says nothing (a host answers it alike whether a
    // definition was open or not), and one the host refused is no cancel:
    // it is asked twice, which costs nothing where the first went through.
    sds_entmake(nullptr);
    sds_entmake(nullptr);
}

bool CSdsBlockDef::Exists(const char* name)
{
    // Looks the name up in the BLOCK table; no record means no such block.
    const CSdsResBufOwner record(true, SearchTable(L"BLOCK", NarrowToWide(name)));
    return !record.IsEmpty();
}

CSdsVector CSdsBlockDef::GetBasePoint() const
{
    return GetPoint(GetName(), 10);
}
bool CSdsBlockDef::SetBasePoint(const CSdsVector& point)
{
    return SetPoint(GetName(), 10, point);
}
int CSdsBlockDef::GetFlags() const
{
    return GetShort(GetName(), 70);
}
bool CSdsBlockDef::SetFlags(int flags)
{
    return SetShort(GetName(), 70, flags);
}
std::string CSdsBlockDef::GetDescription() const
{
    return GetTextOr(GetName(), 4, "");
}
bool CSdsBlockDef::SetName(const char* name)
{
    return SetEntityName(GetName(), name);
}

void CSdsBlockDef::ListEntities(std::vector<CSdsEntityName>& out) const
{
    ListFollowing(out);
}

bool CSdsBlockDef::ContainsInserts() const
{
    // Stops at the first entity that opens as an INSERT.
    std::vector<CSdsEntityName> entities;
    ListEntities(entities);
    for (const CSdsEntityName& entity : entities)
    {
        CSdsEntity insert;
        if (OpenEntityOfType(entity, "INSERT", insert))
            return true;
    }
    return false;
}

void CSdsBlockDef::MakeAnonymous(bool recursive)
{
    // Nested blocks are renamed depth first, before this header. An insert whose block record
    // cannot be found raises SDS_ERROR.
    if (recursive)
    {
        std::vector<CSdsEntityName> entities;
        ListEntities(entities);
        for (const CSdsEntityName& entity : entities)
        {
            CSdsEntity insert;
            if (!OpenEntityOfType(entity, "INSERT", insert))
                continue;
            CSdsBlockDef nested;
            if (!FindTableRecord(GetEntityName(entity).c_str(), TypeName, nested))
                CSdsException::Throw(SDS_ERROR);
            nested.MakeAnonymous(true);
        }
    }
    // The same "*BL" name that Create is given for an anonymous block.
    SetEntityName(GetName(), "*BL");
}
