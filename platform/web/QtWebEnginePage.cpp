// The web engine module: WebView's pages over Qt WebEngine. Built as a
// module that only WebEngineLoader loads, so the engine's libraries are
// mapped when the first web page opens, not at program start.
#include "platform/web/WebEnginePage.h"

#include <QCoreApplication>
#include <QHash>
#include <QNetworkCookie>
#include <QPointer>
#include <QSslCertificate>
#include <QWebEngineCertificateError>
#include <QWebEngineCookieStore>
#include <QWebEngineDownloadRequest>
#include <QWebEngineHistory>
#include <QWebEngineHttpRequest>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <memory>

namespace platform::web {

namespace {

// The view's own error domain and the interrupted-load code (WebView.h is
// not included here: the module crosses only WebEnginePage.h).
QString kWebViewErrorDomainName()
{
    return QStringLiteral("web view");
}
constexpr int kFrameLoadInterrupted = 102;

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

// Schemes a page may load from: the web's own, and the registered callback
// schemes (which reach the policy and are refused there or by their
// handler). Anything else would be handed to the desktop: refused.
bool isLoadableScheme(const QString &scheme, const QStringList &callbackSchemes)
{
    static const QStringList web{QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("about"),
                                 QStringLiteral("data"), QStringLiteral("blob")};
    const QString lower = scheme.toLower();
    return web.contains(lower) || callbackSchemes.contains(lower);
}

// Registers the callback schemes before the engine makes its first page; the
// engine ignores registrations after that.
void registerSchemes(const QStringList &schemes)
{
    static QStringList registered;
    for (const QString &name : schemes) {
        if (registered.contains(name) || QWebEngineUrlScheme::schemeByName(name.toLatin1()).name() == name.toLatin1())
            continue;
        QWebEngineUrlScheme scheme(name.toLatin1());
        scheme.setSyntax(QWebEngineUrlScheme::Syntax::Path);
        scheme.setFlags(QWebEngineUrlScheme::SecureScheme);
        QWebEngineUrlScheme::registerScheme(scheme);
        registered.append(name);
    }
}

// Serves nothing: a callback navigation is decided (and cancelled) by the
// policy before any request is made; should one get through, it fails.
class RefusingSchemeHandler : public QWebEngineUrlSchemeHandler
{
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;
    void requestStarted(QWebEngineUrlRequestJob *job) override { job->fail(QWebEngineUrlRequestJob::RequestDenied); }
};

// True when `chain` (leaf first) is signed link by link up to one of the
// `roots`: the tests' throw-away CAs. Host names are checked by the engine
// itself (a mismatch is another kind of error, never accepted here).
bool chainLeadsToRoot(const QList<QSslCertificate> &chain, const QList<QSslCertificate> &roots)
{
    if (chain.isEmpty() || roots.isEmpty())
        return false;
    auto x509 = [](const QSslCertificate &certificate) { return static_cast<X509 *>(certificate.handle()); };
    auto signedBy = [&](const QSslCertificate &subject, const QSslCertificate &issuer) {
        X509 *subjectCert = x509(subject);
        X509 *issuerCert = x509(issuer);
        if (!subjectCert || !issuerCert || X509_check_issued(issuerCert, subjectCert) != X509_V_OK)
            return false;
        EVP_PKEY *key = X509_get0_pubkey(issuerCert);
        return key && X509_verify(subjectCert, key) == 1;
    };
    for (int i = 0; i < chain.size(); ++i) {
        for (const QSslCertificate &root : roots) {
            if (chain.at(i) == root || signedBy(chain.at(i), root))
                return true;
        }
        if (i + 1 < chain.size() && !signedBy(chain.at(i), chain.at(i + 1)))
            return false;
    }
    return false;
}

// The cookies of one profile. The engine's store answers no question about
// what it holds: it only announces each cookie it adds (also those it loads
// from disk, when asked to) and each one it removes. So the tracker follows
// the store from the profile's first page on, and asks once for what earlier
// runs stored. A deletion asks again, sets a barrier cookie and starts when
// the store announces the barrier (the store serves its requests in order).
// It deletes the tracked cookies of the names and the barrier, and reports
// done once the store has announced each removal.
class CookieTracker : public QObject
{
public:
    explicit CookieTracker(QWebEngineCookieStore *store) : QObject(store), m_store(store)
    {
        connect(store, &QWebEngineCookieStore::cookieAdded, this, [this](const QNetworkCookie &cookie) { added(cookie); });
        connect(store, &QWebEngineCookieStore::cookieRemoved, this,
                [this](const QNetworkCookie &cookie) { removed(cookie); });
        store->loadAllCookies();
    }

