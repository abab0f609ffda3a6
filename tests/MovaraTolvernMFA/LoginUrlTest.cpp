/*
 * Checks the URL of the sign-on page, the parameters of the token request, and the cases in which
 * sign-in must be refused before anything is shown. The first tests call the building classes
 * directly and compare their output. The refusal tests go through the facade: each row sets up a
 * configuration and perhaps a window, calls signIn(), and compares the error's domain and code.
 * The facade is shared by the whole process, so the fixture resets it around every row.
 */
#include "MovaraTolvernMFA/MTMFAAuthCodeParamsCreater.h"
#include "MovaraTolvernMFA/MTMFAConfigure.h"

#include <QUrlQuery>

#include <gtest/gtest.h>

using namespace movaratolvern;

namespace {

TEST(LoginUrl, CarriesTheTwelveItemsThenAFreshStateInOrder)
{
    const auto production = MovaraTolvernConfigurePROD(QStringLiteral("kova-5k-mobile"),
                                                       QStringLiteral("app.kova.run://signon/callback"));
    const MTMFAConfigure configure(production);
    const std::optional<QUrl> url = configure.generateLoginUrl();
    ASSERT_TRUE(url);
    EXPECT_EQ(url->scheme() + QStringLiteral("://") + url->authority() + url->path(),
              production.tolvernBaseUrl() + QStringLiteral("/v5/auth/realms/movara/protocol/openid-connect/auth"));
    // The raw encoded text is compared because it fixes both the order and the escaping of the
    // items. The expected prefix stops at "state=" since the value after it differs for each
    // configuration object.
    const QString query = url->query(QUrl::FullyEncoded);
    EXPECT_TRUE(query.startsWith(QStringLiteral(
        "client_id=kova-5k-mobile&redirect_uri=app.kova.run://signon/callback&response_mode=fragment"
        "&response_type=code&scope=openid&invokeV4Cookie=false&needReCOPPA=true&needAccountCountry=true"
        "&locale=en_US&prompt=login&expireRememberMe=true&expireUserSession=true&state=")))
        << query.toStdString();
    const QList<QPair<QString, QString>> items = QUrlQuery(*url).queryItems();
    // Twelve fixed items plus state make 13.
    ASSERT_EQ(items.size(), 13);
    EXPECT_EQ(items.last().first, QStringLiteral("state"));
    // The URL carries the state held by the configuration object, so the value sent can still be
    // read from it after the URL is built.
    EXPECT_EQ(items.last().second, configure.state);
    EXPECT_EQ(configure.state.size(), 32);
    // The state is created with the object: this temporary already has its own before any URL is
    // requested from it.
    EXPECT_NE(MTMFAConfigure(production).state, configure.state) << "each sign-in has its own state";
    EXPECT_EQ(configure.generateLogoutUrl()->toString(),
              production.tolvernBaseUrl() + QStringLiteral("/v5/auth/realms/movara/protocol/openid-connect/logout"));
    EXPECT_EQ(configure.redirectURIScheme(), QStringLiteral("app.kova.run"));
}

TEST(LoginUrl, ValuesWithSeparatorsStayInsideTheirItem)
{
    // Unescaped, "a&b=c+d" would split into client_id=a and an extra item b=c+d, and the # would
    // end the query, pushing every item after redirect_uri into the fragment.
    const MovaraTolvernConfigurePROD production(QStringLiteral("a&b=c+d"), QStringLiteral("kova-test://cb#x"));
    const std::optional<QUrl> url = MTMFAConfigure(production).generateLoginUrl();
    ASSERT_TRUE(url);
    const QUrlQuery query(*url);
    EXPECT_EQ(query.queryItemValue(QStringLiteral("client_id"), QUrl::FullyDecoded), QStringLiteral("a&b=c+d"));
    EXPECT_EQ(query.queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded), QStringLiteral("kova-test://cb#x"));
    // Still 13: no value has split into a further item and none has cut the list short.
    EXPECT_EQ(query.queryItems().size(), 13);
}

TEST(TokenRequestParameters, CarryClientIdAndTheCodeWhenThereIsOne)
{
    MTMFAAuthCodeParamsCreater creater(QStringLiteral("kova"));
    // No map at all yields no parameters, while an empty map still yields the client id. When the
    // callback's code is present, it is sent under the name authCode.
    EXPECT_FALSE(creater.parameters(std::nullopt));
    EXPECT_EQ(*creater.parameters(QMap<QString, QString>{}), (QVariantMap{{QStringLiteral("clientId"), QStringLiteral("kova")}}));
    EXPECT_EQ(*creater.parameters(QMap<QString, QString>{{QStringLiteral("code"), QStringLiteral("c")}}),
              (QVariantMap{{QStringLiteral("clientId"), QStringLiteral("kova")}, {QStringLiteral("authCode"), QStringLiteral("c")}}));
    EXPECT_TRUE(creater.headers().isEmpty());
    EXPECT_EQ(creater.contentType(), movaramfa::MovaraMFANetworkContentType::json);
}

} // namespace

