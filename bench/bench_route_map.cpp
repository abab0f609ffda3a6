// What drawing a route on the map costs against the bare lines.
//
// The route is the packaged replay route (2,160 fixes, one a second) with
// a pause from second 900 to 1100, drawn as the statistics screen draws it:
// a 320 x 320 map fitted to the route with a sixth free at each side, the
// two solid stretches and the dotted pause through the route generator's
// renderers, the start and end pins, the plain background. Each iteration
// paints the map into a QImage of its size, then paints the baseline into
// another: the background fill and one bare QPainter polyline through the
// same 2,160 points in view coordinates, with the same pen (3 points, the
// trainer's colour, round joins, antialiased). The counters give the
// process CPU time of each per paint and "ratio", map over baseline,
// measured in the same run.

#include "app/services/history/GpsDataEntity.h"
#include "app/services/coaching/TrainerManager.h"
#include "app/screenkit/route/GPSRouteGenerator.h"
#include "platform/foundation/Bundle.h"
#include "platform/map/MapView.h"

#include "bench/BenchSupport.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <ctime>

namespace {

constexpr double kStart = 1'700'000'000.0;

double processCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

std::shared_ptr<GPSRouteGenerator> replayRoute()
{
    QFile file(platform::Bundle::main().pathForResource(QStringLiteral("ifs_good"), QStringLiteral("json")));
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    auto document = GpsDataEntity::initWithData(file.readAll());
    if (!document || document->gpsData.size() != 2160)
        return nullptr;
    for (const auto &point : document->gpsData)
        point->timeStamp = kStart + point->timeOffset.value_or(0);
    return GPSRouteGenerator::initWithPoints(document->gpsData, {{true, kStart + 900}, {false, kStart + 1100}});
}

void BM_RouteMapVersusBareLines(benchmark::State &state)
{
    const auto generator = replayRoute();
    if (!generator) {
        state.SkipWithError("the replay route did not load");
        return;
    }
    platform::map::MapView map;
    map.resize(320, 320);
    map.setDelegate(generator.get());
    map.setVisibleMapRect(generator->boundRectForCurrentRoute(), {320 / 6.0, 320 / 6.0, 320 / 6.0, 320 / 6.0}, false);
    for (const auto &polyline : generator->polylinesForCurrentRoute())
        map.addOverlay(polyline);
    for (const auto &pin : generator->annotationsForCurrentRoute())
        map.addAnnotation(pin);

    QPolygonF bare;
    for (const auto &point : generator->points())
        bare.append(map.convertCoordinateToPoint({point->latitude.value_or(0), point->longitude.value_or(0)}));
    const QPen pen(TrainerManager::sharedManager().currentTrainer()->navHeaderBackgroundColor(), 3.0, Qt::SolidLine,
                   Qt::FlatCap, Qt::RoundJoin);

    QImage mapImage(map.size(), QImage::Format_ARGB32_Premultiplied);
    QImage bareImage(map.size(), QImage::Format_ARGB32_Premultiplied);
    double mapCpu = 0;
    double bareCpu = 0;
    for (auto _ : state) {
        const double t0 = processCpuSeconds();
        map.render(&mapImage);
        const double t1 = processCpuSeconds();
        {
            QPainter painter(&bareImage);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.fillRect(bareImage.rect(), map.backgroundColor());
            painter.setPen(pen);
            painter.drawPolyline(bare);
        }
        const double t2 = processCpuSeconds();
        benchmark::DoNotOptimize(mapImage.constBits());
        benchmark::DoNotOptimize(bareImage.constBits());
        mapCpu += t1 - t0;
        bareCpu += t2 - t1;
    }
    map.setDelegate(nullptr);
    const double paints = double(state.iterations());
    state.counters["map_us"] = mapCpu / paints * 1e6;
    state.counters["bare_us"] = bareCpu / paints * 1e6;
    state.counters["ratio"] = bareCpu > 0 ? mapCpu / bareCpu : 0;
}
BENCHMARK(BM_RouteMapVersusBareLines)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    const kova::bench::TemporaryHome home;
    if (!home.isValid())
        return 2;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("kova"));
    return kova::bench::runBenchmarks(argc, argv);
}
