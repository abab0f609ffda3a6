/*
 * Checks the workout plan and the app texts twice: as the app package ships them, and as AppData
 * reads them from small packages with missing, damaged or very short files. The shipped-data tests
 * share a single AppData that lives as long as the suite and is only read. The other tests get a
 * fresh temporary folder, point the main bundle at it, write the property lists they need and then
 * construct AppData. That order matters, because the files have to be in place before AppData
 * looks for them.
 */
#include "app/services/Global.h"
#include "app/services/plan/AppData.h"
#include "app/services/plan/ExerciseType.h"
#include "app/base/foundation/ArrayMap.h"
#include "app/services/plan/WorkoutData.h"

#include "platform/foundation/Bundle.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The plan and the texts the app package ships.
class ShippedAppDataTest : public testing::Test
{
protected:
    // Loads from whatever main bundle path is in force when the suite starts, so a test that
    // changes the path has to put it back, as PackagedAppDataTest does in TearDown.
    static void SetUpTestSuite() { appData = new AppData(); }
    static void TearDownTestSuite()
    {
        delete appData;
        appData = nullptr;
    }

    // Returns the list by value, but its shared pointers refer to the plan's own items. A pointer
    // copied out of the temporary list therefore stays valid after the list is gone.
    static QList<std::shared_ptr<WorkoutItem>> workouts() { return appData->workoutData()->workoutItems(); }

    static AppData *appData;
};

AppData *ShippedAppDataTest::appData = nullptr;

TEST_F(ShippedAppDataTest, PlanHoldsTwentySevenWorkoutsAndTheFreeRun)
{
    // The count is asserted rather than expected because at() below must not be called with an
    // index outside the list. 27 plan workouts and the free run make 28.
    ASSERT_EQ(appData->workoutData()->getWorkoutItemCount(), 28);
    ASSERT_EQ(workouts().size(), 28);
    EXPECT_EQ(workouts().at(WorkoutData::kFreeRunWorkoutIndex)->name(), QStringLiteral("FREE RUN"));
}

TEST_F(ShippedAppDataTest, PlanWorkoutsAreNamedByWeekAndDay)
{
    for (int index = 0; index < 27; ++index) {
        // Three days to a week: index 0 gives WEEK 1 DAY 1, and index 26 gives 26 / 3 + 1 = 9 and
        // 26 % 3 + 1 = 3, so WEEK 9 DAY 3.
        const QString expected = QStringLiteral("WEEK %1 DAY %2").arg(index / 3 + 1).arg(index % 3 + 1);
        EXPECT_EQ(workouts().at(index)->name(), expected);
        // The completion screen splits the name into exactly four parts.
        EXPECT_EQ(workouts().at(index)->name().split(u' ').size(), 4);
        EXPECT_FALSE(workouts().at(index)->description().isEmpty()) << index;
    }
}

TEST_F(ShippedAppDataTest, EveryStepIsNamedTypedAndTimed)
{
    for (const auto &workout : workouts()) {
        ASSERT_GE(workout->getExerciseCount(), 2) << workout->name().toStdString();
        for (const auto &step : workout->exerciseItems()) {
            EXPECT_GT(step->exerciseDurationSeconds(), 0) << workout->name().toStdString();
            EXPECT_FALSE(step->exerciseName().isEmpty()) << workout->name().toStdString();
            EXPECT_FALSE(step->exerciseDescription().isEmpty()) << workout->name().toStdString();
            // A type outside the table has an empty name and fails here. Complete and
            // PaceDescriptions do have names, so they need the two explicit checks that follow.
            EXPECT_FALSE(ExerciseType::name(step->exerciseType()).isEmpty());
            EXPECT_NE(step->exerciseType(), ExerciseType::Complete);
            EXPECT_NE(step->exerciseType(), ExerciseType::PaceDescriptions);
        }
    }
}

