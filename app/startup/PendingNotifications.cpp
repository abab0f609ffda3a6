/*
 * Runs the installed remover if there is one, else cancels through the shared local notification
 * centre.
 */
#include "app/startup/PendingNotifications.h"

#include "platform/app/LocalNotificationCenter.h"

namespace PendingNotifications {

namespace {

// Built on first use, so a remover can be set at any point of startup.
std::function<void()> &installedRemover()
{
    static std::function<void()> remover;
    return remover;
}

} // namespace

void removeAll()
{
    if (const auto &remover = installedRemover()) {
        remover();
        return;
    }
    platform::LocalNotificationCenter::shared().cancelAllLocalNotifications();
}

void setRemover(std::function<void()> remover)
{
    installedRemover() = std::move(remover);
}

} // namespace PendingNotifications
