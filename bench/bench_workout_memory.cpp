// How much memory a workout holds, against the Workout tab it starts from.
//
// Each iteration starts workout_memory_app, which launches like the kova
// program on a fresh install and walks as a first-time user does (see
// WorkoutMemoryChild.cpp): the welcome screen, the Workout tab, the trainer
// selector with its centred card's introduction over, and a running workout
// past its get-ready video. At each stage the child's resident size (VmRSS)
// and thread count (/proc/<pid>/status) are read. The counters are those
// figures in MB and threads, and what the running workout adds over the
// Workout tab of the same run ("running_over_tab_mb", and "ratio", running
// over tab).
//
// The goal: a running workout holds at most 160 MB. The full run fails when
// it holds more; a smoke run only prints the figures.
//
// The child runs on the Qt platform named by QT_QPA_PLATFORM, offscreen when
// it is unset; the label names it. Run under a virtual X server
// (xvfb-run, QT_QPA_PLATFORM=xcb) to include what GL costs, as a user
// without a real display has it.

#include "bench/BenchSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <array>
#include <optional>
#include <utility>

namespace {

constexpr double kRunningGoalMb = 160;
constexpr int kWaitMs = 120'000;

QString g_childDirectory;

// A number of /proc/<pid>/status ("VmRSS" in kB, "Threads").
std::optional<double> statusField(qint64 pid, const QByteArray &field)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray prefix = field + ':';
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(prefix)) {
            bool ok = false;
            const double value = line.mid(prefix.size()).trimmed().split(' ').value(0).toDouble(&ok);
            return ok ? std::optional<double>(value) : std::nullopt;
        }
    }
    return std::nullopt;
}

struct Stage
{
    const char *name;
    double residentMb = 0;
    double threads = 0;
};

using Stages = std::array<Stage, 4>;

// One walk of the child, measured at each of its stages; the failure's
// text when a stage did not come.
std::optional<QString> walkChild(Stages &stages)
{
    // A fresh install each time: a home of its own.
    const QTemporaryDir home(QDir::tempPath() + QStringLiteral("/kova-bench-XXXXXX"));
    if (!home.isValid())
        return QStringLiteral("no temporary home");
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home.path());
    for (const auto &[variable, folder] : {std::pair{"XDG_DATA_HOME", "/data"}, std::pair{"XDG_CONFIG_HOME", "/config"},
                                           std::pair{"XDG_CACHE_HOME", "/cache"}})
        environment.insert(QLatin1String(variable), home.path() + QLatin1String(folder));
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProgram(g_childDirectory + QStringLiteral("/workout_memory_app"));
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start();
    if (!child.waitForStarted(kWaitMs))
        return QStringLiteral("the child did not start");
    std::optional<QString> failure;
    QByteArray output;
    // The next line the child prints (what else the app may print to its
    // standard output passes by); nullopt once it has ended.
    const auto nextLine = [&]() -> std::optional<QByteArray> {
        while (!output.contains('\n') && child.state() == QProcess::Running && child.waitForReadyRead(kWaitMs))
            output += child.readAll();
        const qsizetype end = output.indexOf('\n');
        if (end < 0)
            return std::nullopt;
        const QByteArray line = output.left(end);
        output.remove(0, end + 1);
        return line;
    };
    for (Stage &stage : stages) {
        std::optional<QByteArray> line;
        do
            line = nextLine();
        while (line && *line != stage.name && !line->startsWith("failed "));
        if (line != stage.name) {
            failure = line ? QString::fromUtf8(*line) : QStringLiteral("no %1 stage").arg(QLatin1String(stage.name));
            break;
        }
        const auto resident = statusField(child.processId(), "VmRSS");
        const auto threads = statusField(child.processId(), "Threads");
        if (!resident || !threads) {
            failure = QStringLiteral("the child's status could not be read");
            break;
        }
        stage.residentMb += *resident / 1024.0;
        stage.threads += *threads;
        child.write("next\n");
    }
    child.closeWriteChannel();
    if (!child.waitForFinished(kWaitMs))
        child.kill();
    return failure;
}

void BM_WorkoutResidentMemory(benchmark::State &state)
{
    Stages stages{{{"welcome"}, {"tab"}, {"selector"}, {"running"}}};
    for (auto _ : state) {
        if (const auto failure = walkChild(stages)) {
            state.SkipWithError(failure->toStdString().c_str());
            return;
        }
    }
    const double n = double(state.iterations());
    for (const Stage &stage : stages) {
        state.counters[std::string(stage.name) + "_rss_mb"] = stage.residentMb / n;
        state.counters[std::string(stage.name) + "_threads"] = stage.threads / n;
    }
    const double tabMb = stages[1].residentMb / n;
    const double runningMb = stages[3].residentMb / n;
    state.counters["running_over_tab_mb"] = runningMb - tabMb;
    state.counters["ratio"] = tabMb > 0 ? runningMb / tabMb : 0;
    state.SetLabel(qEnvironmentVariable("QT_QPA_PLATFORM").toStdString());
    if (!kova::bench::smokeRun() && runningMb > kRunningGoalMb)
        state.SkipWithError(QStringLiteral("a running workout holds %1 MB, over the goal of %2 MB")
                                .arg(runningMb, 0, 'f', 1)
                                .arg(kRunningGoalMb)
                                .toStdString()
                                .c_str());
}

BENCHMARK(BM_WorkoutResidentMemory)->Iterations(kova::bench::iterations(2))->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication app(argc, argv);
    g_childDirectory = QCoreApplication::applicationDirPath();
    return kova::bench::runBenchmarks(argc, argv);
}