TEST_F(ShippedAppDataTest, PlanWorkoutsWarmUpAlternateAndCoolDown)
{
    for (int index = 0; index < 27; ++index) {
        const auto workout = workouts().at(index);
        const auto steps = workout->exerciseItems();
        SCOPED_TRACE(workout->name().toStdString());
        // The smallest workout that fits is lead-in, warm-up, one middle step and cool-down.
        // Stopping here on fewer keeps the fixed positions below inside the list.
        ASSERT_GE(steps.size(), 4);
        // The lead-in is never run as a step; the warm-up is the first
        // timed step and the one the workout preview groups around.
        EXPECT_EQ(steps.at(0)->exerciseType(), ExerciseType::GetReady);
        EXPECT_EQ(steps.at(1)->exerciseName(), QStringLiteral("WARM UP!"));
        EXPECT_TRUE(ExerciseType::isWalk(steps.at(1)->exerciseType()));
        EXPECT_TRUE(steps.last()->exerciseName().contains(QStringLiteral("COOL DOWN")));
        EXPECT_TRUE(ExerciseType::isWalk(steps.last()->exerciseType()));
        // Visits the steps after the warm-up and before the cool-down; with six steps these are
        // indexes 2, 3 and 4.
        for (qsizetype step = 2; step < steps.size() - 1; ++step) {
            const qint64 type = steps.at(step)->exerciseType();
            // Compares with Walk itself instead of calling isWalk, which also accepts the warm-up
            // and cool-down types. One of those in the middle of a workout has to fail.
            EXPECT_TRUE(ExerciseType::isJog(type) || type == ExerciseType::Walk);
            // A step name without a sound of its own falls back to the default sound, so this also
            // catches a misspelled name or one in the wrong letter case.
            EXPECT_NE(steps.at(step)->exerciseSound(), ExerciseItem::kDefaultSoundName);
        }
    }
}

// Seconds of jogging and of walking between the warm-up and the cool-down.
std::pair<qint64, qint64> middleTotals(const WorkoutItem &workout)
{
    // The totals are independent: a step whose type is neither jog nor walk, such as EasyRun, adds
    // to neither of them.
    qint64 jog = 0;
    qint64 walk = 0;
    const auto steps = workout.exerciseItems();
    // The size is signed, so an empty list gives a bound of -1 and the loop is skipped. Workouts
    // of three steps or fewer yield {0, 0}.
    for (qsizetype step = 2; step < steps.size() - 1; ++step) {
        if (ExerciseType::isJog(steps.at(step)->exerciseType()))
            jog += steps.at(step)->exerciseDurationSeconds();
        if (ExerciseType::isWalk(steps.at(step)->exerciseType()))
            walk += steps.at(step)->exerciseDurationSeconds();
    }
    return {jog, walk};
}

TEST_F(ShippedAppDataTest, RunningGrowsUntilThirtyMinutesWithoutABreak)
{
    // Week by week the running never shrinks, and the plan ends with
    // 30 minutes of running and no walking.
    qint64 previousWeekJog = 0;
    // Nine weeks of three days cover indexes 0 to 26, as week 8 and day 2 give 8 * 3 + 2. The free
    // run behind them stays out of the comparison.
    for (int week = 0; week < 9; ++week) {
        qint64 weekJog = 0;
        for (int day = 0; day < 3; ++day)
            weekJog += middleTotals(*workouts().at(week * 3 + day)).first;
        // Equal totals pass, so a week may repeat the amount of the one before. Week 1 is compared
        // with the starting value 0.
        EXPECT_GE(weekJog, previousWeekJog) << "week " << week + 1;
        previousWeekJog = weekJog;
    }
    // The first workout holds 480 seconds of jogging and 720 of walking, the sums of eight
    // 60-second jogs and eight 90-second walks. Only the sums are compared, not how they are split
    // into steps.
    EXPECT_EQ(middleTotals(*workouts().at(0)), std::make_pair(qint64(8 * 60), qint64(8 * 90)));
    // Indexes 24 to 26 are the three days of week 9.
    for (int index = 24; index < 27; ++index)
        EXPECT_EQ(middleTotals(*workouts().at(index)), std::make_pair(qint64(1800), qint64(0)));
}

