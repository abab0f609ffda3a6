/*
 * Starts the workout audio when the app leaves the front, withdraws notifications when it returns
 * during a running workout, and remembers an unfinished workout's uuid in the user defaults. The
 * uuid is saved and removed by static calls and checked against the log store when read back, so a
 * caller never gets one whose log the store cannot find.
 */
#include "app/services/coaching/WorkoutRunBackgroundHelper.h"

#include "app/services/WorkoutAudioControl.h"
#include "app/services/coaching/AudioController.h"
#include "app/services/coaching/WorkoutRunHelper.h"
#include "app/services/history/WorkoutLogDBManager.h"
#include "app/services/history/WorkoutLogRecord.h"
#include "app/services/AppContext.h"
#include "platform/app/LocalNotificationCenter.h"
#include "platform/foundation/UserDefaults.h"

namespace {
// Must equal the status value that the run engine writes to the log when a workout starts.
constexpr qint32 kLogStarted = 1;
}

void WorkoutRunBackgroundHelper::swichToBackground()
{
    if (const auto audio = AppContext::shared().audCtrl())
        audio->starPlayWorkoutAudio();
}

void WorkoutRunBackgroundHelper::swichToFrontground()
{
    // Notifications are left alone unless a step is open, unpaused and its log marked started.
    const auto &engine = m_runHelper;
    if (!engine || engine->isPaused() || engine->currentStep() == 0 || !engine->workoutLog()
        || engine->workoutLog()->workoutStatus() != kLogStarted)
        return;
    engine->removeGPSRouteEndTime();
    m_pendingNotificaitons.clear();
    platform::LocalNotificationCenter::shared().cancelAllLocalNotifications();
}

void WorkoutRunBackgroundHelper::saveCurrentWorkoutByUuid(const QString &uuid)
{
    auto &defaults = platform::UserDefaults::standard();
    defaults.setObject(uuid, kCurrentWorkoutUuidKey);
    defaults.synchronize();
}

void WorkoutRunBackgroundHelper::removeCurrentWorkout()
{
    auto &defaults = platform::UserDefaults::standard();
    defaults.removeObjectForKey(kCurrentWorkoutUuidKey);
    defaults.synchronize();
}

QString WorkoutRunBackgroundHelper::getLastUnCompletedWorkout() const
{
    const QString uuid = platform::UserDefaults::standard().stringForKey(kCurrentWorkoutUuidKey);
    if (uuid.isNull())
        return QString();
    // A missing store is treated like a missing log: the key is forgotten as well.
    const auto manager = WorkoutLogDBManager::sharedManager();
    if (!manager || !manager->workoutLogsByWorkoutByUuid(uuid)) {
        removeCurrentWorkout();
        return QString();
    }
    return uuid;
}
