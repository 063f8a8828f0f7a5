// Object labels: up to four TEXT lines (name, description, measure, value)
// below the anchor, each with a description record naming its owner insert,
// grouped with the insert. The service is given its settings (the
// configured ones come from ConfiguredServices.h).
#pragma once

#include <cstdint>
#include <vector>

#include "MeasureTexts.h"
#include "SdsEntityName.h"
#include "afxstr.h"

class CDescriptionRecord;
class CSdsBlockInst;
class CSdsRecord;
class CSdsSelSet;
class CSdsTextStyle;
class CSdsVector;

// The label style: the configured one, or the fallback when the drawing
// lacks it, and the height used when the style has no fixed height.
struct LabelStyleSettings
{
    CString textStyle = "Standard";
    CString fallbackTextStyle = "Standard";
    double fallbackTextHeight = 10.0;
};

// What a rebuilt label shows.
struct LabelTextSettings
{
    bool showName = true;
    bool showDescription = true;
    bool showMeasure = true;
    bool showValue = true;
    bool showUnit = true;
    CString precision = "2";
    MeasureTextSettings measure;
};

// The line pitch of labels, in label heights.
constexpr double LABEL_LINE_PITCH = 1.3;

class CObjectLabels
{
public:
    // The configured style, or the fallback when the drawing lacks it (the
    // settings then name the fallback), and the label height.
    void FindLabelTextStyle(LabelStyleSettings& settings, CSdsTextStyle& style, double& height);
    // For a new object whose record is already stored in the insert. Each
    // text and the group go to made, when given, as soon as they exist.
    void WriteObjectLabels(LabelStyleSettings& settings, const CSdsVector& anchor, CString name, CString description,
                           CString measure, CString value, bool showName, bool showDescription, bool showMeasure,
                           bool showValue, const char* layerName, const CSdsBlockInst& insert,
                           std::vector<CSdsEntityName>* made = nullptr);
    // False, changing nothing, when the label does not open.
    bool RebuildLabelText(const LabelTextSettings& settings, const CSdsBlockInst& insert, const CSdsRecord& stored,
                          const sds_name label, const CDescriptionRecord& description);
    // For an object whose record was just written: one that does not read
    // raises.
    void RefreshObjectLabels(const LabelTextSettings& settings, const CSdsBlockInst& insert);
    void RefreshLabelOfText(const LabelTextSettings& settings, const CSdsRecord& labelStored, const sds_name label);
    void RestyleObjectLabels(const LabelStyleSettings& relabel, const CSdsRecord& stored, const CSdsSelSet& labels);
};
