// One vertex of a lightweight polyline; the bulge belongs to the segment that
// starts at the vertex.
#pragma once

struct CSdsPolylineVertex
{
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    double startWidth = 0.0;
    double endWidth = 0.0;
    double bulge = 0.0;
};
