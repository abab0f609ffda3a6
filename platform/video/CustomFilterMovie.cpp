#include "platform/video/CustomFilterMovie.h"

#include "platform/audio/MediaThread.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/foundation/FreedMemory.h"
#include "platform/video/VideoFrameImage.h"

#include <QFileInfo>
#include <QMediaPlayer>
#include <QMutexLocker>
#include <QVideoFrame>
#include <QVideoSink>

#include <mutex>

namespace platform::video {

struct MoviePipeline
{
    QMediaPlayer *player = nullptr;
    QVideoSink *sink = nullptr;
};

CustomFilterMovie::CustomFilterMovie(const QUrl &url)
    : MovieSource(url), m_pipeline(std::make_shared<MoviePipeline>())
{
}

CustomFilterMovie::~CustomFilterMovie()
{
    {
        QMutexLocker gate(&m_gate->mutex);
        m_gate->open = false;
    }
    m_stuckObservation.reset();
    removeAllTargets();
    if (!m_thread)
        return;
    m_thread->run(QStringLiteral("release a movie"), [pipeline = m_pipeline] {
        if (pipeline->player) {
            pipeline->player->disconnect();
            pipeline->player->stop();
            // Once its pipeline has gone, what its decoder threads held goes
            // back to the system.
            delete pipeline->player;
            returnFreedMemorySoon();
        }
        if (pipeline->sink) {
            pipeline->sink->disconnect();
            delete pipeline->sink;
        }
        pipeline->player = nullptr;
        pipeline->sink = nullptr;
    });
}

void CustomFilterMovie::startDecoding()
{
    m_cancelled = false;
    if (!m_thread) {
        m_thread = audio::MediaThread::shared();
        m_stuckObservation = m_thread->observeStuck([this] { ended(); });
    }
    // The movie outlives no call here: every call checks the gate, which
    // the destructor closes on the main thread.
    const auto report = [this, gate = m_gate] {
        platform::Dispatch::runOnMainThread([this, gate] {
            {
                QMutexLocker held(&gate->mutex);
                if (!gate->open)
                    return;
            }
            ended();
        });
    };
    m_thread->run(QStringLiteral("start %1").arg(QFileInfo(url().toLocalFile()).fileName()),
                  [this, pipeline = m_pipeline, gate = m_gate, report, url = url()] {
                      if (!pipeline->player) {
                          // No audio output: the picture plays silently; the
                          // owner plays the sound.
                          pipeline->player = new QMediaPlayer;
                          pipeline->sink = new QVideoSink;
                          pipeline->player->setVideoSink(pipeline->sink);
                          // Direct: frames are read on whichever thread the
                          // backend hands them over; the read lock keeps
                          // reads from overlapping. A frame that finds the
                          // gate taken is dropped rather than waited for,
                          // like one that finds another read in progress.
                          QObject::connect(pipeline->sink, &QVideoSink::videoFrameChanged, pipeline->sink,
                                           [this, gate](const QVideoFrame &frame) {
                                               const std::unique_lock<QMutex> held(gate->mutex, std::try_to_lock);
                                               if (!held.owns_lock() || !gate->open || m_cancelled)
                                                   return;
                                               readNextFrame([&frame] { return imageOfVideoFrame(frame); });
                                           },
                                           Qt::DirectConnection);
                          QObject::connect(pipeline->player, &QMediaPlayer::mediaStatusChanged, pipeline->player,
                                           [report](QMediaPlayer::MediaStatus status) {
                                               if (status == QMediaPlayer::EndOfMedia ||
                                                   status == QMediaPlayer::InvalidMedia)
                                                   report();
                                           });
                          QObject::connect(pipeline->player, &QMediaPlayer::errorOccurred, pipeline->player,
                                           [report](QMediaPlayer::Error error, const QString &) {
                                               if (error != QMediaPlayer::NoError)
                                                   report();
                                           });
                      }
                      pipeline->player->setSource(url);
                      pipeline->player->play();
                  });
}

void CustomFilterMovie::ended()
{
    if (!m_cancelled)
        endProcessing(); // may destroy this movie: nothing after it
}

void CustomFilterMovie::cancelProcessing()
{
    m_cancelled = true;
    const auto stop = [this] {
        if (m_thread)
            m_thread->run(QStringLiteral("stop a movie"), [pipeline = m_pipeline] {
                if (pipeline->player)
                    pipeline->player->stop();
            });
    };
    // Safe from any thread: the media thread is reached from the main one.
    if (platform::Dispatch::isMainThread())
        stop();
    else
        platform::Dispatch::runOnMainThread([stop, gate = m_gate] {
            {
                QMutexLocker held(&gate->mutex);
                if (!gate->open)
                    return;
            }
            stop();
        });
}

} // namespace platform::video
