/*
 * Shows the page engine's widget inside a plain widget and passes what the engine reports on to
 * the delegate. Calls go down through m_engine, which is null when the engine could not be loaded;
 * reports come back through the WebEngineClient overrides. m_loading decides whether the end of a
 * load is told: load() sets it, endLoad() clears it along with the timer, and loadEnded() and
 * timedOut() report only while it is set. Separately, the event filter records the time of the
 * user's input in m_userActionAt, and takeUserAction() uses it up when a navigation or new window
 * is decided.
 */
#include "platform/web/WebView.h"

#include "platform/foundation/AppFolders.h"
#include "platform/network/TlsTrust.h"
#include "platform/web/WebEngineErrors.h"
#include "platform/web/WebEngineLoader.h"

#include <QChildEvent>
#include <QEvent>
#include <QKeyEvent>
#include <QMetaObject>
#include <QMutex>
#include <QPointer>
#include <QWidget>

namespace platform::web {

namespace {

QMutex g_schemesMutex;
QStringList g_callbackSchemes;

} // namespace

void WebView::registerCallbackScheme(const QString &scheme)
{
    QMutexLocker lock(&g_schemesMutex);
    // Lower case makes "MyApp" and "myapp" one entry, since the list compares by exact case.
    const QString name = scheme.toLower();
    if (!name.isEmpty() && !g_callbackSchemes.contains(name))
        g_callbackSchemes.append(name);
}

QStringList WebView::registeredCallbackSchemes()
{
    QMutexLocker lock(&g_schemesMutex);
    // The copy is made under the lock, so the caller can walk it without holding the mutex.
    return g_callbackSchemes;
}

WebView::WebView(QWidget *parent, const WebViewConfiguration &configuration) : QWidget(parent)
{
    if (CreateWebEnginePage create = webEnginePageFactory()) {
        WebEnginePageOptions options;
        options.ephemeralProfile = configuration.ephemeralProfile;
        if (!configuration.ephemeralProfile && !configuration.persistentProfileName.isEmpty()) {
            const QString path = AppFolders::library() + QStringLiteral("/WebProfiles/")
                + configuration.persistentProfileName;
            // Without its own folder the profile would land in the engine's
            // default place, shared with nothing we control: fall back to an
            // off-the-record profile instead.
            if (AppFolders::ensureFolder(path)) {
                options.persistentProfileName = configuration.persistentProfileName;
                options.persistentProfilePath = path;
            } else {
                options.ephemeralProfile = true;
            }
        }
        // A snapshot: a scheme registered after this point is not among this view's options.
        options.callbackSchemes = registeredCallbackSchemes();
        for (const QSslCertificate &certificate : TlsTrust::additionalCaCertificates())
            options.additionalCaCertificatesPem.append(certificate.toPem());
        options.scriptsMayOpenWindows = configuration.scriptsMayOpenWindows;
        // No delegate can be set yet, so a navigation the engine asks about during creation is
        // allowed.
        m_engine.reset(create(this, this, options));
        m_engine->widget()->setGeometry(rect());
        watchUserInput(m_engine->widget());
    }
}

WebView::~WebView()
{
    // Quiets the view before the engine goes: with m_loading false loadEnded() returns at once,
    // and without a delegate the other reports reach nobody.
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
    // Cancels the earlier load's timer, which would otherwise fire during the new load and end it
    // too soon.
    endLoad();
    m_loading = true;
    if (!m_engine) {
        // Reported from the event loop, as an engine would.
        QMetaObject::invokeMethod(
            this,
            [this] {
                // The load may have been stopped since it was queued. Two loads in a row queue two
                // of these: the first reports and clears m_loading, and the second finds it false,
                // so one failure is told.
                if (!m_loading)
                    return;
                loadEnded(Error::make(kWebViewErrorDomain, kWebViewErrorEngineUnavailable,
                                      QStringLiteral("The web engine is not available.")));
            },
            Qt::QueuedConnection);
        return;
    }
    // Zero or a negative value means the load has no time limit.
    if (timeoutSeconds > 0) {
        QPointer<WebView> self(this);
        m_timeout = Clock::current().scheduleTimer(timeoutSeconds, false, [self] {
            if (self)
                self->timedOut();
        });
    }
    m_engine->load(url, cachePolicy == URLRequestCachePolicy::ReloadIgnoringLocalCacheData);
}

void WebView::deleteCookies(const QStringList &names, std::function<void()> done)
{
    // `done` is dropped when the view is gone by then, so a caller must not count on it for its
    // own clean-up.
    QPointer<WebView> self(this);
    auto finish = [self, done = std::move(done)] {
        if (self && done)
            done();
    };
    if (!m_engine) {
        QMetaObject::invokeMethod(this, finish, Qt::QueuedConnection);
        return;
    }
    m_engine->deleteCookies(names, std::move(finish));
}

void WebView::stopLoading()
{
    // Comes before the engine's stop(), so that an end reported in answer to it finds m_loading
    // false. mainFrameNavigationEnded() does not look at m_loading and still tells the delegate.
    endLoad();
    if (m_engine)
        m_engine->stop();
}

QUrl WebView::url() const
{
    return m_engine ? m_engine->url() : QUrl();
}

bool WebView::canGoBack() const
{
    return m_engine && m_engine->canGoBack();
}

bool WebView::canGoForward() const
{
    return m_engine && m_engine->canGoForward();
}

void WebView::goBack()
{
    if (m_engine)
        m_engine->goBack();
}

void WebView::goForward()
{
    if (m_engine)
        m_engine->goForward();
}

void WebView::reload()
{
    if (m_engine)
        m_engine->reload();
}

void WebView::mainFrameNavigationStarted()
{
    if (m_delegate)
        m_delegate->didStartProvisionalNavigation(*this);
}

void WebView::mainFrameNavigationEnded(const std::optional<Error> &error)
{
    // Done ahead of the delegate check: the title may have changed with the page, and screen
    // readers need it with or without a delegate.
    nameSurface();
    if (!m_delegate)
        return;
    if (error)
        m_delegate->didFailMainFrameNavigation(*this, describedEngineError(*error));
    else
        m_delegate->didFinishMainFrameNavigation(*this);
}

void WebView::progressChanged(double progress)
{
    // Stored first, so a delegate that reads estimatedProgress() during the call sees the new
    // value.
    m_progress = progress;
    if (m_delegate)
        m_delegate->didChangeEstimatedProgress(*this, progress);
}

void WebView::backForwardStateChanged()
{
    if (m_delegate)
        m_delegate->didChangeBackForwardState(*this);
}

void WebView::newWindowRequested(const NavigationAction &action)
{
    NavigationAction told = action;
    // Passing true uses the input up, so one click vouches for one window and a second request
    // straight after it is told as not user-initiated.
    told.userInitiated = takeUserAction(true);
    if (m_delegate)
        m_delegate->didRequestNewWindow(*this, told);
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
    NavigationAction told = action;
    // Replaces whatever the engine put in the field. A sub-frame's navigation reads the input
    // without using it up, so an embedded frame cannot take the click from the main-frame
    // navigation it leads to.
    told.userInitiated = takeUserAction(action.isMainFrame);
    return m_delegate ? m_delegate->decidePolicyForNavigationAction(*this, told)
                      : NavigationActionPolicy::Allow;
}

// The engine's own widgets (the page's surface is made with the first page,
// and again after a renderer crash) are watched as they come.
void WebView::watchUserInput(QObject *object)
{
    // Installing the same filter twice is harmless: Qt keeps one entry per filter object, so a
    // widget met both here and through ChildAdded is still filtered once.
    object->installEventFilter(this);
    for (QObject *child : object->children()) {
        if (child->isWidgetType())
            watchUserInput(child);
    }
}

// Screen readers meet the page's surface (the engine's widget the focus
// goes to) by the page's title, else by the view's own name.
void WebView::nameSurface()
{
    if (!m_engine)
        return;
    QWidget *engine = m_engine->widget();
    const QString title = engine->property("title").toString().trimmed();
    // A missing or blank title gives an empty string, which selects the view's own name.
    const QString name = title.isEmpty() ? accessibleName().trimmed() : title;
    engine->setAccessibleName(name);
    for (QWidget *part : engine->findChildren<QWidget *>())
        part->setAccessibleName(name);
}

// With a click at 100.0, a sub-frame action at 102.0 gets true and leaves the input in place, a
// main-frame one at 104.0 gets true and clears it, and another at 104.5 gets false. The limit is
// inclusive: 105.0 still counts, 105.1 does not, and an expired input is cleared whichever frame
// asks.
bool WebView::takeUserAction(bool isMainFrame)
{
    if (!m_userActionAt)
        return false;
    const bool recent = Clock::current().now() - *m_userActionAt <= kUserActionSeconds;
    if (isMainFrame || !recent)
        m_userActionAt.reset();
    return recent;
}

void WebView::loadEnded(const std::optional<Error> &error)
{
    // A load that was dropped for a newer one or stopped by us (time-out,
    // stopLoading) is not reported.
    if (!m_loading)
        return;
    // Must precede the delegate call: a delegate may start the next load from its callback, and
    // ending the load afterwards would cancel that one.
    endLoad();
    if (!m_delegate)
        return;
    if (error)
        m_delegate->didFailNavigation(*this, describedEngineError(*error));
    else
        m_delegate->didFinishNavigation(*this);
}

void WebView::timedOut()
{
    if (!m_loading)
        return;
    // Clears m_loading before the delegate hears of the time-out, so the engine's own report of
    // the stopped load is not told as a second failure.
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
            // Applied at once, as the filter acts only on the parent's next resize.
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
    // The parent is filtered only for its size; a click or key press there is not input to the
    // page and must not count as a user action.
    if (watched != parentWidget()) {
        switch (event->type()) {
        case QEvent::ChildAdded:
            if (QObject *child = static_cast<QChildEvent *>(event)->child(); child && child->isWidgetType()) {
                // Covers widgets the engine adds later, with the children they already have; input
                // on an unwatched surface would go unnoticed.
                watchUserInput(child);
                // Once the new widget is whole.
                QMetaObject::invokeMethod(this, [this] { nameSurface(); }, Qt::QueuedConnection);
            }
            break;
        case QEvent::MouseButtonPress:
        // The release counts too, since a link is followed on release: pressed at 100 and let go
        // at 108, the click still has its full five seconds.
        case QEvent::MouseButtonRelease:
        case QEvent::TouchBegin:
            m_userActionAt = Clock::current().now();
            break;
        case QEvent::KeyPress:
            // A key held down repeats by itself; counting the repeats would keep renewing the user
            // action for as long as it is held.
            if (!static_cast<QKeyEvent *>(event)->isAutoRepeat())
                m_userActionAt = Clock::current().now();
            break;
        default:
            break;
        }
    }
    // The base returns false, so watched events still reach the engine's widgets.
    return QWidget::eventFilter(watched, event);
}

void WebView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The engine's widget is in no layout, so its size is set by hand here; without an engine
    // there is nothing to size.
    if (m_engine)
        m_engine->widget()->setGeometry(rect());
}

} // namespace platform::web
