#pragma once

#include "platform/foundation/Error.h"

namespace mvnetwork {

// The library's own error.
class MVNetworkError
{
public:
    // Domain "path can't be null", code 8001, no user information: a request
    // was asked for without a path.
    static platform::Error pathNullError();
};

} // namespace mvnetwork
