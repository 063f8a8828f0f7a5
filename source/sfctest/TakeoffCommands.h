// The stateless worker whose operations are the take-off commands. Each
// operation arrives with its command; until then it does nothing.
#pragma once

#include <string>
#include <vector>

#include "sds.h"

class CSdsHatch;
class CSdsPolyline;
class CSdsVector;

class CTakeoffCommands
{
public:
    bool MeasureTriangleArea();
    bool MeasureRectangleArea();
    bool ShowObjectsList();
    bool ShowConfiguration();
    bool ShowLists();
    bool ShowLayersManager();
    bool ShowExtraObjects();
    bool CopyObjects();
    bool MeasureTriangleVolume();
    bool MeasureRectangleVolume();
    bool MeasurePolylineLength();
    bool MeasureClosedArea();
    bool MeasureClosedAreaVolume();
    bool CountPoints();
    bool MeasureSegments();
    bool ShowExport();
    bool MeasurePathSurface();
    bool MeasureTrapezoidSurface();
    bool MeasureLinesAtPoints();
    bool ShowHelp();
    bool ShowAbout();
    bool CloneObject();
    bool ShowGradientRates();
    bool MeasureRectangleSlopeArea();
    bool MeasureTriangleSlopeArea();
    bool MeasureClosedSlopeArea();
    // Opens the properties dialog when the entity is a take-off object;
    // answers whether it was one.
    bool ShowObjectProperties(const sds_name entity);

    // True when the path names a folder, existing or made now.
    bool CreateFolderIfMissing(const std::string& path);

    // Figure pickers of the area family: SDS_OK with the outline drawn, or
    // SDS_CANCEL. The hatch is not touched.
    int PickRectangle(double& width, double& height, CSdsPolyline& outline, CSdsHatch& spare, CSdsVector& first,
                      CSdsVector& second);
    int PickTriangle(double& sideA, double& sideB, double& sideC, CSdsPolyline& outline, CSdsHatch& spare,
                     CSdsVector& first, CSdsVector& second, CSdsVector& third);
    int PickClosedArea(CSdsPolyline& outline, CSdsHatch& spare, std::vector<CSdsVector>& points,
                       CSdsVector& current, std::vector<double>& lengths, double& area);
};
