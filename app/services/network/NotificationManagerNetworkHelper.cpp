/*
 * Builds the parameters of the push service's requests and posts them through the base class, each
 * to a path read from AppSettings. No headers are passed, so the authorization is whatever the
 * base class adds for that URL.
 */
#include "app/services/network/NotificationManagerNetworkHelper.h"

#include "app/base/AppSettings.h"
#include "app/services/Global.h"
#include "app/services/device/DeviceIdentifier.h"

#include "platform/foundation/Bundle.h"

void NotificationManagerNetworkHelper::updateLastCompleteWorkoutDate(const QDateTime &date)
{
    // Integer division truncates toward zero, also before 1970.
    const qint64 seconds = date.toMSecsSinceEpoch() / 1000;
    // The time travels as text, unlike apiVersion: 1999 ms becomes "1" and -1999 ms becomes "-1",
    // where rounding down would give "-2".
    QVariantMap parameters{
        {QStringLiteral("deviceOS"), QStringLiteral("IOS")},
        {QStringLiteral("apiVersion"), 3},
        {QStringLiteral("appName"), Global::appName()},
        {QStringLiteral("lastUpdateTime"), QString::number(seconds)},
    };
    // Without an identifier the key is left out altogether instead of being sent empty.
    if (const QString device = DeviceIdentifier::identifierForVendor(); !device.isEmpty())
        parameters.insert(QStringLiteral("deviceToken"), device);
    sendPostRequestByPath(AppSettings::stringValue(AppSettings::kLastWorkoutUpdatePath), {}, parameters,
                          nullptr, nullptr);
}

void NotificationManagerNetworkHelper::registerRemoteNotificationWithToken(const QString &token,
                                                                           SuccessBlock success,
                                                                           FailureBlock failure)
{
    // Neither block runs in this case, so a caller must not wait for one of them to learn the
    // outcome.
    if (token.isEmpty())
        return;
    const QVariantMap parameters{
        {QStringLiteral("appVersion"), platform::Bundle::main().shortVersion()},
        {QStringLiteral("token"), token},
        {QStringLiteral("appName"), Global::appName()},
    };
    sendPostRequestByPath(AppSettings::stringValue(AppSettings::kPushRegisterPath), {}, parameters,
                          std::move(success), std::move(failure));
}

void NotificationManagerNetworkHelper::unregisterIosForApp(const QString &token, SuccessBlock success,
                                                           FailureBlock failure)
{
    // The token goes out as "registrationId" here but as "token" when registering; the two keys
    // are not interchangeable.
    sendPostRequestByPath(AppSettings::stringValue(AppSettings::kPushUnregisterPath), {},
                          {{QStringLiteral("registrationId"), token}}, std::move(success),
                          std::move(failure));
}
