// A LINE entity.
#pragma once

#include <string>

#include "SdsVisibleEntity.h"

class CSdsLine : public CSdsVisibleEntity
{
public:
    static constexpr const char* TypeName = "LINE";

    void Create(const CSdsVector& start, const CSdsVector& end, const char* layerName, int color, const char* linetype,
                double linetypeScale, double thickness, int lineweight);

    // Missing points raise SDS_ERROR.
    void GetPoints(CSdsVector& start, CSdsVector& end) const;
    bool SetPoints(const CSdsVector& start, const CSdsVector& end);
    // Writes back even a zero displacement; answers whether anything moved.
    bool Move(const CSdsVector& displacement);
    // Near the start, the midpoint or the end, within the pick distance.
    bool IsNearGripPoint(const CSdsVector& point) const;
};
