// Clips decoded off the main thread and played through a mixer the test
// renders by hand: a shipped voice clip, a file that is no sound, and a
// decoder that stops answering.

#include "platform/audio/ClipDecoder.h"
#include "platform/audio/ClipMixer.h"
#include "platform/audio/ClipPlayer.h"
#include "platform/foundation/Bundle.h"
#include "tests/platform/audio/PlayerRecorder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

namespace {

using platform::audio::ClipDecoder;
using platform::audio::ClipMixer;
using platform::audio::ClipPlayer;
using platform::audio::PcmClip;

QString shippedClip(const QString &name)
{
    return platform::Bundle::main().bundlePath() + QStringLiteral("/assets/audio/") + name;
}

class ClipPlayerTest : public ::testing::Test
{
protected:
    void SetUp() override { ClipDecoder::shared().clearCache(); }
    void TearDown() override
    {
        for (const auto &player : players)
            player->setDelegate(nullptr);
        ClipDecoder::shared().setBeforeDecodingForTesting(nullptr);
        ClipDecoder::shared().setTimeLimitMsecs(5000);
    }

    std::shared_ptr<ClipPlayer> player(const QString &path)
    {
        platform::Error error;
        auto made = ClipPlayer::create(QUrl::fromLocalFile(path), mixer, &error);
        EXPECT_TRUE(made) << error.description.toStdString();
        if (made) {
            made->setDelegate(&recorder);
            players.push_back(made);
        }
        return made;
    }

    // Renders `seconds` of sound as the output would, then lets the main
    // thread's queue run (where ends are told).
    void renderSeconds(double seconds)
    {
        std::vector<std::int16_t> block(size_t(seconds * PcmClip::kSampleRate));
        mixer.render(block.data(), qint64(block.size()));
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }

    ClipMixer mixer;
    kova::test::PlayerRecorder recorder;
    std::vector<std::shared_ptr<ClipPlayer>> players;
};

// play() returns at once and counts as playing; the sound begins once the
// decoding thread has the frames, and its end is told once.
TEST_F(ClipPlayerTest, AClipPlayedBeforeItIsDecodedSoundsOnceDecodedAndEndsOnce)
{
    const auto clip = player(shippedClip(QStringLiteral("workout_music.mp3")));
    ASSERT_TRUE(clip);
    QElapsedTimer took;
    took.start();
    ASSERT_TRUE(clip->play());
    EXPECT_LT(took.elapsed(), 100) << "play() must not wait for the decoder";
    EXPECT_TRUE(clip->isPlaying());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !mixer.isIdle() || recorder.decodeErrors > 0; }, 20000));
    ASSERT_EQ(recorder.decodeErrors, 0) << recorder.lastError.description.toStdString();
    EXPECT_GT(clip->duration(), 15.0) << "the 20-second loop";

    renderSeconds(1.0);
    EXPECT_NEAR(clip->currentTime(), 1.0, 0.01);
    EXPECT_EQ(recorder.finished, 0);
    renderSeconds(clip->duration());
    EXPECT_EQ(recorder.finished, 1);
    EXPECT_TRUE(recorder.successfully);
    EXPECT_FALSE(clip->isPlaying());
    EXPECT_EQ(clip->currentTime(), 0.0);
    renderSeconds(1.0);
    EXPECT_EQ(recorder.finished, 1);
}

