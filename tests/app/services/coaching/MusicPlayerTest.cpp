/*
 * Drives MusicPlayerController with fake audio files and checks play order, skipping, pausing,
 * interruptions, failures and remote commands. Each song carries its index in its persistent ID
 * and its file name, so a test can tell which song is playing and reach the fake file behind it.
 * Calling finish() or decodeError() on that file plays the part of audio that ends or fails, and
 * the player's answer is read from its state, position and notifications. The audio session,
 * notification center, random source and command center are shared by the process, so the fixture
 * resets or detaches what it uses.
 */
#include "app/services/coaching/MusicPlayerController.h"
#include "platform/audio/AudioSession.h"
#include "platform/audio/SystemServices.h"
#include "platform/dispatch/Random.h"
#include "platform/foundation/NotificationCenter.h"
#include "tests/app/services/coaching/AudioTestSupport.h"

#include "platform/media/NowPlayingInfoCenter.h"
#include "platform/media/RemoteCommandCenter.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace kova::test;
using platform::audio::AudioSession;

namespace {

// The ID is the index plus one, which nowPlayingIndex() reverses: song 2 has ID 3. The file name
// carries the plain index, which currentFile() uses to find the fake player.
MPMediaItem librarySong(int index)
{
    MPMediaItem item;
    item.persistentID = quint64(index + 1);
    item.title = QStringLiteral("Song %1").arg(index);
    item.artist = QStringLiteral("Artist");
    item.albumTitle = QStringLiteral("Album");
    item.assetURL = QUrl::fromLocalFile(QStringLiteral("/music/song%1.mp3").arg(index));
    item.playbackDuration = 180;
    return item;
}

// A count of zero gives an empty collection, not a null pointer.
MPMediaItemCollectionPtr songs(int count)
{
    auto collection = std::make_shared<MPMediaItemCollection>();
    for (int i = 0; i < count; ++i)
        collection->items.append(librarySong(i));
    return collection;
}

class MusicPlayerTest : public ::testing::Test
{
protected:
    // The shared session is reset before the player exists, so options left by an earlier test do
    // not leak in. Notifications have to be switched on, because without them the player neither
    // posts nor updates its reported state.
    void SetUp() override
    {
        AudioSession::sharedInstance().reset();
        player = std::make_unique<MusicPlayerController>();
        player->beginGeneratingPlaybackNotifications();
        auto &center = platform::NotificationCenter::defaultCenter();
        // The observers are added after the player is set up, so the counters start at zero and
        // count only what a test causes.
        center.addObserver(this, kMusicPlayerControllerNowPlayingItemDidChangeNotification,
                           [this](const platform::Notification &) { ++nowPlayingPosts; });
        center.addObserver(this, kMusicPlayerControllerPlaybackStateDidChangeNotification,
                           [this](const platform::Notification &) { ++statePosts; });
    }

    // The callbacks capture the fixture, so they are removed before it goes away. This also runs
    // before the player member is destroyed, so nothing posted during its destruction reaches the
    // counters. The scripted random source is dropped so that it does not serve later tests.
    void TearDown() override
    {
        platform::NotificationCenter::defaultCenter().removeObserver(this);
        platform::Random::setUniform(nullptr);
    }

    // Index in the collection of the item now playing, or -1.
    int nowPlayingIndex() const
    {
        const auto item = player->nowPlayingItem();
        return item ? int(item->persistentID) - 1 : -1;
    }

    // Call this only while an item is playing: with none, the index is -1 and the name asked for
    // would be "song-1.mp3".
    std::shared_ptr<FakeAudioPlayer> currentFile() const
    {
        return factory.player(QStringLiteral("song%1.mp3").arg(nowPlayingIndex()));
    }

