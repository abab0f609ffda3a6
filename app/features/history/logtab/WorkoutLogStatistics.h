#pragma once

#include <QString>
#include <QVariantMap>
#include <QtGlobal>

#include <memory>
#include <optional>

class WorkoutLogRecord;

// The display texts of one stored log for the log pages, and which logs of
// one workout index are best logs. Reads the log, the unit preference and
// (for the best logs) the completed logs of the store; changes nothing.
// The log pager owns one per workout index and asks it for every page.
// Main thread only.
class WorkoutLogStatistics
{
public:
    using LogPtr = std::shared_ptr<WorkoutLogRecord>;

    // What a page shows where a distance or pace is not known: the same
    // marks as the workout screen without GPS.
    static inline const QString kUnknownDistance = QStringLiteral("--");
    static inline const QString kUnknownPace = QStringLiteral("--'--\"");

    explicit WorkoutLogStatistics(qint32 workoutIndex = 0) : m_workoutIndex(workoutIndex) {}

    qint32 workoutIndex() const { return m_workoutIndex; }
    void setWorkoutIndex(qint32 index) { m_workoutIndex = index; }

    // The log's texts by key ("distanceUnit", "totoalDistance", "avgPaceUnit",
    // "avgPace", "walkDistance", "runDistance", "walkPace", "runPace",
    // "totoalTime", "calories", "message", "isBestLog", "bestDescription",
    // "totalComment", "totalLike"); a key without a value is left out.
    // The unit preference is read once per call. Nothing for no log.
    std::optional<QVariantMap> dictionaryForWorkoutLog(const LogPtr &log) const;

    // Whether the log has a walk/run split: a walk or run distance above 0,
    // and not a free run.
    static bool validPaceDataOfWorkoutLog(const WorkoutLogRecord &log);
    // "%3.2f" of the distance in km (metric) or miles, in single precision.
    static QString descriptionForDistance(float miles, bool isMetric);
    // Minutes and seconds per mile or km as 09'59"; --'--" for a pace that
    // is not above 0 and below an hour a mile (none was measured).
    static QString validDescriptionForPace(float secondsPerMile, bool isMetric);
    // Whole minutes (no hour field) and seconds, 00:00 below one second.
    static QString timeStringForInterval(qint64 seconds);
    // "--" when the log has no calorie value (-1), else whole calories.
    static QString caloriesStringForWorkout(const WorkoutLogRecord &log);
    // "99+" above 99, 0 for a negative number.
    static QString descriptonForotalNumber(qint64 number);

    // Finds the best-distance and best-pace logs of all completed logs and
    // keeps each one only when it belongs to this workout index.
    void initBestWorkoutlogFlag();
    // "Best Pace & Distance!", "Best Distance!", "Best Pace!" or empty, by
    // which kept best records the log is (the same stored log, not equal
    // values).
    QString bestDescriptionForWorkoutLog(const LogPtr &log) const;
    bool isBestLog(const LogPtr &log) const;

    const LogPtr &bestDistanceRecord() const { return m_bestDistanceRecord; }
    bool hasBestDistanceLog() const { return m_hasBestDistanceLog; }
    const LogPtr &bestPaceRecord() const { return m_bestPaceRecord; }
    bool hasBestPaceLog() const { return m_hasBestPaceLog; }

private:
    bool isBestDistance(const LogPtr &log) const;
    bool isBestPace(const LogPtr &log) const;

    qint32 m_workoutIndex = 0;
    LogPtr m_bestDistanceRecord;
    bool m_hasBestDistanceLog = false;
    LogPtr m_bestPaceRecord;
    bool m_hasBestPaceLog = false;
};
