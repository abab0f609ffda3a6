#pragma once

#include "platform/app/LocalNotification.h"

#include <QString>

// The notification permission the workout screen asks for: badge, sound and
// alert, with the category whose "View" action the watch's notifications
// carry. Main thread only.
class PermissionManager
{
public:
    // The category registered with the permission request, whose "View"
    // action the workout's notifications carry.
    static inline const QString kWatchNotificationCategory =
        QStringLiteral("WatchNotificationCategoryWithViewAction");

    // Badge, sound and alert together.
    static constexpr int kAllNotificationTypes = platform::kUserNotificationTypeBadge
                                                 | platform::kUserNotificationTypeSound
                                                 | platform::kUserNotificationTypeAlert;

    // Asks for the permission unless every type is already granted.
    void getNotificationPermission();
    void requestPermissionForNotification();

    // Whether the current settings carry exactly the three types.
    static bool areAllNotificationPermissionsGranted();

    // The settings registered by requestPermissionForNotification.
    static platform::UserNotificationSettings requestedSettings();
};
