// The area-family pickers as operations of the worker: the take-off layers
// of the figure's kind are made sure of first, then the settings are handed
// to the picker. Also the command's one reading of the settings.
#include "ConfiguredServices.h"
#include "ObjectLabels.h"
#include "SdsException.h"
#include "SdsHatch.h"
#include "SdsLayer.h"
#include "SdsTextStyle.h"
#include "TakeoffCodes.h"
#include "TakeoffCommands.h"
#include "TakeoffLayers.h"
#include "TakeoffObjectBuilder.h"
#include "TakeoffPickers.h"

// Only a scope opened while no settings are held is outermost; nested scopes, such as a picker
// called during a command, reuse what it read.
CTakeoffCommands::SettingsScope::SettingsScope(CTakeoffCommands& commands)
    : m_commands(commands), m_outermost(!commands.m_settings)
{
    if (m_outermost)
    {
        // The read copy stays as read, while m_settings is the working copy the command changes.
        commands.m_settingsRead = GetBuildSettings();
        commands.m_settings = commands.m_settingsRead;
    }
}

CTakeoffCommands::SettingsScope::~SettingsScope()
{
    if (!m_outermost)
        return;
    // Copied before the reset, so both members are empty even if KeepSettingsInUse throws, and the
    // next command reads the configuration afresh.
    const TakeoffBuildSettings read = *m_commands.m_settingsRead;
    const TakeoffBuildSettings now = *m_commands.m_settings;
    m_commands.m_settings.reset();
    m_commands.m_settingsRead.reset();
    // The catch keeps a destructor from throwing while a command may already be unwinding.
    try
    {
        KeepSettingsInUse(read, now);
    }
    catch (...)
    {
        // out of memory while a command unwinds: the layers are found again next time
    }
}

TakeoffBuildSettings& CTakeoffCommands::CommandSettings()
{
    if (!m_settings)
        CSdsException::Throw(SDS_ERROR);
    return *m_settings;
}

TakeoffBuildSettings& CTakeoffCommands::GetBuildSettingsAfterLayers(int takeoffKind)
{
    TakeoffBuildSettings& settings = CommandSettings();
    // A kind with no layer names leaves the settings untouched.
    if (TakeoffLayerNames* layers = settings.LayersOf(takeoffKind))
    {
        CSdsLayer plusLayer, minusLayer;
        // The kind's layers are made sure of through the names held in the settings.
        CTakeoffLayers().GetTakeoffLayers(takeoffKind, *layers, plusLayer, minusLayer);
    }
    return settings;
}

int CTakeoffCommands::PickRectangle(double& width, double& height, CSdsPolyline& outline, CSdsHatch& spare,
                                    CSdsVector& first, CSdsVector& second)
{
    // Opens no scope and prepares no pick settings.
    return PickRectangleFigure(width, height, outline, spare, first, second);
}

int CTakeoffCommands::PickTriangle(double& sideA, double& sideB, double& sideC, CSdsPolyline& outline, CSdsHatch& spare,
                                   CSdsVector& first, CSdsVector& second, CSdsVector& third)
{
    // Called inside a command it reuses that command's settings; called alone it reads them and
    // writes back what changed.
    SettingsScope scope(*this);
    CPickSettings settings;
    PrepareFigurePick(AreaFigure::Triangle, settings);
    return PickTriangleFigure(settings, sideA, sideB, sideC, outline, spare, first, second, third);
}

int CTakeoffCommands::PickClosedArea(CSdsPolyline& outline, CSdsHatch& spare, std::vector<CSdsVector>& points,
                                     CSdsVector& current, std::vector<double>& lengths, double& area)
{
    SettingsScope scope(*this);
    CPickSettings settings;
    PrepareFigurePick(AreaFigure::ClosedArea, settings);
    return PickClosedAreaFigure(settings, outline, spare, points, current, lengths, area);
}

TakeoffBuildSettings& CTakeoffCommands::PrepareFigurePick(AreaFigure figure, CPickSettings& pick)
{
    TakeoffBuildSettings* settings = &CommandSettings();
    switch (figure)
    {
    case AreaFigure::Rectangle:
        // A rectangle leaves the outline layer and marker size as CPickSettings holds them.
        break;
    case AreaFigure::Triangle:
        // The triangle's outline goes to the volume layer whatever the command measures.
        settings = &GetBuildSettingsAfterLayers(TAKEOFF_KIND_VOLUME);
        pick.outlineLayer = settings->PlusLayerOf(TAKEOFF_KIND_VOLUME);
        break;
    case AreaFigure::ClosedArea: {
        settings = &GetBuildSettingsAfterLayers(TAKEOFF_KIND_AREA);
        CSdsTextStyle style;
        CObjectLabels().FindLabelTextStyle(settings->labelStyle, style, pick.markerSize);
        pick.outlineLayer = settings->PlusLayerOf(TAKEOFF_KIND_AREA);
        break;
    }
    }
    // Set for every figure, from whichever settings the case chose.
    pick.scaleFactor = settings->scaleFactor;
    return *settings;
}
