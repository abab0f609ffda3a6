/*
 * Turns the server's answer for a route into what the log stores. The caller takes a numbered file
 * before it sends the download and hands it back with the answer; points pass through that file
 * onto the log, which is saved last.
 */
#include "app/services/sync/WorkoutRouteKeeper.h"

#include "app/services/history/DataConvertHelper.h"
#include "app/services/history/LegacyRouteDocument.h"
#include "app/services/history/RouteGPSDataSyncHelper.h"
#include "app/services/history/UserData.h"
#include "app/services/history/UserRouteData.h"
#include "app/services/history/WorkoutLogDBManager.h"
#include "app/services/history/WorkoutLogRecord.h"
#include "platform/foundation/AppFolders.h"

#include <QDir>
#include <QtDebug>

namespace WorkoutRouteKeeper {

RouteFile nextRouteFile(UserData &legacy)
{
    const qint64 number = legacy.getWorkoutRouteNum();
    // Four digits are a minimum: 7 gives route_0007.dat, 12345 gives route_12345.dat.
    const QString name = QString::asprintf("route_%04lld", qint64(number)) + QStringLiteral(".dat");
    return {name, QDir(platform::AppFolders::documents()).filePath(name)};
}

bool hasRoute(const WorkoutLogRecord &log)
{
    return !log.EntityByGpsRoute().value_or(QByteArray()).isEmpty();
}

void keepRoute(const std::shared_ptr<WorkoutLogRecord> &log, const std::optional<QByteArray> &data,
               const RouteFile &file)
{
    const auto payload = data ? RouteGPSDataSyncHelper::payloadFromCloudData(*data) : std::nullopt;
    // Only bytes that are there but do not read stop here; a 404 and an empty answer go on to the
    // run of no points.
    if (data && !data->isEmpty() && !payload) {
        qWarning("WorkoutRouteKeeper: the route of %s does not read here; asked again on the next pass",
                 qPrintable(log->workoutGuid()));
        return;
    }
    if (payload && !payload->isEmpty()) {
        if (!RouteGPSDataSyncHelper::parseGPSDataFromCloudData(*data, file.path))
            return;
        DataConvertHelper::convertRouteData(std::make_shared<UserRouteData>(file.name), log);
    }
    // Asked after the conversion, so a route just converted, or one the log held before a 404, is
    // not replaced by the empty document.
    if (!hasRoute(*log)) {
        qInfo("WorkoutRouteKeeper: the server has no route of %s to give; the run has none",
              qPrintable(log->workoutGuid()));
        log->saveRouteFromGpsEntity(legacyRouteDocumentJson(QString(), {}));
    }
    WorkoutLogDBManager::sharedManager()->saveObject(log);
}

} // namespace WorkoutRouteKeeper
