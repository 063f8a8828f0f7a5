// Where the core finds the application's configuration: the plug-in
// installs its own when it loads; tests install theirs.
#pragma once

#include <functional>

class CConfiguration;

// The application's configuration; null until a load made it.
CConfiguration* GetAppConfiguration();
// Where GetAppConfiguration looks; with no source there is none.
void SetAppConfigurationSource(std::function<CConfiguration*()> source);
// The same, for the commands and services that cannot go on without it:
// none raises SDS_ERROR.
CConfiguration& AppConfiguration();
