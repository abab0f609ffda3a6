/*
 * Opens an event's registration page in a web view and follows it through to a confirmation. The
 * first appearance starts the cookie deletion and a timer side by side, and whichever ends first
 * loads the tagged address. From then on the web view's delegate calls drive the screen: a start
 * shows the spinner, while a finish or a failure stops it and refreshes the back and forward
 * buttons. A failure may also bring up the retry view, and a finished page is checked against the
 * known confirmation paths and logged on a match.
 */
#include "app/features/events/registration/RegistrationViewController.h"

#include "app/services/EventLogger.h"
#include "app/screenkit/shell/ImageGlobal.h"
#include "platform/app/Application.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/StoryboardRegistry.h"
#include "platform/views/ActivityIndicatorView.h"
#include "platform/views/Button.h"
#include "platform/web/WebView.h"

#include <QPainter>
#include <QtDebug>

namespace {

constexpr double kRegistrationLoadTimeoutSeconds = 60;

// The registration systems, in the order their confirmation paths are tried.
struct RegistrationSystem
{
    // Searched for anywhere in the full address, so it may reach into the query, as the first two
    // entries do.
    const char *path;
    const char *name;
};
// The order matters: the last path is also contained in the first two, so placed earlier it would
// claim their confirmations.
constexpr RegistrationSystem kRegistrationSystems[] = {
    {"/register/confirmation.cfm?orderId", "Palumet"},
    {"/page/confirmation.htm?event_id", "Ostrevan"},
    {"/confirmation", "Sirvane"},
};

// The host is required as well, so an address with the right scheme but nothing behind it is
// refused.
bool isWebAddress(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        && !url.host().isEmpty();
}

// The package image with its opacity lowered, for a disabled button.
platform::ui::Image faded(const platform::ui::Image &image)
{
    if (image.isNull())
        return image;
    // The copy has the same pixel size and is returned with the same scale, so the disabled
    // picture is drawn as large as the normal one.
    QImage bitmap(image.bitmap().size(), QImage::Format_ARGB32_Premultiplied);
    bitmap.fill(Qt::transparent);
    QPainter painter(&bitmap);
    painter.setOpacity(0.35);
    painter.drawImage(0, 0, image.bitmap());
    // Painting has to end before the bitmap is handed on.
    painter.end();
    return platform::ui::Image(bitmap, image.scale());
}

} // namespace

void RegistrationViewController::registerInStoryboard()
{
    // The factory makes a new controller on each call, so no page or load state carries over from
    // an earlier visit.
    platform::ui::StoryboardRegistry::shared().registerController(
        kNibName, kNibName, [] { return std::make_shared<RegistrationViewController>(); });
}

QUrl RegistrationViewController::trackedRegistrationUrl(const QString &address)
{
    const QString trimmed = address.trimmed();
    if (!isWebAddress(QUrl(trimmed, QUrl::StrictMode)))
        return QUrl();
    // The tag must go before the fragment, since browsers do not send what follows the hash to the
    // server. "/reg?x=1#top" becomes "/reg?x=1&int=61-11#top", and "/reg" becomes
    // "/reg?int=61-11".
    const qsizetype hash = trimmed.indexOf(QLatin1Char('#'));
    const QString base = hash < 0 ? trimmed : trimmed.left(hash);
    const QString fragment = hash < 0 ? QString() : trimmed.mid(hash);
    const QChar separator = base.contains(QLatin1Char('?')) ? QLatin1Char('&') : QLatin1Char('?');
    const QUrl tracked(base + separator + kTrackingTag + fragment, QUrl::TolerantMode);
    // The joined text is parsed anew, so it is checked again; callers get either a loadable
    // address or an empty one.
    return isWebAddress(tracked) ? tracked : QUrl();
}

QString RegistrationViewController::registrationSystemForAddress(const QString &address)
{
    // "/event/confirmation?id=3" misses the first two entries and matches the third.
    for (const RegistrationSystem &system : kRegistrationSystems) {
        if (address.contains(QLatin1String(system.path), Qt::CaseSensitive))
            return QString::fromLatin1(system.name);
    }
    return QString();
}

bool RegistrationViewController::allowsMainFrameNavigationTo(const QUrl &url)
{
    return isWebAddress(url);
}

RegistrationViewController::RegistrationViewController() = default;

RegistrationViewController::~RegistrationViewController()
{
    // Stops a time-out that is still pending when the screen closes during the cookie deletion.
    if (m_cookieDeletionTimeout)
        m_cookieDeletionTimeout->invalidate();
    if (m_registrationWebView)
        m_registrationWebView->setNavigationDelegate(nullptr);
    // The indicator belongs to the whole application; closing the screen in mid-load would
    // otherwise leave it on.
    platform::Application::shared().setNetworkActivityIndicatorVisible(false);
}

void RegistrationViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    view()->setStyleSheet(QStringLiteral("background: white;"));
    // Spinner and web view must both exist before the first layout, which uses them without a
    // check.
    m_spinner = new platform::ui::ActivityIndicatorView(platform::ui::ActivityIndicatorView::Style::Gray, view());
    initWebView();
    setupBrowserNavButtons();
}

