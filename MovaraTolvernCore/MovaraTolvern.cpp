#include "MovaraTolvernCore/MovaraTolvern.h"

#include "MovaraTolvernCore/MTAccount.h"
#include "MovaraTolvernCore/MTKeyChain.h"
#include "MovaraTolvernCore/MovaraTolvernConfigureFactory.h"
#include "MovaraTolvernCore/internal/AccountChange.h"
#include "MovaraTolvernCore/internal/KeychainWork.h"
#include "MovaraTolvernCore/internal/LoggedInMarker.h"
#include "platform/dispatch/Dispatch.h"

#include <QMutex>

namespace movaratolvern {

namespace {

// The facade's class state. The app uses it from the main thread, but a
// sign-in client may complete on another thread, so every read and write
// goes through the mutex; nothing is called while it is held.
struct State
{
    QMutex mutex;
    MovaraTolvernConfigurePtr configure;
    MTSignInClientPtr signInClient;
    MTAccountPtr account;
};

State &state()
{
    static State instance;
    return instance;
}

MTSignInClientPtr currentSignInClient()
{
    QMutexLocker lock(&state().mutex);
    return state().signInClient;
}

// Makes `account` the signed-in account (or none). The account let go of is
// ended: its refresh waiters hear "Not logged in" and a late refresh answer
// cannot reach the new account. Ending it under the account-change lock
// keeps a refresh answer from slipping in between the swap and the end.
// Counts the account changes made by sign-in and sign-out (under the
// account-change lock), so a restore that finishes after one of them leaves
// the account alone.
quint64 &accountGeneration()
{
    static quint64 generation = 0;
    return generation;
}

// The account of a set-up is still being read from the keychain (under the
// account-change lock).
bool &restorePending()
{
    static bool pending = false;
    return pending;
}

void replaceAccount(const MTAccountPtr &account)
{
    QMutexLocker change(&detail::accountChangeMutex());
    MTAccountPtr previous;
    {
        QMutexLocker lock(&state().mutex);
        previous = std::exchange(state().account, account);
    }
    if (previous && previous != account)
        previous->end();
}

void ignoreResult(const std::optional<platform::Error> &) {}

void forcedLocalSignOut()
{
    // The client reads the account's refresh token for the revocation, so
    // it goes first.
    if (const MTSignInClientPtr client = currentSignInClient())
        client->signOut(ignoreResult);
    QMutexLocker change(&detail::accountChangeMutex());
    ++accountGeneration();
    MTAccount::clearCache();
    replaceAccount(nullptr);
}

} // namespace

QRecursiveMutex &detail::accountChangeMutex()
{
    static QRecursiveMutex mutex;
    return mutex;
}

bool MovaraTolvern::isLoggedIn()
{
    return account() != nullptr;
}

std::optional<QMap<QString, QString>> MovaraTolvern::authorizationHeader()
{
    const MTAccountPtr current = account();
    if (!current)
        return std::nullopt;
    return current->token()->accessTokenHeader();
}

std::optional<QString> MovaraTolvern::epId()
{
    const MTAccountPtr current = account();
    if (!current)
        return std::nullopt;
    const MTUserPtr user = current->user();
    if (!user)
        return std::nullopt;
    return user->enterprisePersonUuid();
}

std::optional<QString> MovaraTolvern::userName()
{
    const MTAccountPtr current = account();
    if (!current)
        return std::nullopt;
    return current->token()->userName();
}

MTUserPtr MovaraTolvern::user()
{
    const MTAccountPtr current = account();
    return current ? current->user() : nullptr;
}

void MovaraTolvern::setup(const QString &clientId, const QString &tolvernRedirectURI,
                          const MTSignInClientFactoryPtr &signInClientFactory, int env)
{
    setupWithConfigure(MovaraTolvernConfigureFactory::createConfiguration(clientId, tolvernRedirectURI, env),
                       signInClientFactory);
}

void MovaraTolvern::setupWithConfigure(const MovaraTolvernConfigurePtr &configure,
                                       const MTSignInClientFactoryPtr &signInClientFactory)
{
    {
        QMutexLocker lock(&state().mutex);
        state().configure = configure;
    }
    MTSignInClientPtr client = signInClientFactory ? signInClientFactory->createSignInClient(configure) : nullptr;
    {
        QMutexLocker lock(&state().mutex);
        state().signInClient = std::move(client);
    }
    // The marker is false only on a fresh installation: whatever the
    // keychain still holds then belongs to an earlier one and is wiped.
    // The keychain is read on its own thread; the account restored from it
    // is installed unless a sign-in or sign-out came first.
    QMutexLocker change(&detail::accountChangeMutex());
    replaceAccount(nullptr);
    const quint64 generation = ++accountGeneration();
    // A fresh installation restores nobody: who is signed in is known at
    // once, and only the wipe waits for the keychain.
    const bool restoring = detail::isLoggedInMarkerSet();
    restorePending() = restoring;
    detail::runKeychainWork([generation, restoring] {
        MTAccountPtr restored;
        if (restoring)
            restored = MTAccount::loadCache();
        else
            MTAccount::clearCacheNow();
        QMutexLocker change(&detail::accountChangeMutex());
        restorePending() = false;
        if (accountGeneration() == generation)
            replaceAccount(restored);
    });
}

void MovaraTolvern::afterRestore(std::function<void()> work)
{
    bool pending = false;
    {
        QMutexLocker change(&detail::accountChangeMutex());
        pending = restorePending();
    }
    if (!pending) {
        platform::Dispatch::runOnMainThread(std::move(work));
        return;
    }
    detail::runKeychainWork([work = std::move(work)] { platform::Dispatch::runOnMainThread(work); });
}

void MovaraTolvern::signIn(Completion completion)
{
    signInWithKeychainWait(std::move(completion), {});
}

void MovaraTolvern::signInWithKeychainWait(Completion completion, std::function<void()> storing)
{
    const MTSignInClientPtr client = currentSignInClient();
    if (!client) {
        completion(MTError::error(MTErrorCode::configureNotSetUp, QStringLiteral("Need set up configure")));
        return;
    }
    client->signIn([completion = std::move(completion), storing = std::move(storing)](
                       const MTTokenPtr &token, const std::optional<platform::Error> &error) {
        std::optional<platform::Error> outcome = error;
        if (!token) {
            // A client that hands back nothing has not signed anyone in.
            if (!error)
                outcome = MTError::error(MTErrorCode::notLoggedIn, QStringLiteral("Not logged in"));
            platform::Dispatch::runOnMainThread([completion, outcome] { completion(outcome); });
            return;
        }
        // The client only hands the token over: the account is made and the
        // token stored here, once. The sign-in completes once the keychain
        // has it, as before, but without holding the thread meanwhile.
        if (storing)
            platform::Dispatch::runOnMainThread(storing);
        cacheToken(token);
        detail::runKeychainWork(
            [completion, outcome] { platform::Dispatch::runOnMainThread([completion, outcome] { completion(outcome); }); });
    });
}

void MovaraTolvern::signOut(Completion completion)
{
    const MTSignInClientPtr client = currentSignInClient();
    if (!client) {
        {
            QMutexLocker change(&detail::accountChangeMutex());
            ++accountGeneration();
            MTAccount::clearCache();
            replaceAccount(nullptr);
        }
        completion(MTError::error(MTErrorCode::configureNotSetUp, QStringLiteral("Need set up configure")));
        return;
    }
    // Before the account goes: the client reads its refresh token.
    client->signOut(ignoreResult);
    {
        QMutexLocker change(&detail::accountChangeMutex());
        ++accountGeneration();
        MTAccount::clearCache();
        replaceAccount(nullptr);
    }
    completion(std::nullopt);
}

void MovaraTolvern::getLoggedUser(Completion completion)
{
    const MTAccountPtr current = account();
    if (!current) {
        completion(MTError::error(MTErrorCode::notLoggedIn, QStringLiteral("not logged in")));
        return;
    }
    auto deliver = [completion = std::move(completion)](const std::optional<platform::Error> &outcome) {
        platform::Dispatch::runOnMainThread([completion, outcome] { completion(outcome); });
    };
    if (!current->networkHelper()) {
        deliver(MTError::error(MTErrorCode::serviceNotSetUp, QStringLiteral("Need to setup mobile serive")));
        return;
    }
    current->getLoggedUser(std::move(deliver));
}

void MovaraTolvern::refreshToken(Completion completion)
{
    const MTAccountPtr current = account();
    if (!current) {
        completion(MTError::error(MTErrorCode::notLoggedIn, QStringLiteral("not logged in")));
        return;
    }
    std::weak_ptr<MTAccount> refreshed = current;
    current->refreshToken([completion = std::move(completion), refreshed](const std::optional<platform::Error> &outcome) {
        platform::Dispatch::runOnMainThread([completion, refreshed, outcome] {
            const bool refused = outcome && (MTError::is(*outcome, MTErrorCode::notLoggedIn)
                                             || MTError::is(*outcome, MTErrorCode::unauthorized));
            // Only the account whose refresh was refused is signed out: a
            // refresh cut short by a sign-out or a newer sign-in must not
            // end the session that replaced it.
            if (refused) {
                const MTAccountPtr now = account();
                if (now && now == refreshed.lock())
                    forcedLocalSignOut();
            }
            completion(outcome);
        });
    });
}

void MovaraTolvern::cacheToken(const MTTokenPtr &token)
{
    if (!token)
        return;
    QMutexLocker change(&detail::accountChangeMutex());
    ++accountGeneration();
    replaceAccount(MTAccount::create(token));
    const auto json = token->encode();
    if (!json)
        return;
    // The new account has no user yet; a cached user record belongs to the
    // session just replaced and would be restored next to this token at the
    // next launch. After a sign-out there is none, and the keychain is left
    // alone.
    detail::runKeychainWork([json = *json] {
        if (MTKeyChain::isKeyExisted(MTKeyChain::kUserKey))
            MTKeyChain::remove(MTKeyChain::kUserKey);
        MTKeyChain::save(json, MTKeyChain::kTokenKey);
        detail::markLoggedIn();
    });
}

MovaraTolvernConfigurePtr MovaraTolvern::configure()
{
    QMutexLocker lock(&state().mutex);
    return state().configure;
}

std::shared_ptr<MTAccount> MovaraTolvern::account()
{
    QMutexLocker lock(&state().mutex);
    return state().account;
}

void MovaraTolvern::waitForKeychainForTesting()
{
    detail::waitForKeychainWork();
}

bool MovaraTolvern::finishKeychainWork(std::chrono::milliseconds bound)
{
    return detail::waitForKeychainWork(bound);
}

void MovaraTolvern::resetForTesting()
{
    detail::waitForKeychainWork();
    replaceAccount(nullptr);
    QMutexLocker lock(&state().mutex);
    state().configure.reset();
    state().signInClient.reset();
}

} // namespace movaratolvern
