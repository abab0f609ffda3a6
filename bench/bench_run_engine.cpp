// What the run engine costs per hour of workout it coaches.
//
// Each iteration runs all 27 plan workouts of the shipped plan back to back,
// as the workout screen does: a new engine (and its log in a fresh log
// store), GPS started with the recorded route replayed, the workout started,
// and the manual clock moved on in 60 s steps until the engine has finished
// and saved the log completed, with its intervals, totals and route. The
// reported time is the process CPU time of that (the store is opened before
// it starts); the counter "cpu_ms_per_sim_hour" divides it by the simulated
// hours (the clock span of the 27 runs, about 15 hours).
//
// The baseline, measured in the same iteration, replays the same clock spans
// with the same steps but with nothing except what any run needs anyway: the
// GPS replay provider (no listener) and a bare 1 s repeating timer. The
// counter "ratio" is engine CPU over baseline CPU, so it shows what the
// engine, its store writes and its route keeping add over the replay and a
// second-by-second tick. Debug logging is switched off for the run, so the
// figures are the engine's work rather than the terminal's. One iteration
// (the whole plan, about 15 simulated hours) is already an average over
// many hours of runs; ask for --benchmark_repetitions to see the spread.

#include "app/services/plan/AppData.h"
#include "app/services/coaching/GPSProviderHelper.h"
#include "app/services/coaching/GpsProvider.h"
#include "app/services/coaching/MockGpsProvider.h"
#include "app/services/plan/WorkoutData.h"
#include "app/services/coaching/WorkoutRunHelper.h"
#include "app/services/history/CoreDataDBProvider.h"
#include "app/services/history/WorkoutLogDBManager.h"
#include "app/services/history/WorkoutLogRecord.h"
#include "app/program/startup/kovaAppDelegate.h"
#include "app/base/preferences/UserDefaultsExtension.h"
#include "platform/app/LocalNotificationCenter.h"
#include "platform/dispatch/ManualClock.h"

#include <QCoreApplication>
#include <QDir>
#include <QList>
#include <QLoggingCategory>
#include <QTemporaryDir>

#include "bench/BenchSupport.h"

#include <benchmark/benchmark.h>

#include <ctime>
#include <string>

