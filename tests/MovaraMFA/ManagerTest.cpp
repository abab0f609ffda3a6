/*
 * Checks how the manager takes a sign-in from the web session's callback to the token request. A
 * scripted session keeps the completion it is handed, and the test calls it with a chosen
 * redirect; the manager then parses the URL, compares the state, and either posts to a local
 * service or reports an error. The number of requests the service saw tells whether the code was
 * exchanged. Other tests cover a missing session, a manager destroyed in mid-flight, and the web
 * view adapter, which must report a single outcome.
 */
#include "MovaraMFA/MovaraMFAError.h"
#include "MovaraMFA/MovaraMFAManager.h"
#include "tests/platform/network/NetworkTestSupport.h"
#include "tests/service/LocalService.h"

#include <gtest/gtest.h>

using namespace movaramfa;

namespace {

struct ParseCase
{
    const char *name;
    QString url;
    QMap<QString, QString> expected;
};

class ParseAuthResult : public testing::TestWithParam<ParseCase>
{
};

TEST_P(ParseAuthResult, ReadsQueryAndFragmentApart)
{
    EXPECT_EQ(MovaraMFAManager::parseAuthResult(QUrl(GetParam().url)), GetParam().expected);
}

using Items = QMap<QString, QString>;

// Query items are read first and fragment items override them, so ?code=q#code=f yields f; within
// one part the later repeat wins. An item without an equals sign is dropped, while one with
// nothing after it is kept with an empty value. Percent signs are decoded after the split:
// a%2Fb%26c becomes a/b&c, where decoding first would have cut the value at the ampersand.
INSTANTIATE_TEST_SUITE_P(
    Callbacks, ParseAuthResult,
    testing::Values(
        ParseCase{"FragmentCodeAndState", QStringLiteral("kova-test://callback#code=abc&state=xyz"),
                  Items{{QStringLiteral("code"), QStringLiteral("abc")}, {QStringLiteral("state"), QStringLiteral("xyz")}}},
        // Both parts are read; the code in the fragment is found.
        ParseCase{"QueryAndFragment", QStringLiteral("kova-test://callback?a=1#code=2"),
                  Items{{QStringLiteral("a"), QStringLiteral("1")}, {QStringLiteral("code"), QStringLiteral("2")}}},
        ParseCase{"FragmentWins", QStringLiteral("kova-test://callback?code=q#code=f"),
                  Items{{QStringLiteral("code"), QStringLiteral("f")}}},
        ParseCase{"NoEqualsSkippedEmptyKept", QStringLiteral("kova-test://callback#flag&empty="),
                  Items{{QStringLiteral("empty"), QString()}}},
        ParseCase{"LastRepeatWins", QStringLiteral("kova-test://callback#code=1&code=2"),
                  Items{{QStringLiteral("code"), QStringLiteral("2")}}},
        ParseCase{"PercentDecoded", QStringLiteral("kova-test://callback#code=a%2Fb%26c"),
                  Items{{QStringLiteral("code"), QStringLiteral("a/b&c")}}},
        ParseCase{"Nothing", QStringLiteral("kova-test://callback"), Items{}}),
    [](const testing::TestParamInfo<ParseCase> &info) { return std::string(info.param.name); });

// A session that ends as the test says.
class ScriptedSession : public MovaraWebAuthenticationProtocol
{
public:
    void authenticate(const QUrl &url, const QString &, MovaraWebAuthenticationCompletion completion) override
    {
        // Nothing is opened and nothing is answered here: the sign-in stays pending until the test
        // calls the stored completion.
        opened = url;
        pending = std::move(completion);
    }
    QUrl opened;
    // Stays empty until authenticate has been called, which lets a test check that the manager
    // really started the session.
    MovaraWebAuthenticationCompletion pending;
};

class ClientIdProvider : public MovaraMFAGetTokenRequestDataProviderProtocol
{
public:
    std::optional<QVariantMap> parameters(const std::optional<QMap<QString, QString>> &redirect) override
    {
        QVariantMap params{{QStringLiteral("clientId"), QStringLiteral("kova")}};
        // The code is added only when the redirect brought one, so the provider also works for a
        // call without a redirect.
        if (redirect && redirect->contains(QStringLiteral("code")))
            params.insert(QStringLiteral("authCode"), redirect->value(QStringLiteral("code")));
        return params;
    }
    QMap<QString, QString> headers() override { return {}; }
    MovaraMFANetworkContentType contentType() override { return MovaraMFANetworkContentType::json; }
};

struct RedirectCase
{
    const char *name;
    QString callback;
    bool requestSent;
    int errorCode; // 0: none expected from the manager itself
};

class StateChecks : public testing::TestWithParam<RedirectCase>
{
protected:
    // The trust object is built from the service, so the service has to be declared first; members
    // are also destroyed in reverse, the trust before the service.
    StateChecks() : trust(service) {}
    kova::test::LocalService service;
    kova::test::TrustLocalService trust;
};

TEST_P(StateChecks, OnlyThisSignInsCallbackIsExchanged)
{
    // The answer is queued in each case, also where no request is expected, so a request sent by
    // mistake would be answered and counted.
    service.enqueue(QStringLiteral("POST"), QStringLiteral("/rest/auth/v5/tokens"),
                    kova::test::ScriptedAnswer::json(QVariantMap{{QStringLiteral("ok"), true}}));
    // Just the token address belongs to the local service. The sign-in address is merely stored by
    // the scripted session and not loaded.
    auto configure = std::make_shared<MovaraMFAConfigure>(
        QUrl(QStringLiteral("https://127.0.0.1/auth")), QUrl(QStringLiteral("https://127.0.0.1/logout")),
        QStringLiteral("kova-test"), QUrl(service.baseUrl() + QStringLiteral("/rest/auth/v5/tokens")),
        std::make_shared<ClientIdProvider>());
    // The value that the redirect's state has to equal before the code is exchanged.
    configure->expectedState = QStringLiteral("s-123");
    auto manager = std::make_shared<MovaraMFAManager>(configure);
    auto session = std::make_shared<ScriptedSession>();
    manager->setWebAuthentication(session);

    bool arrived = false;
    std::optional<platform::Error> outcome;
    // The callback writes to the locals above by reference, so the test has to stay in this
    // function until it has run.
    manager->authServiceAuthenticate([&](const std::optional<QVariantMap> &, const std::optional<platform::Error> &error) {
        arrived = true;
        outcome = error;
    });
    // The session must have its completion by the time the call returns; without this check an
    // empty function would be called below.
    ASSERT_TRUE(session->pending);
    session->pending(QUrl(GetParam().callback), std::nullopt);
    // A good redirect is followed by a real request over the network, so the outcome comes later,
    // and the wait covers both kinds of case.
    ASSERT_TRUE(kova::test::waitUntil([&] { return arrived; }));
    // The main point of the test: a refused redirect must not send its code anywhere, not merely
    // end in an error.
    EXPECT_EQ(service.requestCount(), GetParam().requestSent ? 1 : 0);
    if (GetParam().errorCode) {
        ASSERT_TRUE(outcome);
        EXPECT_EQ(outcome->domain, QStringLiteral("MovaraMFA"));
        EXPECT_EQ(outcome->code, GetParam().errorCode);
    } else {
        EXPECT_FALSE(outcome);
    }
}

// In the overridden case the query holds the expected s-123 but the fragment's x replaces it, so
// the comparison fails. The error redirect has the right state and is refused all the same,
// because it reports access_denied and brings no code.
INSTANTIATE_TEST_SUITE_P(
    Redirects, StateChecks,
    testing::Values(RedirectCase{"GoodState", QStringLiteral("kova-test://callback#state=s-123&code=c"), true, 0},
                    RedirectCase{"MissingState", QStringLiteral("kova-test://callback#code=c"), false, 1001},
                    RedirectCase{"OtherState", QStringLiteral("kova-test://callback#state=s-999&code=c"), false, 1001},
                    RedirectCase{"StateOnlyInQueryOverridden",
                                 QStringLiteral("kova-test://callback?state=s-123#state=x&code=c"), false, 1001},
                    RedirectCase{"ErrorRedirect",
                                 QStringLiteral("kova-test://callback#error=access_denied&state=s-123"), false, 1001}),
    [](const testing::TestParamInfo<RedirectCase> &info) { return std::string(info.param.name); });

TEST(MFAManager, WithoutSessionOrManagerTheSignInEndsWith1000)
{
    auto configure = std::make_shared<MovaraMFAConfigure>(QUrl(QStringLiteral("https://127.0.0.1/auth")),
                                                          QUrl(QStringLiteral("https://127.0.0.1/logout")),
                                                          QStringLiteral("kova-test"), std::nullopt, nullptr);
    auto manager = std::make_shared<MovaraMFAManager>(configure);
    std::optional<platform::Error> outcome;
    manager->authServiceAuthenticate(
        [&](const std::optional<QVariantMap> &, const std::optional<platform::Error> &error) { outcome = error; });
    // With no session set, the completion is called before authServiceAuthenticate returns, so
    // there is nothing to wait for.
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->code, 1000);

