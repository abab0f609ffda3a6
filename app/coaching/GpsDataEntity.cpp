/*
 * Converts a GPS track between JSON bytes and shared point objects. Reading is all or nothing for
 * the points: one bad entry gives null for the whole document, while an unusable name is just left
 * unset. Writing puts out the same two keys, "gpsName" and "gpsData".
 */
#include "app/coaching/GpsDataEntity.h"

#include "platform/codec/Json.h"

std::shared_ptr<GpsDataEntity> GpsDataEntity::initWithData(const QByteArray &data)
{
    const std::optional<QVariant> document = platform::Json::parse(data);
    if (!document || document->typeId() != QMetaType::QVariantMap)
        return nullptr;
    const QVariantMap object = document->toMap();
    const QVariant points = object.value(QStringLiteral("gpsData"));
    // A missing key gives an invalid QVariant and fails here too; an empty list passes and gives
    // an entity without points.
    if (points.typeId() != QMetaType::QVariantList)
        return nullptr; // "gpsData" is required

    auto entity = std::make_shared<GpsDataEntity>();
    const QVariant name = object.value(QStringLiteral("gpsName"));
    // A name that is not text is no name; the log store reads such a
    // document too, so it is not refused here.
    if (name.typeId() == QMetaType::QString)
        entity->gpsName = name.toString();
    for (const QVariant &item : points.toList()) {
        // Skipping a bad entry would leave an unnoticed gap in the track, so the whole track is
        // refused.
        if (item.typeId() != QMetaType::QVariantMap)
            return nullptr;
        std::optional<GpsPointEntity> point = GpsPointEntity::fromJSONObject(item.toMap());
        if (!point)
            return nullptr;
        entity->gpsData.append(std::make_shared<GpsPointEntity>(*point));
    }
    return entity;
}

std::optional<QByteArray> GpsDataEntity::toJSONData() const
{
    QVariantList points;
    points.reserve(gpsData.size());
    // Null entries are skipped, so the written list can be shorter than gpsData.
    for (const auto &point : gpsData) {
        if (point)
            points.append(point->toJSONObject());
    }
    QVariantMap object;
    if (gpsName)
        object.insert(QStringLiteral("gpsName"), *gpsName);
    // Written even when empty, because initWithData refuses a document without it.
    object.insert(QStringLiteral("gpsData"), points);
    return platform::Json::serialize(object);
}
