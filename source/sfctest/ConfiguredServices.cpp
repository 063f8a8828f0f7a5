// The worker's layer, label and measure-text operations: short forwards to
// their services. Those that need settings read the configuration at the
// moment they need it and write back what they decide (the layers and the
// label style in use). The only place that reads the configuration: a
// command takes what it needs from GetBuildSettings once, when it starts.
#include "Configuration.h"
#include "ObjectLabels.h"
#include "SdsException.h"
#include "SdsLayer.h"
#include "SdsTextStyle.h"
#include "TakeoffCodes.h"
#include "TakeoffCommands.h"
#include "TakeoffLayers.h"
#include "TakeoffObjectBuilder.h"

// Every command checks for it first; a service reached without one is
// refused like any other host failure.
CConfiguration& AppConfiguration()
{
    // Throws instead of answering null, so the services below can use the reference directly.
    CConfiguration* configuration = GetAppConfiguration();
    if (!configuration)
        CSdsException::Throw(SDS_ERROR);
    return *configuration;
}

namespace
{
// Scale and unit for measure text, copied from the configuration at the moment of the call.
MeasureTextSettings MeasureSettingsOf(const CConfiguration& configuration)
{
    MeasureTextSettings settings;
    settings.scaleFactor = configuration.GetScaleFactor();
    settings.unit = CString(configuration.GetUnit());
    return settings;
}

// Rebuilt on every label call, so a setting changed between commands reaches the next refresh.
LabelTextSettings LabelSettingsOf(const CConfiguration& configuration)
{
    LabelTextSettings settings;
    settings.showName = configuration.GetTextName();
    settings.showDescription = configuration.GetTextDescription();
    settings.showMeasure = configuration.GetTextMeasure();
    settings.showValue = configuration.GetTextMeasureValue();
    settings.showUnit = configuration.GetTextUnit();
    settings.precision = CString(configuration.GetPrecision());
    settings.measure = MeasureSettingsOf(configuration);
    return settings;
}

// The label service gets a fallback style name and height alongside the configured style.
LabelStyleSettings StyleSettingsOf(const CConfiguration& configuration)
{
    LabelStyleSettings settings;
    settings.textStyle = CString(configuration.GetTextStyle());
    settings.fallbackTextStyle = CString(configuration.GetDefaultTextStyle());
    settings.fallbackTextHeight = configuration.GetDefaultTextHeight();
    return settings;
}
} // namespace

