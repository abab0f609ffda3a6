#include "platform/video/MovieSource.h"

#include "platform/video/CustomFilterMovie.h"
#include "platform/dispatch/Dispatch.h"

#include <QMutexLocker>

namespace platform::video {

void MovieSource::addTarget(std::shared_ptr<MovieFrameTarget> target)
{
    if (!target)
        return;
    QMutexLocker lock(&m_mutex);
    m_targets.push_back(std::move(target));
}

void MovieSource::removeAllTargets()
{
    std::vector<std::shared_ptr<MovieFrameTarget>> released;
    {
        QMutexLocker lock(&m_mutex);
        released.swap(m_targets);
    }
    // `released` goes out of scope here, outside the lock: a target's
    // destructor may call back into the movie.
}

std::vector<std::shared_ptr<MovieFrameTarget>> MovieSource::targets() const
{
    QMutexLocker lock(&m_mutex);
    return m_targets;
}

bool MovieSource::needStopProcessing() const
{
    QMutexLocker lock(&m_mutex);
    return m_targets.empty();
}

void MovieSource::setDelegate(std::weak_ptr<MovieSourceDelegate> delegate)
{
    QMutexLocker lock(&m_mutex);
    m_delegate = std::move(delegate);
}

void MovieSource::startProcessing()
{
    if (needStopProcessing()) {
        cancelProcessing();
        return;
    }
    m_ended = false;
    startDecoding();
}

bool MovieSource::readNextFrame(const std::function<QImage()> &read)
{
    bool expected = false;
    if (!m_reading.compare_exchange_strong(expected, true))
        return false;
    struct Release
    {
        std::atomic<bool> &flag;
        ~Release() { flag = false; }
    } release{m_reading};

    if (needStopProcessing()) {
        cancelProcessing();
        return false;
    }
    const QImage frame = read ? read() : QImage();
    if (frame.isNull())
        return false;
    processMovieFrame(frame);
    return true;
}

void MovieSource::processMovieFrame(const QImage &frame)
{
    for (const auto &target : targets())
        target->newFrameReady(frame);
}

void MovieSource::endProcessing()
{
    if (m_ended.exchange(true))
        return;
    // The delegate may drop its last reference to this movie while it is
    // told; keep the movie alive until the call returns.
    auto keepAlive = weak_from_this().lock();
    std::shared_ptr<MovieSourceDelegate> delegate;
    {
        QMutexLocker lock(&m_mutex);
        delegate = m_delegate.lock();
    }
    if (delegate)
        delegate->didCompletePlayingMovie(*this);
    // The references taken here may be the last ones once the delegate has
    // let go; the delegate and the movie are main-thread objects, so a
    // decoder thread hands them back to be released there.
    if (!Dispatch::isMainThread())
        Dispatch::runOnMainThread([delegate = std::move(delegate), keepAlive = std::move(keepAlive)]() mutable {
            delegate.reset();
            keepAlive.reset();
        });
}

namespace {

QMutex &factoryMutex()
{
    static QMutex mutex;
    return mutex;
}

MovieFactory &installedFactory()
{
    static MovieFactory factory;
    return factory;
}

} // namespace

std::shared_ptr<MovieSource> createMovie(const QUrl &url)
{
    MovieFactory factory;
    {
        QMutexLocker lock(&factoryMutex());
        factory = installedFactory();
    }
    if (factory)
        return factory(url);
    return std::make_shared<CustomFilterMovie>(url);
}

void setMovieFactory(MovieFactory factory)
{
    QMutexLocker lock(&factoryMutex());
    installedFactory() = std::move(factory);
}

} // namespace platform::video
