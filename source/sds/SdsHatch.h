// Hatches over one closed polyline boundary, solid or filled with a user
// pattern given as pattern lines.
#pragma once

#include <string>
#include <vector>

#include "SdsPolylineVertex.h"
#include "SdsVector.h"
#include "SdsVisibleEntity.h"

// One line of a hatch pattern: angle in radians, base point, offset between
// the parallel lines, and the dashes (a negative length is a gap).
class CSdsHatchPatternLine
{
public:
    CSdsHatchPatternLine() = default;
    CSdsHatchPatternLine(double angle, double baseX, double baseY, double offsetX, double offsetY,
                         const std::vector<double>& dashes)
        : m_angle(angle), m_baseX(baseX), m_baseY(baseY), m_offsetX(offsetX), m_offsetY(offsetY), m_dashes(dashes)
    {
    }

    void Clear() { *this = CSdsHatchPatternLine(); }
    // Degrees, then the base point, the offset and the dashes, ", " between them.
    std::string Format() const;

    bool operator==(const CSdsHatchPatternLine& other) const;
    bool operator!=(const CSdsHatchPatternLine& other) const { return !(*this == other); }

    double m_angle = 0.0;
    double m_baseX = 0.0;
    double m_baseY = 0.0;
    double m_offsetX = 0.0;
    double m_offsetY = 0.0;
    std::vector<double> m_dashes;
};

// A HATCH entity; the wrapper is filled by its creators.
class CSdsHatch : public CSdsVisibleEntity
{
public:
    static constexpr const char* TypeName = "HATCH";

    // The boundary is one polyline loop (x, y, z and bulge of each vertex);
    // an empty boundary has no seed point and is refused with SDS_ERROR.
    void CreateSolid(const std::vector<CSdsPolylineVertex>& boundary, bool closed, int associativity, int hatchStyle,
                     const char* layerName, int color);
    // The pattern lines are turned by the hatch angle (radians) and scaled.
    void CreatePattern(const std::vector<CSdsPolylineVertex>& boundary, bool closed, const char* patternName,
                       const std::vector<CSdsHatchPatternLine>& lines, int patternType, double angle, double scale,
                       int doubleFlag, int associativity, int hatchStyle, const char* layerName, int color);

    // Moves the polyline boundaries; writes back even a zero displacement.
    bool Move(const CSdsVector& displacement);
    bool IsNearGripPoint(const CSdsVector& point) const { return false; }
};

// "angle in degrees, base x, base y, offset x, offset y[, dash...]"; the line
// is written only when the whole text reads.
bool ParseHatchPatternLine(const std::string& text, CSdsHatchPatternLine& line);
// One real and nothing else, optionally between blanks.
bool ParseReal(const std::string& text, bool trim, double& value);
double DegreesToRadians(double degrees);
double RadiansToDegrees(double radians);
