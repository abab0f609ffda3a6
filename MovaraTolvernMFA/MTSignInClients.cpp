/*
 * Connects the sign-in clients to the shared MTMFAManager. Each signIn() first stores a
 * configuration there and then starts the in-app or the browser path, which reads it at once, so
 * the two calls must stay in this order. The factories only choose which client is made.
 */
#include "MovaraTolvernMFA/MTSignInClients.h"

#include "MovaraTolvernMFA/MTMFAManager.h"

namespace movaratolvern {

void MTWebViewSignInClient::signIn(SignInCompletion completion)
{
    // A fresh configuration, and with it a fresh state, for every sign-in.
    MTMFAManager::shared().setConfigure(configure() ? std::make_shared<MTMFAConfigure>(*configure()) : nullptr);
    MTMFAManager::shared().webAuthenticate(std::move(completion));
}

void MTWebViewSignInClient::signOut(SignOutCompletion completion)
{
    MovaraTolvernBaseSignInClient::signOut(std::move(completion));
}

void MTBrowserSignInClient::signIn(SignInCompletion completion)
{
    // Without a core configuration null is stored, replacing any earlier one, and the sign-in ends
    // with missingParameters.
    MTMFAManager::shared().setConfigure(configure() ? std::make_shared<MTMFAConfigure>(*configure()) : nullptr);
    MTMFAManager::shared().browswerAuthenticate(std::move(completion));
}

MTSignInClientPtr MTWebViewSignInClientFactory::createSignInClient(const MovaraTolvernConfigurePtr &configure)
{
    return std::make_shared<MTWebViewSignInClient>(configure);
}

MTSignInClientPtr MTBrowserSignInClientFactory::createSignInClient(const MovaraTolvernConfigurePtr &configure)
{
    return std::make_shared<MTBrowserSignInClient>(configure);
}

} // namespace movaratolvern
