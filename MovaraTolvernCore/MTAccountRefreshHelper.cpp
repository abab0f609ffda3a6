#include "MovaraTolvernCore/MTAccountRefreshHelper.h"

#include "MovaraTolvernCore/MTAccount.h"
#include "MovaraTolvernCore/MTError.h"
#include "MovaraTolvernCore/MTKeyChain.h"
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
    // held up by a pending answer.
    std::weak_ptr<MTAccountRefreshHelper> weakSelf = weak_from_this();
    m_networkHelper->refreshToken(m_clientId, m_refreshToken,
                                  [weakSelf, generation](const MTTokenPtr &token, const std::optional<platform::Error> &error) {
                                      if (const auto self = weakSelf.lock())
                                          self->handleAnswer(generation, token, error);
                                  });
}

void MTAccountRefreshHelper::handleAnswer(quint64 generation, const MTTokenPtr &token,
                                          const std::optional<platform::Error> &error)
{
    {
        QMutexLocker lock(&m_lock);
        if (generation != m_generation || !m_isRefreshing)
            return;   // finished (sign-out, new sign-in) while the request was out
    }
    if (!token) {
        finishRequest(generation, error ? error
                                        : MTError::error(MTErrorCode::failedToGetUserInfo,
                                                         QStringLiteral("Failed to get user info")));
        return;
    }
    {
        // Only the current account's own helper may install a token: a late
        // answer for a dropped or replaced account is thrown away. The check
        // and the keychain write are one step against a sign-in on another
        // thread.
        QMutexLocker change(&detail::accountChangeMutex());
        const MTAccountPtr account = MovaraTolvern::account();
        if (account && account->refreshHelper().get() == this) {
            account->setToken(token);   // a new helper takes over; this one is finished with success
            if (const auto json = token->encode()) {
                MTKeyChain::save(*json, MTKeyChain::kTokenKey);
                detail::markLoggedIn();
            }
        }
    }
    finishRequest(generation, std::nullopt);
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
