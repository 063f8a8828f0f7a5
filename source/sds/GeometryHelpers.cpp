/*
 * Converts between CSdsVector and the host's three-double points so that the host's angle, polar,
 * distance and intersection calls do the geometry.
 */
#include "GeometryHelpers.h"

#include <cmath>
#include <utility>

#include "sds.h"

namespace
{
const double kPi = 3.141592653589793;

void ToPoint(const CSdsVector& v, sds_point p)
{
    p[0] = v.x;
    p[1] = v.y;
    p[2] = v.z;
}

CSdsVector FromPoint(const sds_point p)
{
    return CSdsVector(p[0], p[1], p[2]);
}
} // namespace

void ArcFromBulge(CSdsVector& first, CSdsVector& second, double& bulge, CSdsVector& centre, double& radius)
{
    if (bulge < 0)
    {
        bulge = -bulge;
        std::swap(first, second);
    }
    sds_point p1, p2, c;
    ToPoint(first, p1);
    ToPoint(second, p2);
    ToPoint(centre, c);
    const double angle = sds_angle(p1, p2);
    const double quarter = std::atan(bulge);
    // The bulge is the tangent of a quarter of the included angle, so turn is the angle between
    // the chord and the radius line at p1; bulge 1 gives a turn of 0, which the else branch
    // handles apart.
    const double turn = (kPi - 4.0 * quarter) / 2.0;
    if (bulge != 1.0)
    {
        sds_point t1, t2;
        sds_polar(p1, NormalizeAngle(angle + turn), 1.0, t1);
        sds_polar(p2, NormalizeAngle(angle + kPi - turn), 1.0, t2);
        // The two radius lines through the end points meet at the centre; 0 lets them meet beyond
        // the points.
        sds_inters(p1, t1, p2, t2, 0, c);
    }
    else
    {
        // a half circle: the centre halves the chord
        sds_polar(p1, angle, sds_distance(p1, p2) / 2.0, c);
    }
    centre = FromPoint(c);
    radius = sds_distance(c, p1);
}

bool IntersectLines(const CSdsVector& p1, const CSdsVector& p2, const CSdsVector& p3, const CSdsVector& p4,
                    CSdsVector& intersection, bool segmentsOnly)
{
    sds_point a, b, c, d, out;
    ToPoint(p1, a);
    ToPoint(p2, b);
    ToPoint(p3, c);
    ToPoint(p4, d);
    // Preloaded so that, on failure, the caller's intersection stays as it was.
    ToPoint(intersection, out);
    const bool found = sds_inters(a, b, c, d, segmentsOnly ? 1 : 0, out) == SDS_OK;
    if (found)
        intersection = FromPoint(out);
    return found;
}

bool IsGreaterOrNearlyEqual(double a, double b, double tolerance)
{
    return a > b || ValuesEqual(a, b, tolerance);
}

double NormalizeAngle(double angle)
{
    const double turn = 2.0 * kPi;
    const double magnitude = std::fabs(angle);
    // 7π gives π and -5π gives -π; a magnitude within 1e-10 of one turn also counts, so 2π gives
    // 0.
    if (magnitude > turn || ValuesEqual(magnitude, turn, 1e-10))
        return angle - turn * std::trunc(angle / turn);
    return angle;
}
