/*
 * Runs the workout's music bar together with the audio controller and checks its buttons, its
 * scrolling now-playing line, its artwork and its focus order. The tests make the bar first and
 * then queue and start music, because changes reach the bar from the audio controller through a
 * delegate. Two things come later than the call that causes them: the line moves with a clock that
 * the tests advance by hand, and a cover is read on another thread, so coverAfter() waits for it.
 * Layout and fading are checked on widget geometry and on the pixels of a saved picture.
 */
#include "tests/support/AccessCheck.h"
#include "tests/app/features/workout/music/MusicScreenshot.h"
#include "tests/app/features/workout/music/MusicTestSupport.h"
#include "tests/support/ColorNear.h"
#include "tests/support/KeysAtWindow.h"
#include "tests/support/LongestTurn.h"

#include "app/services/Global.h"
#include "app/features/workout/music/MusicChoice.h"
#include "app/features/workout/music/MusicLibrary.h"
#include "app/features/workout/music/MusicSelectorViewController.h"
#include "platform/views/FontMetrics.h"

#include <QFile>
#include <QLabel>
#include <QTest>
#include <QThreadPool>

#include <algorithm>
#include <cmath>
#include <functional>

// Every screen this program renders is held to the keyboard and screen
// reader check.
const bool kScreensChecked = kova::test::checkEveryScreen();

using namespace kova::test;

namespace {

// An empty item gets a text of its own, so that "nothing playing" can be compared and joined like
// a title.
QString nowPlayingTitle(const std::optional<MPMediaItem> &item)
{
    return item ? item->title : QStringLiteral("(none)");
}

// Looks the album up by its name in the library. An unknown title marks the test as failed but
// does not stop it, and the caller gets null.
MPMediaItemCollectionPtr album(const QString &title)
{
    for (const auto &entry : MusicLibrary::albums()) {
        if (entry.name == title)
            return entry.collection;
    }
    ADD_FAILURE() << "no album " << qPrintable(title);
    return nullptr;
}

// Wraps the one song in a collection of its own: the inner braces are the list of items, the outer
// ones the collection. It serves the line without an artist.
MPMediaItemCollectionPtr loneSong()
{
    for (const auto &entry : MusicLibrary::allSongs()->items) {
        if (entry.title == QStringLiteral("Lonely Song"))
            return std::make_shared<MPMediaItemCollection>(MPMediaItemCollection{{entry}});
    }
    ADD_FAILURE() << "no lonely song";
    return nullptr;
}

class MusicBarTest : public MusicTest
{
protected:
    // The "Uphill" album queued and playing its first song.
    void playUphill()
    {
        // The queue has to be set before playing starts. The assertion below leaves this helper
        // and not the calling test.
        audio->setMusicCollection(album(QStringLiteral("Uphill")));
        audio->playMusic();
        ASSERT_EQ(audio->getMusicPlaybackState(), MPMusicPlaybackStatePlaying);
    }

    // The bar's picture once the song's cover, read off the main thread,
    // has come in place of `before`.
    static platform::ui::Image coverAfter(MusicControlView *bar, const platform::ui::Image &before)
    {
        // Processes events while it waits, which the picture needs to arrive, for five seconds at
        // most. On a timeout the failure is recorded and the unchanged picture is returned.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !(bar->nowPlayingImage()->image() == before); }, 5000));
        return bar->nowPlayingImage()->image();
    }
};

TEST_F(MusicBarTest, FromItsInterfaceItIsEnabledAndHandsTheStoredMusicToTheAudioController)
{
    // Stored before the bar is made, since making the bar is what hands the stored music to the
    // player.
    MusicChoice::storeCollection(MusicChoice::Album, QStringLiteral("Uphill"), *album(QStringLiteral("Uphill")));
    MusicControlView *bar = makeBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->enabled());
    ASSERT_NE(player().collection(), nullptr);
    EXPECT_EQ(player().collection()->count(), 2);
    EXPECT_EQ(player().collection()->items.first().title, QStringLiteral("Base Camp"));
}

