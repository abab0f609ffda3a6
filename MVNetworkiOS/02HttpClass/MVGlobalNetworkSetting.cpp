#include "MVNetworkiOS/02HttpClass/MVGlobalNetworkSetting.h"

namespace mvnetwork {

std::shared_ptr<MVGlobalNetworkSetting> MVGlobalNetworkSetting::sharedSetting()
{
    // A function-local static is initialised once, also under concurrent calls.
    static const std::shared_ptr<MVGlobalNetworkSetting> instance = std::make_shared<MVGlobalNetworkSetting>();
    return instance;
}

} // namespace mvnetwork
