/*
 * Holds the process-wide provider in one slot, and answers a refresh with an error while nobody is
 * signed in.
 */
#include "app/services/network/AuthorizationProvider.h"

#include "platform/dispatch/Dispatch.h"

namespace {

std::shared_ptr<AuthorizationProvider> &installed()
{
    static std::shared_ptr<AuthorizationProvider> provider;
    return provider;
}

} // namespace

std::shared_ptr<AuthorizationProvider> AuthorizationProvider::current()
{
    auto &provider = installed();
    // The signed-out provider is made on first need and kept, so repeated calls return the same
    // object until setCurrent() replaces it. Setting null empties the slot and leads back here.
    if (!provider)
        provider = std::make_shared<SignedOutAuthorizationProvider>();
    return provider;
}

void AuthorizationProvider::setCurrent(std::shared_ptr<AuthorizationProvider> provider)
{
    installed() = std::move(provider);
}

void SignedOutAuthorizationProvider::refreshTokenWithCompletion(RefreshCompletion completion)
{
    if (!completion)
        return;
    // Answered later, as a real refresh would be, never inside the call.
    platform::Dispatch::runOnMainThread([completion = std::move(completion)] {
        completion(platform::Error::make(kErrorDomain, NotSignedIn, QStringLiteral("Nobody is signed in.")));
    });
}
