#pragma once

#include "app/services/coaching/WCEvent.h"
#include "app/services/coaching/WatchDelegates.h"

#include <QDateTime>
#include <QString>

#include <memory>

// Mirrors one running workout on the watch: keeps the snapshot up to date
// from the run engine's calls (main thread), sends it whenever it changes
// and the watch is reachable, and hands the watch's commands to the engine
// on the main thread.
//
// Pause accounting: the snapshot's pausedTime values hold the paused seconds
// not yet reflected in its left times, so a reader can count down without
// counting pauses. The workout's pausedTime starts again from 0 with each new
// left time (updateWorkoutLeftTime).
class WorkoutWatchHelper : public WatchConnectivityManagerPhoneDelegate,
                           public std::enable_shared_from_this<WorkoutWatchHelper>
{
public:
    // A new snapshot (in the user's display unit), registered as the
    // manager's delegate: the newest helper wins; it is held weakly.
    static std::shared_ptr<WorkoutWatchHelper> create();

    void setDelegate(const std::weak_ptr<WorkoutWatchDelegate> &delegate);

    // workoutId null: none.
    void updateWorkout(const QString &workoutId, quint64 index, quint64 totalTime);
    // A new left time from now on; the pauses counted so far are dropped.
    void updateWorkoutLeftTime(quint64 seconds);
    // A new current step; a step change during a pause moves the pause
    // part so far into the workout's pausedTime. Sends.
    void updateExercise(const QString &exerciseId, quint64 index, qint64 type, const QString &name,
                        double totalTime, const QDateTime &startDate);
    // Sends only when the distance grew by 0.01 miles or more since the last
    // one sent; pace and unit go with it.
    void updateDistance(double distance, double pace, bool isMetric);
    void startWorkout();
    void stopWorkout();
    void pause();
    void resume();
    // Sends the snapshot under `eventType` (always 7) when the platform
    // supports a watch session and the watch is reachable; nothing is queued
    // or retried, and the watch's reply and send errors are ignored.
    void syncWorkoutWithEvent(quint32 eventType);

    const std::shared_ptr<WCWorkout> &workout() const { return m_workout; }

    // From the watch session's worker thread: waits for the main thread and
    // calls the engine there, so the reply follows the engine's reaction.
    bool offersReceivedWorkoutEvent() const override { return true; }
    void receivedWorkoutEvent(quint32 eventType, const QVariant &timestamp) override;
    // A watch that becomes reachable gets the full snapshot; it is archived
    // on the main thread, where the engine changes it.
    void reachabilityDidChange(bool reachable) override;

private:
    WorkoutWatchHelper();

    QDateTime m_startPauseDate;
    std::shared_ptr<WCWorkout> m_workout;
    double m_updatedDistance = 0;
    qint64 m_pausedExerciseStep = 0;
    std::weak_ptr<WorkoutWatchDelegate> m_delegate;
};
