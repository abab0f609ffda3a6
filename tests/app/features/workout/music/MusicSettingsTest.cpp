/*
 * Uses the music settings as a person would, from the button on the music bar through the lists to
 * a choice, and checks what is stored, what the player gets and which screen is left. A tapped row
 * stores its choice through MusicChoice in the user defaults; Global reads it back as a
 * collection, and workoutScreenReappears() hands that to the audio controller and so to the
 * player. openSettings() waits until the music folder has been read, so a test that wants an empty
 * folder or a stored choice prepares it first. Parameterized suites cover the rows for a stored
 * choice, the repeat limit and the empty lists.
 */
#include "tests/app/features/workout/music/MusicScreenshot.h"
#include "tests/app/features/workout/music/MusicTestSupport.h"
#include "tests/support/ColorNear.h"
#include "tests/support/LongestTurn.h"
#include "tests/support/PressAtPlace.h"

#include "app/services/Global.h"
#include "app/services/coaching/TrainerManager.h"
#include "app/features/workout/music/MusicChoice.h"
#include "app/features/workout/music/MusicDetailViewController.h"
#include "app/features/workout/music/MusicLibrary.h"
#include "app/features/workout/music/MusicSelectorViewController.h"
#include "app/base/preferences/UserDefaultsExtension.h"
#include "platform/archive/KeyedArchiver.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/tables/TableView.h"
#include "platform/tables/TableViewCell.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationItem.h"
#include "platform/views/FontMetrics.h"
#include "platform/views/Switch.h"

#include <QAccessible>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <functional>

using namespace kova::test;
using platform::ui::IndexPath;
using platform::ui::TableViewCell;

namespace {

// Keeps the order of the collection. A null collection gives an empty list, so a test cannot tell
// missing music from an empty collection by this alone.
QStringList songTitles(const MPMediaItemCollectionPtr &collection)
{
    QStringList titles;
    if (collection)
        for (const MPMediaItem &item : collection->items)
            titles.append(item.title);
    return titles;
}

class MusicSettingsTest : public MusicTest
{
protected:
    // The settings as the bar opens them.
    MusicSelectorViewController *openSettings()
    {
        // The bar is made on the first call and used again afterwards, so a test can close the
        // settings and open them a second time.
        if (!m_bar)
            m_bar = makeBar();
        EXPECT_TRUE(kova::test::pressAtItsPlace(m_bar->playlistSelectButton()));
        settle();
        // The settings start reading the music folder off the main thread;
        // the cases here look at the lists once it is read.
        EXPECT_TRUE(QTest::qWaitFor([] { return MusicLibrary::isRead(); }, 20000));
        // The read has ended by now, but the lists still have to take over its result.
        settle();
        auto *settings = qobject_cast<platform::ui::NavigationController *>(presented());
        // An expectation and not an assertion, since ASSERT cannot be used in a function that
        // returns a value. The caller gets null and has to check it.
        EXPECT_NE(settings, nullptr);
        return settings ? qobject_cast<MusicSelectorViewController *>(settings->topViewController()) : nullptr;
    }

    // Null once the settings have closed, which openDetail() relies on when a tap has dismissed
    // them.
    platform::ui::NavigationController *settingsNavigation() const
    {
        return qobject_cast<platform::ui::NavigationController *>(presented());
    }

    // A real click in the middle of the row, so the tap takes the table's own way of finding and
    // selecting it. settle() lets the push, the closing or the alert that follows finish.
    void tapRow(platform::ui::TableView *table, IndexPath path)
    {
        QTest::mouseClick(table, Qt::LeftButton, {}, table->rectForRowAtIndexPath(path).center().toPoint());
        settle();
    }

    // "text" or "text ✓" (checkmark) or "text >" (arrow) for each row of
    // the selection section.
    static QStringList selectionRows(MusicSelectorViewController *selector)
    {
        QStringList rows;
        // Five rows in fixed order: No Music, Playlist, Album, Artist, All Music.
        for (int row = 0; row < 5; ++row) {
            TableViewCell *cell = selector->musicTableView()->cellForRowAtIndexPath(IndexPath{0, row});
            if (!cell) {
                // Keeps the rows after it in their places, so that a missing cell shows up as one
                // wrong entry in the comparison.
                rows.append(QStringLiteral("(not shown)"));
                continue;
            }
            QString text = cell->textLabel()->text();
            // A row counts as checked when it has no accessory view of its own; one with both is
            // written as an arrow.
            if (cell->accessoryType() == TableViewCell::AccessoryType::Checkmark && !cell->accessoryView())
                text += QStringLiteral(" \u2713");
            else if (cell->accessoryView())
                text += QStringLiteral(" >");
            rows.append(text);
        }
        return rows;
    }

