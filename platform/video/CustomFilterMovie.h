#pragma once

#include "platform/video/MovieSource.h"

#include <QPointer>

class QMediaPlayer;
class QVideoSink;

namespace platform::video {

// The movie over Qt Multimedia: a QMediaPlayer without sound decodes the file
// at its own speed into a QVideoSink, whose frames go through the movie's
// frame-read lock and no-targets checks to the targets. A file that cannot be
// decoded ends the movie like its last frame would, so whoever waits for the
// end is not left waiting. Create, start and destroy on the main thread; the
// frames may arrive on the backend's thread.
class CustomFilterMovie final : public MovieSource
{
public:
    explicit CustomFilterMovie(const QUrl &url);
    ~CustomFilterMovie() override;

    void cancelProcessing() override;

protected:
    void startDecoding() override;

private:
    void connectSignals();

    // Released with deleteLater(): the movie can be destroyed from inside
    // one of the player's own signals (its end).
    QPointer<QMediaPlayer> m_player;
    QPointer<QVideoSink> m_sink;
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
