#include "tests/MovaraTolvernCore/SignOnTestSupport.h"

#include "MovaraTolvernCore/MovaraTolvernConfigureFactory.h"
#include "platform/foundation/AppFolders.h"
#include "tests/platform/keychain/KeyringStandIn.h"

#include <QDirIterator>
#include <QElapsedTimer>

#include <thread>
#include <typeinfo>

using namespace kova::test;
using movaratolvern::MTError;
using movaratolvern::MTErrorCode;
using movaratolvern::MTKeyChain;

class FacadeTest : public SignOnTest
{
protected:
    // A successful user answer the service keeps until releaseHeld().
    static ScriptedAnswer heldUserAnswer()
    {
        ScriptedAnswer answer = ScriptedAnswer::json(QVariantMap{
            {"success", true}, {"results", QVariantMap{{"mobileUser", SignOnEndpoints::sampleUser()}}}});
        answer.hold = true;
        return answer;
    }

    // Runs `operation` and waits for its one completion.
    Outcome run(const std::function<void(MovaraTolvern::Completion)> &operation)
    {
        int calls = 0;
        Outcome result;
        operation([&](const Outcome &outcome) {
            ++calls;
            result = outcome;
        });
        // Stopping at the first completion is not enough to prove there was only one. Draining the
        // pending events afterwards gives a second one the chance to arrive and push the count
        // past 1.
        EXPECT_TRUE(waitUntil([&] { return calls > 0; }));
        drainEvents();
        EXPECT_EQ(calls, 1);
        return result;
    }
};

TEST_F(FacadeTest, FreshInstallWipesItemsOfAnEarlierInstallation)
{
    // Both items are written straight to the keychain without going through the facade, so they
    // exist while the logged-in marker does not. That combination is how an earlier installation's
    // leftovers look.
    ASSERT_TRUE(MTKeyChain::save(*MTToken::fromJsonObject(endpoints.issueToken())->encode(), MTKeyChain::kTokenKey));
    ASSERT_TRUE(MTKeyChain::save(*platform::Json::serialize(SignOnEndpoints::sampleUser()), MTKeyChain::kUserKey));
    ASSERT_FALSE(loggedInMarker());

    setUpFacade();
    EXPECT_FALSE(MovaraTolvern::isLoggedIn());
    EXPECT_FALSE(keychainHolds(MTKeyChain::kTokenKey));
    EXPECT_FALSE(keychainHolds(MTKeyChain::kUserKey));
    // Setup leaves the marker behind once it has wiped the items, so later launches no longer look
    // like a fresh install.
    EXPECT_TRUE(loggedInMarker());
    EXPECT_EQ(service.requestCount(), 0);

    // The second launch runs with the marker present, and must still find no account to restore.
    MovaraTolvern::resetForTesting();
    setUpFacade();
    EXPECT_FALSE(MovaraTolvern::isLoggedIn());
}

// The sign-in client builds its sign-in page and code exchange from the
// facade's configuration: it gets the environment and redirect URI the app
// set up with, and a redirect URI replaced later reaches it too.
TEST_F(FacadeTest, SetupHandsTheRedirectUriToTheSignInClient)
{
    // Raw value 10 selects the PROD configuration, which the typeid check below confirms reached
    // the client.
    MovaraTolvern::setup(kClientId, QStringLiteral("kova://callback"), factory, 10);
    ASSERT_TRUE(factory->lastClient);
    const movaratolvern::MovaraTolvernConfigurePtr seen = client().configure();
    ASSERT_TRUE(seen);
    EXPECT_EQ(typeid(*seen), typeid(movaratolvern::MovaraTolvernConfigurePROD));
    EXPECT_EQ(seen->clientId(), kClientId);
    EXPECT_EQ(seen->tolvernRedirectURI(), "kova://callback");

    // The change is made on the facade's configuration and read back through the client, so a
    // client left with the old redirect URI would fail here.
    MovaraTolvern::configure()->setTolvernRedirectURI(QStringLiteral("kova://other"));
    EXPECT_EQ(client().configure()->tolvernRedirectURI(), "kova://other");
    EXPECT_EQ(seen->clientId(), kClientId) << "only the redirect URI is replaceable";
}

