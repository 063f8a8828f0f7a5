/*
 * Builds HATCH entity lists from one polyline boundary and hands them to the host, parses and
 * formats pattern-line texts, and moves hatch boundaries. Both creators start from BuildHeader,
 * then append the vertices, the style groups, the pattern lines (pattern hatch only) and one seed
 * point, in that order. The finished list goes to MakeEntity, which fills the wrapper. An item the
 * host fails to build raises SDS_ERROR before anything is made. Pattern texts are read and written
 * in the classic locale, so the decimal point is always '.'.
 */
#include "SdsHatch.h"

#include <cmath>
#include <sstream>

#include "SdsEntityProperties.h"
#include "SdsException.h"
#include "SdsResBuf.h"
#include "TextUtilities.h"

using namespace SdsProperties;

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
    // With trim false, "1.5 " fails because a blank is left after the number; with trim true it
    // reads 1.5. "1.5x" fails either way.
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
    // Fewer than five numbers are refused, and every piece past the fifth is a dash length. The
    // first piece is taken in degrees. For "90, 0, 0, 0, 1, 2, -1" the line gets angle pi/2,
    // offset (0,1) and dashes 2 and -1.
    if (pieces.size() < 5)
        return false;
    double numbers[5] = {0, 0, 0, 0, 0};
    std::vector<double> dashes;
    for (size_t i = 0; i < pieces.size(); ++i)
    {
        double value = 0.0;
        if (!ParseReal(pieces[i], true, value))
            return false;
        if (i < 5)
            numbers[i] = value;
        else
            dashes.push_back(value);
    }
    // The line is written only here, after every piece has been read, so a failure leaves the
    // caller's line untouched.
    line = CSdsHatchPatternLine(DegreesToRadians(numbers[0]), numbers[1], numbers[2], numbers[3], numbers[4], dashes);
    return true;
}

std::string CSdsHatchPatternLine::Format() const
{
    std::ostringstream out;
    out.imbue(std::locale::classic());
    // The angle goes back to degrees. The stream's default precision of six significant digits
    // applies, so a value may print rounded.
    out << RadiansToDegrees(m_angle) << ", " << m_baseX << ", " << m_baseY << ", " << m_offsetX << ", " << m_offsetY;
    for (double dash : m_dashes)
        out << ", " << dash;
    return out.str();
}

bool CSdsHatchPatternLine::operator==(const CSdsHatchPatternLine& other) const
{
    // The comparison is exact, with no tolerance, so a line read back from Format can differ from
    // the line that was formatted.
    return m_angle == other.m_angle && m_baseX == other.m_baseX && m_baseY == other.m_baseY &&
           m_offsetX == other.m_offsetX && m_offsetY == other.m_offsetY && m_dashes == other.m_dashes;
}

namespace
{
// A bulge within 1e-11 of zero counts as a straight segment.
const double kBulgeTolerance = 1e-11;

bool HasBulge(const CSdsPolylineVertex& vertex)
{
    return std::fabs(vertex.bulge) > kBulgeTolerance;
}

// The header both kinds share, up to the vertex count.
CSdsResBufOwner BuildHeader(const std::vector<CSdsPolylineVertex>& boundary, bool closed, const char* patternName,
                            bool solid, int associativity, const char* layerName, int color)
{
    if (boundary.empty())
        CSdsException::Throw(SDS_ERROR);
    int bulges = 0;
    for (const CSdsPolylineVertex& vertex : boundary)
        if (HasBulge(vertex))
            bulges = 1;
    const double elevation[3] = {0.0, 0.0, 1.0};
    // The common groups under "AcDbEntity", the hatch's under "AcDbHatch", as
    // hosts of the other family read them (the public family ignores them).
    CSdsResBufOwner list(true, sds_buildlist(SDS_ARG_ENTITY_TYPE, NarrowToWide(CSdsHatch::TypeName).c_str(), 100,
                                             L"AcDbEntity", 8, NarrowToWide(layerName).c_str(), 62, color, 100,
                                             L"AcDbHatch", 10, elevation, 2, NarrowToWide(patternName).c_str(), 70,
                                             solid ? 1 : 0, 71, associativity, 91, static_cast<int32_t>(1), 92,
                                             static_cast<int32_t>(7), 72, bulges, 73, closed ? 1 : 0, 93,
                                             static_cast<int32_t>(boundary.size()), SDS_LIST_END));
    if (list.IsEmpty())
        CSdsException::Throw(SDS_ERROR);
    return list;
}

// A null from the host, such as an item it could not build, raises SDS_ERROR.
void Append(CSdsResBufOwner& list, sds_resbuf* items)
{
    if (!items)
        CSdsException::Throw(SDS_ERROR);
    AppendItem(list.GetList(), items);
}

// The vertices; the pattern hatch carries a bulge after every point, the
// solid one only where there is a bulge.
void AppendVertices(CSdsResBufOwner& list, const std::vector<CSdsPolylineVertex>& boundary, bool everyBulge)
{
    for (const CSdsPolylineVertex& vertex : boundary)
    {
        Append(list, NewPointItem(10, CSdsVector(vertex.x, vertex.y, vertex.z)));
        if (everyBulge || HasBulge(vertex))
            Append(list, NewRealItem(42, vertex.bulge));
    }
}

void AppendSeed(CSdsResBufOwner& list, double pixelSize, const CSdsPolylineVertex& seed)
{
    const double point[3] = {seed.x, seed.y, seed.z};
    // One seed point (98 is 1), placed at the given vertex, with the given pixel size in 47.
    Append(list, sds_buildlist(47, pixelSize, 98, static_cast<int32_t>(1), 10, point, SDS_LIST_END));
}
} // namespace

