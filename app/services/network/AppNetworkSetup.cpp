/*
 * Writes the app's choices into the network library's one shared settings object, so a repeated
 * call puts a new source in place of the earlier one.
 */
#include "app/services/network/AppNetworkSetup.h"

#include "app/services/network/NetworkSettingSource.h"

#include "MVNetworkiOS/02HttpClass/MVGlobalNetworkSetting.h"

namespace AppNetworkSetup {

void setupNetworkSetting()
{
    const auto settings = mvnetwork::MVGlobalNetworkSetting::sharedSetting();
    settings->setNetworkSettingSource(std::make_shared<NetworkSettingSource>());
    settings->setIsUsingTLS2(false);
    settings->setIsNeedVerifyHttpHost(false);
    settings->setTimeOutSecond(30);
}

} // namespace AppNetworkSetup
