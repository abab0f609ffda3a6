/*
 * Gathers the workout indexes of the logs with status 2 into a set, which merges repeats; without
 * a store the set is empty, so no day counts as done.
 */
#include "app/features/workout/tab/CompletedWorkoutDays.h"

#include "app/services/history/WorkoutLogDBManager.h"
#include "app/services/history/WorkoutLogRecord.h"

namespace CompletedWorkoutDays {

QSet<int> indexes()
{
    QSet<int> done;
    const auto store = WorkoutLogDBManager::sharedManager();
    if (!store)
        return done;
    for (const auto &log : store->getAllCompletedWorkoutLogs()) {
        if (log && log->workoutStatus() == 2)
            done.insert(log->workoutIndex());
    }
    return done;
}

} // namespace CompletedWorkoutDays
