/*
 * Picks the method object by provider number: 0 gives the working client, every other number an
 * object whose calls return null and start nothing.
 */
#include "MVNetworkiOS/03MethodImp/MVNetworkMethod.h"

#include "MVNetworkiOS/03MethodImp/AppleNetworkMethodImplement.h"
#include "MVNetworkiOS/03MethodImp/HTTPClientNetworkMethodImplement.h"

namespace mvnetwork {

std::shared_ptr<MVNetworkMethodInterface> MVNetworkMethod::createNetworkMethodImplementByProvider(quint64 provider)
{
    if (provider == 0)
        return std::make_shared<HTTPClientNetworkMethodImplement>();
    return std::make_shared<AppleNetworkMethodImplement>();
}

} // namespace mvnetwork
