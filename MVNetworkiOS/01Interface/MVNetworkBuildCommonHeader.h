#pragma once

#include "MVNetworkiOS/01Interface/MVNetworkTypes.h"

namespace mvnetwork {

class MVNetworkBuildCommonHeader
{
public:
    virtual ~MVNetworkBuildCommonHeader() = default;
    // Header fields for every request to the source's own origin (as a rule
    // the signed-in user's authorization); may be empty. The library sends
    // them only over https to the host of buildUrlByPath("/").
    virtual MVHeaders buildCommonHeader() = 0;
};

} // namespace mvnetwork