    // Rows are numbered like the MusicChoice values, so tests pass MusicChoice::Album and the like
    // as the row. The result is null when the tap opened another screen or closed the settings.
    MusicDetailViewController *openDetail(MusicSelectorViewController *selector, int row)
    {
        tapRow(selector->musicTableView(), IndexPath{0, row});
        return settingsNavigation()
            ? qobject_cast<MusicDetailViewController *>(settingsNavigation()->topViewController())
            : nullptr;
    }

    // What the workout screen does when it shows again.
    void workoutScreenReappears() { audio->setMusicCollection(Global::mediaItemCollectionFromUserDefaults()); }

    // Describes the first alert on screen as "title / message / first button", or gives an empty
    // text when there is none.
    static QString alertText()
    {
        const auto alerts = platform::ui::AlertView::visibleAlerts();
        if (alerts.isEmpty())
            return {};
        return alerts.first()->title() + QStringLiteral(" / ") + alerts.first()->message() + QStringLiteral(" / ")
            + alerts.first()->buttonTitleAtIndex(0);
    }

    // The folder itself is made again, as the path has to stay valid. The reload makes the library
    // give up the songs it had from before.
    void emptyTheMusicFolder()
    {
        ASSERT_TRUE(QDir(music.path()).removeRecursively());
        ASSERT_TRUE(QDir().mkpath(music.path()));
        library().reload();
    }

