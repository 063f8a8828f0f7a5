// The new take-off object dialog as the measuring commands ask it.
#include "NewObjectAnswers.h"

intptr_t AskNewObject(NewObjectDialogKind, NewObjectAnswers&)
{
    // Without the dialog nobody can confirm a new object.
    return 2;
}
