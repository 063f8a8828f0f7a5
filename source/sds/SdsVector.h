// A point or displacement in drawing units, and the tolerant comparisons that
// decide whether a setter has anything to change.
#pragma once

#include <cmath>
#include <sstream>
#include <string>

class CSdsVector
{
public:
    CSdsVector() = default;
    CSdsVector(double xValue, double yValue, double zValue) : x(xValue), y(yValue), z(zValue) {}

    double x = 0.0;
    double y = 0.0;
    double z = 0.0;

    // Every component within 1e-11 of 0.
    bool IsZero() const { return std::fabs(x) <= 1e-11 && std::fabs(y) <= 1e-11 && std::fabs(z) <= 1e-11; }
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

    // Any component not equal to the other's (the reference) at 1e-11.
    bool DiffersFrom(const CSdsVector& other) const;
    bool operator==(const CSdsVector& other) const { return !DiffersFrom(other); }
    bool operator!=(const CSdsVector& other) const { return DiffersFrom(other); }
    CSdsVector operator-(const CSdsVector& other) const { return CSdsVector(x - other.x, y - other.y, z - other.z); }
    CSdsVector operator-() const { return CSdsVector(-x, -y, -z); }
    CSdsVector operator*(double factor) const { return CSdsVector(x * factor, y * factor, z * factor); }
    double Dot(const CSdsVector& v) const { return x * v.x + y * v.y + z * v.z; }
    // v x u, with u this vector.
    CSdsVector Cross(const CSdsVector& v) const
    {
        return CSdsVector(v.y * z - v.z * y, v.z * x - v.x * z, v.x * y - v.y * x);
    }
    double LengthSquared() const { return x * x + y * y + z * z; }
    double Length() const { return std::sqrt(LengthSquared()); }
    // No check of a zero length.
    CSdsVector Normalized() const { return *this / Length(); }
    void RotateZ(double angle)
    {
        const double c = std::cos(angle);
        const double s = std::sin(angle);
        const double nx = c * x - s * y;
        const double ny = c * y + s * x;
        x = nx;
        y = ny;
    }
    void RotateZAbout(const CSdsVector& centre, double angle)
    {
        CSdsVector d(x - centre.x, y - centre.y, 0.0);
        d.RotateZ(angle);
        x = d.x + centre.x;
        y = d.y + centre.y;
    }
    CSdsVector RotatedZ(double angle) const
    {
        CSdsVector r(*this);
        r.RotateZ(angle);
        return r;
    }
    CSdsVector RotatedZAbout(const CSdsVector& centre, double angle) const
    {
        CSdsVector r = *this - centre;
        r.RotateZ(angle);
        return r + centre;
    }
    // Angle from this vector to v; the cosine is clamped to [-1, 1] so that
    // parallel vectors give 0 or pi, never NaN.
    double SignedAngleTo(const CSdsVector& v, double tolerance) const;
    CSdsVector ClosestPointOnLine(const CSdsVector& a, const CSdsVector& b, bool clamp) const;
    double DistanceAlongLine(const CSdsVector& a, const CSdsVector& b, bool clamp) const;
    // Zero for a line of no length rather than a division by zero.
    double SignedDistanceToLine(const CSdsVector& a, const CSdsVector& b) const;
    std::wstring ToString() const
    {
        std::wostringstream out;
        out << L'{' << x << L',' << y << L',' << z << L'}';
        return out.str();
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

inline bool CSdsVector::DiffersFrom(const CSdsVector& other) const
{
    return !ValuesEqual(x, other.x, 1e-11) || !ValuesEqual(y, other.y, 1e-11) || !ValuesEqual(z, other.z, 1e-11);
}

inline double DotProduct(const CSdsVector& u, const CSdsVector& v)
{
    return u.Dot(v);
}
inline CSdsVector CrossProduct(const CSdsVector& u, const CSdsVector& v)
{
    return u.Cross(v);
}

inline double CSdsVector::SignedAngleTo(const CSdsVector& v, double tolerance) const
{
    double c = v.Normalized().Dot(Normalized());
    if (ValuesEqual(c, -1.0, tolerance) || c < -1.0)
        c = -1.0;
    if (ValuesEqual(c, 1.0, tolerance) || c > 1.0)
        c = 1.0;
    const double angle = std::acos(c);
    return v.y * x - y * v.x >= 1e-11 ? -angle : angle;
}

inline CSdsVector CSdsVector::ClosestPointOnLine(const CSdsVector& a, const CSdsVector& b, bool clamp) const
{
    const CSdsVector d = b - a;
    const double g = (*this - a).Dot(d);
    const double h = d.Dot(d);
    if (clamp)
    {
        if (g <= 1e-11)
            return a;
        if (ValuesEqual(g, h, 1e-11) || g > h)
            return b;
    }
    if (h == 0.0)
        return a;
    return a + d * (g / h);
}

inline double CSdsVector::DistanceAlongLine(const CSdsVector& a, const CSdsVector& b, bool clamp) const
{
    const CSdsVector d = b - a;
    const double g = (*this - a).Dot(d);
    const double h = d.Dot(d);
    if (clamp)
    {
        if (g <= 1e-11)
            return 0.0;
        if (ValuesEqual(g, h, 1e-11) || g > h)
            return std::sqrt(h);
    }
    if (h == 0.0)
        return 0.0;
    return g / std::sqrt(h);
}

inline double CSdsVector::SignedDistanceToLine(const CSdsVector& a, const CSdsVector& b) const
{
    const double length = (b - a).Length();
    if (length == 0.0)
        return 0.0;
    return ((x - a.x) * (b.y - a.y) - (y - a.y) * (b.x - a.x)) / length;
}
