#pragma once

#include "app/screenkit/widgets/RetryMessageView.h"
#include "platform/dispatch/Clock.h"
#include "platform/ui/ViewController.h"
#include "platform/views/ActivityIndicatorView.h"
#include "platform/views/Button.h"
#include "platform/web/WebView.h"
#include "platform/web/WebViewNavigationDelegate.h"

#include <QPointer>
#include <QString>
#include <QUrl>

// An event's registration page inside the app, with back and forward
// buttons in the navigation bar. The opener sets "registrationUrl" (a
// property, so screens that reach it through the storyboard registry can
// set it) before pushing it.
//
// Only an http or https address with a host is loaded, once, on the first
// appearance, in the registration pages' own persistent web profile, after
// its "stop_mobi" and "mdr_browser" cookies are deleted (or after a few
// seconds without word of the deletion). Coming back to the
// screen keeps the page as the user left it. The page may navigate only to
// http and https addresses. A finished page whose address shows a
// registration system's confirmation is reported to the analytics log. A
// page that fails to load (not one stopped or replaced) is covered by a
// word saying so and a button that loads it again.
class RegistrationViewController : public platform::ui::ViewController,
                                   private platform::web::WebViewNavigationDelegate
{
    Q_OBJECT
    Q_PROPERTY(QString registrationUrl READ registrationUrl WRITE setRegistrationUrl)

public:
    static inline const QString kNibName = QStringLiteral("RegistrationViewController");
    // The persistent web profile of the registration pages, apart from the
    // sign-in's.
    static inline const QString kWebProfileName = QStringLiteral("Registration");
    static inline const QString kTrackingTag = QStringLiteral("int=61-11");
    // How long the page waits for the old cookies' deletion before it
    // loads without that word from the cookie store.
    static constexpr double kCookieDeletionTimeoutSeconds = 5.0;
    static inline const QString kNotReachedMessage = QStringLiteral(
        "The registration page could not be opened. Please check your internet connection and try again.");

    // Registers the screen under kNibName / kNibName.
    static void registerInStoryboard();

    // `address` with the tracking tag joined to its query, before any
    // fragment; empty when the address is not http(s) with a host.
    static QUrl trackedRegistrationUrl(const QString &address);
    // The registration system whose confirmation page `address` is ("" for
    // none): the first match of the three known paths, case-sensitive.
    static QString registrationSystemForAddress(const QString &address);
    // Whether the page's main frame may go to `url`: http or https with a
    // host only.
    static bool allowsMainFrameNavigationTo(const QUrl &url);

    RegistrationViewController();
    ~RegistrationViewController() override;

    QString registrationUrl() const { return m_registrationUrl; }
    void setRegistrationUrl(const QString &url) { m_registrationUrl = url; }

    void goBack();
    void goForward();
    // Back enabled exactly when the page can go back; forward likewise.
    void setNavButtonsState();

    platform::ui::ActivityIndicatorView *spinner() const { return m_spinner; }
    platform::ui::Button *backButton() const { return m_backButton; }
    platform::ui::Button *forwardButton() const { return m_forwardButton; }
    platform::web::WebView *registrationWebView() const { return m_registrationWebView; }
    // Shown over the page while its last load failed; made then.
    RetryMessageView *failureView() const { return m_failureView; }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

private:
    void initWebView();
    void setupBrowserNavButtons();
    void startLoading();
    void loadRegistrationPage(const QUrl &url);
    void stopLoadingIndicators();
    void showFailureView(const QUrl &failed);

    platform::web::NavigationActionPolicy decidePolicyForNavigationAction(
        platform::web::WebView &, const platform::web::NavigationAction &action) override;
    void didStartProvisionalNavigation(platform::web::WebView &) override;
    void didFinishMainFrameNavigation(platform::web::WebView &) override;
    void didFailMainFrameNavigation(platform::web::WebView &, const platform::Error &error) override;

    QPointer<platform::ui::ActivityIndicatorView> m_spinner;
    QString m_registrationUrl;
    QPointer<platform::ui::Button> m_backButton;
    QPointer<platform::ui::Button> m_forwardButton;
    QPointer<platform::web::WebView> m_registrationWebView;
    QPointer<RetryMessageView> m_failureView;
    bool m_loadStarted = false;
    // The address to load again from the failure view.
    QUrl m_failedUrl;
    // Runs from the start of the cookie deletion until the page loads.
    std::shared_ptr<platform::Timer> m_cookieDeletionTimeout;
};
