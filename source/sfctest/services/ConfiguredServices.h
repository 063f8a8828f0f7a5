// The services as the dialogs, the export and the commands call them with
// the application's settings: the one place where the configuration becomes
// the services' settings, and where what they learn (the layers and the
// label style in use) goes back. Without a configuration the services raise
// SDS_ERROR.
#pragma once

#include <vector>

#include "ObjectLabels.h"
#include "ObjectRecord.h"
#include "SdsEntityName.h"
#include "TakeoffLayers.h"
#include "TakeoffObjectBuilder.h"
#include "afxstr.h"

class CConfiguration;
class CSdsBlockInst;
class CSdsLayer;
class CSdsRecord;
class CSdsTextStyle;

MeasureTextSettings MeasureSettingsOf(const CConfiguration& configuration);
LabelTextSettings LabelSettingsOf(const CConfiguration& configuration);
LabelStyleSettings StyleSettingsOf(const CConfiguration& configuration);
// The kind's layer names and colours; default ones for another kind.
TakeoffLayerNames LayerNamesOf(const CConfiguration& configuration, int takeoffKind);
TakeoffBuildSettings BuildSettingsOf(const CConfiguration& configuration);
// The layers and the label style that differ from those read go back to the
// application's configuration, which is fetched only then; true when one did.
bool KeepSettingsInUse(const TakeoffBuildSettings& read, const TakeoffBuildSettings& now);

// What a command takes from the configuration, read now.
TakeoffBuildSettings GetBuildSettings();

// The kind's pair made sure of; the configuration learns the names in use.
// A kind other than the three take-off kinds does nothing.
void GetTakeoffLayers(int kind, CSdsLayer& plusLayer, CSdsLayer& minusLayer);
// The configured label style (or its fallback, which the configuration
// learns) and the label height.
void GetLabelTextStyle(CSdsTextStyle& style, double& height);
// For a new object whose record is already stored in the insert. Each
// text and the group go to made, when given, as soon as they exist.
void WriteObjectLabels(double x, double y, double z, CString name, CString description, CString measure, CString value,
                       bool showName, bool showDescription, bool showMeasure, bool showValue, const char* layerName,
                       const CSdsBlockInst& insert, std::vector<CSdsEntityName>* made = nullptr);
void RefreshObjectLabels(const CSdsBlockInst& insert);
void RefreshLabelOfText(const CSdsRecord& labelStored, const sds_name label);
// The measure formula and value texts of a record, its group counted.
CString BuildMeasureFormula(const CObjectRecord& record, double factor, const char* precision);
CString BuildMeasureValueText(const CObjectRecord& record, bool showValue, bool showUnit, double factor,
                              const char* precision);
// The numbered group's operations with the labels as configured.
void SyncNumberedObjects(CObjectRecord record);
void RenumberNumberedObjects(const CString& groupName);
