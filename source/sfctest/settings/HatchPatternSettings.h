// The five predefined hatch patterns that take-off objects can be filled
// with, and the creation of a hatch over an outline with the selected one.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "SdsHatch.h"
#include "TakeoffCodes.h"

class CHatchPatternSettings
{
public:
    CHatchPatternSettings();
    ~CHatchPatternSettings();

    // One of the five ids sets the name, the pattern's angle, the scale and
    // the lines; any other id changes nothing.
    void SelectPattern(int id, double scale);
    // A hatch of the selected pattern over the closed outline, on layer "0"
    // with the colour by layer.
    CSdsHatch CreateHatch(const std::vector<CSdsPolylineVertex>& boundary) const;

    const std::map<int, std::string>& GetPatternTable() const { return m_patterns; }
    // The name of an id, empty for an unknown id; the id of a name (compared
    // whole and with case), 0 for an unknown name.
    std::string GetPatternName(int id) const;
    int FindPatternId(const std::string& name) const;

    const std::string& GetName() const { return m_name; }
    double GetAngle() const { return m_angle; }
    double GetScale() const { return m_scale; }
    const std::vector<CSdsHatchPatternLine>& GetLines() const { return m_lines; }

private:
    std::string m_name;
    double m_angle = 0.0; // degrees
    double m_scale = 1.0;
    CSdsHatchPatternLine m_scratch;
    std::vector<CSdsHatchPatternLine> m_lines;
    std::map<int, std::string> m_patterns;
};