// Kinds other than linear, area and volume return at once, leaving both layers untouched and the
// configuration unread; for the three kinds it gathers that family's current names, default names
// and colours, lets the layer service resolve the pair, and writes back the current names it ended
// with.
void CTakeoffCommands::GetTakeoffLayers(int kind, CSdsLayer& plusLayer, CSdsLayer& minusLayer)
{
    if (kind != TAKEOFF_KIND_LINEAR && kind != TAKEOFF_KIND_AREA && kind != TAKEOFF_KIND_VOLUME)
        return;
    CConfiguration& c = AppConfiguration();
    TakeoffLayerNames names;
    switch (kind) {
    case TAKEOFF_KIND_LINEAR:
        names.currentPlus = CString(c.GetCurrentLayerLinePlus());
        names.currentMinus = CString(c.GetCurrentLayerLineMinus());
        names.defaultPlus = CString(c.GetDefaultLayerNameLinePlus());
        names.defaultMinus = CString(c.GetDefaultLayerNameLineMinus());
        names.plusColor = c.GetColorLinePlus();
        names.minusColor = c.GetColorLineMinus();
        break;
    case TAKEOFF_KIND_AREA:
        names.currentPlus = CString(c.GetCurrentLayerAreaPlus());
        names.currentMinus = CString(c.GetCurrentLayerAreaMinus());
        names.defaultPlus = CString(c.GetDefaultLayerNameAreaPlus());
        names.defaultMinus = CString(c.GetDefaultLayerNameAreaMinus());
        names.plusColor = c.GetColorAreaPlus();
        names.minusColor = c.GetColorAreaMinus();
        break;
    // Only volume reaches here, since the early return excludes every other kind.
    default:
        names.currentPlus = CString(c.GetCurrentLayerVolumePlus());
        names.currentMinus = CString(c.GetCurrentLayerVolumeMinus());
        names.defaultPlus = CString(c.GetDefaultLayerNameVolumePlus());
        names.defaultMinus = CString(c.GetDefaultLayerNameVolumeMinus());
        names.plusColor = c.GetColorVolumePlus();
        names.minusColor = c.GetColorVolumeMinus();
        break;
    }
    // The service receives the names and may change the current ones, so they are read again
    // afterwards.
    CTakeoffLayers().GetTakeoffLayers(kind, names, plusLayer, minusLayer);
    const std::string plus = names.currentPlus.GetString();
    const std::string minus = names.currentMinus.GetString();
    // Saved even when unchanged, so the configuration holds the names this call used.
    switch (kind) {
    case TAKEOFF_KIND_LINEAR:
        c.SetCurrentLayerLinePlus(plus);
        c.SetCurrentLayerLineMinus(minus);
        break;
    case TAKEOFF_KIND_AREA:
        c.SetCurrentLayerAreaPlus(plus);
        c.SetCurrentLayerAreaMinus(minus);
        break;
    default:
        c.SetCurrentLayerVolumePlus(plus);
        c.SetCurrentLayerVolumeMinus(minus);
        break;
    }
}

// The layer operations build a fresh CTakeoffLayers for each call and forward their arguments
// unchanged; these forwards keep no layer state between calls.
void CTakeoffCommands::AddTakeoffLayer(const char* layerName, int color, int kind, int sign, int pairNumber)
{
    CTakeoffLayers().AddTakeoffLayer(layerName, color, kind, sign, pairNumber);
}

int CTakeoffCommands::FindLayerPairNumber(const char* handle)
{
    return CTakeoffLayers().FindLayerPairNumber(handle);
}

int CTakeoffCommands::FindLayerPairNumberByTableName(const char* layerName)
{
    return CTakeoffLayers().FindLayerPairNumberByTableName(layerName);
}

int CTakeoffCommands::GetLayerKind(const char* handle)
{
    return CTakeoffLayers().GetLayerKind(handle);
}

int CTakeoffCommands::NextLayerPairNumber()
{
    return CTakeoffLayers().NextLayerPairNumber();
}

void CTakeoffCommands::MakeUniqueLayerPairNames(CString& plusName, CString& minusName)
{
    CTakeoffLayers().MakeUniqueLayerPairNames(plusName, minusName);
}

bool CTakeoffCommands::FindLayerOfPair(int pairNumber, int sign, CSdsLayer& layer)
{
    return CTakeoffLayers().FindLayerOfPair(pairNumber, sign, layer);
}

// The label service may replace the style name in settings; whatever it leaves becomes the
// configured style for later labels.
void CTakeoffCommands::GetLabelTextStyle(CSdsTextStyle& style, double& height)
{
    CConfiguration& c = AppConfiguration();
    LabelStyleSettings settings = StyleSettingsOf(c);
    CObjectLabels().FindLabelTextStyle(settings, style, height);
    c.SetTextStyle(settings.textStyle.GetString());
}

void CTakeoffCommands::WriteObjectLabels(double x, double y, double z, CString name, CString description,
                                         CString measure, CString value, bool showName, bool showDescription,
                                         bool showMeasure, bool showValue, const char* layerName,
                                         const CSdsBlockInst& insert, std::vector<CSdsEntityName>* made)
{
    // Same read and write-back of the text style as GetLabelTextStyle; made, when given, is passed
    // straight to the label service.
    CConfiguration& c = AppConfiguration();
    LabelStyleSettings settings = StyleSettingsOf(c);
    CObjectLabels().WriteObjectLabels(settings, CSdsVector(x, y, z), name, description, measure, value, showName,
                                      showDescription, showMeasure, showValue, layerName, insert, made);
    c.SetTextStyle(settings.textStyle.GetString());
}

