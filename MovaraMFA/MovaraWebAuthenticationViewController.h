#pragma once

#include "MovaraMFA/MovaraWebAuthenticationErrorLocalization.h"
#include "MovaraMFA/MovaraWebAuthenticationErrorView.h"
#include "MovaraMFA/MovaraWebAuthenticationViewLayout.h"
#include "platform/dispatch/Clock.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Toolbar.h"
#include "platform/ui/ViewController.h"
#include "platform/views/ProgressView.h"
#include "platform/web/WebView.h"
#include "platform/web/WebViewNavigationDelegate.h"

#include <QList>
#include <QMap>
#include <QPointer>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>


namespace movaramfa {

// (callback URL, error): the outcome of a web sign-in.
using MovaraWebAuthenticationCompletion =
    std::function<void(const std::optional<QUrl> &callbackURL, const std::optional<platform::Error> &error)>;

// Receives the sign-in screen's outcome.
class MovaraWebAuthenticationViewControllerDelegate
{
public:
    virtual ~MovaraWebAuthenticationViewControllerDelegate() = default;
    virtual MovaraWebAuthenticationCompletion completionClosure() const = 0;
};

// The in-app screen on which the user signs in: the sign-on page in a web
// view with a navigation bar (cancel or back, refresh), a bottom toolbar
// (page back and forward), a thin progress bar and an error view for pages
// that fail to load. It reports one outcome to its delegate: the redirect
// to the callback URL, or the user's cancel (1003). It never dismisses
// itself.
//
// The page is kept to itself: a fresh off-the-record profile per screen
// (dropped when the screen is dismissed), main-frame navigation only within
// the sign-on page's https origin, links the user taps to other https
// origins opened outside the app (only on the user's own click or key press
// in the page, never a script's, and never with a user name or password
// before the host), script-opened windows off, every other navigation
// refused. The app
// runs no script in the page and reads nothing from it; no URL is logged.
class MovaraWebAuthenticationViewController : public platform::ui::ViewController,
                                              public platform::web::WebViewNavigationDelegate,
                                              public MovaraWebAuthenticationErrorViewDelegate
{
public:
    MovaraWebAuthenticationViewController();
    ~MovaraWebAuthenticationViewController() override;

    platform::web::WebView *webView() const { return m_webView; }
    platform::ui::Toolbar *toolBar() const { return m_toolBar; }
    double toolBarHeight() const { return m_toolBarHeight; }
    void setToolBarHeight(double height) { m_toolBarHeight = height; }
    std::shared_ptr<platform::ui::BarButtonItem> goBackItem() const { return m_goBackItem; }
    std::shared_ptr<platform::ui::BarButtonItem> goForwardItem() const { return m_goForwardItem; }
    platform::ui::ProgressView *progressView() const { return m_progressView; }

    // The redirect that ends the sign-in: a navigation whose scheme, host,
    // port and path equal this URL's is caught (its query and fragment are
    // the outcome); any other URL of its scheme is refused and ignored.
    QUrl callbackURL() const { return m_callbackURL; }
    void setCallbackURL(const QUrl &url) { m_callbackURL = url; }
    QString callbackScheme() const { return m_callbackURL.scheme(); }

    MovaraWebAuthenticationErrorLocalizationPtr errorLocalizationHelper() const { return m_errorLocalizationHelper; }
    void setErrorLocalizationHelper(const MovaraWebAuthenticationErrorLocalizationPtr &helper)
    {
        m_errorLocalizationHelper = helper;
    }
    // Every write reloads the screen's strings for the locale (kept as they
    // were when there are none for it).
    QString locale() const { return m_locale; }
    void setLocale(const QString &localeIdentifier);
    QList<int> ignoreErrorCodes() const { return m_ignoreErrorCodes; }
    void setIgnoreErrorCodes(const QList<int> &codes) { m_ignoreErrorCodes = codes; }
    // Must be set before the view loads.
    MovaraWebAuthenticationViewLayoutPtr layout() const { return m_layout; }
    void setLayout(const MovaraWebAuthenticationViewLayoutPtr &layout) { m_layout = layout; }
    MovaraWebAuthenticationErrorView *errorView();
    void setDelegate(const std::weak_ptr<MovaraWebAuthenticationViewControllerDelegate> &delegate)
    {
        m_delegate = delegate;
    }

    // Remembers `url` and loads it (60 s time-out). Before the view has
    // loaded, the load waits for it.
    void startAuthentication(const QUrl &url);
    // The left bar item's action: the delegate gets 1003 "MFA canceled".
    void cancel();
    // The refresh item's and the error glyph's action.
    void refresh() override;
    void goBack();
    void goForward();
    // Drops the web view and with it the page's off-the-record profile
    // (cookies, storage); done when the screen has been dismissed.
    void releaseWebView();

    static constexpr double kLoadTimeoutSeconds = 60.0;
    static constexpr double kProgressHideDelaySeconds = 0.2;

protected:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    void viewDidDisappear(bool animated) override;
    virtual void setupNavigationBarItem();

private:
    platform::web::NavigationActionPolicy decidePolicyForNavigationAction(
        platform::web::WebView &, const platform::web::NavigationAction &action) override;
    void didStartProvisionalNavigation(platform::web::WebView &) override;
    void didFinishMainFrameNavigation(platform::web::WebView &) override;
    void didFailMainFrameNavigation(platform::web::WebView &, const platform::Error &error) override;
    void didFailNavigation(platform::web::WebView &, const platform::Error &error) override;
    void didChangeEstimatedProgress(platform::web::WebView &, double progress) override;
    void didChangeBackForwardState(platform::web::WebView &) override;
    void didRequestNewWindow(platform::web::WebView &, const platform::web::NavigationAction &action) override;

    void setupWebView();
    void setupToolBar();
    void setupAutoLayout();
    std::shared_ptr<platform::ui::BarButtonItem> backButton(MovaraMFABackButtonStyle style);
    void showError(const platform::Error &error);
    bool isCallback(const QUrl &url) const;
    bool isSignOnOrigin(const QUrl &url) const;
    void finish(const std::optional<QUrl> &callbackURL, const std::optional<platform::Error> &error);

    QPointer<platform::web::WebView> m_webView;
    QPointer<platform::ui::Toolbar> m_toolBar;
    double m_toolBarHeight = 44.0;
    std::shared_ptr<platform::ui::BarButtonItem> m_goBackItem;
    std::shared_ptr<platform::ui::BarButtonItem> m_goForwardItem;
    QPointer<platform::ui::ProgressView> m_progressView;
    QUrl m_url;
    QUrl m_callbackURL;
    MovaraWebAuthenticationErrorLocalizationPtr m_errorLocalizationHelper;
    QString m_locale;
    std::optional<QMap<QString, QString>> m_stringDict;
    QList<int> m_ignoreErrorCodes{102};
    MovaraWebAuthenticationViewLayoutPtr m_layout;
    QPointer<MovaraWebAuthenticationErrorView> m_errorView;
    std::weak_ptr<MovaraWebAuthenticationViewControllerDelegate> m_delegate;
    std::shared_ptr<platform::Timer> m_hideProgress;
    bool m_finished = false;
    bool m_released = false;
};

using MovaraWebAuthenticationViewControllerPtr = std::shared_ptr<MovaraWebAuthenticationViewController>;

} // namespace movaramfa
