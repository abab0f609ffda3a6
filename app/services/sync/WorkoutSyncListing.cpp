/*
 * Turns the server's list answer into the runs a sync plan works on, with workout names resolved
 * to their index in the plan. The result has one run per entry in the same order, and
 * WorkoutSyncExecutor relies on that to find a run's dictionary by position.
 */
#include "app/services/sync/WorkoutSyncListing.h"

#include "app/services/plan/AppData.h"
#include "app/services/plan/WorkoutData.h"
#include "app/services/plan/WorkoutItem.h"
#include "app/services/sync/WorkoutWireFormat.h"

#include <cmath>

namespace {

QString textOf(const QVariantMap &dictionary, const char *key)
{
    const QVariant value = dictionary.value(QLatin1String(key));
    return value.isNull() ? QString() : value.toString();
}

} // namespace

QHash<QString, qint32> WorkoutSyncListing::planIndexByName(const AppData &appData)
{
    QHash<QString, qint32> indexes;
    const auto plan = appData.workoutData();
    if (!plan)
        return indexes;
    const auto items = plan->workoutItems();
    for (qsizetype i = 0; i < items.size(); ++i) {
        // The first item of a name keeps it, and an empty slot still counts: A, null, B, A gives A
        // 0 and B 2.
        if (items.at(i) && !indexes.contains(items.at(i)->name()))
            indexes.insert(items.at(i)->name(), qint32(i));
    }
    return indexes;
}

QList<WorkoutSyncPlanner::ListedRun> WorkoutSyncListing::read(const QVariantList &listed,
                                                              const QHash<QString, qint32> &planIndexByName)
{
    QList<WorkoutSyncPlanner::ListedRun> runs;
    runs.reserve(listed.size());
    for (const QVariant &item : listed) {
        const QVariantMap dictionary = item.toMap();
        WorkoutSyncPlanner::ListedRun run;
        run.guid = textOf(dictionary, "guid");
        // A name the plan lacks gives -1; the run is kept, since skipping it would shift the later
        // positions.
        run.workoutIndex = planIndexByName.value(textOf(dictionary, "workoutName"), -1);
        // A missing or unreadable place becomes 0.
        run.place = textOf(dictionary, "iteration").toLongLong();
        run.dateText = textOf(dictionary, "completionDate");
        if (const auto end = WorkoutWireFormat::completionDateFromText(run.dateText))
            run.endSecond = end->toSecsSinceEpoch();
        bool isNumber = false;
        const double elapsed = dictionary.value(QStringLiteral("elapsedTime")).toDouble(&isNumber);
        // Cut, not rounded: 61999 gives 61. The finite check comes before the cast, which is
        // undefined for NaN or infinity.
        run.elapsedSeconds = isNumber && std::isfinite(elapsed) ? qint64(std::trunc(elapsed / 1000.0)) : 0;
        run.hasRoute = dictionary.value(QStringLiteral("hasGpsData")).toInt() == 1;
        runs << run;
    }
    return runs;
}
