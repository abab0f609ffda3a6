#pragma once

#include "platform/app/LocalNotification.h"

#include <QList>

#include <memory>

namespace platform {

// Shows local notifications through the freedesktop notification service
// (org.freedesktop.Notifications on the session bus). When there is no
// session bus or no service, or Qt runs on the offscreen platform (headless
// runs and tests), it shows nothing and reports nothing: a notification the
// user cannot see is not an error, as on a phone where they are not allowed.
// Calls are asynchronous and never block the main thread on the service.
class DesktopNotificationPresenter final : public LocalNotificationPresenter
{
public:
    void present(const LocalNotification &notification) override;
    void withdrawAll() override;

private:
    bool serviceAvailable();

    int m_availability = -1; // unknown until first needed, then 0 or 1
    // Shared with replies still in flight, which may outlive the presenter.
    std::shared_ptr<QList<uint>> m_shownIds = std::make_shared<QList<uint>>();
};

} // namespace platform
