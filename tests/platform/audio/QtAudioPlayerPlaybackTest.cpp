// Real playback through Qt Multimedia and GStreamer, of a voice clip the app
// ships, on a machine that may have no sound card.

#include "platform/audio/QtAudioPlayer.h"
#include "platform/foundation/Bundle.h"

#include <QAudioOutput>
#include <QDir>
#include <QMediaPlayer>
#include <QTest>

#include <memory>

#include <gtest/gtest.h>

namespace {

using platform::audio::AudioPlayer;
using platform::audio::QtAudioPlayer;

class FinishRecorder : public platform::audio::AudioPlayerDelegate
{
public:
    void audioPlayerDidFinishPlaying(AudioPlayer &, bool ok) override
    {
        finished = true;
        successfully = ok;
    }
    void audioPlayerDecodeErrorDidOccur(AudioPlayer &, const platform::Error &) override { decodeError = true; }

    bool finished = false;
    bool successfully = false;
    bool decodeError = false;
};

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

    FinishRecorder recorder;
    std::shared_ptr<QtAudioPlayer> player;
};

TEST_F(QtAudioPlayerPlayback, AShippedClipPlaysToItsEnd)
{
    ASSERT_TRUE(player->play());
    // Real media time: the clip lasts a second or two.
    EXPECT_TRUE(QTest::qWaitFor([&] { return recorder.finished || recorder.decodeError; }, 20000));
    EXPECT_FALSE(recorder.decodeError);
    EXPECT_TRUE(recorder.successfully);
    EXPECT_GT(player->duration(), 0.2);
    EXPECT_FALSE(player->isPlaying());
}

// A player is only a file until it first plays (a workout makes one for
// every clip its trainer may say); what is set before then still reaches
// the sound output once it is made.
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
    EXPECT_EQ(player->mediaPlayer(), nullptr) << "made before its first play";

    ASSERT_TRUE(player->play());
    EXPECT_TRUE(player->isPlaying() || recorder.finished);
    const QMediaPlayer *output = player->mediaPlayer();
    ASSERT_TRUE(output && output->audioOutput());
    EXPECT_FLOAT_EQ(output->audioOutput()->volume(), 0.25f);
    EXPECT_EQ(output->loops(), 2) << "one extra pass after the first";
    EXPECT_TRUE(QTest::qWaitFor([&] { return recorder.finished || recorder.decodeError; }, 20000));
    EXPECT_FALSE(recorder.decodeError);
    EXPECT_TRUE(recorder.successfully);
}

} // namespace
