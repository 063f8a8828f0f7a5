// The drawing's scale factor: the real length of its scaling segment over the
// segment's measured (drawing) length. One rule for every reader, so the
// labels, the object values, the export's formulas and the factor an export
// file states never disagree: a segment that gives no finite factor of at
// least 0.001 (no length, a negative ratio, one too small to measure with)
// scales nothing, and the factor is 1.0. Windowless.
#pragma once

constexpr double SCALE_FACTOR_MIN = 0.001;

// Whether the factor may scale a drawing.
bool IsUsableScaleFactor(double factor);
// The factor itself when usable, else 1.0.
double UsableScaleFactor(double factor);
// The factor a scaling segment gives; false (and factor 1.0) when the segment
// gives none that may be used.
bool GetSegmentScaleFactor(double measuredLength, double realLength, double& factor);
double SegmentScaleFactor(double measuredLength, double realLength);
