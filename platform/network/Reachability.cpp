/*
 * Reports whether the network is reachable and tells observers when that may have changed. One
 * process-wide record, guarded by a mutex, holds the live monitors, a pinned status and whether a
 * backend was tried. Backend signals and setOverride() both lead to postChange(), which posts one
 * notification per monitor. currentStatus() prefers the pinned status and otherwise asks the
 * backend.
 */
#include "platform/network/Reachability.h"

#include "platform/dispatch/Dispatch.h"
#include "platform/foundation/NotificationCenter.h"

#include <QMutex>
#include <QNetworkInformation>
#include <QObject>

#include <vector>

namespace platform {

namespace {

struct Monitors
{
    QMutex mutex;
    std::vector<const Reachability *> live;
    std::optional<Reachability::Status> override;
    bool backendTried = false;
};

Monitors &monitors()
{
    static Monitors instance;
    return instance;
}

void postChange()
{
    // The list is copied so that the mutex is free in the loop: currentStatus() locks it too, and
    // it is not recursive.
    std::vector<const Reachability *> live;
    {
        QMutexLocker lock(&monitors().mutex);
        live = monitors().live;
    }
    for (const Reachability *monitor : live) {
        NotificationCenter::defaultCenter().postNotification(
            Reachability::changedNotification(), monitor,
            {{QStringLiteral("status"), int(monitor->currentStatus())}});
    }
}

// Main thread: loads a backend once and forwards its changes.
void loadBackendOnce()
{
    {
        QMutexLocker lock(&monitors().mutex);
        if (monitors().backendTried)
            return;
        // Set before loading, so a failed load is not repeated for later monitors.
        monitors().backendTried = true;
    }
    if (!QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability))
        return;
    QNetworkInformation *info = QNetworkInformation::instance();
    // The status combines reachability and medium, so both signals matter: a move from Wi-Fi to
    // cellular may change only the medium.
    QObject::connect(info, &QNetworkInformation::reachabilityChanged, info, [] { postChange(); });
    QObject::connect(info, &QNetworkInformation::transportMediumChanged, info, [] { postChange(); });
}

Reachability::Status statusFromBackend()
{
    const QNetworkInformation *info = QNetworkInformation::instance();
    if (!info)
        return Reachability::ReachableViaWiFi;
    // Only Disconnected and Local count as offline. Unknown and Site pass as reachable.
    switch (info->reachability()) {
    case QNetworkInformation::Reachability::Disconnected:
    case QNetworkInformation::Reachability::Local:
        return Reachability::NotReachable;
    default:
        break;
    }
    // Any medium but cellular, wired or unknown included, is reported as WiFi.
    return info->transportMedium() == QNetworkInformation::TransportMedium::Cellular
        ? Reachability::ReachableViaWWAN
        : Reachability::ReachableViaWiFi;
}

} // namespace

Reachability::Reachability(const QString &hostName)
    : m_hostName(hostName)
{
    // The backend is a QObject that reports changes through the main
    // thread's event loop, so it is always loaded there: at once on the main
    // thread, queued from any other. Until it runs, the monitor reports
    // ReachableViaWiFi, as without a backend.
    if (Dispatch::isMainThread())
        loadBackendOnce();
    else
        Dispatch::runOnMainThread(&loadBackendOnce);
    QMutexLocker lock(&monitors().mutex);
    monitors().live.push_back(this);
}

Reachability::~Reachability()
{
    QMutexLocker lock(&monitors().mutex);
    std::erase(monitors().live, this);
}

Reachability::Status Reachability::currentStatus() const
{
    {
        QMutexLocker lock(&monitors().mutex);
        if (monitors().override)
            return *monitors().override;
    }
    // Reached only when no status is pinned, with the mutex already released.
    return statusFromBackend();
}

QString Reachability::changedNotification()
{
    return QStringLiteral("ReachabilityChanged");
}

void Reachability::setOverride(std::optional<Status> status)
{
    {
        QMutexLocker lock(&monitors().mutex);
        monitors().override = status;
    }
    // Must stay outside the block above, because postChange() locks the same mutex.
    postChange();
}

} // namespace platform