TEST_F(MusicBarTest, TransportButtonsSitEvenlyBetweenArtworkAndPlaylistButton)
{
    MusicControlView *bar = makeBar();
    const QRect image = bar->nowPlayingImage()->geometry();
    const QRect prev = bar->prevTrackButton()->geometry();
    const QRect play = bar->playTrackButton()->geometry();
    const QRect next = bar->nextTrackButton()->geometry();
    const QRect list = bar->playlistSelectButton()->geometry();

    // The three buttons are 40 wide, 120 together, and the space left over is shared by four gaps.
    // With the artwork ending at 60 and the list button starting at 280, each gap is (280 - 60 -
    // 120) / 4 = 25. QRect's right() is the last pixel inside, hence the + 1.
    const double gap = (list.left() - (image.right() + 1) - 120) * 0.25;
    EXPECT_DOUBLE_EQ(bar->preLeftConstraint(), gap);
    EXPECT_DOUBLE_EQ(bar->nextRightConstraint(), -gap);
    for (const QRect &button : {prev, play, next})
        EXPECT_EQ(button.width(), 40);
    EXPECT_EQ(prev.left() - (image.right() + 1), int(gap));
    EXPECT_EQ(play.left() - (prev.right() + 1), int(gap));
    EXPECT_EQ(next.left() - (play.right() + 1), int(gap));
    EXPECT_EQ(list.left() - (next.right() + 1), int(gap));
    for (const QRect &part : {image, prev, play, next, list})
        EXPECT_TRUE(bar->rect().contains(part)) << part.x() << "," << part.y();
}

// The workout screen's lock turns the bar off: none of its four buttons
// may do anything then, and each works again once the bar is enabled.
struct ButtonCase
{
    const char *name;
    // Picks the button from the bar, which does not exist yet when the table of cases is built.
    std::function<platform::ui::Button *(MusicControlView &)> button;
    // What the press changed, read after it.
    std::function<QString(MusicBarTest &)> observe;
};

// The helpers are public because the lambdas in the table of cases call them from outside the
// class.
class MusicBarLockTest : public MusicBarTest, public ::testing::WithParamInterface<ButtonCase>
{
public:
    QString nowPlaying() { return nowPlayingTitle(audio->getNowPlaying()); }
    QString state() { return QString::number(audio->getMusicPlaybackState()); }
    // Tells the presented screen by its class: the settings come inside a navigation controller,
    // and nothing presented gives "none".
    QString presentedScreen()
    {
        return qobject_cast<platform::ui::NavigationController *>(presented()) ? QStringLiteral("settings")
                                                                               : QStringLiteral("none");
    }
};

TEST_P(MusicBarLockTest, LockedButtonDoesNothingUnlockedItActs)
{
    MusicControlView *bar = makeBar();
    playUphill();
    audio->skipToNextMusic(); // "Summit", so previous has somewhere to go
    const ButtonCase &c = GetParam();
    // Joins what the case observes with the song and the state, so that a locked press is caught
    // even when it changes something other than its own effect. For Previous the text begins
    // "Summit/Summit/".
    const QString before = c.observe(*this) + QStringLiteral("/") + nowPlaying() + QStringLiteral("/") + state();

    bar->setEnabled(false);
    QTest::mouseClick(c.button(*bar), Qt::LeftButton);
    settle();
    EXPECT_EQ(c.observe(*this) + QStringLiteral("/") + nowPlaying() + QStringLiteral("/") + state(), before);
    // Checked apart, because a logged event would leave the joined text unchanged.
    EXPECT_FALSE(events.contains(QStringLiteral("MUSIC_CONTROL_PLAYLIST_SELECT")));

    // The same button is pressed in the same way again. That it acts now shows that the lock, and
    // not a missed click, held it back before.
    bar->setEnabled(true);
    QTest::mouseClick(c.button(*bar), Qt::LeftButton);
    settle();
    // A change in one of the three joined parts is enough.
    EXPECT_NE(c.observe(*this) + QStringLiteral("/") + nowPlaying() + QStringLiteral("/") + state(), before);
}

// Previous is watched by the song's title. Next is pressed on the last of the two songs and
// watched by the playback state, as is PlayPause, and Playlist by the screen it presents. The
// casts hold because MusicBarLockTest is the suite that runs these cases; it is declared after
// ButtonCase, so the lambdas take its base class.
INSTANTIATE_TEST_SUITE_P(
    Buttons, MusicBarLockTest,
    ::testing::Values(
        ButtonCase{"Previous", [](MusicControlView &bar) { return bar.prevTrackButton(); },
                   [](MusicBarTest &t) { return static_cast<MusicBarLockTest &>(t).nowPlaying(); }},
        ButtonCase{"Next", [](MusicControlView &bar) { return bar.nextTrackButton(); },
                   [](MusicBarTest &t) { return static_cast<MusicBarLockTest &>(t).state(); }},
        ButtonCase{"PlayPause", [](MusicControlView &bar) { return bar.playTrackButton(); },
                   [](MusicBarTest &t) { return static_cast<MusicBarLockTest &>(t).state(); }},
        ButtonCase{"Playlist", [](MusicControlView &bar) { return bar.playlistSelectButton(); },
                   [](MusicBarTest &t) { return static_cast<MusicBarLockTest &>(t).presentedScreen(); }}),
    [](const ::testing::TestParamInfo<ButtonCase> &info) { return std::string(info.param.name); });

