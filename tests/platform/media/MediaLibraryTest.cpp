/*
 * Checks how a media library turns a folder of files into songs, albums, artists and playlists.
 * Each fixture test gets fresh temporary folders and a new library over them, and needs a reload
 * once files change after a scan. Background scans and authorisation requests answer through the
 * main thread's event loop, so those tests must run it before they look at the result. The
 * authorisation status is static and outlives a test, so whoever changes it sets it back.
 */
#include "platform/dispatch/Dispatch.h"
#include "platform/media/MediaLibrary.h"
#include "tests/platform/media/MediaFixtures.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace platform::media;
using namespace kova::test::media;

namespace {

QStringList titles(const QList<MediaItem> &items)
{
    QStringList out;
    for (const MediaItem &item : items)
        out.append(item.title);
    return out;
}

// A music folder of two album folders, loose files, things that are not
// songs, and playlists; plus one song outside it that a playlist names.
class MediaLibraryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(music.isValid() && elsewhere.isValid());
        MediaLibrary::setAuthorizationStatus(MediaLibraryAuthorizationStatusAuthorized);
        QDir root(music.path());
        ASSERT_TRUE(root.mkpath("Ana/Uphill") && root.mkpath("Cy/Uphill") && root.mkpath("lists"));
        // Two frames on disk, but the Xing header claims 100, so a duration worked out from the
        // file size would be wrong.
        put("Ana/Uphill/02.mp3", id3Song("Summit", "Ana", "Uphill", "2") + mp3Frames(2, 100));
        put("Ana/Uphill/01.mp3", id3Song("base camp", "Ana", "Uphill", "1") + mp3Frames(2, 100));
        put("Ana/Uphill/bonus.flac", flac({"TITLE=Encore", "ARTIST=Ana", "ALBUM=Uphill"}, 44100, 44100));
        // Same album title, other artist and folder: another album.
        put("Cy/Uphill/a.ogg", oggVorbis({"TITLE=Climb", "ARTIST=Cy", "ALBUM=Uphill"}, 44100, 44100));
        put("Loose Song.wav", wav(16000));
        // It has a readable title and artist, so only the leading dot keeps it out of the songs.
        put(".hidden.mp3", id3Song("Hidden", "Ana", "", ""));
        put("notes.txt", "Summit.mp3\n");
        put("cover.jpg", "jpeg");

        ASSERT_TRUE(writeFile(QDir(elsewhere.path()).filePath("far.mp3"), id3Song("Far Away", "Di", "", "")));
        // Relative lines start from the playlist's own folder, so `../` leads to the music folder.
        // Five lines give songs: Summit, Loose Song once its spaces are trimmed, Far Away by
        // absolute path, Climb by file URL, and Summit again, as repeats stay. Comments, the blank
        // line, the missing file, the text file, the stream and the `~` path give nothing. Both
        // line endings occur.
        put("lists/Run.m3u8",
            "#EXTM3U\r\n"
            "#EXTINF:12,Ana - Summit\r\n"
            "../Ana/Uphill/02.mp3\r\n"
            "\r\n"
            "   ../Loose Song.wav   \r\n"
            "missing.mp3\r\n"
            "../notes.txt\r\n"
            "http://127.0.0.1/stream.mp3\r\n"
            "~/Music/Ana/Uphill/01.mp3\r\n"
            + QDir(elsewhere.path()).filePath("far.mp3").toUtf8() + "\r\n"
            + QUrl::fromLocalFile(QDir(music.path()).filePath("Cy/Uphill/a.ogg")).toEncoded() + "\n"
            "../Ana/Uphill/02.mp3\n");
        put("Calm.m3u", "# only a comment\n");

        library = std::make_unique<MediaLibrary>(music.path());
    }

    // Runs after a failed assertion too, so a changed status does not reach the next test.
    void TearDown() override { MediaLibrary::setAuthorizationStatus(MediaLibraryAuthorizationStatusAuthorized); }

    // An assertion that fails here leaves only this function; the caller carries on with its next
    // line.
    void put(const QString &relative, const QByteArray &bytes)
    {
        ASSERT_TRUE(writeFile(QDir(music.path()).filePath(relative), bytes));
    }

    QTemporaryDir music;
    QTemporaryDir elsewhere;
    // Declared last, so it is destroyed before the folders it reads are removed.
    std::unique_ptr<MediaLibrary> library;
};

TEST_F(MediaLibraryTest, SongsAreTheAudioFilesByTitle)
{
    const QList<MediaItem> songs = library->songs();
    // The order ignores case: by character code "base camp" would come last.
    EXPECT_EQ(titles(songs), QStringList({"base camp", "Climb", "Encore", "Loose Song", "Summit"}));

    const MediaItem &summit = songs.last();
    EXPECT_EQ(summit.artist, "Ana");
    EXPECT_EQ(summit.albumTitle, "Uphill");
    EXPECT_EQ(summit.albumTrackNumber, 2);
    EXPECT_EQ(summit.mediaType, kMediaTypeMusic);
    // 100 frames of 1152 samples at 44100 Hz make about 2.61 s; the two frames present would give
    // 0.05 s.
    EXPECT_NEAR(summit.playbackDuration, 100 * 1152 / 44100.0, 1e-6);
    // Canonical, since the temporary folder may be reached through a symbolic link.
    EXPECT_EQ(summit.assetURL, QUrl::fromLocalFile(QFileInfo(QDir(music.path()).filePath("Ana/Uphill/02.mp3")).canonicalFilePath()));
    EXPECT_NE(summit.persistentID, 0u);
    EXPECT_NE(summit.persistentID, songs.first().persistentID);
}

