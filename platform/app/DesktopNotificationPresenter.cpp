/*
 * Sends notifications to the desktop's service over the session bus and takes them down again.
 * present() first consults the cached result of serviceAvailable(), then sends its call without
 * waiting; the reply brings the id that withdrawAll() later needs to close the notification.
 * Without D-Bus in the build, both do nothing.
 */
#include "platform/app/DesktopNotificationPresenter.h"

#include <QCoreApplication>
#include <QGuiApplication>

#ifdef KOVA_HAVE_DBUS
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#endif

namespace platform {

namespace {
const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
} // namespace

bool DesktopNotificationPresenter::serviceAvailable()
{
#ifdef KOVA_HAVE_DBUS
    if (m_availability < 0) {
        // Stored before the checks, so whichever of them fails leaves the answer at 0. The probe
        // runs once per presenter.
        m_availability = 0;
        // A plain QCoreApplication, or none at all, counts as headless as well.
        const bool headless = !qobject_cast<QGuiApplication *>(QCoreApplication::instance())
            || QGuiApplication::platformName() == QLatin1String("offscreen")
            || QGuiApplication::platformName() == QLatin1String("minimal");
        if (!headless) {
            QDBusConnection bus = QDBusConnection::sessionBus();
            // The order matters: interface() can be null without a connection, so both are tested
            // before it is used.
            if (bus.isConnected() && bus.interface()
                && bus.interface()->isServiceRegistered(kService).value())
                m_availability = 1;
        }
    }
    return m_availability == 1;
#else
    return false;
#endif
}

void DesktopNotificationPresenter::present(const LocalNotification &notification)
{
#ifdef KOVA_HAVE_DBUS
    if (!serviceAvailable())
        return;
    QDBusMessage message = QDBusMessage::createMethodCall(kService, kPath, kInterface,
                                                          QStringLiteral("Notify"));
    QVariantMap hints;
    // An empty sound name adds no hint at all.
    if (!notification.soundName.isEmpty()) {
        // The default sound is the server's business; a named one is a theme sound.
        if (notification.soundName == kLocalNotificationDefaultSoundName)
            hints.insert(QStringLiteral("sound-name"), QStringLiteral("message-new-instant"));
        else
            hints.insert(QStringLiteral("sound-name"), notification.soundName);
    }
    if (!notification.category.isEmpty())
        hints.insert(QStringLiteral("category"), notification.category);
    // The arguments below must keep the order and the exact types of the Notify method, since the
    // D-Bus signature is built from the C++ types; hence uint(0), which replaces no earlier
    // notification, and int(-1), which leaves the display time to the server.
    const QString appName = QCoreApplication::applicationName();
    // A phone notification has only a body; the app's name is the summary
    // line the desktop service asks for.
    message << appName << uint(0) << QString() << appName << notification.alertBody
            << QStringList() << hints << int(-1);
    // The application object is the parent, so the watcher does not depend on the presenter's
    // lifetime.
    auto *watcher = new QDBusPendingCallWatcher(
        QDBusConnection::sessionBus().asyncCall(message), QCoreApplication::instance());
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [shownIds = m_shownIds, watcher](QDBusPendingCallWatcher *) {
                         // Only a successful reply carries an id, so a failed call leaves nothing
                         // to withdraw.
                         QDBusPendingReply<uint> reply = *watcher;
                         if (!reply.isError())
                             shownIds->append(reply.value());
                         // Deleted later, not at once, because this runs inside the watcher's own
                         // signal.
                         watcher->deleteLater();
                     });
#else
    Q_UNUSED(notification);
#endif
}

void DesktopNotificationPresenter::withdrawAll()
{
#ifdef KOVA_HAVE_DBUS
    // Also the way out when nothing was ever shown, so the bus is not touched then.
    if (m_shownIds->isEmpty())
        return;
    for (uint id : std::as_const(*m_shownIds)) {
        QDBusMessage message = QDBusMessage::createMethodCall(
            kService, kPath, kInterface, QStringLiteral("CloseNotification"));
        message << id;
        // The reply is dropped, so closing a notification that is already gone goes unnoticed.
        QDBusConnection::sessionBus().asyncCall(message);
    }
    m_shownIds->clear();
#endif
}

} // namespace platform