    // Null until the settings are first opened. The fixture never deletes it.
    MusicControlView *m_bar = nullptr;
};

TEST_F(MusicSettingsTest, SettingsScreenLooksAsDesigned)
{
    MusicSelectorViewController *selector = openSettings();
    ASSERT_NE(selector, nullptr);
    EXPECT_EQ(selector->title(), QStringLiteral("Music"));
    EXPECT_FALSE(settingsNavigation()->isNavigationBarHidden());
    EXPECT_FALSE(settingsNavigation()->navigationBar()->isTranslucent());
    auto *table = selector->musicTableView();
    EXPECT_EQ(table->numberOfSections(), 2);
    EXPECT_EQ(table->rectForHeaderInSection(0).height(), 25);
    // Section 0 has a plain band of 25 above it; the title stands over section 1.
    auto *header = table->headerViewForSection(1);
    ASSERT_NE(header, nullptr);
    auto *headerLabel = header->findChild<QLabel *>();
    ASSERT_NE(headerLabel, nullptr);
    EXPECT_EQ(headerLabel->text(), QStringLiteral("Music Settings"));
    // The label begins at 12 and is 320 wide, so it runs to 332. The text may take up 320 - 12 =
    // 308 at most, which lets it end by 320.
    EXPECT_EQ(headerLabel->geometry(), QRect(12, 3, 320, 16));
    EXPECT_LE(platform::ui::FontMetrics::widthOfText(headerLabel->text(), headerLabel->font()), 320 - 12);

    TableViewCell *repeat = table->cellForRowAtIndexPath(IndexPath{1, 0});
    ASSERT_NE(repeat, nullptr);
    EXPECT_EQ(repeat->textLabel()->text(), QStringLiteral("Repeat"));
    EXPECT_EQ(repeat->reuseIdentifier(), QStringLiteral("SettingsViewAudioSwitchCell"));
    // The row is there for its switch, so touching it must not leave it marked as selected.
    EXPECT_EQ(repeat->selectionStyle(), TableViewCell::SelectionStyle::None);
    ASSERT_NE(selector->repeatSwitch(), nullptr);
    EXPECT_FALSE(selector->repeatSwitch()->isOn());
    EXPECT_EQ(QAccessible::queryAccessibleInterface(selector->repeatSwitch())->text(QAccessible::Name),
              QStringLiteral("Repeat"))
        << "read by its row's label";
    // Rows and the switch do not overlap.
    EXPECT_FALSE(repeat->textLabel()->geometry().intersects(selector->repeatSwitch()->geometry()));

    const QImage shot = saveMusicShot(window, QStringLiteral("music-settings.png"));
    // The rectangle is in the table's own coordinates, so the table's top within the window is
    // added to its centre before the pixel is read.
    const QRectF row0 = table->rectForRowAtIndexPath(IndexPath{0, 0});
    // Left of the row's checkmark, which marks the choice in blue.
    EXPECT_TRUE(colorNear(pixelAt(shot, 250, int(row0.center().y()) + table->mapTo(&window, QPoint()).y()), Qt::white, 40))
        << "white rows over the trainer's picture";
}

TEST_F(MusicSettingsTest, OpeningAsksForMediaAccessOnlyWhenNotYetDetermined)
{
    using platform::media::MediaLibrary;
    // Starts from the undecided state, in which opening the settings has to ask; the status read
    // afterwards shows that it did.
    MediaLibrary::setAuthorizationStatus(platform::media::MediaLibraryAuthorizationStatusNotDetermined);
    ASSERT_NE(openSettings(), nullptr);
    EXPECT_EQ(MediaLibrary::authorizationStatus(), int(platform::media::MediaLibraryAuthorizationStatusAuthorized));
    // Closed again, so that the second opening runs the whole way from the bar's button with
    // another status.
    settingsNavigation()->dismissViewControllerAnimated(false);
    settle();

    // A refusal has to stay as it is: opening the settings must neither ask again nor change it.
    MediaLibrary::setAuthorizationStatus(platform::media::MediaLibraryAuthorizationStatusDenied);
    MusicSelectorViewController *selector = openSettings();
    EXPECT_EQ(MediaLibrary::authorizationStatus(), int(platform::media::MediaLibraryAuthorizationStatusDenied));
    // Without access the lists are empty: albums say there is nothing.
    ASSERT_NE(openDetail(selector, MusicChoice::Album), nullptr);
    EXPECT_TRUE(alertText().startsWith(QStringLiteral("No Music / You have no albums"))) << qPrintable(alertText());
}

// The selection rows for what is stored.
struct StoredCase
{
    const char *name;
    // Runs inside the test and before the settings open, so each case writes its own choice into
    // the user defaults.
    std::function<void()> store;
    // Written in the form that selectionRows() gives, with a tick for the choice and > for an
    // arrow.
    QStringList rows;
};

class MusicSettingsRowsTest : public MusicSettingsTest, public ::testing::WithParamInterface<StoredCase>
{
};

TEST_P(MusicSettingsRowsTest, RowsShowTheStoredChoice)
{
    // The order matters: the rows are made from what is stored when the screen opens.
    GetParam().store();
    MusicSelectorViewController *selector = openSettings();
    ASSERT_NE(selector, nullptr);
    EXPECT_EQ(selectionRows(selector), GetParam().rows);
}

// The rows depend on the stored type and name and not on the songs, so a copy of the whole library
// will do for each case.
MPMediaItemCollection anyCollection()
{
    return *MusicLibrary::allSongs();
}

// With nothing stored the checkmark is on No Music. A stored name joins its row's title, as in
// "Artist - Bo", and the tick takes the arrow's place. The last case writes the type key directly,
// so there is an album choice without a name, and then no row is checked.
INSTANTIATE_TEST_SUITE_P(
    Stored, MusicSettingsRowsTest,
    ::testing::Values(
        StoredCase{"NothingYet", [] {}, {"No Music \u2713", "Playlist >", "Album >", "Artist >", "All Music"}},
        StoredCase{"Playlist",
                   [] { MusicChoice::storeCollection(MusicChoice::Playlist, QStringLiteral("Warm Up"), anyCollection()); },
                   {"No Music", "Playlist - Warm Up \u2713", "Album >", "Artist >", "All Music"}},
        StoredCase{"Artist",
                   [] { MusicChoice::storeCollection(MusicChoice::Artist, QStringLiteral("Bo"), anyCollection()); },
                   {"No Music", "Playlist >", "Album >", "Artist - Bo \u2713", "All Music"}},
        StoredCase{"AllMusic",
                   [] { MusicChoice::storeCollection(MusicChoice::AllMusic, QString(), anyCollection()); },
                   {"No Music", "Playlist >", "Album >", "Artist >", "All Music \u2713"}},
        StoredCase{"AlbumTypeWithoutName",
                   [] { platform::UserDefaults::standard().setObject(int(MusicChoice::Album), MusicChoice::kPlaylistTypeKey); },
                   {"No Music", "Playlist >", "Album >", "Artist >", "All Music"}}),
    [](const ::testing::TestParamInfo<StoredCase> &info) { return std::string(info.param.name); });

TEST_F(MusicSettingsTest, AlbumChosenThenSettingsReopenedShowsItWithTheOnlyCheckmark)
{
    MusicDetailViewController *detail = openDetail(openSettings(), MusicChoice::Album);
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->title(), QStringLiteral("Albums"));
    EXPECT_EQ(detail->musicItems(), QStringList({"Long Road", "Uphill"})) << "albums with a title, by title";
    EXPECT_EQ(detail->musicDetailTableView()->numberOfRowsInSection(0), 2);

