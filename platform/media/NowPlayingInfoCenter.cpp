/*
 * Keeps the last now-playing map and an update count, both changed under one mutex held for the
 * whole step. Readers get a copy, and the cleared state is an empty optional, distinct from an
 * empty map that was set.
 */
#include "platform/media/NowPlayingInfoCenter.h"

#include <QMutexLocker>

namespace platform::media {

NowPlayingInfoCenter &NowPlayingInfoCenter::defaultCenter()
{
    static NowPlayingInfoCenter center;
    return center;
}

void NowPlayingInfoCenter::setNowPlayingInfo(const QVariantMap &info)
{
    QMutexLocker lock(&m_mutex);
    m_info = info;
    ++m_updates;
}

void NowPlayingInfoCenter::clearNowPlayingInfo()
{
    QMutexLocker lock(&m_mutex);
    m_info.reset();
    ++m_updates;
}

std::optional<QVariantMap> NowPlayingInfoCenter::nowPlayingInfo() const
{
    QMutexLocker lock(&m_mutex);
    return m_info;
}

int NowPlayingInfoCenter::updateCount() const
{
    QMutexLocker lock(&m_mutex);
    return m_updates;
}

} // namespace platform::media
