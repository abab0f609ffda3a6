/*
 * Checks how a workout's steps become a preview: an optional warm-up row, a block with its repeat
 * count and a cool-down row. The grouping cases form a table; workoutOf builds each workout in
 * memory, the model is made from it, and described turns the block into plain strings that can be
 * compared with the table. The later tests need no grouping: they check which workouts are refused
 * and call the static text and image helpers on single steps.
 */
#include "app/services/plan/ExerciseItem.h"
#include "app/services/plan/WorkoutItem.h"
#include "app/features/workout/tab/WorkoutDetailsModel.h"

#include <gtest/gtest.h>

namespace {

struct Step
{
    const char *name;
    qint64 seconds;
    qint64 type = 1;
};

// An empty list gives a workout with no steps, not a null pointer; the test for too short workouts
// needs both.
std::shared_ptr<WorkoutItem> workoutOf(std::initializer_list<Step> steps)
{
    QList<std::shared_ptr<ExerciseItem>> items;
    for (const Step &step : steps) {
        auto item = std::make_shared<ExerciseItem>();
        item->setExerciseName(QString::fromLatin1(step.name));
        item->setExerciseDurationSeconds(step.seconds);
        item->setExerciseType(step.type);
        items << item;
    }
    auto workout = std::make_shared<WorkoutItem>();
    workout->setExerciseItems(items);
    return workout;
}

// The duration is part of each string, so a "JOG" of 60 and a "JOG" of 90 do not compare as equal.
QStringList described(const QList<WorkoutDetailsModel::Step> &steps)
{
    QStringList out;
    for (const auto &step : steps)
        out << QStringLiteral("%1 %2").arg(step->exerciseName()).arg(step->exerciseDurationSeconds());
    return out;
}

struct GroupingCase
{
    const char *name;
    std::shared_ptr<WorkoutItem> workout;
    QStringList block;
    // A count of 1 means that nothing repeats; the block then holds the middle steps in full.
    quint64 count;
    QString warmUp; // "" when there is no warm-up row
};

class GroupingTest : public ::testing::TestWithParam<GroupingCase>
{
};

TEST_P(GroupingTest, GroupsTheStepsBetweenWarmUpAndCoolDown)
{
    const GroupingCase &c = GetParam();
    const auto model = WorkoutDetailsModel::initWithWorkout(c.workout);
    // Stops the case here when there is no model, since the next lines dereference it.
    ASSERT_TRUE(model);
    EXPECT_EQ(described(model->repeatExercises()), c.block);
    EXPECT_EQ(model->repeatCount(), c.count);
    // A missing warm-up becomes a null QString, which compares equal to the "" in the table.
    EXPECT_EQ(model->warmUpExercises() ? model->warmUpExercises()->exerciseName() : QString(), c.warmUp);
    EXPECT_EQ(model->coolDownExercises()->exerciseName(), QStringLiteral("COOL DOWN"));
}

const Step kGetReady{"GET READY", 10, -1};
const Step kWarmUp{"WARM UP!", 300, 0};
const Step kCoolDown{"COOL DOWN", 300, 4};
const Step kJog60{"JOG", 60, 2};
const Step kWalk90{"WALK", 90, 1};
const Step kJog90{"JOG", 90, 2};

// A block is folded only when whole copies fill the middle. In the first case 16 middle steps
// become 2 steps with count 8. Five middle steps of jog and walk leave half a pair over, so all
// five stay and the count is 1. The lambda makes the case name part of the test's name, so names
// must be unique and hold no spaces.
INSTANTIATE_TEST_SUITE_P(
    Preview, GroupingTest,
    ::testing::Values(
        GroupingCase{"EightJogWalkPairs",
                     workoutOf({kGetReady, kWarmUp, kJog60, kWalk90, kJog60, kWalk90, kJog60, kWalk90, kJog60,
                                kWalk90, kJog60, kWalk90, kJog60, kWalk90, kJog60, kWalk90, kJog60, kWalk90,
                                kCoolDown}),
                     {"JOG 60", "WALK 90"}, 8, "WARM UP!"},
        GroupingCase{"NoRepetition", workoutOf({kGetReady, kWarmUp, kJog60, kWalk90, kJog90, kCoolDown}),
                     {"JOG 60", "WALK 90", "JOG 90"}, 1, "WARM UP!"},
        GroupingCase{"FiveMiddleStepsStayUngrouped",
                     workoutOf({kWarmUp, kJog60, kWalk90, kJog60, kWalk90, kJog60, kCoolDown}),
                     {"JOG 60", "WALK 90", "JOG 60", "WALK 90", "JOG 60"}, 1, "WARM UP!"},
        GroupingCase{"SameNameOtherDurationIsAnotherStep",
                     workoutOf({kWarmUp, kJog60, kWalk90, kJog90, kWalk90, kCoolDown}),
                     {"JOG 60", "WALK 90", "JOG 90", "WALK 90"}, 1, "WARM UP!"},
        GroupingCase{"ABrokenLastCopyStaysUngrouped",
                     workoutOf({kWarmUp, kJog60, kWalk90, kJog60, kWalk90, kJog60, kJog60, kCoolDown}),
                     {"JOG 60", "WALK 90", "JOG 60", "WALK 90", "JOG 60", "JOG 60"}, 1, "WARM UP!"},
        // Without a "WARM UP!" step there is no warm-up row, and the block is
        // what lies between the lead-in and the last step.
        GroupingCase{"NoWarmUpStep", workoutOf({kGetReady, kJog60, kWalk90, kJog60, kWalk90, kCoolDown}),
                     {"JOG 60", "WALK 90"}, 2, ""},
        GroupingCase{"OnlyWarmUpAndCoolDown", workoutOf({kWarmUp, kCoolDown}), {}, 1, "WARM UP!"}),
    [](const ::testing::TestParamInfo<GroupingCase> &info) { return std::string(info.param.name); });

// Null, no steps and one step are refused; the table's "OnlyWarmUpAndCoolDown" shows that two
// steps are enough.
TEST(WorkoutDetailsModelTest, AWorkoutOfFewerThanTwoStepsGivesNoModel)
{
    EXPECT_FALSE(WorkoutDetailsModel::initWithWorkout(nullptr));
    EXPECT_FALSE(WorkoutDetailsModel::initWithWorkout(workoutOf({})));
    EXPECT_FALSE(WorkoutDetailsModel::initWithWorkout(workoutOf({kCoolDown})));
}

TEST(WorkoutDetailsModelTest, DurationTexts)
{
    const struct
    {
        // Parts that are zero are left out: 60 gives no seconds, 45 no minutes, and 1805 is 30 *
        // 60 + 5.
        qint64 seconds;
        QString text;
    } cases[] = {{90, "1min30sec"}, {60, "1min"}, {45, "45sec"}, {0, ""}, {1805, "30min5sec"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.seconds);
        auto step = std::make_shared<ExerciseItem>();
        step->setExerciseDurationSeconds(c.seconds);
        const QString text = WorkoutDetailsModel::durationStringForExercise(step);
        EXPECT_EQ(text, c.text);
        // Zero seconds gives an empty text that is not null. Null is kept for a negative duration
        // or a missing step, so the two results can be told apart.
        EXPECT_FALSE(text.isNull());
    }
    auto negative = std::make_shared<ExerciseItem>();
    negative->setExerciseDurationSeconds(-1);
    EXPECT_TRUE(WorkoutDetailsModel::durationStringForExercise(negative).isNull());
    EXPECT_TRUE(WorkoutDetailsModel::durationStringForExercise(nullptr).isNull());
}

TEST(WorkoutDetailsModelTest, StepImagesAndNames)
{
    auto step = std::make_shared<ExerciseItem>();
    // The position in the list is the exercise type; types 3 and 5 have no image and give an empty
    // name.
    const QStringList images = {"wd_warmUp", "wd_walk", "wd_jog", "", "wd_coolDown", ""};
    for (int type = 0; type < images.size(); ++type) {
        step->setExerciseType(type);
        EXPECT_EQ(WorkoutDetailsModel::imageNameForExercise(step), images.at(type)) << type;
    }
    step->setExerciseName(QStringLiteral("WARM UP!"));
    EXPECT_EQ(WorkoutDetailsModel::displayNameForExercise(step), QStringLiteral("Warm Up"));
    // Exclamation marks go from both ends, and each word keeps only its first capital.
    step->setExerciseName(QStringLiteral("!!COOL DOWN WALK!"));
    EXPECT_EQ(WorkoutDetailsModel::displayNameForExercise(step), QStringLiteral("Cool Down Walk"));
}

} // namespace
