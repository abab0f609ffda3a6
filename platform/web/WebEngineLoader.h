#pragma once

#include "platform/web/WebEnginePage.h"

namespace platform::web {

// Loads the engine module on first use, next to this library, and returns
// its page factory; nullptr (with a warning) when the module cannot be
// loaded. Main thread only.
CreateWebEnginePage webEnginePageFactory();

} // namespace platform::web
