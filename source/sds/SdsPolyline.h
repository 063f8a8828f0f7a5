// A lightweight polyline (LWPOLYLINE).
#pragma once

#include <string>
#include <vector>

#include "SdsPolylineVertex.h"
#include "SdsVisibleEntity.h"

class CSdsPolyline : public CSdsVisibleEntity
{
public:
    static constexpr const char* TypeName = "LWPOLYLINE";

    // Flags go to group 70 unchanged (1: closed). A polyline without vertices
    // is refused with SDS_ERROR before anything is built.
    void Create(const std::vector<CSdsPolylineVertex>& vertices, int flags, const char* layerName, int color,
                const char* linetype, double linetypeScale, double thickness, int lineweight);

    // The complete vertices in order: reading stops at the first vertex that
    // lacks its point, widths or bulge.
    void GetVertices(std::vector<CSdsPolylineVertex>& vertices) const;
    // Replaces the vertex items and the count and keeps every other item;
    // an empty sequence is refused with SDS_ERROR and nothing is written.
    bool SetVertices(const std::vector<CSdsPolylineVertex>& vertices);
    // Writes back even a zero displacement; answers whether anything moved.
    bool Move(const CSdsVector& displacement);
    bool IsNearGripPoint(const CSdsVector& point) const;
    // Any bit of group 70 counts.
    bool IsClosed() const;
    int GetVertexCount() const;
};

// The 24 standard lineweights in hundredths of a millimetre, smallest first.
const std::vector<int>& GetStandardLineweights();
