/*
 * Supplies what sign-in clients share: signing in is refused, and signing out passes the current
 * account's refresh token to the REST client's logout call. The account is looked up in the facade
 * when signOut runs, so signOut has to be called while the account is still installed.
 */
#include "MovaraTolvernCore/MovaraTolvernBaseSignInClient.h"

#include "MovaraTolvernCore/MTAccount.h"
#include "MovaraTolvernCore/MTError.h"
#include "MovaraTolvernCore/MovaraTolvern.h"
#include "platform/dispatch/Dispatch.h"

namespace movaratolvern {

// A null configuration leaves the REST client with an empty base URL. The URL is read only here,
// so a later setConfigure changes the client identifier signOut sends but not the origin it is
// sent to.
MovaraTolvernBaseSignInClient::MovaraTolvernBaseSignInClient(const MovaraTolvernConfigurePtr &configure)
    : m_networkHelper(std::make_shared<MTNetworkHelper>(QUrl(configure ? configure->mobileBaseUrl() : QString())))
    , m_configure(configure)
{
}

void MovaraTolvernBaseSignInClient::signIn(SignInCompletion completion)
{
    completion(nullptr, MTError::error(MTErrorCode::serviceNotSetUp, QStringLiteral("base signin client cannot sign in")));
}

void MovaraTolvernBaseSignInClient::signOut(SignOutCompletion completion)
{
    const MTAccountPtr account = MovaraTolvern::account();
    if (!account) {
        completion(std::nullopt);
        return;
    }
    // Read now: the facade drops the account right after this call.
    const QString refreshToken = account->token()->refreshToken();
    const QString clientId = m_configure ? m_configure->clientId() : QString();
    m_networkHelper->logout(clientId, refreshToken,
                            [completion = std::move(completion)](const std::optional<platform::Error> &error) {
                                platform::Dispatch::runOnMainThread([completion, error] { completion(error); });
                            });
}

} // namespace movaratolvern
