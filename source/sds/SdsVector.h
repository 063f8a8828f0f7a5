// A point or displacement in drawing units, and the tolerant comparisons that
// decide whether a setter has anything to change.
#pragma once

#include <cmath>

class CSdsVector
{
public:
    CSdsVector() = default;
    CSdsVector(double xValue, double yValue, double zValue) : x(xValue), y(yValue), z(zValue) {}

    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

// b is the reference: near zero it is an absolute test, otherwise a relative one.
inline bool ValuesEqual(double a, double b, double tolerance)
{
    if (std::fabs(b) <= tolerance)
        return std::fabs(a) <= tolerance;
    return std::fabs(a / b - 1.0) <= tolerance;
}

inline bool IsNearZero(double a, double tolerance)
{
    return std::fabs(a) <= tolerance;
}

inline bool PointsEqual(const CSdsVector& p, const CSdsVector& q)
{
    return ValuesEqual(p.x, q.x, 1e-11) && ValuesEqual(p.y, q.y, 1e-11) && ValuesEqual(p.z, q.z, 1e-11);
}