    static CookieTracker *of(QWebEngineProfile *profile)
    {
        QWebEngineCookieStore *store = profile->cookieStore();
        // No meta-object of its own, so found by its C++ type.
        for (QObject *child : store->children()) {
            if (auto *tracker = dynamic_cast<CookieTracker *>(child))
                return tracker;
        }
        return new CookieTracker(store);
    }

    void deleteCookies(const QStringList &names, std::function<void()> done)
    {
        Deletion deletion{names, std::move(done), nextBarrierName(), {}, false};
        m_store->loadAllCookies();
        QNetworkCookie barrier(deletion.barrier.toLatin1(), QByteArrayLiteral("1"));
        m_store->setCookie(barrier, barrierOrigin());
        m_deletions.append(std::move(deletion));
    }

private:
    struct Deletion
    {
        QStringList names;
        std::function<void()> done;
        QString barrier;
        QList<QNetworkCookie> pending;
        bool started = false;
    };

    static QUrl barrierOrigin() { return QUrl(QStringLiteral("http://kova-cookie-barrier.invalid/")); }
    QString nextBarrierName() { return QStringLiteral("kova-cookie-barrier-%1").arg(++m_barriers); }

    void added(const QNetworkCookie &cookie)
    {
        const QString name = QString::fromLatin1(cookie.name());
        if (name.startsWith(QLatin1String("kova-cookie-barrier-"))) {
            for (Deletion &deletion : m_deletions) {
                if (!deletion.started && deletion.barrier == name)
                    start(deletion, cookie);
            }
            finishDone();
            return;
        }
        forget(cookie);
        m_cookies.append(cookie);
    }

    void removed(const QNetworkCookie &cookie)
    {
        forget(cookie);
        for (Deletion &deletion : m_deletions) {
            if (!deletion.started)
                continue;
            deletion.pending.removeIf([&](const QNetworkCookie &c) { return c.hasSameIdentifier(cookie); });
        }
        finishDone();
    }

    void forget(const QNetworkCookie &cookie)
    {
        m_cookies.removeIf([&](const QNetworkCookie &c) { return c.hasSameIdentifier(cookie); });
    }

    // The store has served what was asked before the barrier: delete the
    // named cookies known by now and the barrier itself, and wait for their
    // removals.
    void start(Deletion &deletion, const QNetworkCookie &barrier)
    {
        deletion.started = true;
        for (const QNetworkCookie &cookie : std::as_const(m_cookies)) {
            if (deletion.names.contains(QString::fromLatin1(cookie.name())))
                deletion.pending.append(cookie);
        }
        deletion.pending.append(barrier);
        for (const QNetworkCookie &cookie : std::as_const(deletion.pending))
            m_store->deleteCookie(cookie, cookie.name() == barrier.name() ? barrierOrigin() : QUrl());
    }

    void finishDone()
    {
        QList<std::function<void()>> ready;
        for (qsizetype i = 0; i < m_deletions.size();) {
            Deletion &deletion = m_deletions[i];
            if (deletion.started && deletion.pending.isEmpty()) {
                ready.append(std::move(deletion.done));
                m_deletions.removeAt(i);
            } else {
                ++i;
            }
        }
        for (auto &done : ready) {
            if (done)
                done();
        }
    }

