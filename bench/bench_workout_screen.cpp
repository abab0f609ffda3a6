// What the workout screen costs on top of the run engine it shows.
//
// Each iteration runs one 30-minute plan workout (index 6, GPS off) twice on
// the manual clock, one second at a time with the event loop turned after
// every second as a running app would:
// - through the screen: the workout screen opened as the Workout tab opens
//   it (in a navigation controller with a hidden bar, presented over a
//   window's root), started as the trainer selector starts it, its get-ready
//   video ending at once; every tick updates the clock, ring, tiles and
//   cues, and the window repaints what changed;
// - the engine alone: the same workout with only a do-nothing delegate.
// The reported time is the process CPU time of the screen run; the counter
// "cpu_ms_per_sim_hour" divides it by the simulated hours, "ratio" is screen
// CPU over engine-alone CPU measured in the same iteration.

#include "app/services/plan/AppData.h"
#include "app/services/plan/ExerciseItem.h"
#include "app/services/plan/WorkoutData.h"
#include "app/services/plan/WorkoutItem.h"
#include "app/services/coaching/WorkoutRunHelper.h"
#include "app/services/coaching/WorkoutRunHelperDelegate.h"
#include "app/features/workout/workout/KovaWorkoutProgressViewController.h"
#include "app/services/history/CoreDataDBProvider.h"
#include "app/services/history/WorkoutLogDBManager.h"
#include "app/program/startup/kovaAppDelegate.h"
#include "app/base/preferences/UserDefaultsExtension.h"
#include "platform/app/LocalNotificationCenter.h"
#include "platform/dispatch/ManualClock.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "platform/video/MovieSource.h"

#include "bench/BenchSupport.h"

#include <QApplication>
#include <QLoggingCategory>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <ctime>

