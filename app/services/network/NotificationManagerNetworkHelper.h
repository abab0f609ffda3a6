#pragma once

#include "app/services/network/NetworkHelperBase.h"

#include <QDateTime>

// The push service's client: registers and unregisters the device's push
// token and reports the date of the user's last completed workout (so the
// service can time its reminders). Every request is a POST to the mobile API.
class NotificationManagerNetworkHelper : public NetworkHelperBase
{
public:
    // "lastUpdateTime" is the date's whole seconds since 1970, truncated
    // toward zero. The answer and any failure are ignored.
    void updateLastCompleteWorkoutDate(const QDateTime &date);
    // Sends nothing at all for an empty token.
    void registerRemoteNotificationWithToken(const QString &token, SuccessBlock success = nullptr,
                                             FailureBlock failure = nullptr);
    void unregisterIosForApp(const QString &token, SuccessBlock success, FailureBlock failure);
};
