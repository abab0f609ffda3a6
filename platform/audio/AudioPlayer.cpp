/*
 * Creates audio players behind one process-wide factory hook. While a factory is installed it
 * makes both kinds of player; otherwise createAudioPlayer uses QtAudioPlayer and createClipPlayer
 * uses ClipPlayer.
 */
#include "platform/audio/AudioPlayer.h"

#include "platform/audio/ClipPlayer.h"
#include "platform/audio/QtAudioPlayer.h"

#include <QFileInfo>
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

// Returns a copy, so the lock is released before the factory runs. The mutex is not recursive, and
// a factory that called setAudioPlayerFactory under it would deadlock.
AudioPlayerFactory currentFactory()
{
    QMutexLocker lock(&factoryMutex());
    return installedFactory();
}

} // namespace

AudioPlayerPtr createAudioPlayer(const QUrl &url, Error *error)
{
    if (const AudioPlayerFactory factory = currentFactory())
        return factory(url, error);
    return QtAudioPlayer::create(url, error);
}

AudioPlayerPtr createClipPlayer(const QUrl &url, Error *error)
{
    if (const AudioPlayerFactory factory = currentFactory())
        return factory(url, error);
    return ClipPlayer::create(url, error);
}

bool isReadableLocalFile(const QUrl &url, Error *error)
{
    // A URL that is not local becomes an empty path, which fails isFile() and gets the same error
    // as a missing file.
    const QFileInfo file(url.isLocalFile() ? url.toLocalFile() : QString());
    if (file.isFile() && file.isReadable())
        return true;
    if (error)
        *error = Error::make(kAudioPlayerErrorDomain, 2003334207, QStringLiteral("The audio file cannot be opened."));
    return false;
}

void setAudioPlayerFactory(AudioPlayerFactory factory)
{
    QMutexLocker lock(&factoryMutex());
    installedFactory() = std::move(factory);
}

} // namespace platform::audio
