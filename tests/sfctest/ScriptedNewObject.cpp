// The new-object dialog step as the command tests play it: each call takes
// the next scripted answer (OK with its results, Cancel, or a host failure).
#include "ScriptedNewObject.h"

#include <deque>

#include "SdsException.h"
#include "sdshost.h"

namespace
{
std::deque<ScriptedNewObject> g_script;
std::vector<NewObjectDialogKind> g_asked;
} // namespace

void QueueNewObject(const ScriptedNewObject& answer)
{
    g_script.push_back(answer);
}

void ClearNewObjectScript()
{
    g_script.clear();
    g_asked.clear();
}

const std::vector<NewObjectDialogKind>& NewObjectDialogsAsked()
{
    return g_asked;
}

intptr_t PlayScriptedNewObject(NewObjectDialogKind kind, NewObjectAnswers& answers, bool)
{
    g_asked.push_back(kind);
    if (g_script.empty())
        return 2;
    const ScriptedNewObject next = g_script.front();
    g_script.pop_front();
    if (next.failure)
        CSdsException::Throw(next.failure);
    if (next.result == 1)
        answers = next.answers;
    if (next.failingCall)
    {
        for (int i = 1; i < next.failingOccurrence; ++i)
            sdshost_fail_next(next.failingCall, SDS_OK);
        sdshost_fail_next(next.failingCall, SDS_ERROR);
    }
    return next.result;
}