#include "MovaraTolvernCore/MovaraTolvern.h"
#include "MovaraTolvernMFA/MTMFAManager.h"
#include "MovaraTolvernMFA/MTSignInClients.h"
#include "platform/ui/Window.h"
#include "tests/platform/network/NetworkTestSupport.h"
#include "tests/support/TempHome.h"

namespace {

// A deployment with the given sign-on origin and redirect URI.
class RefusedConfigure : public MovaraTolvernConfigure
{
public:
    RefusedConfigure(const QString &origin, const QString &redirectURI)
        : MovaraTolvernConfigure(QStringLiteral("kova-client"), redirectURI), m_origin(origin) {}
    // One origin serves as both base URLs, so a row's http or https applies to the sign-on page
    // and the mobile API alike.
    QString tolvernBaseUrl() const override { return m_origin; }
    QString mobileBaseUrl() const override { return m_origin; }

private:
    QString m_origin;
};

// One refused sign-in: the configuration to use, whether a key window exists to present from, and
// the exact error expected.
struct RefusedCase
{
    const char *name;
    QString origin;
    QString redirectURI;
    bool withWindow;
    QString domain;
    int code;
};

class SignInRefused : public testing::TestWithParam<RefusedCase>
{
protected:
    void SetUp() override
    {
        kova::test::resetAppData();
        // Resetting here as well as in TearDown keeps a row independent of whatever an earlier
        // test left in the facade.
        MovaraTolvern::resetForTesting();
    }
    void TearDown() override { MovaraTolvern::resetForTesting(); }
};

TEST_P(SignInRefused, BeforeAnythingShows)
{
    // The scheme the program registers before its application object exists.
    platform::web::WebView::registerCallbackScheme(QStringLiteral("kova-test"));
    // Held until the test ends, so the window is still the key window while sign-in looks for
    // something to present from.
    std::unique_ptr<platform::ui::Window> window;
    auto root = std::make_shared<platform::ui::ViewController>();
    if (GetParam().withWindow) {
        window = std::make_unique<platform::ui::Window>();
        window->setRootViewController(root);
        window->makeKeyAndVisible();
    }
    // Confirms the precondition: a window left over from elsewhere would give the NoPresenter row
    // a presenter and make its result meaningless.
    ASSERT_EQ(platform::ui::Window::keyWindow() != nullptr, GetParam().withWindow);
    MovaraTolvern::setupWithConfigure(std::make_shared<RefusedConfigure>(GetParam().origin, GetParam().redirectURI),
                                      std::make_shared<MTWebViewSignInClientFactory>());
    std::optional<platform::Error> outcome;
    // Counted rather than flagged, so that a completion called twice is noticed after the events
    // are drained below.
    int calls = 0;
    MovaraTolvern::signIn([&](const std::optional<platform::Error> &error) {
        ++calls;
        outcome = error;
    });
    ASSERT_TRUE(kova::test::waitUntil([&] { return calls > 0; }));
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->domain, GetParam().domain);
    EXPECT_EQ(outcome->code, GetParam().code);
    // Refusal must come before presentation: the manager holds no sign-in controller and the root
    // has presented nothing. The second check matters only in rows with a window, since otherwise
    // root is never installed.
    EXPECT_FALSE(MTMFAManager::shared().authViewController());
    EXPECT_EQ(root->presentedViewController(), nullptr);
    kova::test::drainEvents();
    EXPECT_EQ(calls, 1);
}

// The first four rows have a window and spoil one part of the configuration: an https redirect, a
// scheme other than the registered kova-test, an http origin, or a redirect with no scheme. All
// four give 10007. The last row pairs an https origin with the registered scheme but has no
// window, so it gets past those checks and fails with 1004 from the MovaraMFA domain.
INSTANTIATE_TEST_SUITE_P(
    Configurations, SignInRefused,
    testing::Values(
        RefusedCase{"HttpsRedirect", QStringLiteral("https://127.0.0.1:9"), QStringLiteral("https://app.example/callback"),
                    true, QStringLiteral("MovaraTolvern"), 10007},
        RefusedCase{"UnregisteredScheme", QStringLiteral("https://127.0.0.1:9"), QStringLiteral("other-app://callback"),
                    true, QStringLiteral("MovaraTolvern"), 10007},
        RefusedCase{"PlainHttpSignOnPage", QStringLiteral("http://127.0.0.1:9"), QStringLiteral("kova-test://callback"),
                    true, QStringLiteral("MovaraTolvern"), 10007},
        RefusedCase{"NoSchemeInRedirect", QStringLiteral("https://127.0.0.1:9"), QStringLiteral("callback"), true,
                    QStringLiteral("MovaraTolvern"), 10007},
        RefusedCase{"NoPresenter", QStringLiteral("https://127.0.0.1:9"), QStringLiteral("kova-test://callback"), false,
                    QStringLiteral("MovaraMFA"), 1004}),
    [](const testing::TestParamInfo<RefusedCase> &info) { return std::string(info.param.name); });

} // namespace
