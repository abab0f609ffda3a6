/*
 * Drives MovieSource by hand, through a subclass that feeds frames to readNextFrame and ends
 * through endProcessing, so that no media file is decoded. Frames go from the reading call to the
 * collectors added as targets, and a delegate counts the reported ends. Movies and delegates live
 * in shared pointers, and weak pointers show when they are gone. The last test sends a frame
 * through the chroma key filter instead, and has to wait for Qt's global thread pool before it
 * looks at the result.
 */
#include "platform/video/ChromaKeyFilter.h"
#include "platform/video/MovieSource.h"

#include <QCoreApplication>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <thread>

using namespace platform::video;

namespace {

// A movie whose decoder is the test: it reads frames and ends by hand.
class ScriptedMovie final : public MovieSource
{
public:
    ScriptedMovie() : MovieSource(QUrl::fromLocalFile("/nowhere/scripted.mp4")) {}

    // Stops nothing, it only counts: the tests expect this call when a start finds no targets and
    // when a read finds them gone.
    void cancelProcessing() override { ++cancelCount; }

    bool read(const QImage &frame)
    {
        return readNextFrame([&] {
            // Counted inside the callback, so a read that is refused before the callback runs
            // leaves readCount as it was.
            ++readCount;
            return frame;
        });
    }
    bool readWith(const std::function<QImage()> &read) { return readNextFrame(read); }
    void end() { endProcessing(); }

