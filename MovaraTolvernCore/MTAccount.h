#pragma once

#include "MovaraTolvernCore/MTAccountRefreshHelper.h"
#include "MovaraTolvernCore/MTNetworkHelper.h"
#include "MovaraTolvernCore/MTToken.h"
#include "MovaraTolvernCore/MTUser.h"
#include "platform/foundation/Error.h"

#include <QMutex>

#include <functional>
#include <memory>
#include <optional>

namespace movaratolvern {

// The signed-in account the facade holds: the current token, the user once
// loaded, its own REST client and its refresh helper. Its class operations
// own the keychain cache (restore at start-up, wipe at sign-out).
class MTAccount : public std::enable_shared_from_this<MTAccount>
{
public:
    using Completion = std::function<void(const std::optional<platform::Error> &error)>;

    // The account of `token`, no user; with a refresh helper whenever the
    // facade has a configuration whose mobile API origin parses.
    static std::shared_ptr<MTAccount> create(const MTTokenPtr &token);

    MTUserPtr user() const;
    void setUser(const MTUserPtr &user);
    MTTokenPtr token() const;
    // Stores the token, then builds a refresh helper for its refresh token;
    // the previous helper's waiters are answered with success. When no
    // helper can be built the previous one stays.
    void setToken(const MTTokenPtr &token);

    // Loads the user from the mobile API and caches it ("MTUserKey").
    // Completes on the main thread, or at once with 10000 when no REST client
    // can be made.
    void getLoggedUser(Completion completion);
    // Without a refresh helper: at once, 10001 "Not logged in".
    void refreshToken(Completion completion);

    // The facade lets go of this account (sign-out or a new sign-in): any
    // refresh waiters are answered with 10001 "Not logged in" and a late
    // refresh answer is not installed.
    void end();

    // The REST client, made on first need; null without a usable
    // configuration (tried again on the next call).
    MTNetworkHelperPtr networkHelper();
    MTAccountRefreshHelperPtr refreshHelper() const;

    // The account of the cached token (and user), or null. Reads the
    // keychain on the calling thread (the facade calls it on the keychain's).
    static std::shared_ptr<MTAccount> loadCache();
    // Deletes the readable cached items and marks the installation as
    // reconciled with the keychain ("MTLoggedInKey" = true), on the
    // keychain's thread after the keychain work handed over before.
    static void clearCache();
    // The same, on the calling thread.
    static void clearCacheNow();

private:
    explicit MTAccount(const MTTokenPtr &token);
    void setupRefreshHelper();
    void handleRefreshAnswer(const std::weak_ptr<MTAccountRefreshHelper> &helper, const MTTokenPtr &token,
                             const std::optional<platform::Error> &error);

    mutable QMutex m_mutex;
    MTUserPtr m_user;
    MTTokenPtr m_token;
    MTNetworkHelperPtr m_networkHelperInstance;
    MTAccountRefreshHelperPtr m_refreshHelper;
};

using MTAccountPtr = std::shared_ptr<MTAccount>;

} // namespace movaratolvern
