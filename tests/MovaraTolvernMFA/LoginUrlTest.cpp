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
    const QString query = url->query(QUrl::FullyEncoded);
    EXPECT_TRUE(query.startsWith(QStringLiteral(
        "client_id=kova-5k-mobile&redirect_uri=app.kova.run://signon/callback&response_mode=fragment"
        "&response_type=code&scope=openid&invokeV4Cookie=false&needReCOPPA=true&needAccountCountry=true"
        "&locale=en_US&prompt=login&expireRememberMe=true&expireUserSession=true&state=")))
        << query.toStdString();
    const QList<QPair<QString, QString>> items = QUrlQuery(*url).queryItems();
    ASSERT_EQ(items.size(), 13);
    EXPECT_EQ(items.last().first, QStringLiteral("state"));
    EXPECT_EQ(items.last().second, configure.state);
    EXPECT_EQ(configure.state.size(), 32);
    EXPECT_NE(MTMFAConfigure(production).state, configure.state) << "each sign-in has its own state";
    EXPECT_EQ(configure.generateLogoutUrl()->toString(),
              production.tolvernBaseUrl() + QStringLiteral("/v5/auth/realms/movara/protocol/openid-connect/logout"));
    EXPECT_EQ(configure.redirectURIScheme(), QStringLiteral("app.kova.run"));
}

TEST(LoginUrl, ValuesWithSeparatorsStayInsideTheirItem)
{
    const MovaraTolvernConfigurePROD production(QStringLiteral("a&b=c+d"), QStringLiteral("kova-test://cb#x"));
    const std::optional<QUrl> url = MTMFAConfigure(production).generateLoginUrl();
    ASSERT_TRUE(url);
    const QUrlQuery query(*url);
    EXPECT_EQ(query.queryItemValue(QStringLiteral("client_id"), QUrl::FullyDecoded), QStringLiteral("a&b=c+d"));
    EXPECT_EQ(query.queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded), QStringLiteral("kova-test://cb#x"));
    EXPECT_EQ(query.queryItems().size(), 13);
}

TEST(TokenRequestParameters, CarryClientIdAndTheCodeWhenThereIsOne)
{
    MTMFAAuthCodeParamsCreater creater(QStringLiteral("kova"));
    EXPECT_FALSE(creater.parameters(std::nullopt));
    EXPECT_EQ(*creater.parameters(QMap<QString, QString>{}), (QVariantMap{{QStringLiteral("clientId"), QStringLiteral("kova")}}));
    EXPECT_EQ(*creater.parameters(QMap<QString, QString>{{QStringLiteral("code"), QStringLiteral("c")}}),
              (QVariantMap{{QStringLiteral("clientId"), QStringLiteral("kova")}, {QStringLiteral("authCode"), QStringLiteral("c")}}));
    EXPECT_TRUE(creater.headers().isEmpty());
    EXPECT_EQ(creater.contentType(), movaramfa::MovaraMFANetworkContentType::json);
}

} // namespace
