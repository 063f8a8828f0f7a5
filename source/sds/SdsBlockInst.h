// A block insert.
#pragma once

#include <string>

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
};
