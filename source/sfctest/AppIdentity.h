// Who the plug-in is: the names its settings folder and registry key are
// made of. Inline variables defined before the application object are
// initialised before it.
#pragma once

#include <string>

inline const std::string APP_MAKER_NAME = "Kormavent";
inline const std::string APP_PRODUCT_NAME = "Kormavent-Quantara";
inline const std::string APP_VERSION = "1.7";