TEST_F(MediaLibraryTest, AlbumsGroupByTitleAndArtistOrFolderInTrackOrder)
{
    // Neither this song nor Climb has a track number, and file names would put Climb first, so
    // "Abseil,Climb" below shows the title deciding.
    put("Cy/Uphill/b.mp3", id3Song("Abseil", "Cy", "Uphill", ""));
    // Two discs in two folders, one album artist: one album.
    ASSERT_TRUE(QDir(music.path()).mkpath("Mix/CD1") && QDir(music.path()).mkpath("Mix/CD2"));
    // Built by hand because `id3Song` writes no TPE2. Track artists and folders differ, so beyond
    // the album title only the shared TPE2 can join the two songs.
    auto mixSong = [](const QString &title, const QString &artist, const QString &track) {
        return id3Tag(id3Frame("TIT2", title) + id3Frame("TPE1", artist) + id3Frame("TALB", "mix")
                      + id3Frame("TPE2", "Various") + id3Frame("TRCK", track));
    };
    put("Mix/CD1/x.mp3", mixSong("One", "Ana", "1"));
    put("Mix/CD2/y.mp3", mixSong("Two", "Bo", "2"));
    library->reload();

    const QList<MediaItemCollection> albums = library->albums();
    ASSERT_EQ(albums.size(), 4);
    EXPECT_EQ(albums[0].representativeItem()->albumTitle, "") << "songs without album come first, as one group";
    EXPECT_EQ(titles(albums[0].items), QStringList({"Loose Song"}));
    EXPECT_EQ(titles(albums[1].items), QStringList({"One", "Two"}));
    // The two "Uphill" albums stay apart; unnumbered tracks follow numbered.
    QStringList uphill = {titles(albums[2].items).join(','), titles(albums[3].items).join(',')};
    // The order between two albums of the same title is left open, so sort before comparing.
    uphill.sort();
    EXPECT_EQ(uphill, QStringList({"Abseil,Climb", "base camp,Summit,Encore"}));
}

TEST_F(MediaLibraryTest, ArtistsGroupCaseInsensitively)
{
    // Last by title, but Downhill comes before Uphill, so it must lead its artist's songs.
    put("lower.mp3", id3Song("Zigzag", "ana", "Downhill", "1"));
    library->reload();

    const QList<MediaItemCollection> artists = library->artists();
    ASSERT_EQ(artists.size(), 3);
    EXPECT_EQ(titles(artists[0].items), QStringList({"Loose Song"})) << "untagged songs have no artist";
    EXPECT_EQ(artists[1].representativeItem()->artist.toLower(), "ana");
    EXPECT_EQ(titles(artists[1].items), QStringList({"Zigzag", "base camp", "Summit", "Encore"}))
        << "by album, then track";
    EXPECT_EQ(titles(artists[2].items), QStringList({"Climb"}));
}

TEST_F(MediaLibraryTest, PlaylistsKeepTheirOrderAndSkipWhatIsNoSong)
{
    const QList<MediaPlaylist> playlists = library->playlists();
    ASSERT_EQ(playlists.size(), 2);
    // A playlist without songs is still listed. Names order the list, whichever folder holds the
    // file.
    EXPECT_EQ(playlists[0].name, "Calm");
    EXPECT_EQ(playlists[0].count(), 0);

    const MediaPlaylist &run = playlists[1];
    EXPECT_EQ(run.name, "Run");
    EXPECT_EQ(titles(run.items), QStringList({"Summit", "Loose Song", "Far Away", "Climb", "Summit"}));

    // A playlist's songs are the library's songs, not copies with other ids.
    const QList<MediaItem> songs = library->songs();
    EXPECT_TRUE(songs.contains(run.items[0]));
    EXPECT_TRUE(songs.contains(run.items[3]));
    EXPECT_EQ(run.items[2].assetURL,
              QUrl::fromLocalFile(QFileInfo(QDir(elsewhere.path()).filePath("far.mp3")).canonicalFilePath()));
}

TEST_F(MediaLibraryTest, ReloadSeesChangesAndKeepsIdentities)
{
    const QList<MediaItem> before = library->songs();
    put("New.mp3", id3Song("Aardvark", "", "", ""));
    EXPECT_EQ(library->songs().size(), before.size()) << "a scan is kept until reload";

    library->reload();
    const QList<MediaItem> after = library->songs();
    ASSERT_EQ(after.size(), before.size() + 1);
    EXPECT_EQ(after.first().title, "Aardvark");
    EXPECT_EQ(after.mid(1), before) << "the same files keep their persistent ids";

    // Changing the folder needs no reload, and a folder that does not exist gives an empty list.
    library->setMusicFolder(elsewhere.path());
    EXPECT_EQ(titles(library->songs()), QStringList({"Far Away"}));
    library->setMusicFolder(QDir(music.path()).filePath("no such folder"));
    EXPECT_TRUE(library->songs().isEmpty());
}

