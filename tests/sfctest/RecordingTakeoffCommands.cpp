// A worker that only writes, on the host's command line, which operation it
// was asked for: linked into a copy of the plug-in in place of the real one,
// it shows which operation each command of the table reaches.
#include "TakeoffCommands.h"

#define RECORDED_OPERATION(name)                                                                                       \
    bool CTakeoffCommands::name()                                                                                      \
    {                                                                                                                  \
        sds_printf(L"[worker] %hs", #name);                                                                            \
        return false;                                                                                                  \
    }

RECORDED_OPERATION(MeasureTriangleArea)
RECORDED_OPERATION(MeasureRectangleArea)
RECORDED_OPERATION(ShowObjectsList)
RECORDED_OPERATION(ShowConfiguration)
RECORDED_OPERATION(ShowLists)
RECORDED_OPERATION(ShowLayersManager)
RECORDED_OPERATION(ShowExtraObjects)
RECORDED_OPERATION(CopyObjects)
RECORDED_OPERATION(MeasureTriangleVolume)
RECORDED_OPERATION(MeasureRectangleVolume)
RECORDED_OPERATION(MeasurePolylineLength)
RECORDED_OPERATION(MeasureClosedArea)
RECORDED_OPERATION(MeasureClosedAreaVolume)
RECORDED_OPERATION(CountPoints)
RECORDED_OPERATION(MeasureSegments)
RECORDED_OPERATION(ShowExport)
RECORDED_OPERATION(MeasurePathSurface)
RECORDED_OPERATION(MeasureTrapezoidSurface)
RECORDED_OPERATION(MeasureLinesAtPoints)
RECORDED_OPERATION(ShowHelp)
RECORDED_OPERATION(ShowAbout)
RECORDED_OPERATION(CloneObject)
RECORDED_OPERATION(ShowGradientRates)
RECORDED_OPERATION(MeasureRectangleSlopeArea)
RECORDED_OPERATION(MeasureTriangleSlopeArea)
RECORDED_OPERATION(MeasureClosedSlopeArea)

bool CTakeoffCommands::ShowObjectProperties(const sds_name entity)
{
    sds_printf(L"[worker] ShowObjectProperties %d", entity ? entity[0] : 0);
    return false;
}