namespace {

constexpr qint64 kWorkoutIndex = 6;
constexpr qint64 kWorkoutSeconds = 30 * 60;

double processCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// A get-ready video that is over as soon as it starts.
class InstantMovie final : public platform::video::MovieSource
{
public:
    using MovieSource::MovieSource;
    void cancelProcessing() override {}

protected:
    void startDecoding() override { endProcessing(); }
};

// A plan whose workouts are 5 min warm-up, 20 min of run and walk, 5 min
// cool-down: 30 minutes of steps.
std::shared_ptr<AppData> thirtyMinutePlan()
{
    struct Step
    {
        const char *name;
        qint64 type;
        qint64 seconds;
    };
    const Step steps[] = {{"lead in", 0, 0},   {"warm up walk", 0, 300}, {"jog", 2, 300}, {"walk", 1, 300},
                          {"jog", 2, 300},     {"walk", 1, 300},         {"cool down", 4, 300}};
    QList<std::shared_ptr<WorkoutItem>> items;
    for (int i = 0; i <= kWorkoutIndex; ++i) {
        auto workout = std::make_shared<WorkoutItem>();
        workout->setName(QStringLiteral("WEEK 2 DAY 3"));
        QList<std::shared_ptr<ExerciseItem>> exercises;
        for (const Step &step : steps) {
            auto item = std::make_shared<ExerciseItem>();
            item->setExerciseName(QString::fromLatin1(step.name));
            item->setExerciseType(step.type);
            item->setExerciseDurationSeconds(step.seconds);
            exercises << item;
        }
        workout->setExerciseItems(exercises);
        items << workout;
    }
    auto data = std::make_shared<WorkoutData>();
    data->setWorkoutItems(items);
    auto app = std::make_shared<AppData>();
    app->setWorkoutData(data);
    return app;
}

class ScopedLogStore
{
public:
    ScopedLogStore()
    {
        m_provider = std::make_shared<CoreDataDBProvider>(m_dir.path());
        if (!m_dir.isValid() || m_provider->setupDB())
            return;
        m_manager = WorkoutLogDBManager::initWithProvider(m_provider);
        WorkoutLogDBManager::setSharedManager(m_manager);
    }
    ~ScopedLogStore() { WorkoutLogDBManager::setSharedManager(nullptr); }
    bool isOpen() const { return m_manager != nullptr; }

private:
    QTemporaryDir m_dir;
    std::shared_ptr<CoreDataDBProvider> m_provider;
    std::shared_ptr<WorkoutLogDBManager> m_manager;
};

// Seconds one at a time, the event loop turned after each, until `done`.
void runSeconds(platform::ManualClock &clock, const std::function<bool()> &done)
{
    for (qint64 second = 0; second < 2 * kWorkoutSeconds && !done(); ++second) {
        clock.advance(1);
        QCoreApplication::processEvents();
    }
}

// The screen run; false when the workout did not complete through it.
bool runThroughTheScreen(platform::ManualClock &clock, platform::ui::Window &window)
{
    auto root = std::make_shared<platform::ui::ViewController>();
    window.setRootViewController(root);
    auto screen = KovaWorkoutProgressViewController::fromNib();
    screen->setWorkoutIndex(kWorkoutIndex);
    auto navigation = std::make_shared<platform::ui::NavigationController>(screen);
    navigation->setNavigationBarHidden(true);
    root->presentViewController(navigation, false);
    QCoreApplication::processEvents();
    screen->startWorkout(); // as the trainer selector's start button
    const auto engine = screen->workoutRunHelper();
    if (!engine || !engine->isStarted())
        return false;
    runSeconds(clock, [&] { return engine->workoutIsFinished(); });
    const bool completed = engine->workoutStatus() == 2;
    root->dismissViewControllerAnimated(false);
    clock.advance(1);
    QCoreApplication::processEvents();
    return completed;
}

bool runEngineAlone(platform::ManualClock &clock)
{
    const auto engine = WorkoutRunHelper::initWithWorkoutIndex(kWorkoutIndex);
    if (!engine)
        return false;
    const auto listener = std::make_shared<WorkoutRunHelperDelegate>();
    engine->setDelgate(listener);
    engine->startWorkout();
    runSeconds(clock, [&] { return engine->workoutIsFinished(); });
    return engine->workoutStatus() == 2;
}

void BM_WorkoutScreenVersusEngine(benchmark::State &state)
{
    UserDefaultsExtension::saveIsUseGPS(false);
    platform::LocalNotificationCenter::shared().setPresenter(nullptr);
    kovaAppDelegate::shared().setAppData(thirtyMinutePlan());
    platform::video::setMovieFactory([](const QUrl &url) { return std::make_shared<InstantMovie>(url); });
    platform::ui::Window window;
    window.resize(platform::ui::Window::designSize());
    window.show();

    double screenCpu = 0;
    double engineCpu = 0;
    double hours = 0;
    for (auto _ : state) {
        const ScopedLogStore store;
        if (!store.isOpen()) {
            state.SkipWithError("the log store did not open");
            return;
        }
        platform::ScopedManualClock manual;
        const double start = processCpuSeconds();
        const bool screenOk = runThroughTheScreen(manual.clock, window);
        const double screenEnd = processCpuSeconds();
        const bool engineOk = runEngineAlone(manual.clock);
        const double engineEnd = processCpuSeconds();
        if (!screenOk || !engineOk) {
            state.SkipWithError("a workout did not complete");
            return;
        }
        platform::LocalNotificationCenter::shared().resetRecords();
        screenCpu += screenEnd - start;
        engineCpu += engineEnd - screenEnd;
        hours += double(kWorkoutSeconds) / 3600;
        state.SetIterationTime(screenEnd - start);
    }
    state.counters["cpu_ms_per_sim_hour"] = hours > 0 ? screenCpu * 1000 / hours : 0;
    state.counters["engine_cpu_ms_per_sim_hour"] = hours > 0 ? engineCpu * 1000 / hours : 0;
    state.counters["ratio"] = engineCpu > 0 ? screenCpu / engineCpu : 0;
    platform::video::setMovieFactory(nullptr);
}

BENCHMARK(BM_WorkoutScreenVersusEngine)->Iterations(kova::bench::iterations(3))->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    const kova::bench::TemporaryHome home;
    if (!home.isValid())
        return 2;
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("kova"));
    QLoggingCategory::setFilterRules(QStringLiteral("kova.*.debug=false\nkova.*.info=false"));
    return kova::bench::runBenchmarks(argc, argv);
}
