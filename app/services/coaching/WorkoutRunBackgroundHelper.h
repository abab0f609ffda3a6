#pragma once

#include "platform/app/LocalNotification.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class WorkoutRunHelper;

// The workout screen's companion for the time the app spends out of sight.
// Going to the background starts the looped background track, which keeps
// the process and so the step timer running; coming back to the front
// during a running workout withdraws the notifications sent meanwhile.
// Time is never recomputed from the wall clock: the timer ran all along.
// Main thread only.
class WorkoutRunBackgroundHelper
{
public:
    // Where the uuid of a workout left unfinished is remembered.
    static inline const QString kCurrentWorkoutUuidKey = QStringLiteral("current_workout_uuid");

    const std::shared_ptr<WorkoutRunHelper> &runHelper() const { return m_runHelper; }
    void setRunHelper(std::shared_ptr<WorkoutRunHelper> runHelper) { m_runHelper = std::move(runHelper); }
    // The workout screen, held weakly.
    QObject *progressViewController() const { return m_progressViewController; }
    void setProgressViewController(QObject *screen) { m_progressViewController = screen; }

    void swichToBackground();
    void swichToFrontground();

    const QList<platform::LocalNotification> &pendingNotificaitons() const { return m_pendingNotificaitons; }

    static void saveCurrentWorkoutByUuid(const QString &uuid);
    static void removeCurrentWorkout();
    // The remembered uuid; a null QString when none is remembered or the
    // log store no longer has that log (the key is then forgotten).
    QString getLastUnCompletedWorkout() const;

private:
    QList<platform::LocalNotification> m_pendingNotificaitons;
    std::shared_ptr<WorkoutRunHelper> m_runHelper;
    QPointer<QObject> m_progressViewController;
};
