#pragma once

#include <functional>

// Removal of the notification requests still waiting to be shown (the
// workout's local notifications), at activation and at termination. By
// default the platform's local notification centre drops them (and
// withdraws what it has shown); a notification centre with an authorization
// of its own may install its removal here.
namespace PendingNotifications {

void removeAll();

// nullptr restores the default.
void setRemover(std::function<void()> remover);

} // namespace PendingNotifications
