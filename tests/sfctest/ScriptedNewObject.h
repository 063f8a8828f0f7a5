// Scripted answers of the new-object dialog for the command tests.
#pragma once

#include <vector>

#include "NewObjectAnswers.h"

struct ScriptedNewObject
{
    intptr_t result = 1; // IDOK; anything else cancels
    NewObjectAnswers answers;
    int failure = 0; // a host failure code raised instead of answering
    // A host call that fails (SDS_ERROR) after the answer, the first time or
    // the given time it is made: the failure meets what the command does with
    // the answer, not the pick.
    const char* failingCall = nullptr;
    int failingOccurrence = 1;
};

void QueueNewObject(const ScriptedNewObject& answer);
void ClearNewObjectScript();
// The variants asked for since the last clear, in order.
const std::vector<NewObjectDialogKind>& NewObjectDialogsAsked();
// The new-object prompt the command tests install (SetNewObjectPrompt): each
// call takes the next scripted answer.
intptr_t PlayScriptedNewObject(NewObjectDialogKind kind, NewObjectAnswers& answers, bool hideSign);
