// Creation of the area family's take-off objects from a picked outline, and
// of the path objects that share its sequence. The scale, the unit and the
// precision are those the command read when it started.
#include <cmath>

#include "PrecisionFormat.h"
#include "SdsBlockDef.h"
#include "SdsBlockInst.h"
#include "SdsException.h"
#include "SdsHatch.h"
#include "SdsInput.h"
#include "SdsLayer.h"
#include "SdsPolyline.h"
#include "SdsSelSet.h"
#include "TakeoffCodes.h"
#include "TakeoffCommands.h"
#include "TakeoffObjectBuilder.h"
#include "TakeoffRecordStorage.h"
#include "Geometry.h"
#include "SdsApp.h"
#include "res/resource.h"

// Holds what one figure contributes to a take-off object. CreateAreaObject or CreatePathObject
// fills it, and BuildAreaObject turns it into a TakeoffObjectSpec.
struct CTakeoffCommands::AreaObjectFigure
{
    // The first picked corner for rectangles and triangles, the current point for closed areas,
    // and the caller's point for paths.
    CSdsVector basePoint;
    CSdsVector labelAnchor;
    double value = 0.0; // signed and scaled
    // Unscaled picked lengths. Each one becomes a PARAM_TYPE_MEASURED parameter, in order, ahead
    // of every other parameter.
    std::vector<double> measured;
    // Copied to the spec unchanged; of the figures here, only the rectangle clears it.
    bool redrawInsert = true;
    // Path kinds bring the parameters that follow the measured ones.
    bool ownParameters = false;
    // Read only when ownParameters is set. These parameters then take the place of the height or
    // slope parameter.
    std::vector<CExtraParameterRecord> commandParameters;
};

namespace
{
bool IsVolumeKind(int objectKind)
{
    return objectKind == OBJECT_KIND_RECT_VOLUME || objectKind == OBJECT_KIND_TRIANGLE_VOLUME ||
           objectKind == OBJECT_KIND_CLOSED_VOLUME;
}

bool IsSlopeKind(int objectKind)
{
    return objectKind == OBJECT_KIND_RECT_SLOPE_AREA || objectKind == OBJECT_KIND_TRIANGLE_SLOPE_AREA ||
           objectKind == OBJECT_KIND_CLOSED_SLOPE_AREA;
}

// Loads the resource text into a std::string and converts it to a CString, for the parameter name.
CString AppString(UINT id)
{
    std::string text;
    LoadAppString(id, text);
    return CString(text.c_str());
}

// Sets only the type and the value. A measured parameter gets no name, expression or unit.
CExtraParameterRecord MeasuredParameter(double value)
{
    CExtraParameterRecord parameter;
    parameter.SetType(PARAM_TYPE_MEASURED);
    parameter.SetValue(value);
    return parameter;
}
} // namespace

// Packs the picker's separate results into an AreaPick and hands them on. It returns SDS_OK
// whenever nothing is thrown.
int CTakeoffCommands::CreateRectangleObject(int takeoffKind, int objectKind, double width, double height,
                                            CSdsPolyline& outline, CSdsHatch&, const CSdsVector& first,
                                            const CSdsVector& second, int sign, CString name, CString description,
                                            double figureValue, double,
                                            std::vector<CExtraParameterRecord> userParameters)
{
    AreaPick pick;
    pick.width = width;
    pick.height = height;
    pick.first = first;
    pick.second = second;
    // Opened before CommandSettings() is read here, so this creator also has its settings when it
    // is the operation that runs alone.
    SettingsScope scope(*this);
    CreateAreaObject(CommandSettings(), AreaFigure::Rectangle, pick, takeoffKind, objectKind, outline, sign, name,
                     description, figureValue, userParameters);
    return SDS_OK;
}

int CTakeoffCommands::CreateTriangleObject(int takeoffKind, int objectKind, double sideA, double sideB, double sideC,
                                           CSdsPolyline& outline, CSdsHatch&, const CSdsVector& first,
                                           const CSdsVector& second, const CSdsVector& third, int sign, CString name,
                                           CString description, double figureValue, double,
                                           std::vector<CExtraParameterRecord> userParameters)
{
    AreaPick pick;
    pick.sideA = sideA;
    pick.sideB = sideB;
    pick.sideC = sideC;
    pick.first = first;
    pick.second = second;
    pick.third = third;
    SettingsScope scope(*this);
    CreateAreaObject(CommandSettings(), AreaFigure::Triangle, pick, takeoffKind, objectKind, outline, sign, name,
                     description, figureValue, userParameters);
    return SDS_OK;
}