    std::atomic<int> decodeStarts{0};
    std::atomic<int> cancelCount{0};
    std::atomic<int> readCount{0};

protected:
    void startDecoding() override { ++decodeStarts; }
};

class FrameCollector final : public MovieFrameTarget
{
public:
    void newFrameReady(const QImage &frame) override
    {
        // Needs no lock, because the tests look at the frames only after the reading thread was
        // joined or the thread pool is done.
        frames.push_back(frame);
    }
    std::vector<QImage> frames;
};

class CompletionCounter final : public MovieSourceDelegate
{
public:
    void didCompletePlayingMovie(MovieSource &) override
    {
        ++count;
        if (onComplete)
            onComplete();
    }
    int count = 0;
    std::function<void()> onComplete;
};

QImage solid(QRgb colour)
{
    // RGB32 pixels read back with alpha 255, so pixel() can be compared directly with qRgb().
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

TEST(MovieSource, WithoutTargetsDecodingIsCancelledInsteadOfStarted)
{
    auto movie = std::make_shared<ScriptedMovie>();
    movie->startProcessing();
    EXPECT_EQ(movie->decodeStarts, 0);
    EXPECT_EQ(movie->cancelCount, 1);
    EXPECT_TRUE(movie->needStopProcessing());

    // The stop of the failed start must not stick: with a target added, the same movie starts
    // normally.
    movie->addTarget(std::make_shared<FrameCollector>());
    movie->startProcessing();
    EXPECT_EQ(movie->decodeStarts, 1);
}

TEST(MovieSource, FramesReachEveryTargetUntilTheTargetsAreRemoved)
{
    auto movie = std::make_shared<ScriptedMovie>();
    auto first = std::make_shared<FrameCollector>();
    auto second = std::make_shared<FrameCollector>();
    movie->addTarget(first);
    movie->addTarget(second);
    movie->startProcessing();

    EXPECT_TRUE(movie->read(solid(qRgb(1, 2, 3))));
    ASSERT_EQ(first->frames.size(), 1u);
    ASSERT_EQ(second->frames.size(), 1u);
    EXPECT_EQ(first->frames[0].pixel(0, 0), qRgb(1, 2, 3));

    // The owner stops: the next read cancels decoding without reading.
    movie->removeAllTargets();
    EXPECT_FALSE(movie->read(solid(qRgb(4, 5, 6))));
    EXPECT_EQ(movie->readCount, 1);
    EXPECT_EQ(movie->cancelCount, 1);
    EXPECT_EQ(first->frames.size(), 1u);
}

TEST(MovieSource, AReadDuringAnotherReturnsAtOnceWithoutAFrame)
{
    auto movie = std::make_shared<ScriptedMovie>();
    auto collector = std::make_shared<FrameCollector>();
    movie->addTarget(collector);

    // Two latches fix the order: `reading` opens once the decoder thread is inside its read, and
    // `release` keeps it there until the second read has been tried.
    std::latch reading(1);
    std::latch release(1);
    std::thread decoder([&] {
        movie->readWith([&] {
            reading.count_down();
            release.wait();
            return solid(qRgb(9, 9, 9));
        });
    });
    reading.wait();
    // Would deadlock here if the read waited for the lock.
    EXPECT_FALSE(movie->read(solid(qRgb(1, 1, 1))));
    release.count_down();
    decoder.join();

    // The refused frame (1, 1, 1) is dropped, not queued for later.
    ASSERT_EQ(collector->frames.size(), 1u);
    EXPECT_EQ(collector->frames[0].pixel(0, 0), qRgb(9, 9, 9));
    EXPECT_TRUE(movie->read(solid(qRgb(2, 2, 2)))) << "the lock is free again";
}

TEST(MovieSource, TheEndIsReportedOncePerStartAndOnlyToALiveDelegate)
{
    auto movie = std::make_shared<ScriptedMovie>();
    movie->addTarget(std::make_shared<FrameCollector>());
    auto delegate = std::make_shared<CompletionCounter>();
    movie->setDelegate(delegate);

    movie->startProcessing();
    movie->end();
    movie->end();
    EXPECT_EQ(delegate->count, 1);

    movie->startProcessing();
    movie->end();
    EXPECT_EQ(delegate->count, 2);

    // Expiry of this weak pointer shows that the movie keeps no owning reference to its delegate.
    std::weak_ptr<CompletionCounter> gone = delegate;
    delegate.reset();
    movie->startProcessing();
    movie->end(); // a released delegate is not called
    EXPECT_TRUE(gone.expired());
}

TEST(MovieSource, ADelegateMayReleaseTheMovieWhileToldOfTheEnd)
{
    auto movie = std::make_shared<ScriptedMovie>();
    movie->addTarget(std::make_shared<FrameCollector>());
    auto delegate = std::make_shared<CompletionCounter>();
    std::weak_ptr<ScriptedMovie> watch = movie;
    // Captured by reference, so the callback drops the only shared pointer to the movie while
    // end() is still running.
    delegate->onComplete = [&movie] { movie.reset(); };
    movie->setDelegate(delegate);
    movie->startProcessing();

    ScriptedMovie *raw = movie.get();
    raw->end();
    EXPECT_EQ(delegate->count, 1);
    EXPECT_TRUE(watch.expired());
}

TEST(ChromaKeyFilter, KeysFramesOffTheCallingThreadAndStopsAfterRemoval)
{
    auto filter = std::make_shared<ChromaKeyFilter>();
    auto collector = std::make_shared<FrameCollector>();
    filter->addTarget(collector);

    QImage frame(2, 1, QImage::Format_RGB32);
    frame.setPixel(0, 0, qRgb(0, 255, 0));
    frame.setPixel(1, 0, qRgb(200, 30, 40));
    filter->newFrameReady(frame);
    // The filter works on the pool; without this wait the collector could still be empty, or be
    // written while it is read.
    QThreadPool::globalInstance()->waitForDone();

    ASSERT_EQ(collector->frames.size(), 1u);
    EXPECT_EQ(qAlpha(collector->frames[0].pixel(0, 0)), 0);
    // qRgb() has alpha 255, so this checks that the pixel stayed opaque as well as its colour.
    EXPECT_EQ(collector->frames[0].pixel(1, 0), qRgb(200, 30, 40));

    filter->removeAllTargets();
    filter->newFrameReady(frame);
    QThreadPool::globalInstance()->waitForDone();
    EXPECT_EQ(collector->frames.size(), 1u);
}

} // namespace
