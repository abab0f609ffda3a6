#pragma once

#include "app/services/sync/WorkoutSyncPlanner.h"

#include <QHash>
#include <QVariantList>

class AppData;

// The server's list read once for a pass: each listed run's plan index,
// place, length and date, its date read here and nowhere else. Touches
// neither the store nor the screen, so it runs off the main thread; the plan
// names are taken before (planIndexByName).
namespace WorkoutSyncListing {

// The plan index of each plan item's name (the first item of a name wins).
QHash<QString, qint32> planIndexByName(const AppData &appData);

// The runs of a list answer's "enduranceWorkouts", in the list's order.
QList<WorkoutSyncPlanner::ListedRun> read(const QVariantList &listed, const QHash<QString, qint32> &planIndexByName);

} // namespace WorkoutSyncListing
