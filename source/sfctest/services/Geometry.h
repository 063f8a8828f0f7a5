// Plane geometry of picked figures: tolerant comparisons, the closed-area
// test and its triangulation. x and y only; z is carried along.
#pragma once

#include <vector>

#include "SdsVector.h"

bool IsLessOrNear(double a, double b, double tolerance);
bool IsGreaterOrNear(double a, double b, double tolerance);
bool IsBelowMinus(double a, double tolerance);
bool IsGreaterOrEqual(double a, double b);
bool IsLessOrEqual(double a, double b);

// Sign of the turn a -> b -> c: 1 left, -1 right, 0 on one line. Exact for
// any finite coordinates, so that touching is never mistaken for crossing.
int Orientation(const CSdsVector& a, const CSdsVector& b, const CSdsVector& c);

// The loop with repeated consecutive points and a closing copy of the first
// point removed (x and y compared at 1e-11).
std::vector<CSdsVector> CleanLoop(const std::vector<CSdsVector>& loop);

// Two edges of the loop (the closing one included) that are not neighbours
// pass through each other. A loop that only touches itself, with both sides
// on one side, does not.
bool LoopCrossesItself(const std::vector<CSdsVector>& loop);

// The area enclosed by the loop, or -1 when its edges cross. Fewer than three
// distinct points, or points on one line, give 0.
double PolygonArea(std::vector<CSdsVector> loop);

// Ear clipping of a loop that does not cross itself; false when it does or
// when no ear is left (three triangle corners per triangle in out).
bool TriangulatePolygon(const std::vector<CSdsVector>& loop, std::vector<CSdsVector>& triangles);

bool IsPointInPolygon(const std::vector<CSdsVector>& loop, const CSdsVector& point);
bool SegmentsCross(const CSdsVector& a, const CSdsVector& b, const CSdsVector& c, const CSdsVector& d);
bool RayCrossesSegment(const CSdsVector& origin, const CSdsVector& direction, const CSdsVector& a, const CSdsVector& b);
// Angle from u to v in radians, the cosine clamped so it is never NaN.
double SignedAngle(const CSdsVector& u, const CSdsVector& v);

// Area of a triangle from its sides, never NaN: a product that rounding
// makes slightly negative counts as 0. Sides that are not finite give NaN,
// which the callers refuse.
double HeronArea(double a, double b, double c);
