/*
 * Runs TrainerManager against the app's stored defaults, the notification center and the five
 * shipped trainers. The fixture clears the app data before each test and counts trainer-type
 * notifications, so what a manager does on construction depends on whether the test seeded the
 * defaults first. Tests that look at later posts set the counter back to zero once the manager
 * exists. The away-type boundaries call a static function and need neither the fixture nor a
 * manager.
 */
#include "TrainerTestSupport.h"

#include "app/services/coaching/TrainerManager.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"

#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

using namespace trainer_test;
using testing::_;
using testing::NiceMock;

namespace {

class TrainerManagerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        kova::test::resetAppData();
        // Registered before the test body builds a manager, so a post made inside the constructor
        // is counted too. The lambda writes to the fixture, so the registration must not outlive
        // it; TearDown removes it.
        platform::NotificationCenter::defaultCenter().addObserver(
            this, TrainerManager::kTrainerTypeChangedNotification,
            [this](const platform::Notification &) { ++m_typeChanged; });
    }
    void TearDown() override { platform::NotificationCenter::defaultCenter().removeObserver(this); }

    static platform::UserDefaults &defaults() { return platform::UserDefaults::standard(); }

    // Counts posts since the last time it was set to 0, including the one a first launch makes.
    int m_typeChanged = 0;
};

TEST_F(TrainerManagerTest, FirstLaunchWritesTheDefaultsAndAnnouncesTheTrainer)
{
    TrainerManager manager;
    EXPECT_EQ(m_typeChanged, 1);
    EXPECT_EQ(manager.currentTrainerType(), 0);
    EXPECT_FLOAT_EQ(manager.trainerAudioVolume(), 1.0f);
    EXPECT_TRUE(manager.halfwayAudio());
    EXPECT_FALSE(manager.vibration());
    ASSERT_TRUE(manager.currentTrainer());
    EXPECT_EQ(manager.currentTrainer()->type(), 0);
}

TEST_F(TrainerManagerTest, LaterLaunchKeepsTheSettingsAndPostsNothing)
{
    // Both values must be stored before the manager is built: the constructor then leaves them
    // alone and posts nothing. A volume of 0.25 would read as 1.0 if the first-launch defaults
    // were written over it.
    defaults().setInteger(3, TrainerManager::kCurrentTrainerKey);
    defaults().setFloat(0.25f, TrainerManager::kTrainerVolumeKey);
    TrainerManager manager;
    EXPECT_EQ(m_typeChanged, 0);
    EXPECT_EQ(manager.currentTrainer()->displayName(), "Rotbert Grave");
    EXPECT_FLOAT_EQ(manager.trainerAudioVolume(), 0.25f);
    EXPECT_FALSE(manager.halfwayAudio()); // never written: reads as off
}

TEST_F(TrainerManagerTest, SettersStoreAtOnceAndEverySetOfTheTrainerIsAnnounced)
{
    TrainerManager manager;
    // Drops the post made by the first launch, so the counts below come from the setters and reset
    // alone.
    m_typeChanged = 0;
    // Trainer 0 is already current here, yet the count reaches 2 after the next call: a set is
    // announced without comparing it to the old value.
    manager.setCurrentTrainerType(0);
    manager.setCurrentTrainerType(2);
    EXPECT_EQ(m_typeChanged, 2);
    manager.setVibration(true);
    manager.setHalfwayAudio(false);

    // Reading back after a reload shows that the setters had already written to disk, with no
    // separate save step.
    defaults().reloadFromDisk();
    EXPECT_EQ(manager.currentTrainerType(), 2);
    EXPECT_TRUE(manager.vibration());
    EXPECT_FALSE(manager.halfwayAudio());

    manager.reset();
    // Two sets plus one post from reset, which also puts back the values of a first launch.
    EXPECT_EQ(m_typeChanged, 3);
    EXPECT_EQ(manager.currentTrainerType(), 0);
    EXPECT_TRUE(manager.halfwayAudio());
    EXPECT_FALSE(manager.vibration());
}

TEST_F(TrainerManagerTest, StoredTypeOutsideTheTrainersReadsAsTheFirst)
{
    TrainerManager manager;
    // 5 is one past the last trainer and -1 one before the first. The same manager sees each new
    // value, so the type is read from the defaults on each call and not kept from construction.
    for (qint64 stored : {5, -1, 1000}) {
        defaults().setInteger(stored, TrainerManager::kCurrentTrainerKey);
        EXPECT_EQ(manager.currentTrainerType(), 0) << stored;
        ASSERT_TRUE(manager.currentTrainer()) << stored;
        EXPECT_EQ(manager.currentTrainer()->type(), 0);
    }
    // The fallback to trainer 0 belongs to the stored setting; a direct lookup by type gives null
    // outside 0 to 4, so callers have to check it.
    EXPECT_FALSE(manager.trainerWithType(5));
    EXPECT_FALSE(manager.trainerWithType(-1));
}

TEST_F(TrainerManagerTest, ReskinIsItsOwnNotification)
{
    TrainerManager manager;
    int reskins = 0;
    // A second registration under the same observer, for another name. It writes to a local of
    // this test, so no reskin may be posted once the body has ended.
    platform::NotificationCenter::defaultCenter().addObserver(
        this, TrainerManager::kTrainerReskinNotification, [&reskins](const platform::Notification &) { ++reskins; });
    m_typeChanged = 0;
    manager.updateSkin();
    EXPECT_EQ(reskins, 1);
    EXPECT_EQ(m_typeChanged, 0);
}

