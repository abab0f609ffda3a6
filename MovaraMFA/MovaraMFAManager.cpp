/*
 * Runs a web sign-in and turns its redirect into a token or the bare code. One of the two use...
 * methods must first set the web front end in m_webAuthentication; without it, sign-in and
 * sign-out end at once with noUrlFound. Both sign-in paths parse the redirect into a map and pass
 * it through checkRedirect(); the token path then asks the data provider for parameters and gives
 * them to the network helper. Sign-out uses the same front end with the logout URL.
 */
#include "MovaraMFA/MovaraMFAManager.h"

#include "MovaraMFA/MovaraMFAError.h"

namespace movaramfa {

namespace {

platform::Error noUrlFound()
{
    return MovaraMFAError::error(MovaraMFAErrorCode::noUrlFound, QStringLiteral("no url found"));
}

// Splits before decoding, so an escaped separator stays inside its value: "a=1%262" gives a =
// "1&2". Only the first "=" divides, so "code=ab==" keeps "ab==". An item without "=" is dropped,
// and a repeated name keeps the last value. A "+" stays a plus sign.
void addItems(const QString &encoded, QMap<QString, QString> &into)
{
    const QStringList items = encoded.split(QLatin1Char('&'), Qt::SkipEmptyParts);
    for (const QString &item : items) {
        const qsizetype equals = item.indexOf(QLatin1Char('='));
        if (equals < 0)
            continue;
        into.insert(QUrl::fromPercentEncoding(item.left(equals).toUtf8()),
                    QUrl::fromPercentEncoding(item.mid(equals + 1).toUtf8()));
    }
}

QUrl callbackURLOf(const MovaraMFAConfigure &configure)
{
    // The scheme is tested as well because a relative URL also counts as valid for QUrl.
    if (configure.callbackURL.isValid() && !configure.callbackURL.scheme().isEmpty())
        return configure.callbackURL;
    QUrl url;
    url.setScheme(configure.authenticateScheme);
    return url;
}

} // namespace

// `configure` must not be null, as it is dereferenced here. It is shared, not copied: the sign-in
// URLs and expected state are read at each sign-in, while `disableCache` is read only now.
MovaraMFAManager::MovaraMFAManager(const MovaraMFAConfigurePtr &configure)
    : m_configure(configure), m_networkHelper(std::make_shared<MovaraMFANetworkHelper>(configure->disableCache))
{
}

// The callback URL and locale are taken from the configuration now; later changes to them need
// another call, which replaces the front end.
void MovaraMFAManager::useBrowserAuthenticate()
{
    m_webAuthentication = std::make_shared<MovaraWindowWebAuthentication>(
        std::make_shared<MovaraWebAuthenticationViewLayout>(), callbackURLOf(*m_configure), m_configure->locale);
}

std::shared_ptr<MovaraMFANavigationController> MovaraMFAManager::useWebViewAuthenticate(
    const MovaraWebAuthenticationViewLayoutPtr &layout,
    const MovaraWebAuthenticationErrorLocalizationPtr &errorLocalizationHelper)
{
    auto adapter = std::make_shared<MovaraWebViewAuthentication>();
    auto screen = std::make_shared<MovaraWebAuthenticationViewController>();
    screen->setLayout(layout);
    screen->setCallbackURL(callbackURLOf(*m_configure));
    screen->setLocale(m_configure->locale);
    screen->setErrorLocalizationHelper(errorLocalizationHelper);
    adapter->setViewController(screen);
    m_webAuthentication = adapter;
    // The adapter and the returned controller share one screen, so the sign-in runs on the screen
    // the caller shows. Without a layout the status bar style is 1.
    return std::make_shared<MovaraMFANavigationController>(layout ? layout->statusBarStyle : 1, screen);
}

void MovaraMFAManager::authServiceAuthenticate(TokenCompletion completion)
{
    if (!m_webAuthentication) {
        completion(std::nullopt, noUrlFound());
        return;
    }
    // Held weakly so that a pending sign-in does not keep the manager alive; if it is gone when
    // the redirect arrives, the caller gets noUrlFound. This needs a manager owned by a
    // shared_ptr, otherwise lock() always fails.
    std::weak_ptr<MovaraMFAManager> self = weak_from_this();
    m_webAuthentication->authenticate(
        m_configure->authenticateURL, m_configure->authenticateScheme,
        [self, completion](const std::optional<QUrl> &url, const std::optional<platform::Error> &error) {
            if (error) {
                completion(std::nullopt, error);
                return;
            }
            const auto manager = self.lock();
            if (!url || !manager) {
                completion(std::nullopt, noUrlFound());
                return;
            }
            manager->handleAuthenticateResult(*url, completion);
        });
}

// nullopt means the redirect is accepted. Without an expected state nothing is checked here, not
// even an "error" parameter.
std::optional<platform::Error> MovaraMFAManager::checkRedirect(const QMap<QString, QString> &parameters) const
{
    if (!m_configure->expectedState)
        return std::nullopt;
    // Presence is tested separately because value() gives an empty string for a missing key, which
    // would equal an empty expected state.
    const bool stateMatches = parameters.contains(QStringLiteral("state"))
                              && parameters.value(QStringLiteral("state")) == *m_configure->expectedState;
    if (stateMatches && !parameters.contains(QStringLiteral("error")))
        return std::nullopt;
    return MovaraMFAError::error(MovaraMFAErrorCode::invalidRedirect, QStringLiteral("invalid redirect"));
}

void MovaraMFAManager::handleAuthenticateResult(const QUrl &callbackURL, TokenCompletion completion)
{
    const QMap<QString, QString> parameters = parseAuthResult(callbackURL);
    // Checked before the provider is asked, so a refused redirect leads to no token request.
    if (const std::optional<platform::Error> refused = checkRedirect(parameters)) {
        completion(std::nullopt, refused);
        return;
    }
    const MovaraMFAGetTokenRequestDataProviderPtr provider = m_configure->getTokenRequestDataProvider;
    // A missing provider gives no parameters, so the return below also guarantees that `provider`
    // is set when its headers are read.
    const std::optional<QVariantMap> params = provider ? provider->parameters(parameters) : std::nullopt;
    if (!m_configure->getTokenURL || !params) {
        completion(std::nullopt,
                   MovaraMFAError::error(MovaraMFAErrorCode::noParamFound, QStringLiteral("no param found in redirect url")));
        return;
    }
    m_networkHelper->getToken(*m_configure->getTokenURL, *params, provider->headers(), provider->contentType(),
                              std::move(completion));
}

void MovaraMFAManager::getCodeServiceAuthenticate(CodeCompletion completion)
{
    if (!m_webAuthentication) {
        completion(std::nullopt, noUrlFound());
        return;
    }
    std::weak_ptr<MovaraMFAManager> self = weak_from_this();
    m_webAuthentication->authenticate(
        m_configure->authenticateURL, m_configure->authenticateScheme,
        [self, completion](const std::optional<QUrl> &url, const std::optional<platform::Error> &error) {
            if (error) {
                completion(std::nullopt, error);
                return;
            }
            const auto manager = self.lock();
            if (!url || !manager) {
                completion(std::nullopt, noUrlFound());
                return;
            }
            const QMap<QString, QString> parameters = parseAuthResult(*url);
            if (const std::optional<platform::Error> refused = manager->checkRedirect(parameters)) {
                completion(std::nullopt, refused);
                return;
            }
            // A redirect without a "code" completes with neither a code nor an error, so callers
            // must handle both being empty.
            const auto code = parameters.find(QStringLiteral("code"));
            completion(code == parameters.cend() ? std::nullopt : std::optional<QString>(*code), std::nullopt);
        });
}

void MovaraMFAManager::authServiceLogout(LogoutCompletion completion)
{
    if (!m_webAuthentication) {
        completion(noUrlFound());
        return;
    }
    // The returned URL is ignored: a logout counts as done when no error comes back.
    m_webAuthentication->authenticate(m_configure->logoutURL, m_configure->authenticateScheme,
                                      [completion](const std::optional<QUrl> &, const std::optional<platform::Error> &error) {
                                          completion(error);
                                      });
}

bool MovaraMFAManager::clearCookie()
{
    return true;
}

QMap<QString, QString> MovaraMFAManager::parseAuthResult(const QUrl &callbackURL)
{
    QMap<QString, QString> parameters;
    addItems(callbackURL.query(QUrl::FullyEncoded), parameters);
    // Added after the query, so the fragment wins for a name found in both: "?state=a#state=b"
    // gives "b".
    addItems(callbackURL.fragment(QUrl::FullyEncoded), parameters);
    return parameters;
}

} // namespace movaramfa
