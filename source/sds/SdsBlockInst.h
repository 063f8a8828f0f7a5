// A block insert.
#pragma once

#include <string>
#include <vector>

#include "SdsVisibleEntity.h"

class CSdsBlockInst : public CSdsVisibleEntity
{
public:
    static constexpr const char* TypeName = "INSERT";

    void Create(const char* blockName, const CSdsVector& insertionPoint, double xScale, double yScale, double zScale,
                double rotation, const char* layerName);

    // Missing groups raise SDS_ERROR.
    std::string GetBlockName() const;
    CSdsVector GetInsertionPoint() const;
    bool SetInsertionPoint(const CSdsVector& point);
    double GetRotation() const;
    bool SetRotation(double rotation);
    // (x, y, z) scale factors.
    CSdsVector GetScale() const;
    double GetScaleX() const;
    double GetScaleY() const;
    double GetScaleZ() const;
    // One factor alone; the attributes are left where they are.
    bool SetScaleX(double scale);
    bool SetScaleY(double scale);
    bool SetScaleZ(double scale);

    // All three factors, the attributes following: each keeps its offset from
    // the insertion point scaled by the change, and its height by the y
    // change. False, with nothing touched, when the factors are already these.
    bool SetScale(double x, double y, double z);
    // Moves the insert and its attributes; a zero displacement answers false.
    bool Move(const CSdsVector& displacement);
    bool IsNearGripPoint(const CSdsVector& point) const;

    // Group 66 present and non-zero.
    bool HasAttributes() const;
    // Sets group 66 to 1, adding it before the block name when missing.
    void SetAttributesFollow();
    // The ATTRIB entities that follow the insert, up to its SEQEND; nothing
    // for an insert without attributes.
    void ListAttributeEntities(std::vector<CSdsEntityName>& out) const;
};

// The host's "_INSERT" command with the attribute variables raised for it
// (rotation in radians). The result holds the INSERT the command made, and
// nothing when it made none.
CSdsBlockInst InsertBlockByCommand(const char* blockName, const CSdsVector& insertionPoint, double xScale,
                                   double yScale, double rotation);

class CSdsSelSet;
// Turns the set's members into a new anonymous block inserted at the base
// point: the members are erased and the set freed. Empty when no block was
// defined.
CSdsBlockInst CreateInsertFromSelection(CSdsSelSet& selSet, const CSdsVector& basePoint, double xScale, double yScale,
                                        double zScale);
