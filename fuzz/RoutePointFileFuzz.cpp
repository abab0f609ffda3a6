// Route point files come back from the web service: every byte is outside
// input to the version detection and the record reader.
#include "FuzzSupport.h"

#include "app/services/history/UserRouteData.h"
#include "platform/foundation/AppFolders.h"

#include <QFile>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    kova::fuzz::useTemporaryAppData();
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));

    (void)UserRouteData::versionOfGPSData(bytes);
    for (quint32 version : {0u, 1u})
        (void)RouteGPSPoint::fromData(bytes.left(RouteGPSPoint::binarySizeOfGPSPointForVersion(version)), version);

    const QString name = QStringLiteral("route_fuzz.dat");
    QFile file(platform::AppFolders::documents() + "/" + name);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        return 0;
    file.close();

    UserRouteData route(name);
    const qint64 count = route.countLocations();
    const QList<RouteGPSPoint> points = route.routePoints();
    if (points.size() > count)
        __builtin_trap();
    (void)route.toArray();
    (void)route.routeDistance();
    return 0;
}
