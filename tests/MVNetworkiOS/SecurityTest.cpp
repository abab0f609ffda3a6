/*
 * Checks when the Authorization header that the settings source supplies is sent and when it stays
 * back. A test scripts answers on a local server, sends requests through a request helper, waits
 * for the callbacks to fill the shared result, then reads what the server recorded. The header is
 * expected only on https requests to the source's own origin, and a 401 received elsewhere must
 * start no refresh. Because the result is shared, a test that sends several requests resets it
 * before the next wait.
 */
#include "tests/MVNetworkiOS/MVNetworkTestSupport.h"

#include "platform/network/NetworkErrors.h"

namespace {

using namespace mvnetwork;
using kova::test::LocalService;
using kova::test::ok;
using kova::test::unauthorized;
using kova::test::waitUntil;

class SecurityTest : public kova::test::NetworkLibraryTest
{
protected:
    // Gives a marker text when nothing arrived, so a check for an empty header can't pass merely
    // because no request reached the server.
    QString authorizationSeenBy(const LocalService &server) const
    {
        return server.requests().isEmpty() ? QStringLiteral("<no request>")
                                           : server.requests().last().header(QStringLiteral("Authorization"));
    }
};

TEST_F(SecurityTest, TheCommonHeaderGoesWithPathsOfTheSourceEvenWhenTheyMentionHttp)
{
    service.enqueue(QStringLiteral("GET"), QStringLiteral("/api/httpStatus"), ok());
    // Without a leading slash the path must still be joined to the base URL with one, hence the
    // /api/httpStatus expected below.
    helper->httpGet(QStringLiteral("api/httpStatus"), {}, onSuccess(), onFailure());
    ASSERT_TRUE(waitForResult());
    EXPECT_EQ(service.requests().last().path, QStringLiteral("/api/httpStatus"));
    EXPECT_EQ(authorizationSeenBy(service), QStringLiteral("Bearer old"));
}

TEST_F(SecurityTest, AFullUrlToAnotherHostGetsNoCommonHeaderAndNoRefresh)
{
    service.enqueue(QStringLiteral("GET"), QStringLiteral("/foreign"), unauthorized());
    // The same server answers under the name localhost, which counts as another host than the one
    // in the source's base URL.
    helper->httpGet(service.baseUrlForHost(QStringLiteral("localhost")) + QStringLiteral("/foreign"), {}, onSuccess(), onFailure());
    ASSERT_TRUE(waitForResult());
    EXPECT_EQ(service.requests().last().host, QStringLiteral("localhost:%1").arg(service.port()));
    EXPECT_TRUE(authorizationSeenBy(service).isEmpty());
    EXPECT_EQ(result->status, 401);
    EXPECT_EQ(source->refreshCalls, 0);
}

TEST_F(SecurityTest, ARedirectToAnotherHostIsRefusedBeforeTheHeaderTravels)
{
    service.enqueue(QStringLiteral("GET"), QStringLiteral("/api/moved"),
                    kova::test::ScriptedAnswer::redirect(service.baseUrlForHost(QStringLiteral("localhost")) + QStringLiteral("/stolen")));
    helper->httpGet(QStringLiteral("/api/moved"), {}, onSuccess(), onFailure());
    ASSERT_TRUE(waitForResult());
    EXPECT_EQ(result->failures, 1);
    EXPECT_EQ(result->error->code, platform::NetworkErrors::RedirectRefused);
    // The redirect target is on this same server, so following it would have been recorded as a
    // second request.
    ASSERT_EQ(service.requestCount(), 1);
    EXPECT_EQ(service.requests().at(0).path, QStringLiteral("/api/moved"));
}

TEST_F(SecurityTest, PlainHttpNeverCarriesTheCommonHeader)
{
    LocalService plain(LocalService::Scheme::Http);
    plain.enqueue(QStringLiteral("GET"), QStringLiteral("/x"), unauthorized());

    helper->httpGet(plain.baseUrl() + QStringLiteral("/x"), {}, onSuccess(), onFailure());
    ASSERT_TRUE(waitForResult());
    EXPECT_TRUE(authorizationSeenBy(plain).isEmpty());

    // Nor does a source whose own base URL is plain http.
    *result = {};
    source->baseUrl = plain.baseUrl();
    helper->httpGet(QStringLiteral("/x"), {}, onSuccess(), onFailure());
    ASSERT_TRUE(waitForResult());
    ASSERT_EQ(plain.requestCount(), 2);
    EXPECT_TRUE(authorizationSeenBy(plain).isEmpty());
    // The counter covers both requests of this test.
    EXPECT_EQ(source->refreshCalls, 0);
}

TEST_F(SecurityTest, AfterSignOutNoRequestCarriesTheOldToken)
{
    service.enqueue(QStringLiteral("GET"), QStringLiteral("/api/me"), ok());
    helper->httpGet(QStringLiteral("/api/me"), {}, onSuccess(), onFailure());
    ASSERT_TRUE(waitForResult());
    EXPECT_EQ(authorizationSeenBy(service), QStringLiteral("Bearer old"));

    source->commonHeader.clear(); // signed out
    *result = {};
    helper->httpGet(QStringLiteral("/api/me"), {}, onSuccess(), onFailure());
    ASSERT_TRUE(waitForResult());
    *result = {};
    // A helper created only after the sign-out, and used for a POST, shows that the token isn't
    // kept somewhere outside the source.
    MVBaseHTTPJsonNetworkHelper other;
    other.httpPost(QStringLiteral("/api/me"), {}, onSuccess(), onPostFailure());
    ASSERT_TRUE(waitForResult());
    const auto seen = service.requests();
    // Asserted first because the indexes below need three entries: 0 was sent signed in, 1 and 2
    // afterwards.
    ASSERT_EQ(seen.size(), 3);
    EXPECT_TRUE(seen[1].header(QStringLiteral("Authorization")).isEmpty());
    EXPECT_TRUE(seen[2].header(QStringLiteral("Authorization")).isEmpty());
}

} // namespace