    auto session = std::make_shared<ScriptedSession>();
    manager->setWebAuthentication(session);
    // Clears the first outcome, which has the same code and would otherwise satisfy the checks at
    // the end.
    outcome.reset();
    manager->authServiceAuthenticate(
        [&](const std::optional<QVariantMap> &, const std::optional<platform::Error> &error) { outcome = error; });
    // The session still holds a completion made by the manager. Called after the manager is
    // destroyed, it must still reach the caller, with code 1000, rather than leave the sign-in
    // without an end.
    manager.reset(); // the manager goes before its session ends
    session->pending(QUrl(QStringLiteral("kova-test://callback#code=c")), std::nullopt);
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->code, 1000);
}

TEST(MFAManager, WebViewAdapterPassesOnlyTheFirstOutcome)
{
    auto configure = std::make_shared<MovaraMFAConfigure>(QUrl(QStringLiteral("https://127.0.0.1/auth")),
                                                          QUrl(QStringLiteral("https://127.0.0.1/logout")),
                                                          QStringLiteral("kova-test"), std::nullopt, nullptr);
    MovaraMFAManager manager(configure);
    const auto navigation = manager.useWebViewAuthenticate(std::make_shared<MovaraWebAuthenticationViewLayout>(), nullptr);
    ASSERT_TRUE(navigation);
    // useWebViewAuthenticate also installs the adapter as the manager's session; the cast gets at
    // the members the general interface does not have.
    auto adapter = std::dynamic_pointer_cast<MovaraWebViewAuthentication>(manager.webAuthentication());
    ASSERT_TRUE(adapter);
    // The scheme comes from the configuration; the locale was not given and takes its default.
    EXPECT_EQ(adapter->viewController()->callbackScheme(), QStringLiteral("kova-test"));
    EXPECT_EQ(adapter->viewController()->locale(), QStringLiteral("en_US"));
    int calls = 0;
    // Hands the adapter the completion to be guarded; the two calls below play the screen
    // reporting twice.
    adapter->authenticate(QUrl(), QString(), [&](const std::optional<QUrl> &, const std::optional<platform::Error> &) { ++calls; });
    adapter->completionClosure()(QUrl(QStringLiteral("kova-test:a")), std::nullopt);
    // A cancel after the callback has been delivered must be dropped, or the caller would see one
    // sign-in both succeed and fail.
    adapter->completionClosure()(std::nullopt, MovaraMFAError::canceled());
    EXPECT_EQ(calls, 1);
}

} // namespace
