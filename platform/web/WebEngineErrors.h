#pragma once

#include "platform/foundation/Error.h"

namespace platform::web {

// The page engine names its load failures by internal codes and texts such
// as "net::ERR_NAME_NOT_RESOLVED", which mean nothing to a person. A failure
// of the engine keeps its domain and code (the app's callers tell failures
// apart by them) and gets the text the app's own network requests give the
// same failure, such as "A server with the specified hostname could not be
// found."; failures that are not the engine's are returned as they are.
Error describedEngineError(const Error &engineError);

} // namespace platform::web
