#pragma once

#include <QMutex>
#include <QVariantMap>

#include <optional>

namespace platform::media {

// What the system shows as "now playing" (keys as kMediaItemProperty...).
// The desktop has no lock screen to show it on; the centre keeps the last
// value so the app's behaviour stays observable. Thread-safe.
class NowPlayingInfoCenter
{
public:
    static NowPlayingInfoCenter &defaultCenter();

    // Replaces what is shown.
    void setNowPlayingInfo(const QVariantMap &info);
    // Shows nothing.
    void clearNowPlayingInfo();
    // nullopt when nothing is shown.
    std::optional<QVariantMap> nowPlayingInfo() const;
    // How often the information was set or cleared (tests follow updates by it).
    int updateCount() const;

private:
    mutable QMutex m_mutex;
    std::optional<QVariantMap> m_info;
    int m_updates = 0;
};

} // namespace platform::media
