/*
 * Drives the workout engine through virtual time and checks what it leaves in its log and in the
 * store. A test opens a plan, starts the engine and lets seconds pass with run(); steps end by
 * themselves or through skip, back, pause, quit and watch commands, and the results are read from
 * the engine, the listener, the notifications and the log's records. Item 0 of a plan is a lead-in
 * that the start passes over, so running steps count from 1. A parameterised suite repeats one
 * check for commands that arrive before the start.
 */
#include "tests/app/services/coaching/RunEngineSupport.h"

#include "app/services/plan/ExerciseType.h"
#include "app/services/coaching/GPSProviderHelper.h"
#include "app/services/coaching/GpsProvider.h"
#include "app/services/coaching/WorkoutDataHelper.h"
#include "app/services/coaching/WorkoutRunTimerProvider.h"
#include "app/services/history/ExerciseLogRecord.h"
#include "app/services/history/PauseEventRecord.h"
#include "app/base/preferences/kovaUserDefaultStorage.h"

#include <QRegularExpression>

#include <algorithm>
#include <functional>
#include <string>

namespace kova::test {
namespace {

using ExerciseType::Jog;
using ExerciseType::Walk;
using ExerciseType::Warmup;

// The plan adds up to 60 + 300 + 90 = 450 seconds, but a run lasts 390 because the start goes
// straight to the walk.
std::shared_ptr<WorkoutItem> threeItemWorkout()
{
    return makeWorkout(QStringLiteral("WEEK 1 DAY 1"),
                       {{"GET READY", ExerciseType::GetReady, 60}, {"WALK", Walk, 300}, {"JOG", Jog, 90}});
}

// Counted from the start, the steps end after 100, 160, 250, 310 and 410 seconds; the run() calls
// in the tests are chosen around these boundaries.
std::shared_ptr<WorkoutItem> fiveStepWorkout()
{
    return makeWorkout(QStringLiteral("WEEK 2 DAY 1"), {{"GET READY", ExerciseType::GetReady, 10},
                                                        {"WARM UP", Warmup, 100},
                                                        {"JOG", Jog, 60},
                                                        {"WALK", Walk, 90},
                                                        {"JOG", Jog, 60},
                                                        {"COOL DOWN", ExerciseType::Cooldown, 100}});
}

// The log's interval records ordered by start, then by step.
QList<std::shared_ptr<ExerciseLogRecord>> records(const std::shared_ptr<WorkoutLogRecord> &log)
{
    auto list = log->exerciseLog();
    // A step of zero length can begin at the same moment as the step after it, so the start time
    // alone may not order two records; the index then decides.
    std::sort(list.begin(), list.end(), [](const auto &a, const auto &b) {
        return a->exerciseStartTime() != b->exerciseStartTime() ? a->exerciseStartTime() < b->exerciseStartTime()
                                                                : a->exerciseIndex() < b->exerciseIndex();
    });
    return list;
}

QList<bool> pauseFlags(const std::shared_ptr<WorkoutLogRecord> &log)
{
    auto events = log->pauseEvent();
    // Events are ordered by time alone, so a pause and its resume need time between them to come
    // out in a fixed order. The tests that use this let 45 and 30 seconds pass.
    std::sort(events.begin(), events.end(),
              [](const auto &a, const auto &b) { return a->eventTime() < b->eventTime(); });
    QList<bool> flags;
    for (const auto &event : events)
        flags << event->isPause();
    return flags;
}

TEST_F(RunEngineTest, PlanWorkoutStepsThroughAndCompletesIntoTheStore)
{
    open(threeItemWorkout());
    EXPECT_EQ(engine->workoutStatus(), 0);
    EXPECT_EQ(engine->totalSecondsLeft(), 450); // item 0 counts in the plan's total until started

    engine->startWorkout();
    EXPECT_EQ(engine->workoutStatus(), 1);
    EXPECT_EQ(engine->currentStep(), 1u);
    EXPECT_EQ(engine->totalSecondsLeft(), 390);
    // The running walk is left out, which leaves the jog's 90 seconds.
    EXPECT_EQ(engine->leftWorkoutTimeExceptCurrent(), 90);
    ASSERT_TRUE(engine->nextExercise());
    EXPECT_EQ(engine->nextExercise()->exerciseName(), QStringLiteral("JOG"));

    run(10);
    EXPECT_EQ(engine->currentExerciseRuningTime(), 10);
    EXPECT_EQ(engine->totalSecondsLeft(), 380);
    EXPECT_EQ(listener->lastLeft, 380u);
    EXPECT_EQ(listener->lastTotal, 10u);
    EXPECT_EQ(listener->lastStepLength, 300u);

    // Together with the 10 seconds before, this is the walk's full 300, so the jog begins on this
    // very second and, being last, has no next exercise.
    run(290);
    EXPECT_EQ(engine->currentStep(), 2u);
    EXPECT_EQ(engine->totalSecondsLeft(), 90);
    EXPECT_FALSE(engine->nextExercise());
    EXPECT_EQ(notificationTexts(), QStringList{QStringLiteral("Workout step complete.\nNow JOG! (for 1:30)")});

    run(90);
    EXPECT_TRUE(engine->workoutIsFinished());
    // Entering the walk at the start and entering the jog give one "step" each; the end of the
    // last step reports "completed" and no further step.
    EXPECT_EQ(listener->events,
              (QStringList{QStringLiteral("step"), QStringLiteral("step"), QStringLiteral("completed")}));
    EXPECT_EQ(notificationTexts().last(), QStringLiteral("Workout complete!"));

    // Everything below is read back from the store file.
    const double started = engine->workoutLog()->workoutStartTime();
    // The start time is copied out first because the engine and its log are gone from here on; the
    // checks then depend on what was really stored.
    engine.reset();
    reopen();
    const auto logs = m_manager->getAllCompletedWorkoutLogs();
    ASSERT_EQ(logs.size(), 1);
    const auto log = logs.first();
    EXPECT_EQ(log->workoutStatus(), 2);
    EXPECT_EQ(log->workoutTime(), 390);
    EXPECT_DOUBLE_EQ(log->workoutEndTime(), started + 390);
    EXPECT_FALSE(log->shortWorkout());
    EXPECT_FALSE(log->skippedInterval());
    EXPECT_EQ(log->walkTime(), 300.0f);
    EXPECT_EQ(log->jogTime(), 90.0f);
    EXPECT_EQ(log->distance(), 0.0f);
    EXPECT_EQ(log->pace(), 0.0f);
    const float kg = 160.0f / 2.2046f;
    // The comparison is exact, so the expected value is worked out in float and step by step. With
    // 160 lb as about 72.58 kg the walk gives about 36.3 kcal and the jog about 14.5.
    EXPECT_EQ(log->calories(), (300.0f / 3600.0f * kg) * 6.0f + (90.0f / 3600.0f * kg) * 8.0f);
    EXPECT_EQ(log->message(), QStringLiteral("I just finished WEEK 1 DAY 1 of MOVARA's Kova 5K\u00AE program!"));
    EXPECT_FALSE(log->EntityByGpsRoute()); // no GPS, no route

    const auto steps = records(log);
    ASSERT_EQ(steps.size(), 2);
    EXPECT_EQ(steps[0]->exerciseIndex(), 1);
    EXPECT_EQ(steps[0]->exerciseType(), Walk);
    EXPECT_EQ(steps[0]->totalTime(), 300);
    EXPECT_EQ(steps[0]->exerciseTime(), 300);
    EXPECT_DOUBLE_EQ(steps[0]->exerciseStartTime(), started);
    EXPECT_DOUBLE_EQ(steps[0]->exerciseEndTime(), started + 300);
    EXPECT_EQ(steps[1]->exerciseIndex(), 2);
    EXPECT_EQ(steps[1]->exerciseTime(), 90);
    EXPECT_FALSE(steps[1]->shortExercise());
}

TEST_F(RunEngineTest, CaloriesFollowWalkAndJogTimesWithoutGps)
{
    kovaUserDefaultStorage::updateUserWeight(160);
    open(makeWorkout(QStringLiteral("W"), {{"LEAD", ExerciseType::GetReady, 5}, {"WALK", Walk, 600}, {"JOG", Jog, 900}}));
    engine->startWorkout();
    run(1500);
    const auto log = engine->workoutLog();
    ASSERT_TRUE(engine->workoutIsFinished());
    // Ten minutes of walking at 6 kcal per kilogram and hour give 72.6 kcal and fifteen minutes of
    // jogging at 8 give 145.2, together about 217.7.
    EXPECT_NEAR(log->calories(), 217.7f, 0.05f);
    EXPECT_EQ(log->walkPace(), 0.0f);
    EXPECT_EQ(log->jogPace(), 0.0f);
    EXPECT_EQ(log->walkDistance(), 0.0f);
}

// A walk at 1.5 m/s and a jog at 3 m/s along the equator, one fix in the
// middle of every second: the paces are those speeds in seconds per mile
// (1609.344 m / speed), the live one while each step runs and the log's per
// step and overall at the end; calories still go by time alone.
TEST_F(RunEngineTest, PacesFollowTheSpeedsOfWalkAndJogAndCaloriesTheirTimes)
{
    constexpr double kWalkSpeed = 1.5;
    constexpr double kJogSpeed = 3.0;
    constexpr double kWalkSeconds = 90;
    constexpr double kJogSeconds = 150;
    // One degree is about 111319.5 m here, which turns metres travelled into a longitude.
    constexpr double kMetresPerDegree = 6378137.0 * 3.14159265358979323846 / 180.0; // on the equator
    kovaUserDefaultStorage::updateUserWeight(160);
    UserDefaultsExtension::saveIsUseGPS(true);
    GPSProviderHelper::setUsesMockProvider(true);
    open(makeWorkout(QStringLiteral("W"), {{"LEAD", ExerciseType::GetReady, 5},
                                           {"WALK", Walk, qint64(kWalkSeconds)},
                                           {"JOG", Jog, qint64(kJogSeconds)}}));
    // The mock provider has to be chosen before GPS starts. The switch is static and would outlast
    // this test, so it is put back before the first ASSERT, which could leave the function early.
    engine->startGPSWithdelegate({});
    engine->startWorkout();
    GPSProviderHelper::setUsesMockProvider(false);
    const auto route = engine->workoutDataHelper()->gpsRoute();
    ASSERT_TRUE(route);
    // Only the fixes below: the replay is stopped before its first.
    engine->workoutDataHelper()->gpsProvider()->stopGpsTracking();

    const double started = m_clock.clock.now();
    // Builds the fix for a moment after the start. The walking part stops growing at 90 seconds
    // and the jogging part is zero until then: after 100 seconds the distance is 1.5 * 90 + 3 * 10
    // = 165 m.
    const auto fixAfter = [&](double elapsed) {
        platform::Location fix;
        const double metres =
            kWalkSpeed * std::min(elapsed, kWalkSeconds) + kJogSpeed * std::max(0.0, elapsed - kWalkSeconds);
        fix.longitude = metres / kMetresPerDegree;
        fix.horizontalAccuracy = 5;
        fix.speed = elapsed < kWalkSeconds ? kWalkSpeed : kJogSpeed;
        fix.timestamp = started + elapsed;
        return fix;
    };
    double livePaceWalking = 0;
    double livePaceJogging = 0;
    for (int second = 0; second < int(kWalkSeconds + kJogSeconds); ++second) {
        // Time moves to the middle of the second before the fix is handed over, so the fix's
        // timestamp agrees with the clock. The second half then brings the engine's next tick.
        run(0.5);
        route->didGetGpsData(fixAfter(second + 0.5));
        // Seconds 80 and 220 lie well inside the walk and the jog, so the live pace has had time
        // to settle on the speed of the running step.
        if (second == 80)
            livePaceWalking = engine->currentPace();
        if (second == 220)
            livePaceJogging = engine->currentPace();
        run(0.5);
    }
    ASSERT_TRUE(engine->workoutIsFinished());

    constexpr double kMetresPerMile = 1609.344;
    // The expected live paces are about 1072.9 seconds per mile for the walk and 536.4 for the
    // jog.
    EXPECT_NEAR(livePaceWalking, kMetresPerMile / kWalkSpeed, 0.5);
    EXPECT_NEAR(livePaceJogging, kMetresPerMile / kJogSpeed, 0.5);
    // The log's paces: the legs into each step's first fix and the half
    // seconds before the first fix and after the last move them by about 1%.
    const auto log = engine->workoutLog();
    EXPECT_EQ(log->walkTime(), kWalkSeconds);
    EXPECT_EQ(log->jogTime(), kJogSeconds);
    // The walk's fixes run from 0.5 to 89.5 seconds and span 133.5 m instead of 135, which over 90
    // seconds makes about 1085 seconds per mile. That is 12 above the ideal value, hence the wide
    // tolerance.
    EXPECT_NEAR(log->walkPace(), kMetresPerMile / kWalkSpeed, 15);
    EXPECT_NEAR(log->jogPace(), kMetresPerMile / kJogSpeed, 2);
    // 135 m walked and 450 m jogged make 585 m, or about 0.3635 miles; 240 seconds over that is an
    // overall pace of about 660 seconds per mile.
    const double metres = kWalkSpeed * kWalkSeconds + kJogSpeed * kJogSeconds;
    EXPECT_NEAR(log->distance(), metres / kMetresPerMile, 0.01);
    EXPECT_NEAR(log->pace(), (kWalkSeconds + kJogSeconds) / (metres / kMetresPerMile), 4);
    // 160 lb: 6 kcal per kilogram and hour walking, 8 jogging.
    EXPECT_NEAR(log->calories(), 10.886f + 24.192f, 0.01f);
}

TEST_F(RunEngineTest, SkipEndsTheStepAtOnceWithoutAStepNotification)
{
    open(fiveStepWorkout());
    engine->startWorkout();
    run(20);
    engine->nextStepByIsSkip(true);

    const auto log = engine->workoutLog();
    EXPECT_EQ(log->workoutTime(), 20);
    EXPECT_TRUE(log->skippedInterval());
    EXPECT_EQ(engine->currentStep(), 2u);
    EXPECT_TRUE(notificationTexts().isEmpty());
    // The skip closes the warm-up's record at 20 seconds and opens the jog's at once, so there are
    // two records before the jog has run a second.
    ASSERT_EQ(records(log).size(), 2);
    EXPECT_EQ(records(log)[0]->exerciseTime(), 20);

    run(60); // the jog ends by itself
    // The flag tells how the latest step ended, not whether one was ever skipped: the skip set it,
    // and the jog's natural end clears it.
    EXPECT_FALSE(log->skippedInterval());
    EXPECT_EQ(engine->currentStep(), 3u);
    EXPECT_EQ(notificationTexts(), QStringList{QStringLiteral("Workout step complete.\nNow WALK! (for 1:30)")});
}

TEST_F(RunEngineTest, PausedNextStepWaitsForResume)
{
    open(fiveStepWorkout());
    engine->startWorkout();
    run(30);
    engine->pauseResumeWorkout();
    EXPECT_TRUE(engine->isPaused());
    // Skipping during a pause moves to step 2 immediately but doesn't end the pause, so the 45
    // seconds that follow count for nothing.
    engine->nextStepByIsSkip(true);
    run(45);
    EXPECT_EQ(engine->currentStep(), 2u);
    EXPECT_EQ(engine->currentExerciseRuningTime(), 0);

    engine->pauseResumeWorkout();
    run(5);
    EXPECT_EQ(engine->currentExerciseRuningTime(), 5);
    // One pause and one resume: the skip in between adds no event of its own.
    EXPECT_EQ(pauseFlags(engine->workoutLog()), (QList<bool>{true, false}));
    // The listener also records the step changes, so the list is filtered down to the pause and
    // resume entries.
    EXPECT_EQ(listener->events.filter(QRegularExpression(QStringLiteral("pause|resume"))),
              (QStringList{QStringLiteral("pause"), QStringLiteral("resume")}));
}

TEST_F(RunEngineTest, PreviousGoesBackOneStepWithANewRecord)
{
    open(fiveStepWorkout());
    engine->startWorkout();
    engine->preStep(); // step 1 never goes back to the lead-in
    EXPECT_EQ(engine->currentStep(), 1u);

    // The warm-up's 100 seconds and 10 of the jog, so that going back has a partly run step to
    // close.
    run(100 + 10);
    ASSERT_EQ(engine->currentStep(), 2u);
    engine->preStep();
    EXPECT_EQ(engine->currentStep(), 1u);
    // Going back starts the warm-up from its full length, so all 410 seconds lie ahead again.
    EXPECT_EQ(engine->totalSecondsLeft(), 100 + 60 + 90 + 60 + 100);
    const auto steps = records(engine->workoutLog());
    // Nothing is overwritten: the finished warm-up, the 10-second jog and the new warm-up each
    // have a record, and the workout time stays at 110 seconds instead of falling back.
    ASSERT_EQ(steps.size(), 3);
    EXPECT_EQ(steps[1]->exerciseTime(), 10);
    EXPECT_EQ(steps[2]->exerciseIndex(), 1);
    EXPECT_EQ(engine->workoutLog()->workoutTime(), 110);
    run(3);
    EXPECT_EQ(engine->currentExerciseRuningTime(), 3);
}

TEST_F(RunEngineTest, SaveFromQuitWhilePausedEndsTheStepOnce)
{
    open(fiveStepWorkout());
    engine->startWorkout();
    // Seven seconds into the walk, the number that must turn up both as the forced quit time and
    // in the step's record.
    run(100 + 60 + 7);
    ASSERT_EQ(engine->currentStep(), 3u);
    engine->pauseResumeWorkout();
    // Paused seconds must stay out of the log: the workout time below is 167, not 197.
    run(30);
    engine->forceSaveWorkout();

    const auto log = engine->workoutLog();
    EXPECT_EQ(log->workoutStatus(), 2);
    EXPECT_EQ(log->forceQuitExerciseIndex(), 3);
    EXPECT_EQ(log->forceQuitExerciseTime(), 7);
    EXPECT_TRUE(log->isForceQuitWorkout());
    EXPECT_EQ(log->workoutTime(), 167);
    // The forced save ends the open pause, so the log holds a matching resume although nobody
    // resumed.
    EXPECT_EQ(pauseFlags(log), (QList<bool>{true, false}));
    EXPECT_EQ(records(log).last()->exerciseTime(), 7);

    // A completed engine takes no more commands.
    engine->pauseResumeWorkout();
    // Ending a second time must not close the step again, add time or write another event.
    engine->completeWorkout();
    run(60);
    EXPECT_EQ(log->workoutTime(), 167);
    EXPECT_EQ(log->pauseEvent().size(), 2);
}

TEST_F(RunEngineTest, QuitLeavesTheStatusAsItWas)
{
    open(fiveStepWorkout());
    engine->stopWorkout();
    EXPECT_EQ(engine->workoutStatus(), 0);

    engine->startWorkout();
    run(12);
    engine->stopWorkout();
    run(60);
    // Stopping is not completing: the status keeps the value 1 of a started workout, while the
    // timer and both counters go back to rest.
    EXPECT_EQ(engine->workoutStatus(), 1);
    EXPECT_EQ(engine->totalSecondsLeft(), 0);
    EXPECT_EQ(engine->currentExerciseRuningTime(), 0);
    EXPECT_FALSE(engine->timeProvider()->isCounting());
}

TEST_F(RunEngineTest, AllStepsSkippedMakeAShortWorkout)
{
    open(fiveStepWorkout());
    engine->startWorkout();
    for (int step = 0; step < 5; ++step) {
        // One step of 2 seconds and four of 9 make the 38 seconds checked below. They also fall on
        // both sides of the limit for a short step, so the first record is marked and the second
        // isn't.
        run(step == 0 ? 2 : 9);
        engine->nextStepByIsSkip(true);
    }
    const auto log = engine->workoutLog();
    ASSERT_TRUE(engine->workoutIsFinished());
    EXPECT_EQ(log->workoutTime(), 38);
    EXPECT_TRUE(log->shortWorkout());
    EXPECT_TRUE(records(log)[0]->shortExercise());
    EXPECT_FALSE(records(log)[1]->shortExercise());
}

TEST_F(RunEngineTest, FreeRunCountsUpUntilEndedFromTheWatch)
{
    // The shipped plan: index 27 is the free run, which counts in periods.
    engine = WorkoutRunHelper::initWithWorkoutIndex(27);
    ASSERT_TRUE(engine);
    // The engine doesn't come from open() here, so the listener has to be attached by hand.
    engine->setDelgate(listener);
    ASSERT_TRUE(engine->isFreeRun());
    engine->startWorkout();
    EXPECT_FALSE(engine->nextExercise());
    EXPECT_FALSE(engine->havePreStep());

    // The whole run is one step that counts up, so more than two minutes pass without a step
    // change.
    run(125);
    EXPECT_EQ(engine->currentStep(), 1u);
    EXPECT_EQ(engine->currentExerciseRuningTime(), 125);
    EXPECT_EQ(listener->lastTotal, 125u);
    engine->preStep();
    EXPECT_EQ(engine->currentStep(), 1u);

    // The same code skips a step in a plan with several; the free run has no next step, so here it
    // completes the workout.
    engine->receivedWatchEvent(5, QVariant());
    const auto log = engine->workoutLog();
    EXPECT_EQ(log->workoutStatus(), 2);
    EXPECT_EQ(log->workoutTime(), 125);
    const auto steps = records(log);
    ASSERT_EQ(steps.size(), 1);
    EXPECT_EQ(steps[0]->exerciseIndex(), 1);
    EXPECT_EQ(steps[0]->exerciseTime(), 125);
}

// Codes 1 and 2 both toggle: either one pauses a running workout and resumes a paused one. Code 5
// goes forward as a skip, 6 goes back, and 9 changes nothing.
TEST_F(RunEngineTest, WatchCommandsPauseStepAndGoBack)
{
    open(fiveStepWorkout());
    engine->startWorkout();
    run(5);
    engine->receivedWatchEvent(1, QVariant());
    EXPECT_TRUE(engine->isPaused());
    engine->receivedWatchEvent(1, QVariant());
    EXPECT_FALSE(engine->isPaused());
    engine->receivedWatchEvent(2, QVariant());
    EXPECT_TRUE(engine->isPaused());
    engine->receivedWatchEvent(2, QVariant());
    engine->receivedWatchEvent(5, QVariant());
    EXPECT_EQ(engine->currentStep(), 2u);
    EXPECT_TRUE(engine->workoutLog()->skippedInterval());
    engine->receivedWatchEvent(6, QVariant());
    EXPECT_EQ(engine->currentStep(), 1u);
    engine->receivedWatchEvent(9, QVariant());
    EXPECT_EQ(engine->currentStep(), 1u);
    EXPECT_FALSE(engine->isPaused());
}

TEST_F(RunEngineTest, ShareMessageMentionsDistancesAboveATenthOfAMile)
{
    open(threeItemWorkout());
    const auto log = engine->workoutLog();
    // Exactly a tenth of a mile still gets the plain message; the distance appears once it is
    // above that.
    log->setDistance(0.1f);
    EXPECT_EQ(engine->getLogMessage(), QStringLiteral("I just finished WEEK 1 DAY 1 of MOVARA's Kova 5K\u00AE program!"));
    log->setDistance(0.11f);
    EXPECT_EQ(engine->getLogMessage(),
              QStringLiteral("I just ran 0.11 miles using WEEK 1 DAY 1 of MOVARA's Kova 5K\u00AE program"));
    UserDefaultsExtension::saveIsUseMeters(true);
    // The log keeps miles whatever the display unit is: 3.10686 * 1.609344 gives the 5.00 km
    // shown.
    log->setDistance(3.10686f);
    EXPECT_EQ(engine->getDistanceAndPaceText(), QStringLiteral("5.00 km"));
}

TEST_F(RunEngineTest, PlansWithoutRunnableStepsGiveNoEngineAndNoLog)
{
    // No workouts, a workout with nothing but its lead-in and a null workout each give a null
    // engine. None of these attempts may leave a log in the store.
    EXPECT_FALSE(WorkoutRunHelper::initWithWorkoutIndex(0, WorkoutRunHelper::WorkoutItems{}));
    EXPECT_FALSE(WorkoutRunHelper::initWithWorkoutIndex(
        0, WorkoutRunHelper::WorkoutItems{makeWorkout(QStringLiteral("LEAD ONLY"), {{"LEAD", 0, 10}})}));
    EXPECT_FALSE(WorkoutRunHelper::initWithWorkoutIndex(0, WorkoutRunHelper::WorkoutItems{nullptr}));
    EXPECT_TRUE(m_manager->getAllWorkoutLogs().isEmpty());

    // An index past the end reads the last workout.
    engine = WorkoutRunHelper::initWithWorkoutIndex(99, WorkoutRunHelper::WorkoutItems{fiveStepWorkout()});
    ASSERT_TRUE(engine);
    EXPECT_EQ(engine->workoutName(), QStringLiteral("WEEK 2 DAY 1"));
}

TEST_F(RunEngineTest, StepsWithoutLengthAreRunThroughSafely)
{
    open(makeWorkout(QStringLiteral("ODD"), {{"LEAD", 0, 10}, {"WALK", Walk, 5}, {"EMPTY", Jog, 0}, {"WALK", Walk, 5}}));
    engine->startWorkout();
    // The first walk ends at 5 seconds, and the empty jog after it ends the moment it is entered,
    // so the engine already stands on step 3.
    run(5);
    EXPECT_EQ(engine->currentStep(), 3u);
    EXPECT_EQ(engine->totalSecondsLeft(), 5);
    run(5);
    EXPECT_TRUE(engine->workoutIsFinished());
    EXPECT_EQ(engine->workoutLog()->workoutTime(), 10);
    // The empty step gets a record too, although it adds nothing to the 10 seconds of the workout.
    EXPECT_EQ(records(engine->workoutLog()).size(), 3);
}

TEST_F(RunEngineTest, ReopeningByServerIdContinuesAfterTheLastRecordedStep)
{
    open(fiveStepWorkout());
    engine->startWorkout();
    // Stops 5 seconds into the jog, so the last recorded step is an unfinished one.
    run(100 + 5);
    // The guid is what the log is found by later, so it must be set before the log is saved.
    engine->workoutLog()->setWorkoutGuid(QStringLiteral("guid-1"));
    engine->stopWorkout();
    m_manager->saveObject(engine->workoutLog());
    engine.reset();

    const auto reopened = WorkoutRunHelper::initWithWorkoutUUID(
        QStringLiteral("guid-1"), WorkoutRunHelper::WorkoutItems{fiveStepWorkout()});
    ASSERT_TRUE(reopened);
    // Step 2 has a record, finished or not, so the reopened engine goes on with step 3.
    EXPECT_EQ(reopened->currentStep(), 3u);
    // The plan's 420 seconds, lead-in included, less the 100 of the finished warm-up leave 320;
    // the 5 seconds of the broken-off jog are not taken off.
    EXPECT_EQ(reopened->totalSecondsLeft(), 10 + 100 + 60 + 90 + 60 + 100 - 100);
    EXPECT_FALSE(WorkoutRunHelper::initWithWorkoutUUID(QStringLiteral("nope")));
}

// A command that reaches an engine before its start, from the screen or
// from the watch.
struct EarlyCommand
{
    // Becomes the end of the test's name, so it must be unique in the table and made of letters
    // and digits, as GoogleTest demands.
    const char *name;
    // Chooses the shipped free run instead of the five-step plan. There a step forward would end
    // the whole workout, so a command let through too early does more harm.
    bool freeRun;
    std::function<void(WorkoutRunHelper &)> send;
};

class CommandBeforeStartTest : public RunEngineTest, public ::testing::WithParamInterface<EarlyCommand>
{
};

TEST_P(CommandBeforeStartTest, ChangesNothingAndTheWorkoutStillStartsAfterwards)
{
    if (GetParam().freeRun) {
        engine = WorkoutRunHelper::initWithWorkoutIndex(27);
        ASSERT_TRUE(engine);
        engine->setDelgate(listener);
    } else {
        open(fiveStepWorkout());
    }
    GetParam().send(*engine);
    // Gives a timer that the command had wrongly started the time to show itself in the checks
    // below.
    run(30);

    EXPECT_FALSE(engine->workoutIsFinished());
    EXPECT_FALSE(engine->isPaused());
    EXPECT_EQ(engine->currentStep(), 0u);
    EXPECT_TRUE(listener->events.isEmpty());
    EXPECT_TRUE(notificationTexts().isEmpty());
    const auto log = engine->workoutLog();
    EXPECT_EQ(log->workoutStatus(), 0);
    EXPECT_EQ(log->workoutTime(), 0);
    EXPECT_FALSE(log->skippedInterval());
    EXPECT_FALSE(log->isForceQuitWorkout());
    EXPECT_TRUE(log->pauseEvent().isEmpty());
    EXPECT_TRUE(log->exerciseLog().isEmpty());

    // A new log is only written by the start: nothing is stored, so nothing
    // completed could move the offered plan day on.
    engine.reset();
    // The store is opened afresh, so a log that the command had written would be found here.
    reopen();
    EXPECT_TRUE(m_manager->getAllWorkoutLogs().isEmpty());
}

const EarlyCommand kEarlyCommands[] = {
    {"WatchNext", false, [](WorkoutRunHelper &e) { e.receivedWatchEvent(5, QVariant()); }},
    {"WatchNextOnTheFreeRun", true, [](WorkoutRunHelper &e) { e.receivedWatchEvent(5, QVariant()); }},
    {"WatchPrevious", false, [](WorkoutRunHelper &e) { e.receivedWatchEvent(6, QVariant()); }},
    {"WatchPause", false, [](WorkoutRunHelper &e) { e.receivedWatchEvent(1, QVariant()); }},
    {"WatchResume", false, [](WorkoutRunHelper &e) { e.receivedWatchEvent(2, QVariant()); }},
    {"ScreenPause", false, [](WorkoutRunHelper &e) { e.pauseResumeWorkout(); }},
    {"Skip", false, [](WorkoutRunHelper &e) { e.nextStepByIsSkip(true); }},
    {"SkipOnTheFreeRun", true, [](WorkoutRunHelper &e) { e.nextStepByIsSkip(true); }},
    {"ForcedSave", false, [](WorkoutRunHelper &e) { e.forceSaveWorkout(); }},
    {"ForcedSaveOnTheFreeRun", true, [](WorkoutRunHelper &e) { e.forceSaveWorkout(); }},
    {"EndOnTheFreeRun", true, [](WorkoutRunHelper &e) { e.completeWorkout(); }},
};

INSTANTIATE_TEST_SUITE_P(Commands, CommandBeforeStartTest, ::testing::ValuesIn(kEarlyCommands),
                         [](const ::testing::TestParamInfo<EarlyCommand> &info) { return std::string(info.param.name); });

TEST_F(RunEngineTest, ACommandBeforeTheStartLeavesTheRunToStartNormally)
{
    open(fiveStepWorkout());
    engine->receivedWatchEvent(5, QVariant());
    // The early pause must not be remembered either, or the workout would begin paused and the 100
    // seconds below would not finish the warm-up.
    engine->pauseResumeWorkout();
    engine->startWorkout();
    EXPECT_EQ(engine->currentStep(), 1u);
    EXPECT_FALSE(engine->isPaused());
    run(100);
    EXPECT_EQ(engine->currentStep(), 2u);
    EXPECT_EQ(engine->workoutLog()->workoutTime(), 100);
}

TEST_F(RunEngineTest, ASecondStartKeepsTheRunningStep)
{
    open(fiveStepWorkout());
    engine->startWorkout();
    run(100 + 20);
    ASSERT_EQ(engine->currentStep(), 2u);
    // A repeated start must not open a record, reset the step or go back to step 1: the jog keeps
    // its 20 seconds, with 40 + 90 + 60 + 100 = 290 left.
    engine->startWorkout();
    EXPECT_EQ(engine->currentStep(), 2u);
    EXPECT_EQ(engine->currentExerciseRuningTime(), 20);
    EXPECT_EQ(engine->totalSecondsLeft(), 40 + 90 + 60 + 100);
    EXPECT_EQ(records(engine->workoutLog()).size(), 2);

    run(40 + 90 + 60 + 100);
    ASSERT_TRUE(engine->workoutIsFinished());
    EXPECT_EQ(engine->workoutLog()->workoutTime(), 100 + 60 + 90 + 60 + 100);
    // One record per step shows that the second start left no duplicate behind.
    EXPECT_EQ(records(engine->workoutLog()).size(), 5);
}

TEST_F(RunEngineTest, AStartAfterCompletionLeavesTheLogCompleted)
{
    open(threeItemWorkout());
    engine->startWorkout();
    run(390);
    ASSERT_TRUE(engine->workoutIsFinished());
    // Starting a finished engine must not put its status back to 1; the log is read again from the
    // store below to make sure that nothing else was written there.
    engine->startWorkout();
    run(60);
    EXPECT_TRUE(engine->workoutIsFinished());
    EXPECT_EQ(engine->workoutStatus(), 2);
    EXPECT_EQ(engine->workoutLog()->workoutTime(), 390);

    engine.reset();
    reopen();
    const auto logs = m_manager->getAllCompletedWorkoutLogs();
    ASSERT_EQ(logs.size(), 1);
    EXPECT_EQ(logs.first()->workoutStatus(), 2);
}

TEST_F(RunEngineTest, AFreeRunEndedByASkipIsMarkedSkipped)
{
    engine = WorkoutRunHelper::initWithWorkoutIndex(27);
    ASSERT_TRUE(engine);
    engine->startWorkout();
    run(45);
    engine->nextStepByIsSkip(true);
    const auto log = engine->workoutLog();
    ASSERT_EQ(log->workoutStatus(), 2);
    // The skip ends the free run's one step and with it the workout, so no later step can clear
    // the flag.
    EXPECT_TRUE(log->skippedInterval());
    EXPECT_EQ(log->workoutTime(), 45);
    EXPECT_EQ(records(log).size(), 1);
}

} // namespace
} // namespace kova::test
