#pragma once

#include <QImage>
#include <QMutex>
#include <QUrl>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace platform::video {

class MovieSource;

// Something that consumes frames: a filter or a display. Called on whatever
// thread produced the frame; implementations hand the work on quickly.
class MovieFrameTarget
{
public:
    virtual ~MovieFrameTarget() = default;
    virtual void newFrameReady(const QImage &frame) = 0;
};

// Told once when a movie has played to its end (or cannot be decoded, which
// ends it as well). May be called on a decoder thread.
class MovieSourceDelegate
{
public:
    virtual ~MovieSourceDelegate() = default;
    virtual void didCompletePlayingMovie(MovieSource &) {}
};

// A movie that decodes a file at its own speed and feeds its frames to its
// targets. Whatever the decoder, it stops cleanly once nothing consumes its
// frames: decoding is not started without targets, a frame read without
// targets cancels decoding, and a frame that finds no targets is dropped.
// Frame reads never overlap and never wait: a read that finds another one in
// progress returns at once without a frame. So an owner may remove the
// targets from the main thread while decoding still runs, and no frame
// reaches a target after that. Targets and the delegate are safe to change
// from any thread.
class MovieSource : public std::enable_shared_from_this<MovieSource>
{
public:
    explicit MovieSource(const QUrl &url) : m_url(url) {}
    virtual ~MovieSource() = default;
    MovieSource(const MovieSource &) = delete;
    MovieSource &operator=(const MovieSource &) = delete;

    QUrl url() const { return m_url; }

    void addTarget(std::shared_ptr<MovieFrameTarget> target);
    void removeAllTargets();
    std::vector<std::shared_ptr<MovieFrameTarget>> targets() const;
    // True when nothing consumes the frames any more.
    bool needStopProcessing() const;

    // Held weakly; the owner of the movie is usually its delegate.
    void setDelegate(std::weak_ptr<MovieSourceDelegate> delegate);

    // Starts decoding, or cancels instead when there are no targets.
    void startProcessing();
    // Stops decoding; no completion is reported for a cancelled movie. Safe
    // from any thread.
    virtual void cancelProcessing() = 0;

protected:
    virtual void startDecoding() = 0;

    // The decoder's entry for each frame: `read` produces the frame and runs
    // only when no other read is in progress and there are targets. True when
    // a frame was read and handed on.
    bool readNextFrame(const std::function<QImage()> &read);
    // Hands a decoded frame to the targets; dropped when there are none.
    void processMovieFrame(const QImage &frame);
    // The end of the movie: tells the delegate, once per start.
    void endProcessing();

private:
    const QUrl m_url;
    mutable QMutex m_mutex;
    std::vector<std::shared_ptr<MovieFrameTarget>> m_targets;
    std::weak_ptr<MovieSourceDelegate> m_delegate;
    // The frame-read lock: taken without waiting, released by the reader.
    std::atomic<bool> m_reading{false};
    std::atomic<bool> m_ended{false};
};

// Makes the movie for a file: a CustomFilterMovie unless a test installed a
// factory of fakes.
using MovieFactory = std::function<std::shared_ptr<MovieSource>(const QUrl &url)>;
std::shared_ptr<MovieSource> createMovie(const QUrl &url);
// nullptr restores the Qt Multimedia movie.
void setMovieFactory(MovieFactory factory);

} // namespace platform::video
