/*
 * Turns one stored log into the texts a log page shows and decides whether that log is a best log.
 * dictionaryForWorkoutLog reads the unit preference, hands it to the static format methods and
 * collects their results under fixed keys, which WorkoutLogBaseView::showStatisticInfo looks up by
 * the same spelling. The best-log state is filled separately: until initBestWorkoutlogFlag has
 * run, no log counts as best. It has to run again after the workout index or the completed logs
 * change, because nothing here refreshes the kept records by itself.
 */
#include "app/features/history/logtab/WorkoutLogStatistics.h"

#include "app/services/history/DBDataHelperManager.h"
#include "app/services/history/WorkoutLogRecord.h"
#include "app/base/preferences/UserDefaultsExtension.h"

namespace {

constexpr qint32 kFreeRunIndex = 27;

QString distanceUnit(bool metric)
{
    return metric ? QStringLiteral("km") : QStringLiteral("mi");
}

QString paceUnit(bool metric)
{
    return metric ? QStringLiteral("/km") : QStringLiteral("/mi");
}

} // namespace

std::optional<QVariantMap> WorkoutLogStatistics::dictionaryForWorkoutLog(const LogPtr &log) const
{
    if (!log)
        return std::nullopt;
    const bool metric = UserDefaultsExtension::isUseMeters();
    const QString distUnit = distanceUnit(metric);
    const QString speedUnit = paceUnit(metric);
    // Decided once for the log, so the four walk and run texts below show either values together
    // or unknown marks together.
    const bool split = validPaceDataOfWorkoutLog(*log);

    QVariantMap texts;
    texts.insert(QStringLiteral("distanceUnit"), distUnit);
    // A run without a measured distance (no GPS) shows that nothing is
    // known rather than a distance of zero.
    texts.insert(QStringLiteral("totoalDistance"),
                 log->distance() > 0 ? descriptionForDistance(log->distance(), metric) : kUnknownDistance);
    texts.insert(QStringLiteral("avgPaceUnit"), speedUnit);
    texts.insert(QStringLiteral("avgPace"), validDescriptionForPace(log->pace(), metric));
    // The split texts carry their unit inside the string, unlike the total distance and average
    // pace, whose units have keys of their own. Without a split the result is "-- km"; with one, a
    // walk distance of 0 still reads "0.00 km".
    const auto splitDistance = [&](float miles) {
        return split ? QStringLiteral("%1 %2").arg(descriptionForDistance(miles, metric), distUnit)
                     : QStringLiteral("%1 %2").arg(kUnknownDistance, distUnit);
    };
    const auto splitPace = [&](float secondsPerMile) {
        return split ? QStringLiteral("%1 %2").arg(validDescriptionForPace(secondsPerMile, metric), speedUnit)
                     : QStringLiteral("%1 %2").arg(kUnknownPace, speedUnit);
    };
    texts.insert(QStringLiteral("walkDistance"), splitDistance(log->walkDistance()));
    texts.insert(QStringLiteral("runDistance"), splitDistance(log->jogDistance()));
    texts.insert(QStringLiteral("walkPace"), splitPace(log->walkPace()));
    texts.insert(QStringLiteral("runPace"), splitPace(log->jogPace()));
    texts.insert(QStringLiteral("totoalTime"), timeStringForInterval(log->workoutTime()));
    texts.insert(QStringLiteral("calories"), caloriesStringForWorkout(*log));
    // Only a null message is left out; an empty one that is not null still gets its key.
    const QString message = log->message();
    if (!message.isNull())
        texts.insert(QStringLiteral("message"), message);
    // Both keys are absent for an ordinary log, so a reader has to take a missing "isBestLog" as
    // false.
    if (isBestLog(log)) {
        texts.insert(QStringLiteral("isBestLog"), true);
        texts.insert(QStringLiteral("bestDescription"), bestDescriptionForWorkoutLog(log));
    }
    texts.insert(QStringLiteral("totalComment"), descriptonForotalNumber(log->commentTotal()));
    texts.insert(QStringLiteral("totalLike"), descriptonForotalNumber(log->highFiveTotal()));
    return texts;
}

bool WorkoutLogStatistics::validPaceDataOfWorkoutLog(const WorkoutLogRecord &log)
{
    return (log.walkDistance() > 0 || log.jogDistance() > 0) && log.workoutIndex() != kFreeRunIndex;
}

