#pragma once

#include "MovaraTolvernCore/MTToken.h"
#include "MovaraTolvernCore/MTUser.h"
#include "platform/foundation/Error.h"

#include <QMutex>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

namespace platform {
class HttpSessionManager;
}

namespace movaratolvern {

// The sign-on core's HTTP client for the mobile API of one origin: token
// refresh, server sign-out (revocation) and the signed-in user. One
// ephemeral session per helper (no cookies, no cache, TLS 1.2 or later with
// full verification). Only HTTP 401 is judged (it becomes 10010
// "Unauthorized"); other statuses go on with their body. Every request
// carries a token or refresh token, so it goes only to an https origin (any
// other scheme fails with the unsupported-URL error, nothing sent) and
// follows redirects only within that origin. Completions run on the main
// thread. Nothing is logged.
class MTNetworkHelper
{
public:
    using TokenCompletion = std::function<void(const MTTokenPtr &token, const std::optional<platform::Error> &error)>;
    using UserCompletion = std::function<void(const MTUserPtr &user, const std::optional<platform::Error> &error)>;
    using Completion = std::function<void(const std::optional<platform::Error> &error)>;

    explicit MTNetworkHelper(const QUrl &hostURL);
    ~MTNetworkHelper();
    MTNetworkHelper(const MTNetworkHelper &) = delete;
    MTNetworkHelper &operator=(const MTNetworkHelper &) = delete;

    QUrl hostURL() const { return m_hostURL; }

    // GET <origin>/api?action=getLoggedInUser with the current account's
    // authorization. Without a current account nothing is sent and the
    // completion gets 10001 "not logged in" (later, on the main thread).
    void getLoggedUser(UserCompletion completion);
    // DELETE <origin>/rest/auth/v5/tokens {"clientId", "refreshToken"}.
    void logout(const QString &clientId, const QString &refreshToken, Completion completion);
    // POST <origin>/rest/auth/v5/tokens {"clientId", "refreshToken"}.
    void refreshToken(const QString &clientId, const QString &refreshToken, TokenCompletion completion);

private:
    using RawCompletion = std::function<void(const QByteArray &body, const std::optional<platform::Error> &error)>;
    void send(const QString &method, const QString &path, const QMap<QString, QString> &params,
              const QMap<QString, QString> &headers, RawCompletion completion);
    std::shared_ptr<platform::HttpSessionManager> session();

    const QUrl m_hostURL;
    QMutex m_sessionMutex;
    std::shared_ptr<platform::HttpSessionManager> m_session;
};

using MTNetworkHelperPtr = std::shared_ptr<MTNetworkHelper>;

} // namespace movaratolvern
