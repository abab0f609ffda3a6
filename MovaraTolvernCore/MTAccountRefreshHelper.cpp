#include "MovaraTolvernCore/MTAccountRefreshHelper.h"

#include "MovaraTolvernCore/MTAccount.h"
#include "MovaraTolvernCore/MTError.h"
#include "MovaraTolvernCore/MTKeyChain.h"
#include "MovaraTolvernCore/internal/KeychainWork.h"
#include "MovaraTolvernCore/MovaraTolvern.h"
#include "MovaraTolvernCore/internal/AccountChange.h"
#include "MovaraTolvernCore/internal/LoggedInMarker.h"

namespace movaratolvern {

MTAccountRefreshHelper::MTAccountRefreshHelper(const QString &clientId, const QString &refreshToken,
                                               const MTNetworkHelperPtr &networkHelper)
    : m_clientId(clientId)
    , m_refreshToken(refreshToken)
    , m_networkHelper(networkHelper)
{
}

bool MTAccountRefreshHelper::isRefreshing() const
{
    QMutexLocker lock(&m_lock);
    return m_isRefreshing;
}

void MTAccountRefreshHelper::appendRefreshCompletion(Completion completion)
{
    quint64 generation = 0;
    {
        QMutexLocker lock(&m_lock);
        m_completions.append(std::move(completion));
        if (m_isRefreshing)
            return;
        m_isRefreshing = true;
        generation = ++m_generation;
    }
    // The request holds the helper weakly: dropping the helper is never
    // held up by a pending answer. It holds the REST client, so a token that
    // arrives for a helper let go of can still be revoked.
    std::weak_ptr<MTAccountRefreshHelper> weakSelf = weak_from_this();
    m_networkHelper->refreshToken(
        m_clientId, m_refreshToken,
        [weakSelf, generation, networkHelper = m_networkHelper,
         clientId = m_clientId](const MTTokenPtr &token, const std::optional<platform::Error> &error) {
            handleAnswer(weakSelf, generation, networkHelper, clientId, token, error);
        });
}

void MTAccountRefreshHelper::handleAnswer(const std::weak_ptr<MTAccountRefreshHelper> &sender, quint64 generation,
                                          const MTNetworkHelperPtr &networkHelper, const QString &clientId,
                                          const MTTokenPtr &token, const std::optional<platform::Error> &error)
{
    if (token && !installIfCurrent(sender, token)) {
        // Nobody will ever use or revoke this token: the session it was
        // refreshed for has ended (sign-out revoked its predecessor) or was
        // replaced. Revoke it, so no live credential is left behind.
        networkHelper->logout(clientId, token->refreshToken(), [](const std::optional<platform::Error> &) {});
    }
    // The waiters hear the outcome unless the helper was let go of while
    // the request was out (they were answered then).
    const auto self = sender.lock();
    if (!self)
        return;
    if (token)
        self->finishRequest(generation, std::nullopt);
    else
        self->finishRequest(generation, error ? error
                                              : MTError::error(MTErrorCode::failedToGetUserInfo,
                                                               QStringLiteral("Failed to get user info")));
}

bool MTAccountRefreshHelper::installIfCurrent(const std::weak_ptr<MTAccountRefreshHelper> &sender,
                                              const MTTokenPtr &token)
{
    // The check and the keychain write are one step against a sign-in on
    // another thread.
    QMutexLocker change(&detail::accountChangeMutex());
    const MTAccountPtr account = MovaraTolvern::account();
    if (!account)
        return false;   // signed out while the request was out
    // Only the current account's own helper installs a token: after a new
    // sign-in the account holds another helper. Compared by ownership, so
    // the answer is judged the same whether or not its helper still exists.
    const MTAccountRefreshHelperPtr current = account->refreshHelper();
    if (!current || current.owner_before(sender) || sender.owner_before(current))
        return false;
    account->setToken(token);   // a new helper takes over; this one is finished with success
    if (const auto json = token->encode()) {
        detail::runKeychainWork([json = *json] {
            MTKeyChain::save(json, MTKeyChain::kTokenKey);
            detail::markLoggedIn();
        });
    }
    return true;
}

void MTAccountRefreshHelper::finishRequest(quint64 generation, const std::optional<platform::Error> &outcome)
{
    {
        QMutexLocker lock(&m_lock);
        if (generation != m_generation)
            return;
    }
    finish(outcome);
}

void MTAccountRefreshHelper::finish(const std::optional<platform::Error> &outcome)
{
    QList<Completion> waiting;
    {
        QMutexLocker lock(&m_lock);
        waiting.swap(m_completions);
        m_isRefreshing = false;
        ++m_generation;
    }
    // Outside the lock and in arrival order; a waiter may ask for the next
    // refresh at once.
    for (const Completion &completion : waiting) {
        if (completion)
            completion(outcome);
    }
}

} // namespace movaratolvern