    const QImage shot = saveMusicShot(window, QStringLiteral("music-detail-albums.png"));
    // The bar the program pushes the list under: the trainer's header colour
    // and the app's white back indicator, not the platform's grey and blue.
    const auto trainer = TrainerManager::sharedManager().currentTrainer();
    // Asserted because the next line reads the header colour through it.
    ASSERT_TRUE(trainer);
    EXPECT_TRUE(colorNear(pixelAt(shot, 160, 4), trainer->navHeaderBackgroundColor(), 8));
    const QPushButton *back = settingsNavigation()->navigationBar()->backButton();
    ASSERT_TRUE(back->isVisible());
    EXPECT_FALSE(back->icon().isNull()) << "the platform's chevron instead of the app's back indicator";
    EXPECT_EQ(settingsNavigation()->navigationBar()->tintColor(), QColor(Qt::white));
    // Row 1 is "Uphill", as the list is in title order after "Long Road".
    TableViewCell *uphill = detail->musicDetailTableView()->cellForRowAtIndexPath(IndexPath{0, 1});
    ASSERT_NE(uphill, nullptr);
    // The title has to fit its label, or it would be shown cut short.
    EXPECT_LE(platform::ui::FontMetrics::widthOfText(uphill->textLabel()->text(), uphill->textLabel()->font()),
              uphill->textLabel()->width());

    tapRow(detail->musicDetailTableView(), IndexPath{0, 1});
    EXPECT_EQ(presented(), nullptr) << "the settings close";
    EXPECT_EQ(MusicChoice::storedType(), int(MusicChoice::Album));
    EXPECT_EQ(MusicChoice::storedName(), QStringLiteral("Uphill"));
    // Read back from the user defaults, so this shows that the album's songs were stored and not
    // just its name.
    EXPECT_EQ(songTitles(Global::mediaItemCollectionFromUserDefaults()), QStringList({"Base Camp", "Summit"}));
    EXPECT_EQ(audio->getMusicPlaybackState(), MPMusicPlaybackStateStopped) << "music does not start by itself";

    // Opened anew from the same bar, the rows have to show the choice from the store.
    MusicSelectorViewController *again = openSettings();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(selectionRows(again), QStringList({"No Music", "Playlist >", "Album - Uphill \u2713", "Artist >", "All Music"}));
}

TEST_F(MusicSettingsTest, PlaylistAndArtistListsHoldTheLibrarysNames)
{
    MusicSelectorViewController *selector = openSettings();
    MusicDetailViewController *playlists = openDetail(selector, MusicChoice::Playlist);
    ASSERT_NE(playlists, nullptr);
    EXPECT_EQ(playlists->title(), QStringLiteral("Playlists"));
    EXPECT_EQ(playlists->musicItems(), QStringList({"Warm Up"}));
    // Back to the selection list, because the next openDetail() taps a row of that table.
    settingsNavigation()->popViewControllerAnimated(false);
    settle();

    MusicDetailViewController *artists = openDetail(selector, MusicChoice::Artist);
    ASSERT_NE(artists, nullptr);
    EXPECT_EQ(artists->title(), QStringLiteral("Artists"));
    EXPECT_EQ(artists->musicItems(), QStringList({"Ana", "Bo"})) << "the song without artist is no artist";
    // The collections run parallel to the names, so index 1 belongs to "Bo". The size is asserted
    // first to keep at(1) within the list.
    ASSERT_EQ(artists->playlistArray().size(), 2);
    EXPECT_EQ(songTitles(artists->playlistArray().at(1)), QStringList({"Mile One", "Mile Two"}));
}

