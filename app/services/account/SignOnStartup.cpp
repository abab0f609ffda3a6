/*
 * Puts together the sign-on core's configuration from the app settings and hands it over with the
 * web-view client factory. Registering the callback scheme is a separate step that uses only a
 * build-time constant, so it can run before the application object exists, while configuration()
 * and setUp() read AppSettings.
 */
#include "app/services/account/SignOnStartup.h"

#include "MovaraTolvernCore/MovaraTolvern.h"
#include "MovaraTolvernCore/MovaraTolvernConfigureFactory.h"
#include "MovaraTolvernMFA/MTSignInClients.h"
#include "app/base/AppSettings.h"
#include "platform/web/WebView.h"

namespace SignOnStartup {

namespace {

constexpr int kProductionEnvironment = 10;

// Environment 10 with some origins replaced.
class OverriddenConfigure : public movaratolvern::MovaraTolvernConfigure
{
public:
    OverriddenConfigure(const movaratolvern::MovaraTolvernConfigurePtr &base, const QString &tolvern,
                        const QString &mobile)
        : MovaraTolvernConfigure(base->clientId(), base->tolvernRedirectURI()), m_base(base), m_tolvern(tolvern),
          m_mobile(mobile)
    {
    }
    // Each origin falls back on its own: with only the mobile override set, this one still comes
    // from m_base.
    QString tolvernBaseUrl() const override { return m_tolvern.isEmpty() ? m_base->tolvernBaseUrl() : m_tolvern; }
    QString mobileBaseUrl() const override { return m_mobile.isEmpty() ? m_base->mobileBaseUrl() : m_mobile; }

private:
    movaratolvern::MovaraTolvernConfigurePtr m_base;
    QString m_tolvern;
    QString m_mobile;
};

} // namespace

QString callbackScheme()
{
    // The macro must expand to a string literal, which QStringLiteral requires.
    return QStringLiteral(KOVA_SIGNON_CALLBACK_SCHEME);
}

void registerCallbackScheme()
{
    platform::web::WebView::registerCallbackScheme(callbackScheme());
}

movaratolvern::MovaraTolvernConfigurePtr configuration()
{
    const auto base = movaratolvern::MovaraTolvernConfigureFactory::createConfiguration(
        AppSettings::stringValue(AppSettings::kSignOnClientId), AppSettings::stringValue(AppSettings::kSignOnRedirectURI),
        kProductionEnvironment);
    const QString tolvern = AppSettings::stringValue(kTolvernBaseUrlKey);
    const QString mobile = AppSettings::stringValue(kMobileBaseUrlKey);
    // Without overrides the factory's object is used as it is; the wrapper is made when at least
    // one origin is replaced.
    if (tolvern.isEmpty() && mobile.isEmpty())
        return base;
    return std::make_shared<OverriddenConfigure>(base, tolvern, mobile);
}

void setUp()
{
    movaratolvern::MovaraTolvern::setupWithConfigure(configuration(),
                                                     std::make_shared<movaratolvern::MTWebViewSignInClientFactory>());
}

} // namespace SignOnStartup
