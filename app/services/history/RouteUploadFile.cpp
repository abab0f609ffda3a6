#include "app/services/history/RouteUploadFile.h"

#include "app/services/history/RouteGPSDataSyncHelper.h"
#include "app/services/history/UserRouteData.h"
#include "platform/foundation/AppFolders.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <cmath>

namespace {

QString fileName(double workoutStartTime)
{
    return QString::number(workoutStartTime, 'f', QLocale::FloatingPointShortest);
}

double number(const GpsRoutePoint &point, const char *key)
{
    return point.fields.value(QLatin1String(key)).toDouble();   // missing or null: 0
}

RouteLocation locationOf(const GpsRoutePoint &point)
{
    RouteLocation location = RouteLocation::fromCoordinate(point.latitude, point.longitude);
    location.timestamp = number(point, "timeStamp");
    location.horizontalAccuracy = number(point, "horizontalAccuracy");
    location.course = number(point, "course");
    location.speed = number(point, "speed");
    return location;
}

// The point's exercise type as one signed byte, as the record keeps it.
qint8 exerciseTypeOf(const GpsRoutePoint &point)
{
    const double type = number(point, "exerciseType");
    if (!std::isfinite(type) || std::abs(type) > 1e15)
        return 0;
    return qint8(quint8(qint64(type) & 0xFF));
}

} // namespace

QString RouteUploadFile::filePathWithWorkoutStartTime(double workoutStartTime)
{
    const QString documents = platform::AppFolders::documents();
    if (documents.isEmpty() || !std::isfinite(workoutStartTime))
        return {};
    const QString path = documents + QLatin1Char('/') + fileName(workoutStartTime);
    if (QFileInfo::exists(path))
        platform::FileProtection::protect(path);
    return path;
}

bool RouteUploadFile::compose(double workoutStartTime, const QList<GpsRoutePoint> &route)
{
    const QString path = filePathWithWorkoutStartTime(workoutStartTime);
    if (path.isEmpty() || (QFileInfo::exists(path) && !QFile::remove(path)))
        return false;
    // The records are the ones the route file writer appends, built in
    // memory: the file is written once, with the container, instead of a
    // write and a flush per point.
    QByteArray records;
    records.reserve(route.size() * 32);
    for (const GpsRoutePoint &point : route)
        records += UserRouteData::version1Record(locationOf(point), exerciseTypeOf(point), records.size());
    const auto container = records.isEmpty() ? std::nullopt : RouteGPSDataSyncHelper::composeGPSSyncData(records);
    // A scratch file, rebuilt from the log by every upload and read back at
    // once: written in place, without the flush to disk of an atomic write.
    return platform::FileProtection::writeFile(path, container.value_or(QByteArray()),
                                               platform::FileProtection::Write::InPlace);
}
