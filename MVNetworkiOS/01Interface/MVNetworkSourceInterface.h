#pragma once

#include "MVNetworkiOS/01Interface/MVNetworkBuildBaseUrl.h"
#include "MVNetworkiOS/01Interface/MVNetworkBuildCommonHeader.h"
#include "MVNetworkiOS/01Interface/MVNetworkCommonHandler.h"
#include "MVNetworkiOS/01Interface/MVRefreshTokenInterface.h"

namespace mvnetwork {

// The app's source of base URL, common header and token refresh, registered
// in MVGlobalNetworkSetting.
class MVNetworkSourceInterface : public MVNetworkBuildBaseUrl,
                                 public MVNetworkBuildCommonHeader,
                                 public MVNetworkCommonHandler,
                                 public MVRefreshTokenInterface
{
public:
    ~MVNetworkSourceInterface() override = default;
};

} // namespace mvnetwork
