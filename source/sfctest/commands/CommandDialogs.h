// The dialogs the commands open, beside the new take-off object dialog
// (NewObjectAnswers.h): the plug-in installs them when it loads, tests
// install the plug-in's or their own. The commands know the dialogs only
// by these entries, so the core links below the dialogs.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>

#include "SdsEntityName.h"
#include "afxstr.h"

// Each entry runs its dialog modally and answers as DoModal does. An entry
// left empty answers IDCANCEL at once: the command goes on as if the user
// had cancelled.
struct CommandDialogs
{
    std::function<intptr_t()> objectsList;
    std::function<intptr_t()> configuration;
    std::function<intptr_t()> lists;
    std::function<intptr_t()> layersManager;
    std::function<intptr_t()> extraObjects;
    std::function<intptr_t()> exportTakeoff;
    std::function<intptr_t()> gradientRates;
    // the insert of a take-off object
    std::function<intptr_t(const CSdsEntityName& insert)> objectProperties;
    // on IDOK targetKind holds the kind chosen among CloneTargetsOf(sourceKind)
    std::function<intptr_t(int sourceKind, int& targetKind)> clone;
    std::function<intptr_t(const CString& versionText)> about;
};

void SetCommandDialogs(CommandDialogs dialogs);
const CommandDialogs& GetCommandDialogs();

// Runs the entry, or answers IDCANCEL for an empty one.
template <class Entry, class... Args>
intptr_t OpenCommandDialog(const Entry& entry, Args&&... args)
{
    const intptr_t cancelled = 2; // IDCANCEL
    return entry ? entry(std::forward<Args>(args)...) : cancelled;
}
