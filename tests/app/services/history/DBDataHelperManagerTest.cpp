/*
 * Checks the questions the app asks about a runner's progress: the next workout, counts, best
 * runs, latest run and time away. Logs are added through the fixture's manager and saved, then the
 * shared manager answers from the same store. Status 2 marks a completed run, and the other
 * statuses are there to be ignored. The parameterized part covers plan position and counts, the
 * rest covers the choice of a single log, where storing order is varied so that the queries' own
 * sorting decides.
 */
#include "app/services/history/DBDataHelperManager.h"
#include "tests/app/services/history/LogStoreFixture.h"

#include <gmock/gmock.h>

#include <ostream>

#include <vector>

namespace {

using kova::test::LogStoreFixture;
using kova::test::LogStoreTest;

// A log reduced to its plan day and status. Days 0 to 26 make up the plan and 27 is the free run.
struct PlannedRun
{
    int index;
    // Completed unless a row says otherwise; 1 is a run in progress and 0 one not started.
    int status = 2;
};

// Logs to store, followed by the three answers expected from them.
struct ProgressCase
{
    const char *name;
    std::vector<PlannedRun> runs;
    qint64 nextWorkout;
    qint64 countWithoutFreeRuns;
    qint64 countWithFreeRuns;
};

// GoogleTest finds this by argument type, so it has to stay in the same namespace as ProgressCase.
// Without it a failure would dump the struct's bytes.
void PrintTo(const ProgressCase &c, std::ostream *os)
{
    *os << c.name;
}

// The bound is included: completedUpTo(2) gives days 0, 1 and 2, three runs.
std::vector<PlannedRun> completedUpTo(int last)
{
    std::vector<PlannedRun> runs;
    for (int index = 0; index <= last; ++index)
        runs.push_back({index});
    return runs;
}

// TestWithParam already brings in the test base class, so the store helper is mixed in as a second
// base and opened and closed by hand.
class PlanProgress : public ::testing::TestWithParam<ProgressCase>, public LogStoreFixture
{
protected:
    void SetUp() override { openStore(); }
    void TearDown() override { closeStore(); }
};

TEST_P(PlanProgress, NextWorkoutAndCounts)
{
    // Stored out of plan order: the answers must not depend on it.
    auto runs = GetParam().runs;
    // Reversing puts the highest day first, so taking the last stored log as the furthest one
    // would give a wrong next workout.
    std::reverse(runs.begin(), runs.end());
    for (const PlannedRun &run : runs)
        ASSERT_TRUE(addLog(run.index, run.status));
    ASSERT_FALSE(m_manager->saveContext());
    const DBDataHelperManager &progress = DBDataHelperManager::sharedManager();
    EXPECT_EQ(progress.getIndexOfFirstWorkoutNotStarted(), GetParam().nextWorkout);
    EXPECT_EQ(progress.getCompleteNoFreeWorkoutCount(), GetParam().countWithoutFreeRuns);
    EXPECT_EQ(progress.getCompleteWorkoutCount(), GetParam().countWithFreeRuns);
}

// The next workout is the highest completed plan day plus one, with free runs ignored. Both counts
// take distinct days: days 0, 1 and two free runs give 2 without free runs and 3 with them, since
// the two share index 27. Days 0 and 5 give next workout 6 but a count of 2, so the two answers
// can't be derived from each other.
INSTANTIATE_TEST_SUITE_P(
    Plan, PlanProgress,
    ::testing::Values(ProgressCase{"NothingDoneYet", {}, 0, 0, 0},
                      ProgressCase{"ThreeWorkoutsDone", completedUpTo(2), 3, 3, 3},
                      ProgressCase{"WholePlanDoneOffersTheFreeRun", completedUpTo(26), 27, 27, 27},
                      ProgressCase{"FreeRunAfterFiveWorkouts", [] {
                                       // Days 0 to 4 are five workouts. The added free run raises
                                       // only the last count, to 6, and leaves day 5 next.
                                       auto runs = completedUpTo(4);
                                       runs.push_back({27});
                                       return runs;
                                   }(), 5, 5, 6},
                      ProgressCase{"AFreeRunFirstLeavesTheFirstDayNext", {{27}}, 0, 0, 1},
                      ProgressCase{"FreeRunsAfterTwoWorkoutsLeaveTheThirdNext", {{0}, {1}, {27}, {27}}, 2, 2, 3},
                      ProgressCase{"AFreeRunAfterTheWholePlanStaysAtTheFreeRun", [] {
                                       // With all 27 plan days done the next index is 27, and a
                                       // completed free run at 27 doesn't push it on to 28.
                                       auto runs = completedUpTo(26);
                                       runs.push_back({27});
                                       return runs;
                                   }(), 27, 27, 28},
                      ProgressCase{"RepeatedRunsOfADayCountOnce", {{0}, {0}, {1}, {1}, {1}}, 2, 2, 2},
                      ProgressCase{"TheHighestDayDoneCountsNotTheNumberDone", {{0}, {5}}, 6, 2, 2},
                      ProgressCase{"UnfinishedLogsDoNotCount", {{0}, {1, 1}, {2, 0}}, 1, 1, 1}),
    [](const ::testing::TestParamInfo<ProgressCase> &info) { return std::string(info.param.name); });

class ProgressQueries : public LogStoreTest
{
protected:
    // Adds a log without saving it, so callers save once after their last run. The tag is what the
    // tests later read back through message().
    std::shared_ptr<WorkoutLogRecord> run(int index, float distance, float pace, double start, double end,
                                          const QString &tag, int status = 2)
    {
        auto log = addLog(index, status, tag);
        log->setDistance(distance);
        log->setPace(pace);
        log->setWorkoutStartTime(start);
        log->setWorkoutEndTime(end);
        return log;
    }
    // Bound while the fixture is constructed, which is before SetUp runs, so the manager has to
    // remain the same object while its store changes.
    const DBDataHelperManager &progress = DBDataHelperManager::sharedManager();
};

// Queries for a log answer null and the day list is empty. The most recent index is -1 because 0
// is a real plan day, and time away is 0.
TEST_F(ProgressQueries, AnEmptyStoreAnswersNothing)
{
    EXPECT_FALSE(progress.maxWorkoutCompleteDistance());
    EXPECT_FALSE(progress.maxWorkoutCompletePace());
    EXPECT_FALSE(progress.recentCompletedWorkoutlog());
    EXPECT_FALSE(progress.lastCompletedWorkoutLog());
    EXPECT_EQ(progress.indexForMostRecentWorkout(), -1);
    EXPECT_EQ(progress.awayTimeOfLastWorkout(), 0.0);
    EXPECT_FALSE(progress.lastCompletedUserWorkoutLogWithIndex(0));
    EXPECT_TRUE(progress.workoutDayArrayWithIndex(0).isEmpty());
    EXPECT_FALSE(progress.hasCompleteWorkoutAtIndex(0));
}

TEST_F(ProgressQueries, BestDistanceAndPaceComeFromCompletedRuns)
{
    run(0, 2.0f, 600, 1000, 2000, QStringLiteral("slow"));
    run(1, 3.5f, 480, 3000, 4000, QStringLiteral("long"));
    run(2, 1.0f, 0, 5000, 6000, QStringLiteral("no pace"));
    run(3, 9.0f, 300, 7000, 8000, QStringLiteral("unfinished"), 1);
    ASSERT_FALSE(m_manager->saveContext());
    EXPECT_EQ(progress.maxWorkoutCompleteDistance()->message(), QStringLiteral("long"));
    EXPECT_EQ(progress.maxWorkoutCompletePace()->message(), QStringLiteral("long"));

    run(4, 1.5f, 420, 9000, 10000, QStringLiteral("fast"));
    ASSERT_FALSE(m_manager->saveContext());
    EXPECT_EQ(progress.maxWorkoutCompletePace()->message(), QStringLiteral("fast"));
    EXPECT_EQ(progress.maxWorkoutCompleteDistance()->message(), QStringLiteral("long"));
}

// With no other pace to choose from the answer is null, while distance is judged independently and
// still finds 3.0.
TEST_F(ProgressQueries, APaceOfZeroIsNeverTheBest)
{
    run(0, 2.0f, 0, 1000, 2000, QStringLiteral("a"));
    run(1, 3.0f, 0, 3000, 4000, QStringLiteral("b"));
    ASSERT_FALSE(m_manager->saveContext());
    EXPECT_FALSE(progress.maxWorkoutCompletePace());
    EXPECT_EQ(progress.maxWorkoutCompleteDistance()->message(), QStringLiteral("b"));
}

// Of runs equally long the one stored last holds the best distance, of runs
// equally fast the one stored first the best pace, whatever their days.
TEST_F(ProgressQueries, TiesGoToTheLastLongestAndTheFirstFastestRun)
{
    run(5, 3.0f, 500, 1000, 2000, QStringLiteral("first"));
    run(1, 3.0f, 500, 3000, 4000, QStringLiteral("second"));
    run(0, 2.0f, 700, 5000, 6000, QStringLiteral("short"));
    run(3, 3.0f, 500, 7000, 8000, QStringLiteral("third"));
    ASSERT_FALSE(m_manager->saveContext());
    // Three runs share distance 3.0 and pace 500 on days 5, 1 and 3. The answers follow the order
    // of storing, so neither the lowest nor the highest day wins.
    EXPECT_EQ(progress.maxWorkoutCompleteDistance()->message(), QStringLiteral("third"));
    EXPECT_EQ(progress.maxWorkoutCompletePace()->message(), QStringLiteral("first"));
}

TEST_F(ProgressQueries, MostRecentAndPlanDayRunsFollowTheEndTime)
{
    // Day 4 was run again after day 6; an unfinished later log does not count.
    // Stored in an order that is neither by end time nor by day, so only the
    // queries' own sorting can produce the answers.
    run(6, 1, 1, 3000, 4000, QStringLiteral("day 6"));
    run(4, 1, 1, 5000, 6000, QStringLiteral("day 4 again"));
    run(7, 1, 1, 7000, 0, QStringLiteral("day 7 unfinished"), 1);
    run(4, 1, 1, 1000, 2000, QStringLiteral("day 4 first"));
    ASSERT_FALSE(m_manager->saveContext());
    // End times decide: 6000 for the repeat of day 4 beats 4000 for day 6. Going by start time
    // alone would put the unfinished day 7 on top with 7000.
    EXPECT_EQ(progress.recentCompletedWorkoutlog()->message(), QStringLiteral("day 4 again"));
    EXPECT_EQ(progress.lastCompletedWorkoutLog()->message(), QStringLiteral("day 4 again"));
    EXPECT_EQ(progress.indexForMostRecentWorkout(), 4);
    EXPECT_EQ(progress.getIndexOfFirstWorkoutNotStarted(), 7) << "the highest day, not the latest";
    // Ordered by end time, 2000 before 6000, although the two were stored the other way round.
    EXPECT_EQ(tags(progress.workoutDayArrayWithIndex(4)),
              (QStringList{QStringLiteral("day 4 first"), QStringLiteral("day 4 again")}));
    EXPECT_EQ(progress.lastCompletedUserWorkoutLogWithIndex(4)->message(), QStringLiteral("day 4 again"));
    EXPECT_EQ(progress.userWorkoutLogWithIndex(6)->message(), QStringLiteral("day 6"));
    EXPECT_TRUE(progress.hasCompleteWorkoutAtIndex(6));
    EXPECT_FALSE(progress.hasCompleteWorkoutAtIndex(7));
    // A log for day 7 does exist, but it isn't completed, so the answer is null as if there were
    // none.
    EXPECT_FALSE(progress.lastCompletedUserWorkoutLogWithIndex(7));
}

TEST_F(ProgressQueries, TimeAwayRunsFromTheStartOfTheLatestRun)
{
    // The clock moves only when the test advances it, so the times below can be compared exactly.
    const double start = m_clock.clock.now();
    auto log = progress.newUserWorkoutLogWithIndex(5);
    ASSERT_TRUE(log);
    EXPECT_EQ(log->workoutStartTime(), start);
    log->setWorkoutStatus(1);
    ASSERT_FALSE(m_manager->saveWorkoutLog(log));
    EXPECT_EQ(progress.awayTimeOfLastWorkout(), 0.0) << "a run in progress is no completed run";

    m_clock.clock.advance(1800);
    log->setWorkoutStatus(2);
    log->setWorkoutEndTime(m_clock.clock.now());
    ASSERT_FALSE(m_manager->saveWorkoutLog(log));
    // Time away is now minus the start of the latest completed run, not minus its end: 1800
    // seconds have passed since the start, though the run ended just now.
    EXPECT_EQ(progress.awayTimeOfLastWorkout(), 1800.0) << "right after the run: its length";

    m_clock.clock.advance(2 * 86400);
    // Two more days add 172800 seconds, 174600 in total.
    EXPECT_EQ(progress.awayTimeOfLastWorkout(), 1800.0 + 2 * 86400);
}

} // namespace
