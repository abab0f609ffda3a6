/*
 * Holds one sign-in's token, user, REST client and refresh helper behind a single mutex, and
 * restores or wipes their keychain copy. Each refresh helper is built from the refresh token held
 * at that moment, so replacing the token also replaces the helper. Locks are released before
 * completions run or helpers are finished, so a callback may call back into the account.
 */
#include "MovaraTolvernCore/MTAccount.h"

#include "MovaraTolvernCore/MTError.h"
#include "MovaraTolvernCore/MTKeyChain.h"
#include "MovaraTolvernCore/internal/KeychainWork.h"
#include "MovaraTolvernCore/MovaraTolvern.h"
#include "MovaraTolvernCore/internal/AccountChange.h"
#include "MovaraTolvernCore/internal/LoggedInMarker.h"

#include <QUrl>

namespace movaratolvern {

MTAccount::MTAccount(const MTTokenPtr &token)
    : m_token(token)
{
}

std::shared_ptr<MTAccount> MTAccount::create(const MTTokenPtr &token)
{
    // The constructor is private, so make_shared cannot reach it.
    std::shared_ptr<MTAccount> account(new MTAccount(token));
    account->setupRefreshHelper();
    return account;
}

MTUserPtr MTAccount::user() const
{
    QMutexLocker lock(&m_mutex);
    return m_user;
}

void MTAccount::setUser(const MTUserPtr &user)
{
    QMutexLocker lock(&m_mutex);
    m_user = user;
}

MTTokenPtr MTAccount::token() const
{
    QMutexLocker lock(&m_mutex);
    return m_token;
}

void MTAccount::setToken(const MTTokenPtr &token)
{
    MTAccountRefreshHelperPtr previous;
    {
        QMutexLocker lock(&m_mutex);
        m_token = token;
        // Kept so that its waiters can be answered once a successor exists.
        previous = m_refreshHelper;
    }
    // Runs outside the lock because it takes the same non-recursive mutex itself. If it builds
    // nothing, m_refreshHelper still equals previous, and the waiters stay with that helper
    // instead of being told of success.
    setupRefreshHelper();
    // The token was replaced: whoever waited on the old helper is served.
    if (previous && previous != refreshHelper())
        previous->finish(std::nullopt);
}

MTAccountRefreshHelperPtr MTAccount::refreshHelper() const
{
    QMutexLocker lock(&m_mutex);
    return m_refreshHelper;
}

MTNetworkHelperPtr MTAccount::networkHelper()
{
    {
        QMutexLocker lock(&m_mutex);
        if (m_networkHelperInstance)
            return m_networkHelperInstance;
    }
    const MovaraTolvernConfigurePtr configure = MovaraTolvern::configure();
    if (!configure)
        return nullptr;
    const QUrl url(configure->mobileBaseUrl(), QUrl::StrictMode);
    // A base such as "mobile/v1" is a valid URL but has no scheme, so it counts as relative and
    // yields null.
    if (!url.isValid() || url.isRelative() || url.host().isEmpty())
        return nullptr;
    QMutexLocker lock(&m_mutex);
    // Checked again because another thread may have made the client while the lock was released;
    // the first one stored wins.
    if (!m_networkHelperInstance)
        m_networkHelperInstance = std::make_shared<MTNetworkHelper>(url);
    return m_networkHelperInstance;
}

void MTAccount::setupRefreshHelper()
{
    const MovaraTolvernConfigurePtr configure = MovaraTolvern::configure();
    if (!configure)
        return;
    const MTNetworkHelperPtr helper = networkHelper();
    if (!helper)
        return;
    // Needs a non-null token. token() locks the mutex too, so the helper is built before the lock
    // below is taken.
    auto refreshHelper = std::make_shared<MTAccountRefreshHelper>(configure->clientId(), token()->refreshToken(), helper);
    QMutexLocker lock(&m_mutex);
    m_refreshHelper = std::move(refreshHelper);
}

void MTAccount::getLoggedUser(Completion completion)
{
    const MTNetworkHelperPtr helper = networkHelper();
    if (!helper) {
        completion(MTError::error(MTErrorCode::serviceNotSetUp, QStringLiteral("Need to setup mobile serive")));
        return;
    }
    // A weak reference keeps a pending request from prolonging the account's life.
    std::weak_ptr<MTAccount> weakSelf = weak_from_this();
    helper->getLoggedUser([weakSelf, completion = std::move(completion)](const MTUserPtr &user,
                                                                        const std::optional<platform::Error> &error) {
        if (user) {
            // An account dropped meanwhile stores nothing, but the request
            // itself did succeed. Only the signed-in account's user goes to
            // the keychain: the record of an account being replaced must not
            // land next to its successor's token.
            if (const auto self = weakSelf.lock()) {
                self->setUser(user);
                // Held over both the comparison and the hand-over of the save, so a change of
                // account made under this mutex cannot fall between them.
                QMutexLocker change(&detail::accountChangeMutex());
                if (MovaraTolvern::account() == self) {
                    if (const auto json = user->encode())
                        detail::runKeychainWork([json = *json] { MTKeyChain::save(json, MTKeyChain::kUserKey); });
                }
            }
            completion(std::nullopt);
        } else if (error) {
            completion(error);
        } else {
            // An answer with neither user nor error still completes, as a failure.
            completion(MTError::error(MTErrorCode::failedToGetUserInfo, QStringLiteral("Failed to get user info")));
        }
    });
}

void MTAccount::refreshToken(Completion completion)
{
    const MTAccountRefreshHelperPtr helper = refreshHelper();
    if (!helper) {
        completion(MTError::error(MTErrorCode::notLoggedIn, QStringLiteral("Not logged in")));
        return;
    }
    helper->appendRefreshCompletion(std::move(completion));
}

void MTAccount::end()
{
    MTAccountRefreshHelperPtr helper;
    {
        QMutexLocker lock(&m_mutex);
        // Moving the pointer out leaves the member null, so a later refreshToken() reports
        // notLoggedIn at once and a second end() finds nothing to finish.
        helper = std::move(m_refreshHelper);
    }
    if (helper)
        helper->finish(MTError::error(MTErrorCode::notLoggedIn, QStringLiteral("Not logged in")));
}

std::shared_ptr<MTAccount> MTAccount::loadCache()
{
    const auto tokenJson = MTKeyChain::load(MTKeyChain::kTokenKey);
    if (!tokenJson)
        return nullptr;
    const MTTokenPtr token = MTToken::decode(*tokenJson);
    if (!token)
        return nullptr;
    auto account = create(token);
    if (const auto userJson = MTKeyChain::load(MTKeyChain::kUserKey)) {
        // An unreadable user does not spoil the restore: the account comes back without one, and
        // getLoggedUser() can fetch it. A missing or undecodable token, by contrast, gives null.
        if (const MTUserPtr user = MTUser::decode(*userJson))
            account->setUser(user);
    }
    return account;
}

void MTAccount::clearCache()
{
    // Queued behind earlier keychain work, so a user save already handed over is wiped too rather
    // than landing after the wipe.
    detail::runKeychainWork(clearCacheNow);
}

void MTAccount::clearCacheNow()
{
    // Only what still decrypts is deleted; an unreadable item counts as
    // absent everywhere and is overwritten by the next save.
    for (const QString &key : {MTKeyChain::kTokenKey, MTKeyChain::kUserKey}) {
        if (MTKeyChain::load(key))
            MTKeyChain::remove(key);
    }
    // Written last, so a wipe cut short does not set the marker.
    detail::markLoggedIn();
}

} // namespace movaratolvern
