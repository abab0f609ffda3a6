// What smoothing a runner's fixes costs the location manager per fix.
//
// Each iteration hands the same 1,800 noisy fixes of a half-hour run (one a
// second) to a location manager one at a time, as the positioning source
// does, once with the activity type fitness (every fix through the filter)
// and once with the activity type other (the fix passed on as it came). The
// reported time is the smoothed pass; the counter "ratio" is smoothed over
// unsmoothed time, measured in the same run so the machine's speed cancels
// out. Both are the thread's CPU time: on a shared machine the wall time
// also counts the slices other programs get meanwhile. (A core shared with
// a busy neighbour still slows both passes, the unsmoothed one more: run
// the program a few times and compare runs of like speed.)
//
// The second pair hands the same fixes to the manager the way real ones
// arrive: as a positioning source's update, which the manager converts into
// a Location before it smooths and delivers it. Its ratio is what a runner's
// fixes cost; the first pair isolates the filter.

#include "platform/location/LocationManager.h"

#include "bench/BenchSupport.h"
#include "tests/support/ScriptedPositionSource.h"

#include <benchmark/benchmark.h>

#include <QDateTime>
#include <QGeoCoordinate>
#include <QGeoPositionInfo>

#include <cmath>
#include <ctime>
#include <random>
#include <vector>

namespace {

class SummingDelegate : public platform::LocationManagerDelegate
{
public:
    void didUpdateLocations(platform::LocationManager &, const QList<platform::Location> &locations) override
    {
        for (const platform::Location &location : locations)
            sum += location.latitude + location.longitude;
    }
    double sum = 0;
};

std::vector<QList<platform::Location>> noisyRun(int count)
{
    std::mt19937_64 random(7);
    std::normal_distribution<double> metres(0.0, 5.0);
    constexpr double kDegreesPerMetre = 1 / 111'250.0;
    std::vector<QList<platform::Location>> fixes;
    fixes.reserve(count);
    for (int i = 0; i < count; ++i) {
        platform::Location fix;
        fix.latitude = 52.0 + (2.8 * i + metres(random)) * kDegreesPerMetre;
        fix.longitude = 5.0 + metres(random) * kDegreesPerMetre / std::cos(52.0 * M_PI / 180);
        fix.horizontalAccuracy = 5;
        fix.speed = -1;
        fix.course = -1;
        fix.timestamp = 1'700'000'000.0 + i;
        fixes.push_back({fix});
    }
    return fixes;
}

double threadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// CPU seconds to deliver every fix once through a new manager of `type`.
double deliverAll(platform::ActivityType type, const std::vector<QList<platform::Location>> &fixes, double &sink)
{
    SummingDelegate delegate;
    platform::LocationManager manager;
    manager.setActivityType(type);
    manager.setDelegate(&delegate);
    const double start = threadCpuSeconds();
    for (const QList<platform::Location> &batch : fixes)
        manager.deliverLocations(batch);
    const double end = threadCpuSeconds();
    manager.setDelegate(nullptr);
    sink += delegate.sum;
    return end - start;
}

// Runs one smoothed and one plain pass of the same input per iteration and
// reports the smoothed time, the ratio and the cost per fix of each.
template<typename Input, typename Pass>
void compareSmoothedWithPlain(benchmark::State &state, const std::vector<Input> &input, Pass pass)
{
    double smoothedTotal = 0;
    double plainTotal = 0;
    double sink = 0;
    for (auto _ : state) {
        const double smoothed = pass(platform::ActivityType::fitness, input, sink);
        plainTotal += pass(platform::ActivityType::other, input, sink);
        smoothedTotal += smoothed;
        state.SetIterationTime(smoothed);
    }
    benchmark::DoNotOptimize(sink);
    const double perFix = 1e9 / double(state.iterations()) / double(input.size());
    state.counters["ratio"] = plainTotal > 0 ? smoothedTotal / plainTotal : 0;
    state.counters["ns_per_fix_smoothed"] = smoothedTotal * perFix;
    state.counters["ns_per_fix_plain"] = plainTotal * perFix;
}

void BM_SmoothedVersusUnsmoothedFix(benchmark::State &state)
{
    compareSmoothedWithPlain(state, noisyRun(static_cast<int>(state.range(0))), deliverAll);
}
BENCHMARK(BM_SmoothedVersusUnsmoothedFix)->Arg(1800)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The same fixes as a positioning source reports them: coordinate, time
// (to the millisecond) and horizontal accuracy; no speed, no direction.
std::vector<QGeoPositionInfo> asPositionUpdates(const std::vector<QList<platform::Location>> &fixes)
{
    std::vector<QGeoPositionInfo> updates;
    updates.reserve(fixes.size());
    for (const QList<platform::Location> &batch : fixes) {
        const platform::Location &fix = batch.front();
        QGeoPositionInfo info(QGeoCoordinate(fix.latitude, fix.longitude),
                              QDateTime::fromMSecsSinceEpoch(qint64(std::llround(fix.timestamp * 1000)), Qt::UTC));
        info.setAttribute(QGeoPositionInfo::HorizontalAccuracy, fix.horizontalAccuracy);
        updates.push_back(info);
    }
    return updates;
}

// CPU seconds to report every update once from the source of a new, started
// manager of `type`.
double reportAll(platform::ActivityType type, const std::vector<QGeoPositionInfo> &updates, double &sink)
{
    kova::test::ScriptedPositionSource *source = nullptr;
    platform::LocationManager::usePositionSourceForTests([&source](QObject *parent) -> QGeoPositionInfoSource * {
        source = new kova::test::ScriptedPositionSource(parent);
        return source;
    });
    SummingDelegate delegate;
    double seconds = 0;
    {
        platform::LocationManager manager;
        manager.setActivityType(type);
        manager.setDelegate(&delegate);
        manager.startUpdatingLocation();
        const double start = threadCpuSeconds();
        for (const QGeoPositionInfo &update : updates)
            source->report(update);
        seconds = threadCpuSeconds() - start;
        manager.stopUpdatingLocation();
        manager.setDelegate(nullptr);
    }
    platform::LocationManager::usePositionSourceForTests(std::nullopt);
    sink += delegate.sum;
    return seconds;
}

void BM_SmoothedVersusUnsmoothedUpdate(benchmark::State &state)
{
    compareSmoothedWithPlain(state, asPositionUpdates(noisyRun(static_cast<int>(state.range(0)))), reportAll);
}
BENCHMARK(BM_SmoothedVersusUnsmoothedUpdate)->Arg(1800)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    return kova::bench::runInTemporaryHome(argc, argv);
}
