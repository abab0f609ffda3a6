#include "app/services/coaching/VideoPlayer.h"

#include "platform/app/Application.h"
#include "platform/audio/AudioPlayer.h"
#include "platform/audio/AudioSession.h"
#include "platform/video/MovieSource.h"
#include "tests/app/services/coaching/AudioTestSupport.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QWidget>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

namespace {

using platform::video::MovieSource;

// A movie the test decodes by hand: it ends when told, from any thread.
class FakeMovie final : public MovieSource
{
public:
    using MovieSource::MovieSource;
    void cancelProcessing() override
    {
        ++cancelCount;
        if (QThread::currentThread() != qApp->thread())
            cancelledOffTheMainThread = true;
    }
    void finish() { endProcessing(); }
    std::atomic<int> starts{0};
    std::atomic<int> cancelCount{0};
    std::atomic<bool> cancelledOffTheMainThread{false};
    // Like a file that cannot be decoded: the end comes from the start itself.
    bool endsAtStart = false;

protected:
    void startDecoding() override
    {
        ++starts;
        if (endsAtStart)
            endProcessing();
    }
};

class RecordingDelegate final : public VideoPlayerDelegate
{
public:
    void didCompletePlayback(VideoPlayer &player) override
    {
        ++completed;
        completedOnMainThread = QThread::currentThread() == qApp->thread();
        if (onComplete)
            onComplete();
        if (stopWhenComplete)
            player.stop();
    }
    bool stopWhenComplete = false;
    void willSkipPlayback(VideoPlayer &player) override
    {
        ++skipped;
        viewGoneAtSkip = player.view()->parentWidget() == nullptr;
    }
    int completed = 0;
    int skipped = 0;
    bool completedOnMainThread = false;
    bool viewGoneAtSkip = false;
    std::function<void()> onComplete;
};

class VideoPlayerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        platform::video::setMovieFactory([this](const QUrl &url) {
            auto movie = std::make_shared<FakeMovie>(url);
            movie->endsAtStart = moviesFailToDecode;
            movies.push_back(movie);
            return movie;
        });
        platform::audio::setAudioPlayerFactory([this](const QUrl &url, platform::Error *) {
            auto sound = std::make_shared<kova::test::FakeAudioPlayer>(url, true);
            sounds.push_back(sound);
            return sound;
        });
        platform::audio::AudioSession::sharedInstance().reset();
        host.resize(320, 568);
        underneath = new QPushButton(&host);
        underneath->setGeometry(host.rect());
        QObject::connect(underneath, &QPushButton::clicked, [this] { ++tapsUnderneath; });
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    }
    void TearDown() override
    {
        platform::video::setMovieFactory(nullptr);
        platform::audio::setAudioPlayerFactory(nullptr);
        platform::Application::shared().setApplicationState(platform::ApplicationState::Active);
    }

    std::shared_ptr<VideoPlayer> play(bool enableSkip, QWidget *onView)
    {
        return VideoPlayer::playVideo(QUrl::fromLocalFile("/videos/sarge_video_getready_01.mp4"), onView,
                                      delegate, enableSkip);
    }
    // Runs `end` on a decoder thread of its own while the main thread turns
    // its event loop: the player hands the end to the main thread and waits
    // for it there. A decoder thread still blocked after five seconds cannot
    // be joined or left behind safely, so the test program stops at once.
    static void endOnDecoderThread(const std::function<void()> &end)
    {
        std::atomic<bool> done{false};
        std::thread decoder([&] {
            end();
            done = true;
        });
        if (!QTest::qWaitFor([&] { return done.load(); }, 5000))
            qFatal("the decoder thread did not return within five seconds");
        decoder.join();
    }
    void tapCentre() { QTest::mouseClick(host.windowHandle(), Qt::LeftButton, {}, QPoint(160, 284)); }

    QWidget host;
    QPushButton *underneath = nullptr;
    int tapsUnderneath = 0;
    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
    std::vector<std::shared_ptr<FakeMovie>> movies;
    std::vector<std::shared_ptr<kova::test::FakeAudioPlayer>> sounds;
    bool moviesFailToDecode = false;
};

