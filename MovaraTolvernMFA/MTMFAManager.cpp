/*
 * Takes a sign-in from the stored configuration to one token or error. Both entry points wrap the
 * completion so that it fires once, build a new MFA manager from the configuration and keep it as
 * the current one, so setConfigure() has to come first. The in-app path then presents a screen and
 * starts authenticating only when the presentation has finished; the browser path starts straight
 * away. Both meet in authenticate(), which decodes the answer and translates errors.
 */
#include "MovaraTolvernMFA/MTMFAManager.h"

#include "MovaraMFA/MovaraMFAError.h"
#include "MovaraTolvernCore/MTError.h"
#include "MovaraTolvernMFA/MTMFAAuthCodeParamsCreater.h"
#include "platform/codec/Json.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/Window.h"
#include "platform/web/WebView.h"

namespace movaratolvern {

namespace {

using SignInCompletion = MTSignInClientProtocol::SignInCompletion;

// Called at most once, however many outcomes arrive.
SignInCompletion once(SignInCompletion completion)
{
    // The flag is shared because a std::function may be copied: whichever copy runs first silences
    // the others. It is set before the call, so an outcome arriving from inside the completion is
    // dropped too.
    auto done = std::make_shared<bool>(false);
    return [completion = std::move(completion), done](const MTTokenPtr &token, const std::optional<platform::Error> &error) {
        if (*done)
            return;
        *done = true;
        completion(token, error);
    };
}

bool isWebScheme(const QString &scheme)
{
    return scheme.compare(QLatin1String("http"), Qt::CaseInsensitive) == 0
           || scheme.compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
}

} // namespace

MTMFAManager &MTMFAManager::shared()
{
    static MTMFAManager manager;
    return manager;
}

// Returns null for every configuration that cannot be used, and the callers report that as
// missingParameters. Nothing is shown or stored before all checks have passed.
movaramfa::MovaraMFAManagerPtr MTMFAManager::buildMovaraMFAManager() const
{
    if (!m_configure)
        return nullptr;
    const std::optional<QUrl> loginUrl = m_configure->generateLoginUrl();
    const std::optional<QUrl> logoutUrl = m_configure->generateLogoutUrl();
    const std::optional<QString> scheme = m_configure->redirectURIScheme();
    if (!loginUrl || !logoutUrl || !scheme)
        return nullptr;
    // The sign-on page is only ever shown over https, and the callback must
    // be a custom scheme the web view catches (registered at start-up); an
    // http(s) redirect would be loaded like any page.
    if (loginUrl->scheme() != QLatin1String("https") || isWebScheme(*scheme)
        || !platform::web::WebView::registeredCallbackSchemes().contains(scheme->toLower()))
        return nullptr;
    QUrl tokenUrl(m_configure->mobileUrl, QUrl::StrictMode);
    if (!tokenUrl.isValid() || tokenUrl.scheme().isEmpty() || tokenUrl.host().isEmpty())
        return nullptr;
    QString path = tokenUrl.path();
    // The appended path starts with a slash, so one at the end of the base is dropped: "/api/"
    // gives "/api/rest/auth/v5/tokens", without a double slash.
    if (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    tokenUrl.setPath(path + m_configure->authCodePath);

    auto configure = std::make_shared<movaramfa::MovaraMFAConfigure>(
        *loginUrl, *logoutUrl, *scheme, tokenUrl, std::make_shared<MTMFAAuthCodeParamsCreater>(m_configure->clientId));
    configure->callbackURL = QUrl(m_configure->redirectURI, QUrl::StrictMode);
    // The same value the login URL carries, since both come from this one configuration object.
    configure->expectedState = m_configure->state;
    return std::make_shared<movaramfa::MovaraMFAManager>(configure);
}

void MTMFAManager::authenticate(const std::function<void(const MTTokenPtr &, const std::optional<platform::Error> &)> &outcome)
{
    // The local copy keeps this manager alive through the call even if m_mfaManager is replaced
    // meanwhile.
    const movaramfa::MovaraMFAManagerPtr manager = m_mfaManager;
    manager->authServiceAuthenticate([outcome](const std::optional<QVariantMap> &answer,
                                               const std::optional<platform::Error> &error) {
        if (answer) {
            // MTToken::decode() reads bytes, so the answer, already a map, is written back to JSON
            // first.
            const std::optional<QByteArray> json = platform::Json::serialize(*answer);
            if (!json) {
                outcome(nullptr, platform::Error::make(QStringLiteral("parserError"), 2,
                                                       QStringLiteral("The token answer cannot be written as JSON.")));
                return;
            }
            platform::Error decodeError;
            const MTTokenPtr token = MTToken::decode(*json, &decodeError);
            if (!token) {
                outcome(nullptr, decodeError);
                return;
            }
            outcome(token, std::nullopt);
            return;
        }
        // Cancelling in the MFA layer becomes the core's own loginCanceled, so clients see one
        // code for it; other errors pass through unchanged.
        if (error && error->domain == movaramfa::MovaraMFAError::domain()
            && error->code == static_cast<int>(movaramfa::MovaraMFAErrorCode::canceled)) {
            outcome(nullptr, MTError::error(MTErrorCode::loginCanceled, QStringLiteral("Tolvern login canceled")));
            return;
        }
        outcome(nullptr, error);
    });
}

void MTMFAManager::webAuthenticate(SignInCompletion completion)
{
    completion = once(std::move(completion));
    // Checked before anything is built or replaced, so a refused call leaves the running sign-in's
    // manager in place.
    if (m_authViewController) {
        completion(nullptr, MTError::error(MTErrorCode::loginCanceled, QStringLiteral("Tolvern login canceled")));
        return;
    }
    const movaramfa::MovaraMFAManagerPtr manager = buildMovaraMFAManager();
    if (!manager) {
        completion(nullptr, MTError::error(MTErrorCode::missingParameters, QStringLiteral("Configure missing parameters")));
        return;
    }
    // Has to be set before presenting: the presentation's completion compares it with its own
    // manager to learn whether it is still the current sign-in.
    m_mfaManager = manager;
    const auto navigation =
        manager->useWebViewAuthenticate(std::make_shared<movaramfa::MovaraWebAuthenticationViewLayout>(), nullptr);
    platform::ui::NavigationBarAppearance opaque;
    opaque.backgroundColor.setAlpha(255);
    navigation->navigationBar()->setStandardAppearance(opaque);
    navigation->navigationBar()->setScrollEdgeAppearance(opaque);
    navigation->setModalPresentationStyle(platform::ui::ModalPresentationStyle::FullScreen);
    // Marks the screen as up, which turns away further in-app sign-ins until it is reset, either
    // after the outcome or when presenting fails.
    m_authViewController = navigation;

    platform::ui::ViewController *presenter = topViewController();
    if (presenter)
        presenter->presentViewController(navigation, true, [manager, completion] {
            MTMFAManager &self = shared();
            // A newer sign-in has replaced this one and owns the screen now:
            // this one ends as cancelled rather than never.
            if (self.m_mfaManager != manager) {
                completion(nullptr, MTError::error(MTErrorCode::loginCanceled, QStringLiteral("Tolvern login canceled")));
                return;
            }
            self.authenticate([completion, manager](const MTTokenPtr &token, const std::optional<platform::Error> &error) {
                completion(token, error);
                MTMFAManager &owner = shared();
                if (owner.m_authViewController) {
                    const auto screen = owner.m_authViewController;
                    // Given up before the dismissal starts, so a new sign-in need not wait for the
                    // animation to end. The local copy keeps the screen alive for the call.
                    owner.m_authViewController.reset();
                    // Once it is off screen the page and its profile go, and
                    // the manager keeps no screen.
                    screen->dismissViewControllerAnimated(true, [manager] {
                        // The cast gives null when the manager's authentication is of another
                        // kind, and then there is no page to release.
                        const auto adapter =
                            std::dynamic_pointer_cast<movaramfa::MovaraWebViewAuthentication>(manager->webAuthentication());
                        if (adapter && adapter->viewController()) {
                            adapter->viewController()->releaseWebView();
                            adapter->setViewController(nullptr);
                        }
                    });
                }
            });
        });
    // A refused presentation shows only in the missing presenting controller. Resetting the member
    // here matters, as a leftover screen would make every later in-app sign-in end as cancelled.
    if (!presenter || navigation->presentingViewController() == nullptr) {
        m_authViewController.reset();
        completion(nullptr, movaramfa::MovaraMFAError::contenxtInvalid());
    }
}

void MTMFAManager::browswerAuthenticate(SignInCompletion completion)
{
    completion = once(std::move(completion));
    const movaramfa::MovaraMFAManagerPtr manager = buildMovaraMFAManager();
    if (!manager) {
        completion(nullptr, MTError::error(MTErrorCode::missingParameters, QStringLiteral("Missing login url or scheme")));
        return;
    }
    // No screen is recorded on this path, so a second browser sign-in is not refused but takes
    // over as the current one.
    m_mfaManager = manager;
    manager->useBrowserAuthenticate();
    authenticate(completion);
}

platform::ui::ViewController *MTMFAManager::topViewController()
{
    // Null without a key window, which webAuthenticate() treats like a refused presentation.
    platform::ui::Window *window = platform::ui::Window::keyWindow();
    return window ? window->topMostController() : nullptr;
}

} // namespace movaratolvern