QString WorkoutLogStatistics::descriptionForDistance(float miles, bool isMetric)
{
    // Dividing by miles per metre gives metres, then by 1000 gives kilometres: 3.1 miles become
    // about 4989 m and read "4.99".
    const float value = isMetric ? miles / 0.0006213712f / 1000.0f : miles;
    return QString::asprintf("%3.2f", double(value));
}

QString WorkoutLogStatistics::validDescriptionForPace(float secondsPerMile, bool isMetric)
{
    // The range is tested on seconds per mile, before any conversion, so the same log is known or
    // unknown in both units. Written as a negated range, the test also turns away NaN, for which
    // both comparisons are false.
    if (!(secondsPerMile > 0 && secondsPerMile < 3600))
        return kUnknownPace;
    const float q = isMetric ? secondsPerMile / 1.609344f : secondsPerMile;
    // The fraction is cut off, not rounded. 600 seconds a mile in metric is about 372.8 a km: 372
    // % 60 leaves 12 seconds, (372.8 - 12) / 60 cuts to 6 minutes, and the text is 06'12".
    const int seconds = int(q) % 60;
    const int minutes = int((q - float(seconds)) / 60.0f);
    return QString::asprintf("%02d'%02d\"", minutes, seconds);
}

QString WorkoutLogStatistics::timeStringForInterval(qint64 seconds)
{
    if (seconds < 1)
        return QStringLiteral("00:00");
    // Minutes run on past 59, so 3725 seconds read "62:05".
    return QString::asprintf("%02lld:%02lld", static_cast<long long>(seconds / 60),
                             static_cast<long long>(seconds % 60));
}

QString WorkoutLogStatistics::caloriesStringForWorkout(const WorkoutLogRecord &log)
{
    const float calories = log.calories();
    // Exact comparison works here because -1 has an exact float form. A stored 0 is a real value
    // and reads "0".
    if (calories == -1.0f)
        return QStringLiteral("--");
    return QString::asprintf("%.0f", double(calories));
}

QString WorkoutLogStatistics::descriptonForotalNumber(qint64 number)
{
    if (number > 99)
        return QStringLiteral("99+");
    return QString::number(std::max<qint64>(number, 0));
}

// Both records are cleared first, so a best log kept for an earlier index cannot survive. The
// store is asked for the best over all workouts: when that log belongs to another index, this one
// has no best log, and its own longest run is not used instead.
void WorkoutLogStatistics::initBestWorkoutlogFlag()
{
    m_bestDistanceRecord.reset();
    m_hasBestDistanceLog = false;
    m_bestPaceRecord.reset();
    m_hasBestPaceLog = false;
    const DBDataHelperManager &progress = DBDataHelperManager::sharedManager();
    if (LogPtr best = progress.maxWorkoutCompleteDistance(); best && best->workoutIndex() == m_workoutIndex) {
        m_bestDistanceRecord = best;
        m_hasBestDistanceLog = true;
    }
    if (LogPtr best = progress.maxWorkoutCompletePace(); best && best->workoutIndex() == m_workoutIndex) {
        m_bestPaceRecord = best;
        m_hasBestPaceLog = true;
    }
}

bool WorkoutLogStatistics::isBestDistance(const LogPtr &log) const
{
    // Shared pointers compare by address, so the log passed in must be the very object the store
    // returned for the best record. A second object loaded with equal values is not a best log.
    return log && m_hasBestDistanceLog && m_bestDistanceRecord == log;
}

bool WorkoutLogStatistics::isBestPace(const LogPtr &log) const
{
    return log && m_hasBestPaceLog && m_bestPaceRecord == log;
}

bool WorkoutLogStatistics::isBestLog(const LogPtr &log) const
{
    return isBestDistance(log) || isBestPace(log);
}

QString WorkoutLogStatistics::bestDescriptionForWorkoutLog(const LogPtr &log) const
{
    const bool distance = isBestDistance(log);
    const bool pace = isBestPace(log);
    if (distance && pace)
        return QStringLiteral("Best Pace & Distance!");
    if (distance)
        return QStringLiteral("Best Distance!");
    if (pace)
        return QStringLiteral("Best Pace!");
    return {};
}
