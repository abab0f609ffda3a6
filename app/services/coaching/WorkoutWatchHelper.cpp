/*
 * Keeps one snapshot of the running workout and sends it whole to the watch, so each message
 * stands on its own and a missed one is made good by the next. Most changes send at once, while
 * updateWorkout and updateWorkoutLeftTime only store values that travel with the next send. A
 * pause is measured from m_startPauseDate and credited on resume, or in part when the step changes
 * meanwhile. Commands from the watch take the opposite path, moving to the main thread before they
 * reach the delegate.
 */
#include "app/services/coaching/WorkoutWatchHelper.h"

#include "app/services/coaching/WCMessageHandler.h"
#include "app/services/coaching/WatchConnectivityManager.h"
#include "app/base/preferences/UserDefaultsExtension.h"
#include "platform/dispatch/Clock.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/watch/WatchSession.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcWatch, "kova.app.coaching.watch")

namespace {

// Miles the distance must grow by before the watch hears of it.
constexpr double kMinimumDistanceChange = 0.01;
// Slack for the sums of the engine's doubles: 0.022 - 0.012 is just below
// 0.01 in binary, yet is a change of 0.01.
constexpr double kDistanceTolerance = 1e-9;

QDateTime now()
{
    return platform::Clock::current().currentDateTime();
}

double secondsBetween(const QDateTime &from, const QDateTime &to)
{
    // Milliseconds keep the fraction: 1500 ms gives 1.5 s, where whole seconds would lose half a
    // second per pause.
    return static_cast<double>(from.msecsTo(to)) / 1000.0;
}

} // namespace

WorkoutWatchHelper::WorkoutWatchHelper()
    : m_workout(std::make_shared<WCWorkout>())
{
    m_workout->isMetric = UserDefaultsExtension::isUseMeters();
}

std::shared_ptr<WorkoutWatchHelper> WorkoutWatchHelper::create()
{
    // The helper must already be owned by a shared_ptr here, because it is registered weakly and
    // later calls shared_from_this and weak_from_this.
    std::shared_ptr<WorkoutWatchHelper> helper(new WorkoutWatchHelper());
    WatchConnectivityManager::sharedInstance().setDelegate(helper);
    return helper;
}

void WorkoutWatchHelper::setDelegate(const std::weak_ptr<WorkoutWatchDelegate> &delegate)
{
    m_delegate = delegate;
}

void WorkoutWatchHelper::updateWorkout(const QString &workoutId, quint64 index, quint64 totalTime)
{
    m_workout->workoutId = workoutId;
    m_workout->workoutIndex = index;
    m_workout->setTotalTime(static_cast<double>(totalTime));
}

void WorkoutWatchHelper::updateWorkoutLeftTime(quint64 seconds)
{
    m_workout->leftTime = seconds;
    m_workout->pausedTime = 0;
    // Dates the left time, which is stored as a plain number of seconds and is exact only at this
    // moment.
    m_workout->updateDate = now();
}

void WorkoutWatchHelper::updateExercise(const QString &exerciseId, quint64 index, qint64 type, const QString &name,
                                        double totalTime, const QDateTime &startDate)
{
    WCExercise &exercise = *m_workout->currentExercise;
    exercise.exerciseId = exerciseId;
    exercise.index = index;
    exercise.type = type;
    exercise.name = name;
    exercise.setTotalTime(totalTime);
    exercise.startDate = startDate;
    exercise.pausedTime = 0;

    // m_pausedExerciseStep holds the step the running pause is charged to, so a repeated update of
    // that same step does not split the pause. Example: paused on step 2 at 10:00:00, step 3 set
    // at 10:00:20, resumed at 10:00:50. The workout gets 20 s here and 30 s on resume, 50 in all,
    // while step 3 gets only its own 30.
    if (static_cast<qint64>(index) != m_pausedExerciseStep && m_workout->status == WCWorkout::Paused
        && m_startPauseDate.isValid()) {
        // The step changed during a pause: the pause so far belongs to the
        // workout; the new step's share starts now.
        const QDateTime current = now();
        m_workout->pausedTime += secondsBetween(m_startPauseDate, current);
        m_startPauseDate = current;
        m_pausedExerciseStep = static_cast<qint64>(index);
    }
    syncWorkoutWithEvent(WCEventType::SyncData);
}

