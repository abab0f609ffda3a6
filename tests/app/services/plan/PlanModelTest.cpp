/*
 * Tests the plan model without any files, by handing it the variant maps and lists that a property
 * list would yield. Two helpers build a step and a whole workout from durations, and the tests
 * then follow the data through ExerciseItem, WorkoutItem and WorkoutData. They cover total and
 * elapsed times, clamped step lookup, number conversion, sounds chosen by name, and damaged
 * entries that must not move their neighbours.
 */
#include "app/services/plan/ExerciseItem.h"
#include "app/services/plan/ExerciseType.h"
#include "app/services/plan/WorkoutData.h"
#include "app/services/plan/WorkoutItem.h"

#include <QVariantList>
#include <QVariantMap>

#include <limits>

#include <gtest/gtest.h>

namespace {

// Duration and type are variants so that a test can pass strings, reals or lists where a number
// belongs.
QVariantMap stepDictionary(const QString &name, const QVariant &duration, const QVariant &type = 1)
{
    return {{QStringLiteral("name"), name},
            {QStringLiteral("description"), QStringLiteral("step")},
            {QStringLiteral("duration"), duration},
            {QStringLiteral("type"), type}};
}

// An empty list of durations gives a workout that has a name but no steps, which the tests use for
// the empty case.
WorkoutItem workoutOfDurations(const QList<qint64> &durations)
{
    QVariantList steps;
    for (qint64 duration : durations)
        steps.append(stepDictionary(QStringLiteral("WALK"), duration));
    return WorkoutItem(QVariantMap{{QStringLiteral("name"), QStringLiteral("WEEK 1 DAY 1")},
                                   {QStringLiteral("Exercises"), steps}});
}

TEST(WorkoutItemTest, TotalsCountEveryStepIncludingTheLeadIn)
{
    const WorkoutItem workout = workoutOfDurations({300, 90, 60});
    EXPECT_EQ(workout.getExerciseCount(), 3);
    // 300 + 90 + 60 = 450 seconds, which is 7 minutes and 30 seconds.
    EXPECT_EQ(workout.getTotalWorkoutTimeInSeconds(), 450);
    EXPECT_EQ(workout.totalTimeString(), QStringLiteral("07:30"));
    // Starting from -1 shows that both outputs are really written, since neither expected value is
    // negative.
    qint64 minutes = -1;
    qint64 seconds = -1;
    workout.getTotalWorkoutMinutes(&minutes, &seconds);
    EXPECT_EQ(minutes, 7);
    EXPECT_EQ(seconds, 30);
}

TEST(WorkoutItemTest, TotalTimeStringKeepsMinutesPastTwoDigits)
{
    // Minutes are not carried over into hours: 6000 / 60 = 100. Two digits are a minimum width, as
    // the padded values below show.
    EXPECT_EQ(workoutOfDurations({6000}).totalTimeString(), QStringLiteral("100:00"));
    EXPECT_EQ(workoutOfDurations({5}).totalTimeString(), QStringLiteral("00:05"));
    EXPECT_EQ(workoutOfDurations({}).totalTimeString(), QStringLiteral("00:00"));
}

TEST(WorkoutItemTest, GetExerciseClampsIntoTheSteps)
{
    const WorkoutItem workout = workoutOfDurations({10, 20, 30});
    EXPECT_EQ(workout.getExercise(1)->exerciseDurationSeconds(), 20);
    // Valid indexes are 0 to 2. Anything above reads the last step and anything below the first;
    // only a workout without steps gives null.
    EXPECT_EQ(workout.getExercise(3)->exerciseDurationSeconds(), 30);
    EXPECT_EQ(workout.getExercise(1000)->exerciseDurationSeconds(), 30);
    EXPECT_EQ(workout.getExercise(-1)->exerciseDurationSeconds(), 10);
    EXPECT_EQ(workoutOfDurations({}).getExercise(0), nullptr);
}

TEST(WorkoutItemTest, ElapsedTimeOfTheFirstStepsUsesTheClampedRead)
{
    const WorkoutItem workout = workoutOfDurations({10, 20, 30});
    EXPECT_EQ(workout.getExerciseWorkoutTimeInSeconds(0), 0);
    EXPECT_EQ(workout.getExerciseWorkoutTimeInSeconds(-5), 0);
    // The result is the time before the given step: 10 + 20 = 30 for index 2, and all three steps,
    // 60, for index 3.
    EXPECT_EQ(workout.getExerciseWorkoutTimeInSeconds(2), 30);
    EXPECT_EQ(workout.getExerciseWorkoutTimeInSeconds(3), 60);
    // Past the end every missing step reads as the last one.
    EXPECT_EQ(workout.getExerciseWorkoutTimeInSeconds(5), 120);
    // The three real steps give 60 seconds and the other 999,999,997 count 30 each. The product
    // does not fit in 32 bits, so the LL suffix keeps the expected value in 64-bit arithmetic.
    EXPECT_EQ(workout.getExerciseWorkoutTimeInSeconds(1'000'000'000), 60 + (1'000'000'000LL - 3) * 30);
    EXPECT_EQ(workoutOfDurations({}).getExerciseWorkoutTimeInSeconds(4), 0);
}

TEST(ExerciseItemTest, ReadsTheStepDictionary)
{
    const ExerciseItem item(stepDictionary(QStringLiteral("JOG"), 90, ExerciseType::Jog));
    EXPECT_EQ(item.exerciseName(), QStringLiteral("JOG"));
    EXPECT_EQ(item.exerciseDescription(), QStringLiteral("step"));
    EXPECT_EQ(item.exerciseDurationSeconds(), 90);
    EXPECT_EQ(item.exerciseType(), ExerciseType::Jog);
}

TEST(ExerciseItemTest, MissingKeysLeaveTextsNullAndNumbersZero)
{
    const ExerciseItem item{QVariantMap{}};
    // Null, not just empty, so a missing key can be told from an empty text.
    EXPECT_TRUE(item.exerciseName().isNull());
    EXPECT_TRUE(item.exerciseDescription().isNull());
    EXPECT_EQ(item.exerciseDurationSeconds(), 0);
    EXPECT_EQ(item.exerciseType(), 0);
}

// One expected value serves for both duration and type, because the two fields are to follow the
// same conversion rules.
struct NumberCase
{
    const char *label;
    QVariant value;
    qint64 expected;
};

class PlanNumberTest : public testing::TestWithParam<NumberCase>
{
};

TEST_P(PlanNumberTest, DurationAndTypeReadAsIntegers)
{
    const ExerciseItem item(stepDictionary(QStringLiteral("WALK"), GetParam().value, GetParam().value));
    EXPECT_EQ(item.exerciseDurationSeconds(), GetParam().expected);
    EXPECT_EQ(item.exerciseType(), GetParam().expected);
}

// Reals lose their fraction towards zero, so 90.9 gives 90 and -2.5 gives -2. Strings may start
// with blanks and a sign and are read up to the first character that is no digit: 45s gives 45,
// and long gives 0. Values too large for 64 bits stop at the maximum instead of wrapping, and a
// list counts as 0.
INSTANTIATE_TEST_SUITE_P(
    Values, PlanNumberTest,
    testing::Values(NumberCase{"Integer", QVariant(qint64(90)), 90},
                    NumberCase{"Real", QVariant(90.9), 90},
                    NumberCase{"NegativeReal", QVariant(-2.5), -2},
                    NumberCase{"NumericString", QVariant(QStringLiteral("120")), 120},
                    NumberCase{"PaddedSignedString", QVariant(QStringLiteral("  -2 ")), -2},
                    NumberCase{"StringWithUnit", QVariant(QStringLiteral("45s")), 45},
                    NumberCase{"TextString", QVariant(QStringLiteral("long")), 0},
                    NumberCase{"HugeString", QVariant(QStringLiteral("99999999999999999999")),
                               std::numeric_limits<qint64>::max()},
                    NumberCase{"HugeReal", QVariant(1e300), std::numeric_limits<qint64>::max()},
                    NumberCase{"Boolean", QVariant(true), 1},
                    NumberCase{"List", QVariant(QVariantList{1}), 0}),
    [](const testing::TestParamInfo<NumberCase> &info) { return std::string(info.param.label); });

TEST(ExerciseItemTest, DescriptionShowsNameAndSeconds)
{
    EXPECT_EQ(ExerciseItem(stepDictionary(QStringLiteral("WALK"), 90)).description(), QStringLiteral("WALK<90s>"));
    // A name that looks like a format placeholder is shown as it is.
    EXPECT_EQ(ExerciseItem(stepDictionary(QStringLiteral("%2 JOG"), 5)).description(), QStringLiteral("%2 JOG<5s>"));
}

struct SoundCase
{
    const char *label;
    const char *name;
    QString sound;
};

class ExerciseSoundTest : public testing::TestWithParam<SoundCase>
{
};

TEST_P(ExerciseSoundTest, SoundByStepName)
{
    // The type keeps its default in every row, so differences in the sound can come only from the
    // name.
    const ExerciseItem item(stepDictionary(QString::fromUtf8(GetParam().name), 60));
    EXPECT_EQ(item.exerciseSound(), GetParam().sound);
}

// Matching is case-sensitive and looks at the whole name: Walk in mixed case gets the default
// sound, and so does EASY RUN although it contains RUN. Both cool-down names share one sound.
INSTANTIATE_TEST_SUITE_P(
    Names, ExerciseSoundTest,
    testing::Values(SoundCase{"Walk", "WALK", QStringLiteral("walk.caf")},
                    SoundCase{"Run", "RUN", QStringLiteral("run.caf")},
                    SoundCase{"Jog", "JOG", QStringLiteral("jog.caf")},
                    SoundCase{"TempoRun", "TEMPO RUN", QStringLiteral("tempo_run.caf")},
                    SoundCase{"SteadyRun", "STEADY RUN", QStringLiteral("steady_run.caf")},
                    SoundCase{"FastRun", "FAST RUN", QStringLiteral("fast_run.caf")},
                    SoundCase{"CoolDownWalk", "COOL DOWN WALK", QStringLiteral("cool_down.caf")},
                    SoundCase{"CoolDown", "COOL DOWN", QStringLiteral("cool_down.caf")},
                    SoundCase{"LowerCaseWalk", "Walk", ExerciseItem::kDefaultSoundName},
                    SoundCase{"LowerCaseCoolDown", "Cool Down", ExerciseItem::kDefaultSoundName},
                    SoundCase{"RunWithinName", "EASY RUN", ExerciseItem::kDefaultSoundName},
                    SoundCase{"WarmUp", "WARM UP!", ExerciseItem::kDefaultSoundName},
                    SoundCase{"Empty", "", ExerciseItem::kDefaultSoundName}),
    [](const testing::TestParamInfo<SoundCase> &info) { return std::string(info.param.label); });

TEST(WorkoutDataTest, BuildsOneWorkoutPerElementInOrder)
{
    const WorkoutData plan(QVariantList{
        QVariantMap{{QStringLiteral("name"), QStringLiteral("WEEK 1 DAY 1")},
                    {QStringLiteral("description"), QStringLiteral("first")},
                    {QStringLiteral("Exercises"), QVariantList{stepDictionary(QStringLiteral("WALK"), 60)}}},
        QVariantMap{{QStringLiteral("name"), QStringLiteral("WEEK 1 DAY 2")}},
    });
    // Asserted because the at() calls below need both entries. The second one has neither a
    // description nor steps and still counts.
    ASSERT_EQ(plan.getWorkoutItemCount(), 2);
    EXPECT_EQ(plan.workoutItems().at(0)->name(), QStringLiteral("WEEK 1 DAY 1"));
    EXPECT_EQ(plan.workoutItems().at(0)->description(), QStringLiteral("first"));
    EXPECT_EQ(plan.workoutItems().at(0)->getExerciseCount(), 1);
    EXPECT_EQ(plan.workoutItems().at(1)->name(), QStringLiteral("WEEK 1 DAY 2"));
    EXPECT_TRUE(plan.workoutItems().at(1)->description().isNull());
    EXPECT_EQ(plan.workoutItems().at(1)->getExerciseCount(), 0);
}

TEST(WorkoutDataTest, DamagedEntriesKeepTheirPlaces)
{
    // A workout or a step of the wrong kind becomes an empty one instead of
    // shifting the indexes of everything after it.
    const WorkoutData plan(QVariantList{
        QStringLiteral("not a workout"),
        QVariantMap{{QStringLiteral("name"), QStringLiteral("WEEK 1 DAY 2")},
                    {QStringLiteral("Exercises"), QVariantList{42, stepDictionary(QStringLiteral("JOG"), 60)}}},
        QVariantMap{{QStringLiteral("name"), 7}, {QStringLiteral("Exercises"), QStringLiteral("WALK")}},
    });
    // The plain string in first place is counted too, so WEEK 1 DAY 2 stays at index 1.
    ASSERT_EQ(plan.getWorkoutItemCount(), 3);
    EXPECT_TRUE(plan.workoutItems().at(0)->name().isNull());
    EXPECT_EQ(plan.workoutItems().at(0)->getExerciseCount(), 0);
    const auto second = plan.workoutItems().at(1);
    ASSERT_EQ(second->getExerciseCount(), 2);
    // The number 42 is not a step dictionary and becomes a step of zero seconds. JOG therefore
    // stays at index 1, and the total is 0 + 60.
    EXPECT_EQ(second->getExercise(0)->exerciseDurationSeconds(), 0);
    EXPECT_EQ(second->getExercise(1)->exerciseName(), QStringLiteral("JOG"));
    EXPECT_EQ(second->getTotalWorkoutTimeInSeconds(), 60);
    // The name 7 is not converted to text, unlike durations, which do accept numeric strings. A
    // string in place of the step list gives no steps.
    EXPECT_TRUE(plan.workoutItems().at(2)->name().isNull());
    EXPECT_EQ(plan.workoutItems().at(2)->getExerciseCount(), 0);
}

} // namespace