int CTakeoffCommands::CreateClosedAreaObject(int takeoffKind, int objectKind, CSdsPolyline& outline, CSdsHatch&,
                                             const std::vector<CSdsVector>& points, const CSdsVector& current,
                                             const std::vector<double>& lengths, double area, int sign, CString name,
                                             CString description, double figureValue, double,
                                             std::vector<CExtraParameterRecord> userParameters)
{
    AreaPick pick;
    pick.points = points;
    pick.current = current;
    pick.lengths = lengths;
    pick.area = area;
    SettingsScope scope(*this);
    CreateAreaObject(CommandSettings(), AreaFigure::ClosedArea, pick, takeoffKind, objectKind, outline, sign, name,
                     description, figureValue, userParameters);
    return SDS_OK;
}

void CTakeoffCommands::CreateAreaObject(const TakeoffBuildSettings& settings, AreaFigure figureKind,
                                        const AreaPick& pick, int takeoffKind, int objectKind, CSdsPolyline& outline,
                                        int sign, const CString& name, const CString& description, double figureValue,
                                        const std::vector<CExtraParameterRecord>& userParameters)
{
    // The scale factor applies to lengths, so an area computed from unscaled lengths takes it
    // twice.
    const double k = settings.scaleFactor;
    AreaObjectFigure figure;
    switch (figureKind)
    {
    case AreaFigure::Rectangle:
        figure.basePoint = pick.first;
        // The label sits midway between the two corners: corners (0,0) and (4,2) give (2,1).
        figure.labelAnchor =
            CSdsVector((pick.first.x + pick.second.x) * 0.5, (pick.first.y + pick.second.y) * 0.5, 0.0);
        // For width 4, height 2.5, k 0.5 and sign -1: 0.5 * (-4) * 2.5 * 0.5 = -2.5. The measured
        // list keeps the unscaled 4 and 2.5.
        figure.value = k * (sign * pick.width) * pick.height * k;
        figure.measured = {pick.width, pick.height};
        figure.redrawInsert = false;
        break;
    case AreaFigure::Triangle: {
        figure.basePoint = pick.first;
        // The mean of the three corners: (0,0), (3,0) and (0,3) give (1,1).
        figure.labelAnchor = CSdsVector((pick.first.x + pick.second.x + pick.third.x) / 3.0,
                                        (pick.first.y + pick.second.y + pick.third.y) / 3.0, 0.0);
        const double area = HeronArea(k * pick.sideA, k * pick.sideB, k * pick.sideC);
        // A figure that measures to no number is never stored.
        if (!std::isfinite(area))
            CSdsException::Throw(SDS_ERROR);
        figure.value = sign * area;
        figure.measured = {pick.sideA, pick.sideB, pick.sideC};
        break;
    }
    case AreaFigure::ClosedArea: {
        figure.basePoint = pick.current;
        double sumX = 0.0, sumY = 0.0;
        for (const CSdsVector& p : pick.points)
        {
            sumX += p.x;
            sumY += p.y;
        }
        // With no points, the divisor is 1 rather than 0, so both sums stay 0 and the anchor is
        // the origin.
        const double n = pick.points.empty() ? 1.0 : static_cast<double>(pick.points.size());
        // The plain mean of the vertices. For the square (0,0), (2,0), (2,2), (0,2) it gives
        // (1,1).
        figure.labelAnchor = CSdsVector(sumX / n, sumY / n, 0.0);
        // The picker's area is unscaled: an area of 8 with k 0.5 and sign 1 gives 0.5 * 8 * 0.5 =
        // 2.
        figure.value = k * (sign * pick.area) * k;
        figure.measured = pick.lengths;
        break;
    }
    }
    BuildAreaObject(settings, figure, takeoffKind, objectKind, outline, sign, name, description, figureValue,
                    userParameters);
}

