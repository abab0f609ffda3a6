#include "tests/MovaraTolvernCore/SignOnTestSupport.h"

using namespace kova::test;
using movaratolvern::MTError;
using movaratolvern::MTErrorCode;

namespace {

// Each completion appends (its index, its outcome) when it runs.
struct Waiters
{
    QList<int> order;
    QList<Outcome> outcomes;

    MovaraTolvern::Completion make(int index)
    {
        return [this, index](const Outcome &outcome) {
            EXPECT_TRUE(platform::Dispatch::isMainThread());
            order.append(index);
            outcomes.append(outcome);
        };
    }
    bool done(int count) const { return order.size() == count; }
};

} // namespace

class RefreshTest : public SignOnTest {};

TEST_F(RefreshTest, ConcurrentCallersShareOneRequestAndAllSucceedInOrder)
{
    setUpFacade();
    const MTTokenPtr first = signInWithServiceToken();

    Waiters waiters;
    for (int i = 0; i < 3; ++i)
        MovaraTolvern::refreshToken(waiters.make(i));
    ASSERT_TRUE(waitUntil([&] { return waiters.done(3); }));

    EXPECT_EQ(endpoints.refreshCount(), 1);
    EXPECT_EQ(waiters.order, (QList<int>{0, 1, 2}));
    for (const Outcome &outcome : waiters.outcomes)
        EXPECT_FALSE(outcome);

    // The new token is in use and in the keychain; the next refresh sends
    // the rotated refresh token (the old one would be refused).
    const MTTokenPtr current = MovaraTolvern::account()->token();
    EXPECT_TRUE(current->accessToken() != first->accessToken());
    const MTTokenPtr cached = cachedToken();
    ASSERT_TRUE(cached);
    EXPECT_TRUE(cached->refreshToken() == current->refreshToken());
    EXPECT_TRUE(loggedInMarker());

    Waiters again;
    MovaraTolvern::refreshToken(again.make(0));
    ASSERT_TRUE(waitUntil([&] { return again.done(1); }));
    EXPECT_FALSE(again.outcomes.value(0));
    EXPECT_TRUE(endpoints.refreshTokensReceived().value(1) == current->refreshToken());
    EXPECT_TRUE(MovaraTolvern::isLoggedIn());
}

TEST_F(RefreshTest, UnauthorizedSignsOutAndRevokesTheRefreshToken)
{
    setUpFacade();
    const MTTokenPtr token = signInWithServiceToken();
    endpoints.invalidateAll();   // the service no longer knows the token

    Waiters waiters;
    MovaraTolvern::refreshToken(waiters.make(0));
    MovaraTolvern::refreshToken(waiters.make(1));
    ASSERT_TRUE(waitUntil([&] { return waiters.done(2); }));

    for (const Outcome &outcome : waiters.outcomes) {
        ASSERT_TRUE(outcome);
        EXPECT_EQ(*outcome, MTError::error(MTErrorCode::unauthorized, "Unauthorized"));
    }
    EXPECT_FALSE(MovaraTolvern::isLoggedIn());
    EXPECT_FALSE(cachedToken());
    ASSERT_TRUE(waitUntil([&] { return !endpoints.revokedRefreshTokens().isEmpty(); }));
    EXPECT_TRUE(endpoints.revokedRefreshTokens() == QStringList{token->refreshToken()});
    EXPECT_EQ(client().signOutCalls, 1);
}

TEST_F(RefreshTest, TransportFailureKeepsTheAccountAndTheNextCallSendsAgain)
{
    auto unreachable = std::make_shared<LocalConfigure>(QStringLiteral("https://127.0.0.1:1"));
    MovaraTolvern::setupWithConfigure(unreachable, factory);
    signInWithServiceToken();

    Waiters waiters;
    MovaraTolvern::refreshToken(waiters.make(0));
    ASSERT_TRUE(waitUntil([&] { return waiters.done(1); }));
    ASSERT_TRUE(waiters.outcomes.value(0));
    EXPECT_NE(waiters.outcomes.value(0)->domain, MTError::domain());
    EXPECT_TRUE(MovaraTolvern::isLoggedIn());
    EXPECT_FALSE(MovaraTolvern::account()->refreshHelper()->isRefreshing());

    MovaraTolvern::refreshToken(waiters.make(1));
    ASSERT_TRUE(waitUntil([&] { return waiters.done(2); }));
    EXPECT_TRUE(waiters.outcomes.value(1));
}

// The late-answer tests hold the refresh answer at the service until the
// state they name exists (signed out, signed in again), then wait for the
// late answer to be handled: its token is revoked, which is the last thing
// the answer does.

