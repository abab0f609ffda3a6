#pragma once

#include <QDateTime>
#include <QString>

#include "app/services/device/PermissionManager.h"
#include "platform/app/LocalNotification.h"

class ExerciseItem;

// Tells the user of step changes, the halfway point, encouragement and the
// end of a workout while the app is out of sight. Every notification is
// delivered at once, with the default sound, in the category that carries
// the watch's "View" action. Main thread only.
class LocalNotificationManager
{
public:
    // The category registered with the notification permission request.
    static inline const QString &kWatchNotificationCategory = PermissionManager::kWatchNotificationCategory;

    static LocalNotificationManager &sharedInstance();

    // "Workout step complete.\nNow WALK! (for 1:30)" for the step that has
    // just become current; nothing for a missing step.
    void presentExerciseCompleteNotificationWithNextExercise(const ExerciseItem *exercise);
    void presentHalfwayNotification();
    void presentEncourageNotification();
    void presentWorkoutCompleteNotification();

    void presentNotificationWithMessage(const QString &message);
    // An invalid date means "deliver at once".
    static platform::LocalNotification localNotificationWithFireDate(const QDateTime &fireDate,
                                                                     const QString &alertBody,
                                                                     const QString &soundName,
                                                                     const QString &category);

private:
    LocalNotificationManager() = default;
};