TEST_F(ClipPlayerTest, StopKeepsThePositionAndAnEarlierVoicesEndIsNotTheCurrentOnes)
{
    const auto clip = player(shippedClip(QStringLiteral("workout_music.mp3")));
    ASSERT_TRUE(clip);
    clip->prepareToPlay();
    ASSERT_TRUE(QTest::qWaitFor([&] { return clip->duration() > 0; }, 20000));
    const double length = clip->duration();

    clip->play();
    renderSeconds(2.0);
    clip->stop();
    EXPECT_FALSE(clip->isPlaying());
    EXPECT_NEAR(clip->currentTime(), 2.0, 0.01);
    renderSeconds(length);
    EXPECT_EQ(recorder.finished, 0) << "a stopped clip tells no end";

    // Played on, it goes from where it stopped.
    clip->play();
    renderSeconds(1.0);
    EXPECT_NEAR(clip->currentTime(), 3.0, 0.01);

    // Its end lands in the queue; a stop and a new play come before the
    // queue runs: the old end must not end the new play.
    std::vector<std::int16_t> rest(size_t(length * PcmClip::kSampleRate));
    mixer.render(rest.data(), qint64(rest.size()));
    clip->stop();
    clip->setCurrentTime(0);
    clip->play();
    QCoreApplication::processEvents();
    EXPECT_EQ(recorder.finished, 0);
    EXPECT_TRUE(clip->isPlaying());
    renderSeconds(length + 0.5);
    EXPECT_EQ(recorder.finished, 1);
}

// A file that is no sound is told as a decode error while it is being
// heard, and refuses to play from then on.
TEST_F(ClipPlayerTest, AFileThatIsNoSoundIsADecodeErrorAndNeverPlays)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = QDir(dir.path()).filePath(QStringLiteral("broken.mp3"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(4096, 'x'));
    file.close();

    const auto clip = player(path);
    ASSERT_TRUE(clip);
    EXPECT_TRUE(clip->play());
    ASSERT_TRUE(QTest::qWaitFor([&] { return recorder.decodeErrors > 0; }, 20000));
    EXPECT_EQ(recorder.decodeErrors, 1);
    EXPECT_FALSE(clip->isPlaying());
    EXPECT_FALSE(clip->play());
    EXPECT_TRUE(mixer.isIdle());
}

// A decoding thread that stops answering fails its file in the time limit
// and is left behind; the next file decodes on a new thread.
TEST_F(ClipPlayerTest, ADecoderThatStopsAnsweringFailsItsFileInTimeAndTheNextOneDecodes)
{
    // Shared with the held thread, which may wake after the test is over.
    const auto release = std::make_shared<QSemaphore>();
    const auto heldOnce = std::make_shared<std::atomic<bool>>(false);
    ClipDecoder::shared().setBeforeDecodingForTesting([release, heldOnce](const QString &) {
        if (!heldOnce->exchange(true))
            release->tryAcquire(1, 30000);
    });
    ClipDecoder::shared().setTimeLimitMsecs(300);
    const int abandonedBefore = ClipDecoder::shared().abandonedThreads();

    const auto stuck = player(shippedClip(QStringLiteral("alum_bio.mp3")));
    const auto next = player(shippedClip(QStringLiteral("workout_music.mp3")));
    ASSERT_TRUE(stuck && next);
    EXPECT_TRUE(stuck->play());
    ASSERT_TRUE(QTest::qWaitFor([&] { return recorder.decodeErrors > 0; }, 10000));
    EXPECT_EQ(recorder.lastError.code, ClipDecoder::kErrorTimedOut);
    EXPECT_FALSE(stuck->isPlaying());
    EXPECT_EQ(ClipDecoder::shared().abandonedThreads(), abandonedBefore + 1);

    // The short limit was for the held file; a real decode may take longer
    // than that on a busy machine.
    ClipDecoder::shared().setTimeLimitMsecs(5000);
    EXPECT_TRUE(next->play());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !mixer.isIdle(); }, 20000)) << "the next file decodes";
    EXPECT_TRUE(next->isPlaying());
    EXPECT_EQ(recorder.decodeErrors, 1);
    release->release();

    // A time-out is no verdict on the file: it may be played again.
    EXPECT_TRUE(stuck->play());
    ASSERT_TRUE(QTest::qWaitFor([&] { return stuck->duration() > 0 || recorder.decodeErrors > 1; }, 20000));
    EXPECT_EQ(recorder.decodeErrors, 1);
}

} // namespace
