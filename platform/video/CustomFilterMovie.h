#pragma once

#include "platform/video/MovieSource.h"

#include <QMutex>

#include <atomic>
#include <memory>

namespace platform::audio {
class MediaThread;
}

namespace platform::video {

struct MoviePipeline;

// The movie over Qt Multimedia: a QMediaPlayer without sound decodes the file
// at its own speed into a QVideoSink, whose frames go through the movie's
// frame-read lock and no-targets checks to the targets. The player and sink
// live on the media thread (platform::audio::MediaThread), so starting the
// file never blocks the main thread. A file that cannot be decoded, or a
// media thread that stops answering, ends the movie like its last frame
// would, so whoever waits for the end is not left waiting. Create, start and
// destroy on the main thread; the frames may arrive on the backend's thread,
// the end comes on the main thread.
class CustomFilterMovie final : public MovieSource
{
public:
    explicit CustomFilterMovie(const QUrl &url);
    ~CustomFilterMovie() override;

    void cancelProcessing() override;

protected:
    void startDecoding() override;

private:
    // On the main thread: the end reported by the player, or by the media
    // thread's watch.
    void ended();

    std::shared_ptr<platform::audio::MediaThread> m_thread;
    // Made, used and released on the media thread only.
    const std::shared_ptr<MoviePipeline> m_pipeline;
    std::shared_ptr<void> m_stuckObservation;
    std::atomic<bool> m_cancelled{false};

    // Closed by the destructor. A frame handed over on the backend's thread
    // can be in flight while the movie is destroyed on the main thread (a
    // disconnect does not wait for it): the frame holds the gate while it
    // touches the movie, and the destructor closes it only once no frame
    // holds it, so no frame reaches a movie that is going away.
    struct FrameGate
    {
        QMutex mutex;
        bool open = true;
    };
    const std::shared_ptr<FrameGate> m_gate = std::make_shared<FrameGate>();
};

} // namespace platform::video
