/*
 * Plays push registration and delivery in memory, with one shared object holding the handlers, the
 * token and the records. Registration queues its answer for the main thread, while a delivered
 * push reaches its handler inside the call. Both remember the generation they started in, so
 * whatever finishes after a reset leaves the records alone.
 */
#include "platform/app/RemoteNotifications.h"

#include "platform/dispatch/Dispatch.h"

namespace platform {

RemoteNotifications &RemoteNotifications::shared()
{
    static RemoteNotifications instance;
    return instance;
}

void RemoteNotifications::setHandlers(RemoteNotificationHandlers handlers)
{
    m_handlers = std::move(handlers);
}

void RemoteNotifications::registerForRemoteNotifications()
{
    ++m_requests;
    // As on a phone the answer comes later, so a caller may register from
    // inside its own set-up without being re-entered.
    const std::optional<QByteArray> token = m_token;
    const quint64 generation = m_generation;
    Dispatch::runOnMainThread([this, token, generation] {
        if (generation != m_generation)
            return;
        // Set before the handlers run, so a handler that asks finds the new state; a failure also
        // clears an earlier success.
        m_registered = token.has_value();
        if (token) {
            if (m_handlers.didRegister)
                m_handlers.didRegister(*token);
        } else if (m_handlers.didFailToRegister) {
            m_handlers.didFailToRegister(Error::make(kRemoteNotificationErrorDomain, kRemoteNotificationsUnsupported,
                                                     QStringLiteral("remote notifications are not supported")));
        }
    });
}

void RemoteNotifications::deliverRemoteNotification(const QVariantMap &payload)
{
    if (!m_handlers.didReceive)
        return;
    const quint64 generation = m_generation;
    m_handlers.didReceive(payload, [this, generation](BackgroundFetchResult result) {
        if (generation == m_generation)
            m_lastFetchResult = result;
    });
}

void RemoteNotifications::reset()
{
    // Counts up instead of returning to 0: an answer queued at generation 0 then finds 1 and is
    // dropped.
    ++m_generation;
    m_handlers = {};
    m_token.reset();
    m_launchPayload.reset();
    m_lastFetchResult.reset();
    m_registered = false;
    m_requests = 0;
}

} // namespace platform
