#include "app/services/badges/BadgeGenerator.h"

#include "app/services/history/WorkoutLogAccounts.h"
#include "app/services/history/WorkoutLogDBManager.h"
#include "app/services/history/WorkoutLogRecord.h"
#include "app/services/history/WorkoutLogUndated.h"

#include <cmath>

#include <QTimeZone>

namespace BadgeGenerator {

namespace {

// A negative value is a log's "not known" (-1 calories): it adds nothing.
double known(float value)
{
    return std::isfinite(value) && value > 0.0f ? static_cast<double>(value) : 0.0;
}

} // namespace

BadgeList calculateBadgesFromLocalWorkoutLogs()
{
    auto logs = WorkoutLogDBManager::sharedManager()->getAllWorkoutLogsByKey(QStringLiteral("workoutEndTime"), true);
    const QString account = WorkoutLogAccounts::signedInAccount();
    logs.removeIf([&](const std::shared_ptr<WorkoutLogRecord> &log) {
        return !WorkoutLogAccounts::belongsTo(*log, account);
    });
    // Summed in single precision, as the log holds its values.
    float miles = 0.0f;
    float calories = 0.0f;
    QList<QDateTime> endDates;
    endDates.reserve(logs.size());
    for (const auto &log : logs) {
        miles += static_cast<float>(known(log->distance()));
        calories += static_cast<float>(known(log->calories()));
        // A run without a date of its own counts for its miles and calories,
        // but earns nothing by a week or a year it may not have been run in.
        if (WorkoutLogUndated::isUndated(*log))
            continue;
        endDates << QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(std::llround(log->workoutEndTime() * 1000.0)),
                                                   QTimeZone::utc());
    }
    BadgeList badges = DistanceBadge::createBadgesWithValue(miles);
    badges << EffortBadge::createBadgesWithValue(calories);
    badges << FrequencyWeeklyBadge::createBadgesWithWorkoutLogEndDates(endDates);
    badges << FrequencyAnnualBadge::createBadgesWithWorkoutLogEndDates(endDates);
    return badges;
}

BadgeList getCommunityBadgesWithCheerCount(qint64 count)
{
    return CommunityBadge::createBadgesWithValue(static_cast<double>(static_cast<float>(count)));
}

BadgeList getViewEventBadgesWithCheerCount(qint64 count)
{
    return EventBadge::createViewTypeBadgesWithValue(static_cast<double>(static_cast<float>(count)));
}

BadgeList getShareEventBadgesWithCheerCount(qint64 count)
{
    return EventBadge::createShareTypeBadgesWithValue(static_cast<double>(static_cast<float>(count)));
}

BadgeList getRegisterEventBadgesWithCheerCount(qint64 count)
{
    return EventBadge::createRegisterTypeBadgesWithValue(static_cast<double>(static_cast<float>(count)));
}

} // namespace BadgeGenerator
