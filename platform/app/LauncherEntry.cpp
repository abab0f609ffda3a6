/*
 * Tells docks and task bars the badge count by broadcasting a signal on the session bus, with the
 * app named by its desktop-entry URI. No reply is expected.
 */
#include "platform/app/LauncherEntry.h"

#include <QGuiApplication>

#ifdef KOVA_HAVE_DBUS
#include <QDBusConnection>
#include <QDBusMessage>
#include <QVariantMap>
#endif

namespace platform::LauncherEntry {

QString appUri()
{
    QString desktopFile = QGuiApplication::desktopFileName();
    if (desktopFile.isEmpty())
        desktopFile = QCoreApplication::applicationName();
    if (!desktopFile.endsWith(QLatin1String(".desktop")))
        desktopFile += QLatin1String(".desktop");
    return QStringLiteral("application://") + desktopFile;
}

void publishCount(int count)
{
#ifdef KOVA_HAVE_DBUS
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    QDBusMessage signal = QDBusMessage::createSignal(kPath, kInterface, QStringLiteral("Update"));
    // The count is made a qint64 explicitly because the variant's type decides the type sent. A
    // count of -3 goes out as 0 and not visible.
    const QVariantMap properties{
        {QStringLiteral("count"), QVariant::fromValue<qint64>(qMax(count, 0))},
        {QStringLiteral("count-visible"), count > 0},
    };
    signal << appUri() << properties;
    bus.send(signal);
#else
    Q_UNUSED(count)
#endif
}

} // namespace platform::LauncherEntry
