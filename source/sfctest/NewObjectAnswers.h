// What the new take-off object dialog leaves for the measuring command after
// OK, and the one step that asks it. The commands read nothing else from it.
#pragma once

#include <cstdint>
#include <vector>

#include "ExtraParameterRecord.h"
#include "afxstr.h"

// Which of the dialog's variants a command opens.
enum NewObjectDialogKind
{
    NEW_OBJECT_DIALOG_FLAT = 0,   // name, description, sign, parameters
    NEW_OBJECT_DIALOG_HEIGHT = 1, // and a height
    NEW_OBJECT_DIALOG_SLOPE = 2,  // and a slope coefficient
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
};

// Runs the dialog of the kind modally over the host's main window; on IDOK
// the answers hold what the user confirmed. Any other answer: cancelled.
intptr_t AskNewObject(NewObjectDialogKind kind, NewObjectAnswers& answers);