TEST_F(FacadeTest, RelaunchRestoresAccountAndUserFromTheKeychain)
{
    setUpFacade();
    const MTTokenPtr token = signInWithServiceToken();
    // A token alone does not supply this identifier; it appears once the user record has been
    // fetched.
    EXPECT_FALSE(MovaraTolvern::epId());
    // run() returns an optional error, so a false outcome here and in the other tests means
    // success.
    EXPECT_FALSE(run(MovaraTolvern::getLoggedUser));
    EXPECT_EQ(MovaraTolvern::epId(), SignOnEndpoints::sampleUser().value("enterprisePersonUuid").toString());

    // Drops the state in memory but leaves the keychain, so whatever the next setup shows must
    // have come from there.
    MovaraTolvern::resetForTesting();
    ASSERT_FALSE(MovaraTolvern::isLoggedIn());
    setUpFacade();
    ASSERT_TRUE(MovaraTolvern::isLoggedIn());
    EXPECT_EQ(MovaraTolvern::userName(), token->userName());
    EXPECT_EQ(MovaraTolvern::authorizationHeader(),
              (QMap<QString, QString>{{"Authorization", "Bearer " + token->accessToken()}}));
    ASSERT_TRUE(MovaraTolvern::user());
    EXPECT_EQ(MovaraTolvern::user()->city(), "Springfield");
    // The restored account can refresh with the cached refresh token.
    EXPECT_FALSE(run(MovaraTolvern::refreshToken));
    // The list holds the refresh tokens the service was sent, so this shows that the restored
    // account used the one from before the relaunch, and used it once.
    EXPECT_TRUE(endpoints.refreshTokensReceived() == QStringList{token->refreshToken()});
}

TEST_F(FacadeTest, RelaunchWithUnreadableItemsDegradesQuietly)
{
    setUpFacade();
    signInWithServiceToken();
    // Valid JSON, but too little of a user record to be accepted. The token is intact, so the
    // account still comes back, just without a user.
    ASSERT_TRUE(MTKeyChain::save("{\"firstName\":\"only\"}", MTKeyChain::kUserKey));
    MovaraTolvern::resetForTesting();
    setUpFacade();
    ASSERT_TRUE(MovaraTolvern::isLoggedIn());
    EXPECT_FALSE(MovaraTolvern::user());

    // Without a readable token there is no account at all, and setup has to end signed out rather
    // than fail.
    ASSERT_TRUE(MTKeyChain::save("not json", MTKeyChain::kTokenKey));
    MovaraTolvern::resetForTesting();
    setUpFacade();
    EXPECT_FALSE(MovaraTolvern::isLoggedIn());
}

TEST_F(FacadeTest, SignInFromAnotherThreadInstallsTheAccountAndCompletesOnMain)
{
    setUpFacade();
    signInWithServiceToken();
    ASSERT_FALSE(run(MovaraTolvern::getLoggedUser));
    ASSERT_TRUE(MovaraTolvern::user());

    MTTokenPtr issued;
    client().onSignIn = [&](auto completion) {
        // The completion is copied into the thread because onSignIn returns before the detached
        // thread has necessarily called it. The token is assigned before the completion runs, so
        // it is set by the time run() returns.
        std::thread([&, completion] {
            issued = MTToken::fromJsonObject(endpoints.issueToken("second@example.com"));
            completion(issued, std::nullopt);
        }).detach();
    };
    bool onMain = false;
    Outcome outcome = run([&](auto done) {
        // Wraps the completion to note its thread at the moment it is called; by the time run()
        // returns, that can no longer be seen.
        MovaraTolvern::signIn([&, done](const Outcome &o) {
            onMain = platform::Dispatch::isMainThread();
            done(o);
        });
    });
    EXPECT_FALSE(outcome);
    EXPECT_TRUE(onMain);
    EXPECT_EQ(MovaraTolvern::userName(), "second@example.com");
    EXPECT_FALSE(MovaraTolvern::user());   // the previous account's user is gone
    EXPECT_TRUE(cachedToken()->accessToken() == issued->accessToken());
}

