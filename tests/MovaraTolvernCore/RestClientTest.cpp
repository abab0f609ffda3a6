/*
 * Runs the network helper and the sign-in client against a local service, checking what goes over
 * the wire and which error comes back. The SignOnTest base supplies the service, its endpoints and
 * the configuration. A typical test issues a token directly from the endpoints, starts a request,
 * waits with waitUntil() for the completion, and then reads the requests the service recorded.
 * Completions write to locals captured by reference, so results are read only after that wait. A
 * scripted answer has to be queued before the request it is meant for.
 */
#include "tests/MovaraTolvernCore/SignOnTestSupport.h"

#include "MovaraTolvernCore/MTNetworkHelper.h"
#include "platform/network/NetworkErrors.h"

using namespace kova::test;
using movaratolvern::MTErrorCode;
using movaratolvern::MTNetworkHelper;

class RestClientTest : public SignOnTest
{
protected:
    // Initialized after the base class is constructed, so the service already exists and its URL
    // is known. The fixture is built anew for each test, and the helper with it.
    MTNetworkHelper helper{QUrl(service.baseUrl())};
};

TEST_F(RestClientTest, RefreshPostsClientIdAndRefreshTokenAsJson)
{
    const MTTokenPtr token = MTToken::fromJsonObject(endpoints.issueToken());
    MTTokenPtr refreshed;
    bool done = false;
    helper.refreshToken(kClientId, token->refreshToken(), [&](const MTTokenPtr &t, const Outcome &error) {
        EXPECT_FALSE(error);
        refreshed = t;
        done = true;
    });
    ASSERT_TRUE(waitUntil([&] { return done; }));
    ASSERT_TRUE(refreshed);
    EXPECT_TRUE(refreshed->refreshToken() != token->refreshToken());

    // Issuing the token above was a direct call, not a request, so the first recorded request is
    // the refresh itself.
    const RecordedRequest request = service.requests().value(0);
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, "/rest/auth/v5/tokens");
    EXPECT_TRUE(request.query.isEmpty());
    EXPECT_EQ(request.header("Content-Type"), "application/json");
    // The refresh token travels in the body alone; no access token goes along with it.
    EXPECT_TRUE(request.header("Authorization").isEmpty());
    const QVariantMap body = platform::Json::parse(request.body)->toMap();
    // Comparing whole maps also rules out extra keys in the body.
    EXPECT_TRUE(body == (QVariantMap{{"clientId", kClientId}, {"refreshToken", token->refreshToken()}}));
}

TEST_F(RestClientTest, UserRequestCarriesTheAccountsAuthorizationAndNoBody)
{
    // The helper is given no token of its own: it takes the Authorization header from the facade's
    // current account, so the facade must be set up and signed in before the request.
    MovaraTolvern::setupWithConfigure(configure, factory);
    const MTTokenPtr token = signInWithServiceToken();
    movaratolvern::MTUserPtr user;
    bool done = false;
    helper.getLoggedUser([&](const movaratolvern::MTUserPtr &u, const Outcome &error) {
        EXPECT_FALSE(error);
        user = u;
        done = true;
    });
    ASSERT_TRUE(waitUntil([&] { return done; }));
    ASSERT_TRUE(user);
    const RecordedRequest request = service.requests().value(0);
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.path, "/api");
    // The operation is selected by the action item in the query, not by the path.
    EXPECT_EQ(request.query, (QList<QPair<QString, QString>>{{"action", "getLoggedInUser"}}));
    EXPECT_TRUE(request.header("Authorization") == ("Bearer " + token->accessToken()));
    EXPECT_EQ(request.header("Content-Type"), "application/json");
    EXPECT_TRUE(request.body.isEmpty());
}

// The status has to be judged before the body, since this body would decode into a usable token.
// Compare the refresh test that answers 500 with HTML: there the decoder's parserError is what the
// caller gets.
TEST_F(RestClientTest, Status401BecomesUnauthorizedWhateverTheBody)
{
    const MTTokenPtr token = MTToken::fromJsonObject(endpoints.issueToken());
    service.enqueue("POST", SignOnEndpoints::kTokensPath,
                    ScriptedAnswer::json(endpoints.issueToken(), 401));   // a valid token body, still refused
    Outcome outcome;
    bool done = false;
    helper.refreshToken(kClientId, token->refreshToken(), [&](const MTTokenPtr &t, const Outcome &error) {
        EXPECT_FALSE(t);
        outcome = error;
        done = true;
    });
    ASSERT_TRUE(waitUntil([&] { return done; }));
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->domain, "MovaraTolvern");
    EXPECT_EQ(outcome->code, int(MTErrorCode::unauthorized));
    EXPECT_EQ(outcome->description, "Unauthorized");
}

