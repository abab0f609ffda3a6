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
//
// The second benchmark is the app's whole launch, as the program runs it:
// kovaAppDelegate::didFinishLaunchingWithOptions on a fresh install holding
// a legacy archive (read and migrated into the log store), with the
// mobile API on the local HTTPS stand-in holding every answer back, so the
// figure includes starting the requests but never waiting for one. It is
// timed to the Workout tab's first frame, against the same bare window in
// the same iteration ("ratio"). Emptying the install, writing the archive and tearing the launch
// down lie outside the timed span. It runs as the first launch of an
// upgraded install (migrated_before:0, the archive moves into the store)
// and as a later launch (migrated_before:1, the archive is only read).

#include "bench/BenchSupport.h"

#include "app/base/AppSettings.h"
#include "app/services/history/CoreDataDBProvider.h"
#include "app/services/history/UserData.h"
#include "app/services/history/WorkoutLogDBManager.h"
#include "app/services/badges/BadgeDBManager.h"
#include "app/program/startup/kovaAppDelegate.h"
#include "app/program/startup/AppShell.h"
#include "platform/foundation/AppFolders.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/keychain/Keychain.h"
#include "platform/network/TlsTrust.h"
#include "tests/service/LocalService.h"
#include "app/screenkit/shell/TabRoots.h"
#include "platform/ui/NavigationController.h"
#include "platform/views/FontMetrics.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QWidget>

#include <QSslCertificate>
#include <QTemporaryDir>

#include <algorithm>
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

// A legacy archive with one completed run on each of the first ten plan
// days, as an upgraded install finds it.
QByteArray legacyArchive()
{
    UserData data;
    auto logs = data.getWorkoutLog().value_or(UserData::LogArray());
    for (qint64 index = 0; index < 10 && index < logs.size(); ++index) {
        if (logs[index].isEmpty())
            continue;
        auto &log = logs[index].last();
        log->state = UserWorkoutLog::Completed;
        log->time = 1800;
        log->distance = 2.0f;
    }
    data.setWorkoutLog(logs);
    data.firstLaunch = false;
    return data.archivedData().value_or(QByteArray());
}

// A fresh install holding the legacy archive.
void freshInstallWithArchive(const QByteArray &archive)
{
    WorkoutLogDBManager::setSharedManager(nullptr);
    BadgeDBManager::setSharedManager(nullptr);
    CoreDataDBProvider::resetCentralDbProvider();
    QDir(platform::AppFolders::root()).removeRecursively();
    platform::UserDefaults::standard().reloadFromDisk();
    platform::FileProtection::writeFile(UserData::archiveFilePath(), archive);
}

// Nanoseconds from the launch's start to the Workout tab's first frame.
std::optional<qint64> fullLaunchFirstFrame()
{
    auto &app = kovaAppDelegate::shared();
    QElapsedTimer timer;
    timer.start();
    app.didFinishLaunchingWithOptions();
    std::optional<qint64> elapsed;
    if (QWidget *root = workoutRootView(*app.shell())) {
        FirstPaint watch(root);
        if (runUntilPainted(watch))
            elapsed = timer.nsecsElapsed();
    }
    app.tearDown();
    app.setUserData(nullptr);
    QCoreApplication::processEvents();
    return elapsed;
}

// Argument 0: the first launch of an upgraded install, which migrates the
// archive into the store; 1: a later launch, which only reads it.
void BM_FullLaunchToWorkoutTabFrame(benchmark::State &state)
{
    const bool migratedBefore = state.range(0) == 1;
    kova::test::LocalService service;
    service.setHandler([](const kova::test::RecordedRequest &) {
        auto answer = kova::test::ScriptedAnswer::json(QVariantMap{{QStringLiteral("success"), true}});
        answer.hold = true;
        return answer;
    });
    platform::TlsTrust::setAdditionalCaCertificates(QSslCertificate::fromData(service.caCertificatePem(), QSsl::Pem));
    const QTemporaryDir keychain;
    platform::Keychain::useFileBackendForTests(keychain.path());
    const QByteArray archive = legacyArchive();

    double launchNs = 0;
    double bareNs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        freshInstallWithArchive(archive);
        AppSettings::setValue(QStringLiteral("127.0.0.1:%1").arg(service.port()), AppSettings::kMobileApiHost);
        if (migratedBefore)
            fullLaunchFirstFrame();
        // What earlier launches left queued runs now, not inside a timed start.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        state.ResumeTiming();
        const auto bare = bareWindowFirstFrame();
        const auto launch = fullLaunchFirstFrame();
        if (!launch || !bare) {
            state.SkipWithError("a window was never painted");
            break;
        }
        launchNs += double(*launch);
        bareNs += double(*bare);
        state.SetIterationTime(double(*launch) / 1e9);
    }
    service.releaseHeld();
    platform::Keychain::useFileBackendForTests(std::nullopt);
    const double n = double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["launch_ms"] = launchNs / n / 1e6;
    state.counters["bare_window_ms"] = bareNs / n / 1e6;
    state.counters["ratio"] = bareNs > 0 ? launchNs / bareNs : 0;
}

BENCHMARK(BM_FullLaunchToWorkoutTabFrame)->ArgName("migrated_before")->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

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
