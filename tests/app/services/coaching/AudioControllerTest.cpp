/*
 * Checks which of voice clip, clip queue, background loop and music is playing after each step,
 * using fake players, a resettable audio session and a temporary package of empty files. The
 * fixture decides by file name which fake players refuse to open or to start, and launch builds a
 * controller with the usual clips registered. A test then moves playback along by calling finish
 * or decodeError on a fake player. Session, preferences, sound log, alert count and package path
 * are shared by the whole process, so they are put into a known state before each test. Alerts and
 * delegate calls for route changes need the event queue to be processed first.
 */
#include "app/services/coaching/AudioController.h"
#include "app/services/coaching/MusicPlayerController.h"
#include "platform/audio/AudioSession.h"
#include "platform/audio/SystemServices.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/app/services/coaching/AudioTestSupport.h"
#include "tests/support/TempHome.h"

#include "platform/media/MediaLibrary.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <stdexcept>
#include <thread>

using namespace kova::test;
using platform::audio::AudioSession;

namespace {

// The file name in the URL is the key by which tests later find the player, so song(0) is reached
// with clip("song0.mp3"). Adding one to the index keeps the first song's id from being zero.
MPMediaItem song(int index, double seconds = 180)
{
    MPMediaItem item;
    item.persistentID = quint64(index + 1);
    item.title = QStringLiteral("Song %1").arg(index);
    item.assetURL = QUrl::fromLocalFile(QStringLiteral("/music/song%1.mp3").arg(index));
    item.playbackDuration = seconds;
    return item;
}

// Numbers the songs by position: {100, 200} becomes song 0 with 100 seconds and song 1 with 200.
// Songs at the same position in two collections therefore share their id and title.
MPMediaItemCollectionPtr collectionOf(const std::vector<double> &durations)
{
    auto collection = std::make_shared<MPMediaItemCollection>();
    for (size_t i = 0; i < durations.size(); ++i)
        collection->items.append(song(int(i), durations[i]));
    return collection;
}

// Stands in for the system music player: records what it is told.
class RecordingMusicPlayer final : public MPMusicPlayerProtocol
{
public:
    void beginGeneratingPlaybackNotifications() override { generating = true; }
    void endGeneratingPlaybackNotifications() override { generating = false; }
    // Throws before recording, so a refused mode leaves shuffleMode at its last accepted value.
    void setShuffleMode(qint64 mode) override
    {
        if (throwsOnShuffle)
            throw std::runtime_error("shuffle not supported");
        shuffleMode = mode;
    }
    void setRepeatMode(qint64 mode) override { repeatMode = mode; }
    qint64 playbackState() const override { return state; }
    std::optional<MPMediaItem> nowPlayingItem() const override { return item; }
    // Counts a null collection as well, which is how clearing the music arrives here.
    void setQueueWithItemCollection(MPMediaItemCollectionPtr collection) override
    {
        queue = std::move(collection);
        ++queueSets;
    }
    // play, stop and pause move the state that playbackState reports, so a second toggle finds the
    // music playing and pauses it.
    void play() override { ++plays; state = MPMusicPlaybackStatePlaying; }
    void stop() override { state = MPMusicPlaybackStateStopped; }
    void pause() override { ++pauses; state = MPMusicPlaybackStatePaused; }
    void skipToPreviousItem() override {}
    void skipToNextItem() override
    {
        // Counted before the throw, so a failed attempt leaves a trace too.
        ++skips;
        if (throwsOnSkip)
            throw std::runtime_error("no music player service");
    }

    bool generating = false;
    // Both modes start at -1 so that a mode that was never set does not look like a chosen one.
    qint64 shuffleMode = -1;
    qint64 repeatMode = -1;
    qint64 state = MPMusicPlaybackStateStopped;
    std::optional<MPMediaItem> item;
    MPMediaItemCollectionPtr queue;
    int queueSets = 0;
    int plays = 0;
    int pauses = 0;
    int skips = 0;
    bool throwsOnSkip = false;
    bool throwsOnShuffle = false;
};

// Keeps items and states in order of arrival, so tests can check the first, the last and how many
// came.
class RecordingDelegate final : public AudioControllerDelegate
{
public:
    void nowPlayingItemChanged(const std::optional<MPMediaItem> &item) override { items.push_back(item); }
    void playbackStateChanged(qint64 state) override { states.push_back(state); }
    void audioRouteChanged() override { ++routeChanges; }

