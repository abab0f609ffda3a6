/*
 * Exercises the operations of a workout log against a store: correcting its distance, creating and
 * finding intervals, recording pauses, keeping route bytes and giving date text. LogStoreFixture
 * supplies the manager, the provider and a clock that tests set by hand, and the start times of
 * intervals and pauses come from that clock. Many tests act on a log, look at hasChanges() to
 * learn whether the operation saved by itself, then release their record pointers, reopen the
 * store and read the log again to see what was really written.
 */
#include "app/services/history/ExerciseLogRecord.h"
#include "app/services/history/GpsRouteDataRecord.h"
#include "app/services/history/PauseEventRecord.h"
#include "app/base/preferences/UserDefaultsExtension.h"
#include "tests/app/services/history/LogStoreFixture.h"

#include <gmock/gmock.h>

#include <ostream>

namespace {

using kova::test::LogStoreFixture;
using kova::test::LogStoreTest;

struct DistanceCase
{
    const char *name;
    bool metric;
    // Stored distances are in miles whatever unit the user sees.
    float oldMiles;
    QString message;
    float corrected; // in the unit the user sees
    float expectedMiles;
    QString expectedMessage;
    float expectedPace;
};

// GoogleTest finds this overload by argument type and prints the case name; without it a failure
// would show the raw bytes of the struct.
void PrintTo(const DistanceCase &c, std::ostream *os)
{
    *os << c.name;
}

// The parameter base is the test class here, so the store is opened and closed from SetUp() and
// TearDown() around each case.
class UpdateTotalDistance : public ::testing::TestWithParam<DistanceCase>, public LogStoreFixture
{
protected:
    void SetUp() override { openStore(); }
    void TearDown() override { closeStore(); }
};

TEST_P(UpdateTotalDistance, RewritesDistancePaceAndMessageAndDropsTheSplits)
{
    const DistanceCase &c = GetParam();
    // Must be set before the correction, because it decides whether the corrected figure is read
    // as miles or kilometres. Setting it in each case keeps one case from depending on the one
    // before.
    UserDefaultsExtension::saveIsUseMeters(c.metric);
    auto log = addLog(3, 2);
    log->setDistance(c.oldMiles);
    // The new pace is this time divided by the corrected miles: 900 / 2.0 gives 450.
    log->setWorkoutTime(900);
    log->setMessage(c.message);
    // The split figures start above zero so that their reset to zero can be seen.
    log->setJogPace(600);
    log->setWalkPace(1000);
    log->setJogDistance(0.8f);
    log->setWalkDistance(0.7f);
    log->setUploaded(true);
    // Saved first, so that the pending changes found at the end can only come from
    // updateTotalDistance().
    ASSERT_FALSE(m_manager->saveContext());

    log->updateTotalDistance(c.corrected);
    EXPECT_FLOAT_EQ(log->distance(), c.expectedMiles);
    EXPECT_EQ(log->message(), c.expectedMessage);
    EXPECT_FLOAT_EQ(log->pace(), c.expectedPace);
    EXPECT_EQ(log->jogPace(), 0.0f);
    EXPECT_EQ(log->walkPace(), 0.0f);
    EXPECT_EQ(log->jogDistance(), 0.0f);
    EXPECT_EQ(log->walkDistance(), 0.0f);
    EXPECT_FALSE(log->uploaded()) << "sent again by the next upload pass";
    EXPECT_TRUE(m_provider->context()->hasChanges()) << "the correction is not saved by itself";
}

// Kilometres in a mile: kilometres are divided by it to get the stored miles.
constexpr float kKm = 1.609344f;

// The old distance is looked for in the message in both units with two decimals, so 1.5 miles
// matches "1.50 miles" and "2.41 km" (1.5 × 1.609344 = 2.414) but not "1.5 miles". What replaces
// it is in the user's unit. With metric on, 3.0 is stored as 3.0 / 1.609344, about 1.864 miles,
// and the pace is 900 / 1.864, about 483. A distance of zero can't be divided by and gives a pace
// of 3600.
INSTANTIATE_TEST_SUITE_P(
    Logs, UpdateTotalDistance,
    ::testing::Values(
        DistanceCase{"MilesStayMiles", false, 1.5f, QStringLiteral("Ran 1.50 miles today"), 2.0f, 2.0f,
                     QStringLiteral("Ran 2.00 miles today"), 450.0f},
        DistanceCase{"MetricRewritesMilesAndKilometres", true, 1.5f,
                     QStringLiteral("1.50 miles, that is 2.41 km"), 3.0f, 3.0f / kKm,
                     QStringLiteral("3.00 km, that is 3.00 km"), 900.0f / (3.0f / kKm)},
        DistanceCase{"ImperialRewritesKilometresToo", false, 1.5f, QStringLiteral("2.41 km"), 1.0f, 1.0f,
                     QStringLiteral("1.00 miles"), 900.0f},
        DistanceCase{"EveryOccurrenceIsReplaced", false, 1.5f, QStringLiteral("1.50 miles; again 1.50 miles"), 2.5f,
                     2.5f, QStringLiteral("2.50 miles; again 2.50 miles"), 360.0f},
        DistanceCase{"NoDistanceGivesTheHourPace", false, 1.5f, QStringLiteral("Ran 1.50 miles"), 0.0f, 0.0f,
                     QStringLiteral("Ran 0.00 miles"), 3600.0f},
        DistanceCase{"TextWithoutTheOldDistanceStays", false, 1.5f, QStringLiteral("Felt great, 1.5 miles"), 2.0f,
                     2.0f, QStringLiteral("Felt great, 1.5 miles"), 450.0f},
        DistanceCase{"NoMessageStaysNone", true, 1.5f, QString(), 5.0f, 5.0f / kKm, QString(),
                     900.0f / (5.0f / kKm)}),
    [](const ::testing::TestParamInfo<DistanceCase> &info) { return std::string(info.param.name); });

struct StartTimeCase
{
    const char *name;
    double offset; // from an interval's start
    bool found;
};

void PrintTo(const StartTimeCase &c, std::ostream *os)
{
    *os << c.name;
}

class ExerciseByStartTime : public ::testing::TestWithParam<StartTimeCase>, public LogStoreFixture
{
protected:
    void SetUp() override { openStore(); }
    void TearDown() override { closeStore(); }
};

TEST_P(ExerciseByStartTime, MatchesWithinATenthOfASecond)
{
    auto log = addLog(0, 1);
    std::shared_ptr<ExerciseLogRecord> second;
    // The clock moves on after each interval is made, so the starts lie 60 seconds apart and the
    // middle one, which is looked for, has a neighbour on both sides.
    for (int i = 0; i < 3; ++i) {
        auto exercise = log->createAndAddExercise();
        exercise->setExerciseIndex(i);
        if (i == 1)
            second = exercise;
        m_clock.clock.advance(60);
    }
    const auto match = log->getExerciseByStartTime(second->exerciseStartTime() + GetParam().offset);
    if (GetParam().found)
        EXPECT_EQ(match, second);
    else
        EXPECT_FALSE(match);
}

// Offsets of 0.05 lie inside the tenth and 0.2 outside it, before and after the start. The offset
// of 30 falls midway between two starts and must match neither, so the nearest interval is not
// good enough.
INSTANTIATE_TEST_SUITE_P(Logs, ExerciseByStartTime,
                         ::testing::Values(StartTimeCase{"Exact", 0.0, true}, StartTimeCase{"JustAfter", 0.05, true},
                                           StartTimeCase{"JustBefore", -0.05, true},
                                           StartTimeCase{"FifthOfASecondAfter", 0.2, false},
                                           StartTimeCase{"FifthOfASecondBefore", -0.2, false},
                                           StartTimeCase{"HalfwayToTheNext", 30.0, false}),
                         [](const ::testing::TestParamInfo<StartTimeCase> &info) { return std::string(info.param.name); });

TEST_F(LogStoreTest, IntervalsAreCountedTypedAndSavedOnlyWhenAsked)
{
    auto log = addLog(2, 1);
    ASSERT_FALSE(m_manager->saveContext());
    EXPECT_FALSE(log->getLastExerciseLog());

    // A quarter of a second is exact in binary, so the start time can be compared with plain
    // equality.
    m_clock.clock.setNow(1'760'000'000.25);
    // The step's first number becomes the interval's type and the second its total time.
    auto first = log->createAndAddExerciseWithExerciseItem(PlanStep{3, 90});
    ASSERT_TRUE(first);
    EXPECT_EQ(first->exerciseStartTime(), 1'760'000'000.25);
    EXPECT_EQ(first->exerciseType(), 3);
    EXPECT_EQ(first->totalTime(), 90);
    EXPECT_EQ(first->workoutLog(), log);
    m_clock.clock.advance(90);
    auto second = log->createAndAddExercise();
    // Despite its name this only reads the number of intervals added: it gives 2 here and 2 again
    // after the store is reopened.
    EXPECT_EQ(log->increaseExerciseSerialNumber(), 2);
    EXPECT_EQ(log->getLastExerciseLog(), second);
    EXPECT_TRUE(m_provider->context()->hasChanges());

    second->setExerciseTime(42);
    second->setExerciseIndex(1);
    ASSERT_FALSE(log->saveExercise(second));
    EXPECT_FALSE(m_provider->context()->hasChanges()) << "saving one interval writes every pending change";
    // The records belong to the context that is about to go, so they are released first and the
    // values below come from the store.
    first.reset();
    second.reset();
    log.reset();
    reopen();
    // value(0) gives a null pointer for an empty list, which the next check catches.
    const auto stored = m_manager->getAllWorkoutLogs().value(0);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->exerciseLog().size(), 2);
    EXPECT_EQ(stored->increaseExerciseSerialNumber(), 2);
    EXPECT_EQ(stored->getLastExerciseLog()->exerciseTime(), 42);
}

TEST_F(LogStoreTest, TheLastIntervalIsTheOneThatStartedLatestNotTheLastAdded)
{
    auto log = addLog(0, 1);
    m_clock.clock.setNow(1'760'000'000.0);
    auto early = log->createAndAddExercise();
    m_clock.clock.setNow(1'760'000'300.0);
    auto latest = log->createAndAddExercise();
    // The clock is set back, so the starts are 0, 300 and 200 seconds after the first. The second
    // interval is the latest although the third was added last.
    m_clock.clock.setNow(1'760'000'200.0);
    auto addedLast = log->createAndAddExercise();
    ASSERT_TRUE(early && latest && addedLast);
    EXPECT_EQ(log->getLastExerciseLog(), latest);
}

TEST_F(LogStoreTest, TheLastIntervalAmongEqualStartsIsTheFirstMet)
{
    auto log = addLog(0, 1);
    auto a = log->createAndAddExercise();
    auto b = log->createAndAddExercise(); // same clock time
    ASSERT_TRUE(a && b);
    // Compared with the first entry of the collection and not with a or b, so the test does not
    // assume the collection keeps the order of adding.
    EXPECT_EQ(log->getLastExerciseLog(), log->exerciseLog().first());
}

TEST_F(LogStoreTest, PauseEventsAreSavedAtOnce)
{
    auto log = addLog(0, 1);
    m_clock.clock.setNow(1'760'000'100.0);
    platform::Error error;
    auto pause = log->createAndAddPauseEventWithIsPause(true, 2, &error);
    ASSERT_TRUE(pause);
    m_clock.clock.advance(30);
    ASSERT_TRUE(log->createAndAddPauseEventWithIsPause(false, 2, &error));
    EXPECT_TRUE(error.domain.isEmpty());
    // Unlike an interval, a pause event is written as part of its creation, and that save takes
    // the other pending changes with it.
    EXPECT_FALSE(m_provider->context()->hasChanges()) << "the log came along with the events";
    pause.reset();
    log.reset();
    reopen();
    const auto stored = m_manager->getAllWorkoutLogs().value(0);
    ASSERT_TRUE(stored);
    auto events = stored->pauseEvent();
    ASSERT_EQ(events.size(), 2);
    // Sorted by time, so the checks do not rely on the order in which the store returns the
    // events.
    std::sort(events.begin(), events.end(), [](const auto &l, const auto &r) { return l->eventTime() < r->eventTime(); });
    EXPECT_EQ(events[0]->eventTime(), 1'760'000'100.0);
    EXPECT_TRUE(events[0]->isPause());
    EXPECT_EQ(events[0]->eventType(), 2);
    EXPECT_EQ(events[1]->eventTime(), 1'760'000'130.0);
    EXPECT_FALSE(events[1]->isPause());
}

TEST_F(LogStoreTest, StoringTheRouteTwiceKeepsOneRecordWithTheLatestBytes)
{
    auto log = addLog(0, 2);
    // Set before the route is stored, since the route record is expected to carry the same id.
    log->setWorkoutId(77);
    EXPECT_FALSE(log->EntityByGpsRoute());
    const QByteArray first = R"({"gpsName":"first","gpsData":[{"latitude":1,"longitude":2,"gpsStatus":2}]})";
    const QByteArray second = R"({"gpsName":"second","gpsData":[]})";
    ASSERT_FALSE(log->saveRouteFromGpsEntity(first));
    EXPECT_EQ(log->EntityByGpsRoute(), first);
    ASSERT_FALSE(log->saveRouteFromGpsEntity(second));
    log.reset();
    reopen();

    // The second call must overwrite the bytes of the existing record; adding a new one would make
    // the count 2.
    EXPECT_EQ(countOf(QStringLiteral("GpsRouteDataRecord")), 1);
    const auto stored = m_manager->getAllWorkoutLogs().value(0);
    ASSERT_TRUE(stored && stored->routeData());
    EXPECT_EQ(stored->EntityByGpsRoute(), second);
    EXPECT_EQ(stored->routeData()->workoutId(), 77);

    // A route record without bytes reads as no route.
    ASSERT_FALSE(stored->saveRouteFromGpsEntity(QByteArray()));
    EXPECT_FALSE(stored->EntityByGpsRoute());
    EXPECT_FALSE(stored->deleteCurrentGpsRoute());
    EXPECT_EQ(countOf(QStringLiteral("GpsRouteDataRecord")), 1) << "an empty route record is left alone";
}

TEST_F(LogStoreTest, ForceQuitAndDateText)
{
    auto log = addLog(0, 2);
    // The answer follows the force-quit index: a log where it was not set reads false, and 3 makes
    // it true.
    EXPECT_FALSE(log->isForceQuitWorkout());
    log->setForceQuitExerciseIndex(3);
    EXPECT_TRUE(log->isForceQuitWorkout());
    log->setWorkoutEndTime(1'700'000'000.0); // 14 November 2023, 22:13 UTC
    const QString text = log->dateAsString();
    // Only the year is checked, because the day depends on the time zone: 22:13 UTC on the 14th is
    // already the 15th further east.
    EXPECT_THAT(text.toStdString(), ::testing::HasSubstr("2023"));
    EXPECT_THAT(text.toStdString(), ::testing::Not(::testing::HasSubstr("22:13")));
    // Equal addresses show that one formatter is shared and not built for each call.
    EXPECT_EQ(&WorkoutLogRecord::dateFormatter(), &WorkoutLogRecord::dateFormatter());
}

} // namespace
