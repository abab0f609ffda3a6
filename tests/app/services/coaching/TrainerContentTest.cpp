/*
 * Checks the trainer content classes from the bottom up: the order in which an audio list hands
 * out its clips, the reading of a content file into numbered slots, the playing and registering of
 * those clips, and the look that belongs to each trainer type. Content tests write a small
 * property list into a temporary folder and make it the main bundle before the trainer is loaded,
 * because files are looked up there by name. Scripted random draws make random picks repeatable,
 * and a mocked clip output shows which sounds and vibrations a call causes.
 */
#include "TrainerTestSupport.h"

#include "app/services/coaching/TrainerAudio.h"
#include "app/services/coaching/TrainerData.h"

#include "platform/foundation/Bundle.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

using namespace trainer_test;
using testing::_;
using testing::InSequence;
using testing::NiceMock;
using testing::Return;

namespace {

// ---- Play orders ----

struct PlayOrderCase
{
    const char *name;
    std::int32_t playType;
    QStringList list;
    // Draws for random play, reduced to the length of the list: with three names a draw of 3 gives
    // index 0.
    QList<std::uint32_t> sharedDraws;
    // Draws for shuffling, one for each place in the list and pass.
    QList<std::uint32_t> uniformDraws;
    QStringList expected;
};

// Runs one audio list against a scripted series of draws.
class PlayOrderTest : public testing::TestWithParam<PlayOrderCase>
{
};

TEST_P(PlayOrderTest, HandsOutClipsInItsOrder)
{
    const PlayOrderCase &c = GetParam();
    // In place before the list is built, so that draws made during construction are scripted as
    // well.
    ScopedRandom random(c.sharedDraws, c.uniformDraws);
    TrainerAudio audio(c.playType, c.list);
    QStringList handedOut;
    for (qsizetype i = 0; i < c.expected.size(); ++i)
        handedOut << audio.getSfx();
    EXPECT_EQ(handedOut, c.expected);
}

// Random play takes 2, 3, 0, 4 modulo 3, which is 2, 0, 0, 1 and so c, a, a, b. Shuffling
// continues from the order the last pass left, not from the original: the third pass swaps nothing
// and still gives c, b, a. The same clip may come twice where two passes meet, as c does here. The
// in-order row has draws on offer as well, but its result does not depend on them.
INSTANTIATE_TEST_SUITE_P(
    Orders, PlayOrderTest,
    testing::Values(
        PlayOrderCase{"InOrderRepeats", TrainerAudio::TrainerAudioPlayInOrder, {"a", "b"}, {7}, {7},
                      {"a", "b", "a", "b", "a"}},
        // The first pick is random too; the same clip may come twice running.
        PlayOrderCase{"RandomEveryPick", TrainerAudio::TrainerAudioPlayRandom, {"a", "b", "c"}, {2, 3, 0, 4}, {},
                      {"c", "a", "a", "b"}},
        // Pass 1 draws 0,0,0 (no swaps); pass 2 draws 2,0,0 (first and last
        // swap); pass 3 draws 0,0,0 again on that order.
        PlayOrderCase{"ShuffledFreshEachPass", TrainerAudio::TrainerAudioPlayShuffled, {"a", "b", "c"}, {},
                      {0, 0, 0, 2, 0, 0}, {"a", "b", "c", "c", "b", "a", "c", "b", "a"}},
        PlayOrderCase{"OneNameInOrder", TrainerAudio::TrainerAudioPlayInOrder, {"a"}, {5}, {5}, {"a", "a", "a"}},
        PlayOrderCase{"OneNameRandom", TrainerAudio::TrainerAudioPlayRandom, {"a"}, {5}, {5}, {"a", "a", "a"}},
        PlayOrderCase{"OneNameShuffled", TrainerAudio::TrainerAudioPlayShuffled, {"a"}, {5}, {5}, {"a", "a", "a"}}),
    [](const testing::TestParamInfo<PlayOrderCase> &info) { return std::string(info.param.name); });

// Runs on unscripted randomness, so it checks only what holds for any shuffle.
TEST(TrainerAudioTest, ShuffledListGivesEveryNameOncePerPass)
{
    TrainerAudio audio(TrainerAudio::TrainerAudioPlayShuffled, {"a", "b", "c"});
    for (int pass = 0; pass < 4; ++pass) {
        // A set drops duplicates, so a name repeated within a pass would leave it one short.
        QSet<QString> seen;
        for (int i = 0; i < 3; ++i)
            seen.insert(audio.getSfx());
        EXPECT_EQ(seen, (QSet<QString>{"a", "b", "c"})) << "pass " << pass;
    }
}

// An empty list has to be caught before a draw is reduced to its length, which would be a division
// by zero.
TEST(TrainerAudioTest, EmptyListsHandOutNothingInEveryPlayType)
{
    ScopedRandom random({9}, {9});
    for (std::int32_t type : {0, 1, 2}) {
        TrainerAudio audio(type, {});
        // The answer is a null string, not merely an empty one.
        EXPECT_TRUE(audio.getSfx().isNull()) << "play type " << type;
        EXPECT_EQ(audio.playIndex(), 0u);
    }
}

// Without the restart the third call would give b, the name after the a already handed out.
TEST(TrainerAudioTest, AddingNamesRestartsTheOrder)
{
    TrainerAudio audio(TrainerAudio::TrainerAudioPlayInOrder, {"a", "b"});
    EXPECT_EQ(audio.getSfx(), "a");
    audio.addSfxArray({"c"});
    EXPECT_EQ(audio.audioList(), (QStringList{"a", "b", "c"}));
    EXPECT_EQ(audio.getSfx(), "a");
}

// ---- A content file ----

// A small content file in a temporary app package.
class TrainerFileTest : public testing::Test
{
protected:
    // Writes the content file and one video, then points the bundle at the folder and loads the
    // trainer.
    void SetUp() override
    {
        ASSERT_TRUE(m_package.isValid());
        // Needed first, as opening a QFile for writing does not create missing folders.
        QDir(m_package.path()).mkpath(QStringLiteral("assets/data"));
        // The gaps are deliberate. There is no audioJog, shortAway or workoutEnd, so tests can
        // look at missing keys, and videoIntroduction names a file that is never written.
        writeFile(QStringLiteral("assets/data/trainerTest.plist"), R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0"><dict>
  <key>trainerName</key><string>Tester</string>
  <key>bio</key><dict><key>text</key><string>Hello</string><key>sfxName</key><string>t_bio</string></dict>
  <key>workoutStart</key><array>
    <dict><key>text</key><string>First</string><key>sfxName</key><string>t_start_0</string></dict>
    <dict><key>text</key><string>Second</string><key>sfxName</key><string>t_start_1</string></dict>
    <dict><key>text</key><string>Last</string><key>sfxName</key><string>t_start_2</string></dict>
  </array>
  <key>mediumAway</key><array>
    <dict><key>text</key><string>Medium A</string><key>sfxName</key><string>t_med_a</string></dict>
    <dict><key>text</key><string>Medium B</string><key>sfxName</key><string>t_med_b</string></dict>
  </array>
  <key>audioWarmup</key><array><string>t_warmup</string></array>
  <key>audioGetReady</key><array><string>t_ready</string></array>
  <key>audioIntroduction</key><array><string>t_intro</string></array>
  <key>videoIntroduction</key><array><string>t_missing_video</string></array>
  <key>videoComplete</key><array><string>t_done</string></array>
  <key>texSearchHeader</key><string>t_search</string>
  <key>texTimerFreeRunBkg</key><string>t_freerun</string>
  <key>texBackgroundNoNav</key><string>t_nonav</string>
  <key>texWorkoutStartCompleteBkg</key><string>t_start_complete</string>
</dict></plist>
)");
        // Only its presence in the package counts; nothing plays it.
        writeFile(QStringLiteral("t_done.mp4"), "not really a video");
        // Has to come before loading, since the trainer's path is relative to the bundle.
        platform::Bundle::setMainBundlePath(m_package.path());
        m_trainer = TrainerData::initWithFile(QStringLiteral("assets/data/trainerTest"));
    }
    // The bundle path is process-wide and would otherwise point to a folder deleted along with the
    // fixture.
    void TearDown() override { platform::Bundle::setMainBundlePath({}); }