    std::vector<std::optional<MPMediaItem>> items;
    std::vector<qint64> states;
    int routeChanges = 0;
};

class AudioControllerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        resetAppData();
        AudioSession::sharedInstance().reset();
        platform::audio::SystemSound::clearPlayedSounds();
        platform::audio::VolumeSettingsAlert::resetShownCount();
        // Access is granted again here because the test of the music controls withdraws it, and
        // without access getNowPlaying gives no item.
        platform::media::MediaLibrary::setAuthorizationStatus(platform::media::MediaLibraryAuthorizationStatusAuthorized);

        ASSERT_TRUE(package.isValid());
        // The files can be empty because the fake players decode nothing; they merely have to be
        // found. "voice" exists with two extensions to show which one is tried first.
        for (const char *file : {"one.mp3", "two.mp3", "three.mp3", "four.mp3", "voice.adts", "voice.mp3",
                                 "late.caf", "broken.mp3", "mute.mp3", "workout_music.mp3"}) {
            QFile f(QDir(package.path()).filePath(QString::fromLatin1(file)));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        // Set after the files exist, since setting the path also renews the index of the package's
        // files.
        platform::Bundle::setMainBundlePath(package.path());
        // Two different failures: an unopenable file is refused when the clip is registered, while
        // an unplayable one registers normally and fails when it should start.
        factory.unopenable = {QStringLiteral("broken.mp3")};
        factory.unplayable = {QStringLiteral("mute.mp3")};
    }

    // The temporary folder goes away with the fixture, so the path must not outlive the test.
    void TearDown() override { platform::Bundle::setMainBundlePath({}); }

    // The controller as the app sets it up at launch, with every test clip.
    std::shared_ptr<AudioController> launch(std::shared_ptr<MPMusicPlayerProtocol> music = nullptr)
    {
        // Without a music player passed in, the controller uses its own, whose songs play through
        // the same fake factory. Tests can then reach a song by its file name.
        auto controller = std::make_shared<AudioController>(std::move(music));
        controller->setEnableSfxDucking(true);
        controller->setEnableSingleSfxPlayback(true);
        // "mute" registers because it opens. "voice", "late" and "broken" are left to the test
        // that checks registration.
        for (const char *clip : {"one", "two", "three", "four", "mute"})
            EXPECT_TRUE(controller->addSoundWithName(QString::fromLatin1(clip), 0)) << clip;
        return controller;
    }

    // Gives null if no player was made for that file, which the tests use to show that a file was
    // not opened.
    std::shared_ptr<FakeAudioPlayer> clip(const char *fileName) const { return factory.player(QString::fromLatin1(fileName)); }
    std::shared_ptr<FakeAudioPlayer> loop() const { return clip("workout_music.mp3"); }

    FakePlayerFactory factory;
    QTemporaryDir package;
};

TEST_F(AudioControllerTest, RegistersClipsFromThePackage)
{
    const auto controller = launch();
    EXPECT_TRUE(controller->addSoundWithName("voice", 1));
    EXPECT_EQ(clip("voice.adts")->prepareCount, 1) << "adts is looked for first and flag 1 prepares";
    EXPECT_EQ(clip("voice.mp3"), nullptr);
    EXPECT_TRUE(controller->addSoundWithName("late", 0));
    EXPECT_EQ(clip("late.caf")->prepareCount, 0);

    // A file that does not exist and one that will not open are both reported as false, and
    // playing either name afterwards does nothing.
    EXPECT_FALSE(controller->addSoundWithName("missing", 0));
    EXPECT_FALSE(controller->addSoundWithName("broken", 0));
    const auto first = clip("one.mp3");
    EXPECT_FALSE(controller->addSoundWithName("one", 0)) << "a name is registered once";

    controller->playSoundWithName("missing");
    controller->playSoundWithName("broken");
    EXPECT_EQ(controller->sfxPlayer(), nullptr);

    controller->playSoundWithName("one");
    EXPECT_EQ(controller->sfxPlayer(), first);

    // Purges while "one" is still the current clip. Its end must still be handled and clear
    // sfxPlayer, after which "two" is no longer known and does not start.
    controller->purgeAllSounds();
    first->finish();
    controller->playSoundWithName("two");
    EXPECT_EQ(controller->sfxPlayer(), nullptr);
}