TEST_F(MusicSettingsTest, NoMusicLeavesTheMusicPlayerWithAnEmptyQueue)
{
    // The songs do not matter here. What counts is that an earlier choice is stored, so that No
    // Music has something to replace.
    MusicChoice::storeCollection(MusicChoice::Album, QStringLiteral("Uphill"), anyCollection());
    workoutScreenReappears();
    // The player must hold a queue at this point, or finding none at the end would prove nothing.
    ASSERT_NE(player().collection(), nullptr);

    MusicSelectorViewController *selector = openSettings();
    tapRow(selector->musicTableView(), IndexPath{0, 0});
    EXPECT_EQ(presented(), nullptr);
    EXPECT_EQ(MusicChoice::storedType(), int(MusicChoice::NoMusic));
    EXPECT_EQ(MusicChoice::storedName(), QString());
    // The key is not removed: what is stored is the archive of an empty value. Should archiving
    // fail, value_or() gives empty bytes to compare with.
    EXPECT_EQ(platform::UserDefaults::standard().dataForKey(MusicChoice::kPlaylistKey),
              platform::KeyedArchiver::archivedData(QVariant()).value_or(QByteArray()))
        << "an archive of nothing";

    // The tap changed the store. The player hears of it when the workout screen reads the store
    // again.
    workoutScreenReappears();
    EXPECT_EQ(player().collection(), nullptr);
    EXPECT_FALSE(audio->musicCollectionIsSet());
    // Playing without a collection has to leave the player stopped.
    audio->playMusic();
    EXPECT_EQ(audio->getMusicPlaybackState(), MPMusicPlaybackStateStopped);
}

// Repeat switched on in the settings: the chosen music repeats when it
// lasts at most 40 minutes.
struct RepeatCase
{
    const char *name;
    // Names one of the two test albums, "Uphill" lasting thirty minutes and "Long Road" fifty.
    const char *album;
    // The mode expected while the switch is on; with the switch off it is none for both albums.
    qint64 repeatMode;
};

class MusicRepeatTest : public MusicSettingsTest, public ::testing::WithParamInterface<RepeatCase>
{
};

TEST_P(MusicRepeatTest, RepeatSwitchAppliesTheFortyMinuteLimit)
{
    for (const auto &entry : MusicLibrary::albums()) {
        if (entry.name == QString::fromUtf8(GetParam().album))
            MusicChoice::storeCollection(MusicChoice::Album, entry.name, *entry.collection);
    }
    // The audio controller needs the album before the switch is touched, because the limit is
    // judged by the length of its current music.
    workoutScreenReappears();
    MusicSelectorViewController *selector = openSettings();
    ASSERT_NE(selector->repeatSwitch(), nullptr);
    QTest::mouseClick(selector->repeatSwitch(), Qt::LeftButton);
    EXPECT_TRUE(UserDefaultsExtension::isRepeatAudio());
    EXPECT_TRUE(audio->enableRepeatLoop());
    // 40 minutes are 40 * 60 = 2400 seconds. "Uphill" with 1800 is below that and repeats; "Long
    // Road" with 3000 is above it and does not, though the switch is on.
    EXPECT_FLOAT_EQ(audio->repeatThreshold(), 2400.0f);
    EXPECT_EQ(player().repeatMode(), GetParam().repeatMode);

    // The second click has to undo both the stored setting and the player's mode.
    QTest::mouseClick(selector->repeatSwitch(), Qt::LeftButton);
    EXPECT_FALSE(UserDefaultsExtension::isRepeatAudio());
    EXPECT_EQ(player().repeatMode(), qint64(MPMusicRepeatModeNone));
}

INSTANTIATE_TEST_SUITE_P(Playlists, MusicRepeatTest,
                         ::testing::Values(RepeatCase{"ThirtyMinutes", "Uphill", MPMusicRepeatModeAll},
                                           RepeatCase{"FiftyMinutes", "Long Road", MPMusicRepeatModeNone}),
                         [](const ::testing::TestParamInfo<RepeatCase> &info) { return std::string(info.param.name); });

