// What the new take-off object dialog leaves for the measuring command after
// OK, and the one step that asks it. The commands read nothing else from it.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "ExtraParameterRecord.h"
#include "afxstr.h"

// Which of the dialog's variants a command opens.
enum NewObjectDialogKind
{
    NEW_OBJECT_DIALOG_FLAT = 0,      // name, description, sign, parameters
    NEW_OBJECT_DIALOG_HEIGHT = 1,    // and a height
    NEW_OBJECT_DIALOG_SLOPE = 2,     // and a slope coefficient
    NEW_OBJECT_DIALOG_TRAPEZOID = 3, // and a start and an end height
};

struct NewObjectAnswers
{
    CString name;
    CString description;
    int sign = 1; // -1 for a minus object
    std::vector<CExtraParameterRecord> extraParameters;
    double height = 0.0;
    CString heightText;
    double slopeCoefficient = 0.0;
    double startHeight = 0.0;
    double endHeight = 0.0;
};

// Runs the dialog of the kind modally over the host's main window; on IDOK
// the answers hold what the user confirmed. Any other answer: cancelled.
// Without the sign choice the answers' sign stays +1.
intptr_t AskNewObject(NewObjectDialogKind kind, NewObjectAnswers& answers, bool hideSign = false);

// Who answers AskNewObject: the plug-in installs the dialog when it loads.
// With none installed every ask is cancelled.
typedef std::function<intptr_t(NewObjectDialogKind kind, NewObjectAnswers& answers, bool hideSign)> NewObjectPrompt;
void SetNewObjectPrompt(NewObjectPrompt prompt);