TEST_F(VideoPlayerTest, NoUrlNoPlayer)
{
    EXPECT_TRUE(VideoPlayer::enbleTrainerVideo());
    EXPECT_EQ(VideoPlayer::playVideo(QUrl(), &host, delegate, true), nullptr);
    EXPECT_TRUE(movies.empty());
    EXPECT_TRUE(sounds.empty());
}

TEST_F(VideoPlayerTest, PlaysPictureAndSoundOnTopOfTheHost)
{
    const auto player = play(false, &host);
    ASSERT_NE(player, nullptr);
    EXPECT_TRUE(player->isPlaying());
    EXPECT_EQ(player->view()->parentWidget(), &host);
    EXPECT_EQ(player->view()->geometry(), host.rect());
    EXPECT_EQ(host.children().last(), player->view());
    ASSERT_EQ(movies.size(), 1u);
    EXPECT_EQ(movies[0]->starts, 1);
    EXPECT_FALSE(movies[0]->needStopProcessing()) << "the key filter consumes the frames";
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_TRUE(sounds[0]->isPlaying());
    EXPECT_EQ(sounds[0]->url(), player->url());
}

TEST_F(VideoPlayerTest, TheEndFromTheDecoderThreadIsReportedOnceOnTheMainThread)
{
    const auto player = play(false, &host);
    platform::audio::AudioSession::sharedInstance().setActive(true);

    endOnDecoderThread([this] {
        movies[0]->finish();
        movies[0]->finish();
    });

    EXPECT_EQ(delegate->completed, 1);
    EXPECT_TRUE(delegate->completedOnMainThread);
    EXPECT_EQ(delegate->skipped, 0);
    EXPECT_EQ(player->view()->parentWidget(), nullptr);
    EXPECT_FALSE(platform::audio::AudioSession::sharedInstance().isActive());

    // A stop after the end finds nothing left to do.
    player->stopPlay();
    player->stopPlay();
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(delegate->completed, 1);
}

// Each of picture and sound is a decoder of the whole file with threads of
// its own: the player lets go of the picture's at the picture's end, and of
// the sound's once the sound has ended (or failed) too, not before.
TEST_F(VideoPlayerTest, AtTheEndThePlayerLetsGoOfThePictureThenOfTheSound)
{
    for (const bool soundFails : {false, true}) {
        SCOPED_TRACE(soundFails ? "the sound fails" : "the sound ends");
        movies.clear();
        sounds.clear();
        const auto player = play(false, &host);
        movies[0]->finish();
        EXPECT_TRUE(movies[0]->needStopProcessing());
        EXPECT_EQ(movies[0].use_count(), 1) << "the picture's decoder is let go";
        EXPECT_TRUE(sounds[0]->isPlaying()) << "the sound plays out";
        EXPECT_GT(sounds[0].use_count(), 1);

        if (soundFails)
            sounds[0]->decodeError();
        else
            sounds[0]->finish();
        QCoreApplication::processEvents();
        EXPECT_EQ(sounds[0].use_count(), 1) << "the sound's player is let go";
        EXPECT_EQ(delegate->completed, soundFails ? 2 : 1) << "told once a video";
        player->stopPlay(); // a stop afterwards finds nothing to do
    }

    // A sound already over when the picture ends goes with it.
    movies.clear();
    sounds.clear();
    const auto player = play(false, &host);
    sounds[0]->playing = false;
    movies[0]->finish();
    EXPECT_EQ(movies[0].use_count(), 1);
    EXPECT_EQ(sounds[0].use_count(), 1);
}

TEST_F(VideoPlayerTest, TapWithSkipEnabledSkipsAndStops)
{
    const auto player = play(true, &host);
    tapCentre();

    EXPECT_EQ(delegate->skipped, 1);
    EXPECT_TRUE(delegate->viewGoneAtSkip);
    EXPECT_EQ(delegate->completed, 0);
    EXPECT_EQ(tapsUnderneath, 0);
    EXPECT_FALSE(player->isPlaying());
    EXPECT_GE(movies[0]->cancelCount, 1);
    EXPECT_TRUE(movies[0]->needStopProcessing());
    EXPECT_FALSE(sounds[0]->isPlaying());

    movies[0]->finish(); // a late end of the stopped movie reaches no one
    EXPECT_EQ(delegate->completed, 0);
}

