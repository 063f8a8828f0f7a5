/*
 * Decides one scale factor for every reader: a segment's real length over its measured length,
 * kept only when finite and at least SCALE_FACTOR_MIN, else 1.0.
 */
#include "ScaleFactor.h"

#include <cmath>

bool IsUsableScaleFactor(double factor)
{
    return std::isfinite(factor) && factor >= SCALE_FACTOR_MIN;
}

double UsableScaleFactor(double factor)
{
    return IsUsableScaleFactor(factor) ? factor : 1.0;
}

bool GetSegmentScaleFactor(double measuredLength, double realLength, double& factor)
{
    factor = 1.0;
    // a segment of no length (or a negative one) measures nothing
    if (!(measuredLength > 0.0))
        return false;
    // Real 50 over measured 200 gives 0.25; a negative real length gives a negative ratio,
    // refused, so factor stays 1.0.
    const double ratio = realLength / measuredLength;
    if (!IsUsableScaleFactor(ratio))
        return false;
    factor = ratio;
    return true;
}

double SegmentScaleFactor(double measuredLength, double realLength)
{
    double factor = 1.0;
    GetSegmentScaleFactor(measuredLength, realLength, factor);
    return factor;
}
