// The configuration the dialogs of this program read, set by each test.
#include <memory>

#include "Configuration.h"

std::unique_ptr<CConfiguration> g_testConfiguration;
