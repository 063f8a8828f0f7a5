// The services with the application's settings. Each reads the
// configuration when it is called; a command reads it once, through
// GetBuildSettings, and hands the settings on.
#include "ConfiguredServices.h"

#include "AppConfiguration.h"
#include "Configuration.h"
#include "NumberedObjects.h"
#include "SdsLayer.h"
#include "SdsTextStyle.h"
#include "SdsVector.h"
#include "TakeoffCodes.h"

// Only the scale factor and unit feed the measure texts. BuildMeasureFormula and
// BuildMeasureValueText below take this pair afresh on each call.
MeasureTextSettings MeasureSettingsOf(const CConfiguration& configuration)
{
    MeasureTextSettings settings;
    settings.scaleFactor = configuration.GetScaleFactor();
    settings.unit = CString(configuration.GetUnit());
    return settings;
}

// The five show flags decide which label texts appear. The measure part is the same pair
// MeasureSettingsOf gives, so labels and formulas format alike.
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

// The preferred style plus a fallback name and height. FindLabelTextStyle and WriteObjectLabels
// may change textStyle, which is why their callers store it back.
LabelStyleSettings StyleSettingsOf(const CConfiguration& configuration)
{
    LabelStyleSettings settings;
    settings.textStyle = CString(configuration.GetTextStyle());
    settings.fallbackTextStyle = CString(configuration.GetDefaultTextStyle());
    settings.fallbackTextHeight = configuration.GetDefaultTextHeight();
    return settings;
}

// Picks the plus and minus layer names and colours of one take-off kind. Any other kind returns a
// default-constructed TakeoffLayerNames.
TakeoffLayerNames LayerNamesOf(const CConfiguration& c, int takeoffKind)
{
    TakeoffLayerNames names;
    switch (takeoffKind)
    {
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
    case TAKEOFF_KIND_VOLUME:
        names.currentPlus = CString(c.GetCurrentLayerVolumePlus());
        names.currentMinus = CString(c.GetCurrentLayerVolumeMinus());
        names.defaultPlus = CString(c.GetDefaultLayerNameVolumePlus());
        names.defaultMinus = CString(c.GetDefaultLayerNameVolumeMinus());
        names.plusColor = c.GetColorVolumePlus();
        names.minusColor = c.GetColorVolumeMinus();
        break;
    default:
        break;
    }
    return names;
}

// Gathers in one read everything a command needs: list, text flags, measure, hatching, label style
// and the layer names of all three kinds. A command then never reads the configuration again part
// way.
TakeoffBuildSettings BuildSettingsOf(const CConfiguration& c)
{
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
    settings.labelStyle = StyleSettingsOf(c);
    settings.lineLayers = LayerNamesOf(c, TAKEOFF_KIND_LINEAR);
    settings.areaLayers = LayerNamesOf(c, TAKEOFF_KIND_AREA);
    settings.volumeLayers = LayerNamesOf(c, TAKEOFF_KIND_VOLUME);
    return settings;
}

namespace
{
// The configuration, fetched once and only when a value must go back.
class CLazyConfiguration
{
public:
    // The first call fetches, whatever the answer, and later calls return that same pointer, null
    // included, without asking again.
    CConfiguration* Get()
    {
        if (!m_fetched)
        {
            m_configuration = GetAppConfiguration();
            m_fetched = true;
        }
        return m_configuration;
    }

private:
    CConfiguration* m_configuration = nullptr;
    bool m_fetched = false;
};

// Texts are compared with case. An equal pair writes nothing and fetches nothing; a differing pair
// marks changed even when no configuration could be fetched.
void KeepIfChanged(CLazyConfiguration& target, void (CConfiguration::*set)(std::string), const CString& read,
                   const CString& now, bool& changed)
{
    if (read == now)
        return;
    changed = true;
    if (CConfiguration* c = target.Get())
        (c->*set)(now.GetString());
}
} // namespace

