#pragma once

#include "platform/ui/ViewController.h"
#include "platform/views/ActivityIndicatorView.h"
#include "platform/web/WebView.h"
#include "platform/web/WebViewNavigationDelegate.h"

#include <QPointer>
#include <QUrl>

// Shows one web page inside the app. The page is loaded from the network
// first; when that fails it is loaded once more, from the cache where
// possible, and a second failure is explained with an alert while the
// screen stays. Links the user taps open outside the app.
class WebViewController : public platform::ui::ViewController, public platform::web::WebViewNavigationDelegate
{
    Q_OBJECT
public:
    static constexpr double kLoadTimeoutSeconds = 60;

    explicit WebViewController(const QUrl &url);
    ~WebViewController() override;

    QUrl url() const { return m_url; }
    platform::web::WebView *webView() const { return m_webView; }
    platform::ui::ActivityIndicatorView *activityIndicator() const { return m_activityIndicator; }
    bool attemptToLoadFromNetwork() const { return m_attemptToLoadFromNetwork; }

    void stopActivityIndicator();

    platform::web::NavigationActionPolicy decidePolicyForNavigationAction(
        platform::web::WebView &webView, const platform::web::NavigationAction &action) override;
    void didFinishNavigation(platform::web::WebView &webView) override;
    void didFailNavigation(platform::web::WebView &webView, const platform::Error &error) override;

protected:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    QUrl m_url;
    // Guarded: the view (and with it these) can go before the controller.
    QPointer<platform::web::WebView> m_webView;
    QPointer<platform::ui::ActivityIndicatorView> m_activityIndicator;
    bool m_attemptToLoadFromNetwork = false;
};
