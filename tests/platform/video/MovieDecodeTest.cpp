#include "platform/foundation/Bundle.h"
#include "platform/video/ChromaKeyFilter.h"
#include "platform/video/CustomFilterMovie.h"

#include <QDirIterator>
#include <QTest>

#include <gtest/gtest.h>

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

} // namespace