struct AwayCase
{
    // Becomes the last part of the test name, so it may hold only letters, digits and underscores
    // and must be unique within the list.
    const char *name;
    double seconds;
    std::int32_t awayType;
};

class AwayTypeTest : public testing::TestWithParam<AwayCase>
{
};

TEST_P(AwayTypeTest, SecondsSinceLastWorkoutGiveTheAwayType)
{
    EXPECT_EQ(TrainerManager::awayTypeForSeconds(GetParam().seconds), GetParam().awayType);
}

// Each limit belongs to the higher type: 7 days are 7 * 86400 = 604800 seconds and give 1, one
// second less gives 0. The next limits are 14 days (1209600) and 28 days (2419200); beyond that
// the type stays 3, as the 365-day case shows. Zero seconds stands for no workout and gives 0.
INSTANTIATE_TEST_SUITE_P(Boundaries, AwayTypeTest,
                         testing::Values(AwayCase{"NoWorkoutYet", 0, 0},
                                         AwayCase{"JustBelowSevenDays", 604799, 0},
                                         AwayCase{"SevenDays", 604800, 1},
                                         AwayCase{"JustBelowFourteenDays", 1209599, 1},
                                         AwayCase{"FourteenDays", 1209600, 2},
                                         AwayCase{"JustBelowTwentyEightDays", 2419199, 2},
                                         AwayCase{"TwentyEightDays", 2419200, 3},
                                         AwayCase{"Year", 31536000, 3}),
                         [](const testing::TestParamInfo<AwayCase> &info) { return std::string(info.param.name); });

TEST_F(TrainerManagerTest, EmptyLogStoreMeansNotAway)
{
    EXPECT_EQ(TrainerManager().getTrainerAwayTypeFromLastWorkout(), 0);
}

// The five trainer files the app package ships.
TEST_F(TrainerManagerTest, ShippedTrainersCarryEveryList)
{
    TrainerManager manager;
    ASSERT_EQ(manager.trainers().size(), 5);
    const char *keyedLists[] = {"audioWarmup", "audioWarmupWalk", "audioGetReady", "audioWalk", "audioJog",
                                "audioRun", "audioCooldown", "audioCooldownWalk", "audioComplete", "audioHalfway",
                                "audioEncourage", "audioMotivate", "audioIntroduction"};
    // Runs parallel to keyedLists: entry i is the type number for name i, so both must be changed
    // together. The numbers are not in step with the positions, and 6 to 9 do not occur; the names
    // serve only the failure messages.
    const std::int32_t keyedTypes[] = {0, 10, 1, 2, 3, 4, 5, 11, 12, 13, 14, 15, 16};
    for (std::int32_t type = 0; type < 5; ++type) {
        const auto trainer = manager.trainerWithType(type);
        ASSERT_TRUE(trainer) << type;
        // The list is ordered by type, so a trainer's position equals its type.
        EXPECT_EQ(manager.trainers().at(type), trainer);
        EXPECT_EQ(trainer->getName(), trainer->displayName()) << type;
        EXPECT_FALSE(trainer->getBioClip()->text().isEmpty());
        // value() gives a default element for a missing index instead of asserting, so the two
        // ways of asking must agree there as well.
        for (std::int64_t index = 0; index < 28; ++index)
            EXPECT_EQ(trainer->getStartClipWithIndex(index), trainer->workoutStartTrainerClip().value(index))
                << trainer->getName().toStdString() << " start clip " << index;
        EXPECT_FALSE(trainer->workoutEndTrainerClip().isEmpty());
        // Type 0 means not away and is left out.
        for (std::int32_t away : {1, 2, 3})
            EXPECT_TRUE(trainer->getAwayClip(away)) << "away " << away;
        EXPECT_FALSE(trainer->videoIntroduction()->videoList().isEmpty());
        for (std::size_t i = 0; i < std::size(keyedTypes); ++i) {
            const auto list = trainer->getAudioListWithType(keyedTypes[i]);
            // Fatal, because the next lines dereference the list.
            ASSERT_TRUE(list) << keyedLists[i];
            EXPECT_FALSE(list->audioList().isEmpty()) << keyedLists[i];
            EXPECT_TRUE(list->audioList().first().startsWith(trainer->getAudioPrefix())) << keyedLists[i];
        }
        // Of the 31 texture types, 6 and 9 must have no name and the other 29 must have one.
        for (std::int32_t texture = 0; texture <= 30; ++texture)
            EXPECT_EQ(trainer->getTexByType(texture).isEmpty(), texture == 6 || texture == 9) << "texture " << texture;
    }
}

TEST_F(TrainerManagerTest, IntroductionsOfEveryTrainerAreRegistered)
{
    TrainerManager manager;
    NiceMock<MockClipOutput> output;
    QStringList registered;
    // Only calls whose second argument is 0 are recorded; any other value would get the mock's
    // default result and stay out of the list.
    ON_CALL(output, addSoundWithName(_, 0)).WillByDefault([&registered](const QString &name, int) {
        registered << name;
        return true;
    });
    manager.registerTrainerIntroAudio(output);
    for (const auto &trainer : manager.trainers()) {
        for (const QString &name : trainer->audioIntroduction()->audioList())
            EXPECT_TRUE(registered.contains(name)) << name.toStdString();
    }
    // The list keeps duplicates, so this counts registrations and not distinct names. Together
    // with the loop above it rules out extra sounds being registered with 0.
    EXPECT_EQ(registered.size(), 15);
}

} // namespace