TEST_F(MusicSettingsTest, TouchingTheRepeatRowKeepsTheCheckmarkOnTheChoice)
{
    MusicChoice::storeNoMusic();
    MusicSelectorViewController *selector = openSettings();
    // This is row 0 of section 1. Were the section ignored, it would be taken for No Music and
    // close the settings, which the last check would catch.
    tapRow(selector->musicTableView(), IndexPath{1, 0});
    EXPECT_EQ(selectionRows(selector), QStringList({"No Music \u2713", "Playlist >", "Album >", "Artist >", "All Music"}));
    EXPECT_NE(presented(), nullptr) << "the settings stay open";
}

TEST_F(MusicSettingsTest, AllMusicStoresEverySong)
{
    MusicSelectorViewController *selector = openSettings();
    // The last row of the selection section, which stores at once and opens no list.
    tapRow(selector->musicTableView(), IndexPath{0, 4});
    EXPECT_EQ(presented(), nullptr);
    EXPECT_EQ(MusicChoice::storedType(), int(MusicChoice::AllMusic));
    EXPECT_EQ(MusicChoice::storedName(), QString());
    // All five songs in order of title, across the albums and with the song that has no artist.
    EXPECT_EQ(songTitles(Global::mediaItemCollectionFromUserDefaults()),
              QStringList({"Base Camp", "Lonely Song", "Mile One", "Mile Two", "Summit"}));
}

TEST_F(MusicSettingsTest, AllMusicWithoutSongsSaysSoAndClosesAfterOk)
{
    // An album is stored first, so that ending with no music is a change made by the tap and not
    // the state at the start.
    MusicChoice::storeCollection(MusicChoice::Album, QStringLiteral("Uphill"), anyCollection());
    // Before the settings open, because openSettings() returns with the library read.
    emptyTheMusicFolder();
    MusicSelectorViewController *selector = openSettings();
    tapRow(selector->musicTableView(), IndexPath{0, 4});
    // The word tells where the desktop's music comes from, and with nothing
    // to play the choice, and its checkmark, is no music.
    EXPECT_EQ(alertText(), QStringLiteral("No music / You have no music in your Music folder.  Put songs in it to play "
                                          "them during your workouts. / OK"));
    EXPECT_EQ(MusicChoice::storedType(), int(MusicChoice::NoMusic));
    EXPECT_EQ(MusicChoice::storedName(), QString());
    EXPECT_EQ(selectionRows(selector), QStringList({"No Music \u2713", "Playlist >", "Album >", "Artist >", "All Music"}));
    EXPECT_NE(presented(), nullptr) << "open until the alert goes";

    const QImage shot = saveMusicShot(window, QStringLiteral("music-no-music-alert.png"));
    EXPECT_FALSE(shot.isNull());

    // Button 0 is OK. Closing the alert is what lets the settings close, so they are checked as
    // still open before it and as gone after it.
    platform::ui::AlertView::visibleAlerts().first()->dismissWithClickedButtonIndex(0, false);
    settle();
    EXPECT_EQ(presented(), nullptr);
    // The choice stored earlier must not come back: the player ends without a queue.
    workoutScreenReappears();
    EXPECT_EQ(player().collection(), nullptr);
}

// A list with nothing in it says so; OK goes back to the settings.
struct EmptyListCase
{
    const char *name;
    // The row in the selection section that leads to the list: 1 for playlists, 2 for albums, 3
    // for artists.
    int row;
    // Stands between the title and the button in the text that alertText() gives.
    const char *message;
};

class MusicEmptyListTest : public MusicSettingsTest, public ::testing::WithParamInterface<EmptyListCase>
{
};

TEST_P(MusicEmptyListTest, NothingToListAlertsAndGoesBack)
{
    emptyTheMusicFolder();
    MusicSelectorViewController *selector = openSettings();
    // The list's screen is opened even with nothing to show, and the alert comes up over it.
    ASSERT_NE(openDetail(selector, GetParam().row), nullptr);
    EXPECT_EQ(alertText(), QStringLiteral("No Music / %1 / OK").arg(QString::fromUtf8(GetParam().message)));
    platform::ui::AlertView::visibleAlerts().first()->dismissWithClickedButtonIndex(0, false);
    settle();
    // OK takes back the empty list alone. The selection screen under it has to be the same one as
    // before, with the settings still open.
    EXPECT_EQ(settingsNavigation()->topViewController(), selector);
    EXPECT_EQ(MusicChoice::storedType(), int(MusicChoice::NoMusic)) << "nothing stored";
}

