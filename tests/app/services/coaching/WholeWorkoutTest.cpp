// A shipped plan workout from start to finish on the manual clock, with the
// recorded route replayed as GPS, the app in the background, and the log
// read back from the store file.

#include "tests/app/services/coaching/GpsTestSupport.h"
#include "tests/app/services/coaching/RunEngineSupport.h"

#include "app/services/plan/ExerciseType.h"
#include "app/services/coaching/GPSProviderHelper.h"
#include "app/services/coaching/GPSRoute.h"
#include "app/services/history/GpsDataEntity.h"
#include "app/services/coaching/WorkoutDataHelper.h"
#include "app/services/coaching/WorkoutRunBackgroundHelper.h"
#include "app/services/history/ExerciseLogRecord.h"
#include "app/services/coaching/WCEvent.h"
#include "app/services/coaching/WCMessageHandler.h"
#include "app/services/coaching/WatchConnectivityManager.h"
#include "app/services/history/PauseEventRecord.h"
#include "platform/watch/InProcessWatchSession.h"

#include <algorithm>
#include <limits>

namespace kova::test {
namespace {

// Runs the engine from RunEngineTest with the replayed route in place of a live provider, so a
// test only has to start GPS and the workout and then advance the manual clock with run().
class WholeWorkoutTest : public RunEngineTest
{
protected:
    void SetUp() override
    {
        RunEngineTest::SetUp();
        UserDefaultsExtension::saveIsUseGPS(true);
        GPSProviderHelper::setUsesMockProvider(true);
    }
    void TearDown() override
    {
        // The provider switch is static and outlives the fixture; left on, it would hand the
        // replay to later tests in the same process.
        GPSProviderHelper::setUsesMockProvider(false);
        RunEngineTest::TearDown();
    }

