// What the core asks of the plug-in around it, installed when the plug-in
// loads: the application's configuration and the new take-off object
// dialog. Tests install their own.
#include "AppConfiguration.h"
#include "NewObjectAnswers.h"
#include "SdsException.h"

namespace
{
std::function<CConfiguration*()>& ConfigurationSource()
{
    static std::function<CConfiguration*()> source;
    return source;
}

NewObjectPrompt& InstalledNewObjectPrompt()
{
    static NewObjectPrompt prompt;
    return prompt;
}

// IDCANCEL: a command with nobody to ask ends as if the user cancelled.
const intptr_t kNoAnswer = 2;
} // namespace

void SetAppConfigurationSource(std::function<CConfiguration*()> source)
{
    ConfigurationSource() = std::move(source);
}

CConfiguration* GetAppConfiguration()
{
    return ConfigurationSource() ? ConfigurationSource()() : nullptr;
}

// Every command checks for it first; a service reached without one is
// refused like any other host failure.
CConfiguration& AppConfiguration()
{
    CConfiguration* configuration = GetAppConfiguration();
    if (!configuration)
        CSdsException::Throw(SDS_ERROR);
    return *configuration;
}

void SetNewObjectPrompt(NewObjectPrompt prompt)
{
    InstalledNewObjectPrompt() = std::move(prompt);
}

intptr_t AskNewObject(NewObjectDialogKind kind, NewObjectAnswers& answers, bool hideSign)
{
    return InstalledNewObjectPrompt() ? InstalledNewObjectPrompt()(kind, answers, hideSign) : kNoAnswer;
}
