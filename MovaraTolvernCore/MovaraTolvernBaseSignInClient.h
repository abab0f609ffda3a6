#pragma once

#include "MovaraTolvernCore/MTNetworkHelper.h"
#include "MovaraTolvernCore/MTSignInClientProtocol.h"
#include "MovaraTolvernCore/MovaraTolvernConfigure.h"

namespace movaratolvern {

// The base of the sign-in clients: it cannot sign in by itself (subclasses
// add the sign-in user interface) and implements the server side of signing
// out, revoking the current account's refresh token.
class MovaraTolvernBaseSignInClient : public MTSignInClientProtocol
{
public:
    // The REST client is made for the configuration's mobile API origin.
    explicit MovaraTolvernBaseSignInClient(const MovaraTolvernConfigurePtr &configure);

    MTNetworkHelperPtr networkHelper() const { return m_networkHelper; }
    void setNetworkHelper(const MTNetworkHelperPtr &helper) { m_networkHelper = helper; }
    MovaraTolvernConfigurePtr configure() const { return m_configure; }
    void setConfigure(const MovaraTolvernConfigurePtr &configure) { m_configure = configure; }

    // Always fails at once with 10000 "base signin client cannot sign in".
    void signIn(SignInCompletion completion) override;
    // Without a current account: completes at once with no error. Otherwise
    // reads the account's refresh token right away, sends the revocation and
    // completes on the main thread with its error (none for any answer but
    // 401).
    void signOut(SignOutCompletion completion) override;

private:
    MTNetworkHelperPtr m_networkHelper;
    MovaraTolvernConfigurePtr m_configure;
};

} // namespace movaratolvern
