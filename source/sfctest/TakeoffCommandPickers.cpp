// The area-family pickers as operations of the worker: the settings they
// need come from the current configuration, and the take-off layers of the
// figure's kind are made sure of first.
#include "Configuration.h"
#include "SdsHatch.h"
#include "SdsLayer.h"
#include "SdsTextStyle.h"
#include "TakeoffCodes.h"
#include "TakeoffCommands.h"
#include "TakeoffPickers.h"

int CTakeoffCommands::PickRectangle(double& width, double& height, CSdsPolyline& outline, CSdsHatch& spare,
                                    CSdsVector& first, CSdsVector& second)
{
    return PickRectangleFigure(width, height, outline, spare, first, second);
}

int CTakeoffCommands::PickTriangle(double& sideA, double& sideB, double& sideC, CSdsPolyline& outline,
                                   CSdsHatch& spare, CSdsVector& first, CSdsVector& second, CSdsVector& third)
{
    const CConfiguration* configuration = GetAppConfiguration();
    if (!configuration)
        return SDS_CANCEL;
    // The triangle's outline goes to the volume layer whatever the command measures.
    CSdsLayer plusLayer, minusLayer;
    GetTakeoffLayers(TAKEOFF_KIND_VOLUME, plusLayer, minusLayer);
    CPickSettings settings;
    settings.scaleFactor = configuration->GetScaleFactor();
    settings.outlineLayer = configuration->GetCurrentLayerVolumePlus();
    return PickTriangleFigure(settings, sideA, sideB, sideC, outline, spare, first, second, third);
}

int CTakeoffCommands::PickClosedArea(CSdsPolyline& outline, CSdsHatch& spare, std::vector<CSdsVector>& points,
                                     CSdsVector& current, std::vector<double>& lengths, double& area)
{
    const CConfiguration* configuration = GetAppConfiguration();
    if (!configuration)
        return SDS_CANCEL;
    CSdsLayer plusLayer, minusLayer;
    GetTakeoffLayers(TAKEOFF_KIND_AREA, plusLayer, minusLayer);
    CSdsTextStyle style;
    CPickSettings settings;
    GetLabelTextStyle(style, settings.markerSize);
    settings.scaleFactor = configuration->GetScaleFactor();
    settings.outlineLayer = configuration->GetCurrentLayerAreaPlus();
    return PickClosedAreaFigure(settings, outline, spare, points, current, lengths, area);
}
