/*
 * Builds the sign-on URLs from values copied out of the core configuration. The state is drawn
 * once in the constructor, so repeated calls of generateLoginUrl() carry the same one and it can
 * be compared with the callback later. Text that does not make a usable URL comes back as nullopt,
 * not as an invalid QUrl.
 */
#include "MovaraTolvernMFA/MTMFAConfigure.h"

#include "platform/dispatch/Random.h"

#include <QUrlQuery>

namespace movaratolvern {

namespace {

const QString kAuthPath = QStringLiteral("/v5/auth/realms/movara/protocol/openid-connect/auth");
const QString kLogoutPath = QStringLiteral("/v5/auth/realms/movara/protocol/openid-connect/logout");

QString flag(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

std::optional<QUrl> urlOf(const QString &text)
{
    // Scheme and host are checked as well because QUrl also accepts relative text: "example/path"
    // is valid but has neither.
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty() || url.host().isEmpty())
        return std::nullopt;
    return url;
}

} // namespace

MTMFAConfigure::MTMFAConfigure(const MovaraTolvernConfigure &configure)
    : clientId(configure.clientId()), redirectURI(configure.tolvernRedirectURI()),
      tolvernUrl(configure.tolvernBaseUrl()), mobileUrl(configure.mobileBaseUrl()), state(makeState())
{
}

QString MTMFAConfigure::makeState()
{
    QString state;
    // Each draw fills exactly eight digits, padded with zeros: 42 becomes "0000002a". Without the
    // padding, small draws would shorten the state.
    for (int i = 0; i < 4; ++i)
        state += QStringLiteral("%1").arg(platform::Random::uniform().next32(), 8, 16, QLatin1Char('0'));
    return state;
}

std::optional<QString> MTMFAConfigure::redirectURIScheme() const
{
    const QUrl url(redirectURI, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty())
        return std::nullopt;
    return url.scheme();
}

std::optional<QUrl> MTMFAConfigure::generateLoginUrl() const
{
    std::optional<QUrl> url = urlOf(tolvernUrl + kAuthPath);
    if (!url)
        return std::nullopt;
    QUrlQuery query;
    // Characters allowed in a query (":" and "/") stay as they are; the
    // separators and the percent sign of a value are encoded.
    query.setQueryDelimiters(QLatin1Char('='), QLatin1Char('&'));
    const QList<QPair<QString, QString>> items{
        {QStringLiteral("client_id"), clientId},
        {QStringLiteral("redirect_uri"), redirectURI},
        {QStringLiteral("response_mode"), responseMode},
        {QStringLiteral("response_type"), responseType},
        {QStringLiteral("scope"), scope},
        {QStringLiteral("invokeV4Cookie"), flag(invokeV4Cookie)},
        {QStringLiteral("needReCOPPA"), flag(needReCOPPA)},
        {QStringLiteral("needAccountCountry"), flag(needAccountCountry)},
        {QStringLiteral("locale"), locale},
        {QStringLiteral("prompt"), prompt},
        {QStringLiteral("expireRememberMe"), flag(expireRememberMe)},
        {QStringLiteral("expireUserSession"), flag(expireUserSession)},
        {QStringLiteral("state"), state},
    };
    QStringList pairs;
    for (const auto &[name, value] : items)
        pairs.append(name + QLatin1Char('=')
                     + QString::fromLatin1(QUrl::toPercentEncoding(value, ":/?@!$'()*,;")));
    // Strict parsing makes a malformed query invalidate the URL, which the check below turns into
    // nullopt.
    url->setQuery(pairs.join(QLatin1Char('&')), QUrl::StrictMode);
    if (!url->isValid())
        return std::nullopt;
    return url;
}

std::optional<QUrl> MTMFAConfigure::generateLogoutUrl() const
{
    return urlOf(tolvernUrl + kLogoutPath);
}

} // namespace movaratolvern
