#include "platform/app/NotificationAuthorization.h"

#include <QThreadPool>

namespace platform {

NotificationAuthorization &NotificationAuthorization::shared()
{
    static NotificationAuthorization instance;
    return instance;
}

void NotificationAuthorization::requestAuthorizationWithOptions(int options, Completion completion)
{
    ++m_requests;
    // Decided now, answered later: a change of the allowed options after
    // the question does not alter its answer.
    const bool granted = (options & ~allowedOptions()) == 0;
    QThreadPool::globalInstance()->start([granted, completion = std::move(completion)] {
        if (completion)
            completion(granted, std::nullopt);
    });
}

void NotificationAuthorization::reset()
{
    m_allowed.store(kAllOptions);
    m_requests.store(0);
}

} // namespace platform
