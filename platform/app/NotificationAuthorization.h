#pragma once

#include "platform/app/LocalNotification.h"
#include "platform/foundation/Error.h"

#include <atomic>
#include <functional>
#include <optional>

namespace platform {

// The user's permission for the app's notifications, as option bits (badge,
// sound, alert: the kUserNotificationType* values). A desktop has nobody to
// ask, so everything is allowed until the user turns notifications off in
// the app's Settings tab; tests refuse by allowing less. Any thread.
class NotificationAuthorization
{
public:
    using Completion = std::function<void(bool granted, std::optional<Error> error)>;

    static NotificationAuthorization &shared();

    // Answers on a worker thread, as the phone's notification centre answers
    // on a queue of its own, never inside the call: granted when every
    // option asked for is allowed. Callers that touch the UI hop to the
    // main thread themselves.
    void requestAuthorizationWithOptions(int options, Completion completion);

    int allowedOptions() const { return m_allowed.load(); }
    void setAllowedOptions(int options) { m_allowed.store(options); }
    int requestCount() const { return m_requests.load(); }

    // Everything allowed again; the count restarts.
    void reset();

    static constexpr int kAllOptions = kUserNotificationTypeBadge | kUserNotificationTypeSound
                                       | kUserNotificationTypeAlert;

private:
    NotificationAuthorization() = default;

    std::atomic<int> m_allowed{kAllOptions};
    std::atomic<int> m_requests{0};
};

} // namespace platform