TEST_F(ShippedAppDataTest, FreeRunCountsUpFromItsSecondItem)
{
    const auto freeRun = workouts().at(WorkoutData::kFreeRunWorkoutIndex);
    // getExercise clamps its index, so with a single step the read of item 1 below would quietly
    // return item 0. The count has to be established first.
    ASSERT_GE(freeRun->getExerciseCount(), 2);
    const auto period = freeRun->getExercise(1);
    EXPECT_EQ(period->exerciseName(), QStringLiteral("FREE RUN"));
    EXPECT_GT(period->exerciseDurationSeconds(), 0);
    EXPECT_TRUE(ExerciseType::isJog(period->exerciseType()));
}

TEST_F(ShippedAppDataTest, AnIndexPastTheEndReadsTheLastWorkout)
{
    // The last valid index is 27, so 28 is clamped to it. Shared pointers compare by address,
    // which means the very same workout object is expected, not an equal copy.
    EXPECT_EQ(ArrayMap::safeObjectAtIndex(workouts(), 28).value_or(nullptr), workouts().last());
}

TEST_F(ShippedAppDataTest, AppTextsAreLookedUpByKey)
{
    EXPECT_EQ(appData->valueForKey(QStringLiteral("app_name")), QStringLiteral("Kova-5K"));
    for (const char *key : {"event_tab_title", "buddy_email_invite", "buddy_text_invite"})
        EXPECT_FALSE(appData->valueForKey(QString::fromLatin1(key)).isEmpty()) << key;
    // An unknown key gives a null string, which isNull tells apart from a text that is present but
    // empty.
    EXPECT_TRUE(appData->valueForKey(QStringLiteral("no_such_text")).isNull());
    EXPECT_EQ(Global::appName(), QStringLiteral("Kova-5K"));
    EXPECT_EQ(Global::appDisplayName(), QStringLiteral("Kova 5K"));
    EXPECT_EQ(Global::appNameWithTrademark(), QStringLiteral("Kova 5K\u00AE"));
}

// Creates the parent folders first, because opening a file for writing does not create them. A
// failed ASSERT returns from this helper alone, which is why it returns void; the calling test is
// marked as failed but runs on.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// The body is inserted as it is, without escaping, so callers pass finished XML elements.
QByteArray plist(const QByteArray &body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\">" + body + "</plist>";
}

// An app package of the test's own making.
class PackagedAppDataTest : public testing::Test
{
protected:
    // Redirects the bundle before the test body runs, so an AppData constructed there looks in the
    // temporary folder.
    void SetUp() override
    {
        ASSERT_TRUE(package.isValid());
        platform::Bundle::setMainBundlePath(package.path());
    }
    // The bundle path outlives the fixture, so it is reset here, before the folder it names is
    // deleted with the package member.
    void TearDown() override { platform::Bundle::setMainBundlePath(QString()); }

    // The relative path has to match the one AppData reads; otherwise the tests would see a
    // missing file instead of the bytes they wrote.
    void writePlan(const QByteArray &bytes)
    {
        writeFile(package.filePath(QStringLiteral("assets/data/workoutData.plist")), bytes);
    }
    void writeTexts(const QByteArray &bytes)
    {
        writeFile(package.filePath(QStringLiteral("assets/data/appData-5k.plist")), bytes);
    }

    // GoogleTest builds a new fixture for each test, so files written by one test are not seen by
    // the next. The folder is removed on destruction.
    QTemporaryDir package;
};

TEST_F(PackagedAppDataTest, MissingFilesGiveAnEmptyPlanAndNoTexts)
{
    const AppData appData;
    // The plan object exists even when its file does not, so callers can ask for the count without
    // a null check.
    ASSERT_NE(appData.workoutData(), nullptr);
    EXPECT_EQ(appData.workoutData()->getWorkoutItemCount(), 0);
    EXPECT_TRUE(appData.valueForKey(QStringLiteral("app_name")).isNull());
}

// The label becomes part of the test name, so it must be unique and limited to letters and digits.
// The bytes are the complete file content, written unchanged.
struct DamagedFileCase
{
    const char *label;
    QByteArray bytes;
};

