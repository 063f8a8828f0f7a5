// The base of every wrapper over a host entity or table record. A wrapper names
// its object by the host's entity name and never owns it: destroying a wrapper
// leaves the drawing alone. Host failures raise CSdsException with the host's
// code; data that is needed and missing raises it with SDS_ERROR. Open, find
// and exists operations answer false instead.
#pragma once

#include <string>
#include <vector>

#include "SdsEntityName.h"
#include "SdsResBuf.h"
#include "SdsVector.h"

class CSdsEntity
{
public:
    // The DXF type a typed open requires; empty accepts any object.
    static constexpr const char* TypeName = "";

    CSdsEntity() = default;
    CSdsEntity(const CSdsEntity& other) = default;
    CSdsEntity& operator=(const CSdsEntity& other) = default;
    virtual ~CSdsEntity() = default;

    // Forgets the object; nothing happens in the host.
    virtual void Reset();
    // Deletes the object from the drawing and forgets it; a refusal raises
    // with the host's code and the wrapper keeps the name.
    virtual void Erase();

    const SdsNameWord* GetName() const { return m_name; }
    // For the open, find and create operations.
    void SetName(const sds_name name) { m_name = CSdsEntityName(name); }

    // The object's whole list, owned by the returned holder (empty when the
    // host gives none). Move the holder on to keep the list.
    CSdsResBufOwner EntGet() const;

    // Group 5; a DIMSTYLE record without one has its handle in group 105.
    std::string GetHandle() const;
    std::string GetLayer() const;
    bool SetLayer(const char* layer);

    // Every name that sds_entnext yields after this object.
    void ListFollowing(std::vector<CSdsEntityName>& out) const;

private:
    CSdsEntityName m_name;
};

// The whole list of a bare name, owned by the returned holder.
CSdsResBufOwner GetEntityList(const sds_name name);

// Attaching; the wrapper changes only when the answer is true.
bool OpenEntityOfType(const sds_name name, const char* typeName, CSdsEntity& wrapper);
bool OpenEntityByHandle(const char* handle, const char* typeName, CSdsEntity& wrapper);
// Opens an entity a selection holds when it is of the type (false for one of
// another type). Such an entity always reads: one that reads as none, even
// asked once more, is a look-up the host failed, which raises rather than
// pass the entity by.
bool OpenSelectedEntity(const sds_name name, const char* typeName, CSdsEntity& wrapper);
bool FindTableRecord(const char* recordName, const char* tableName, CSdsEntity& wrapper);
bool EntityExists(const sds_name name);
// sds_entdel (erasing, or bringing back what is erased), asked once more
// when the host refuses: a refusal may pass. The host's last answer.
int EraseAskingOnceMore(const sds_name name);
// Erases a helper entity of our own unless it is gone already (an erased one
// would be brought back). A look-up the host fails answers "gone" as well,
// and a host may fail twice: the look-up is asked again before the entity
// counts as gone, and the erasure up to three times. False when it stays in
// the drawing.
bool EraseIfPresent(const sds_name name);

// A real host answers none alike for a look-up that failed and for one that
// found nothing. The look-ups here (GetEntityList and those built on it, the
// handle and table searches, these two) ask once more before they take none
// for none: a failed read then costs one call, where taken for a miss it would
// leave an object half made, an entity left behind or defaults written over
// what the drawing holds.
// A look-up of what must be there (a record read a moment before, the owner
// a label names) asks its whole way again, twice, before it takes none for
// none: each of its calls asks once more already, and a host may fail that
// one as well. True at the first ask that finds it.
template <class TLookUp>
bool FoundAskingAgain(TLookUp lookUp)
{
    return lookUp() || lookUp() || lookUp();
}
// sds_entnext (a null current asks for the drawing's first entity).
int EntityAfter(const sds_name current, sds_name next);
// sds_tblsearch without the next flag; the list is the caller's.
sds_resbuf* SearchTable(const wchar_t* table, const wchar_t* name);

// Typed fronts: the wrapper class's own TypeName decides the type (or table).
template <class TWrapper>
bool OpenTyped(const sds_name name, TWrapper& wrapper)
{
    return OpenEntityOfType(name, TWrapper::TypeName, wrapper);
}

template <class TWrapper>
bool OpenTypedByHandle(const char* handle, TWrapper& wrapper)
{
    return OpenEntityByHandle(handle, TWrapper::TypeName, wrapper);
}

template <class TWrapper>
bool FindTypedRecord(const char* recordName, TWrapper& wrapper)
{
    return FindTableRecord(recordName, TWrapper::TypeName, wrapper);
}

// Properties of a bare name. Texts are compared without regard to case, reals
// with a relative tolerance of 1e-11; a setter answers whether it wrote.
std::string GetEntityType(const sds_name name);
std::string GetEntityLayer(const sds_name name);
bool SetEntityLayer(const sds_name name, const char* layer);
std::string GetEntityName(const sds_name name);
bool SetEntityName(const sds_name name, const char* text);
double GetEntityThickness(const sds_name name);
bool SetEntityThickness(const sds_name name, double thickness);
CSdsVector GetEntityExtrusion(const sds_name name);
bool SetEntityExtrusion(const sds_name name, const CSdsVector& extrusion);
