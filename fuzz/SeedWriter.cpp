// Writes the seed corpora of the fuzz targets with the app's own writers:
//   fuzz_seed_writer <corpus folder>
#include "FuzzSupport.h"

#include "app/services/history/RouteGPSDataSyncHelper.h"
#include "app/services/history/UserRouteData.h"
#include "platform/foundation/AppFolders.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

#include <cstdio>

namespace {

// Creates the folder with any missing parents first, since opening a file does not. A short write
// counts as failure.
bool writeSeed(const QString &folder, const QString &name, const QByteArray &bytes)
{
    QDir().mkpath(folder);
    QFile file(folder + "/" + name);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// Lets the app's writer produce the file in its own data folder and returns the bytes, or an empty
// array when the file cannot be read back. The home must already be temporary when this is called.
QByteArray routeFile(const QString &name, bool version1, int points)
{
    UserRouteData route(name);
    route.reset();
    for (int i = 0; i < points; ++i) {
        RouteLocation location = RouteLocation::fromCoordinate(52.5 + i * 0.001, 13.4 - i * 0.001);
        location.timestamp = 1'700'000'000 + i * 5;
        // The first point carries a negative accuracy, so the seeds hold that case beside ordinary
        // values.
        location.horizontalAccuracy = i == 0 ? -1 : 4.5;
        location.speed = 3.2;
        location.course = i * 10.0;
        // The overload chosen decides the record version: passing a type with the location gives
        // version 1. There the third point gets -100, a negative type among the 2s.
        if (version1)
            route.appendLocation(location, qint8(i == 2 ? -100 : 2));
        else
            route.appendLocation(location);
    }
    // The update has to be ended before the file is opened again for reading.
    route.endUpdate();
    QFile file(route.fileName());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    // Comes before the first routeFile call, which would otherwise write into the user's own
    // folders.
    kova::fuzz::useTemporaryAppData();
    const QString corpus = QString::fromLocal8Bit(argv[1]);
    bool ok = true;

    // Keyed archives: plain values, and records nested in arrays.
    const QString archives = corpus + "/fuzz_keyed_unarchiver";
    const QVariantMap plain{{"text", "hello"}, {"number", 42}, {"real", 2.5}, {"flag", true},
                            {"date", QDateTime::fromMSecsSinceEpoch(1'700'000'000'000, Qt::UTC)},
                            {"data", QByteArray("\x01\x02", 2)}, {"list", QVariantList{1, "two"}}};
    // The combined assignment still evaluates its right side after a failure, so one bad seed does
    // not stop the others; it only turns the exit code to 1.
    ok &= writeSeed(archives, "plain", platform::KeyedArchiver::archivedData(plain).value_or(QByteArray()));
    auto child = std::make_shared<kova::fuzz::FuzzRecord>();
    child->index = 3;
    child->text = "child";
    auto record = std::make_shared<kova::fuzz::FuzzRecord>();
    record->index = 27;
    record->flag = true;
    record->value = 1.5f;
    record->text = "record";
    // The same child appears twice, so the archive has two references to one object.
    record->children = QVariantList{QVariant::fromValue(platform::ArchivableObjectPtr(child)),
                                    QVariant::fromValue(platform::ArchivableObjectPtr(child))};
    platform::KeyedArchiver archiver;
    archiver.encodeObject(record, "record");
    // The keys from here on are those the fuzz target asks for, and the record sits both directly
    // under its own key and inside the root array.
    archiver.encodeObject(QVariantList{QVariant::fromValue(platform::ArchivableObjectPtr(record))}, "root");
    archiver.encodeInt(-7, "number");
    archiver.encodeBool(true, "flag");
    ok &= writeSeed(archives, "records", archiver.finishEncoding().value_or(QByteArray()));

    // Route point files of both versions.
    const QString routes = corpus + "/fuzz_route_point_file";
    const QByteArray version0 = routeFile("seed0.dat", false, 3);
    // Six points, so the loop reaches the third one with its negative type.
    const QByteArray version1 = routeFile("seed1.dat", true, 6);
    ok &= writeSeed(routes, "version0", version0);
    ok &= writeSeed(routes, "version1", version1);

    // Containers around them, and a bare file.
    const QString containers = corpus + "/fuzz_route_sync_container";
    ok &= writeSeed(containers, "container0", RouteGPSDataSyncHelper::composeGPSSyncData(version0).value_or(QByteArray()));
    ok &= writeSeed(containers, "container1", RouteGPSDataSyncHelper::composeGPSSyncData(version1).value_or(QByteArray()));
    // Version 1 bytes without a container around them, so the corpus also has an input that
    // composeGPSSyncData did not produce.
    ok &= writeSeed(containers, "bare", version1);

    return ok ? 0 : 1;
}
