#include "app/services/network/NetworkHelperBase.h"

#include "platform/network/NetworkErrors.h"
#include "tests/app/services/network/AppNetworkTestSupport.h"

namespace kova::test {
namespace {

// The authorization fields go to the API's https origin and nowhere else.
using CredentialConfinementTest = AppNetworkTest;

TEST_F(CredentialConfinementTest, AFullUrlToAnotherHostGetsNoTokenAndNoRefresh)
{
    // A complete address is passed where a path is usual, and the helper uses it as it is without
    // joining it to the API's address.
    const QString foreign = service.baseUrlForHost(QStringLiteral("localhost")) + QStringLiteral("/elsewhere");
    service.enqueue(QStringLiteral("GET"), QStringLiteral("/elsewhere"), unauthorized());

    NetworkHelperBase().sendGetRequestByPath(foreign, {}, {}, onSuccess(), onFailure());
    ASSERT_TRUE(waitForResult());
    EXPECT_EQ(result->failures, 1);
    EXPECT_EQ(auth->refreshCalls, 0) << "a foreign 401 says nothing about our token";
    ASSERT_EQ(service.requestCount(), 1);
    const RecordedRequest request = service.requests().first();
    // Confirms that the request really went out under the other host name. Without this, the empty
    // field below would not show that the host made the difference.
    EXPECT_EQ(request.host, QStringLiteral("localhost:%1").arg(service.port()));
    EXPECT_TRUE(request.header(QStringLiteral("authorization")).isEmpty());
}

TEST_F(CredentialConfinementTest, ARedirectToAnotherHostIsNotFollowedWithTheToken)
{
    service.enqueue(QStringLiteral("GET"), QStringLiteral("/rest/moved"),
                    ScriptedAnswer::redirect(service.baseUrlForHost(QStringLiteral("localhost")) + QStringLiteral("/stolen")));
    // An answer is waiting at the target, so following the redirect would end in a success and the
    // failure count below would expose it.
    service.enqueue(QStringLiteral("GET"), QStringLiteral("/stolen"), ok());

    NetworkHelperBase().sendGetRequestByPath(QStringLiteral("rest/moved"), {}, {}, onSuccess(), onFailure());
    ASSERT_TRUE(waitForResult());
    drainEvents();
    EXPECT_EQ(result->failures, 1);
    ASSERT_TRUE(result->error);
    EXPECT_EQ(result->error->code, platform::NetworkErrors::RedirectRefused);
    // The loop does not demand that the target was left unvisited. It demands that any visit came
    // without the token, and it passes when there was none.
    for (const auto &request : service.requests()) {
        if (request.path == QStringLiteral("/stolen")) {
            EXPECT_TRUE(request.header(QStringLiteral("authorization")).isEmpty());
        }
    }
}

TEST_F(CredentialConfinementTest, PlainHttpNeverCarriesTheToken)
{
    // The fixture is still signed in, so a missing token can only come from where the request is
    // going.
    LocalService plain(LocalService::Scheme::Http);
    plain.enqueue(QStringLiteral("POST"), QStringLiteral("/rest/save"), ok());

    NetworkHelperBase().sendPostRequestByPath(plain.baseUrl() + QStringLiteral("/rest/save"), {}, {}, onSuccess(),
                                              onFailure());
    ASSERT_TRUE(waitForResult());
    drainEvents();
    // The request is sent and answered as usual. Only the token is held back.
    ASSERT_EQ(plain.requestCount(), 1);
    EXPECT_TRUE(plain.requests().first().header(QStringLiteral("authorization")).isEmpty());
    EXPECT_EQ(plain.requests().first().scheme, QStringLiteral("http"));
}

TEST_F(CredentialConfinementTest, AfterSignOutNoRequestCarriesTheOldToken)
{
    service.enqueue(QStringLiteral("GET"), QStringLiteral("/rest/me"), ok());
    NetworkHelperBase helper; // made while signed in, used after sign-out
    helper.sendGetRequestByPath(QStringLiteral("rest/me"), {}, {}, onSuccess(), onFailure());
    ASSERT_TRUE(waitForResult());

    auth->signOut();
    helper.sendGetRequestByPath(QStringLiteral("rest/me"), {}, {}, onSuccess(), onFailure());
    NetworkHelperBase().sendPostRequestByPath(QStringLiteral("rest/me"), {}, {}, onSuccess(), onFailure());
    // Waits on calls() and not on successes, because the POST has no queued answer of its own and
    // only the headers matter here.
    ASSERT_TRUE(waitUntil([this] { return result->calls() == 3; }));

    const auto requests = service.requests();
    // The last two requests may arrive in either order. That does no harm, as the same is expected
    // of both.
    ASSERT_EQ(requests.size(), 3);
    EXPECT_EQ(requests[0].header(QStringLiteral("authorization")), QStringLiteral("Bearer old"));
    EXPECT_TRUE(requests[1].header(QStringLiteral("authorization")).isEmpty());
    EXPECT_TRUE(requests[2].header(QStringLiteral("authorization")).isEmpty());
}

} // namespace
} // namespace kova::test
