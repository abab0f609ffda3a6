#include "app/services/history/DBDataHelperManager.h"

#include "app/services/history/WorkoutLogDBManager.h"
#include "app/services/history/WorkoutLogRecord.h"
#include "platform/dispatch/Clock.h"

#include <algorithm>

namespace {

std::shared_ptr<WorkoutLogDBManager> logs()
{
    return WorkoutLogDBManager::sharedManager();
}

} // namespace

DBDataHelperManager &DBDataHelperManager::sharedManager()
{
    static DBDataHelperManager manager;
    return manager;
}

qint64 DBDataHelperManager::getIndexOfFirstWorkoutNotStarted() const
{
    // Sorted by plan index: the free runs (27) come last, so the highest
    // plan day is the last completed log below them.
    const LogList completed = logs()->getAllCompletedWorkoutLogs();
    for (auto log = completed.crbegin(); log != completed.crend(); ++log) {
        const qint64 index = (*log)->workoutIndex();
        if (index < kFreeRunIndex)
            return index + 1;
    }
    return 0;
}

qint64 DBDataHelperManager::distinctIndexCount(bool withFreeRun) const
{
    // Sorted by plan index, so each index is counted where it is first met.
    qint64 count = 0;
    bool first = true;
    qint32 previous = 0;
    for (const LogPtr &log : logs()->getAllCompletedWorkoutLogs()) {
        const qint32 index = log->workoutIndex();
        if (!first && index == previous)
            continue;
        first = false;
        previous = index;
        if (withFreeRun || index != kFreeRunIndex)
            ++count;
    }
    return count;
}

qint64 DBDataHelperManager::getCompleteWorkoutCount() const
{
    return distinctIndexCount(true);
}

qint64 DBDataHelperManager::getCompleteNoFreeWorkoutCount() const
{
    return distinctIndexCount(false);
}

DBDataHelperManager::LogPtr DBDataHelperManager::maxWorkoutCompleteDistance() const
{
    // The longest run; of runs equally long, the one stored last. Two reads
    // of a row or a few instead of every completed run.
    const QString key = QStringLiteral("distance");
    const LogPtr longest = logs()->firstCompletedWorkoutLogByKey(key, false);
    if (!longest)
        return nullptr;
    const LogList equallyLong = logs()->completedWorkoutLogsWithValue(key, longest->distance());
    return equallyLong.isEmpty() ? longest : equallyLong.last();
}

DBDataHelperManager::LogPtr DBDataHelperManager::maxWorkoutCompletePace() const
{
    // A pace of 0 means no distance was measured, not an infinitely fast run.
    const QString key = QStringLiteral("pace");
    return logs()->firstCompletedWorkoutLogByKey(
        key, true, platform::Predicate::compare(key, platform::Predicate::Op::Greater, 0.0));
}

DBDataHelperManager::LogPtr DBDataHelperManager::recentCompletedWorkoutlog() const
{
    const LogList byEnd = logs()->getAllWorkoutLogsByKey(QStringLiteral("workoutEndTime"), true);
    return byEnd.isEmpty() ? nullptr : byEnd.last();
}

qint64 DBDataHelperManager::indexForMostRecentWorkout() const
{
    const LogPtr recent = recentCompletedWorkoutlog();
    return recent ? recent->workoutIndex() : -1;
}

DBDataHelperManager::LogPtr DBDataHelperManager::userWorkoutLogWithIndex(quint32 index) const
{
    return lastCompletedUserWorkoutLogWithIndex(index);
}

DBDataHelperManager::LogPtr DBDataHelperManager::lastCompletedUserWorkoutLogWithIndex(quint32 index) const
{
    const LogList day = logs()->completeWorkoutLogsByWorkoutIndex(index);
    return day.isEmpty() ? nullptr : day.last();
}

DBDataHelperManager::LogPtr DBDataHelperManager::newUserWorkoutLogWithIndex(qint32 index) const
{
    return logs()->newAndSaveWorkoutLogByIndex(index);
}

DBDataHelperManager::LogList DBDataHelperManager::workoutDayArrayWithIndex(quint32 index) const
{
    return logs()->completeWorkoutLogsByWorkoutIndex(index);
}

DBDataHelperManager::LogPtr DBDataHelperManager::lastCompletedWorkoutLog() const
{
    const LogList byEnd =
        logs()->completedWorkoutLogsWithSort({platform::SortDescriptor{QStringLiteral("workoutEndTime"), false}});
    return byEnd.isEmpty() ? nullptr : byEnd.first();
}

double DBDataHelperManager::awayTimeOfLastWorkout() const
{
    // Measured from the start of the run, not its end.
    const LogPtr recent = recentCompletedWorkoutlog();
    return recent ? platform::Clock::current().now() - recent->workoutStartTime() : 0.0;
}

bool DBDataHelperManager::hasCompleteWorkoutAtIndex(quint32 index) const
{
    const LogList day = workoutDayArrayWithIndex(index);
    return std::any_of(day.cbegin(), day.cend(), [](const LogPtr &log) { return log->workoutStatus() == 2; });
}
