#pragma once

#include "MovaraTolvernCore/MTError.h"
#include "MovaraTolvernCore/MTSignInClientProtocol.h"
#include "MovaraTolvernCore/MTToken.h"
#include "MovaraTolvernCore/MTUser.h"
#include "MovaraTolvernCore/MovaraTolvernConfigure.h"
#include "MovaraTolvernCore/MovaraTolvernEnv.h"
#include "platform/foundation/Error.h"

#include <QMap>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace movaratolvern {

class MTAccount;

// The one door to the sign-on core: class-level state only. The app sets it
// up once at start-up and then asks for the sign-in state, the
// authorization header and the user, and signs in, out and refreshes.
//
// Completions are called exactly once per call (given a sign-in client that
// calls its own once). signOut and the immediate failures (no sign-in
// client, no account) complete on the caller's thread before returning;
// every other path completes asynchronously on the main thread. No token,
// refresh token, code or header value is ever written to a log.
//
// The keychain is never waited for on the caller's thread: every keychain
// call of the core runs on a thread of its own, one at a time, in the order
// the account changed (internal/KeychainWork.h).
class MovaraTolvern
{
public:
    using Completion = std::function<void(const std::optional<platform::Error> &error)>;

    MovaraTolvern() = delete;

    static bool isLoggedIn();
    // {"Authorization": "<type> <access token>"}; nullopt when signed out.
    static std::optional<QMap<QString, QString>> authorizationHeader();
    // The user's enterprisePersonUuid; nullopt when signed out or no user yet.
    static std::optional<QString> epId();
    // The token's user name; nullopt when signed out.
    static std::optional<QString> userName();
    // The signed-in user once loaded (or restored from the cache); else null.
    static MTUserPtr user();

    // Configures the core for the environment raw value `env` (outside
    // 0...10 means QA), creates the sign-in client and starts restoring the
    // account from the keychain (or, on a fresh installation, wiping what an
    // earlier installation left there). Until the keychain has answered
    // nobody is signed in; a sign-in or sign-out meanwhile wins over the
    // restore. Sends nothing and calls no completion.
    static void setup(const QString &clientId, const QString &tolvernRedirectURI,
                      const MTSignInClientFactoryPtr &signInClientFactory, int env);
    // setup with a configuration made by the caller (a deployment of its
    // own, or a local service in tests).
    static void setupWithConfigure(const MovaraTolvernConfigurePtr &configure,
                                   const MTSignInClientFactoryPtr &signInClientFactory);

    // Runs `work` on the main thread once the restore setup started has
    // ended (and the keychain work handed over before it is done); later,
    // but without waiting for the keychain, when there is nothing to restore
    // (a fresh installation).
    static void afterRestore(std::function<void()> work);

    // Asks the sign-in client for a token; the token it hands back is
    // installed and stored as by cacheToken, and the completion comes once
    // the keychain has stored it.
    static void signIn(Completion completion);
    // The same; `storing` (optional) is called on the main thread when the
    // token has come and the wait for the keychain begins.
    static void signInWithKeychainWait(Completion completion, std::function<void()> storing);
    // Signs out locally at once and asks the sign-in client to revoke the
    // refresh token on the server; success does not wait for the server.
    static void signOut(Completion completion);
    static void getLoggedUser(Completion completion);
    // Refreshes the access token; concurrent callers share one request. A
    // refresh refused with 10001 or 10010 signs out locally first.
    static void refreshToken(Completion completion);

    // Installs `token` as the signed-in account at once and hands its
    // storing in the keychain to the keychain's thread. signIn does this
    // with its client's token; a sign-in client does not call it.
    static void cacheToken(const MTTokenPtr &token);

    // Read by the account, its REST client and the sign-in clients.
    static MovaraTolvernConfigurePtr configure();
    static std::shared_ptr<MTAccount> account();

    // Forgets the class state (configure, client, account) without touching
    // the keychain or the preferences, once the keychain work under way is
    // done; for tests that simulate a relaunch.
    static void resetForTesting();
    // Blocks until the keychain work handed over so far is done (the
    // restore of setup, the stores of a sign-in). Tests only.
    static void waitForKeychainForTesting();
    // For the program's end, after its window has gone: waits at most
    // `bound` for the keychain work handed over so far and answers whether
    // it was all done. When not, a keychain call is still out (a locked or
    // stuck keyring); the process then ends without its static teardown,
    // which would wait for that call, and what was not stored is as if
    // never asked for (a token not stored: signed out at the next launch).
    static bool finishKeychainWork(std::chrono::milliseconds bound);
};

} // namespace movaratolvern