TEST_F(MusicBarTest, PlaylistButtonLogsStopsTheMusicAndPresentsTheSettings)
{
    MusicControlView *bar = makeBar();
    playUphill();
    QTest::mouseClick(bar->playlistSelectButton(), Qt::LeftButton);
    settle();
    // The whole list is compared, so a second event or a repeated one fails too.
    EXPECT_EQ(events, QStringList({QStringLiteral("MUSIC_CONTROL_PLAYLIST_SELECT")}));
    EXPECT_EQ(audio->getMusicPlaybackState(), MPMusicPlaybackStateStopped);
    auto *settings = qobject_cast<platform::ui::NavigationController *>(presented());
    ASSERT_NE(settings, nullptr);
    // The navigation controller is just the frame; the screen to look for is the one on top of it.
    EXPECT_NE(qobject_cast<MusicSelectorViewController *>(settings->topViewController()), nullptr);
}

// The now-playing line for what the music player reports.
struct LineCase
{
    const char *name;
    // A function, because the library's songs are there for a running test and not yet when the
    // cases are listed.
    std::function<MPMediaItemCollectionPtr()> music;
    // Stops the music after it has started, so that the line has to change from a song to the
    // stopped message.
    bool stopAfterStart;
    const char *expected;
};

class MusicBarLineTest : public MusicBarTest, public ::testing::WithParamInterface<LineCase>
{
};

TEST_P(MusicBarLineTest, NowPlayingLineFollowsThePlayer)
{
    MusicControlView *bar = makeBar();
    const LineCase &c = GetParam();
    audio->setMusicCollection(c.music());
    audio->playMusic();
    if (c.stopAfterStart)
        audio->stopMusic();
    settle();
    EXPECT_EQ(bar->nowPlayingText()->text(), QString::fromUtf8(c.expected));
    // The button shows what a press would do: pause while music plays, play otherwise. Reading the
    // state here lets one check serve the stopped case as well.
    const bool playing = audio->getMusicPlaybackState() == MPMusicPlaybackStatePlaying;
    EXPECT_EQ(bar->playTrackButton()->currentImage(),
              platform::ui::Image::named(playing ? QStringLiteral("music_control_pause")
                                                 : QStringLiteral("music_control_play")));
}

INSTANTIATE_TEST_SUITE_P(
    Songs, MusicBarLineTest,
    ::testing::Values(LineCase{"WithArtist", [] { return album(QStringLiteral("Uphill")); }, false,
                               "Now Playing: Base Camp by Ana"},
                      LineCase{"WithoutArtist", [] { return loneSong(); }, false, "Now Playing: Lonely Song"},
                      LineCase{"Stopped", [] { return album(QStringLiteral("Uphill")); }, true,
                               "Music playback stopped."}),
    [](const ::testing::TestParamInfo<LineCase> &info) { return std::string(info.param.name); });

TEST_F(MusicBarTest, NowPlayingLineScrollsFromTheRightEdgeOutToTheLeftEveryTenSeconds)
{
    MusicControlView *bar = makeBar();
    playUphill();
    QLabel *line = bar->nowPlayingText();
    // The measured width may have a fraction and the label's may not, so it is rounded up; rounded
    // down, the last letter could be cut.
    const int width = int(std::ceil(platform::ui::FontMetrics::widthOfText(line->text(), line->font())));
    EXPECT_EQ(line->width(), width) << "the label is as wide as its text";

    // Restart at a known moment: a new song starts the line over.
    audio->skipToNextMusic();
    EXPECT_EQ(line->text(), QStringLiteral("Now Playing: Summit by Ana"));
    // The line starts 5 inside the right edge and ends with its own right side 5 from the left
    // edge. For a bar of 320 and a line of 200 that is from 315 to -195, a way of 510, with 60 at
    // half time.
    const int start = bar->width() - 5;
    const int end = 5 - line->width();
    EXPECT_EQ(line->x(), start);
    clock.clock.advance(5.0);
    EXPECT_NEAR(line->x(), (start + end) / 2.0, 2.0) << "linear: half way after half the time";
    // Now 9.99 of the ten seconds have passed. What is left is a thousandth of the way, about half
    // a pixel in the example, well within the tolerance of 2.
    clock.clock.advance(4.99);
    EXPECT_NEAR(line->x(), end, 2.0);
    // At 10.01 seconds the second round has just begun.
    clock.clock.advance(0.02);
    EXPECT_NEAR(line->x(), start, 2.0) << "and round again";
    // Past two hundred rounds (a long mix) the line keeps coming back
    // rather than resting out of sight.
    clock.clock.advance(2003.0);
    EXPECT_NEAR(line->x(), start + (end - start) * 0.3, 2.0) << "still scrolling after two hundred rounds";
}