// Takes WithParamInterface rather than TestWithParam because the base fixture already derives from
// testing::Test, which must not be inherited twice.
class DamagedPlanFileTest : public PackagedAppDataTest, public testing::WithParamInterface<DamagedFileCase>
{
};

TEST_P(DamagedPlanFileTest, UnreadablePlanIsEmptyAndTextsStillLoad)
{
    writePlan(GetParam().bytes);
    writeTexts(plist("<dict><key>app_name</key><string>Test</string></dict>"));
    const AppData appData;
    EXPECT_EQ(appData.workoutData()->getWorkoutItemCount(), 0);
    EXPECT_EQ(appData.valueForKey(QStringLiteral("app_name")), QStringLiteral("Test"));
}

// Cutting 8 characters removes exactly the closing plist tag, leaving the array and dictionary
// open as well. The two Root cases are well-formed XML whose root is not the array a plan needs.
INSTANTIATE_TEST_SUITE_P(
    Files, DamagedPlanFileTest,
    testing::Values(DamagedFileCase{"Empty", QByteArray()},
                    DamagedFileCase{"NotAPropertyList", QByteArray("WEEK 1 DAY 1")},
                    DamagedFileCase{"TruncatedXml", plist("<array><dict><key>name</key>").chopped(8)},
                    DamagedFileCase{"RootDictionary", plist("<dict><key>name</key><string>x</string></dict>")},
                    DamagedFileCase{"RootString", plist("<string>plan</string>")}),
    [](const testing::TestParamInfo<DamagedFileCase> &info) { return std::string(info.param.label); });

TEST_F(PackagedAppDataTest, ShortPlanNeverReadsPastItsEnd)
{
    // One workout of one step: every lookup the run engine and the screens
    // make by workout index and step index stays inside it.
    writePlan(plist("<array><dict><key>name</key><string>WEEK 1 DAY 1</string>"
                    "<key>Exercises</key><array><dict><key>name</key><string>WALK</string>"
                    "<key>duration</key><string>90</string><key>type</key><integer>1</integer>"
                    "</dict></array></dict><dict/></array>"));
    const AppData appData;
    const auto plan = appData.workoutData()->workoutItems();
    // The empty dictionary at the end counts as a second workout, one with no name and no steps.
    ASSERT_EQ(plan.size(), 2);
    const auto first = ArrayMap::safeObjectAtIndex(plan, 0).value_or(nullptr);
    ASSERT_NE(first, nullptr);
    // Step 1 does not exist, so the clamped read returns step 0. Its duration is stored as the
    // string 90 and is read as a number.
    EXPECT_EQ(first->getExercise(1)->description(), QStringLiteral("WALK<90s>"));
    // The time before step 2 is that of steps 0 and 1. Both read as the single 90-second step,
    // hence 180.
    EXPECT_EQ(first->getExerciseWorkoutTimeInSeconds(2), 180);
    // The free run's index lies beyond this plan of two, so the lookup falls back to the last
    // entry, the empty workout.
    const auto freeRun = ArrayMap::safeObjectAtIndex(plan, WorkoutData::kFreeRunWorkoutIndex).value_or(nullptr);
    ASSERT_NE(freeRun, nullptr);
    // With no steps there is nothing to clamp to, so the result is a null pointer that callers
    // have to check.
    EXPECT_EQ(freeRun->getExercise(1), nullptr);
    EXPECT_EQ(freeRun->getTotalWorkoutTimeInSeconds(), 0);
    EXPECT_EQ(freeRun->totalTimeString(), QStringLiteral("00:00"));
}

TEST_F(PackagedAppDataTest, TextsThatAreNotStringsReadAsNull)
{
    writeTexts(plist("<dict><key>app_name</key><integer>5</integer>"
                     "<key>event_tab_title</key><string>Races</string></dict>"));
    const AppData appData;
    // The integer is not turned into the text 5; it reads like a missing key, and the string next
    // to it still loads.
    EXPECT_TRUE(appData.valueForKey(QStringLiteral("app_name")).isNull());
    EXPECT_EQ(appData.valueForKey(QStringLiteral("event_tab_title")), QStringLiteral("Races"));
}

} // namespace
