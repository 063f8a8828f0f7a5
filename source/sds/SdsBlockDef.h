// A block definition, held by the entity name of its BLOCK header record.
#pragma once

#include <string>
#include <vector>

#include "SdsEntity.h"

class CSdsSelSet;

class CSdsBlockDef : public CSdsEntity
{
public:
    static constexpr const char* TypeName = "BLOCK";

    // Defines a block holding copies of the set's members and answers the
    // name the host finally gave it ("*BL" and "*" ask for an anonymous
    // name). With strip, the copies leave out their extension dictionaries.
    // The members stay in the drawing. The wrapper then holds the header.
    std::string Create(const CSdsSelSet& selSet, const CSdsVector& basePoint, const char* name, const char* description,
                       const char* layerName, bool stripExtensionDictionaries);
    // The same from the first count of the given lists, made in order.
    std::string CreateFromLists(const std::vector<CSdsResBufOwner>& lists, int count, const CSdsVector& basePoint,
                                const char* name, const char* description, const char* layerName);
    // Ends a definition left open by a member or its end the host refused.
    static void CancelOpenDefinition();

    static bool Exists(const char* name);

    CSdsVector GetBasePoint() const;
    bool SetBasePoint(const CSdsVector& point);
    int GetFlags() const;
    bool SetFlags(int flags);
    // Empty when the block has none.
    std::string GetDescription() const;
    bool SetName(const char* name);
    using CSdsEntity::SetName;

    // The block's entities in order.
    void ListEntities(std::vector<CSdsEntityName>& out) const;
    bool ContainsInserts() const;
    // Renames the block (and, recursively, the blocks its inserts name) to an
    // anonymous name.
    void MakeAnonymous(bool recursive);

private:
    void BeginDefinition(const CSdsVector& basePoint, const char* name, const char* description, const char* layerName,
                         CSdsEntityName& header);
    std::string EndDefinition(const CSdsEntityName& header);
};
