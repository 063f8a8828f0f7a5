// The area-family pickers as operations of the worker: the settings they
// need come from the current configuration.
#include "Configuration.h"
#include "SdsHatch.h"
#include "SfcTestApp.h"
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
    const CConfiguration* configuration = theApp.GetConfiguration();
    if (!configuration)
        return SDS_CANCEL;
    CPickSettings settings;
    settings.scaleFactor = configuration->GetScaleFactor();
    // The triangle's outline goes to the volume layer whatever the command measures.
    settings.outlineLayer = configuration->GetCurrentLayerVolumePlus();
    return PickTriangleFigure(settings, sideA, sideB, sideC, outline, spare, first, second, third);
}

int CTakeoffCommands::PickClosedArea(CSdsPolyline& outline, CSdsHatch& spare, std::vector<CSdsVector>& points,
                                     CSdsVector& current, std::vector<double>& lengths, double& area)
{
    const CConfiguration* configuration = theApp.GetConfiguration();
    if (!configuration)
        return SDS_CANCEL;
    CPickSettings settings;
    settings.scaleFactor = configuration->GetScaleFactor();
    settings.outlineLayer = configuration->GetCurrentLayerAreaPlus();
    // Marks are sized like labels of the fallback height.
    settings.markerSize = configuration->GetDefaultTextHeight();
    return PickClosedAreaFigure(settings, outline, spare, points, current, lengths, area);
}