    QWebEngineCookieStore *m_store;
    QList<QNetworkCookie> m_cookies;
    QList<Deletion> m_deletions;
    int m_barriers = 0;
};

// One disk-backed profile per name for the whole run: two profile objects
// on one storage folder would fight over its files. They are deleted just
// before the engine shuts down at exit (a post routine registered after the
// engine's own runs before it), once no page uses them any more.
QHash<QString, QWebEngineProfile *> &persistentProfiles()
{
    static QHash<QString, QWebEngineProfile *> profiles;
    return profiles;
}

// Pages alive per disk-backed profile.
QHash<QWebEngineProfile *, int> &persistentProfilePages()
{
    static QHash<QWebEngineProfile *, int> pages;
    return pages;
}

// A profile whose page is still alive at exit is left to the process's end:
// deleting it under a page would break the page.
void deletePersistentProfiles()
{
    for (QWebEngineProfile *profile : std::as_const(persistentProfiles())) {
        if (persistentProfilePages().value(profile) <= 0)
            delete profile;
    }
    persistentProfiles().clear();
}

QWebEngineProfile *persistentProfile(const QString &name, const QString &path)
{
    QWebEngineProfile *&profile = persistentProfiles()[name];
    if (!profile) {
        profile = new QWebEngineProfile(name);
        profile->setPersistentStoragePath(path);
        profile->setCachePath(path + QStringLiteral("/Cache"));
        profile->setPersistentCookiesPolicy(QWebEngineProfile::AllowPersistentCookies);
        // Tracked from the start: every cookie its pages set is announced.
        CookieTracker::of(profile);
        static bool cleanupRegistered = false;
        if (!cleanupRegistered) {
            cleanupRegistered = true;
            qAddPostRoutine(deletePersistentProfiles);
        }
    }
    return profile;
}

class PolicyPage;

// A stand-in for the window a link or script asked for: it reports the
// address the new window would load and is dropped; no window is shown.
class NewWindowCatcher : public QWebEnginePage
{
public:
    NewWindowCatcher(QWebEngineProfile *profile, WebEngineClient *client, QObject *parent)
        : QWebEnginePage(profile, parent), m_client(client) {}

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override
    {
        if (!m_reported && isMainFrame) {
            m_reported = true;
            m_client->newWindowRequested(NavigationAction{url, navigationTypeOf(type), true});
            deleteLater();
        }
        return false;
    }

private:
    WebEngineClient *m_client;
    bool m_reported = false;
};

// Puts every navigation to the client and keeps the page to itself: no
// permissions, no downloads, no console output, no other windows.
class PolicyPage : public QWebEnginePage
{
public:
    PolicyPage(QWebEngineProfile *profile, WebEngineClient *client, const WebEnginePageOptions &options,
               QObject *parent)
        : QWebEnginePage(profile, parent), m_client(client), m_callbackSchemes(options.callbackSchemes)
    {
        for (const QByteArray &pem : options.additionalCaCertificatesPem)
            m_trustedRoots.append(QSslCertificate::fromData(pem, QSsl::Pem));
        connect(this, &QWebEnginePage::featurePermissionRequested, this,
                [this](const QUrl &origin, Feature feature) {
                    setFeaturePermission(origin, feature, PermissionDeniedByUser);
                });
        connect(this, &QWebEnginePage::certificateError, this, [this](QWebEngineCertificateError error) {
            const bool authorityOnly = error.type() == QWebEngineCertificateError::CertificateAuthorityInvalid;
            if (authorityOnly && chainLeadsToRoot(error.certificateChain(), m_trustedRoots))
                error.acceptCertificate();
            else
                error.rejectCertificate();
        });
    }

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override
    {
        const NavigationAction action{url, navigationTypeOf(type), isMainFrame};
        const bool allowed = m_client->decideNavigation(action) == NavigationActionPolicy::Allow;
        return allowed && isLoadableScheme(url.scheme(), m_callbackSchemes);
    }

