/*
 * Forwards to the shared notification center, the single place where pending requests are dropped.
 */
#include "app/program/startup/PendingNotifications.h"

#include "platform/app/LocalNotificationCenter.h"

namespace PendingNotifications {

void removeAll()
{
    platform::LocalNotificationCenter::shared().removeAllPendingNotificationRequests();
}

} // namespace PendingNotifications
