/*
 * Checks which URLs createAudioPlayer opens, how an installed factory takes over from it, and what
 * AudioSession still reports after it refuses a change. The factory and the session outlive a
 * single test, so the tests that change them put them back: the factory by setting nullptr, the
 * session by reset() before and after.
 */
#include "platform/audio/AudioPlayer.h"
#include "platform/audio/AudioSession.h"
#include "platform/audio/QtAudioPlayer.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace platform::audio;

namespace {

TEST(AudioPlayerTest, OnlyReadableLocalFilesOpen)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString present = QDir(dir.path()).filePath("clip.mp3");
    // Opening for writing creates the file and closing leaves it empty: being readable is enough
    // to get a player, with no sound inside.
    QFile file(present);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    platform::Error error;
    EXPECT_EQ(createAudioPlayer(QUrl::fromLocalFile(QDir(dir.path()).filePath("none.mp3")), &error), nullptr);
    EXPECT_EQ(error.domain, kAudioPlayerErrorDomain);
    EXPECT_EQ(createAudioPlayer(QUrl("https://127.0.0.1/clip.mp3")), nullptr) << "no network files";
    EXPECT_EQ(createAudioPlayer(QUrl::fromLocalFile(dir.path())), nullptr) << "a folder is no file";

    const auto player = createAudioPlayer(QUrl::fromLocalFile(present));
    ASSERT_NE(player, nullptr);
    EXPECT_FALSE(player->isPlaying());
    player->setVolume(1.5f);
    EXPECT_FLOAT_EQ(player->volume(), 1.0f);
}

TEST(AudioPlayerTest, AnInstalledFactoryReplacesTheQtPlayerUntilRemoved)
{
    int asked = 0;
    // The lambda counts through a reference to a local, so it must be removed before the test
    // returns.
    setAudioPlayerFactory([&](const QUrl &, platform::Error *) {
        ++asked;
        return AudioPlayerPtr();
    });
    EXPECT_EQ(createAudioPlayer(QUrl::fromLocalFile("/x.mp3")), nullptr);
    EXPECT_EQ(asked, 1);

    setAudioPlayerFactory(nullptr);
    // Only the count matters here: it stays at 1 because the removed factory is no longer asked.
    createAudioPlayer(QUrl::fromLocalFile("/x.mp3"));
    EXPECT_EQ(asked, 1);
}

TEST(AudioSessionTest, RefusalsKeepTheLastAppliedState)
{
    auto &session = AudioSession::sharedInstance();
    session.reset();
    ASSERT_TRUE(session.setCategory(kAudioSessionCategoryPlayback, AudioSession::kOptionDuckOthers));
    ASSERT_TRUE(session.setActive(true));

    // From here both setters refuse, so ducking, the active state and the one counted activation
    // must survive.
    session.setFailsCategoryChanges(true);
    session.setFailsActivation(true);
    platform::Error error;
    EXPECT_FALSE(session.setCategory(kAudioSessionCategoryPlayback, AudioSession::kOptionMixWithOthers, &error));
    EXPECT_EQ(error.domain, kAudioSessionErrorDomain);
    EXPECT_FALSE(session.setActive(false));
    EXPECT_EQ(session.categoryOptions(), AudioSession::kOptionDuckOthers);
    EXPECT_TRUE(session.isActive());
    EXPECT_EQ(session.activationCount(), 1);
    session.reset();
}

} // namespace