    QWebEnginePage *createWindow(WebWindowType) override { return new NewWindowCatcher(profile(), m_client, this); }

    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString &, int, const QString &) override {}

private:
    WebEngineClient *m_client;
    QStringList m_callbackSchemes;
    QList<QSslCertificate> m_trustedRoots;
};

Error interruptedError()
{
    return Error::make(kWebViewErrorDomainName(), kFrameLoadInterrupted,
                       QStringLiteral("Frame load interrupted"));
}

class QtWebEnginePage : public WebEnginePage
{
public:
    QtWebEnginePage(QWidget *parent, WebEngineClient *client, const WebEnginePageOptions &options)
    {
        registerSchemes(options.callbackSchemes);
        QWebEngineProfile *profile = QWebEngineProfile::defaultProfile();
        if (options.ephemeralProfile) {
            // No storage name: off the record, nothing written to disk.
            m_profile.reset(new QWebEngineProfile());
            profile = m_profile.get();
        } else if (!options.persistentProfileName.isEmpty()) {
            profile = persistentProfile(options.persistentProfileName, options.persistentProfilePath);
        }
        // Cookies are known only as the store announces them: track them
        // from the profile's first page on.
        CookieTracker::of(profile);
        for (const QString &scheme : options.callbackSchemes) {
            if (!profile->urlSchemeHandler(scheme.toLatin1()))
                profile->installUrlSchemeHandler(scheme.toLatin1(), new RefusingSchemeHandler(profile));
        }
        // Once per profile (the default and named ones serve many pages).
        if (!profile->property("kovaDownloadsRefused").toBool()) {
            profile->setProperty("kovaDownloadsRefused", true);
            QObject::connect(profile, &QWebEngineProfile::downloadRequested, profile,
                             [](QWebEngineDownloadRequest *download) { download->cancel(); });
        }

        m_view = new QWebEngineView(parent);
        auto *page = new PolicyPage(profile, client, options, m_view);
        // A failed load is the client's to explain; the engine's own error
        // page would also be reported as a second, successful load.
        page->settings()->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
        m_view->setPage(page);
        if (!options.ephemeralProfile && !options.persistentProfileName.isEmpty()) {
            ++persistentProfilePages()[profile];
            QObject::connect(page, &QObject::destroyed, [profile] { --persistentProfilePages()[profile]; });
        }
        QObject::connect(page, &QWebEnginePage::loadingChanged, m_view, [this, client](const QWebEngineLoadingInfo &info) {
            switch (info.status()) {
            case QWebEngineLoadingInfo::LoadStartedStatus:
                m_navigating = true;
                client->mainFrameNavigationStarted();
                break;
            case QWebEngineLoadingInfo::LoadStoppedStatus:
                endNavigation(client, interruptedError());
                break;
            case QWebEngineLoadingInfo::LoadSucceededStatus:
                endNavigation(client, std::nullopt);
                client->loadEnded(std::nullopt);
                break;
            case QWebEngineLoadingInfo::LoadFailedStatus:
                if (info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain) {
                    endNavigation(client, std::nullopt);
                    client->loadEnded(std::nullopt);
                } else {
                    // The engine's "aborted" (-3) is a navigation that was
                    // cancelled or replaced, not a failure to load.
                    const bool aborted = info.errorCode() == -3;
                    const Error error = Error::make(errorDomainName(info.errorDomain()), info.errorCode(),
                                                    info.errorString());
                    endNavigation(client, aborted ? interruptedError() : error);
                    client->loadEnded(error);
                }
                break;
            }
            client->backForwardStateChanged();
        });
        QObject::connect(page, &QWebEnginePage::loadProgress, m_view,
                         [client](int percent) { client->progressChanged(qBound(0, percent, 100) / 100.0); });
        QObject::connect(page, &QWebEnginePage::urlChanged, m_view, [client](const QUrl &) { client->backForwardStateChanged(); });
    }

    ~QtWebEnginePage() override
    {
        // The page (a child of the view, which the parent widget deletes
        // first) must be gone before its profile.
        if (m_view)
            delete m_view.data();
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

    void reload() override { m_view->page()->triggerAction(QWebEnginePage::Reload); }
    void goBack() override { m_view->page()->triggerAction(QWebEnginePage::Back); }
    void goForward() override { m_view->page()->triggerAction(QWebEnginePage::Forward); }
    bool canGoBack() const override { return m_view->page()->history()->canGoBack(); }
    bool canGoForward() const override { return m_view->page()->history()->canGoForward(); }

    void deleteCookies(const QStringList &names, std::function<void()> done) override
    {
        CookieTracker::of(m_view->page()->profile())->deleteCookies(names, std::move(done));
    }

private:
    void endNavigation(WebEngineClient *client, const std::optional<Error> &error)
    {
        if (!m_navigating)
            return;
        m_navigating = false;
        client->mainFrameNavigationEnded(error);
    }

    // Declared first so that it is destroyed last, after the view's page.
    std::unique_ptr<QWebEngineProfile> m_profile;
    // Owned by the parent widget, like every child widget.
    QPointer<QWebEngineView> m_view;
    bool m_navigating = false;
};

} // namespace

} // namespace platform::web

extern "C" Q_DECL_EXPORT platform::web::WebEnginePage *
kova_create_web_engine_page(QWidget *parent, platform::web::WebEngineClient *client,
                            const platform::web::WebEnginePageOptions &options)
{
    return new platform::web::QtWebEnginePage(parent, client, options);
}
