/*
 * Loads one address into an embedded web view and shows an indicator until the page finishes or
 * finally fails. viewDidLoad starts the first load, and the web view reports back through the
 * navigation delegate methods. m_attemptToLoadFromNetwork carries the state between them: while it
 * is true, a failure leads to one more load instead of an alert.
 */
#include "app/features/onboarding/WebViewController.h"

#include "app/screenkit/global/GlobalAlerts.h"
#include "platform/views/ActivityIndicatorView.h"
#include "app/services/network/UrlOpener.h"
#include "platform/text/WebAddressDetector.h"
#include "platform/web/WebView.h"

using platform::web::NavigationActionPolicy;
using platform::web::NavigationType;
using platform::web::URLRequestCachePolicy;

WebViewController::WebViewController(const QUrl &url) : m_url(url) {}

// The web view belongs to the view hierarchy and may still exist here, so it must not keep a
// pointer to this controller.
WebViewController::~WebViewController()
{
    if (m_webView)
        m_webView->setNavigationDelegate(nullptr);
}

void WebViewController::viewDidLoad()
{
    QWidget *root = view();
    m_activityIndicator = new platform::ui::ActivityIndicatorView(
        platform::ui::ActivityIndicatorView::Style::Gray, root);

    m_webView = new platform::web::WebView(root);
    m_webView->setGeometry(root->rect());
    m_webView->setResizesWithParent(true);
    m_webView->lower(); // behind every other subview, the indicator included
    m_webView->setNavigationDelegate(this);
    m_webView->show();

    // Set before the load starts, so a failure reported early still gets its second try.
    m_attemptToLoadFromNetwork = true;
    m_webView->load(m_url, URLRequestCachePolicy::ReloadIgnoringLocalCacheData, kLoadTimeoutSeconds);
    m_activityIndicator->startAnimating();
}

void WebViewController::viewDidLayoutSubviews()
{
    const QRect bounds = view()->rect();
    m_activityIndicator->move(bounds.center() - QPoint(m_activityIndicator->width() / 2,
                                                       m_activityIndicator->height() / 2));
}

// Does nothing when the indicator is not yet created or already gone with its view.
void WebViewController::stopActivityIndicator()
{
    if (!m_activityIndicator)
        return;
    m_activityIndicator->stopAnimating();
    m_activityIndicator->setHidden(true);
}

// Navigations that are not link taps, such as the first load, stay in the web view. A tapped link
// is cancelled here even when its address is not opened elsewhere.
NavigationActionPolicy WebViewController::decidePolicyForNavigationAction(
    platform::web::WebView &, const platform::web::NavigationAction &action)
{
    if (action.type != NavigationType::LinkActivated)
        return NavigationActionPolicy::Allow;
    // Opened by the desktop's browser. Only web addresses leave the app:
    // other schemes (file:, custom handlers) could reach local files or
    // programs.
    if (platform::ui::isOpenableWebAddress(action.url))
        UrlOpener::current()->openURL(action.url);
    return NavigationActionPolicy::Cancel;
}

// The first failure finds the flag true, clears it and loads again with the indicator still
// running; the next finds it false and ends in the alert.
void WebViewController::didFailNavigation(platform::web::WebView &webView, const platform::Error &)
{
    if (m_attemptToLoadFromNetwork) {
        m_attemptToLoadFromNetwork = false;
        webView.load(m_url, URLRequestCachePolicy::ReturnCacheDataElseLoad, kLoadTimeoutSeconds);
        return;
    }
    stopActivityIndicator();
    GlobalAlerts::alertWithTitle(QStringLiteral("Cannot Load"),
                           QStringLiteral("Please check Internet connection and try again."));
}

void WebViewController::didFinishNavigation(platform::web::WebView &)
{
    stopActivityIndicator();
}
