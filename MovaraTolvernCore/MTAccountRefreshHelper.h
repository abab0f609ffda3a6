#pragma once

#include "MovaraTolvernCore/MTNetworkHelper.h"
#include "platform/foundation/Error.h"

#include <QList>
#include <QMutex>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace movaratolvern {

// Runs at most one token refresh at a time for one account: callers that
// ask while a refresh is under way wait for its outcome. Waiters are always
// answered outside the lock, in the order they arrived, exactly once.
class MTAccountRefreshHelper : public std::enable_shared_from_this<MTAccountRefreshHelper>
{
public:
    using Completion = std::function<void(const std::optional<platform::Error> &error)>;

    MTAccountRefreshHelper(const QString &clientId, const QString &refreshToken, const MTNetworkHelperPtr &networkHelper);

    QString clientId() const { return m_clientId; }
    QString refreshToken() const { return m_refreshToken; }
    bool isRefreshing() const;

    // Queues `completion`; sends the refresh unless one is already pending.
    void appendRefreshCompletion(Completion completion);

    // Answers every waiter with `outcome` and returns to idle. The owner
    // calls it when it lets go of a helper that may have waiters (token
    // replaced: success; account dropped or replaced: "Not logged in"). A
    // late answer to a finished helper's request answers nobody and
    // installs nothing; its token, if any, is revoked.
    void finish(const std::optional<platform::Error> &outcome);

private:
    // Runs whether or not the helper that sent the request still exists: a
    // token is installed into the current account only when that account
    // holds the sending helper, and revoked on the server otherwise.
    static void handleAnswer(const std::weak_ptr<MTAccountRefreshHelper> &sender, quint64 generation,
                             const MTNetworkHelperPtr &networkHelper, const QString &clientId,
                             const MTTokenPtr &token, const std::optional<platform::Error> &error);
    static bool installIfCurrent(const std::weak_ptr<MTAccountRefreshHelper> &sender, const MTTokenPtr &token);
    // Answers the waiters of request `generation` unless the helper has
    // been finished (or sent again) since.
    void finishRequest(quint64 generation, const std::optional<platform::Error> &outcome);

    const QString m_clientId;
    const QString m_refreshToken;
    const MTNetworkHelperPtr m_networkHelper;

    mutable QMutex m_lock;
    bool m_isRefreshing = false;
    QList<Completion> m_completions;
    // Tells a late answer from the one the waiters wait for.
    quint64 m_generation = 0;
};

using MTAccountRefreshHelperPtr = std::shared_ptr<MTAccountRefreshHelper>;

} // namespace movaratolvern
