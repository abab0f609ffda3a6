/*
 * Builds the workout's notifications and hands them to the platform's notification centre. The
 * public messages differ only in their text: each goes through presentNotificationWithMessage,
 * which adds the same sound and category before scheduling.
 */
#include "app/services/coaching/LocalNotificationManager.h"

#include "app/services/plan/ExerciseItem.h"
#include "platform/app/LocalNotificationCenter.h"

LocalNotificationManager &LocalNotificationManager::sharedInstance()
{
    // Created on the first call and initialised only once, even if threads race to it.
    static LocalNotificationManager manager;
    return manager;
}

void LocalNotificationManager::presentExerciseCompleteNotificationWithNextExercise(const ExerciseItem *exercise)
{
    // Without a next exercise there is nothing to announce, so nothing is scheduled.
    if (!exercise)
        return;
    // The length goes through 32 bits, as the step's minutes and seconds
    // always have.
    const qint32 length = qint32(exercise->exerciseDurationSeconds());
    // Seconds are padded to two digits and minutes are not: 65 seconds reads 1:05. There is no
    // hours part, so 3700 seconds reads 61:40.
    presentNotificationWithMessage(QStringLiteral("Workout step complete.\nNow %1! (for %2:%3)")
                                       .arg(exercise->exerciseName())
                                       .arg(length / 60)
                                       .arg(length % 60, 2, 10, QLatin1Char('0')));
}

void LocalNotificationManager::presentHalfwayNotification()
{
    presentNotificationWithMessage(QStringLiteral("Halfway there!"));
}

void LocalNotificationManager::presentEncourageNotification()
{
    presentNotificationWithMessage(QStringLiteral("Keep going!"));
}

void LocalNotificationManager::presentWorkoutCompleteNotification()
{
    presentNotificationWithMessage(QStringLiteral("Workout complete!"));
}

void LocalNotificationManager::presentNotificationWithMessage(const QString &message)
{
    // The default-constructed QDateTime is null, so the notification carries no fire time of its
    // own.
    platform::LocalNotificationCenter::shared().scheduleLocalNotification(localNotificationWithFireDate(
        QDateTime(), message, platform::kLocalNotificationDefaultSoundName, kWatchNotificationCategory));
}

platform::LocalNotification LocalNotificationManager::localNotificationWithFireDate(const QDateTime &fireDate,
                                                                                    const QString &alertBody,
                                                                                    const QString &soundName,
                                                                                    const QString &category)
{
    platform::LocalNotification notification;
    notification.fireDate = fireDate;
    notification.alertBody = alertBody;
    notification.soundName = soundName;
    notification.category = category; // every notification here supports categories
    return notification;
}
