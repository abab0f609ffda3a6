#include "platform/audio/AudioPlayer.h"

#include "platform/audio/QtAudioPlayer.h"

#include <QMutex>
#include <QMutexLocker>

namespace platform::audio {
namespace {

QMutex &factoryMutex()
{
    static QMutex mutex;
    return mutex;
}

AudioPlayerFactory &installedFactory()
{
    static AudioPlayerFactory factory;
    return factory;
}

} // namespace

AudioPlayerPtr createAudioPlayer(const QUrl &url, Error *error)
{
    AudioPlayerFactory factory;
    {
        QMutexLocker lock(&factoryMutex());
        factory = installedFactory();
    }
    if (factory)
        return factory(url, error);
    return QtAudioPlayer::create(url, error);
}

void setAudioPlayerFactory(AudioPlayerFactory factory)
{
    QMutexLocker lock(&factoryMutex());
    installedFactory() = std::move(factory);
}

} // namespace platform::audio
