#include "platform/audio/QtAudioPlayer.h"

#include "platform/foundation/FreedMemory.h"

#include <QAudioOutput>
#include <QFileInfo>
#include <QMediaPlayer>

#include <algorithm>

namespace platform::audio {

std::shared_ptr<QtAudioPlayer> QtAudioPlayer::create(const QUrl &url, Error *error)
{
    const QFileInfo file(url.isLocalFile() ? url.toLocalFile() : QString());
    if (!file.isFile() || !file.isReadable()) {
        if (error)
            *error = Error::make(kAudioPlayerErrorDomain, 2003334207,
                                 QStringLiteral("The audio file cannot be opened."));
        return nullptr;
    }
    return std::shared_ptr<QtAudioPlayer>(new QtAudioPlayer(url));
}

QtAudioPlayer::QtAudioPlayer(const QUrl &url)
    : m_url(url)
{
}

QtAudioPlayer::~QtAudioPlayer()
{
    m_delegate = nullptr;
    if (m_player) {
        m_player->disconnect();
        m_player->stop();
        // Queued: the pipeline goes with the members, after this body.
        returnFreedMemorySoon();
    }
}

void QtAudioPlayer::makeMediaPlayer()
{
    m_player = std::make_unique<QMediaPlayer>();
    m_output = std::make_unique<QAudioOutput>();
    m_output->setVolume(m_volume);
    m_player->setAudioOutput(m_output.get());
    m_player->setLoops(m_loops < 0 ? QMediaPlayer::Infinite : m_loops + 1);
    QObject::connect(m_player.get(), &QMediaPlayer::mediaStatusChanged, m_player.get(),
                     [this](QMediaPlayer::MediaStatus status) {
                         if (status == QMediaPlayer::EndOfMedia && m_delegate)
                             m_delegate->audioPlayerDidFinishPlaying(*this, true);
                     });
    QObject::connect(m_player.get(), &QMediaPlayer::errorOccurred, m_player.get(),
                     [this](QMediaPlayer::Error code, const QString &text) {
                         if (code != QMediaPlayer::NoError && m_delegate)
                             m_delegate->audioPlayerDecodeErrorDidOccur(
                                 *this, Error::make(kAudioPlayerErrorDomain, int(code), text));
                     });
    m_player->setSource(m_url);
}

bool QtAudioPlayer::prepareToPlay()
{
    if (!m_player)
        makeMediaPlayer();
    return true;
}

bool QtAudioPlayer::play()
{
    prepareToPlay();
    m_player->play();
    return m_player->error() == QMediaPlayer::NoError;
}

void QtAudioPlayer::pause()
{
    if (m_player)
        m_player->pause();
}

void QtAudioPlayer::stop()
{
    // QMediaPlayer::stop() rewinds; the contract keeps the position.
    if (m_player)
        m_player->pause();
}

bool QtAudioPlayer::isPlaying() const
{
    return m_player && m_player->playbackState() == QMediaPlayer::PlayingState;
}

float QtAudioPlayer::volume() const
{
    return m_volume;
}

void QtAudioPlayer::setVolume(float volume)
{
    m_volume = std::clamp(volume, 0.0f, 1.0f);
    if (m_output)
        m_output->setVolume(m_volume);
}

void QtAudioPlayer::setNumberOfLoops(int loops)
{
    m_loops = loops;
    if (m_player)
        m_player->setLoops(loops < 0 ? QMediaPlayer::Infinite : loops + 1);
}

double QtAudioPlayer::currentTime() const
{
    return m_player ? m_player->position() / 1000.0 : 0.0;
}

void QtAudioPlayer::setCurrentTime(double seconds)
{
    // Before the source is set there is nothing to seek in, as before the
    // media player existed.
    if (m_player)
        m_player->setPosition(qint64(std::max(0.0, seconds) * 1000.0));
}

double QtAudioPlayer::duration() const
{
    return m_player ? m_player->duration() / 1000.0 : 0.0;
}

} // namespace platform::audio
