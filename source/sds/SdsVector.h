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

    // Every component within 1e-11 of 0.
    bool IsZero() const
    {
        return std::fabs(x) <= 1e-11 && std::fabs(y) <= 1e-11 && std::fabs(z) <= 1e-11;
    }
    void SetZ(double value) { z = value; }

    CSdsVector operator+(const CSdsVector& other) const { return CSdsVector(x + other.x, y + other.y, z + other.z); }
    // No check of the divisor: the caller knows it is not zero.
    CSdsVector operator/(double divisor) const { return CSdsVector(x / divisor, y / divisor, z / divisor); }
    CSdsVector& operator+=(const CSdsVector& other)
    {
        x += other.x;
        y += other.y;
        z += other.z;
        return *this;
    }
    CSdsVector& operator*=(double factor)
    {
        x *= factor;
        y *= factor;
        z *= factor;
        return *this;
    }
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

namespace SdsVectorDetail
{
// The angle within one turn; a negative angle becomes one turn minus its
// reduced magnitude.
inline double ReduceAngle(double angle)
{
    const double turn = 3.141592653589793 * 2.0;
    double r = std::fabs(angle);
    if (r >= turn)
        r -= turn * std::trunc(r / turn);
    if (!(angle >= 0))
        r = turn - r;
    return r;
}
} // namespace SdsVectorDetail

// Angles in radians compared within one turn at 1e-10; b is the reference.
inline bool AnglesEqual(double a, double b)
{
    const double ra = SdsVectorDetail::ReduceAngle(a);
    const double rb = SdsVectorDetail::ReduceAngle(b);
    if (std::fabs(rb) <= 1e-10)
        return std::fabs(ra) <= 1e-10;
    return std::fabs(ra / rb - 1.0) <= 1e-10;
}