namespace {

constexpr qint64 kPlanWorkouts = 27;
// The clock moves in steps of this many seconds, as an event loop would
// wake up the app now and then rather than once per timer.
constexpr double kStepSeconds = 60;
// No plan workout comes near this; past it the engine is stuck.
constexpr double kLongestRunSeconds = 3 * 3600;

double processCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// A fresh log store in a folder of its own, installed as the shared log
// manager for the engine; removed again when it goes.
class ScopedLogStore
{
public:
    ScopedLogStore()
        : m_dir(QDir::tempPath() + QStringLiteral("/kova-bench-runs-XXXXXX"))
    {
        if (!m_dir.isValid())
            return;
        m_provider = std::make_shared<CoreDataDBProvider>(m_dir.path());
        if (m_provider->setupDB())
            return;
        m_manager = WorkoutLogDBManager::initWithProvider(m_provider);
        WorkoutLogDBManager::setSharedManager(m_manager);
    }
    ~ScopedLogStore()
    {
        WorkoutLogDBManager::setSharedManager(nullptr);
        m_manager.reset();
        m_provider.reset();
    }
    bool isOpen() const { return m_manager != nullptr; }

private:
    QTemporaryDir m_dir;
    std::shared_ptr<CoreDataDBProvider> m_provider;
    std::shared_ptr<WorkoutLogDBManager> m_manager;
};

struct EngineRun
{
    QString error;  // empty when every workout ran to completion
    QList<double> spans; // clock seconds each workout took
};

// Runs every plan workout to its end on `clock`; checks each one finished,
// completed its log with the plan's length and kept a route.
EngineRun runPlan(platform::ManualClock &clock)
{
    EngineRun run;
    for (qint64 index = 0; index < kPlanWorkouts; ++index) {
        const auto engine = WorkoutRunHelper::initWithWorkoutIndex(index);
        if (!engine) {
            run.error = QStringLiteral("no engine for workout %1").arg(index);
            return run;
        }
        engine->startGPSWithdelegate(std::weak_ptr<GpsStatusDelegate>{});
        if (!engine->isStartGps()) {
            run.error = QStringLiteral("GPS did not start for workout %1").arg(index);
            return run;
        }
        const double started = clock.now();
        engine->startWorkout();
        const qint64 planSeconds = engine->totalSecondsLeft();
        while (!engine->workoutIsFinished() && clock.now() - started < kLongestRunSeconds)
            clock.advance(kStepSeconds);
        const auto log = engine->workoutLog();
        if (!engine->workoutIsFinished() || engine->workoutStatus() != 2 || log->workoutTime() != planSeconds) {
            run.error = QStringLiteral("workout %1 did not complete its %2 s").arg(index).arg(planSeconds);
            return run;
        }
        if (!(log->distance() > 0) || !log->EntityByGpsRoute()) {
            run.error = QStringLiteral("workout %1 kept no route").arg(index);
            return run;
        }
        run.spans << clock.now() - started;
        // Only the records would pile up; nothing is presented.
        platform::LocalNotificationCenter::shared().resetRecords();
    }
    return run;
}

// The same clock spans with only the GPS replay and a 1 s tick running.
// Returns false when the replay or the tick did not run as they should.
bool runBaseline(platform::ManualClock &clock, const QList<double> &spans)
{
    for (const double span : spans) {
        const auto provider = std::dynamic_pointer_cast<MockGpsProvider>(GPSProviderHelper::getDefaultGpsProvider());
        if (!provider)
            return false;
        provider->startGpsTracking();
        qint64 ticks = 0;
        const auto tick = clock.scheduleTimer(1, true, [&ticks] { benchmark::DoNotOptimize(++ticks); });
        const double started = clock.now();
        while (clock.now() - started < span)
            clock.advance(kStepSeconds);
        tick->invalidate();
        provider->stopGpsTracking();
        if (ticks < qint64(span) - 1 || provider->gpsDataIndex() == 0)
            return false;
    }
    return true;
}

void BM_RunEngineVersusReplay(benchmark::State &state)
{
    GPSProviderHelper::setUsesMockProvider(true);
    UserDefaultsExtension::saveIsUseGPS(true);
    platform::LocalNotificationCenter::shared().setPresenter(nullptr);
    const auto plan = kovaAppDelegate::shared().appData()->workoutData();
    if (!plan || plan->getWorkoutItemCount() < kPlanWorkouts) {
        state.SkipWithError("the shipped plan did not load");
        return;
    }

    double engineCpu = 0;
    double baselineCpu = 0;
    double simulatedSeconds = 0;
    for (auto _ : state) {
        const ScopedLogStore store;
        if (!store.isOpen()) {
            state.SkipWithError("the log store did not open");
            return;
        }
        platform::ScopedManualClock manual;

        const double engineStart = processCpuSeconds();
        const EngineRun run = runPlan(manual.clock);
        const double engineEnd = processCpuSeconds();
        if (!run.error.isEmpty()) {
            // Kept alive past the call, whatever the library does with it.
            static std::string message;
            message = run.error.toStdString();
            state.SkipWithError(message.c_str());
            return;
        }
        const bool baselineOk = runBaseline(manual.clock, run.spans);
        const double baselineEnd = processCpuSeconds();
        if (!baselineOk) {
            state.SkipWithError("the baseline replay did not run");
            return;
        }

        engineCpu += engineEnd - engineStart;
        baselineCpu += baselineEnd - engineEnd;
        for (const double span : run.spans)
            simulatedSeconds += span;
        state.SetIterationTime(engineEnd - engineStart);
    }
    const double hours = simulatedSeconds / 3600;
    state.counters["sim_hours"] = hours / double(state.iterations());
    state.counters["cpu_ms_per_sim_hour"] = hours > 0 ? engineCpu * 1000 / hours : 0;
    state.counters["baseline_cpu_ms_per_sim_hour"] = hours > 0 ? baselineCpu * 1000 / hours : 0;
    state.counters["ratio"] = baselineCpu > 0 ? engineCpu / baselineCpu : 0;
}

BENCHMARK(BM_RunEngineVersusReplay)->Iterations(kova::bench::iterations(1))->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return kova::bench::runInTemporaryHome(argc, argv, [] {
        // A line per interval and per fix would otherwise flood the output.
        QLoggingCategory::setFilterRules(QStringLiteral("kova.*.debug=false"));
        return true;
    });
}
