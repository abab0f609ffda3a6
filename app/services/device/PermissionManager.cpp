#include "app/services/device/PermissionManager.h"

#include "platform/app/LocalNotificationCenter.h"

void PermissionManager::getNotificationPermission()
{
    if (!areAllNotificationPermissionsGranted())
        requestPermissionForNotification();
}

void PermissionManager::requestPermissionForNotification()
{
    platform::LocalNotificationCenter::shared().registerUserNotificationSettings(requestedSettings());
}

bool PermissionManager::areAllNotificationPermissionsGranted()
{
    return platform::LocalNotificationCenter::shared().currentUserNotificationSettings().types
           == kAllNotificationTypes;
}

platform::UserNotificationSettings PermissionManager::requestedSettings()
{
    // The one action opens the app in front; it is offered in the default
    // context, the only one a desktop notification has.
    const platform::NotificationAction view{QStringLiteral("view"), QStringLiteral("View"), true};
    const platform::NotificationCategory category{kWatchNotificationCategory, {view}};
    return platform::UserNotificationSettings{kAllNotificationTypes, {category}};
}
