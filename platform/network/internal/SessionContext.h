#pragma once

#include "platform/network/ResponseSerializer.h"
#include "platform/network/ServerTrust.h"
#include "platform/network/SessionConfiguration.h"

#include <functional>
#include <memory>

namespace platform {
class HttpTask;
}

namespace platform::detail {

using CacheResponseHook = std::function<bool(const std::shared_ptr<HttpTask> &, const HttpResponse &)>;

// What a task needs of its session, taken when the task is made, so a task
// runs on even when its session manager is gone.
struct SessionContext
{
    SessionConfiguration configuration;
    std::shared_ptr<const HttpResponseSerializer> responseSerializer;
    ServerTrustHook trustHook;
    CacheResponseHook cacheHook;
};

} // namespace platform::detail
