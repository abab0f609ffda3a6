#include "platform/web/WebView.h"

#include <QEvent>
#include <QPointer>
#include <QWebEngineHttpRequest>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineSettings>
#include <QWebEngineView>

namespace platform::web {

namespace {

NavigationType navigationTypeOf(QWebEnginePage::NavigationType type)
{
    switch (type) {
    case QWebEnginePage::NavigationTypeLinkClicked:
        return NavigationType::LinkActivated;
    case QWebEnginePage::NavigationTypeFormSubmitted:
        return NavigationType::FormSubmitted;
    case QWebEnginePage::NavigationTypeBackForward:
        return NavigationType::BackForward;
    case QWebEnginePage::NavigationTypeReload:
        return NavigationType::Reload;
    default:
        return NavigationType::Other;
    }
}

QString errorDomainName(QWebEngineLoadingInfo::ErrorDomain domain)
{
    switch (domain) {
    case QWebEngineLoadingInfo::InternalErrorDomain:
        return QStringLiteral("internal");
    case QWebEngineLoadingInfo::ConnectionErrorDomain:
        return QStringLiteral("connection");
    case QWebEngineLoadingInfo::CertificateErrorDomain:
        return QStringLiteral("certificate");
    case QWebEngineLoadingInfo::HttpErrorDomain:
        return QStringLiteral("http");
    case QWebEngineLoadingInfo::FtpErrorDomain:
        return QStringLiteral("ftp");
    case QWebEngineLoadingInfo::DnsErrorDomain:
        return QStringLiteral("dns");
    case QWebEngineLoadingInfo::HttpStatusCodeDomain:
        return QStringLiteral("http status");
    default:
        return QStringLiteral("unknown");
    }
}

} // namespace

// Puts every navigation to the view's delegate.
class NavigationPolicyPage : public QWebEnginePage
{
public:
    NavigationPolicyPage(WebView *view, QObject *parent) : QWebEnginePage(parent), m_view(view) {}

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override
    {
        const NavigationAction action{url, navigationTypeOf(type), isMainFrame};
        return m_view->decidePolicy(action) == NavigationActionPolicy::Allow;
    }

private:
    WebView *m_view;
};

WebView::WebView(QWidget *parent) : QWidget(parent)
{
    m_engineView = new QWebEngineView(this);
    auto *page = new NavigationPolicyPage(this, m_engineView);
    // A failed load is the delegate's to explain; the engine's own error
    // page would also be reported as a second, successful load.
    page->settings()->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
    m_engineView->setPage(page);
    m_engineView->setGeometry(rect());
    connect(page, &QWebEnginePage::loadingChanged, this,
            [this](const QWebEngineLoadingInfo &info) { loadingChanged(info); });
}

WebView::~WebView()
{
    if (m_timeout)
        m_timeout->invalidate();
    m_delegate = nullptr;
}

void WebView::load(const QUrl &url, URLRequestCachePolicy cachePolicy, double timeoutSeconds)
{
    endLoad();
    QWebEngineHttpRequest request(url);
    if (cachePolicy == URLRequestCachePolicy::ReloadIgnoringLocalCacheData) {
        request.setHeader(QByteArrayLiteral("Cache-Control"), QByteArrayLiteral("no-cache"));
        request.setHeader(QByteArrayLiteral("Pragma"), QByteArrayLiteral("no-cache"));
    }
    m_loading = true;
    if (timeoutSeconds > 0) {
        QPointer<WebView> self(this);
        m_timeout = Clock::current().scheduleTimer(timeoutSeconds, false, [self] {
            if (self)
                self->timedOut();
        });
    }
    m_engineView->page()->load(request);
}

void WebView::stopLoading()
{
    endLoad();
    m_engineView->page()->triggerAction(QWebEnginePage::Stop);
}

QUrl WebView::url() const
{
    return m_engineView->page()->url();
}

void WebView::endLoad()
{
    m_loading = false;
    if (m_timeout) {
        m_timeout->invalidate();
        m_timeout.reset();
    }
}

NavigationActionPolicy WebView::decidePolicy(const NavigationAction &action)
{
    return m_delegate ? m_delegate->decidePolicyForNavigationAction(*this, action)
                      : NavigationActionPolicy::Allow;
}

void WebView::loadingChanged(const QWebEngineLoadingInfo &info)
{
    // A stopped load was either dropped for a newer one or stopped by us
    // (time-out, stopLoading): neither is reported.
    if (!m_loading || info.status() == QWebEngineLoadingInfo::LoadStartedStatus
        || info.status() == QWebEngineLoadingInfo::LoadStoppedStatus)
        return;
    endLoad();
    if (!m_delegate)
        return;
    if (info.status() == QWebEngineLoadingInfo::LoadSucceededStatus
        || info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain) {
        m_delegate->didFinishNavigation(*this);
        return;
    }
    m_delegate->didFailNavigation(*this, Error::make(errorDomainName(info.errorDomain()), info.errorCode(),
                                                     info.errorString()));
}

void WebView::timedOut()
{
    if (!m_loading)
        return;
    stopLoading();
    if (m_delegate)
        m_delegate->didFailNavigation(*this, Error::make(kWebViewErrorDomain, kWebViewErrorTimedOut,
                                                         QStringLiteral("The request timed out.")));
}

void WebView::setResizesWithParent(bool resizes)
{
    if (resizes == m_resizesWithParent)
        return;
    m_resizesWithParent = resizes;
    if (QWidget *parent = parentWidget()) {
        if (resizes) {
            parent->installEventFilter(this);
            followParent();
        } else {
            parent->removeEventFilter(this);
        }
    }
}

void WebView::followParent()
{
    if (QWidget *parent = parentWidget())
        setGeometry(parent->rect());
}

bool WebView::eventFilter(QObject *watched, QEvent *event)
{
    if (m_resizesWithParent && watched == parentWidget() && event->type() == QEvent::Resize)
        followParent();
    return QWidget::eventFilter(watched, event);
}

void WebView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_engineView->setGeometry(rect());
}

} // namespace platform::web
