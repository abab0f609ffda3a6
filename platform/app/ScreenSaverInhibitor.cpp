#include "platform/app/ScreenSaverInhibitor.h"

#include <QCoreApplication>

#ifdef KOVA_HAVE_DBUS
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#endif

namespace platform {

namespace {
#ifdef KOVA_HAVE_DBUS
const QString kService = QStringLiteral("org.freedesktop.ScreenSaver");
const QString kPath = QStringLiteral("/org/freedesktop/ScreenSaver");
const QString kInterface = QStringLiteral("org.freedesktop.ScreenSaver");

bool serviceRuns()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    return bus.isConnected() && bus.interface() && bus.interface()->isServiceRegistered(kService).value();
}
#endif
} // namespace

ScreenSaverInhibitor &ScreenSaverInhibitor::shared()
{
    static ScreenSaverInhibitor instance;
    return instance;
}

void ScreenSaverInhibitor::inhibit()
{
    if (m_held)
        return;
    m_held = true;
#ifdef KOVA_HAVE_DBUS
    if (m_waiting || m_haveCookie || !serviceRuns())
        return; // an earlier hold is still being answered or kept
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Inhibit"));
    call << QCoreApplication::applicationName() << QStringLiteral("A workout is running");
    // Asked without waiting: a slow service must not hold up the screen.
    auto *watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call));
    m_waiting = true;
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [this](QDBusPendingCallWatcher *w) {
        QDBusPendingReply<quint32> reply = *w;
        m_waiting = false;
        // A refused call granted no hold: there is nothing to release.
        if (!reply.isError())
            answered(reply.value());
        w->deleteLater();
    });
#endif
}

void ScreenSaverInhibitor::answered(quint32 cookie)
{
    m_cookie = cookie;
    m_haveCookie = true;
    if (!m_held)
        release(); // released while the answer was on its way
}

void ScreenSaverInhibitor::release()
{
    m_held = false;
#ifdef KOVA_HAVE_DBUS
    if (!m_haveCookie)
        return;
    m_haveCookie = false;
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("UnInhibit"));
    call << m_cookie;
    QDBusConnection::sessionBus().call(call, QDBus::NoBlock);
#endif
}

} // namespace platform
