// How long the app takes to put its Workout tab on screen.
//
// Each iteration builds the whole shell (the tab bar controller with its five
// tab roots, bars coloured from the current trainer, the window), shows the
// window and runs the event loop until the Workout tab's root screen has
// received its first paint event: the first shown frame of that tab. The
// shell is torn down outside the timed span. The baseline, in the same
// iteration, is a bare Qt Widgets program's start: one plain 320 x 568
// window shown and run until its first paint. The counter "ratio" is shell
// time over baseline time, so it shows what the shell adds over what any Qt
// window costs.
//
// Both run with the offscreen platform (unless QT_QPA_PLATFORM names
// another), so the figures do not depend on a display server. The counter
// "cold_start_ms" is the first start of the process, measured once from
// before the QApplication is created to the first frame of the Workout tab:
// plug-in, font and image loading included.

#include "bench/BenchSupport.h"

#include "app/shell/AppShell.h"
#include "app/shell/TabRoots.h"
#include "platform/ui/NavigationController.h"
#include "platform/views/FontMetrics.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QWidget>

#include <optional>

namespace {

double g_coldStartMs = 0;

// Notes the first paint event of a widget.
class FirstPaint : public QObject
{
public:
    explicit FirstPaint(QWidget *widget) { widget->installEventFilter(this); }
    bool painted() const { return m_painted; }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            m_painted = true;
        return false;
    }

private:
    bool m_painted = false;
};

// Runs the event loop until `watch` saw a paint; false after 10 s.
bool runUntilPainted(const FirstPaint &watch)
{
    QElapsedTimer guard;
    guard.start();
    while (!watch.painted()) {
        if (guard.elapsed() > 10'000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    return true;
}

QWidget *workoutRootView(AppShell &shell)
{
    auto *tab = qobject_cast<platform::ui::NavigationController *>(
        shell.tabBarController()->viewControllers().value(TabRoots::WorkoutTab));
    return tab && tab->topViewController() ? tab->topViewController()->view() : nullptr;
}

// Nanoseconds from the start of the shell's construction to the Workout
// tab's first frame; nullopt when no frame came.
std::optional<qint64> shellFirstFrame()
{
    QElapsedTimer timer;
    timer.start();
    std::optional<qint64> elapsed;
    {
        AppShell shell([] { return false; });
        QWidget *root = workoutRootView(shell);
        if (!root)
            return std::nullopt;
        FirstPaint watch(root);
        shell.window().makeKeyAndVisible();
        if (runUntilPainted(watch))
            elapsed = timer.nsecsElapsed();
    }
    QCoreApplication::processEvents(); // deferred deletions of the shell
    return elapsed;
}

std::optional<qint64> bareWindowFirstFrame()
{
    QElapsedTimer timer;
    timer.start();
    std::optional<qint64> elapsed;
    {
        QWidget window;
        window.resize(320, 568);
        FirstPaint watch(&window);
        window.show();
        if (runUntilPainted(watch))
            elapsed = timer.nsecsElapsed();
    }
    QCoreApplication::processEvents();
    return elapsed;
}

void BM_StartupToWorkoutTabFrame(benchmark::State &state)
{
    double shellNs = 0;
    double bareNs = 0;
    for (auto _ : state) {
        const auto shell = shellFirstFrame();
        const auto bare = bareWindowFirstFrame();
        if (!shell || !bare) {
            state.SkipWithError("a window was never painted");
            return;
        }
        shellNs += double(*shell);
        bareNs += double(*bare);
        state.SetIterationTime(double(*shell) / 1e9);
    }
    const double n = double(state.iterations());
    state.counters["shell_ms"] = shellNs / n / 1e6;
    state.counters["bare_window_ms"] = bareNs / n / 1e6;
    state.counters["ratio"] = bareNs > 0 ? shellNs / bareNs : 0;
    state.counters["cold_start_ms"] = g_coldStartMs;
}

BENCHMARK(BM_StartupToWorkoutTabFrame)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    const kova::bench::TemporaryHome home;
    if (!home.isValid())
        return 2;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    QElapsedTimer cold;
    cold.start();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("kova"));
    if (platform::ui::BundledFont::load())
        QApplication::setFont(platform::ui::BundledFont::systemFont(14));
    {
        AppShell shell([] { return false; });
        QWidget *root = workoutRootView(shell);
        if (!root)
            return 2;
        FirstPaint watch(root);
        shell.window().makeKeyAndVisible();
        if (!runUntilPainted(watch))
            return 2;
        g_coldStartMs = double(cold.nsecsElapsed()) / 1e6;
    }
    QCoreApplication::processEvents();
    return kova::bench::runBenchmarks(argc, argv);
}
