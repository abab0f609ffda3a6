// Real playback through Qt Multimedia and GStreamer on the media thread, of
// a voice clip the app ships, on a machine that may have no sound card.

#include "platform/audio/MediaThread.h"
#include "platform/audio/QtAudioPlayer.h"
#include "platform/foundation/Bundle.h"
#include "tests/platform/audio/PlayerRecorder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QSemaphore>
#include <QTest>

#include <memory>

#include <gtest/gtest.h>

namespace {

using platform::audio::MediaThread;
using platform::audio::QtAudioPlayer;

// The shortest shipped clip, so the test stays quick.
QString shortestShippedClip()
{
    const QString folder = platform::Bundle::main().bundlePath() + QStringLiteral("/assets/audio");
    const QFileInfoList clips = QDir(folder).entryInfoList({QStringLiteral("*.mp3")}, QDir::Files, QDir::Size | QDir::Reversed);
    return clips.isEmpty() ? QString() : clips.first().absoluteFilePath();
}

// A player of the shortest shipped clip, reporting to a recorder.
class QtAudioPlayerPlayback : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const QString clip = shortestShippedClip();
        ASSERT_FALSE(clip.isEmpty()) << "no voice clips in the app package";
        platform::Error error;
        player = QtAudioPlayer::create(QUrl::fromLocalFile(clip), &error);
        ASSERT_TRUE(player) << error.description.toStdString();
        player->setDelegate(&recorder);
    }
    void TearDown() override
    {
        if (player)
            player->setDelegate(nullptr);
    }

    kova::test::PlayerRecorder recorder;
    std::shared_ptr<QtAudioPlayer> player;
};

TEST_F(QtAudioPlayerPlayback, AShippedClipPlaysToItsEnd)
{
    ASSERT_TRUE(player->play());
    // Real media time: the clip lasts a second or two.
    EXPECT_TRUE(QTest::qWaitFor([&] { return recorder.finished || recorder.decodeErrors; }, 20000));
    EXPECT_EQ(recorder.decodeErrors, 0);
    EXPECT_TRUE(recorder.successfully);
    EXPECT_GT(player->duration(), 0.2);
    EXPECT_FALSE(player->isPlaying());
}

// A player is only a file until it first plays (music is chosen long
// before it plays); what is set before then is kept for it.
TEST_F(QtAudioPlayerPlayback, SettingsMadeBeforeThePlayerFirstPlaysAreKept)
{
    player->setVolume(1.5f);
    EXPECT_FLOAT_EQ(player->volume(), 1.0f) << "clamped";
    player->setVolume(0.25f);
    player->setNumberOfLoops(1);
    player->setCurrentTime(3.0);
    player->stop();
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(player->currentTime(), 0.0);
    EXPECT_FALSE(player->hasMediaPlayer()) << "made before its first play";

    ASSERT_TRUE(player->play());
    EXPECT_TRUE(player->hasMediaPlayer());
    EXPECT_FLOAT_EQ(player->volume(), 0.25f);
    EXPECT_EQ(player->numberOfLoops(), 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return recorder.finished || recorder.decodeErrors; }, 40000));
    EXPECT_EQ(recorder.decodeErrors, 0);
    EXPECT_TRUE(recorder.successfully);
}

// Counts the player's passes as it goes: a pass begins when the position
// falls back from the second half of the clip to the first. (A position the
// media thread reported before a seek may still come in after it, but only
// ever from near where the seek was made.)
class PassCounter
{
public:
    explicit PassCounter(const QtAudioPlayer &player)
        : m_player(player)
    {
    }
    void sample()
    {
        const double half = m_player.duration() / 2;
        const double now = m_player.currentTime();
        if (half <= 0)
            return;
        if (m_inSecondHalf && now < half)
            ++restarts;
        m_inSecondHalf = now >= half;
    }
    int restarts = 0;

private:
    const QtAudioPlayer &m_player;
    bool m_inSecondHalf = false;
};