TEST_F(AudioControllerTest, QueuedClipsPlayInOrderAndMusicResumesOnceAfterTheLast)
{
    const auto controller = launch();
    controller->setMusicCollection(collectionOf({200, 200}));
    controller->playMusic();
    const auto music = clip("song0.mp3");
    ASSERT_TRUE(music && music->playing);

    // The first clip starts at once and pauses the music; the other three wait in the order they
    // were asked for.
    for (const char *name : {"one", "two", "three", "four"})
        controller->playSoundWithName(QString::fromLatin1(name));
    EXPECT_TRUE(clip("one.mp3")->playing);
    EXPECT_FALSE(music->playing) << "the app's own music pauses for the clip";
    EXPECT_EQ(controller->getMusicPlaybackState(), MPMusicPlaybackStatePaused);
    EXPECT_EQ(controller->queuedClips(), (QList<platform::audio::AudioPlayerPtr>{clip("two.mp3"), clip("three.mp3"), clip("four.mp3")}));

    // Each of the three finishes below starts one more clip, and with ducking on each start
    // activates the session again, hence the +3.
    const int activations = AudioSession::sharedInstance().activationCount();
    for (const char *name : {"one.mp3", "two.mp3", "three.mp3"}) {
        clip(name)->finish();
        EXPECT_FALSE(music->playing) << "music waits while clips remain, after " << name;
    }
    EXPECT_EQ(controller->sfxPlayer(), clip("four.mp3"));
    EXPECT_TRUE(clip("four.mp3")->playing);
    EXPECT_EQ(AudioSession::sharedInstance().activationCount(), activations + 3) << "ducking re-activates per clip";

    clip("four.mp3")->finish();
    EXPECT_TRUE(music->playing);
    // The first play came from playMusic and the second from the resume. A resume between clips
    // would have raised the count further.
    EXPECT_EQ(music->playCount, 2) << "resumed exactly once";
    EXPECT_EQ(controller->getMusicPlaybackState(), MPMusicPlaybackStatePlaying);
    EXPECT_EQ(controller->sfxPlayer(), nullptr);
    EXPECT_FALSE(controller->shouldResumePlayMusic());
    // The session is given up once no clip is left, although the music plays on.
    EXPECT_FALSE(AudioSession::sharedInstance().isActive());
}

TEST_F(AudioControllerTest, BackgroundLoopStopsForAClipAndReturns)
{
    const auto controller = launch();
    controller->starPlayWorkoutAudio();
    ASSERT_TRUE(loop()->playing);
    // A negative loop count repeats without end.
    EXPECT_EQ(loop()->numberOfLoops(), -1);
    EXPECT_EQ(controller->currentAudioOption(), AudioController::kOptionMixWithOthers);

    controller->playSoundWithName("one");
    controller->playSoundWithName("two");
    EXPECT_FALSE(loop()->playing);
    // The loop mixes with other audio, whereas a clip lowers it. The option must return to mixing
    // before the loop comes back.
    EXPECT_EQ(controller->currentAudioOption(), AudioController::kOptionDuckOthers);

    clip("one.mp3")->finish();
    EXPECT_FALSE(loop()->playing) << "not while a clip is queued";
    clip("two.mp3")->finish();
    EXPECT_TRUE(loop()->playing);
    EXPECT_EQ(controller->currentAudioOption(), AudioController::kOptionMixWithOthers);

    // Besides stopping the loop, this withdraws the wish for it, so the end of the next clip does
    // not bring it back.
    controller->endPlayWorkoutAudio();
    EXPECT_FALSE(loop()->playing);
    controller->playSoundWithName("three");
    clip("three.mp3")->finish();
    EXPECT_FALSE(loop()->playing) << "no longer wanted in the foreground";
}

TEST_F(AudioControllerTest, RefusedSessionKeepsTheLoopOffButNotTheClips)
{
    const auto controller = launch();
    // The loop needs the session switched to mixing. With the switch refused it stays silent and
    // the option keeps its ducking value, whereas a clip plays regardless.
    AudioSession::sharedInstance().setFailsCategoryChanges(true);

    controller->starPlayWorkoutAudio();
    EXPECT_FALSE(loop()->playing);
    EXPECT_EQ(controller->currentAudioOption(), AudioController::kOptionDuckOthers);

    controller->playSoundWithName("one");
    EXPECT_TRUE(clip("one.mp3")->playing);
}