void CTakeoffCommands::RebuildLabelText(const CSdsBlockInst& insert, const CSdsRecord& stored, const sds_name label,
                                        const CDescriptionRecord& description)
{
    // These three label refreshes read the show flags, precision and measure settings afresh and
    // write nothing back.
    CObjectLabels().RebuildLabelText(LabelSettingsOf(AppConfiguration()), insert, stored, label, description);
}

void CTakeoffCommands::RefreshObjectLabels(const CSdsBlockInst& insert)
{
    CObjectLabels().RefreshObjectLabels(LabelSettingsOf(AppConfiguration()), insert);
}

void CTakeoffCommands::RefreshLabelOfText(const CSdsRecord& labelStored, const sds_name label)
{
    CObjectLabels().RefreshLabelOfText(LabelSettingsOf(AppConfiguration()), labelStored, label);
}

void CTakeoffCommands::RestyleObjectLabels(const CSdsBlockInst& insert, const CSdsRecord& stored,
                                           const CSdsSelSet& labels)
{
    (void)insert;
    // insert is not used; restyling works from the stored record and the label set.
    const CConfiguration& c = AppConfiguration();
    LabelStyleSettings relabel;
    // Uses the relabel style instead of the current text style, sets no fallback style, uses the
    // default height as fallback height, and writes nothing back.
    relabel.textStyle = CString(c.GetRelabelTextStyle());
    relabel.fallbackTextHeight = c.GetDefaultTextHeight();
    CObjectLabels().RestyleObjectLabels(relabel, stored, labels);
}

// The record is taken by value; its count group is worked out from it and passed with the current
// measure settings.
CString CTakeoffCommands::BuildMeasureFormula(CObjectRecord record, double factor, const char* precision)
{
    const MeasureTextSettings settings = MeasureSettingsOf(AppConfiguration());
    return FormatMeasureFormula(record, factor, precision, settings, CountGroupOf(record));
}

CString CTakeoffCommands::BuildMeasureValueText(CObjectRecord record, bool showValue, bool showUnit, double factor,
                                                const char* precision)
{
    const MeasureTextSettings settings = MeasureSettingsOf(AppConfiguration());
    return FormatMeasureValueText(record, showValue, showUnit, factor, precision, settings, CountGroupOf(record));
}

// A snapshot for a command to read once at its start; of the layers, only the plus layer of each
// family is included.
TakeoffBuildSettings CTakeoffCommands::GetBuildSettings()
{
    const CConfiguration& c = AppConfiguration();
    TakeoffBuildSettings settings;
    settings.listName = CString(c.GetCurrentList().c_str());
    settings.precision = c.GetPrecision();
    settings.showName = c.GetTextName();
    settings.showDescription = c.GetTextDescription();
    settings.showMeasure = c.GetTextMeasure();
    settings.showValue = c.GetTextMeasureValue();
    settings.showUnit = c.GetTextUnit();
    settings.scaleFactor = c.GetScaleFactor();
    settings.unit = c.GetUnit();
    settings.hatchingType = c.GetHatchingType();
    settings.linePlusLayer = c.GetCurrentLayerLinePlus();
    settings.areaPlusLayer = c.GetCurrentLayerAreaPlus();
    settings.volumePlusLayer = c.GetCurrentLayerVolumePlus();
    return settings;
}

// Runs the layer lookup first so the current layer names it writes back are the ones in the
// snapshot; the layers it finds are then dropped.
TakeoffBuildSettings CTakeoffCommands::GetBuildSettingsAfterLayers(int takeoffKind)
{
    CSdsLayer plusLayer, minusLayer;
    GetTakeoffLayers(takeoffKind, plusLayer, minusLayer);
    return GetBuildSettings();
}
