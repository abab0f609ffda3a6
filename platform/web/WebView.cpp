#include "platform/web/WebView.h"

#include "platform/web/WebEngineLoader.h"

#include <QEvent>
#include <QMetaObject>
#include <QPointer>
#include <QWidget>

namespace platform::web {

WebView::WebView(QWidget *parent) : QWidget(parent)
{
    if (CreateWebEnginePage create = webEnginePageFactory()) {
        m_engine.reset(create(this, this));
        m_engine->widget()->setGeometry(rect());
    }
}

WebView::~WebView()
{
    endLoad();
    m_delegate = nullptr;
    // The engine's view goes first, while this view is whole: it may still
    // report on its way out.
    if (m_engine)
        delete m_engine->widget();
}

QWebEngineView *WebView::engineView() const
{
    return m_engine ? m_engine->view() : nullptr;
}

void WebView::load(const QUrl &url, URLRequestCachePolicy cachePolicy, double timeoutSeconds)
{
    endLoad();
    m_loading = true;
    if (!m_engine) {
        // Reported from the event loop, as an engine would.
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (!m_loading)
                    return;
                loadEnded(Error::make(kWebViewErrorDomain, kWebViewErrorEngineUnavailable,
                                      QStringLiteral("The web engine is not available.")));
            },
            Qt::QueuedConnection);
        return;
    }
    if (timeoutSeconds > 0) {
        QPointer<WebView> self(this);
        m_timeout = Clock::current().scheduleTimer(timeoutSeconds, false, [self] {
            if (self)
                self->timedOut();
        });
    }
    m_engine->load(url, cachePolicy == URLRequestCachePolicy::ReloadIgnoringLocalCacheData);
}

void WebView::stopLoading()
{
    endLoad();
    if (m_engine)
        m_engine->stop();
}

QUrl WebView::url() const
{
    return m_engine ? m_engine->url() : QUrl();
}

void WebView::endLoad()
{
    m_loading = false;
    if (m_timeout) {
        m_timeout->invalidate();
        m_timeout.reset();
    }
}

NavigationActionPolicy WebView::decideNavigation(const NavigationAction &action)
{
    return m_delegate ? m_delegate->decidePolicyForNavigationAction(*this, action)
                      : NavigationActionPolicy::Allow;
}

void WebView::loadEnded(const std::optional<Error> &error)
{
    // A load that was dropped for a newer one or stopped by us (time-out,
    // stopLoading) is not reported.
    if (!m_loading)
        return;
    endLoad();
    if (!m_delegate)
        return;
    if (error)
        m_delegate->didFailNavigation(*this, *error);
    else
        m_delegate->didFinishNavigation(*this);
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
    if (m_engine)
        m_engine->widget()->setGeometry(rect());
}

} // namespace platform::web
