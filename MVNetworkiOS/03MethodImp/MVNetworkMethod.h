#pragma once

#include "MVNetworkiOS/01Interface/MVNetworkMethodInterface.h"

#include <memory>

namespace mvnetwork {

class MVNetworkMethod
{
public:
    // Provider 0: a new HTTPClientNetworkMethodImplement; any other number:
    // a new AppleNetworkMethodImplement (the placeholder).
    static std::shared_ptr<MVNetworkMethodInterface> createNetworkMethodImplementByProvider(quint64 provider);
};

} // namespace mvnetwork