void RegistrationViewController::initWebView()
{
    platform::web::WebViewConfiguration configuration;
    // Cookies in a persistent profile outlast the screen, which is why startLoading() has old ones
    // to delete.
    configuration.persistentProfileName = kWebProfileName;
    m_registrationWebView = new platform::web::WebView(view(), configuration);
    m_registrationWebView->setNavigationDelegate(this);
    // Read out while the page has no title of its own.
    m_registrationWebView->setAccessibleName(QStringLiteral("Registration"));
    // Behind every other view of the screen (the spinner).
    m_registrationWebView->lower();
    m_registrationWebView->show();
}

void RegistrationViewController::setupBrowserNavButtons()
{
    auto *container = new QWidget;
    // The buttons span 10 to 30 and 60 to 80, so the second ends exactly at the container's edge.
    container->setFixedSize(80, 30);
    auto makeButton = [container](const QString &resource, int x, const QString &name) {
        auto *button = new platform::ui::Button(container);
        button->setAccessibleName(name);
        button->setGeometry(x, 5, 20, 20);
        const platform::ui::Image image = ImageGlobal::imageFromResource(resource);
        button->setBackgroundImage(image);
        button->setBackgroundImage(faded(image), platform::ui::ControlStateDisabled);
        button->setTitleColor(QColor::fromRgbF(0.369f, 0.533f, 0.682f, 1), platform::ui::ControlStateDisabled);
        // There is no history yet; setNavButtonsState() enables the button once a navigation has
        // ended and the page can move that way.
        button->setEnabled(false);
        return button;
    };
    m_backButton = makeButton(QStringLiteral("assets/img/movaraMobile/backButton"), 10, QStringLiteral("Go Back"));
    m_forwardButton =
        makeButton(QStringLiteral("assets/img/movaraMobile/forwardButton"), 60, QStringLiteral("Go Forward"));
    QObject::connect(m_backButton, &QAbstractButton::clicked, this, [this] { goBack(); });
    QObject::connect(m_forwardButton, &QAbstractButton::clicked, this, [this] { goForward(); });
    navigationItem().setRightBarButtonItem(platform::ui::BarButtonItem::withCustomView(container));
}

void RegistrationViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    if (auto *navigation = navigationController())
        navigation->setNavigationBarHidden(false, animated);
    // Once: coming back (from a page pushed over this one) keeps the page
    // and what the user typed into it.
    if (m_loadStarted)
        return;
    // Set even if the address then proves unusable, so registrationUrl has to be in place before
    // the first appearance.
    m_loadStarted = true;
    startLoading();
}

void RegistrationViewController::startLoading()
{
    const QUrl url = trackedRegistrationUrl(m_registrationUrl);
    // A refused address starts neither the spinner nor the cookie deletion.
    if (url.isEmpty())
        return;
    m_spinner->startAnimating();
    // The registration sites switch to their mobile or browser variants by
    // these cookies of an earlier visit; the page must open without them.
    // A cookie store that never confirms must not keep the page from
    // opening: after the time-out it loads anyway.
    QPointer<RegistrationViewController> self(this);
    // The timer must be stored before the deletion is asked for: loadRegistrationPage() reads a
    // missing timer as a page already on its way, and would ignore a deletion confirmed at once.
    m_cookieDeletionTimeout =
        platform::Clock::current().scheduleTimer(kCookieDeletionTimeoutSeconds, false, [self, url] {
            if (self)
                self->loadRegistrationPage(url);
        });
    m_registrationWebView->deleteCookies({QStringLiteral("stop_mobi"), QStringLiteral("mdr_browser")}, [self, url] {
        if (self)
            self->loadRegistrationPage(url);
    });
}

void RegistrationViewController::loadRegistrationPage(const QUrl &url)
{
    // The first of the deletion and its time-out loads; the other finds
    // the page on its way.
    if (!m_cookieDeletionTimeout)
        return;
    // Clearing the timer marks the load as begun. A deletion confirmed after 1 second loads and
    // cancels the time-out; one confirmed after 7 finds that the time-out loaded at 5, and returns
    // above.
    m_cookieDeletionTimeout->invalidate();
    m_cookieDeletionTimeout.reset();
    // The first opening accepts a cached copy; the retry in showFailureView() asks for a fresh
    // one.
    m_registrationWebView->load(url, platform::web::URLRequestCachePolicy::ReturnCacheDataElseLoad,
                                kRegistrationLoadTimeoutSeconds);
}

