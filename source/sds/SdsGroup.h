// A GROUP object: entities the host selects together. The drawing files its
// groups in the "ACAD_GROUP" entry of the named-object dictionary.
#pragma once

#include <string>
#include <vector>

#include "SdsEntity.h"

class CSdsSelSet;

class CSdsGroup : public CSdsEntity
{
public:
    static constexpr const char* TypeName = "GROUP";

    // A group of the set's members, in index order, filed in "ACAD_GROUP"
    // (unless the host filed it itself) under its name when it is named, else
    // under an anonymous key "*A<n>". A refusal leaves the wrapper empty and no
    // group behind.
    void Create(const CSdsSelSet& selSet, const char* name, const char* description, bool unnamed, bool selectable);

    // Adds the members still in the drawing to the given empty set; the caller frees it.
    void GetMembers(CSdsSelSet& selSet) const;
    // Compares the member names directly; no host set is made.
    bool Contains(const sds_name entity) const;
    void ListEntities(std::vector<CSdsEntityName>& out) const;
    // Appends a member, even one already there.
    void Add(const sds_name entity);
    // Removes the first item naming the entity; nothing is written when none does.
    void Remove(const sds_name entity);

    // Missing groups raise SDS_ERROR; the description is compared exactly.
    std::string GetDescription() const;
    bool SetDescription(const char* description);
    bool IsSelectable() const;
    bool SetSelectable(bool selectable);
    bool IsUnnamed() const;
    bool SetUnnamed(bool unnamed);
};

// The group filed under exactly that name (letter case counts).
bool FindGroupByName(const char* name, sds_name group);
// Every group filed in "ACAD_GROUP", in dictionary order.
void ListGroupObjects(std::vector<CSdsEntityName>& out);
// Whether some (3) item of the list holds the name, in any letter case.
bool HasKeyItem(const sds_resbuf* list, const char* name);
