/*
 * Checks how the background helper reacts when the app leaves or returns to the screen during a
 * workout. The fixture opens a short workout and hands its engine to the helper; the tests move
 * that engine through virtual time with run() and then look at the audio double, the notifications
 * and the remembered workout id.
 */
#include "tests/app/services/coaching/RunEngineSupport.h"

#include "app/services/plan/ExerciseType.h"
#include "app/services/coaching/WorkoutRunBackgroundHelper.h"
#include "platform/foundation/UserDefaults.h"

namespace kova::test {
namespace {

std::shared_ptr<WorkoutItem> shortWorkout()
{
    return makeWorkout(QStringLiteral("WEEK 1 DAY 2"), {{"GET READY", ExerciseType::GetReady, 10},
                                                        {"JOG", ExerciseType::Jog, 60},
                                                        {"WALK", ExerciseType::Walk, 90}});
}

class BackgroundHelperTest : public RunEngineTest
{
protected:
    void SetUp() override
    {
        RunEngineTest::SetUp();
        open(shortWorkout());
        helper.setRunHelper(engine);
    }

    WorkoutRunBackgroundHelper helper;
};

TEST_F(BackgroundHelperTest, BackgroundStartsTheLoopAndNotificationsTellTheStepChange)
{
    engine->startWorkout();
    helper.swichToBackground();
    EXPECT_EQ(audio->started, 1);

    // The lead-in isn't run, so these 60 seconds are exactly the jog; the text then announces the
    // 90-second walk as 1:30.
    run(60);
    EXPECT_EQ(notificationTexts(), QStringList{QStringLiteral("Workout step complete.\nNow WALK! (for 1:30)")});

    kovaAppDelegate::shared().setAudCtrl(nullptr);
    helper.swichToBackground(); // no audio controller yet: nothing to ask
}

TEST_F(BackgroundHelperTest, ForegroundWithdrawsNotificationsOnlyOfARunningWorkout)
{
    helper.swichToFrontground(); // not started
    EXPECT_EQ(notifications().cancelAllCount(), 0);

    engine->startWorkout();
    // One second past the jog's end, so its step notification is already delivered; that is the
    // single one withdrawn further down.
    run(61);
    engine->pauseResumeWorkout();
    helper.swichToFrontground(); // paused
    EXPECT_EQ(notifications().cancelAllCount(), 0);

    engine->pauseResumeWorkout();
    helper.swichToFrontground();
    EXPECT_EQ(notifications().cancelAllCount(), 1);
    EXPECT_TRUE(notifications().deliveredNotifications().isEmpty());
    EXPECT_EQ(notifications().removedNotifications().size(), 1);

    // The walk has 89 seconds left, so this finishes the workout, and the later return to the
    // foreground leaves the count at 1.
    run(90); // completed
    helper.swichToFrontground();
    EXPECT_EQ(notifications().cancelAllCount(), 1);
}

TEST_F(BackgroundHelperTest, RemembersAnUnfinishedWorkoutOnlyWhileItsLogExists)
{
    EXPECT_TRUE(helper.getLastUnCompletedWorkout().isNull());

    WorkoutRunBackgroundHelper::saveCurrentWorkoutByUuid(QStringLiteral("missing"));
    EXPECT_TRUE(helper.getLastUnCompletedWorkout().isNull());
    EXPECT_FALSE(platform::UserDefaults::standard().objectForKey(WorkoutRunBackgroundHelper::kCurrentWorkoutUuidKey).isValid());

    // The guid must be on a stored log before it is remembered, because an id without a log was
    // just refused.
    engine->workoutLog()->setWorkoutGuid(QStringLiteral("guid-7"));
    m_manager->saveObject(engine->workoutLog());
    WorkoutRunBackgroundHelper::saveCurrentWorkoutByUuid(QStringLiteral("guid-7"));
    EXPECT_EQ(helper.getLastUnCompletedWorkout(), QStringLiteral("guid-7"));
    WorkoutRunBackgroundHelper::removeCurrentWorkout();
    EXPECT_TRUE(helper.getLastUnCompletedWorkout().isNull());
}

} // namespace
} // namespace kova::test
