// The new take-off object dialog as the plug-in installs it for the
// measuring commands (SetNewObjectPrompt).
#pragma once

#include "NewObjectAnswers.h"

// The variant of the kind, modal over the host's main window; after OK the
// answers hold what the user confirmed.
intptr_t ShowNewObjectDialog(NewObjectDialogKind kind, NewObjectAnswers& answers, bool hideSign);
