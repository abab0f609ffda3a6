#pragma once

#include "app/services/sync/WorkoutSyncPlanner.h"

#include <memory>

class WorkoutLogRecord;

// The device's side of a sync plan, read from the log store: each completed
// log as the planner sees a run. Main thread only (the store's).
namespace WorkoutSyncInputs {

// The store's lasting key of a saved log; empty while it has none.
QString keyOf(const WorkoutLogRecord &log);

WorkoutSyncPlanner::DeviceRun deviceRunOf(const WorkoutLogRecord &log);

// Every completed log on the device, of every account, oldest end first.
QList<WorkoutSyncPlanner::DeviceRun> completedRuns();

} // namespace WorkoutSyncInputs
