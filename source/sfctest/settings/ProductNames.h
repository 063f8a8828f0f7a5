// The names the settings are kept under (the registry key and the
// application-data folders), the same for the plug-in, its core, its
// dialogs and their tests. Inline variables: initialised before any
// object of a module that includes this is built.
#pragma once

#include <string>

inline const std::string APP_MAKER_NAME = "Kormavent";
inline const std::string APP_PRODUCT_NAME = "Kormavent-Quantara";
inline const std::string APP_VERSION = "1.7";
