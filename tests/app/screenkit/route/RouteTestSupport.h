#pragma once

#include "app/services/coaching/GPSRoute.h"
#include "app/services/history/GpsDataEntity.h"
#include "app/screenkit/route/GPSRouteGenerator.h"
#include "platform/foundation/Bundle.h"

#include <QFile>
#include <QImage>
#include <QList>

#include <cmath>
#include <memory>

namespace route_test {

constexpr double kStart = 1'700'000'000.0;

// A point `seconds` into the workout, one step north-east per second.
inline std::shared_ptr<GpsPointEntity> pointAt(double seconds)
{
    auto point = std::make_shared<GpsPointEntity>();
    point->timeStamp = kStart + seconds;
    point->latitude = 52.36 + seconds * 1e-4;
    point->longitude = 4.87 + seconds * 1e-4;
    return point;
}

inline GPSRouteGenerator::PointList pointsAt(const QList<double> &seconds)
{
    GPSRouteGenerator::PointList points;
    for (double s : seconds)
        points.append(pointAt(s));
    return points;
}

inline GpsPauseEvent pauseAt(double seconds) { return {true, kStart + seconds}; }
inline GpsPauseEvent resumeAt(double seconds) { return {false, kStart + seconds}; }

// The workout second a fix of pointAt() was taken at.
inline double secondsOf(double latitude) { return std::round((latitude - 52.36) / 1e-4); }

// The 2,160 fixes of the packaged replay route, one a second, with the
// workout paused from `pauseFrom` to `pauseTo` seconds.
inline std::shared_ptr<GPSRouteGenerator> replayRoute(double pauseFrom, double pauseTo)
{
    QFile file(platform::Bundle::main().pathForResource(QStringLiteral("ifs_good"), QStringLiteral("json")));
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    auto document = GpsDataEntity::initWithData(file.readAll());
    if (!document)
        return nullptr;
    for (const auto &point : document->gpsData)
        point->timeStamp = kStart + point->timeOffset.value_or(0);
    return GPSRouteGenerator::initWithPoints(document->gpsData, {pauseAt(pauseFrom), resumeAt(pauseTo)});
}

inline QColor pixelAt(const QImage &image, QPointF at)
{
    const double scale = image.devicePixelRatio();
    return image.pixelColor(int(std::floor(at.x() * scale)), int(std::floor(at.y() * scale)));
}

} // namespace route_test