// A keyring that takes half a second to answer each call (a locked
// keyring's prompt, a busy Secret Service) holds no turn of the main
// thread: the launch's restore and the sign-in's store wait on the
// keychain's own thread. The sign-in still completes only once its token is
// stored, and says when that wait begins.
TEST_F(FacadeTest, AKeyringThatAnswersLateHoldsNoTurnOfTheMainThread)
{
    auto keyring = std::make_shared<Keyring>();
    platform::Keychain::useStoresForTests(keyringStores(keyring, keychainDir.path()));
    setUpFacade();
    // The first sign-in happens before the delay is set, so the keyring already holds a token when
    // the slow relaunch begins.
    const MTTokenPtr earlier = signInWithServiceToken();
    MovaraTolvern::resetForTesting();
    keyring->answerDelay = std::chrono::milliseconds(500);

    // The main thread's longest turn while `done` comes true.
    const auto longestTurnUntil = [](const std::function<bool()> &done) {
        // Times each processEvents() call on its own and keeps the longest. The 5 ms sleep falls
        // outside the measured turn, and the loop gives up after 60 seconds so that a lost
        // completion fails the test instead of hanging it.
        qint64 longest = 0;
        QElapsedTimer waited;
        waited.start();
        while (!done() && waited.elapsed() < 60000) {
            QElapsedTimer turn;
            turn.start();
            QCoreApplication::processEvents();
            longest = std::max(longest, turn.elapsed());
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return longest;
    };

    QElapsedTimer launch;
    launch.start();
    MovaraTolvern::setupWithConfigure(configure, factory);
    // The limit of 250 ms is half the keyring's 500 ms delay. One keyring call made on the main
    // thread would take at least 500 ms and break it, while ordinary work has room to spare.
    EXPECT_LT(launch.elapsed(), 250) << "the launch waited for the keychain";
    // Setup returns before the restore is done, so isLoggedIn() turns true only after some turns
    // of the event loop.
    EXPECT_LT(longestTurnUntil(MovaraTolvern::isLoggedIn), 250);
    ASSERT_TRUE(MovaraTolvern::isLoggedIn());
    EXPECT_EQ(MovaraTolvern::userName(), earlier->userName());

    const MTTokenPtr issued = MTToken::fromJsonObject(endpoints.issueToken("second@example.com"));
    client().onSignIn = [issued](auto completion) { completion(issued, std::nullopt); };
    bool waitShown = false;
    bool completed = false;
    int writesAtCompletion = -1;
    const int writesBefore = keyring->itemWrites;
    MovaraTolvern::signInWithKeychainWait(
        [&](const Outcome &outcome) {
            EXPECT_FALSE(outcome);
            EXPECT_TRUE(waitShown);
            completed = true;
            // The write count is taken inside the completion itself. Read after the loop, it could
            // include a store that finished later and hide a completion that came too early.
            writesAtCompletion = keyring->itemWrites;
        },
        [&] { waitShown = true; });
    EXPECT_LT(longestTurnUntil([&] { return completed; }), 250);
    ASSERT_TRUE(completed);
    EXPECT_GT(writesAtCompletion, writesBefore) << "the sign-in completed before its token was stored";
    EXPECT_TRUE(cachedToken()->accessToken() == issued->accessToken());
    keyring->answerDelay = std::chrono::milliseconds(0);
}

// The program's end waits for the keychain's last work only within a bound:
// with a store out to a keyring that answers late, the wait gives up once
// its bound is up, and answers true once the store has come back.
TEST_F(FacadeTest, TheKeychainsLastWorkIsWaitedForOnlyWithinABound)
{
    auto keyring = std::make_shared<Keyring>();
    platform::Keychain::useStoresForTests(keyringStores(keyring, keychainDir.path()));
    setUpFacade();
    signInWithServiceToken();
    // Lets the first sign-in's keychain work finish before the count is taken, so the writes
    // counted below belong to the second sign-in.
    MovaraTolvern::waitForKeychainForTesting();
    keyring->answerDelay = std::chrono::milliseconds(1500);
    const int writesBefore = keyring->itemWrites;

    const MTTokenPtr issued = MTToken::fromJsonObject(endpoints.issueToken("second@example.com"));
    client().onSignIn = [issued](auto completion) { completion(issued, std::nullopt); };
    // The callbacks are empty because only the store this sign-in starts matters here.
    MovaraTolvern::signInWithKeychainWait([](const Outcome &) {}, [] {});
    QElapsedTimer waited;
    waited.start();
    // The bound of 200 ms is well below the 1500 ms the keyring takes, so the store is still out
    // and the answer is false. The elapsed limit of 1000 ms also stays below 1500, which shows
    // that the call did not simply wait for the keyring.
    EXPECT_FALSE(MovaraTolvern::finishKeychainWork(std::chrono::milliseconds(200)));
    EXPECT_LT(waited.elapsed(), 1000) << "the wait ran past its bound";
    // Giving up did not cancel the store: a second call with a generous bound sees it finish, and
    // the write count has grown.
    EXPECT_TRUE(MovaraTolvern::finishKeychainWork(std::chrono::seconds(60)));
    EXPECT_GT(keyring->itemWrites, writesBefore);
    keyring->answerDelay = std::chrono::milliseconds(0);
}

// One way for a sign-in to fail, with the error the facade should report. withClient false skips
// setup, so the facade has no client to ask.
struct SignInCase
{
    const char *name;
    bool withClient;
    std::function<void(movaratolvern::MTSignInClientProtocol::SignInCompletion)> script;   // null: base client
    int expectedCode;
    QString expectedText;
};

class SignInFailures : public FacadeTest, public testing::WithParamInterface<SignInCase> {};

TEST_P(SignInFailures, ReportAnErrorAndLeaveTheAccountAsItWas)
{
    if (GetParam().withClient)
        setUpFacade();
    // Signs in first even where no setup was done, so there is an existing account that the failed
    // sign-in could damage.
    const MTTokenPtr before = signInWithServiceToken();
    if (GetParam().withClient)
        client().onSignIn = GetParam().script;

    const Outcome outcome = run(MovaraTolvern::signIn);
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->code, GetParam().expectedCode);
    EXPECT_EQ(outcome->description, GetParam().expectedText);
    ASSERT_TRUE(MovaraTolvern::isLoggedIn());
    // Being logged in is not enough: the token has to be the one from before the attempt, not a
    // replacement.
    EXPECT_TRUE(MovaraTolvern::account()->token()->accessToken() == before->accessToken());
}

