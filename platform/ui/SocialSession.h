#pragma once

#include "platform/foundation/Error.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace platform::ui {

class ViewController;

// A session with a social network: the current access token and a sign-in
// that asks for read permissions. The desktop build carries no social
// network, so none is installed and every caller behaves as without one;
// tests install a fake. Main thread only.
class SocialSession
{
public:
    // How a sign-in ended: a token, a failure, or the user's cancel (neither).
    struct LogInResult
    {
        QString accessToken;
        std::optional<platform::Error> error;
        bool isCancelled() const { return accessToken.isEmpty() && !error; }
    };
    using LogInCompletion = std::function<void(const LogInResult &result)>;

    virtual ~SocialSession() = default;
    // Empty while nobody is signed in to the network.
    virtual QString currentAccessToken() const = 0;
    // Signs in over `from`, asking for `permissions`; calls `completion` once.
    virtual void logIn(const QStringList &permissions, ViewController *from, LogInCompletion completion) = 0;
    // Whether the current token was granted `permission` (false without one).
    virtual bool hasGrantedPermission(const QString &permission) const
    {
        Q_UNUSED(permission);
        return false;
    }
    // Forgets the current token, so the next sign-in asks again.
    virtual void logOut() {}

    // The installed session; null while none is (always, in this build).
    static SocialSession *installed();
    // Null removes it.
    static void install(std::shared_ptr<SocialSession> session);
};

} // namespace platform::ui
