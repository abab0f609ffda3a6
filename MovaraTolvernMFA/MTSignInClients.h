#pragma once

#include "MovaraTolvernCore/MTSignInClientProtocol.h"
#include "MovaraTolvernCore/MovaraTolvernBaseSignInClient.h"

namespace movaratolvern {

// Signs the user in on the in-app web sign-in screen, presented full screen
// over the app; signs out on the server only.
class MTWebViewSignInClient : public MovaraTolvernBaseSignInClient
{
public:
    using MovaraTolvernBaseSignInClient::MovaraTolvernBaseSignInClient;
    void signIn(SignInCompletion completion) override;
    void signOut(SignOutCompletion completion) override;
};

// Signs the user in on the sign-on page in a window of its own.
class MTBrowserSignInClient : public MovaraTolvernBaseSignInClient
{
public:
    using MovaraTolvernBaseSignInClient::MovaraTolvernBaseSignInClient;
    void signIn(SignInCompletion completion) override;
};

class MTWebViewSignInClientFactory : public MTSignInClientFactoryProtocol
{
public:
    MTSignInClientPtr createSignInClient(const MovaraTolvernConfigurePtr &configure) override;
};

class MTBrowserSignInClientFactory : public MTSignInClientFactoryProtocol
{
public:
    MTSignInClientPtr createSignInClient(const MovaraTolvernConfigurePtr &configure) override;
};

} // namespace movaratolvern