// Only the six current layer names and the text style go back; defaults, colours and the other
// settings are never written from here. With nothing changed the configuration is not fetched at
// all. For example, if only the area currentMinus differs, only SetCurrentLayerAreaMinus is
// called.
bool KeepSettingsInUse(const TakeoffBuildSettings& read, const TakeoffBuildSettings& now)
{
    using C = CConfiguration;
    CLazyConfiguration target;
    bool changed = false;
    KeepIfChanged(target, &C::SetCurrentLayerLinePlus, read.lineLayers.currentPlus, now.lineLayers.currentPlus,
                  changed);
    KeepIfChanged(target, &C::SetCurrentLayerLineMinus, read.lineLayers.currentMinus, now.lineLayers.currentMinus,
                  changed);
    KeepIfChanged(target, &C::SetCurrentLayerAreaPlus, read.areaLayers.currentPlus, now.areaLayers.currentPlus,
                  changed);
    KeepIfChanged(target, &C::SetCurrentLayerAreaMinus, read.areaLayers.currentMinus, now.areaLayers.currentMinus,
                  changed);
    KeepIfChanged(target, &C::SetCurrentLayerVolumePlus, read.volumeLayers.currentPlus, now.volumeLayers.currentPlus,
                  changed);
    KeepIfChanged(target, &C::SetCurrentLayerVolumeMinus, read.volumeLayers.currentMinus, now.volumeLayers.currentMinus,
                  changed);
    KeepIfChanged(target, &C::SetTextStyle, read.labelStyle.textStyle, now.labelStyle.textStyle, changed);
    return changed;
}

// A fresh snapshot at each call; later changes to the configuration do not reach a snapshot
// already taken.
TakeoffBuildSettings GetBuildSettings()
{
    return BuildSettingsOf(AppConfiguration());
}

void GetTakeoffLayers(int kind, CSdsLayer& plusLayer, CSdsLayer& minusLayer)
{
    // Any other kind returns at once, leaving both layers as passed and reading no settings.
    if (kind != TAKEOFF_KIND_LINEAR && kind != TAKEOFF_KIND_AREA && kind != TAKEOFF_KIND_VOLUME)
        return;
    const TakeoffBuildSettings read = GetBuildSettings();
    // The layers call works on a copy so that, afterwards, what it changed can be told from what
    // was read, and only that is stored.
    TakeoffBuildSettings settings = read;
    CTakeoffLayers().GetTakeoffLayers(kind, *settings.LayersOf(kind), plusLayer, minusLayer);
    KeepSettingsInUse(read, settings);
}

void GetLabelTextStyle(CSdsTextStyle& style, double& height)
{
    // The style found is stored back every time, even when unchanged, unlike GetTakeoffLayers,
    // which writes only differences.
    CConfiguration& c = AppConfiguration();
    LabelStyleSettings settings = StyleSettingsOf(c);
    CObjectLabels().FindLabelTextStyle(settings, style, height);
    c.SetTextStyle(settings.textStyle.GetString());
}

void WriteObjectLabels(double x, double y, double z, CString name, CString description, CString measure, CString value,
                       bool showName, bool showDescription, bool showMeasure, bool showValue, const char* layerName,
                       const CSdsBlockInst& insert, std::vector<CSdsEntityName>* made)
{
    // Same pattern as GetLabelTextStyle: the labels use the style settings, and the style they
    // settled on is stored afterwards.
    CConfiguration& c = AppConfiguration();
    LabelStyleSettings settings = StyleSettingsOf(c);
    CObjectLabels().WriteObjectLabels(settings, CSdsVector(x, y, z), name, description, measure, value, showName,
                                      showDescription, showMeasure, showValue, layerName, insert, made);
    c.SetTextStyle(settings.textStyle.GetString());
}

// Takes the label settings, which carry no text style, so nothing is stored back.
void RefreshObjectLabels(const CSdsBlockInst& insert)
{
    CObjectLabels().RefreshObjectLabels(LabelSettingsOf(AppConfiguration()), insert);
}

void RefreshLabelOfText(const CSdsRecord& labelStored, const sds_name label)
{
    CObjectLabels().RefreshLabelOfText(LabelSettingsOf(AppConfiguration()), labelStored, label);
}

// Fills in the measure settings from the configuration and hands on to the form that takes them.
CString BuildMeasureFormula(const CObjectRecord& record, double factor, const char* precision)
{
    return BuildMeasureFormula(record, factor, precision, MeasureSettingsOf(AppConfiguration()));
}

CString BuildMeasureValueText(const CObjectRecord& record, bool showValue, bool showUnit, double factor,
                              const char* precision)
{
    return BuildMeasureValueText(record, showValue, showUnit, factor, precision, MeasureSettingsOf(AppConfiguration()));
}

// The record is taken by value, so the call works on its own copy and the caller's record stays as
// it was.
void SyncNumberedObjects(CObjectRecord record)
{
    SyncNumberedObjects(record, LabelSettingsOf(AppConfiguration()));
}

// As with SyncNumberedObjects, the label settings are read once here and passed to the form that
// takes them.
void RenumberNumberedObjects(const CString& groupName)
{
    RenumberNumberedObjects(groupName, LabelSettingsOf(AppConfiguration()));
}
