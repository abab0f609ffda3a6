#pragma once

#include <QString>

#include <optional>

namespace platform {

// Whether the network can be reached, from Qt's network information (the
// first backend that loads). Without a backend the device counts as online
// (ReachableViaWiFi): a desktop that cannot tell is usually connected.
//
// The monitor watches the network as a whole; the host a monitor is made for
// is kept for callers but not probed.
//
// Changes are posted on NotificationCenter::defaultCenter() as
// changedNotification() with this monitor as the object and userInfo
// {"status": int}, on the main thread; only while at least one monitor
// exists. A monitor may be made and asked on any thread: the backend is
// always started on the main thread (queued there when the first monitor is
// made elsewhere), and answers ReachableViaWiFi until it has started.
class Reachability
{
public:
    enum Status { NotReachable = 0, ReachableViaWWAN = 1, ReachableViaWiFi = 2 };

    explicit Reachability(const QString &hostName = QString());
    ~Reachability();
    Reachability(const Reachability &) = delete;
    Reachability &operator=(const Reachability &) = delete;

    QString hostName() const { return m_hostName; }
    bool isReachable() const { return currentStatus() != NotReachable; }
    Status currentStatus() const;

    static QString changedNotification(); // "ReachabilityChanged"

    // Tests pin the status of every monitor; nullopt returns to the real
    // network. Posts a change notification from every monitor.
    static void setOverride(std::optional<Status> status);

private:
    QString m_hostName;
};

} // namespace platform
