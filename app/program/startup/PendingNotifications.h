#pragma once

// Removal of the notification requests still waiting to be shown (the
// workout's local notifications), at activation and at termination.
// Notifications already shown stay where the desktop put them.
namespace PendingNotifications {

void removeAll();

} // namespace PendingNotifications