    std::shared_ptr<RecordingGpsListener> gpsStatus = std::make_shared<RecordingGpsListener>();
};

TEST_F(WholeWorkoutTest, FirstPlanWorkoutWithReplayedGpsEndsAsACompletedLog)
{
    engine = WorkoutRunHelper::initWithWorkoutIndex(0);
    ASSERT_TRUE(engine);
    engine->setDelgate(listener);
    ASSERT_EQ(engine->workoutName(), QStringLiteral("WEEK 1 DAY 1"));
    // The first exercise is a lead that is neither logged nor timed: both numbers leave it out,
    // and the logged steps below are numbered from 1.
    const qsizetype steps = engine->allExercise().size() - 1;
    const qint64 planned = engine->workoutTotalTime() - engine->allExercise().first()->exerciseDurationSeconds();

    WorkoutRunBackgroundHelper background;
    background.setRunHelper(engine);
    engine->startGPSWithdelegate(gpsStatus);
    ASSERT_TRUE(engine->isEnableGps());
    ASSERT_TRUE(engine->isStartGps());
    engine->startWorkout();
    background.swichToBackground();
    EXPECT_EQ(audio->started, 1);
    const double started = m_clock.clock.now();

    run(400);
    EXPECT_GT(engine->totalDistance(), 0.1);
    EXPECT_GT(engine->currentPace(), 0.0);
    engine->pauseResumeWorkout();
    run(60);
    engine->pauseResumeWorkout();
    // The clock advances 400 + 60 + (planned - 395) = planned + 65 s in all. The paused minute
    // does not count as training, so the last step is over at planned + 60, and the 5 s beyond it
    // are slack that must not show in the logged end time.
    run(double(planned) - 400 + 5);
    ASSERT_TRUE(engine->workoutIsFinished());
    EXPECT_FALSE(engine->isStartGps());
    const auto recorded = engine->workoutDataHelper()->gpsRoute()->points().size();
    EXPECT_GT(recorded, 1000);

    // The step notifications of every step after the first, then the end.
    const QStringList texts = notificationTexts();
    // With n logged steps there are n - 1 changes to a next step plus the final message, n in all;
    // the pause and the resume add none.
    ASSERT_EQ(texts.size(), steps);
    EXPECT_TRUE(texts.first().startsWith(QStringLiteral("Workout step complete.\nNow ")));
    EXPECT_EQ(texts.last(), QStringLiteral("Workout complete!"));

    // Letting go of the engine before reopening makes the checks below read what the run wrote to
    // the store. The counts they need were taken as plain numbers beforehand.
    engine.reset();
    reopen();
    const auto logs = m_manager->getAllCompletedWorkoutLogs();
    ASSERT_EQ(logs.size(), 1);
    const auto log = logs.first();
    EXPECT_EQ(log->workoutStatus(), 2);
    EXPECT_EQ(log->workoutIndex(), 0);
    EXPECT_EQ(log->workoutTime(), planned);
    EXPECT_DOUBLE_EQ(log->workoutEndTime(), started + double(planned) + 60);
    EXPECT_FALSE(log->isForceQuitWorkout());

    auto exercises = log->exerciseLog();
    std::sort(exercises.begin(), exercises.end(),
              [](const auto &a, const auto &b) { return a->exerciseIndex() < b->exerciseIndex(); });
    ASSERT_EQ(exercises.size(), steps);
    for (qsizetype i = 0; i < exercises.size(); ++i) {
        EXPECT_EQ(exercises[i]->exerciseIndex(), i + 1);
        // Equal times mean that each step ran its full length, the one interrupted by the pause
        // included.
        EXPECT_EQ(exercises[i]->exerciseTime(), exercises[i]->totalTime());
    }
    auto pauses = log->pauseEvent();
    std::sort(pauses.begin(), pauses.end(), [](const auto &a, const auto &b) { return a->eventTime() < b->eventTime(); });
    ASSERT_EQ(pauses.size(), 2);
    EXPECT_TRUE(pauses[0]->isPause());
    EXPECT_DOUBLE_EQ(pauses[1]->eventTime() - pauses[0]->eventTime(), 60);

    // The replayed route averages about 2.4 m/s: some 2.6 miles in the 30
    // minutes run, the paused minute left out.
    EXPECT_GT(log->distance(), 2.0f);
    EXPECT_LT(log->distance(), 3.2f);
    // Per step, the leg into a step's first fix counts with that step; a fix
    // right on a step boundary (the replay's whole seconds) lends its leg to
    // both neighbours, a few metres per step.
    EXPECT_NEAR(log->jogDistance() + log->walkDistance(), log->distance(), 0.05);
    // These comparisons are exact, so the expected values repeat the log's single-precision
    // arithmetic; a regrouped or double-precision formula could differ in the last bit. Pace is in
    // seconds per mile: 1800 s over 2.5 miles would give 720.
    EXPECT_EQ(log->pace(), float(log->workoutTime()) / log->distance());
    EXPECT_EQ(log->jogPace(), log->jogTime() / log->jogDistance());
    EXPECT_EQ(log->walkPace(), log->walkTime() / log->walkDistance());
    EXPECT_EQ(log->jogTime() + log->walkTime(), float(planned));
    // 160 lb come to about 72.58 kg. Walking counts 6 and jogging 8 per kilogram and hour, so 600
    // s of walking add about 72.6 and 600 s of jogging about 96.8.
    const float kg = 160.0f / 2.2046f;
    EXPECT_EQ(log->calories(), (log->walkTime() / 3600.0f * kg) * 6.0f + (log->jogTime() / 3600.0f * kg) * 8.0f);
    EXPECT_EQ(log->message(), QStringLiteral("I just ran %1 miles using WEEK 1 DAY 1 of MOVARA's Kova 5K\u00AE program")
                                  .arg(double(log->distance()), 0, 'f', 2));

    const auto json = log->EntityByGpsRoute();
    ASSERT_TRUE(json);
    const auto route = GpsDataEntity::initWithData(*json);
    ASSERT_TRUE(route);
    EXPECT_EQ(route->gpsData.size(), recorded);
    double previous = 0;
    for (const auto &point : route->gpsData) {
        ASSERT_TRUE(point->exerciseType && point->timeStamp);
        EXPECT_TRUE(ExerciseType::isJog(*point->exerciseType) || ExerciseType::isWalk(*point->exerciseType));
        EXPECT_GE(*point->timeStamp, previous);
        previous = *point->timeStamp;
    }
}

TEST_F(WholeWorkoutTest, ABrokenFixDoesNotCostTheRouteItsPlace)
{
    open(makeWorkout(QStringLiteral("SHORT"), {{"LEAD", ExerciseType::GetReady, 5},
                                               {"WALK", ExerciseType::Walk, 60},
                                               {"JOG", ExerciseType::Jog, 60}}));
    engine->startGPSWithdelegate(gpsStatus);
    engine->startWorkout();
    run(30);
    // A fix whose altitude the location service could not compute, on top of
    // the replayed ones.
    platform::Location broken = fixAt(52.0, 5.0, m_clock.clock.now());
    broken.altitude = std::numeric_limits<double>::quiet_NaN();
    // The fix goes straight to the route, past the provider, stamped with the current time so that
    // it does not predate the replayed ones.
    engine->workoutDataHelper()->gpsRoute()->didGetGpsData(broken);
    // 30 + 90 s equal the two 60 s steps exactly, so the run ends on time only if the 5 s lead is
    // not counted.
    run(90);
    ASSERT_TRUE(engine->workoutIsFinished());
    const auto recorded = engine->workoutDataHelper()->gpsRoute()->points().size();
    ASSERT_GT(recorded, 100);
    // A comparison with NaN is false, so this also fails if the broken altitude has spread into
    // the distance.
    EXPECT_GT(engine->workoutLog()->distance(), 0.0f);

    const auto json = engine->workoutLog()->EntityByGpsRoute();
    ASSERT_TRUE(json);
    const auto route = GpsDataEntity::initWithData(*json);
    ASSERT_TRUE(route);
    // JSON has no notation for NaN, so one broken fix could spoil the whole stored route; equal
    // counts show that it came through with the rest.
    EXPECT_EQ(route->gpsData.size(), recorded);
}

TEST_F(WholeWorkoutTest, ComingBackToTheFrontWithdrawsTheNotificationsOfTheRun)
{
    engine = WorkoutRunHelper::initWithWorkoutIndex(0);
    ASSERT_TRUE(engine);
    WorkoutRunBackgroundHelper background;
    background.setRunHelper(engine);
    engine->startGPSWithdelegate(gpsStatus);
    engine->startWorkout();
    background.swichToBackground();
    // One second past the step changes at 300 s and 360 s, hence two notifications.
    run(300 + 60 + 1);
    EXPECT_EQ(notifications().deliveredNotifications().size(), 2);

    platform::Application::shared().setApplicationState(platform::ApplicationState::Active);
    background.swichToFrontground();
    EXPECT_TRUE(notifications().deliveredNotifications().isEmpty());
    EXPECT_FALSE(engine->workoutDataHelper()->gpsRoute()->endTime());
}

TEST_F(WholeWorkoutTest, TheWatchSeesTheRunAndDrivesIt)
{
    auto watch = std::make_shared<platform::InProcessWatchSession>();
    // The in-process session has to be the default before the manager is asked to activate one,
    // and the wait lets pending traffic finish before the run begins.
    platform::WatchSession::setDefaultSession(watch);
    WatchConnectivityManager::sharedInstance().activeSession();
    watch->setReachable(true);
    ASSERT_TRUE(watch->waitUntilIdle());

    engine = WorkoutRunHelper::initWithWorkoutIndex(0);
    ASSERT_TRUE(engine);
    engine->startGPSWithdelegate(gpsStatus);
    engine->startWorkout();
    run(100);

    // True only if a reply arrives, reports success and carries the same event type back.
    const auto command = [&](quint32 type) {
        const auto reply = watch->deliverFromWatchAndWait({{WCMessageHandler::kEventTypeKey, type}});
        return reply && reply->value(WCMessageHandler::kSuccessKey).toBool()
            && reply->value(WCMessageHandler::kEventTypeKey).toUInt() == type;
    };
    // Judging by the checks that follow, 1 pauses and 2 resumes, 5 goes one step forward and 6 one
    // step back.
    ASSERT_TRUE(command(1));
    EXPECT_TRUE(engine->isPaused()); // acted on before the reply
    run(30);
    ASSERT_TRUE(command(2));
    EXPECT_FALSE(engine->isPaused());
    ASSERT_TRUE(command(5));
    EXPECT_EQ(engine->currentStep(), 2u);
    ASSERT_TRUE(command(6));
    EXPECT_EQ(engine->currentStep(), 1u);
    run(10);
    engine->forceSaveWorkout();
    EXPECT_EQ(engine->workoutLog()->workoutStatus(), 2);

    QList<qint32> statuses;
    QList<quint64> steps;
    for (const QVariantMap &message : watch->deliveredMessages()) {
        EXPECT_EQ(message.value(WCMessageHandler::kEventTypeKey).toUInt(), 7u);
        const auto snapshot = WCWorkout::fromArchivedData(message.value(WCMessageHandler::kObjectKey).toByteArray());
        ASSERT_TRUE(snapshot);
        // Runs of equal values are folded into one, so the lists hold transitions: 1, 1, 2, 2, 1
        // becomes 1, 2, 1. How many snapshots were sent does not matter.
        if (statuses.isEmpty() || statuses.last() != snapshot->status)
            statuses << snapshot->status;
        if (steps.isEmpty() || steps.last() != snapshot->currentExercise->index)
            steps << snapshot->currentExercise->index;
    }
    // Running, paused, running again, then ended by forceSaveWorkout. The snapshot has its own
    // numbering: its 4 stands beside a 2 in the log for the same end.
    EXPECT_EQ(statuses, (QList<qint32>{1, 2, 1, 4}));
    EXPECT_EQ(steps, (QList<quint64>{0, 1, 2, 1}));

    engine.reset();
    // No workout listens any more: commands are answered, unsuccessfully.
    const auto reply = watch->deliverFromWatchAndWait({{WCMessageHandler::kEventTypeKey, 5u}});
    ASSERT_TRUE(reply);
    EXPECT_FALSE(reply->value(WCMessageHandler::kSuccessKey).toBool());

    // The manager and the default session outlive this test, so both are detached from its watch
    // before the next one.
    WatchConnectivityManager::sharedInstance().setDelegate({});
    platform::WatchSession::setDefaultSession(nullptr);
    watch->setDelegate(nullptr);
}

} // namespace
} // namespace kova::test
