// The stateless worker whose operations are the take-off commands. Each
// operation arrives with its command; until then it does nothing.
#pragma once

#include <string>

#include "sds.h"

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
};