TEST_F(MusicBarTest, SongWithoutCoverKeepsTheLastArtwork)
{
    MusicControlView *bar = makeBar();
    const platform::ui::Image placeholder = bar->nowPlayingImage()->image();
    EXPECT_FALSE(placeholder.isNull()) << "the interface's picture";
    playUphill();
    const platform::ui::Image cover = coverAfter(bar, placeholder);
    EXPECT_FALSE(cover == placeholder);
    // The cover is handed over at the size of the artwork, whatever the file holds; the large
    // cover further down has to give the same size.
    EXPECT_EQ(cover.size(), QSizeF(64, 64));

    audio->setMusicCollection(album(QStringLiteral("Long Road")));
    audio->skipToNextMusic(); // the queue is new: plays "Mile Two"
    EXPECT_EQ(nowPlayingTitle(audio->getNowPlaying()), QStringLiteral("Mile Two"));
    EXPECT_EQ(bar->nowPlayingText()->text(), QStringLiteral("Now Playing: Mile Two by Bo"));
    // The look for its cover has ended, and found none.
    QThreadPool::globalInstance()->waitForDone();
    // Delivers what the finished work has queued for the main thread. Without it the old cover
    // could still be showing merely because a new result had not arrived.
    QCoreApplication::processEvents();
    EXPECT_TRUE(bar->nowPlayingImage()->image() == cover);
}

// A song change looks for the song's cover and decodes it off the main
// thread: a folder of thousands of files with a cover of 25 million pixels
// holds no turn of the window's loop, and the cover still comes.
TEST_F(MusicBarTest, ALargeCoverInABigFolderHoldsNoTurnOfTheWindow)
{
    // 5000 by 5000 is 25 million pixels, at four bytes each about 100 MB in memory.
    QImage large(5000, 5000, QImage::Format_RGB32);
    large.fill(QColor(230, 80, 40));
    ASSERT_TRUE(large.save(songPath("Ana/Uphill/cover.png")));
    // Frees that memory before the measured part begins.
    large = {};
    // Empty text files, take-00000 to take-19999, make the folder long to search without adding
    // songs to the album.
    for (int take = 0; take < 20000; ++take) {
        QFile note(songPath(QStringLiteral("Ana/Uphill/take-%1.txt").arg(take, 5, 10, QLatin1Char('0'))));
        ASSERT_TRUE(note.open(QIODevice::WriteOnly));
    }
    MusicControlView *bar = makeBar();
    const platform::ui::Image placeholder = bar->nowPlayingImage()->image();
    // Looked up before the measuring starts, so that reading the library does not count as part of
    // the song change.
    const MPMediaItemCollectionPtr uphill = album(QStringLiteral("Uphill"));

    LongestTurn turns;
    audio->setMusicCollection(uphill);
    audio->playMusic();
    const platform::ui::Image cover = coverAfter(bar, placeholder);
    // The limit is on the longest single turn of the loop and not on the time until the cover
    // comes, for which coverAfter() allows five seconds.
    EXPECT_LT(turns.milliseconds(), 250) << "the song change waited on its folder and cover";
    EXPECT_EQ(cover.size(), QSizeF(64, 64));
}

TEST_F(MusicBarTest, WiderBarStartsTheLineAtItsNewRightEdge)
{
    MusicControlView *bar = makeBar();
    playUphill();
    // Three seconds in, the line has left its starting place, so the position after the resize
    // shows that it started over.
    clock.clock.advance(3.0);
    bar->resize(375, bar->height());
    EXPECT_EQ(bar->nowPlayingText()->x(), 375 - 5);
}

TEST_F(MusicBarTest, StoppedPlayerStopsTheMusicAndRouteChangeRefreshesTheButton)
{
    MusicControlView *bar = makeBar();
    playUphill();
    EXPECT_EQ(bar->playTrackButton()->currentImage(), platform::ui::Image::named(QStringLiteral("music_control_pause")));
    audio->pauseMusic();
    // Called by hand in place of a real route change. The button has to follow the state the audio
    // controller is in now, which is paused.
    bar->audioRouteChanged();
    EXPECT_EQ(bar->playTrackButton()->currentImage(), platform::ui::Image::named(QStringLiteral("music_control_play")));

    audio->playMusic();
    // The player reports a stop while the audio controller still plays. The bar has to pass the
    // stop on, and then show it in its line.
    bar->playbackStateChanged(MPMusicPlaybackStateStopped);
    EXPECT_EQ(audio->getMusicPlaybackState(), MPMusicPlaybackStateStopped);
    EXPECT_EQ(bar->nowPlayingText()->text(), QStringLiteral("Music playback stopped."));
}

