/*
 * Picks typed values out of a push payload and formats the device token. Each reader checks the
 * stored type exactly before converting, because QVariant would otherwise turn a number into text
 * without complaint. The readers build on each other: alertText() narrows what alert() finds.
 */
#include "app/program/startup/RemoteNotificationPayload.h"

#include <cmath>

namespace RemoteNotificationPayload {

namespace {
bool isText(const QVariant &value)
{
    return value.metaType() == QMetaType::fromType<QString>();
}
} // namespace

QString type(const QVariantMap &payload)
{
    const QVariant value = payload.value(QStringLiteral("type"));
    return isText(value) ? value.toString() : QString();
}

QVariant alert(const QVariantMap &payload)
{
    const QVariant aps = payload.value(QStringLiteral("aps"));
    if (aps.metaType() != QMetaType::fromType<QVariantMap>())
        return {};
    return aps.toMap().value(QStringLiteral("alert"));
}

std::optional<QString> alertText(const QVariantMap &payload)
{
    const QVariant value = alert(payload);
    // An empty text still counts as an alert; only another type or a missing entry gives nothing.
    if (!isText(value))
        return std::nullopt;
    return value.toString();
}

QString deviceTokenText(const QByteArray &token)
{
    // The bytes 0x0A 0xFF give "0aff".
    return QString::fromLatin1(token.toHex());
}

bool isNumber(const QVariant &value)
{
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    case QMetaType::Double:
    case QMetaType::Float:
        // NaN and the infinities have a floating-point type but are refused here.
        return std::isfinite(value.toDouble());
    default:
        return false;
    }
}

} // namespace RemoteNotificationPayload
