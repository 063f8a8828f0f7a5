// Hatches over one closed polyline boundary, solid or filled with a user
// pattern given as pattern lines.
#pragma once

#include <string>
#include <vector>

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

// "angle in degrees, base x, base y, offset x, offset y[, dash...]"; the line
// is written only when the whole text reads.
bool ParseHatchPatternLine(const std::string& text, CSdsHatchPatternLine& line);
// One real and nothing else, optionally between blanks.
bool ParseReal(const std::string& text, bool trim, double& value);
double DegreesToRadians(double degrees);
double RadiansToDegrees(double radians);