TEST_F(AudioControllerTest, NoLoopFileMeansNoLoop)
{
    QFile::remove(QDir(package.path()).filePath("workout_music.mp3"));
    platform::Bundle::setMainBundlePath(package.path()); // forget the old file index
    const auto controller = launch();
    controller->starPlayWorkoutAudio();
    // Null rather than a stopped player, because none was made for the missing file.
    EXPECT_EQ(loop(), nullptr);
    EXPECT_FALSE(controller->isWorkoutAudioPlaying());
}

TEST_F(AudioControllerTest, StopSoundLeavesTheQueueForTheNextClipEnd)
{
    const auto controller = launch();
    controller->playSoundWithName("one");
    controller->playSoundWithName("two");
    // A position other than zero, so the check below can tell that stopping also rewinds.
    clip("one.mp3")->time = 1.5;

    controller->stopSound();
    EXPECT_FALSE(clip("one.mp3")->playing);
    EXPECT_EQ(clip("one.mp3")->time, 0);
    // A stopped clip remains the current one and the queue is kept; stopping does not count as a
    // clip's end and so does not start "two".
    EXPECT_EQ(controller->sfxPlayer(), clip("one.mp3"));
    EXPECT_EQ(controller->queuedClips().size(), 1);
    EXPECT_FALSE(clip("two.mp3")->playing);

    controller->playSoundWithName("three");
    EXPECT_TRUE(clip("three.mp3")->playing) << "nothing plays, so it starts at once";
    // The end of "three" takes up the queue that stopSound had left, so "two" plays after a clip
    // that was requested later.
    clip("three.mp3")->finish();
    EXPECT_TRUE(clip("two.mp3")->playing);
    EXPECT_TRUE(controller->queuedClips().isEmpty());
}

TEST_F(AudioControllerTest, BrokenClipsDoNotStallTheQueue)
{
    const auto controller = launch();
    controller->setMusicCollection(collectionOf({200}));
    controller->playMusic();
    const auto music = clip("song0.mp3");

    controller->playSoundWithName("one");
    controller->playSoundWithName("mute"); // opens but never starts
    controller->playSoundWithName("two");
    controller->playSoundWithName("three");

    // A decode error is treated as the end of the clip. The queue then tries "mute", which does
    // not start, and goes straight on to "two" in the same step.
    clip("one.mp3")->decodeError();
    EXPECT_TRUE(clip("two.mp3")->playing) << "the broken clip ends and the one that cannot start is passed over";
    EXPECT_EQ(controller->sfxPlayer(), clip("two.mp3"));

    clip("two.mp3")->finish();
    // "three" was the last in the queue, so its error has to trigger the resume that a normal end
    // would.
    clip("three.mp3")->decodeError();
    EXPECT_TRUE(music->playing) << "music resumes after the last, broken or not";
    EXPECT_EQ(controller->sfxPlayer(), nullptr);

    // A queue whose remaining clips cannot start leaves no ducking behind.
    controller->playSoundWithName("one");
    controller->playSoundWithName("mute");
    // The end of "one" finds just "mute" waiting. As it cannot start, the session must be released
    // here, for no later clip end would do it.
    clip("one.mp3")->finish();
    EXPECT_FALSE(AudioSession::sharedInstance().isActive());
    EXPECT_TRUE(controller->queuedClips().isEmpty());

    // A clip that cannot start at once must not keep the music paused either.
    controller->playSoundWithName("mute");
    EXPECT_TRUE(music->playing);
    EXPECT_FALSE(controller->isSoundPlaying());
}

TEST_F(AudioControllerTest, SystemMusicPlayerIsDuckedNotPaused)
{
    auto system = std::make_shared<RecordingMusicPlayer>();
    const auto controller = launch(system);
    EXPECT_TRUE(system->generating);
    EXPECT_EQ(system->shuffleMode, MPMusicShuffleModeOff);
    EXPECT_EQ(system->repeatMode, MPMusicRepeatModeNone);

    // Set by hand, so the clip meets music that is already playing. Ducking lowers it, and with no
    // pause to undo, the controller must not call play afterwards.
    system->state = MPMusicPlaybackStatePlaying;
    controller->playSoundWithName("one");
    EXPECT_EQ(system->pauses, 0);
    EXPECT_EQ(AudioSession::sharedInstance().categoryOptions(), AudioSession::kOptionDuckOthers);
    clip("one.mp3")->finish();
    EXPECT_EQ(system->plays, 0);
}