    // The file is closed when the function returns, so its content is complete before the trainer
    // reads it.
    void writeFile(const QString &relative, const QByteArray &bytes)
    {
        QFile file(m_package.filePath(relative));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // Deletes the folder and everything in it when the fixture goes.
    QTemporaryDir m_package;
    std::shared_ptr<TrainerData> m_trainer;
};

// Textures are fetched by number, so this also ties four keys to their numbers: 0, 3, 27 and 30.
TEST_F(TrainerFileTest, ReadsKeysIntoTheirFields)
{
    EXPECT_EQ(m_trainer->getName(), "Tester");
    ASSERT_TRUE(m_trainer->getBioClip());
    EXPECT_EQ(m_trainer->getBioClip()->sfxName(), "t_bio");
    EXPECT_EQ(m_trainer->workoutStartTrainerClip().size(), 3);
    EXPECT_EQ(m_trainer->getTexByType(0), "t_search");
    EXPECT_EQ(m_trainer->getTexByType(3), "t_freerun");
    EXPECT_EQ(m_trainer->getTexByType(30), "t_nonav");
    EXPECT_EQ(m_trainer->getTexByType(27), "t_start_complete");
    // An optional texture the file leaves out has no name.
    EXPECT_TRUE(m_trainer->getTexByType(24).isNull());
    // Keyed lists load shuffled; a missing key gives an empty list.
    ASSERT_TRUE(m_trainer->audioWarmup());
    EXPECT_EQ(m_trainer->audioWarmup()->playType(), TrainerAudio::TrainerAudioPlayShuffled);
    // The list object exists even without its key, so callers can tell an empty list from a type
    // that has none.
    ASSERT_TRUE(m_trainer->audioJog());
    EXPECT_TRUE(m_trainer->audioJog()->audioList().isEmpty());
}

TEST_F(TrainerFileTest, NumberedLookups)
{
    // Types no file fills, and types outside the tables, yield nothing.
    for (int type : {6, 9, 31, 32, -1})
        EXPECT_TRUE(m_trainer->getTexByType(type).isNull()) << "texture " << type;
    // Unlike a missing key, these types have no list object at all, and the lookup gives null.
    for (int type : {6, 17, 23, 24, -1})
        EXPECT_FALSE(m_trainer->getAudioListWithType(type)) << "audio " << type;
    EXPECT_FALSE(m_trainer->getAudioListWithExType(11));
    EXPECT_FALSE(m_trainer->getAudioListWithExType(-2));
    // Compares pointers: both ways must lead to the same list object, not to two equal copies.
    EXPECT_EQ(m_trainer->getAudioListWithExType(-1), m_trainer->audioGetReady());
    EXPECT_EQ(m_trainer->getAudioListWithExType(9), m_trainer->audioWarmupWalk());

    // From 1 to 10 the audio type is the exercise type plus one; -1, 0 and 11 have entries of
    // their own, and numbers outside the table fall back to 0. The list lookup above does not
    // share this fallback: -2 maps to index 0 here but gives no list there.
    const std::pair<std::int64_t, std::int32_t> exerciseToAudio[] = {
        {-2, 0}, {-1, 1}, {0, 0}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6},
        {6, 7}, {7, 8}, {8, 9}, {9, 10}, {10, 11}, {11, 23}, {12, 0}};
    for (const auto &[exerciseType, audioType] : exerciseToAudio)
        EXPECT_EQ(TrainerData::getAudioClipIndexFromExType(exerciseType), audioType) << "exercise " << exerciseType;
}

// With three clips, -3 is raised to index 0 and 40 lowered to index 2. The cut to 32 bits has to
// come before the clamping, because 4294967297 clamped as it stands would give the last clip
// instead of the second.
TEST_F(TrainerFileTest, StartClipIndexIsClampedIntoTheList)
{
    // The index is taken as a 32-bit value: 2^32 + 1 is index 1.
    const std::pair<std::int64_t, const char *> cases[] = {
        {-3, "First"}, {1, "Second"}, {2, "Last"}, {40, "Last"}, {4294967297LL, "Second"}};
    for (const auto &[index, text] : cases) {
        // ASSERT, as the next line follows the pointer.
        ASSERT_TRUE(m_trainer->getStartClipWithIndex(index)) << index;
        EXPECT_EQ(m_trainer->getStartClipWithIndex(index)->text(), text) << index;
    }
    EXPECT_FALSE(m_trainer->getEndClipWithIndex(0)); // no end clips in the file
}

// Away clips are numbered 1 to 3 for short, medium and long, so 0 and 4 lie just outside on either
// side.
TEST_F(TrainerFileTest, AwayClipsAndVideos)
{
    // A draw of 1 picks the second of the two medium clips.
    ScopedRandom random({1}, {});
    EXPECT_FALSE(m_trainer->getAwayClip(0));
    EXPECT_FALSE(m_trainer->getAwayClip(4));
    EXPECT_FALSE(m_trainer->getAwayClip(1)); // empty list
    ASSERT_TRUE(m_trainer->getAwayClip(2));
    EXPECT_EQ(m_trainer->getAwayClip(2)->text(), "Medium B");

    // Video types end at 4.
    EXPECT_TRUE(m_trainer->videoUrlWithType(5).isEmpty());
    EXPECT_TRUE(m_trainer->videoUrlWithType(4).isEmpty()); // named file is not in the package
    EXPECT_TRUE(m_trainer->videoUrlWithType(0).isEmpty()); // empty list
    EXPECT_TRUE(m_trainer->videoUrlWithType(1).toLocalFile().endsWith("t_done.mp4"));
}

// Skin images come from the package by name at each call: none while the
// package lacks the file, the picture once it is there.
TEST_F(TrainerFileTest, SkinImagesAreLookedUpAtEachCall)
{
    m_trainer->setType(0);
    EXPECT_TRUE(m_trainer->trainerImage().isNull());
    EXPECT_TRUE(m_trainer->backgroundTopImage().isNull());
    // Its size of 4 by 4 is what identifies the picture when it is read back.
    QImage picture(4, 4, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(m_package.filePath(QStringLiteral("trainer_maribel.png"))));
    // The trainer is the same object that found nothing before, so a remembered miss would fail
    // here.
    EXPECT_EQ(m_trainer->trainerImage().size(), QSize(4, 4));
    // The settings picture has a file name of its own, which is still missing from the package.
    EXPECT_TRUE(m_trainer->settingTrainerImage().isNull());
}

// The last argument allows vibration, yet the type decides whether it happens: halfway vibrates,
// the introduction does not.
TEST_F(TrainerFileTest, PlayingByAudioTypeVibratesOnlyForStepAndProgressCues)
{
    NiceMock<MockClipOutput> output;
    EXPECT_CALL(output, playSoundWithName(_)).Times(0);
    EXPECT_CALL(output, triggerVibration()).Times(1);
    m_trainer->playClipOfTrainerType(13, output, true); // halfway: empty list, still vibrates
    // Checks and drops the expectations so far, so that the next calls are counted from zero.
    testing::Mock::VerifyAndClearExpectations(&output);

    EXPECT_CALL(output, playSoundWithName(QString("t_intro"))).Times(1);
    EXPECT_CALL(output, triggerVibration()).Times(0);
    m_trainer->playClipOfTrainerType(16, output, true);
    m_trainer->playClipOfTrainerType(40, output, true); // no such type: nothing at all
}

// The clip already speaking has to stop before the new one starts, and the vibration comes last.
TEST_F(TrainerFileTest, PlayingByExerciseTypeCutsOffTheClipSpeaking)
{
    NiceMock<MockClipOutput> output;
    ON_CALL(output, isSoundPlaying()).WillByDefault(Return(true));
    {
        // The expectations created in this block must be met in the order they are written.
        InSequence order;
        EXPECT_CALL(output, stopSound());
        EXPECT_CALL(output, playSoundWithName(QString("t_warmup")));
        EXPECT_CALL(output, triggerVibration());
    }
    m_trainer->playClipOfExerciseType(0, output, true);
    // Drops the expectations but keeps the default set with ON_CALL, so a sound still counts as
    // playing below. The resulting stop needs no expectation, because a NiceMock accepts calls
    // nobody expects.
    testing::Mock::VerifyAndClearExpectations(&output);

    EXPECT_CALL(output, playSoundWithName(QString("t_ready")));
    EXPECT_CALL(output, triggerVibration()).Times(0); // get ready never vibrates
    m_trainer->playClipOfExerciseType(-1, output, true);
}

// Lists are registered in the order of their numbers, followed by the start clips. The bio clip
// and the medium away clips are in the file too but do not appear, and the intro registration adds
// its one name alone.
TEST_F(TrainerFileTest, RegistersListsThenStartClipsButIntroOnlyWhenAsked)
{
    NiceMock<MockClipOutput> all;
    QStringList registered;
    // Notes the name and reports success, as an output that accepted the sound would.
    ON_CALL(all, addSoundWithName(_, 0)).WillByDefault([&registered](const QString &name, int) {
        registered << name;
        return true;
    });
    m_trainer->registerAudioClips(all);
    EXPECT_EQ(registered, (QStringList{"t_warmup", "t_ready", "t_intro", "t_start_0", "t_start_1", "t_start_2"}));

    NiceMock<MockClipOutput> intro;
    EXPECT_CALL(intro, addSoundWithName(QString("t_intro"), 0)).Times(1);
    // Rejects any name other than the introduction's.
    EXPECT_CALL(intro, addSoundWithName(testing::Ne(QString("t_intro")), _)).Times(0);
    m_trainer->registerIntroAudioClips(intro);
}

// Every key of the content file lands in the slot its number names, and the
// lists and textures no key fills stay empty even when a file carries keys of
// their names. Each value in the fixture is its own key.
TEST(TrainerDataTest, EveryFileKeyFillsItsNumberedSlot)
{
    // The numbers are those the lookups take. They have gaps and do not follow the order of the
    // keys, which is why each pair is written out.
    const std::pair<const char *, std::int32_t> audioKeys[] = {
        {"audioWarmup", 0},    {"audioWarmupWalk", 10},   {"audioGetReady", 1},   {"audioWalk", 2},
        {"audioJog", 3},       {"audioRun", 4},           {"audioCooldown", 5},   {"audioCooldownWalk", 11},
        {"audioComplete", 12}, {"audioHalfway", 13},      {"audioEncourage", 14}, {"audioMotivate", 15},
        {"audioIntroduction", 16}};
    const std::pair<const char *, std::int32_t> videoKeys[] = {
        {"videoGetReady", 0}, {"videoComplete", 1}, {"videoHalfway", 2}, {"videoEncourage", 3},
        {"videoIntroduction", 4}};
    // 6, 9 and 31 are left out here and checked as empty further down.
    const std::pair<const char *, std::int32_t> textureKeys[] = {
        {"texSearchHeader", 0},
        {"texTimerBkg", 1},
        {"texTimerTallBkg", 2},
        {"texTimerFreeRunBkg", 3},
        {"texTimerFreeRunTallBkg", 4},
        {"texJournalBackground", 5},
        {"texWorkoutCompleteBackground", 7},
        {"texWorkoutBackground", 8},
        {"texWorkoutTrainer", 10},
        {"texWorkoutTrainerSpeech", 11},
        {"texWorkoutProgressMarker", 12},
        {"texWorkoutGreenbar", 13},
        {"texWorkoutWhitebar", 14},
        {"texWorkoutGraybar", 15},
        {"texWorkoutItemBackground", 16},
        {"texWorkoutItemBackgroundFirst", 17},
        {"texWorkoutItemBackgroundLast", 18},
        {"texWorkoutItemNextButton", 19},
        {"texWorkoutItemPrevButton", 20},
        {"texTrainerSelect", 21},
        {"texTrainerJournal", 22},
        {"texTrainerTreadmill", 23},
        {"texWorkoutSelectCompleteNormal", 24},
        {"texWorkoutSelectCompletePress", 25},
        {"texWorkoutStartCompleteSeasonBkg", 26},
        {"texWorkoutStartCompleteBkg", 27},
        {"texWorkoutTopNavIOS6", 28},
        {"texWorkoutTopNavIOS7", 29},
        {"texBackgroundNoNav", 30}};
    const char *clipKeys[] = {"bio", "workoutStart", "workoutEnd", "shortAway", "mediumAway", "longAway"};
    // Names a file might carry that no key of the format reads.
    const char *unreadAudio[] = {"audioPaceDescriptions", "audioTempoRun", "audioEasyRun", "audioIntroFastRun"};
    const char *unreadTextures[] = {"texWorkoutBackgroundTall", "texStatsBkg", "texStatsBkgName"};

    QTemporaryDir package;
    ASSERT_TRUE(package.isValid());
    QString plist = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>\n");
    // Writing each key as its own value means that a mixed-up slot reveals which key landed in it.
    // The call to arg replaces both places marked %1.
    const auto nameArray = [&plist](const QString &key) {
        plist += QStringLiteral("<key>%1</key><array><string>%1</string></array>\n").arg(key);
    };
    const auto text = [&plist](const QString &key) {
        plist += QStringLiteral("<key>%1</key><string>%1</string>\n").arg(key);
    };
    for (const auto &[key, type] : audioKeys)
        nameArray(key);
    for (const auto &[key, type] : videoKeys) {
        nameArray(key);
        // Opening for writing creates an empty file, which is enough for the lookup to find it.
        QFile video(package.filePath(QString::fromUtf8(key) + ".mp4"));
        ASSERT_TRUE(video.open(QIODevice::WriteOnly));
    }
    for (const auto &[key, type] : textureKeys)
        text(key);
    for (const char *key : unreadAudio)
        nameArray(key);
    for (const char *key : unreadTextures)
        text(key);
    for (const char *key : clipKeys) {
        const QString clip = QStringLiteral("<dict><key>text</key><string>%1</string>"
                                            "<key>sfxName</key><string>%1</string></dict>")
                                 .arg(key);
        // The bio is a single clip, while the other keys hold lists, here of one clip each.
        plist += QStringLiteral("<key>%1</key>").arg(key)
            + (QLatin1String(key) == "bio" ? clip : "<array>" + clip + "</array>") + "\n";
    }
    plist += QStringLiteral("</dict></plist>\n");
    QFile file(package.filePath(QStringLiteral("trainerKeys.plist")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(plist.toUtf8());
    // Closed by hand because the file object lives on to the end of the test, and the trainer must
    // not read it before the text is written out.
    file.close();

    // Restores the bundle path in its destructor, so it also happens when an ASSERT leaves the
    // test early. Declared after the temporary folder, it is destroyed before the folder is
    // removed.
    struct PackageInUse
    {
        explicit PackageInUse(const QString &path) { platform::Bundle::setMainBundlePath(path); }
        ~PackageInUse() { platform::Bundle::setMainBundlePath({}); }
    } packageInUse(package.path());
    // Built only once the bundle path is set, because the constructor reads the file from there.
    const TrainerData trainer(QStringLiteral("trainerKeys"));

    for (const auto &[key, type] : audioKeys) {
        const auto list = trainer.getAudioListWithType(type);
        ASSERT_TRUE(list) << key;
        EXPECT_EQ(list->audioList(), QStringList{key}) << "audio type " << type;
    }
    for (const auto &[key, type] : videoKeys)
        EXPECT_EQ(trainer.videoUrlWithType(type).fileName(), QString::fromUtf8(key) + ".mp4") << "video " << type;
    for (const auto &[key, type] : textureKeys)
        EXPECT_EQ(trainer.getTexByType(type), key) << "texture type " << type;
    for (std::int32_t type : {6, 9, 31})
        EXPECT_TRUE(trainer.getTexByType(type).isNull()) << "texture type " << type;
    // Starts right after the highest number a key fills, 16, and includes 23, the number that
    // exercise type 11 maps to.
    for (std::int32_t type = 17; type <= 23; ++type)
        EXPECT_FALSE(trainer.getAudioListWithType(type)) << "audio type " << type;
    for (std::int32_t type : {6, 7, 8, 9})
        EXPECT_FALSE(trainer.getAudioListWithType(type)) << "audio type " << type;

    ASSERT_TRUE(trainer.getBioClip());
    EXPECT_EQ(trainer.getBioClip()->text(), "bio");
    // With one clip in each list, a random choice among the away clips has a single possible
    // result.
    const std::pair<TrainerData::ClipPtr, const char *> clips[] = {
        {trainer.getStartClipWithIndex(0), "workoutStart"}, {trainer.getEndClipWithIndex(0), "workoutEnd"},
        {trainer.getAwayClip(1), "shortAway"},              {trainer.getAwayClip(2), "mediumAway"},
        {trainer.getAwayClip(3), "longAway"}};
    for (const auto &[clip, key] : clips) {
        ASSERT_TRUE(clip) << key;
        EXPECT_EQ(clip->text(), key);
        EXPECT_EQ(clip->sfxName(), key);
    }
}

// A trainer without its file can still be used: lookups come back empty and playing does not fail.
TEST(TrainerDataTest, MissingFileGivesATrainerWithoutContent)
{
    TrainerData trainer(QStringLiteral("assets/data/noSuchTrainer"));
    NiceMock<MockClipOutput> output;
    EXPECT_CALL(output, playSoundWithName(_)).Times(0);
    // The single vibration belongs to the step cue of type 2, which vibrates even with nothing to
    // play. The start clip adds none.
    EXPECT_CALL(output, triggerVibration()).Times(1);
    trainer.playClipOfTrainerType(2, output, true);
    trainer.playStartClipWithIndex(0, output);
    EXPECT_FALSE(trainer.getStartClipWithIndex(0));
    EXPECT_FALSE(trainer.getAwayClip(1));
    EXPECT_TRUE(trainer.getName().isNull());
    EXPECT_TRUE(trainer.videoUrlWithType(4).isEmpty());
    EXPECT_EQ(trainer.displayName(), "Maribel"); // the skin still comes from its type
}

// ---- Skins ----

struct SkinCase
{
    std::int32_t type;
    const char *displayName;
    const char *imageKey;
    const char *audioPrefix;
    QColor textColor;
    QColor highlightColor;
    QColor tabBarColor; // darkened until the tab titles read on it
    QColor navHeaderBackgroundColor; // the brand tone darkened until white reads on it
    QList<QColor> gradient;
    QColor referenceLine;
    const char *description; // UTF-8, typographic marks included
};

void PrintTo(const SkinCase &c, std::ostream *os)
{
    *os << c.displayName;
}

class TrainerSkinTest : public testing::TestWithParam<SkinCase>
{
};

TEST_P(TrainerSkinTest, TypeBuildsItsSkin)
{
    const SkinCase &c = GetParam();
    TrainerData trainer;
    trainer.setType(1); // a type set before is fully replaced
    trainer.setTrainerImageName(QStringLiteral("renamed"));
    trainer.setType(c.type);
    EXPECT_EQ(trainer.displayName(), c.displayName);
    EXPECT_EQ(trainer.getAudioPrefix(), c.audioPrefix);
    EXPECT_EQ(trainer.textColor(), c.textColor);
    EXPECT_EQ(trainer.highlightColor(), c.highlightColor);
    EXPECT_EQ(trainer.tabBarColor(), c.tabBarColor);
    EXPECT_EQ(trainer.navHeaderBackgroundColor(), c.navHeaderBackgroundColor);
    EXPECT_EQ(trainer.controlGradientColors(), c.gradient);
    EXPECT_EQ(trainer.gradientLocations(), (QList<double>{0.0, 0.5, 1.0}));
    EXPECT_EQ(trainer.colorForTheLineOfReference(), c.referenceLine);
    const QString key = QString::fromUtf8(c.imageKey);
    EXPECT_EQ(trainer.backgroundTopImageName(), "trainer_" + key + "_top");
    EXPECT_EQ(trainer.backgroundBottomImageName(), "trainer_" + key + "_bottom");
    EXPECT_EQ(trainer.trainerImageName(), "trainer_" + key);
    EXPECT_EQ(trainer.settingTrainerImageName(), "trainer_setting_" + key);
    EXPECT_EQ(trainer.trainerWorkoutImageName(), "trainer_w_" + key);
    EXPECT_EQ(trainer.trainerDescription(), QString::fromUtf8(c.description));
}

INSTANTIATE_TEST_SUITE_P(
    Trainers, TrainerSkinTest,
    testing::Values(
        SkinCase{0, "Maribel", "maribel", "alum_", QColor(18, 138, 179), QColor(177, 250, 0), QColor(0, 49, 81),
                 QColor(13, 126, 139), {QColor(0, 212, 244), QColor(88, 230, 121), QColor(177, 250, 0)},
                 QColor(0, 212, 244),
                 "She started from zero and finished a 5K, so this Kova Run\u00ae alumna can help you do it too."},
        SkinCase{1, "Prancehorn", "prancehorn", "pran_", QColor(61, 103, 241), QColor(115, 245, 226),
                 QColor(36, 65, 156), QColor(188, 75, 122),
                 {QColor(255, 165, 230), QColor(155, 219, 255), QColor(115, 245, 226)}, QColor(255, 165, 230),
                 "He\u2019s a real party animal! He\u2019ll entertain and encourage you at every mile on your "
                 "magical journey."},
        SkinCase{2, "Sarge Granitt", "granitt", "sarge_", QColor(52, 98, 35), QColor(255, 247, 13),
                 QColor(22, 69, 6), QColor(90, 124, 39),
                 {QColor(48, 244, 0), QColor(151, 246, 12), QColor(255, 247, 13)}, QColor(48, 244, 0),
                 "He\u2019s as \u201chard Corps\u201d as they come. Follow the training plan, or he\u2019ll make "
                 "you drop and give him 50."},
        SkinCase{3, "Rotbert Grave", "rotbert", "zomb_", QColor(173, 55, 0), QColor(255, 195, 65),
                 QColor(120, 36, 36), QColor(174, 92, 57),
                 {QColor(255, 3, 0), QColor(255, 100, 0), QColor(255, 195, 65)}, QColor(255, 199, 199),
                 "He\u2019s a fiendish, brain-chasing zombie. He\u2019ll captivate you and keep you motivated, but "
                 "he might lose a limb along the way."},
        SkinCase{4, "Tessaly", "tessaly", "gym_", QColor(69, 30, 189), QColor(255, 22, 227), QColor(39, 5, 133),
                 QColor(171, 74, 187), {QColor(38, 50, 255), QColor(147, 24, 239), QColor(255, 51, 230)},
                 QColor(162, 158, 255),
                 "She\u2019s no-nonsense: she won\u2019t be your cheerleader, but she\u2019ll get you moving and "
                 "across the finish line."}),
    [](const testing::TestParamInfo<SkinCase> &info) {
        QString name = QString::fromUtf8(info.param.displayName);
        name.remove(' ');
        return name.toStdString();
    });

// Only the four other trainers have a prefix of their own.
TEST(TrainerSkinTest, AudioPrefixOfAnyOtherTypeIsTheFirstTrainers)
{
    TrainerData trainer;
    for (std::int32_t type : {-1, 5, 40}) {
        trainer.setType(type);
        EXPECT_EQ(trainer.getAudioPrefix(), "alum_") << type;
    }
}

TEST(TrainerSkinTest, DescriptionsUseTypographicMarks)
{
    TrainerData trainer;
    trainer.setType(2);
    EXPECT_EQ(trainer.trainerDescription(),
              QString::fromUtf8("He\u2019s as \u201chard Corps\u201d as they come. Follow the training plan, or "
                                "he\u2019ll make you drop and give him 50."));
}

} // namespace