// numberOfLoops counts from each play that starts afresh: one after a stop
// (rewound), or after the loops were set again; a resume after a pause goes
// on with the passes already played.
TEST_F(QtAudioPlayerPlayback, TheLoopsAreCountedAfreshFromAStopButNotFromAPause)
{
    enum class Interruption { StopAndRewind, Pause, PauseAndSetLoopsAgain };
    const struct {
        Interruption interruption;
        int restartsAfterPlayingAgain;
        const char *what;
    } cases[] = {
        {Interruption::StopAndRewind, 1, "stopped in the second pass, rewound: both passes again"},
        {Interruption::Pause, 0, "paused in the second pass: only its rest"},
        {Interruption::PauseAndSetLoopsAgain, 1, "the loop set again in the second pass: one more after it"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        kova::test::PlayerRecorder heard;
        const auto looping = QtAudioPlayer::create(player->url(), nullptr);
        ASSERT_TRUE(looping);
        looping->setDelegate(&heard);
        looping->setNumberOfLoops(1);
        ASSERT_TRUE(looping->play());
        PassCounter first(*looping);
        ASSERT_TRUE(QTest::qWaitFor([&] { return first.sample(), first.restarts > 0 || heard.finished || heard.decodeErrors; }, 20000));
        ASSERT_EQ(first.restarts, 1) << "the second pass began";

        switch (c.interruption) {
        case Interruption::StopAndRewind:
            looping->stop();
            looping->setCurrentTime(0);
            break;
        case Interruption::Pause:
            looping->pause();
            break;
        case Interruption::PauseAndSetLoopsAgain:
            looping->pause();
            looping->setNumberOfLoops(1);
            break;
        }
        PassCounter again(*looping);
        QElapsedTimer took;
        took.start();
        ASSERT_TRUE(looping->play());
        EXPECT_TRUE(QTest::qWaitFor([&] { return again.sample(), heard.finished || heard.decodeErrors; }, 40000));
        EXPECT_EQ(heard.decodeErrors, 0);
        EXPECT_EQ(heard.finished, 1);
        EXPECT_EQ(again.restarts, c.restartsAfterPlayingAgain);
        if (c.interruption == Interruption::StopAndRewind) {
            EXPECT_GT(took.elapsed(), 1500 * looping->duration()) << "two whole passes from the start";
        }
        looping->setDelegate(nullptr);
    }
}

// A media call that never returns blocks only the media thread: the main
// thread goes on, the player on that thread is told of a decode error in
// the time limit, and the next player gets a thread of its own.
TEST_F(QtAudioPlayerPlayback, AStuckMediaCallFailsItsPlayerInTimeAndTheNextPlayerPlays)
{
    MediaThread::setTimeLimitMsecs(300);
    // Shared with the held thread, which may wake after the test is over.
    const auto release = std::make_shared<QSemaphore>();
    const auto stuckThread = MediaThread::shared();
    stuckThread->run(QStringLiteral("a call that never returns"), [release] { release->tryAcquire(1, 30000); });

    QElapsedTimer took;
    took.start();
    ASSERT_TRUE(player->play());
    EXPECT_LT(took.elapsed(), 100) << "play() must not wait for the media thread";
    ASSERT_TRUE(QTest::qWaitFor([&] { return recorder.decodeErrors > 0; }, 10000));
    EXPECT_FALSE(player->isPlaying());
    EXPECT_FALSE(player->play()) << "its thread is gone";
    EXPECT_TRUE(stuckThread->isStuck());
    EXPECT_TRUE(MediaThread::anyStuck());
    EXPECT_NE(MediaThread::shared(), stuckThread);

    // The short limit was for the call that never returns; a real file's
    // opening may take longer than that on a busy machine.
    MediaThread::setTimeLimitMsecs(5000);
    kova::test::PlayerRecorder next;
    const auto other = QtAudioPlayer::create(player->url(), nullptr);
    ASSERT_TRUE(other);
    other->setDelegate(&next);
    ASSERT_TRUE(other->play());
    EXPECT_TRUE(QTest::qWaitFor([&] { return next.finished || next.decodeErrors; }, 40000));
    EXPECT_EQ(next.finished, 1);
    other->setDelegate(nullptr);
    release->release();
}

} // namespace
