// Small plane-geometry helpers over the host's own geometry calls.
#pragma once

#include "SdsVector.h"

// The centre and radius of the arc a polyline bulge describes between two
// points. A negative bulge is made positive and the caller's points swapped,
// so that the arc always runs counter-clockwise from first to second.
void ArcFromBulge(CSdsVector& first, CSdsVector& second, double& bulge, CSdsVector& centre, double& radius);

// The host's intersection of the lines p1-p2 and p3-p4 (only within both
// segments when segmentsOnly); true when there is one.
bool IntersectLines(const CSdsVector& p1, const CSdsVector& p2, const CSdsVector& p3, const CSdsVector& p4,
                    CSdsVector& intersection, bool segmentsOnly);

// a > b, or a equal to b within the tolerance (relative to b; absolute when b
// is within the tolerance of 0).
bool IsGreaterOrNearlyEqual(double a, double b, double tolerance);

// Whole turns removed from an angle of one turn or more (in magnitude); the
// sign is kept.
double NormalizeAngle(double angle);
