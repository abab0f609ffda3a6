#include "platform/video/CustomFilterMovie.h"

#include "platform/foundation/FreedMemory.h"
#include "platform/video/VideoFrameImage.h"

#include <QMediaPlayer>
#include <QMutexLocker>
#include <QMetaObject>
#include <QThread>
#include <QVideoFrame>
#include <QVideoSink>

#include <mutex>

namespace platform::video {

CustomFilterMovie::CustomFilterMovie(const QUrl &url)
    : MovieSource(url)
    , m_player(new QMediaPlayer)
    , m_sink(new QVideoSink)
{
    // No audio output: the picture plays silently; the owner plays the sound.
    m_player->setVideoSink(m_sink);
    connectSignals();
}

CustomFilterMovie::~CustomFilterMovie()
{
    {
        QMutexLocker gate(&m_gate->mutex);
        m_gate->open = false;
    }
    removeAllTargets();
    if (m_sink)
        m_sink->disconnect();
    if (m_player) {
        m_player->disconnect();
        m_player->stop();
        // Once its pipeline has gone, what its decoder threads held goes
        // back to the system.
        QObject::connect(m_player, &QObject::destroyed, [] { returnFreedMemorySoon(); });
        m_player->deleteLater();
    }
    if (m_sink)
        m_sink->deleteLater();
}

void CustomFilterMovie::connectSignals()
{
    // Direct: frames are read on whichever thread the backend hands them
    // over; the read lock keeps reads from overlapping.
    // A frame that finds the gate taken is dropped rather than waited for,
    // like one that finds another read in progress.
    QObject::connect(m_sink, &QVideoSink::videoFrameChanged, m_sink,
                     [this, gate = m_gate](const QVideoFrame &frame) {
                         const std::unique_lock<QMutex> held(gate->mutex, std::try_to_lock);
                         if (!held.owns_lock() || !gate->open || m_cancelled)
                             return;
                         readNextFrame([&frame] { return imageOfVideoFrame(frame); });
                     },
                     Qt::DirectConnection);
    QObject::connect(m_player, &QMediaPlayer::mediaStatusChanged, m_player,
                     [this](QMediaPlayer::MediaStatus status) {
                         if (!m_cancelled &&
                             (status == QMediaPlayer::EndOfMedia || status == QMediaPlayer::InvalidMedia))
                             endProcessing(); // may destroy this movie: nothing after it
                     });
    QObject::connect(m_player, &QMediaPlayer::errorOccurred, m_player,
                     [this](QMediaPlayer::Error error, const QString &) {
                         if (!m_cancelled && error != QMediaPlayer::NoError)
                             endProcessing();
                     });
}

void CustomFilterMovie::startDecoding()
{
    m_cancelled = false;
    if (!m_player)
        return;
    m_player->setSource(url());
    m_player->play();
}

void CustomFilterMovie::cancelProcessing()
{
    m_cancelled = true;
    QMediaPlayer *player = m_player;
    if (!player)
        return;
    if (QThread::currentThread() == player->thread())
        player->stop();
    else
        // The player lives on the main thread; a queued call is dropped if
        // the player is gone by then.
        QMetaObject::invokeMethod(player, &QMediaPlayer::stop, Qt::QueuedConnection);
}

} // namespace platform::video
