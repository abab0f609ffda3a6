#pragma once

#include "platform/foundation/Error.h"

#include <QByteArray>
#include <QVariantMap>

#include <functional>
#include <optional>

namespace platform {

// What the receiver of a push reports back when it has dealt with it.
enum class BackgroundFetchResult { NewData, NoData, Failed };

// The error domain of push registration.
inline const QString kRemoteNotificationErrorDomain = QStringLiteral("RemoteNotificationErrorDomain");
// A desktop has no push service to hand out a device token.
inline constexpr int kRemoteNotificationsUnsupported = 3010;

// The app's side of the push service, as the application delegate sees it.
struct RemoteNotificationHandlers
{
    std::function<void(const QByteArray &deviceToken)> didRegister;
    std::function<void(const Error &error)> didFailToRegister;
    std::function<void(const QVariantMap &payload, std::function<void(BackgroundFetchResult)> completion)>
        didReceive;
};

// Stand-in of the platform's push service. Registration answers on a later
// turn of the main thread's event loop, never inside the call: with the
// device token, or with an error. A desktop has no push service, so by
// default registration fails (kRemoteNotificationsUnsupported); tests play
// the service: they inject the token registration hands out, deliver
// pushes, and set the push that launched the app. Main thread only.
class RemoteNotifications
{
public:
    static RemoteNotifications &shared();

    // Replaces the receiver of every later answer and push; empty handlers
    // drop them.
    void setHandlers(RemoteNotificationHandlers handlers);

    void registerForRemoteNotifications();
    // Whether the last registration was answered with a token.
    bool isRegisteredForRemoteNotifications() const { return m_registered; }
    int registrationRequestCount() const { return m_requests; }

    // The push the app was launched from, if any (the launch options'
    // remote notification).
    std::optional<QVariantMap> launchRemoteNotification() const { return m_launchPayload; }

    // --- The push service's part, played by tests ---

    // The token later registrations hand out; nullopt: registration fails
    // as on the desktop.
    void setDeviceToken(std::optional<QByteArray> token) { m_token = std::move(token); }
    // A push arrives: the receiver gets it now, with a completion that
    // records its answer in lastFetchResult().
    void deliverRemoteNotification(const QVariantMap &payload);
    std::optional<BackgroundFetchResult> lastFetchResult() const { return m_lastFetchResult; }
    void setLaunchRemoteNotification(std::optional<QVariantMap> payload) { m_launchPayload = std::move(payload); }

    // Back to a desktop with no service, no handlers and no records.
    void reset();

private:
    RemoteNotifications() = default;

    RemoteNotificationHandlers m_handlers;
    std::optional<QByteArray> m_token;
    std::optional<QVariantMap> m_launchPayload;
    std::optional<BackgroundFetchResult> m_lastFetchResult;
    bool m_registered = false;
    int m_requests = 0;
    // Answers of a registration made before a reset() are dropped.
    quint64 m_generation = 0;
};

} // namespace platform
