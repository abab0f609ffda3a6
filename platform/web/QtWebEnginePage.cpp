// The web engine module: WebView's pages over Qt WebEngine. Built as a
// module that only WebEngineLoader loads, so the engine's libraries are
// mapped when the first web page opens, not at program start.
#include "platform/web/WebEnginePage.h"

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

// Puts every navigation to the client.
class NavigationPolicyPage : public QWebEnginePage
{
public:
    NavigationPolicyPage(WebEngineClient *client, QObject *parent) : QWebEnginePage(parent), m_client(client) {}

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override
    {
        const NavigationAction action{url, navigationTypeOf(type), isMainFrame};
        return m_client->decideNavigation(action) == NavigationActionPolicy::Allow;
    }

private:
    WebEngineClient *m_client;
};

class QtWebEnginePage : public WebEnginePage
{
public:
    QtWebEnginePage(QWidget *parent, WebEngineClient *client)
    {
        m_view = new QWebEngineView(parent);
        auto *page = new NavigationPolicyPage(client, m_view);
        // A failed load is the client's to explain; the engine's own error
        // page would also be reported as a second, successful load.
        page->settings()->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
        m_view->setPage(page);
        QObject::connect(page, &QWebEnginePage::loadingChanged, m_view, [client](const QWebEngineLoadingInfo &info) {
            if (info.status() == QWebEngineLoadingInfo::LoadStartedStatus
                || info.status() == QWebEngineLoadingInfo::LoadStoppedStatus)
                return;
            if (info.status() == QWebEngineLoadingInfo::LoadSucceededStatus
                || info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain) {
                client->loadEnded(std::nullopt);
                return;
            }
            client->loadEnded(Error::make(errorDomainName(info.errorDomain()), info.errorCode(), info.errorString()));
        });
    }

    QWidget *widget() const override { return m_view; }
    QWebEngineView *view() const override { return m_view; }

    void load(const QUrl &url, bool bypassCache) override
    {
        QWebEngineHttpRequest request(url);
        if (bypassCache) {
            request.setHeader(QByteArrayLiteral("Cache-Control"), QByteArrayLiteral("no-cache"));
            request.setHeader(QByteArrayLiteral("Pragma"), QByteArrayLiteral("no-cache"));
        }
        m_view->page()->load(request);
    }

    void stop() override { m_view->page()->triggerAction(QWebEnginePage::Stop); }

    QUrl url() const override { return m_view->page()->url(); }

private:
    // Owned by the parent widget, like every child widget.
    QWebEngineView *m_view;
};

} // namespace

} // namespace platform::web

extern "C" Q_DECL_EXPORT platform::web::WebEnginePage *kova_create_web_engine_page(QWidget *parent,
                                                                                 platform::web::WebEngineClient *client)
{
    return new platform::web::QtWebEnginePage(parent, client);
}
