#pragma once

#include <QList>
#include <QtGlobal>

#include <memory>

class WorkoutLogRecord;

// Answers how far the user has come through the plan, from the completed
// logs (status 2) of the shared WorkoutLogDBManager. Keeps no state: every
// answer is read from the store. Plan indexes 0 to 26 are the plan's
// workouts, 27 the free run. Main thread only.
class DBDataHelperManager
{
public:
    using LogPtr = std::shared_ptr<WorkoutLogRecord>;
    using LogList = QList<LogPtr>;

    static constexpr qint32 kFreeRunIndex = 27;

    static DBDataHelperManager &sharedManager();

    // The workout to offer next: the day after the highest completed plan
    // day, 0 when none is completed, the free run once the last day (26) is.
    // Free runs do not count: one done in between never hides the plan's
    // next day.
    qint64 getIndexOfFirstWorkoutNotStarted() const;
    // Distinct plan indexes with a completed log, the free run included.
    qint64 getCompleteWorkoutCount() const;
    // Distinct plan indexes 0 to 26 with a completed log.
    qint64 getCompleteNoFreeWorkoutCount() const;
    // The completed log of the greatest distance.
    LogPtr maxWorkoutCompleteDistance() const;
    // The completed log of the smallest pace above 0 (the fastest).
    LogPtr maxWorkoutCompletePace() const;
    // The completed log of the latest workoutEndTime.
    LogPtr recentCompletedWorkoutlog() const;
    // That log's plan index; -1 without one.
    qint64 indexForMostRecentWorkout() const;
    // The latest completed log of the plan index.
    LogPtr userWorkoutLogWithIndex(quint32 index) const;
    LogPtr lastCompletedUserWorkoutLogWithIndex(quint32 index) const;
    // A new log of the plan index, unsaved (see WorkoutLogDBManager).
    LogPtr newUserWorkoutLogWithIndex(qint32 index) const;
    // The completed logs of the plan index, oldest workoutEndTime first.
    LogList workoutDayArrayWithIndex(quint32 index) const;
    // The completed log of the latest workoutEndTime, by a descending fetch.
    LogPtr lastCompletedWorkoutLog() const;
    // Seconds from the start of the most recent completed run until now
    // (Clock::current()); 0 without one.
    double awayTimeOfLastWorkout() const;
    // Whether the plan index has a completed log.
    bool hasCompleteWorkoutAtIndex(quint32 index) const;

private:
    qint64 distinctIndexCount(bool withFreeRun) const;
};
