// The plug-in's dialogs installed for the commands that open them: what the
// plug-in does when it loads, and what tests of those commands do.
#pragma once

// The new take-off object dialog (SetNewObjectPrompt) and every entry of the
// command dialogs (SetCommandDialogs).
void InstallCommandDialogs();