// A scan in the background tells its observer on the main thread after each
// batch of songs read and once more at its end; meanwhile the queries that
// read so far answer at once with what has come, which only grows, and the
// playlists come with the end.
TEST_F(MediaLibraryTest, ABackgroundScanShowsTheSongsAsTheyAreRead)
{
    for (int i = 0; i < 450; ++i)
        put(QStringLiteral("many %1.mp3").arg(i), id3Song(QStringLiteral("Many %1").arg(i), "Ed", "", "") + mp3Frames(1));
    QList<qsizetype> seen;
    bool onMain = true;
    bool endedScanned = false;
    // The observer captures locals by reference, so its final call must come before the test
    // returns.
    library->scanInBackground([&] {
        onMain = onMain && platform::Dispatch::isMainThread();
        seen.append(library->songs(MediaLibrary::Reading::SoFar).size());
        endedScanned = library->isScanned();
    });
    EXPECT_FALSE(library->isScanned());
    EXPECT_TRUE(library->playlists(MediaLibrary::Reading::SoFar).isEmpty());
    // Waiting runs the event loop, without which no observer call arrives. The extra round after
    // it lets a surplus call show up in `seen`.
    ASSERT_TRUE(QTest::qWaitFor([&] { return endedScanned; }, 20000));
    QCoreApplication::processEvents();
    EXPECT_TRUE(onMain);
    // 455 songs in batches of 100: batches the main thread had not yet
    // heard of are told together, and the end once more.
    EXPECT_GE(seen.size(), 2);
    // Four batches of 100 and one of 55, plus the end, make six calls at most.
    EXPECT_LE(seen.size(), 6);
    EXPECT_TRUE(std::is_sorted(seen.cbegin(), seen.cend()));
    EXPECT_EQ(seen.last(), 455);
    EXPECT_EQ(library->playlists(MediaLibrary::Reading::SoFar).size(), 2);

    // Scanned, a further observer hears at once (later, on the main thread).
    bool told = false;
    library->scanInBackground([&] { told = true; });
    EXPECT_FALSE(told);
    ASSERT_TRUE(QTest::qWaitFor([&] { return told; }, 5000));
}

struct AuthorizationCase
{
    // Becomes the suffix of the test's name, so it must be unique and free of spaces and
    // punctuation.
    const char *name;
    int status;
    bool lists;
};

class MediaLibraryAuthorizationTest : public MediaLibraryTest, public ::testing::WithParamInterface<AuthorizationCase>
{
};

TEST_P(MediaLibraryAuthorizationTest, OnlyAnAuthorisedLibraryLists)
{
    // Set after the library was built under an authorised status, so the queries must go by the
    // current one.
    MediaLibrary::setAuthorizationStatus(GetParam().status);
    const bool lists = GetParam().lists;
    EXPECT_EQ(!library->songs().isEmpty(), lists);
    EXPECT_EQ(!library->albums().isEmpty(), lists);
    EXPECT_EQ(!library->artists().isEmpty(), lists);
    EXPECT_EQ(!library->playlists().isEmpty(), lists);
}

INSTANTIATE_TEST_SUITE_P(Statuses, MediaLibraryAuthorizationTest,
                         ::testing::Values(AuthorizationCase{"NotDetermined", 0, false},
                                           AuthorizationCase{"Denied", 1, false},
                                           AuthorizationCase{"Restricted", 2, false},
                                           AuthorizationCase{"Authorized", 3, true}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(MediaLibraryAuthorization, DesktopDefaultIsAuthorisedAndARequestAnswersLater)
{
    EXPECT_EQ(MediaLibrary::authorizationStatus(), MediaLibraryAuthorizationStatusAuthorized);

    MediaLibrary::setAuthorizationStatus(MediaLibraryAuthorizationStatusNotDetermined);
    QList<int> answers;
    // The status changes within the call; only the callback waits for the event loop.
    MediaLibrary::requestAuthorization([&](int status) { answers.append(status); });
    EXPECT_TRUE(answers.isEmpty()) << "the answer is never given inline";
    EXPECT_EQ(MediaLibrary::authorizationStatus(), MediaLibraryAuthorizationStatusAuthorized);
    QCoreApplication::processEvents();
    EXPECT_EQ(answers, QList<int>({MediaLibraryAuthorizationStatusAuthorized}));

    // A user's refusal stands.
    MediaLibrary::setAuthorizationStatus(MediaLibraryAuthorizationStatusDenied);
    MediaLibrary::requestAuthorization([&](int status) { answers.append(status); });
    QCoreApplication::processEvents();
    // The first answer was Authorized, so Denied as the last one also shows that the second
    // request was answered.
    EXPECT_EQ(answers.last(), MediaLibraryAuthorizationStatusDenied);
    MediaLibrary::setAuthorizationStatus(MediaLibraryAuthorizationStatusAuthorized);
}

} // namespace
