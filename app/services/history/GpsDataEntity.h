#pragma once

#include "app/services/history/GpsPointEntity.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

// The route document of one workout, stored by the log store as UTF-8 JSON:
// {"gpsName": text (optional), "gpsData": [point, ...]}.
class GpsDataEntity
{
public:
    std::optional<QString> gpsName;
    QList<std::shared_ptr<GpsPointEntity>> gpsData;

    // nullptr when the bytes are not a JSON object with a "gpsData" array of
    // point objects whose values are numbers (or null). A "gpsName" that is
    // not text reads as no name.
    static std::shared_ptr<GpsDataEntity> initWithData(const QByteArray &data);
    // Compact JSON; nullopt when a value has no JSON form (NaN, infinity).
    std::optional<QByteArray> toJSONData() const;
};
