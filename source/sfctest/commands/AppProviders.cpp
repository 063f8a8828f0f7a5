// What the core asks of the plug-in around it, installed when the plug-in
// loads: the application's configuration, the new take-off object dialog
// and the other dialogs the commands open. Tests install their own.
#include "AppConfiguration.h"
#include "CommandDialogs.h"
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

CommandDialogs& InstalledCommandDialogs()
{
    static CommandDialogs dialogs;
    return dialogs;
}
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
    // with nobody to ask the command ends as if the user cancelled
    return OpenCommandDialog(InstalledNewObjectPrompt(), kind, answers, hideSign);
}

void SetCommandDialogs(CommandDialogs dialogs)
{
    InstalledCommandDialogs() = std::move(dialogs);
}

const CommandDialogs& GetCommandDialogs()
{
    return InstalledCommandDialogs();
}