TEST_F(AudioControllerTest, ASystemPlayerThatFailsItsProbeIsReplacedByTheOwnPlayer)
{
    auto usable = std::make_shared<RecordingMusicPlayer>();
    EXPECT_EQ(launch(usable)->musicPlayer(), usable);
    EXPECT_EQ(usable->skips, 1) << "probed once by skipping to its next item";

    auto failing = std::make_shared<RecordingMusicPlayer>();
    failing->throwsOnSkip = true;
    // The exception from the probe is caught during construction, and the controller falls back to
    // its own player.
    const auto controller = launch(failing);
    EXPECT_NE(dynamic_cast<MusicPlayerController *>(controller->musicPlayer().get()), nullptr);
    // Notifications are switched on only after the probe has passed, so the rejected player is not
    // left generating them.
    EXPECT_FALSE(failing->generating) << "the failed player is left alone";

    // The replacement is the one that pauses for clips.
    controller->setMusicCollection(collectionOf({200}));
    controller->playMusic();
    controller->playSoundWithName("one");
    EXPECT_FALSE(clip("song0.mp3")->playing);
    EXPECT_TRUE(controller->shouldResumePlayMusic());
}

// --- Repeat rule ---

struct RepeatCase
{
    // The name doubles as the test's suffix, so it has to consist of letters and digits.
    const char *name;
    bool enabled;
    // In seconds, compared with the sum of the durations below.
    float threshold;
    std::vector<double> durations;
    qint64 expectedMode;
};

// Makes a failing case print its name instead of the raw bytes of the struct.
void PrintTo(const RepeatCase &c, std::ostream *os) { *os << c.name; }

class AudioRepeatTest : public AudioControllerTest, public ::testing::WithParamInterface<RepeatCase>
{
};

TEST_P(AudioRepeatTest, RepeatsOnlyCollectionsWithinTheThreshold)
{
    const auto &c = GetParam();
    auto system = std::make_shared<RecordingMusicPlayer>();
    const auto controller = launch(system);
    controller->setMusicCollection(collectionOf(c.durations));
    // Applied after the collection is set, so the rule has to judge the music already there.
    controller->setRepeatFlag(c.enabled, c.threshold);
    EXPECT_EQ(system->repeatMode, c.expectedMode);
    // The threshold is kept even when the rule is off.
    EXPECT_EQ(controller->repeatThreshold(), c.threshold);
}

// The limit is inclusive: 1200 + 1200 = 2400 repeats at a threshold of 2400, while 1200 + 1201 =
// 2401 does not. An empty collection sums to 0 and so repeats. In the last case NaN is left out
// and 600 remains, just within 600; added in, it would turn the whole sum into NaN, which is not
// less than or equal to anything.
INSTANTIATE_TEST_SUITE_P(
    Thresholds, AudioRepeatTest,
    ::testing::Values(
        RepeatCase{"ExactlyTheThresholdRepeats", true, 2400, {1200, 1200}, MPMusicRepeatModeAll},
        RepeatCase{"OneSecondLongerDoesNot", true, 2400, {1200, 1201}, MPMusicRepeatModeNone},
        RepeatCase{"RuleOffNeverRepeats", false, 2400, {60}, MPMusicRepeatModeNone},
        RepeatCase{"EmptyCollectionRepeats", true, 2400, {}, MPMusicRepeatModeAll},
        RepeatCase{"UnreadableDurationIsLeftOut", true, 600, {std::nan(""), 600}, MPMusicRepeatModeAll}),
    [](const auto &info) { return std::string(info.param.name); });

// --- Volume ---

struct VolumeCase
{
    const char *name;
    float requested;
    float stored;
};

void PrintTo(const VolumeCase &c, std::ostream *os) { *os << c.name; }

class AudioVolumeTest : public AudioControllerTest, public ::testing::WithParamInterface<VolumeCase>
{
};

TEST_P(AudioVolumeTest, ClipsPlayAtTheClampedVolume)
{
    const auto controller = launch();
    // The clips were registered by launch, so the new volume has to reach players that already
    // exist.
    controller->setSoundVolume(GetParam().requested);
    EXPECT_FLOAT_EQ(controller->getSoundVolume(), GetParam().stored);
    controller->playSoundWithName("one");
    controller->playSoundWithName("two");
    // Ends the first clip so that the second is started from the queue, the other way for a clip
    // to begin.
    clip("one.mp3")->finish();
    EXPECT_FLOAT_EQ(clip("one.mp3")->volume(), GetParam().stored);
    EXPECT_FLOAT_EQ(clip("two.mp3")->volume(), GetParam().stored) << "queued clips too";
}