void WorkoutWatchHelper::updateDistance(double distance, double pace, bool isMetric)
{
    // The comparison is with the last accepted distance, not the last call, so small gains add up:
    // from 0, calls with 0.004 and 0.008 are dropped and 0.012 passes. A smaller distance, or a
    // change of pace or unit alone, is dropped too.
    if (distance - m_updatedDistance < kMinimumDistanceChange - kDistanceTolerance)
        return;
    m_workout->distance = distance;
    m_workout->pace = pace;
    m_workout->isMetric = isMetric;
    syncWorkoutWithEvent(WCEventType::SyncData);
    // Moves on even when the watch was unreachable; the snapshot already holds the distance and
    // goes out once the watch is back.
    m_updatedDistance = distance;
}

void WorkoutWatchHelper::startWorkout()
{
    m_workout->startDate = now();
    m_workout->status = WCWorkout::Running;
    syncWorkoutWithEvent(WCEventType::SyncData);
}

void WorkoutWatchHelper::stopWorkout()
{
    m_workout->endDate = now();
    m_workout->status = WCWorkout::Stopped;
    syncWorkoutWithEvent(WCEventType::SyncData);
}

void WorkoutWatchHelper::pause()
{
    // Must be noted at the start of the pause, since updateExercise overwrites the index and needs
    // the old step to notice a change.
    m_pausedExerciseStep = static_cast<qint64>(m_workout->currentExercise->index);
    m_workout->status = WCWorkout::Paused;
    m_startPauseDate = now();
    qCDebug(lcWatch, "start pause date:%s", qPrintable(m_startPauseDate.toString(Qt::ISODateWithMs)));
    syncWorkoutWithEvent(WCEventType::SyncData);
}

void WorkoutWatchHelper::resume()
{
    // Only a paused workout has paused seconds to count; a second resume
    // must not count the last pause again.
    const bool wasPaused = m_workout->status == WCWorkout::Paused;
    // No step has index -1, so this marks that no pause is being charged to a step.
    m_pausedExerciseStep = -1;
    m_workout->status = WCWorkout::Running;
    if (wasPaused && m_startPauseDate.isValid()) {
        const QDateTime current = now();
        qCDebug(lcWatch, "resume date:%s", qPrintable(current.toString(Qt::ISODateWithMs)));
        const double paused = secondsBetween(m_startPauseDate, current);
        // Both totals take the same amount, counted from m_startPauseDate. If the step changed
        // during the pause, that date was moved forward, so neither total counts the earlier part
        // here.
        m_workout->pausedTime += paused;
        m_workout->currentExercise->pausedTime += paused;
    }
    syncWorkoutWithEvent(WCEventType::SyncData);
}

void WorkoutWatchHelper::syncWorkoutWithEvent(quint32 eventType)
{
    // Tested before archiving, so no snapshot is encoded when nobody can receive it.
    if (!WatchConnectivityManager::sharedInstance().isReachable())
        return;
    const std::optional<QByteArray> archive = m_workout->archivedData();
    if (!archive) {
        qCWarning(lcWatch, "The workout snapshot could not be archived; nothing sent.");
        return;
    }
    const QVariantMap message{
        {WCMessageHandler::kEventTypeKey, eventType},
        {WCMessageHandler::kObjectKey, *archive},
        {WCMessageHandler::kTimestampKey, now()},
    };
    platform::WatchSession::defaultSession()->sendMessage(
        message, [](const QVariantMap &) {}, [](const platform::Error &) {});
}

void WorkoutWatchHelper::receivedWorkoutEvent(quint32 eventType, const QVariant &timestamp)
{
    if (!platform::Dispatch::isMainThread()) {
        // Holding ourselves keeps the helper alive until the engine has acted.
        const std::shared_ptr<WorkoutWatchHelper> self = shared_from_this();
        // Capturing by reference works only because this call blocks until the lambda has run; the
        // arguments and self stay alive on this stack.
        platform::Dispatch::runOnMainThreadAndWait([&] { self->receivedWorkoutEvent(eventType, timestamp); });
        return;
    }
    if (const std::shared_ptr<WorkoutWatchDelegate> delegate = m_delegate.lock())
        delegate->receivedWatchEvent(eventType, timestamp);
}

void WorkoutWatchHelper::reachabilityDidChange(bool reachable)
{
    if (!reachable)
        return;
    // The task holds the helper weakly, so a pending send does not prolong its life; if it is gone
    // by then, nothing is sent.
    platform::Dispatch::runOnMainThread([weak = weak_from_this()] {
        if (const std::shared_ptr<WorkoutWatchHelper> self = weak.lock())
            self->syncWorkoutWithEvent(WCEventType::SyncData);
    });
}