// Parameters go in a fixed order: the measured lengths first, then either the command's own
// parameters, or the height for volume kinds, or the slope for slope kinds, and the user's
// parameters last. The builder then makes the object from the outline and commits it.
void CTakeoffCommands::BuildAreaObject(const TakeoffBuildSettings& settings, const AreaObjectFigure& figure,
                                       int takeoffKind, int objectKind, CSdsPolyline& outline, int sign,
                                       const CString& name, const CString& description, double figureValue,
                                       const std::vector<CExtraParameterRecord>& userParameters)
{
    const std::string& unit = settings.unit;
    TakeoffObjectSpec spec;
    spec.takeoffKind = takeoffKind;
    spec.objectKind = objectKind;
    spec.sign = sign;
    spec.name = name;
    spec.description = description;
    spec.basePoint = figure.basePoint;
    spec.labelAnchor = figure.labelAnchor;
    spec.value = figure.value;
    spec.redrawInsert = figure.redrawInsert;
    // GetKindUnitOf derives the object's unit from its kind and the unit in the settings.
    spec.unit = GetKindUnitOf(objectKind, CString(unit.c_str()));
    for (double value : figure.measured)
        spec.parameters.push_back(MeasuredParameter(value));
    // Checked before the kind, so a path object never gets a height or slope parameter from
    // figureValue.
    if (figure.ownParameters)
    {
        spec.parameters.insert(spec.parameters.end(), figure.commandParameters.begin(), figure.commandParameters.end());
    }
    else if (IsVolumeKind(objectKind))
    {
        // figureValue is the dialog's height exactly as entered; scale is not applied.
        spec.parameters.push_back(MakeHeightParameter(settings, IDS_PARAM_HEIGHT, figureValue));
    }
    else if (IsSlopeKind(objectKind))
    {
        // a coefficient: no unit
        spec.parameters.push_back(MakeHeightParameter(settings, IDS_PARAM_SLOPE, figureValue, false));
    }
    spec.parameters.insert(spec.parameters.end(), userParameters.begin(), userParameters.end());

    // Commit is reached only if CreateFromOutline returns without throwing.
    CTakeoffObjectBuilder builder(CommandSettings());
    builder.CreateFromOutline(spec, outline);
    builder.Commit();
}

// Stores the height twice: as text formatted to the settings' precision, and as a number. The unit
// is the settings' unit unless withUnit is false.
CExtraParameterRecord CTakeoffCommands::MakeHeightParameter(const TakeoffBuildSettings& settings, unsigned int nameId,
                                                            double height, bool withUnit)
{
    CExtraParameterRecord parameter;
    parameter.SetType(PARAM_TYPE_HEIGHT);
    parameter.SetName(AppString(nameId));
    parameter.SetExpression(FormatWithPrecision(height, settings.precision.c_str()));
    parameter.SetValue(height);
    parameter.SetUnit(withUnit ? CString(settings.unit.c_str()) : CString());
    return parameter;
}

// Builds a path object from a measured length and the command's own parameters, through the same
// BuildAreaObject as the figures.
void CTakeoffCommands::CreatePathObject(const TakeoffBuildSettings& settings, int takeoffKind, int objectKind,
                                        CSdsPolyline& outline, const CSdsVector& basePoint,
                                        const CSdsVector& labelAnchor, double measured,
                                        const std::vector<double>& lengths,
                                        const std::vector<CExtraParameterRecord>& commandParameters, int sign,
                                        const CString& name, const CString& description,
                                        const std::vector<CExtraParameterRecord>& userParameters)
{
    SettingsScope scope(*this);
    AreaObjectFigure figure;
    figure.basePoint = basePoint;
    figure.labelAnchor = labelAnchor;
    // Scaled once, because the measured value is a length: 12 with k 0.5 and sign 1 gives 6.
    figure.value = settings.scaleFactor * (sign * measured);
    figure.measured = lengths;
    figure.ownParameters = true;
    figure.commandParameters = commandParameters;
    // Passes 0.0 as the figure value; because ownParameters is set, it is never read.
    BuildAreaObject(settings, figure, takeoffKind, objectKind, outline, sign, name, description, 0.0, userParameters);
}
