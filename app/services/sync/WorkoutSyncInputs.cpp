/*
 * Reads the completed logs into the values a sync plan compares. The key set on each run leads a
 * planned step back to its log, since WorkoutSyncExecutor files the logs under the same keyOf.
 */
#include "app/services/sync/WorkoutSyncInputs.h"

#include "app/services/history/WorkoutLogAccounts.h"
#include "app/services/history/WorkoutLogDBManager.h"
#include "app/services/history/WorkoutLogRecord.h"
#include "app/services/sync/WorkoutLogCopies.h"
#include "app/services/sync/WorkoutWireFormat.h"

#include <algorithm>

QString WorkoutSyncInputs::keyOf(const WorkoutLogRecord &log)
{
    // Unsaved logs would all share the empty key and replace each other in a hash, so a log is
    // saved before its key is used, as importAll does.
    const platform::ObjectID id = log.objectID();
    return id.isTemporaryID() ? QString() : id.uriRepresentation();
}

WorkoutSyncPlanner::DeviceRun WorkoutSyncInputs::deviceRunOf(const WorkoutLogRecord &log)
{
    WorkoutSyncPlanner::DeviceRun run;
    run.key = keyOf(log);
    run.account = WorkoutLogAccounts::accountOf(log);
    run.workoutIndex = log.workoutIndex();
    run.endSecond = WorkoutWireFormat::endSecond(log.workoutEndTime());
    run.elapsedSeconds = log.workoutTime();
    // Imported from a listed date this device cannot read: known by the id
    // it came under (its date text was not kept).
    const QStringList idsWithoutDate = WorkoutLogCopies::idsWithoutDate(log);
    run.dateReadable = idsWithoutDate.isEmpty();
    run.serverId = log.workoutGuid();
    // The log's own id wins; the id it was imported under stands in only where the log has none.
    if (run.serverId.isEmpty() && !idsWithoutDate.isEmpty())
        run.serverId = idsWithoutDate.first();
    // Without the check for an empty id, a run with no id and none seen would compare equal and
    // count as seen.
    run.idSeenOnCopy = !run.serverId.isEmpty() && WorkoutLogCopies::idSeenOnCopy(log) == run.serverId;
    run.uploaded = log.uploaded();
    run.hasRoute = !log.EntityByGpsRoute().value_or(QByteArray()).isEmpty();
    return run;
}

QList<WorkoutSyncPlanner::DeviceRun> WorkoutSyncInputs::completedRuns()
{
    QList<WorkoutSyncPlanner::DeviceRun> runs;
    const auto store = WorkoutLogDBManager::sharedManager();
    if (!store)
        return runs;
    for (const auto &log : store->getAllCompletedWorkoutLogs()) {
        if (log)
            runs << deviceRunOf(*log);
    }
    // Stable, so runs that end in the same second stay in the store's order.
    std::stable_sort(runs.begin(), runs.end(), [](const WorkoutSyncPlanner::DeviceRun &a,
                                                  const WorkoutSyncPlanner::DeviceRun &b) {
        return a.endSecond < b.endSecond;
    });
    return runs;
}
