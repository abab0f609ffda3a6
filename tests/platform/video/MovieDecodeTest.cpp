#include "platform/audio/MediaThread.h"
#include "platform/foundation/Bundle.h"
#include "platform/video/ChromaKeyFilter.h"
#include "platform/video/CustomFilterMovie.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QSemaphore>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

using namespace platform::video;

namespace {

// Any video the app package carries; the trainer videos are green-screen
// H.264/AAC MP4 files.
QString firstPackagedVideo()
{
    QDirIterator it(platform::Bundle::main().bundlePath(), {QStringLiteral("*.mp4")}, QDir::Files,
                    QDirIterator::Subdirectories | QDirIterator::FollowSymlinks);
    return it.hasNext() ? it.next() : QString();
}

class FirstFrame final : public MovieFrameTarget
{
public:
    void newFrameReady(const QImage &frame) override
    {
        std::lock_guard lock(mutex);
        if (image.isNull())
            image = frame;
    }
    QImage take()
    {
        std::lock_guard lock(mutex);
        return image;
    }
    std::mutex mutex;
    QImage image;
};

// A real decode through Qt Multimedia and the GStreamer back end: the key
// turns part of a trainer's green screen transparent.
TEST(MovieDecode, APackagedVideoDecodesAndKeysItsGreenScreen)
{
    const QString path = firstPackagedVideo();
    if (path.isEmpty())
        GTEST_SKIP() << "no *.mp4 in the app package";

    auto movie = std::make_shared<CustomFilterMovie>(QUrl::fromLocalFile(path));
    auto filter = std::make_shared<ChromaKeyFilter>();
    auto keyed = std::make_shared<FirstFrame>();
    movie->addTarget(filter);
    filter->addTarget(keyed);
    movie->startProcessing();

    // The decoder runs in real time; wait for its first frame, no longer.
    QImage frame;
    const bool decoded = QTest::qWaitFor([&] { return !(frame = keyed->take()).isNull(); }, 15000);
    movie->cancelProcessing();
    movie->removeAllTargets();

    ASSERT_TRUE(decoded) << "no frame decoded from " << path.toStdString()
                                 << " (are the GStreamer libav plug-ins installed?)";
    EXPECT_EQ(frame.format(), QImage::Format_ARGB32_Premultiplied);
    int transparent = 0;
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x)
            transparent += qAlpha(frame.pixel(x, y)) == 0;
    EXPECT_GT(transparent, 0) << "nothing of the green screen was keyed out";
}

class EndRecorder final : public MovieSourceDelegate
{
public:
    void didCompletePlayingMovie(MovieSource &) override { ++ends; }
    std::atomic<int> ends{0};
};

// A movie whose start hangs on the media thread ends, like one that cannot
// be decoded, once the time limit is over; the main thread never waits.
TEST(MovieDecode, AMovieWhoseStartHangsEndsInTheTimeLimit)
{
    const QString path = firstPackagedVideo();
    if (path.isEmpty())
        GTEST_SKIP() << "no *.mp4 in the app package";
    platform::audio::MediaThread::setTimeLimitMsecs(300);
    const auto release = std::make_shared<QSemaphore>();
    platform::audio::MediaThread::shared()->run(QStringLiteral("a call that never returns"),
                                                [release] { release->tryAcquire(1, 30000); });

    auto movie = std::make_shared<CustomFilterMovie>(QUrl::fromLocalFile(path));
    auto delegate = std::make_shared<EndRecorder>();
    movie->setDelegate(delegate);
    movie->addTarget(std::make_shared<FirstFrame>());
    QElapsedTimer took;
    took.start();
    movie->startProcessing();
    EXPECT_LT(took.elapsed(), 100) << "the start must not wait for the media thread";
    EXPECT_TRUE(QTest::qWaitFor([&] { return delegate->ends > 0; }, 10000));
    // The short limit was for the call that never returns only.
    platform::audio::MediaThread::setTimeLimitMsecs(5000);
    EXPECT_EQ(delegate->ends, 1);
    movie.reset();
    release->release();
}

} // namespace