// 1.7 is cut to 1.0 and -0.2 is raised to 0.0, while 0.25 passes unchanged.
INSTANTIATE_TEST_SUITE_P(
    Volumes, AudioVolumeTest,
    ::testing::Values(VolumeCase{"AboveOne", 1.7f, 1.0f}, VolumeCase{"BelowZero", -0.2f, 0.0f},
                      VolumeCase{"InRange", 0.25f, 0.25f}),
    [](const auto &info) { return std::string(info.param.name); });

// --- Music fronting ---

TEST_F(AudioControllerTest, CollectionIsKeptInThePreferencesAndNoneLeavesThemAlone)
{
    auto system = std::make_shared<RecordingMusicPlayer>();
    const auto controller = launch(system);
    auto &defaults = platform::UserDefaults::standard();

    const auto chosen = collectionOf({100, 200});
    controller->setMusicCollection(chosen);
    // These bytes are read back into a collection, then compared again later to show that clearing
    // the music did not touch them.
    const QByteArray stored = defaults.dataForKey("Playlist");
    const auto restored = MPMediaItemCollection::fromArchivedData(stored);
    ASSERT_TRUE(restored.has_value());
    EXPECT_EQ(restored->items, chosen->items);
    EXPECT_EQ(restored->items.at(1).playbackDuration, 200);
    // Compares pointers: the player receives the very collection that was passed in.
    EXPECT_EQ(system->queue, chosen);

    // An arbitrary marker. If it is still there afterwards, the repeat mode was not set again.
    system->repeatMode = 42;
    controller->setMusicCollection(nullptr);
    EXPECT_EQ(defaults.dataForKey("Playlist"), stored);
    EXPECT_FALSE(controller->musicCollectionIsSet());
    EXPECT_EQ(system->queue, nullptr);
    EXPECT_EQ(system->repeatMode, 42) << "the repeat mode is left as it was";
}

TEST_F(AudioControllerTest, MusicControlsForwardToThePlayer)
{
    auto system = std::make_shared<RecordingMusicPlayer>();
    const auto controller = launch(system);

    controller->playMusic();
    controller->toggleMusic();
    // Without a collection both calls stop short of the player.
    EXPECT_EQ(system->plays, 0) << "no collection, no music";

    controller->setMusicCollection(collectionOf({100}));
    // The player starts out stopped, so the first toggle plays and the second pauses.
    controller->toggleMusic();
    EXPECT_TRUE(controller->musicIsPlaying());
    controller->toggleMusic();
    EXPECT_EQ(system->state, MPMusicPlaybackStatePaused);

    // Taken after the collection was set, so the checks below see just the calls caused by
    // shuffleSong: one for switching on, one for switching off and one for the refused attempt,
    // three together.
    const int queueSets = system->queueSets;
    controller->shuffleSong(true);
    EXPECT_EQ(system->shuffleMode, MPMusicShuffleModeSongs);
    EXPECT_EQ(system->queueSets, queueSets + 1) << "the play order is drawn again";
    controller->shuffleSong(false);
    EXPECT_EQ(system->shuffleMode, MPMusicShuffleModeDefault);
    system->throwsOnShuffle = true;
    controller->shuffleSong(true);
    EXPECT_EQ(system->queueSets, queueSets + 3) << "a refused shuffle still re-applies the collection";
    system->throwsOnShuffle = false;

    system->item = song(3);
    EXPECT_EQ(controller->getNowPlaying(), song(3));
    // The player still holds the item; it is the controller that withholds it once access is
    // restricted.
    platform::media::MediaLibrary::setAuthorizationStatus(platform::media::MediaLibraryAuthorizationStatusRestricted);
    EXPECT_FALSE(controller->getNowPlaying().has_value()) << "no library access, no item";
}

