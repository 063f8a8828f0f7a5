#include "SdsHatch.h"

#include <sstream>

#include "TextUtilities.h"

namespace
{
const double kPi = 3.141592653589793;
}

double DegreesToRadians(double degrees)
{
    return degrees * kPi / 180.0;
}

double RadiansToDegrees(double radians)
{
    return radians * 180.0 / kPi;
}

bool ParseReal(const std::string& text, bool trim, double& value)
{
    std::istringstream in(trim ? TrimString(text) : text);
    in.imbue(std::locale::classic());
    double read = 0.0;
    in >> read;
    if (in.fail())
        return false;
    in.peek(); // sets end of file when nothing is left
    if (!in.eof())
        return false;
    value = read;
    return true;
}

bool ParseHatchPatternLine(const std::string& text, CSdsHatchPatternLine& line)
{
    std::vector<std::string> pieces;
    SplitText(text, ',', pieces);
    if (pieces.size() < 5)
        return false;
    double numbers[5] = {0, 0, 0, 0, 0};
    std::vector<double> dashes;
    for (size_t i = 0; i < pieces.size(); ++i) {
        double value = 0.0;
        if (!ParseReal(pieces[i], true, value))
            return false;
        if (i < 5)
            numbers[i] = value;
        else
            dashes.push_back(value);
    }
    line = CSdsHatchPatternLine(DegreesToRadians(numbers[0]), numbers[1], numbers[2], numbers[3], numbers[4], dashes);
    return true;
}

std::string CSdsHatchPatternLine::Format() const
{
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << RadiansToDegrees(m_angle) << ", " << m_baseX << ", " << m_baseY << ", " << m_offsetX << ", " << m_offsetY;
    for (double dash : m_dashes)
        out << ", " << dash;
    return out.str();
}

bool CSdsHatchPatternLine::operator==(const CSdsHatchPatternLine& other) const
{
    return m_angle == other.m_angle && m_baseX == other.m_baseX && m_baseY == other.m_baseY &&
           m_offsetX == other.m_offsetX && m_offsetY == other.m_offsetY && m_dashes == other.m_dashes;
}