    // Declared before the player so that the factory is destroyed after it.
    FakePlayerFactory factory;
    std::unique_ptr<MusicPlayerController> player;
    int nowPlayingPosts = 0;
    int statePosts = 0;
};

// --- Play order ---

struct PlayOrderCase
{
    // The randoms are the raw draws in the order they are consumed, and expectedOrder lists
    // collection indices by play position.
    const char *name;
    qint64 shuffleMode;
    int itemCount;
    std::vector<std::uint32_t> randoms;
    QList<int> expectedOrder;
};

// GoogleTest finds this overload through the argument's namespace and prints the case name instead
// of the struct's raw bytes.
void PrintTo(const PlayOrderCase &c, std::ostream *os) { *os << c.name; }

class MusicPlayOrderTest : public MusicPlayerTest, public ::testing::WithParamInterface<PlayOrderCase>
{
};

TEST_P(MusicPlayOrderTest, PlaysTheCollectionInTheDrawnOrder)
{
    const auto &c = GetParam();
    // The script and the shuffle mode must both be set before the queue, because the order is
    // drawn when the queue is set.
    platform::Random::setUniform(std::make_unique<ScriptedRandom>(c.randoms));
    player->setShuffleMode(c.shuffleMode);
    player->setQueueWithItemCollection(songs(c.itemCount));
    EXPECT_EQ(player->playSequence(), c.expectedOrder);

    // What is heard follows the order, item by item, and stops after the last.
    player->play();
    QList<int> heard;
    // The size limit ends the loop if the player never stops. With three items at most four are
    // heard, and the extra one fails the comparison below.
    while (player->playbackState() == MPMusicPlaybackStatePlaying && heard.size() <= c.itemCount) {
        heard.append(nowPlayingIndex());
        // Ending the file makes the player move on, so the next pass of the loop sees the
        // following item or a stop.
        currentFile()->finish();
    }
    EXPECT_EQ(heard, c.expectedOrder);
    EXPECT_EQ(player->playbackState(), MPMusicPlaybackStateStopped);
    EXPECT_FALSE(player->nowPlayingItem().has_value());
}

// Step i swaps with i + draw % (count - i). For four songs and draws 1, 1, 5, 0 the partners are
// 0+1%4=1, 1+1%3=2, 2+5%2=3 and 3+0%1=3. The two unshuffled cases carry draws that would give 2 1
// 0, so an unwanted shuffle would show. A single song has only itself to swap with: 0+9%1=0.
INSTANTIATE_TEST_SUITE_P(
    Orders, MusicPlayOrderTest,
    ::testing::Values(
        PlayOrderCase{"InOrderByDefault", MPMusicShuffleModeDefault, 3, {2, 0, 0}, {0, 1, 2}},
        PlayOrderCase{"InOrderWhenShuffleOff", MPMusicShuffleModeOff, 3, {2, 0, 0}, {0, 1, 2}},
        // i=0 swaps with 0+2%3=2, the rest stay: 2 1 0.
        PlayOrderCase{"RandomWhenShufflingSongs", MPMusicShuffleModeSongs, 3, {2, 0, 0}, {2, 1, 0}},
        // 0 1 2 3 -> (0<->1) 1 0 2 3 -> (1<->2) 1 2 0 3 -> (2<->3) 1 2 3 0.
        PlayOrderCase{"EveryDrawUsesTheRemainingRange", MPMusicShuffleModeSongs, 4, {1, 1, 5, 0}, {1, 2, 3, 0}},
        PlayOrderCase{"OneSongShuffled", MPMusicShuffleModeSongs, 1, {9}, {0}},
        PlayOrderCase{"NoSongs", MPMusicShuffleModeSongs, 0, {}, {}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(MusicPlayerTest, ShuffleIsDrawnPerQueueAndKeptAcrossRepeatPasses)
{
    // Holds two shuffles of three draws each. The first queue is set before shuffling is on and
    // uses none of them, so 2, 0, 0 go to the second queue and 1, 1, 0 to the third.
    platform::Random::setUniform(std::make_unique<ScriptedRandom>(std::vector<std::uint32_t>{2, 0, 0, 1, 1, 0}));
    player->setRepeatMode(MPMusicRepeatModeAll);
    player->setQueueWithItemCollection(songs(3));
    player->setShuffleMode(MPMusicShuffleModeSongs);
    EXPECT_EQ(player->playSequence(), (QList<int>{0, 1, 2})) << "a new mode waits for the next queue";

    player->setQueueWithItemCollection(player->collection());
    EXPECT_EQ(player->playSequence(), (QList<int>{2, 1, 0}));

    player->play();
    QList<int> heard;
    // Six endings make two full passes over three songs. The second pass must repeat the first
    // order, and a fresh draw here would also use up the numbers meant for the last queue.
    for (int i = 0; i < 6; ++i) {
        heard.append(nowPlayingIndex());
        currentFile()->finish();
    }
    EXPECT_EQ(heard, (QList<int>{2, 1, 0, 2, 1, 0}));

    // Setting the queue again starts a new pass with a new order.
    player->setQueueWithItemCollection(player->collection());
    // Draws 1, 1, 0 start again from collection order, not from the previous shuffle: 0 1 2 ->
    // (0<->1) 1 0 2 -> (1<->2) 1 2 0.
    EXPECT_EQ(player->playSequence(), (QList<int>{1, 2, 0}));
}

// --- Moving in the play order ---

enum class Move { Next, Previous };

// Positions count along the play order and items are collection indices. The queue is not shuffled
// here, so both agree while something is playing; after a stop the position is 0 and the item is
// -1.
struct MoveCase
{
    const char *name;
    qint64 repeatMode;
    int startPosition;
    Move move;
    int expectedPosition;
    qint64 expectedState;
    int expectedItem; // -1: none
};

void PrintTo(const MoveCase &c, std::ostream *os) { *os << c.name; }

class MusicMoveTest : public MusicPlayerTest, public ::testing::WithParamInterface<MoveCase>
{
};

TEST_P(MusicMoveTest, SkipsWithinTheRepeatRules)
{
    const auto &c = GetParam();
    player->setRepeatMode(c.repeatMode);
    player->setQueueWithItemCollection(songs(3));
    player->play();
    // Reaches the start position by skipping from the first song, which never passes the end
    // because the position stays below three.
    for (int i = 0; i < c.startPosition; ++i)
        player->skipToNextItem();
    ASSERT_EQ(nowPlayingIndex(), c.startPosition);

    c.move == Move::Next ? player->skipToNextItem() : player->skipToPreviousItem();

    EXPECT_EQ(player->currentPlayingIndex(), c.expectedPosition);
    EXPECT_EQ(player->playbackState(), c.expectedState);
    EXPECT_EQ(nowPlayingIndex(), c.expectedItem);
    EXPECT_EQ(player->isPlaying(), c.expectedItem >= 0);
}

// With three songs, next from 2 wraps to 0 and previous from 0 wraps to 2 under repeat all.
// Without repeat the two ends differ: next on the last stops and goes back to position 0, while
// previous on the first stays there and keeps playing. Repeat one governs only the natural end of
// a song, so skips still move by one.
INSTANTIATE_TEST_SUITE_P(
    Moves, MusicMoveTest,
    ::testing::Values(
        MoveCase{"NextOnLastWrapsUnderRepeatAll", MPMusicRepeatModeAll, 2, Move::Next, 0, MPMusicPlaybackStatePlaying, 0},
        MoveCase{"PreviousOnFirstWrapsUnderRepeatAll", MPMusicRepeatModeAll, 0, Move::Previous, 2, MPMusicPlaybackStatePlaying, 2},
        MoveCase{"NextOnLastStopsWithoutRepeat", MPMusicRepeatModeNone, 2, Move::Next, 0, MPMusicPlaybackStateStopped, -1},
        MoveCase{"PreviousOnFirstKeepsPlayingWithoutRepeat", MPMusicRepeatModeNone, 0, Move::Previous, 0, MPMusicPlaybackStatePlaying, 0},
        MoveCase{"NextStillMovesUnderRepeatOne", MPMusicRepeatModeOne, 1, Move::Next, 2, MPMusicPlaybackStatePlaying, 2},
        MoveCase{"PreviousStillMovesUnderRepeatOne", MPMusicRepeatModeOne, 1, Move::Previous, 0, MPMusicPlaybackStatePlaying, 0}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(MusicPlayerTest, EndOfItemFollowsTheRepeatMode)
{
    player->setQueueWithItemCollection(songs(2));
    // Set after the queue and yet effective for it, unlike the shuffle mode, which waits for the
    // next queue.
    player->setRepeatMode(MPMusicRepeatModeOne);
    player->play();
    const auto first = currentFile();
    // A position other than zero, so the check below can tell that the replay rewinds the file.
    first->time = 95;
    first->finish();
    EXPECT_EQ(nowPlayingIndex(), 0) << "repeat one replays the item";
    EXPECT_EQ(currentFile(), first);
    EXPECT_EQ(first->time, 0);
    // Once for play() and once for the replay, both on the same file object, as the single created
    // player confirms.
    EXPECT_EQ(first->playCount, 2);
    EXPECT_EQ(factory.created.size(), 1u);

    first->finish(false);
    EXPECT_TRUE(first->playCount == 2 && player->playbackState() == MPMusicPlaybackStatePlaying)
        << "an unsuccessful end does nothing";

    player->setRepeatMode(MPMusicRepeatModeNone);
    first->finish();
    EXPECT_EQ(nowPlayingIndex(), 1);
    // One post for each song that became current; replaying the first song added none.
    EXPECT_EQ(nowPlayingPosts, 2);
}

TEST_F(MusicPlayerTest, PauseThenPlayResumesTheSameItem)
{
    player->setQueueWithItemCollection(songs(2));
    player->play();
    const auto file = currentFile();
    ASSERT_EQ(nowPlayingPosts, 1);

    player->pause();
    EXPECT_EQ(player->playbackState(), MPMusicPlaybackStatePaused);
    EXPECT_FALSE(file->playing);

    player->play();
    EXPECT_EQ(player->playbackState(), MPMusicPlaybackStatePlaying);
    EXPECT_TRUE(file->playing);
    EXPECT_EQ(factory.created.size(), 1u) << "resumed, not reopened";
    EXPECT_EQ(nowPlayingPosts, 1);
    // Playing, paused and playing again each post once, while the item itself did not change and
    // posted only at the start.
    EXPECT_EQ(statePosts, 3);
}

TEST_F(MusicPlayerTest, InterruptionPausesAndResumesOnlyWhenAllowed)
{
    player->setQueueWithItemCollection(songs(1));
    player->play();
    const auto file = currentFile();

    postInterruption(platform::audio::kInterruptionTypeBegan);
    // Interrupted is kept apart from paused, so that the end of an interruption resumes only what
    // the interruption itself had stopped.
    EXPECT_EQ(player->playbackState(), MPMusicPlaybackStateInterrupted);
    EXPECT_FALSE(file->playing);

    postInterruption(platform::audio::kInterruptionTypeEnded, 0);
    EXPECT_EQ(player->playbackState(), MPMusicPlaybackStateInterrupted) << "no resume option";

    postInterruption(platform::audio::kInterruptionTypeEnded, platform::audio::kInterruptionOptionShouldResume);
    EXPECT_EQ(player->playbackState(), MPMusicPlaybackStatePlaying);
    EXPECT_TRUE(file->playing);

    // A paused player is not "interrupted" and does not come back on its own.
    player->pause();
    postInterruption(platform::audio::kInterruptionTypeBegan);
    postInterruption(platform::audio::kInterruptionTypeEnded, platform::audio::kInterruptionOptionShouldResume);
    EXPECT_EQ(player->playbackState(), MPMusicPlaybackStatePaused);
}

TEST_F(MusicPlayerTest, WithNotificationsOffTheReportedStateStands)
{
    player->setQueueWithItemCollection(songs(1));
    player->play();
    // From here on the pause changes neither the reported state nor the post count, so
    // playbackState() still says playing. The count is taken afterwards so that earlier posts do
    // not matter.
    player->endGeneratingPlaybackNotifications();
    const int postsBefore = statePosts;

    player->pause();
    EXPECT_EQ(player->playbackState(), MPMusicPlaybackStatePlaying);
    EXPECT_EQ(statePosts, postsBefore);
}

TEST_F(MusicPlayerTest, ItemsThatCannotPlayArePassedOver)
{
    // The first two songs fail in two separate ways. A single play() has to step over both and
    // land on the third, with the position moved along to 2.
    factory.unopenable = {QStringLiteral("song0.mp3")};
    factory.unplayable = {QStringLiteral("song1.mp3")};
    player->setQueueWithItemCollection(songs(3));
    player->play();
    EXPECT_EQ(nowPlayingIndex(), 2);
    EXPECT_EQ(player->currentPlayingIndex(), 2);
    EXPECT_EQ(player->playbackState(), MPMusicPlaybackStatePlaying);
    EXPECT_TRUE(player->isPlaying());

    // Nothing left that can play: stopped, and it says so.
    factory.unopenable.insert(QStringLiteral("song2.mp3"));
    player->stop();
    // Repeat all makes the search wrap around, so with every song failing the player must notice
    // that it has tried them all, or play() would never return.
    player->setRepeatMode(MPMusicRepeatModeAll);
    player->play();
    EXPECT_EQ(player->playbackState(), MPMusicPlaybackStateStopped);
    EXPECT_FALSE(player->nowPlayingItem().has_value());
    EXPECT_FALSE(player->isPlaying());
}

TEST_F(MusicPlayerTest, DecodeErrorStopsTheItem)
{
    player->setQueueWithItemCollection(songs(2));
    player->play();
    // A decode error stops playback although a second song is waiting, unlike a normal end, which
    // would move on to it.
    currentFile()->decodeError();
    EXPECT_EQ(player->playbackState(), MPMusicPlaybackStateStopped);
    EXPECT_FALSE(player->nowPlayingItem().has_value());
    EXPECT_FALSE(player->isPlaying());
}

TEST_F(MusicPlayerTest, PublishesNowPlayingAndAnswersRemoteCommands)
{
    auto collection = std::make_shared<MPMediaItemCollection>();
    // Without artist and album the published entries must still be there as empty strings. A
    // missing key would give an invalid QVariant, which does not equal one holding a string.
    MPMediaItem bare = librarySong(0);
    bare.artist.clear();
    bare.albumTitle.clear();
    collection->items = {bare, librarySong(1)};
    player->setQueueWithItemCollection(collection);
    player->play();

    const QVariantMap info =
        platform::media::NowPlayingInfoCenter::defaultCenter().nowPlayingInfo().value_or(QVariantMap());
    EXPECT_EQ(info.value("title").toString(), "Song 0");
    EXPECT_EQ(info.value("artist"), QVariant(QString("")));
    EXPECT_EQ(info.value("albumTitle"), QVariant(QString("")));
    EXPECT_EQ(info.value("playbackDuration").toDouble(), 180.0);

    using Center = platform::media::RemoteCommandCenter;
    // The command center is shared by the process, so these commands reach the player through the
    // handlers it registered, not through a direct call.
    auto &commands = Center::sharedCommandCenter();
    const auto success = platform::media::RemoteCommandHandlerStatusSuccess;
    EXPECT_EQ(commands.trigger(Center::NextTrack), success);
    EXPECT_EQ(nowPlayingIndex(), 1);
    EXPECT_EQ(commands.trigger(Center::Pause), success);
    EXPECT_EQ(player->playbackState(), MPMusicPlaybackStatePaused);
    EXPECT_EQ(commands.trigger(Center::Stop), success);
    EXPECT_EQ(player->playbackState(), MPMusicPlaybackStateStopped);

    // Destroying the player must take its handlers out of the shared center, otherwise a later
    // command would call into a dead object.
    player.reset();
    EXPECT_NE(commands.trigger(Center::Play), success) << "a destroyed player answers no command";

    // Disabled by hand first, so that finding it enabled afterwards can only come from the new
    // player.
    commands.nextTrackCommand().setEnabled(false);
    player = std::make_unique<MusicPlayerController>();
    EXPECT_TRUE(commands.nextTrackCommand().isEnabled()) << "a new player switches its commands on";
    player->setQueueWithItemCollection(songs(2));
    player->play();
    EXPECT_EQ(commands.trigger(Center::NextTrack), success);
    EXPECT_EQ(nowPlayingIndex(), 1);
}

TEST_F(MusicPlayerTest, MusicTakesTheOutputAndStopHandsItBack)
{
    player->setQueueWithItemCollection(songs(1));
    player->play();
    // While music plays the session has no mixing options set; stop() puts the duck-others option
    // in place for whatever sounds next.
    EXPECT_EQ(AudioSession::sharedInstance().categoryOptions(), 0u);
    player->stop();
    EXPECT_EQ(AudioSession::sharedInstance().categoryOptions(), AudioSession::kOptionDuckOthers);
    EXPECT_EQ(player->currentPlayingIndex(), 0);
}

} // namespace
