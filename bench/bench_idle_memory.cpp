// How much memory the started app holds while idle, with no web page open.
//
// Each iteration starts two child processes the same way and waits until
// each has shown its first frame: idle_memory_shell, which starts like
// the kova program and shows the shell on its Workout tab, and
// idle_memory_bare, a bare Qt Widgets program showing one plain
// 320 x 568 window. Their resident sizes (VmRSS in /proc/<pid>/status) are
// then read. The counters are the two sizes in MB and "ratio", shell over
// bare window.
//
// Both run on the Qt platform named by QT_QPA_PLATFORM, offscreen when it is
// unset; the counter label names it. Under offscreen with no display Qt has
// no GL at all; run under a virtual X server (xvfb-run, QT_QPA_PLATFORM=xcb)
// to include what GL set-up costs, as in `make run` on a machine without a
// real display.

#include "bench/BenchSupport.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

#include <optional>

namespace {

constexpr int kWaitMs = 60'000;

QString g_childDirectory;

std::optional<double> residentMegabytes(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return std::nullopt;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:")) {
            bool ok = false;
            const double kilobytes = line.mid(6).trimmed().split(' ').value(0).toDouble(&ok);
            return ok ? std::optional<double>(kilobytes / 1024.0) : std::nullopt;
        }
    }
    return std::nullopt;
}

// Starts `program`, waits for its first frame, reads its resident size and
// ends it; nullopt when it never showed a frame.
std::optional<double> residentAtFirstFrame(const QString &program)
{
    QProcess child;
    child.setProgram(g_childDirectory + QLatin1Char('/') + program);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start();
    if (!child.waitForStarted(kWaitMs))
        return std::nullopt;
    std::optional<double> resident;
    while (child.state() == QProcess::Running && child.waitForReadyRead(kWaitMs)) {
        if (child.readAll().contains("shown")) {
            resident = residentMegabytes(child.processId());
            break;
        }
    }
    child.closeWriteChannel();
    if (!child.waitForFinished(kWaitMs))
        child.kill();
    return resident;
}

void BM_IdleResidentMemory(benchmark::State &state)
{
    double shellMb = 0;
    double bareMb = 0;
    for (auto _ : state) {
        const auto shell = residentAtFirstFrame(QStringLiteral("idle_memory_shell"));
        const auto bare = residentAtFirstFrame(QStringLiteral("idle_memory_bare"));
        if (!shell || !bare) {
            state.SkipWithError("a child never showed its window");
            return;
        }
        shellMb += *shell;
        bareMb += *bare;
    }
    const double n = double(state.iterations());
    state.counters["shell_rss_mb"] = shellMb / n;
    state.counters["bare_window_rss_mb"] = bareMb / n;
    state.counters["ratio"] = bareMb > 0 ? shellMb / bareMb : 0;
    state.SetLabel(qEnvironmentVariable("QT_QPA_PLATFORM").toStdString());
}

BENCHMARK(BM_IdleResidentMemory)->Iterations(kova::bench::iterations(3))->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // The children inherit it: the shell's settings and files go there.
    const kova::bench::TemporaryHome home;
    if (!home.isValid())
        return 2;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication app(argc, argv);
    g_childDirectory = QCoreApplication::applicationDirPath();
    return kova::bench::runBenchmarks(argc, argv);
}