TEST_F(AudioControllerTest, MusicEventsReachTheDelegate)
{
    const auto controller = launch();
    const auto delegate = std::make_shared<RecordingDelegate>();
    controller->setDelegate(delegate);

    // Uses the controller's own player, so the events come from real playback steps. Choosing and
    // starting the music together report one item and one state.
    controller->setMusicCollection(collectionOf({100}));
    controller->playMusic();
    ASSERT_EQ(delegate->items.size(), 1u);
    EXPECT_EQ(delegate->items.front(), song(0, 100));
    EXPECT_EQ(delegate->states, (std::vector<qint64>{MPMusicPlaybackStatePlaying}));

    controller->pauseMusic();
    EXPECT_EQ(delegate->states.back(), MPMusicPlaybackStatePaused);
}

TEST_F(AudioControllerTest, VibrationAsksForTheVibrateSound)
{
    const auto controller = launch();
    controller->triggerVibration();
    controller->triggerVibration();
    // Two requests in a row give two entries, so the second is not swallowed. The log starts empty
    // because SetUp clears it.
    EXPECT_EQ(platform::audio::SystemSound::playedSounds(), (QList<quint32>{4095, 4095}));
}

TEST_F(AudioControllerTest, RouteChanges)
{
    const auto controller = launch();
    const auto delegate = std::make_shared<RecordingDelegate>();
    controller->setDelegate(delegate);
    namespace VolumeSettingsAlert = platform::audio::VolumeSettingsAlert;

    // Headphones pulled during a clip: the clip pauses, the alert shows and
    // the delegate hears of it, on the main queue.
    controller->playSoundWithName("one");
    // Posted on the main thread, the change pauses the clip at once. The alert and the delegate
    // call are queued, which is why the count is still zero before the events are processed.
    postRouteChange(platform::audio::kRouteChangeReasonOldDeviceUnavailable);
    EXPECT_FALSE(clip("one.mp3")->playing);
    EXPECT_EQ(delegate->routeChanges, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(VolumeSettingsAlert::shownCount(), 1);
    EXPECT_EQ(delegate->routeChanges, 1);

    // A clip that is set but silent ignores route changes.
    postRouteChange(platform::audio::kRouteChangeReasonOldDeviceUnavailable);
    // The paused clip is still the current one, and in that state both reasons are ignored, so
    // neither count moves.
    postRouteChange(platform::audio::kRouteChangeReasonNewDeviceAvailable);
    QCoreApplication::processEvents();
    EXPECT_EQ(VolumeSettingsAlert::shownCount(), 1);

    // Without a clip: a new device shows the alert only; other reasons nothing.
    clip("one.mp3")->finish();
    // finish has cleared the current clip, so the new device brings the second alert. The delegate
    // is not told, as no clip was interrupted.
    postRouteChange(platform::audio::kRouteChangeReasonNewDeviceAvailable);
    postRouteChange(3);
    QCoreApplication::processEvents();
    EXPECT_EQ(VolumeSettingsAlert::shownCount(), 2);
    EXPECT_EQ(delegate->routeChanges, 1);
}

TEST_F(AudioControllerTest, RouteChangesFromAnotherThreadAreHandledOnTheMainThread)
{
    auto controller = launch();
    const auto delegate = std::make_shared<RecordingDelegate>();
    controller->setDelegate(delegate);
    namespace VolumeSettingsAlert = platform::audio::VolumeSettingsAlert;
    // Joining the thread guarantees that the change has been posted before the checks run, while
    // the main thread has not yet handled it.
    const auto postFromAnotherThread = [] {
        std::thread audioThread([] { postRouteChange(platform::audio::kRouteChangeReasonOldDeviceUnavailable); });
        audioThread.join();
    };

    controller->playSoundWithName("one");
    postFromAnotherThread();
    EXPECT_TRUE(clip("one.mp3")->playing) << "the clip is not touched off the main thread";
    QCoreApplication::processEvents();
    // Two rounds are needed: the first carries the change over to the main thread, and the second
    // delivers the alert and delegate call queued there.
    QCoreApplication::processEvents();
    EXPECT_FALSE(clip("one.mp3")->playing);
    EXPECT_EQ(VolumeSettingsAlert::shownCount(), 1);
    EXPECT_EQ(delegate->routeChanges, 1);

    // A change still on its way when the controller goes is dropped.
    controller->resumeSound();
    postFromAnotherThread();
    // Releases the controller while the change is waiting in the queue. When the events run, the
    // change must find it gone, so both counts stay at 1.
    controller.reset();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(VolumeSettingsAlert::shownCount(), 1);
    EXPECT_EQ(delegate->routeChanges, 1);
}

} // namespace