void CSdsHatch::CreateSolid(const std::vector<CSdsPolylineVertex>& boundary, bool closed, int associativity,
                            int hatchStyle, const char* layerName, int color)
{
    CSdsResBufOwner list = BuildHeader(boundary, closed, "SOLID", true, associativity, layerName, color);
    AppendVertices(list, boundary, false);
    Append(list, sds_buildlist(97, static_cast<int32_t>(0), 75, hatchStyle, 76, 1, SDS_LIST_END));
    // The seed is the first boundary vertex. BuildHeader has already refused an empty boundary, so
    // front() has an element.
    AppendSeed(list, 0.0, boundary.front());
    MakeEntity(list.Detach(), *this);
}

void CSdsHatch::CreatePattern(const std::vector<CSdsPolylineVertex>& boundary, bool closed, const char* patternName,
                              const std::vector<CSdsHatchPatternLine>& lines, int patternType, double angle,
                              double scale, int doubleFlag, int associativity, int hatchStyle, const char* layerName,
                              int color)
{
    CSdsResBufOwner list = BuildHeader(boundary, closed, patternName, false, associativity, layerName, color);
    AppendVertices(list, boundary, true);
    Append(list, sds_buildlist(97, static_cast<int32_t>(0), 75, hatchStyle, 76, patternType, 52, angle, 41, scale, 77,
                               doubleFlag, 78, static_cast<int>(lines.size()), SDS_LIST_END));
    // The base point is turned by the hatch angle alone, and the offset by the line's own angle
    // plus the hatch angle; both are then scaled. For offset (0,1), line angle 0, hatch angle pi/2
    // and scale 2, the total angle is pi/2, and 45 and 46 become -2 and 0.
    const double cosA = std::cos(angle), sinA = std::sin(angle);
    for (const CSdsHatchPatternLine& line : lines)
    {
        const double total = line.m_angle + angle;
        const double cosT = std::cos(total), sinT = std::sin(total);
        Append(list, sds_buildlist(53, total, 43, (line.m_baseX * cosA - line.m_baseY * sinA) * scale, 44,
                                   (line.m_baseX * sinA + line.m_baseY * cosA) * scale, 45,
                                   (line.m_offsetX * cosT - line.m_offsetY * sinT) * scale, 46,
                                   (line.m_offsetX * sinT + line.m_offsetY * cosT) * scale, 79,
                                   static_cast<int>(line.m_dashes.size()), SDS_LIST_END));
        for (double dash : line.m_dashes)
            Append(list, NewRealItem(49, dash * scale));
    }
    AppendSeed(list, 0.001, boundary.front());
    MakeEntity(list.Detach(), *this);
}

bool CSdsHatch::Move(const CSdsVector& displacement)
{
    const CSdsResBufOwner list = EntGet();
    for (sds_resbuf* item = list.GetList(); item; item = item->rbnext)
    {
        // Only boundaries whose 92 flags have bit 2 set are moved. After their 93 count, each 10
        // in the following run of 10 and 42 items is shifted, and the bulges are kept.
        if (item->restype != 92 || !(item->resval.rlong & 2))
            continue;
        sds_resbuf* count = item->rbnext;
        while (count && count->restype != 93)
            count = count->rbnext;
        if (!count)
            break;
        sds_resbuf* walk = count->rbnext;
        while (walk && (walk->restype == 10 || walk->restype == 42))
        {
            if (walk->restype == 10)
                StorePoint(walk, ItemPoint(walk) + displacement);
            walk = walk->rbnext;
        }
        // Resuming at the count skips that loop's header. A 92 with no later 93 ends the walk.
        item = count;
    }
    WriteBack(list);
    // The answer is whether the displacement is nonzero, not whether any point moved. A hatch with
    // no matching boundary still answers true for a nonzero displacement.
    return !displacement.IsZero();
}