TEST_F(RestClientTest, RefreshTokenNeverFollowsARedirectToAnotherOrigin)
{
    const MTTokenPtr token = MTToken::fromJsonObject(endpoints.issueToken());
    // A 307 asks the client to repeat the POST with its body, so following it would hand over the
    // refresh token. The target is the same service under another host name, which makes it a
    // different origin while a followed redirect would still be counted below.
    service.enqueue("POST", SignOnEndpoints::kTokensPath,
                    ScriptedAnswer::redirect(service.baseUrlForHost("localhost") + "/elsewhere", 307));
    Outcome outcome;
    bool done = false;
    helper.refreshToken(kClientId, token->refreshToken(), [&](const MTTokenPtr &, const Outcome &error) {
        outcome = error;
        done = true;
    });
    ASSERT_TRUE(waitUntil([&] { return done; }));
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->domain, platform::NetworkErrors::kUrlErrorDomain);
    EXPECT_EQ(service.requestCount(), 1);   // the refresh token went nowhere else
}

TEST_F(RestClientTest, RefreshTokenIsNeverSentToAServerThatFailsVerification)
{
    LocalService untrusted;   // its own throw-away CA, which nothing trusts
    // The fixture's trust covers its own service only, so this helper meets a certificate it
    // cannot verify.
    MTNetworkHelper toUntrusted{QUrl(untrusted.baseUrl())};
    const MTTokenPtr token = MTToken::fromJsonObject(endpoints.issueToken());
    Outcome outcome;
    bool done = false;
    toUntrusted.refreshToken(kClientId, token->refreshToken(), [&](const MTTokenPtr &t, const Outcome &error) {
        EXPECT_FALSE(t);
        outcome = error;
        done = true;
    });
    ASSERT_TRUE(waitUntil([&] { return done; }));
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->domain, platform::NetworkErrors::kUrlErrorDomain);
    // The error domain alone would also fit a request that was sent and then failed; the zero
    // count shows that nothing arrived.
    EXPECT_EQ(untrusted.requestCount(), 0);   // the handshake failed before any byte of the request
}

TEST_F(RestClientTest, BaseClientSignOutWithoutAccountSendsNothing)
{
    // Built straight from the configuration, with the facade neither set up nor given a token, so
    // there is no account whose token could be revoked.
    movaratolvern::MovaraTolvernBaseSignInClient client(configure);
    bool called = false;
    client.signOut([&](const Outcome &error) {
        called = true;
        EXPECT_FALSE(error);
    });
    // Checked without waiting: with nothing to revoke, the completion runs before signOut()
    // returns.
    EXPECT_TRUE(called);
    // Lets queued work run first, so that a request sent late would still be counted.
    drainEvents();
    EXPECT_EQ(service.requestCount(), 0);
}

// Every request of the sign-on core carries an access or refresh token, so an
// origin that is not https (an override can configure one) is never
// contacted: each operation fails with the unsupported-URL error instead, and
// the failed refresh keeps the user signed in.
TEST_F(RestClientTest, AnOriginThatIsNotHttpsIsNeverContacted)
{
    LocalService plain(LocalService::Scheme::Http);
    // Gives the plain service working endpoints, so a request that slipped through would be
    // answered normally and the refusals below could not be mistaken for a dead server.
    SignOnEndpoints plainEndpoints(plain, kClientId);
    // Must come before client(), which returns the client the factory creates during this setup.
    MovaraTolvern::setupWithConfigure(std::make_shared<LocalConfigure>(plain.baseUrl()), factory);
    MovaraTolvern::cacheToken(MTToken::fromJsonObject(plainEndpoints.issueToken()));

    const auto isRefusal = [](const Outcome &outcome) {
        return outcome && outcome->domain == platform::NetworkErrors::kUrlErrorDomain
            && outcome->code == platform::NetworkErrors::UnsupportedUrl;
    };
    QList<Outcome> outcomes;
    // The three operations share one list and may finish in any order, so the checks below look at
    // every entry alike.
    const auto collect = [&](const Outcome &outcome) { outcomes.append(outcome); };
    MovaraTolvern::refreshToken(collect);
    MovaraTolvern::getLoggedUser(collect);
    client().signOut(collect);   // the server revocation alone
    ASSERT_TRUE(waitUntil([&] { return outcomes.size() == 3; }));

    for (const Outcome &outcome : outcomes)
        EXPECT_TRUE(isRefusal(outcome)) << (outcome ? outcome->description.toStdString() : "no error");
    // A refused refresh keeps the account, unlike one answered with 401, and calling the client's
    // signOut() directly does not clear the facade's account either.
    EXPECT_TRUE(MovaraTolvern::isLoggedIn());
    drainEvents();
    EXPECT_EQ(plain.requestCount(), 0);
}
