/*
 * Picks one clip at random from a list of resource names and resolves it to a local file URL.
 */
#include "app/services/coaching/TrainerVideo.h"

#include "platform/dispatch/Random.h"
#include "platform/foundation/Bundle.h"

TrainerVideo::TrainerVideo(const QStringList &videoList)
    : m_videoList(videoList)
{
}

QUrl TrainerVideo::getRandomVideoUrl() const
{
    if (m_videoList.isEmpty())
        return {};
    // The empty check above keeps this modulo from dividing by zero.
    const auto index = platform::Random::shared().next32() % static_cast<std::uint32_t>(m_videoList.size());
    const QString path = platform::Bundle::main().pathForResource(m_videoList.at(index), QStringLiteral("mp4"));
    return path.isEmpty() ? QUrl() : QUrl::fromLocalFile(path);
}