TEST_F(RefreshTest, SignOutDuringRefreshAnswersWaitersNotLoggedInAndRevokesTheLateToken)
{
    setUpFacade();
    const MTTokenPtr token = signInWithServiceToken();
    endpoints.setHoldRefreshes(true);

    Waiters waiters;
    MovaraTolvern::refreshToken(waiters.make(0));
    MovaraTolvern::refreshToken(waiters.make(1));
    ASSERT_TRUE(waitUntil([&] { return endpoints.refreshCount() == 1; }));

    bool signedOut = false;
    MovaraTolvern::signOut([&](const Outcome &outcome) { signedOut = !outcome; });
    EXPECT_TRUE(signedOut);
    ASSERT_TRUE(waitUntil([&] { return waiters.done(2); }));
    for (const Outcome &outcome : waiters.outcomes) {
        ASSERT_TRUE(outcome);
        EXPECT_EQ(*outcome, MTError::error(MTErrorCode::notLoggedIn, "Not logged in"));
    }
    // The service already rotated the refresh token: the one sign-out
    // revoked is retired, the one in the held answer is live.
    ASSERT_TRUE(waitUntil([&] { return endpoints.revokedRefreshTokens().size() == 1; }));
    EXPECT_TRUE(endpoints.revokedRefreshTokens() == QStringList{token->refreshToken()});
    ASSERT_EQ(endpoints.liveRefreshTokens().size(), 1);

    service.releaseHeld();
    ASSERT_TRUE(waitUntil([&] { return endpoints.revokedRefreshTokens().size() == 2; }));
    // The late token changed nothing, stored nothing, and no longer works.
    EXPECT_TRUE(endpoints.liveRefreshTokens().isEmpty());
    EXPECT_FALSE(MovaraTolvern::isLoggedIn());
    EXPECT_FALSE(cachedToken());
    drainEvents();
    EXPECT_TRUE(waiters.done(2));
}

TEST_F(RefreshTest, NewSignInDuringRefreshKeepsTheNewAccountAndRevokesTheLateToken)
{
    setUpFacade();
    signInWithServiceToken();
    endpoints.setHoldRefreshes(true);

    Waiters waiters;
    MovaraTolvern::refreshToken(waiters.make(0));
    ASSERT_TRUE(waitUntil([&] { return endpoints.refreshCount() == 1; }));

    const MTTokenPtr second = signInWithServiceToken();
    ASSERT_TRUE(waitUntil([&] { return waiters.done(1); }));
    ASSERT_TRUE(waiters.outcomes.value(0));
    EXPECT_EQ(waiters.outcomes.value(0)->code, int(MTErrorCode::notLoggedIn));

    service.releaseHeld();
    ASSERT_TRUE(waitUntil([&] { return endpoints.revokedRefreshTokens().size() == 1; }));
    // Neither the refused waiter nor the late token touched the new session;
    // the late token is revoked, the new session's stays valid.
    ASSERT_TRUE(MovaraTolvern::isLoggedIn());
    EXPECT_TRUE(MovaraTolvern::account()->token()->accessToken() == second->accessToken());
    EXPECT_TRUE(cachedToken()->accessToken() == second->accessToken());
    EXPECT_TRUE(endpoints.liveRefreshTokens() == QStringList{second->refreshToken()});
}

TEST_F(RefreshTest, AccountWithoutConfigurationAnswersNotLoggedInAndSignsOut)
{
    MovaraTolvern::cacheToken(MTToken::fromJsonObject(endpoints.issueToken()));
    ASSERT_TRUE(MovaraTolvern::isLoggedIn());

    Waiters waiters;
    MovaraTolvern::refreshToken(waiters.make(0));
    ASSERT_TRUE(waitUntil([&] { return waiters.done(1); }));
    EXPECT_EQ(*waiters.outcomes.value(0), MTError::error(MTErrorCode::notLoggedIn, "Not logged in"));
    EXPECT_FALSE(MovaraTolvern::isLoggedIn());
    EXPECT_EQ(endpoints.refreshCount(), 0);
}

TEST_F(RefreshTest, UndecodableAnswerIsPassedOnAndKeepsTheAccount)
{
    setUpFacade();
    signInWithServiceToken();
    service.enqueue("POST", SignOnEndpoints::kTokensPath, ScriptedAnswer::text("<html>oops</html>", 500, "text/html"));

    Waiters waiters;
    MovaraTolvern::refreshToken(waiters.make(0));
    ASSERT_TRUE(waitUntil([&] { return waiters.done(1); }));
    ASSERT_TRUE(waiters.outcomes.value(0));
    EXPECT_EQ(waiters.outcomes.value(0)->domain, "parserError");
    EXPECT_TRUE(MovaraTolvern::isLoggedIn());
}