TEST_F(MusicBarTest, TabGoesAlongTheButtonsFromLeftToRight)
{
    MusicControlView *bar = makeBar();
    // Puts the focus on the first button by Tab, and from there one press has to lead to each next
    // button, with no stop between them.
    ASSERT_TRUE(kova::test::tabTo(bar->prevTrackButton()));
    for (platform::ui::Button *next : {bar->playTrackButton(), bar->nextTrackButton(), bar->playlistSelectButton()}) {
        kova::test::pressKey(&window, Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), next) << "Tab went to "
                                                     << qPrintable(kova::test::describeWidget(QApplication::focusWidget()));
    }
}

TEST_F(MusicBarTest, BarGoneTheAudioControllerTalksToNobody)
{
    MusicControlView *bar = makeBar();
    // A weak pointer watches the delegate without keeping it alive; a shared one would stop it
    // from ever expiring here.
    const std::weak_ptr<AudioControllerDelegate> delegate = audio->delegate();
    // Deleted directly and not by deleteLater(), so the delegate has to be gone by the next line.
    delete bar;
    EXPECT_TRUE(delegate.expired());
    playUphill(); // would reach a deleted bar otherwise
}

TEST_F(MusicBarTest, ScreenshotPlayingWithArtwork)
{
    auto *background = new platform::ui::ImageView(screen->view());
    background->setGeometry(screen->view()->rect());
    background->setContentMode(platform::ui::ContentMode::ScaleAspectFill);
    background->setImage(platform::ui::Image::named(QStringLiteral("alum_workout_bkg")));
    background->show();
    MusicControlView *bar = makeBar();
    bar->raise();
    bar->setBackgroundColor(QColor(255, 255, 255, 25)); // as the running workout shows it
    const platform::ui::Image placeholder = bar->nowPlayingImage()->image();
    playUphill();
    // Called for its wait: the picture must not be taken before the cover is in.
    coverAfter(bar, placeholder);
    // A quarter of the ten-second round. With a bar of 320 and a line of 200 the line would stand
    // at about 187 and reach to 387, past the right edge, which the fading checks at the end need.
    clock.clock.advance(2.5);

    const QImage shot = saveMusicShot(window, QStringLiteral("music-bar.png"));
    // Geometry is relative to the bar, so the bar's position is added before the point is looked
    // up in the picture.
    const QRect artwork = bar->nowPlayingImage()->geometry().translated(bar->pos());
    EXPECT_TRUE(colorNear(pixelAt(shot, artwork.center().x(), artwork.center().y()), QColor(230, 80, 40), 3))
        << "the album's cover";
    const QRect line = bar->nowPlayingText()->geometry().translated(bar->pos());
    EXPECT_GT(line.right(), 0);
    EXPECT_LT(line.left(), bar->width());
    EXPECT_EQ(line.height(), 16);
    EXPECT_GE(line.height(), platform::ui::FontMetrics::lineHeight(bar->nowPlayingText()->font()) - 1);
    // The pause sign has its gap in the middle, so the pixel is read 3 to the left of the centre,
    // on one of its two bars.
    const QRect play = bar->playTrackButton()->geometry().translated(bar->pos());
    EXPECT_TRUE(colorNear(pixelAt(shot, play.center().x() - 3, play.center().y()), Qt::white, 40))
        << "pause bar of the play button";
    EXPECT_GE(line.bottom(), 0);
    EXPECT_LE(line.bottom(), play.top()) << "the line runs above the buttons";

    // The scrolling line runs off the bar's right edge here: it fades out
    // towards the edge instead of being cut through its letters there, and
    // reads in full white away from the edges.
    const auto whitest = [&](int from, int to) {
        int most = 0;
        for (int x = from; x <= to; ++x)
            for (int y = line.top(); y <= line.bottom(); ++y) {
                const QColor c = pixelAt(shot, x, y);
                most = std::max(most, std::min({c.red(), c.green(), c.blue()}));
            }
        return most;
    };
    // Without text at the edge the last check would pass on the bare background.
    ASSERT_GT(line.right(), bar->width()) << "the line crosses the right edge";
    EXPECT_GT(whitest(bar->width() / 2, bar->width() - 30), 230) << "the text in the middle";
    EXPECT_LT(whitest(bar->width() - 3, bar->width() - 1), 190) << "the text at the very edge";
}

} // namespace