INSTANTIATE_TEST_SUITE_P(
    Lists, MusicEmptyListTest,
    ::testing::Values(
        EmptyListCase{"Playlists", 1, "You have no playlists to select.  Put a playlist (.m3u) in your Music folder."},
        EmptyListCase{"Albums", 2, "You have no albums to select.  Put some music in your Music folder."},
        EmptyListCase{"Artists", 3, "You have no artists to select.  Put some music in your Music folder."}),
    [](const ::testing::TestParamInfo<EmptyListCase> &info) { return std::string(info.param.name); });

TEST_F(MusicSettingsTest, DoneClosesTheSettingsAndChangesNothing)
{
    MusicChoice::storeNoMusic();
    MusicSelectorViewController *selector = openSettings();
    // Asserted before use, as the next line triggers the button in place of a tap on it.
    ASSERT_NE(selector->navigationItem().leftBarButtonItem(), nullptr);
    selector->navigationItem().leftBarButtonItem()->trigger();
    settle();
    EXPECT_EQ(presented(), nullptr);
    EXPECT_EQ(MusicChoice::storedType(), int(MusicChoice::NoMusic));
}

} // namespace

// A music folder of 5,000 songs is read off the main thread: opening the
// settings and the album list holds no turn of the window's loop, and the
// list shows every album once the songs are read.
TEST_F(MusicSettingsTest, FiveThousandSongsFillTheAlbumListWithoutHoldingTheWindow)
{
    emptyTheMusicFolder();
    constexpr int kSongs = 5000;
    for (int i = 0; i < kSongs; ++i) {
        // Ten songs go into each album. Song 4999 lands in "Album 499" as 9.mp3 with track number
        // 10, and the names are padded to three digits.
        const QString album = QStringLiteral("Album %1").arg(i / 10, 3, 10, QLatin1Char('0'));
        const QString file = QDir(music.path()).filePath(album + QStringLiteral("/%1.mp3").arg(i % 10));
        // Called for every song, though nine times out of ten the folder is there already;
        // mkpath() reports success for an existing folder as well.
        ASSERT_TRUE(QDir().mkpath(QFileInfo(file).absolutePath()));
        ASSERT_TRUE(media::writeFile(file, media::id3Song(QStringLiteral("Song %1").arg(i), QStringLiteral("Band"), album,
                                                          QString::number(i % 10 + 1))
                                               + media::mp3Frames(2, framesFor(180))));
    }

    // Starts after the files are written, so that making them does not count as a held turn.
    LongestTurn turns;
    if (!m_bar)
        m_bar = makeBar();
    // The steps of openSettings() are done by hand here, since that helper waits until the folder
    // is read. This test has to go on to the album list without such a wait.
    ASSERT_TRUE(kova::test::pressAtItsPlace(m_bar->playlistSelectButton()));
    settle();
    auto *selector = qobject_cast<MusicSelectorViewController *>(settingsNavigation()->topViewController());
    ASSERT_NE(selector, nullptr);
    MusicDetailViewController *albums = openDetail(selector, MusicChoice::Album);
    ASSERT_NE(albums, nullptr);
    // Waits with the window's loop running, so the turns in which the result comes in are measured
    // too. A minute is allowed for the read as a whole; the limit below is on a single turn.
    ASSERT_TRUE(QTest::qWaitFor([] { return MusicLibrary::isRead(); }, 60000));
    settle();
    EXPECT_LT(turns.milliseconds(), 250) << "a turn of the window's loop waited on the music folder";
    // 5000 songs at ten to an album make 500 albums, both in the list's data and in the rows of
    // its table.
    EXPECT_EQ(albums->musicItems().size(), kSongs / 10);
    EXPECT_EQ(albums->musicDetailTableView()->numberOfRowsInSection(0), kSongs / 10);
    // A list that is still waiting for its songs must not be taken for an empty one, which would
    // bring up the alert about having no albums.
    EXPECT_TRUE(platform::ui::AlertView::visibleAlerts().isEmpty());
}