TEST_F(VideoPlayerTest, TapWithSkipDisabledReachesTheScreenUnderneath)
{
    const auto player = play(false, &host);
    tapCentre();
    EXPECT_EQ(tapsUnderneath, 1);
    EXPECT_EQ(delegate->skipped, 0);
    EXPECT_TRUE(player->isPlaying());

    player->setEnableSkip(true);
    tapCentre();
    EXPECT_EQ(tapsUnderneath, 1);
    EXPECT_EQ(delegate->skipped, 1);
}

TEST_F(VideoPlayerTest, GoingToTheBackgroundStopsSilently)
{
    const auto player = play(true, &host);
    platform::Application::shared().setApplicationState(platform::ApplicationState::Background);

    EXPECT_EQ(player->view()->parentWidget(), nullptr);
    EXPECT_FALSE(player->isPlaying());
    EXPECT_TRUE(movies[0]->needStopProcessing());
    movies[0]->finish();
    EXPECT_EQ(delegate->completed, 0);
    EXPECT_EQ(delegate->skipped, 0);
}

// The services look for no window themselves: a video without a host
// covers what the installed source names (the launch installs the screen
// kit's key window), and with none installed it goes on no screen, whatever
// window is active.
TEST_F(VideoPlayerTest, WithoutAHostTheVideoCoversWhatTheInstalledSourceNames)
{
    QApplication::setActiveWindow(&host);
    auto *child = new QWidget(&host);
    VideoPlayer::setOverlayHostSource({});
    EXPECT_EQ(play(false, nullptr)->view()->parentWidget(), nullptr);

    VideoPlayer::setOverlayHostSource([this] { return &host; });
    const auto player = play(false, nullptr);
    VideoPlayer::setOverlayHostSource({});
    EXPECT_EQ(player->view()->parentWidget(), &host);
    EXPECT_EQ(player->view()->geometry(), host.rect());
    EXPECT_NE(player->view()->parentWidget(), child);
}

TEST_F(VideoPlayerTest, DelegateMayDropThePlayerOrBeGoneAtTheEnd)
{
    auto player = play(false, &host);
    delegate->onComplete = [&player] { player.reset(); };
    movies[0]->finish();
    EXPECT_EQ(delegate->completed, 1);
    EXPECT_EQ(player, nullptr);

    auto second = play(false, &host);
    QWidget *view = second->view();
    delegate.reset();
    movies[1]->finish();
    EXPECT_EQ(view->parentWidget(), nullptr) << "the view goes even with no one to tell";
}

TEST_F(VideoPlayerTest, WithoutSoundThePictureStillPlays)
{
    platform::audio::setAudioPlayerFactory([](const QUrl &, platform::Error *) { return nullptr; });
    const auto player = play(false, &host);
    EXPECT_TRUE(player->isPlaying());
    EXPECT_EQ(movies[0]->starts, 1);
    player->stopPlay();
    EXPECT_FALSE(player->isPlaying());
}

TEST_F(VideoPlayerTest, AMovieThatCannotBeDecodedEndsAndMayBeStoppedWhileTold)
{
    moviesFailToDecode = true;
    delegate->stopWhenComplete = true;
    const auto player = play(false, &host);
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(delegate->completed, 1) << "the caller waiting for the end is not left waiting";
    EXPECT_EQ(player->view()->parentWidget(), nullptr);
    EXPECT_FALSE(player->isPlaying()) << "stopped by the delegate during the start";
    EXPECT_TRUE(movies[0]->needStopProcessing());
}

TEST_F(VideoPlayerTest, APlayerDroppedAtAnEndFromTheDecoderThreadGoesAwayOnTheMainThread)
{
    auto player = play(false, &host);
    delegate->onComplete = [&player] { player.reset(); };
    const auto movie = movies[0];

    endOnDecoderThread([&movie] { movie->finish(); });
    // The decoder thread hands its last references back to the main thread.
    EXPECT_TRUE(QTest::qWaitFor([&] { return movie->cancelCount > 0; }, 5000));

    EXPECT_EQ(delegate->completed, 1);
    EXPECT_EQ(movie->cancelCount, 1) << "the player was destroyed and stopped its movie";
    EXPECT_FALSE(movie->cancelledOffTheMainThread);
}

} // namespace