// Without a client the facade answers 10002 itself. The client's own cancellation passes through
// with its code and text. A completion with neither token nor error must not count as success, and
// is turned into 10001.
INSTANTIATE_TEST_SUITE_P(
    Cases, SignInFailures,
    testing::Values(
        SignInCase{"NoClient", false, nullptr, 10002, "Need set up configure"},
        SignInCase{"BaseClient", true, nullptr, 10000, "base signin client cannot sign in"},
        SignInCase{"Cancelled", true,
                   [](auto completion) { completion(nullptr, MTError::error(MTErrorCode::loginCanceled, "Tolvern login canceled")); },
                   10009, "Tolvern login canceled"},
        SignInCase{"NeitherTokenNorError", true, [](auto completion) { completion(nullptr, std::nullopt); },
                   10001, "Not logged in"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(FacadeTest, SignInOverASessionDoesNotRestoreThePreviousUserAtRelaunch)
{
    setUpFacade();
    signInWithServiceToken();
    ASSERT_FALSE(run(MovaraTolvern::getLoggedUser));
    // Makes sure there is a stored record to leave behind; without it, the checks after the
    // relaunch would pass for the wrong reason.
    ASSERT_TRUE(keychainHolds(MTKeyChain::kUserKey));

    // Another person signs in without signing out first.
    MovaraTolvern::cacheToken(MTToken::fromJsonObject(endpoints.issueToken("second@example.com")));
    MovaraTolvern::resetForTesting();
    setUpFacade();

    ASSERT_TRUE(MovaraTolvern::isLoggedIn());
    EXPECT_EQ(MovaraTolvern::userName(), "second@example.com");
    EXPECT_FALSE(MovaraTolvern::user());   // not the first person's record
    EXPECT_FALSE(MovaraTolvern::epId());
}

TEST_F(FacadeTest, SignOutRevokesOnTheServerButDoesNotWaitForIt)
{
    setUpFacade();
    const MTTokenPtr token = signInWithServiceToken();
    ASSERT_FALSE(run(MovaraTolvern::getLoggedUser));

    // The flag is checked right after signOut() with no waiting in between, so a completion that
    // came later through the event loop would fail. The local session is cleared by then as well.
    bool called = false;
    MovaraTolvern::signOut([&](const Outcome &outcome) {
        called = true;
        EXPECT_FALSE(outcome);
    });
    EXPECT_TRUE(called);   // on the caller's thread, before signOut returns
    EXPECT_FALSE(MovaraTolvern::isLoggedIn());
    EXPECT_FALSE(MovaraTolvern::authorizationHeader());
    EXPECT_FALSE(keychainHolds(MTKeyChain::kTokenKey));
    EXPECT_FALSE(keychainHolds(MTKeyChain::kUserKey));
    // The revocation travels on its own after sign-out has completed, so the test has to wait for
    // the service to see it.
    ASSERT_TRUE(waitUntil([&] { return !endpoints.revokedRefreshTokens().isEmpty(); }));
    EXPECT_TRUE(endpoints.revokedRefreshTokens() == QStringList{token->refreshToken()});
    const RecordedRequest revoke = service.requests().last();
    EXPECT_EQ(revoke.method, "DELETE");
    // QVariantMap returns its keys sorted, so the list has a fixed order and an additional key in
    // the body would fail the comparison.
    EXPECT_EQ(platform::Json::parse(revoke.body)->toMap().keys(), (QStringList{"clientId", "refreshToken"}));
}

TEST_F(FacadeTest, SignOutWithoutClientStillClearsEverything)
{
    // There is no setUpFacade() here on purpose: the facade holds an account but has no client.
    // Sign-out reports that as an error and still clears the session and the stored token, while
    // the logged-in marker stays.
    signInWithServiceToken();
    Outcome result;
    MovaraTolvern::signOut([&](const Outcome &outcome) { result = outcome; });
    ASSERT_TRUE(result);
    EXPECT_EQ(*result, MTError::error(MTErrorCode::configureNotSetUp, "Need set up configure"));
    EXPECT_FALSE(MovaraTolvern::isLoggedIn());
    EXPECT_FALSE(keychainHolds(MTKeyChain::kTokenKey));
    EXPECT_TRUE(loggedInMarker());
}

TEST_F(FacadeTest, SignedOutOperationsFailAtOnce)
{
    setUpFacade();
    // Both operations share one signature, so a single loop can run them. The result is read
    // without waiting, so the error has to arrive before the call returns, and the request count
    // confirms that the service was never contacted.
    for (auto operation : {MovaraTolvern::getLoggedUser, MovaraTolvern::refreshToken}) {
        Outcome result;
        operation([&](const Outcome &outcome) { result = outcome; });
        ASSERT_TRUE(result);
        EXPECT_EQ(*result, MTError::error(MTErrorCode::notLoggedIn, "not logged in"));
    }
    EXPECT_EQ(service.requestCount(), 0);
}

TEST_F(FacadeTest, UserRequestRefusedIsPassedOnAndStoresNothing)
{
    setUpFacade();
    signInWithServiceToken();
    // The service now refuses the token the facade still holds, so the user request fails with the
    // unauthorized code.
    endpoints.invalidateAll();
    const Outcome outcome = run(MovaraTolvern::getLoggedUser);
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->code, int(MTErrorCode::unauthorized));
    EXPECT_TRUE(MovaraTolvern::isLoggedIn());   // only a refused refresh signs out
    // Nothing may be stored for a refused request, or a later launch could restore a record that
    // the service never gave.
    EXPECT_FALSE(keychainHolds(MTKeyChain::kUserKey));
}

TEST_F(FacadeTest, UserAnswerForADroppedAccountSucceedsButStoresNothing)
{
    setUpFacade();
    signInWithServiceToken();
    service.enqueue("GET", SignOnEndpoints::kUserPath, heldUserAnswer());
    int calls = 0;
    Outcome result;
    MovaraTolvern::getLoggedUser([&](const Outcome &outcome) { ++calls; result = outcome; });
    // Waits until the request has reached the service, so the sign-out falls between request and
    // answer. The count of 1 also shows that the test's sign-in sent no request of its own.
    ASSERT_TRUE(waitUntil([&] { return service.requestCount() == 1; }));
    MovaraTolvern::signOut([](const Outcome &) {});
    service.releaseHeld();
    ASSERT_TRUE(waitUntil([&] { return calls == 1; }));
    // The request itself succeeded, so its completion reports no error, but with the account gone
    // the record must not be written.
    EXPECT_FALSE(result);
    EXPECT_FALSE(keychainHolds(MTKeyChain::kUserKey));
}

// The replaced account is still held (as by code that read it before the
// new sign-in), so its user answer reaches the account: the record stays
// with that account and never lands in the keychain next to the new token.
TEST_F(FacadeTest, UserAnswerForAReplacedAccountStillHeldStoresNothing)
{
    setUpFacade();
    signInWithServiceToken();
    service.enqueue("GET", SignOnEndpoints::kUserPath, heldUserAnswer());
    Outcome result;
    bool done = false;
    MovaraTolvern::getLoggedUser([&](const Outcome &outcome) { done = true; result = outcome; });
    ASSERT_TRUE(waitUntil([&] { return service.requestCount() == 1; }));

    // This reference keeps the old account alive after the facade has moved on, which sets the
    // test apart from the previous one, where the account is dropped. It has to be taken before
    // cacheToken() installs the new account.
    const auto replaced = MovaraTolvern::account();
    MovaraTolvern::cacheToken(MTToken::fromJsonObject(endpoints.issueToken("second@example.com")));
    service.releaseHeld();
    ASSERT_TRUE(waitUntil([&] { return done; }));

    EXPECT_FALSE(result);
    // The late record lands on the old account object, while the facade's current account and the
    // keychain stay without one. Storing it would pair the first person's record with the second
    // person's token at the next launch.
    EXPECT_TRUE(replaced->user());
    EXPECT_FALSE(MovaraTolvern::user());
    EXPECT_FALSE(keychainHolds(MTKeyChain::kUserKey));
}

TEST_F(FacadeTest, NoFileOfTheAppHoldsATokenInTheClearAfterSignIn)
{
    // The keychain files where the app keeps them, inside its data folder.
    platform::Keychain::useFileBackendForTests(platform::AppFolders::library() + QStringLiteral("/Keychain"));
    setUpFacade();
    const MTTokenPtr first = signInWithServiceToken();
    // Refreshing replaces the token, so there are two generations to look for. Fetching the user
    // as well means that the record's storage is included in the search.
    ASSERT_FALSE(run(MovaraTolvern::refreshToken));
    ASSERT_FALSE(run(MovaraTolvern::getLoggedUser));
    const MTTokenPtr current = cachedToken();
    ASSERT_TRUE(current);
    // If the refresh had handed back the same access token, the search would cover one generation
    // only.
    ASSERT_TRUE(current->accessToken() != first->accessToken());

    QList<QByteArray> secrets;
    for (const MTTokenPtr &token : {first, current})
        secrets << token->accessToken().toUtf8() << token->refreshToken().toUtf8();

    int searched = 0;
    // Hidden and system entries are included because the iterator skips them by default, and data
    // folders often sit below names that start with a dot.
    QDirIterator files(QDir::homePath(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        // A file that cannot be opened is passed over and not counted as searched.
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray bytes = file.readAll();
        ++searched;
        for (const QByteArray &secret : secrets)
            EXPECT_FALSE(bytes.contains(secret)) << "token bytes in the clear in " << file.fileName().toStdString();
    }
    // An empty search would find no secrets and pass, so this requires that at least two files
    // were actually read.
    EXPECT_GT(searched, 1); // at least the preferences and the keychain items
}
