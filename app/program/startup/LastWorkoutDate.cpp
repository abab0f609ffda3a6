/*
 * Asks the workout history for its newest entry and turns that into one of three answers: the
 * epoch, a real end time, or nothing.
 */
#include "app/program/startup/LastWorkoutDate.h"

#include "app/services/history/DBDataHelperManager.h"
#include "app/services/history/WorkoutLogRecord.h"

namespace LastWorkoutDate {

std::optional<QDateTime> toReport()
{
    const auto &history = DBDataHelperManager::sharedManager();
    const qint64 index = history.indexForMostRecentWorkout();
    if (index < 0)
        return QDateTime::fromSecsSinceEpoch(0, Qt::UTC);
    const auto log = history.lastCompletedUserWorkoutLogWithIndex(quint32(index));
    if (!log || log->workoutEndTime() == 0)
        return std::nullopt;
    // Seconds become milliseconds before the cast, keeping fractions: 1.5 gives 1500.
    return QDateTime::fromMSecsSinceEpoch(qint64(log->workoutEndTime() * 1000.0), Qt::UTC);
}

} // namespace LastWorkoutDate
