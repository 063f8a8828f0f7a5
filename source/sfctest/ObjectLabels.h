// Helpers of the object-label services (the operations themselves are
// CTakeoffCommands'): what the labels read from the settings.
#pragma once

#include "MeasureTexts.h"
#include "afxstr.h"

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