void RegistrationViewController::viewDidLayoutSubviews()
{
    ViewController::viewDidLayoutSubviews();
    // The page fills the screen below a bar it would otherwise run under
    // (a translucent one), as the phone's web view insets its content.
    int top = 0;
    // With a hidden or opaque bar, top stays 0. Otherwise the bar's lower edge is mapped through
    // global coordinates into this view: an edge 64 below the view's top puts the page at 64 and
    // takes 64 off its height. An edge above the view counts as 0.
    if (auto *navigation = navigationController(); navigation && !navigation->isNavigationBarHidden()) {
        platform::ui::NavigationBar *bar = navigation->navigationBar();
        if (bar && bar->isVisible() && bar->isTranslucent())
            top = qMax(0, view()->mapFromGlobal(bar->mapToGlobal(QPoint(0, bar->height()))).y());
    }
    m_registrationWebView->setGeometry(0, top, view()->width(), view()->height() - top);
    const QSize size = m_spinner->sizeHint();
    // Centred in the whole view, not in the part below the bar.
    m_spinner->setGeometry((view()->width() - size.width()) / 2, (view()->height() - size.height()) / 2,
                           size.width(), size.height());
    if (m_failureView)
        m_failureView->setGeometry(m_registrationWebView->geometry());
}

void RegistrationViewController::showFailureView(const QUrl &failed)
{
    // Stored on each failure, because the retry block is set only once and reads the address when
    // it is tapped.
    m_failedUrl = failed;
    if (!m_failureView) {
        m_failureView = new RetryMessageView(view());
        m_failureView->setMessage(kNotReachedMessage);
        m_failureView->setRetryBlock([this] {
            m_failureView->hide();
            // Started here so that the tap shows an effect at once, before the web view reports
            // the new navigation.
            m_spinner->startAnimating();
            m_registrationWebView->load(m_failedUrl, platform::web::URLRequestCachePolicy::ReloadIgnoringLocalCacheData,
                                        kRegistrationLoadTimeoutSeconds);
        });
    }
    m_failureView->setGeometry(m_registrationWebView->geometry());
    m_failureView->show();
    // Over the page, under the spinner.
    m_failureView->stackUnder(m_spinner);
}

void RegistrationViewController::goBack()
{
    if (m_registrationWebView)
        m_registrationWebView->goBack();
}

void RegistrationViewController::goForward()
{
    if (m_registrationWebView)
        m_registrationWebView->goForward();
}

void RegistrationViewController::setNavButtonsState()
{
    if (!m_registrationWebView)
        return;
    // Asked of the web view each time instead of being tracked here, so the buttons follow its
    // real history.
    if (m_backButton)
        m_backButton->setEnabled(m_registrationWebView->canGoBack());
    if (m_forwardButton)
        m_forwardButton->setEnabled(m_registrationWebView->canGoForward());
}

void RegistrationViewController::stopLoadingIndicators()
{
    m_spinner->stopAnimating();
    platform::Application::shared().setNetworkActivityIndicatorVisible(false);
}

platform::web::NavigationActionPolicy RegistrationViewController::decidePolicyForNavigationAction(
    platform::web::WebView &, const platform::web::NavigationAction &action)
{
    // A page may not take the main frame to a script, a file, inline data
    // or an app's scheme.
    if (action.isMainFrame && !allowsMainFrameNavigationTo(action.url))
        return platform::web::NavigationActionPolicy::Cancel;
    // The address rule holds for the main frame alone; frames inside the page may load other
    // schemes.
    return platform::web::NavigationActionPolicy::Allow;
}

void RegistrationViewController::didStartProvisionalNavigation(platform::web::WebView &)
{
    // Runs for links followed within the page too, not just for the first load.
    m_spinner->startAnimating();
    platform::Application::shared().setNetworkActivityIndicatorVisible(true);
}

void RegistrationViewController::didFailMainFrameNavigation(platform::web::WebView &webView, const platform::Error &error)
{
    qWarning("%s:%d FAILED WEB CALL: %s", __func__, __LINE__, qPrintable(error.description));
    stopLoadingIndicators();
    setNavButtonsState();
    // A navigation stopped or replaced by another is no failure to show.
    if (error.domain == platform::web::kWebViewErrorDomain
        && error.code == platform::web::kWebViewErrorFrameLoadInterrupted)
        return;
    // A first load that fails may leave the web view without an address, or on one that is not
    // http(s). The retry then goes back to the tagged registration address; otherwise it repeats
    // the page the user was on.
    const QUrl failed = webView.url();
    showFailureView(failed.isEmpty() || !allowsMainFrameNavigationTo(failed) ? trackedRegistrationUrl(m_registrationUrl)
                                                                             : failed);
}

void RegistrationViewController::didFinishMainFrameNavigation(platform::web::WebView &webView)
{
    stopLoadingIndicators();
    // A retry hides this view itself; this covers a page that finishes by another way, such as the
    // back button.
    if (m_failureView)
        m_failureView->hide();
    setNavButtonsState();
    // The full address is passed, query included, because two of the known paths end in a query
    // name.
    const QString system = registrationSystemForAddress(webView.url().toString());
    if (!system.isEmpty())
        EventLogger::logEvent(QStringLiteral("REGISTRATION_COMPLETED"), {{QStringLiteral("RegSystem"), system}});
}
