/*
 * Holds a fixed table of five hatch patterns, each an id, a name, an angle in degrees and pattern
 * lines as text. The constructor copies ids and names into the lookup map and selects the first
 * metric pattern at scale 1.0, so a hatch can be made before any selection. SelectPattern parses
 * the chosen pattern's texts into the current lines, which CreateHatch hands on with the name,
 * angle and scale.
 */
#include "HatchPatternSettings.h"

namespace
{
struct PatternDefinition
{
    int id;
    const char* name;
    double angle; // degrees
    std::vector<const char*> lines;
};

const std::vector<PatternDefinition>& Definitions()
{
    // Built once, at the first call, and shared by the constructor and every SelectPattern.
    static const std::vector<PatternDefinition> kDefinitions = {
        {HATCH_ANSI31_METRIC, "ANSI31_METRIC", 0, {"45,0,0,0,3.1750"}},
        {HATCH_ANSI33_METRIC, "ANSI33_METRIC", 0, {"45,0,0,0,6.3500", "45,4.49013,0,0,6.3500,3.1750,-1.5875"}},
        {HATCH_ANSI37_METRIC, "ANSI37_METRIC", 0, {"45,0,0,0,3.1750", "135,0,0,0,3.1750"}},
        {HATCH_ICAD_ISO02W100, "ICAD_ISO02W100", 45, {"0,0,0,0,5,12,-3"}},
        // dots in a unit cell
        {HATCH_STIPPLE,
         "STIPPLE",
         0,
         {"0,0.040,0.020,0,1,0,-1", "0,0.360,0.040,0,1,0,-1", "0,0.180,0.260,0,1,0,-1", "0,0.400,0.420,0,1,0,-1",
          "0,0.140,0.480,0,1,0,-1", "0,0.220,0.720,0,1,0,-1", "0,0.080,0.900,0,1,0,-1", "0,0.400,0.880,0,1,0,-1",
          "0,0.640,0.920,0,1,0,-1", "0,0.760,0.680,0,1,0,-1", "0,0.960,0.660,0,1,0,-1", "0,0.960,0.300,0,1,0,-1",
          "0,0.780,0.180,0,1,0,-1", "0,0.500,0.240,0,1,0,-1", "0,0.680,0.420,0,1,0,-1", "0,0.500,0.600,0,1,0,-1",
          "0,0.920,0.040,0,1,0,-1"}},
    };
    return kDefinitions;
}
} // namespace

CHatchPatternSettings::CHatchPatternSettings()
{
    for (const PatternDefinition& definition : Definitions())
        m_patterns[definition.id] = definition.name;
    SelectPattern(HATCH_ANSI31_METRIC, 1.0);
}

CHatchPatternSettings::~CHatchPatternSettings() = default;

void CHatchPatternSettings::SelectPattern(int id, double scale)
{
    // Linear search of the table; an id not in it falls through and the previous selection stays.
    for (const PatternDefinition& definition : Definitions())
    {
        if (definition.id != id)
            continue;
        m_name = definition.name;
        m_angle = definition.angle;
        m_scale = scale;
        m_lines.clear();
        for (const char* text : definition.lines)
        {
            // Cleared so each parse starts empty rather than from the previous line's fields.
            m_scratch.Clear();
            ParseHatchPatternLine(text, m_scratch);
            // The vector takes a copy, so the scratch line can be reused for the next text.
            m_lines.push_back(m_scratch);
        }
        return;
    }
}

std::string CHatchPatternSettings::GetPatternName(int id) const
{
    const auto found = m_patterns.find(id);
    return found == m_patterns.end() ? std::string() : found->second;
}

int CHatchPatternSettings::FindPatternId(const std::string& name) const
{
    // The map is walked in ascending id order, so a name held by two ids gives the lower id.
    for (const auto& pattern : m_patterns)
        if (pattern.second == name)
            return pattern.first;
    return 0;
}

CSdsHatch CHatchPatternSettings::CreateHatch(const std::vector<CSdsPolylineVertex>& boundary) const
{
    CSdsHatch hatch;
    // The angle goes in radians: 45 degrees becomes 45 × π / 180 ≈ 0.7854.
    hatch.CreatePattern(boundary, true, m_name.c_str(), m_lines, 1, m_angle * 3.141592653589793 / 180.0, m_scale, 0, 0,
                        0, "0", 256);
    return hatch;
}
