/*
 * Shows the sign-on page in a web view and watches its navigations for the callback URL, which
 * ends the sign-in. viewDidLoad builds the bars and the web view; startAuthentication may come
 * before or after it, since m_url keeps the address. The web view reports to the delegate methods
 * here, which decide what may load, drive the progress bar and bring up the error view. The
 * callback and the cancel button both lead to finish, which hands the first outcome to the
 * delegate's completion. After dismissal releaseWebView takes the web view down, and m_released
 * keeps later starts and refreshes away from it.
 */
#include "MovaraMFA/MovaraWebAuthenticationViewController.h"

#include "MovaraIcon/MovaraIcon.h"
#include "MovaraIcon/MovaraIconFont.h"
#include "MovaraMFA/MovaraMFAError.h"
#include "MovaraMFA/MovaraMFAStrings.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/text/WebAddressDetector.h"
#include "platform/ui/ExternalUrlOpener.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Toolbar.h"
#include "platform/views/ProgressView.h"
#include "platform/web/WebView.h"

#include <QLabel>
#include <QPushButton>

namespace movaramfa {

using platform::web::NavigationAction;
using platform::web::NavigationActionPolicy;
using platform::web::NavigationType;

namespace {

// Fills in the scheme's default, so an https address without a port equals the same address with
// port 443. Other schemes without a port give -1.
int portOf(const QUrl &url)
{
    return url.port(url.scheme() == QLatin1String("https") ? 443 : (url.scheme() == QLatin1String("http") ? 80 : -1));
}

// What may leave for the desktop's browser, on the user's own click or key
// press: an https address with a host and no user name or password.
bool isHandedOut(const platform::web::NavigationAction &action)
{
    return action.userInitiated && action.url.scheme() == QLatin1String("https")
           && platform::ui::isOpenableWebAddress(action.url);
}

// What a frame inside the page may load: https from whichever host, plus about, data and blob,
// which serve blank frames and content a page carries or builds itself. Plain http is not among
// them.
bool isSubframeScheme(const QString &scheme)
{
    return scheme == QLatin1String("https") || scheme == QLatin1String("about") || scheme == QLatin1String("data")
           || scheme == QLatin1String("blob");
}

} // namespace

MovaraWebAuthenticationViewController::MovaraWebAuthenticationViewController() = default;

MovaraWebAuthenticationViewController::~MovaraWebAuthenticationViewController()
{
    if (m_hideProgress)
        m_hideProgress->invalidate();
    // The web view was given a plain pointer to this controller, so it has to forget it before the
    // controller goes.
    if (m_webView)
        m_webView->setNavigationDelegate(nullptr);
    // Once it has a parent, the error view is deleted by that parent. Without one, as after
    // refresh(), it is left to this destructor.
    if (m_errorView && !m_errorView->parentWidget())
        delete m_errorView.data();
}

void MovaraWebAuthenticationViewController::setLocale(const QString &localeIdentifier)
{
    // A locale without strings changes m_locale but leaves the earlier dictionary in place. The
    // back button's title is read while the view loads, so the locale has to be set before that.
    m_locale = localeIdentifier;
    if (auto strings = loadMovaraMFAStrings(localeIdentifier))
        m_stringDict = std::move(strings);
}

// Made on first use and without a parent; showError puts it into the web view and refresh takes it
// out again.
MovaraWebAuthenticationErrorView *MovaraWebAuthenticationViewController::errorView()
{
    if (!m_errorView)
        m_errorView = new MovaraWebAuthenticationErrorView();
    return m_errorView;
}

void MovaraWebAuthenticationViewController::viewDidLoad()
{
    // The setup methods below use m_layout without testing it, so a default has to be there first.
    if (!m_layout)
        m_layout = std::make_shared<MovaraWebAuthenticationViewLayout>();
    setupNavigationBarItem();
    setupWebView();
    setupToolBar();
    // Moves the toolbar, the web view and the progress bar, so it has to follow the methods that
    // create them.
    setupAutoLayout();
    // A start that came before the view existed.
    if (m_url.isValid())
        m_webView->load(m_url, platform::web::URLRequestCachePolicy::ReturnCacheDataElseLoad, kLoadTimeoutSeconds);
}

void MovaraWebAuthenticationViewController::setupNavigationBarItem()
{
    const auto &bar = *m_layout->navigationBarLayout;
    // Outside a navigation controller there is no bar to adjust, but the bar items are still set
    // below.
    if (platform::ui::NavigationController *navigation = navigationController()) {
        navigation->navigationBar()->setTranslucent(false);
        navigation->setNavigationBarHidden(bar.isHidden, false);
    }
    navigationItem().setLeftBarButtonItem(backButton(bar.backButtonType));
    if (!bar.refreshButtonHidden) {
        auto refreshItem = platform::ui::BarButtonItem::withSystemItem(platform::ui::BarButtonItem::SystemItem::Refresh,
                                                                       [this] { refresh(); });
        refreshItem->setTintColor(m_layout->themeColor());
        navigationItem().setRightBarButtonItem(refreshItem);
    }
}

// Both styles cancel the sign-in and differ only in look. The back style takes its title from the
// locale's "back" string and falls back to "Back" when there is no dictionary or no such entry.
std::shared_ptr<platform::ui::BarButtonItem> MovaraWebAuthenticationViewController::backButton(
    MovaraMFABackButtonStyle style)
{
    std::shared_ptr<platform::ui::BarButtonItem> item;
    if (style == MovaraMFABackButtonStyle::back) {
        const QString title = m_stringDict && m_stringDict->contains(QStringLiteral("back"))
                                  ? m_stringDict->value(QStringLiteral("back"))
                                  : QStringLiteral("Back");
        item = platform::ui::BarButtonItem::withTitle(title, [this] { cancel(); });
    } else {
        item = platform::ui::BarButtonItem::withSystemItem(platform::ui::BarButtonItem::SystemItem::Cancel,
                                                           [this] { cancel(); });
    }
    item->setTintColor(m_layout->navigationBarLayout->tintColor);
    return item;
}

void MovaraWebAuthenticationViewController::setupWebView()
{
    platform::web::WebViewConfiguration configuration;
    configuration.ephemeralProfile = true;
    configuration.scriptsMayOpenWindows = false;
    m_webView = new platform::web::WebView(view(), configuration);
    m_webView->setNavigationDelegate(this);
    m_webView->show();

    // A child of the web view, so the bar lies over the top of the page and takes no room from it.
    m_progressView = new platform::ui::ProgressView(m_webView);
    m_progressView->setProgressTintColor(m_layout->progressLayout->color);
    m_progressView->hide();
}

void MovaraWebAuthenticationViewController::setupToolBar()
{
    m_toolBar = new platform::ui::Toolbar(view());
    m_toolBar->setAutoFillBackground(true);
    QPalette white = m_toolBar->palette();
    white.setColor(QPalette::Window, Qt::white);
    m_toolBar->setPalette(white);

    const QFont font = movaraicon::MovaraIconFont::font(26);
    m_goBackItem = platform::ui::BarButtonItem::withTitle(movaraicon::MovaraIcon::arrowBack.string(), [this] { goBack(); });
    m_goForwardItem =
        platform::ui::BarButtonItem::withTitle(movaraicon::MovaraIcon::arrowForward.string(), [this] { goForward(); });
    // The arrows are icon-font glyphs: they get names to be read by.
    m_goBackItem->setProperty("accessibleName", QStringLiteral("Go Back"));
    m_goForwardItem->setProperty("accessibleName", QStringLiteral("Go Forward"));
    // Both arrows stay disabled until didChangeBackForwardState reports some history. The disabled
    // state needs the icon font as well, or the glyph would be drawn in a font that may not have
    // it.
    for (const auto &item : {m_goBackItem, m_goForwardItem}) {
        item->setTitleFont(font, platform::ui::BarButtonItem::State::Normal);
        item->setTitleFont(font, platform::ui::BarButtonItem::State::Disabled);
        item->setEnabled(false);
    }
    m_toolBar->setItems({platform::ui::ToolbarItem::button(m_goBackItem), platform::ui::ToolbarItem::fixedSpace(20),
                         platform::ui::ToolbarItem::button(m_goForwardItem)});
    m_toolBar->show();
}

// The page gets what the toolbar leaves: with a toolbar 44 high in a view 600 high, the web view
// is 556 high, and with the bar hidden it takes all 600.
void MovaraWebAuthenticationViewController::setupAutoLayout()
{
    QWidget *root = view();
    const int width = root->width();
    const int height = root->height();
    // The desktop window has no bottom safe-area inset.
    const int toolBarHeight = m_layout->bottomBarLayout->isHidden ? 0 : static_cast<int>(m_toolBarHeight);
    m_toolBar->setGeometry(0, height - toolBarHeight, width, toolBarHeight);
    m_toolBar->setVisible(toolBarHeight > 0);
    m_webView->setGeometry(0, 0, width, height - toolBarHeight);
    m_progressView->setGeometry(0, 0, width, platform::ui::ProgressView::kBarHeight);
    // After refresh the error view has no parent and is left alone; showError sizes it again when
    // it is next needed.
    if (m_errorView && m_errorView->parentWidget() == m_webView)
        m_errorView->setGeometry(root->rect());
}

void MovaraWebAuthenticationViewController::viewDidLayoutSubviews()
{
    if (m_webView)
        setupAutoLayout();
}

void MovaraWebAuthenticationViewController::viewDidDisappear(bool)
{
    // Dismissed: the page's profile (its cookies and storage) goes now.
    if (!presentingViewController())
        releaseWebView();
}

// deleteLater keeps the object alive until the event loop reaches it, so m_released marks it as
// gone from here on and makes a second call do nothing.
void MovaraWebAuthenticationViewController::releaseWebView()
{
    if (!m_webView || m_released)
        return;
    m_released = true;
    // Detached before the load is stopped, so that whatever stopping reports cannot bring up the
    // error view on a dismissed screen.
    m_webView->setNavigationDelegate(nullptr);
    m_webView->stopLoading();
    m_webView->hide();
    m_webView->deleteLater();
}

// Before the view exists the address is only stored, and viewDidLoad loads it. isSignOnOrigin
// compares against m_url, so it is set before the load whose navigations will be judged by it.
void MovaraWebAuthenticationViewController::startAuthentication(const QUrl &url)
{
    m_url = url;
    if (m_webView && !m_released)
        m_webView->load(url, platform::web::URLRequestCachePolicy::ReturnCacheDataElseLoad, kLoadTimeoutSeconds);
}

// Scheme, host, port and path must all match, while query and fragment are free because they carry
// the answer. For the path /done, /done?code=1 matches and /done/ does not. An unset callback
// matches nothing.
bool MovaraWebAuthenticationViewController::isCallback(const QUrl &url) const
{
    if (m_callbackURL.scheme().isEmpty() || url.scheme() != m_callbackURL.scheme())
        return false;
    return url.host() == m_callbackURL.host() && url.port() == m_callbackURL.port()
           && url.path() == m_callbackURL.path();
}

// The origin is that of the address the sign-in started with: https on both sides, the same host
// in whatever case, and the same port once defaults are filled in. A page on port 8443 of that
// host is a different origin if the sign-in started on 443. Before a start m_url is empty and
// nothing matches.
bool MovaraWebAuthenticationViewController::isSignOnOrigin(const QUrl &url) const
{
    return url.scheme() == QLatin1String("https") && m_url.scheme() == QLatin1String("https")
           && url.host().compare(m_url.host(), Qt::CaseInsensitive) == 0 && portOf(url) == portOf(m_url);
}

NavigationActionPolicy MovaraWebAuthenticationViewController::decidePolicyForNavigationAction(
    platform::web::WebView &, const NavigationAction &action)
{
    const QUrl &url = action.url;
    if (url.isEmpty())
        return NavigationActionPolicy::Allow;
    // Tested ahead of the frame and origin rules, so it holds in each frame. The callback needs a
    // scheme of its own: if it were https, the sign-on page itself would be cancelled here.
    if (!m_callbackURL.scheme().isEmpty() && url.scheme() == m_callbackURL.scheme()) {
        // Nothing is ever loaded from the callback scheme; only the exact
        // callback ends the sign-in.
        if (isCallback(url))
            finish(url, std::nullopt);
        return NavigationActionPolicy::Cancel;
    }
    // Embedded frames may come from other hosts; only the main frame is held to the sign-on
    // origin.
    if (!action.isMainFrame)
        return isSubframeScheme(url.scheme()) ? NavigationActionPolicy::Allow : NavigationActionPolicy::Cancel;
    if (isSignOnOrigin(url))
        return NavigationActionPolicy::Allow;
    // The user's own tap on a link elsewhere: shown outside the app. A
    // page's script going elsewhere by itself opens nothing.
    if (action.type == NavigationType::LinkActivated && isHandedOut(action))
        platform::ui::ExternalUrlOpener::open(url);
    return NavigationActionPolicy::Cancel;
}

// No second window is made. A target on the sign-on origin replaces the current page, another
// https address goes to the browser if the user asked for it, and the rest is dropped.
void MovaraWebAuthenticationViewController::didRequestNewWindow(platform::web::WebView &, const NavigationAction &action)
{
    if (isSignOnOrigin(action.url)) {
        m_webView->load(action.url, platform::web::URLRequestCachePolicy::ReturnCacheDataElseLoad, kLoadTimeoutSeconds);
        return;
    }
    if (isHandedOut(action))
        platform::ui::ExternalUrlOpener::open(action.url);
}

void MovaraWebAuthenticationViewController::didStartProvisionalNavigation(platform::web::WebView &)
{
    // A hide still pending from the previous page would otherwise take the bar away in the middle
    // of this load.
    if (m_hideProgress) {
        m_hideProgress->invalidate();
        m_hideProgress.reset();
    }
    m_progressView->setProgress(0, false);
    m_progressView->show();
    m_progressView->raise();
    m_progressView->setProgress(0.1, true);
}

void MovaraWebAuthenticationViewController::didChangeEstimatedProgress(platform::web::WebView &, double progress)
{
    // The bar starts at 0.1, so smaller values are ignored to keep it from moving backwards: 0.05
    // leaves it where it is and 0.4 moves it on.
    if (progress > 0.1)
        m_progressView->setProgress(progress, true);
}

void MovaraWebAuthenticationViewController::didFinishMainFrameNavigation(platform::web::WebView &)
{
    m_progressView->setProgress(1.0, true);
    // The bar is deleted along with the web view, which can happen before the delay is over, so
    // the closure holds it weakly.
    QPointer<platform::ui::ProgressView> progress = m_progressView;
    m_hideProgress = platform::Dispatch::runAfterDelay(kProgressHideDelaySeconds, [progress] {
        if (progress)
            progress->hide();
    });
}

void MovaraWebAuthenticationViewController::didFailMainFrameNavigation(platform::web::WebView &,
                                                                       const platform::Error &error)
{
    m_progressView->hide();
    showError(error);
}

void MovaraWebAuthenticationViewController::didFailNavigation(platform::web::WebView &, const platform::Error &error)
{
    // The view's own failures (no answer within the load's time-out, no
    // engine) end no navigation of the engine's: without this the screen
    // would stay blank. The engine's failures come as main-frame ones.
    if (error.domain != platform::web::kWebViewErrorDomain)
        return;
    m_progressView->hide();
    showError(error);
}

void MovaraWebAuthenticationViewController::didChangeBackForwardState(platform::web::WebView &view)
{
    m_goBackItem->setEnabled(view.canGoBack());
    m_goForwardItem->setEnabled(view.canGoForward());
}

void MovaraWebAuthenticationViewController::showError(const platform::Error &error)
{
    if (m_ignoreErrorCodes.contains(error.code))
        return;
    MovaraWebAuthenticationErrorView *errors = errorView();
    // Inside the web view it covers the page but leaves the toolbar visible, as a child is clipped
    // to its parent. Its rectangle is still that of the whole view, so the button is centred on
    // the screen and not on the page area.
    errors->setParent(m_webView);
    errors->setGeometry(view()->rect());
    // This shared_ptr shares the controller's ownership but points at its error-view delegate
    // part, so the weak pointer expires with the controller. shared_from_this needs the controller
    // to be owned by a shared_ptr.
    errors->setDelegate(std::weak_ptr<MovaraWebAuthenticationErrorViewDelegate>(
        std::shared_ptr<MovaraWebAuthenticationErrorViewDelegate>(shared_from_this(), this)));
    errors->errorMessageLabel()->setText(m_errorLocalizationHelper ? m_errorLocalizationHelper->localizedDescription(error)
                                                                   : error.description);
    errors->setRefreshTitleColor(m_layout->themeColor());
    errors->show();
    errors->raise();
    // The label's height follows its new text.
    errors->setGeometry(view()->rect().adjusted(0, 0, 0, 1));
    // Setting an unchanged rectangle sends no resize event. Growing by one pixel and shrinking
    // back does, and that makes the error view run its layout with the new text.
    errors->setGeometry(view()->rect());
}

// Serves both the navigation bar's button and the one in the error view. The error view is
// detached, not deleted, so errorView() can hand it out again.
void MovaraWebAuthenticationViewController::refresh()
{
    if (m_errorView) {
        m_errorView->hide();
        m_errorView->setParent(nullptr);
    }
    if (!m_webView || m_released)
        return;
    // If the first load failed, the web view may have no address to reload, and the sign-in starts
    // again from m_url.
    if (!m_webView->url().isEmpty())
        m_webView->reload();
    else if (m_url.isValid())
        startAuthentication(m_url);
}

void MovaraWebAuthenticationViewController::goBack()
{
    if (m_webView)
        m_webView->goBack();
}

void MovaraWebAuthenticationViewController::goForward()
{
    if (m_webView)
        m_webView->goForward();
}

void MovaraWebAuthenticationViewController::cancel()
{
    finish(std::nullopt, MovaraMFAError::canceled());
}

void MovaraWebAuthenticationViewController::finish(const std::optional<QUrl> &callbackURL,
                                                   const std::optional<platform::Error> &error)
{
    // The first outcome wins: a second redirect, or a cancel after the
    // callback, must not start another code exchange.
    if (m_finished)
        return;
    // With no delegate or no completion the outcome is not marked as delivered, so a later one can
    // still get through.
    const auto delegate = m_delegate.lock();
    if (!delegate)
        return;
    const MovaraWebAuthenticationCompletion completion = delegate->completionClosure();
    if (!completion)
        return;
    // Set before the call, so an outcome raised from inside the completion is dropped.
    // startAuthentication does not clear it: once an outcome has been reported, another sign-in
    // needs a new screen.
    m_finished = true;
    completion(callbackURL, error);
}

} // namespace movaramfa
