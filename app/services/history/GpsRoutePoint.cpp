#include "app/services/history/GpsRoutePoint.h"

#include "platform/codec/Json.h"

namespace {

bool isNumber(const QVariant &value)
{
    const int type = value.typeId();
    return type == QMetaType::LongLong || type == QMetaType::Double || type == QMetaType::Int;
}

} // namespace

std::optional<QList<GpsRoutePoint>> decodeRouteDocument(const QByteArray &bytes)
{
    const std::optional<QVariant> document = platform::Json::parse(bytes);
    if (!document || document->typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    const QVariant points = document->toMap().value(QStringLiteral("gpsData"));
    if (points.typeId() != QMetaType::QVariantList)
        return std::nullopt; // "gpsData" is required
    QList<GpsRoutePoint> result;
    for (const QVariant &item : points.toList()) {
        if (item.typeId() != QMetaType::QVariantMap)
            return std::nullopt;
        GpsRoutePoint point;
        point.fields = item.toMap();
        for (auto it = point.fields.cbegin(); it != point.fields.cend(); ++it) {
            if (!isNumber(it.value()) && !platform::Json::isNull(it.value()))
                return std::nullopt; // every value of a point is a number
        }
        point.latitude = point.fields.value(QStringLiteral("latitude")).toDouble();
        point.longitude = point.fields.value(QStringLiteral("longitude")).toDouble();
        point.gpsStatus = point.fields.value(QStringLiteral("gpsStatus")).toInt();
        result.append(point);
    }
    return result;
}
