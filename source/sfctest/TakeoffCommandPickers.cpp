// The area-family pickers as operations of the worker: the take-off layers
// of the figure's kind are made sure of first, then the settings are read and
// handed to the picker.
#include "SdsHatch.h"
#include "SdsLayer.h"
#include "SdsTextStyle.h"
#include "TakeoffCodes.h"
#include "TakeoffCommands.h"
#include "TakeoffObjectBuilder.h"
#include "TakeoffPickers.h"

int CTakeoffCommands::PickRectangle(double& width, double& height, CSdsPolyline& outline, CSdsHatch& spare,
                                    CSdsVector& first, CSdsVector& second)
{
    return PickRectangleFigure(width, height, outline, spare, first, second);
}

int CTakeoffCommands::PickTriangle(double& sideA, double& sideB, double& sideC, CSdsPolyline& outline,
                                   CSdsHatch& spare, CSdsVector& first, CSdsVector& second, CSdsVector& third)
{
    CPickSettings settings;
    PrepareFigurePick(AreaFigure::Triangle, settings);
    return PickTriangleFigure(settings, sideA, sideB, sideC, outline, spare, first, second, third);
}

int CTakeoffCommands::PickClosedArea(CSdsPolyline& outline, CSdsHatch& spare, std::vector<CSdsVector>& points,
                                     CSdsVector& current, std::vector<double>& lengths, double& area)
{
    CPickSettings settings;
    PrepareFigurePick(AreaFigure::ClosedArea, settings);
    return PickClosedAreaFigure(settings, outline, spare, points, current, lengths, area);
}

TakeoffBuildSettings CTakeoffCommands::PrepareFigurePick(AreaFigure figure, CPickSettings& pick)
{
    TakeoffBuildSettings settings;
    switch (figure) {
    case AreaFigure::Rectangle:
        settings = GetBuildSettings();
        break;
    case AreaFigure::Triangle:
        // The triangle's outline goes to the volume layer whatever the command measures.
        settings = GetBuildSettingsAfterLayers(TAKEOFF_KIND_VOLUME);
        pick.outlineLayer = settings.volumePlusLayer;
        break;
    case AreaFigure::ClosedArea: {
        settings = GetBuildSettingsAfterLayers(TAKEOFF_KIND_AREA);
        CSdsTextStyle style;
        GetLabelTextStyle(style, pick.markerSize);
        pick.outlineLayer = settings.areaPlusLayer;
        break;
    }
    }
    pick.scaleFactor = settings.scaleFactor;
    return settings;
}
