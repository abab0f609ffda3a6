#include "platform/network/NetworkAccess.h"

#include "platform/dispatch/Dispatch.h"
#include "platform/network/internal/HttpTaskPrivate.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QPointer>

namespace platform::NetworkAccess {

namespace {

// Refuses every cookie: sessions are ephemeral.
class NoCookieJar final : public QNetworkCookieJar
{
public:
    using QNetworkCookieJar::QNetworkCookieJar;
    QList<QNetworkCookie> cookiesForUrl(const QUrl &) const override { return {}; }
    bool setCookiesFromUrl(const QList<QNetworkCookie> &, const QUrl &) override { return false; }
    bool insertCookie(const QNetworkCookie &) override { return false; }
    bool updateCookie(const QNetworkCookie &) override { return false; }
};

QPointer<QNetworkAccessManager> &instance()
{
    static QPointer<QNetworkAccessManager> manager;
    return manager;
}

// Runs at the start of the application object's destruction, while Qt's
// network threads can still reach it; deleting the manager later (as a plain
// child) makes their clean-up warn.
void deleteManager()
{
    delete instance().data();
}

} // namespace

QNetworkAccessManager *manager()
{
    Q_ASSERT(Dispatch::isMainThread());
    QPointer<QNetworkAccessManager> &current = instance();
    if (!current) {
        QCoreApplication *app = QCoreApplication::instance();
        if (!app)
            return nullptr;
        auto *nam = new QNetworkAccessManager(app);
        nam->setCookieJar(new NoCookieJar(nam));
        nam->setStrictTransportSecurityEnabled(false);
        nam->setAutoDeleteReplies(false);
        // Each request sets its own policy; this is only the fallback.
        nam->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
        current = nam;
        qAddPostRoutine(deleteManager);
    }
    return current.data();
}

void setSendOrderHeaderForTesting(const QByteArray &name)
{
    detail::HttpTaskPrivate::setSendOrderHeader(name);
}

} // namespace platform::NetworkAccess
