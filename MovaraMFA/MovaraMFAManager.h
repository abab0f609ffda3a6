#pragma once

#include "MovaraMFA/MovaraMFAConfigure.h"
#include "MovaraMFA/MovaraMFANavigationController.h"
#include "MovaraMFA/MovaraMFANetworkHelper.h"
#include "MovaraMFA/MovaraWebAuthentication.h"
#include "MovaraMFA/MovaraWebAuthenticationErrorLocalization.h"
#include "MovaraMFA/MovaraWebAuthenticationViewLayout.h"

#include <QMap>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

namespace movaramfa {

// Runs a web sign-in against the sign-on page and exchanges the code in its
// redirect for a token answer. Main thread; the caller owns the manager and
// keeps it until its sign-in has completed. Nothing here presents or
// dismisses screens, and no URL, code or answer is logged.
class MovaraMFAManager : public std::enable_shared_from_this<MovaraMFAManager>
{
public:
    using TokenCompletion = MovaraMFANetworkHelper::Completion;
    using CodeCompletion = std::function<void(const std::optional<QString> &code,
                                              const std::optional<platform::Error> &error)>;
    using LogoutCompletion = std::function<void(const std::optional<platform::Error> &error)>;

    explicit MovaraMFAManager(const MovaraMFAConfigurePtr &configure);

    MovaraMFAConfigurePtr configure() const { return m_configure; }
    MovaraMFANetworkHelperPtr networkHelper() const { return m_networkHelper; }
    MovaraWebAuthenticationPtr webAuthentication() const { return m_webAuthentication; }
    void setWebAuthentication(const MovaraWebAuthenticationPtr &session) { m_webAuthentication = session; }

    // The sign-on page in a window of its own (closing it cancels).
    void useBrowserAuthenticate();
    // The in-app screen: answers the navigation controller the caller
    // presents.
    std::shared_ptr<MovaraMFANavigationController> useWebViewAuthenticate(
        const MovaraWebAuthenticationViewLayoutPtr &layout,
        const MovaraWebAuthenticationErrorLocalizationPtr &errorLocalizationHelper);

    // Opens the authenticate URL; the completion gets the token answer or an
    // error, once. No session chosen, or the manager gone before the
    // session ended: 1000. A callback that is not this sign-in's (state)
    // or reports an error: 1001, no request sent.
    void authServiceAuthenticate(TokenCompletion completion);
    // The same, stopping at the code.
    void getCodeServiceAuthenticate(CodeCompletion completion);
    void authServiceLogout(LogoutCompletion completion);
    // Sign-in pages keep their cookies in a profile of their own that goes
    // with the screen, so there is nothing shared to clear: always true.
    static bool clearCookie();

    // The callback's parameters: the query's and the fragment's items,
    // parsed apart (a "?" inside the fragment stays part of it); on a name
    // in both, the fragment's value wins; later items replace earlier ones;
    // items without "=" are skipped.
    static QMap<QString, QString> parseAuthResult(const QUrl &callbackURL);

private:
    void handleAuthenticateResult(const QUrl &callbackURL, TokenCompletion completion);
    // 1001 when the callback is not this sign-in's or carries an error.
    std::optional<platform::Error> checkRedirect(const QMap<QString, QString> &parameters) const;

    MovaraMFAConfigurePtr m_configure;
    MovaraMFANetworkHelperPtr m_networkHelper;
    MovaraWebAuthenticationPtr m_webAuthentication;
};

using MovaraMFAManagerPtr = std::shared_ptr<MovaraMFAManager>;

} // namespace movaramfa
