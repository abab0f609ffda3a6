// What the security log costs over the bare file work it cannot avoid.
//
// Each iteration logs N events through SecurityLog::logEvent (encoding, index
// lookup, size check, rotation, open-append-close) and then appends the same
// N lines to a plain file with open-append-close per line. The reported time
// is that of logEvent; the counter "ratio" is logEvent time over plain-append
// time, measured in the same run so the machine's disk speed cancels out.

#include "Quillon/SecurityEventKinds.h"
#include "Quillon/SecurityLog.h"
#include "platform/foundation/AppFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include "bench/BenchSupport.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace {

QString g_plainFolder;

std::vector<std::shared_ptr<quillon::SecurityEvent>> makeEvents(int count)
{
    std::vector<std::shared_ptr<quillon::SecurityEvent>> events;
    events.reserve(count);
    for (int i = 0; i < count; ++i) {
        events.push_back(quillon::RequestPermissionEvent::initWithType(
            i % 2 ? 0 : 4, QStringLiteral("request location in location settings #%1").arg(i),
            QString::number(100000 + i)));
    }
    return events;
}

std::vector<QByteArray> linesOf(const std::vector<std::shared_ptr<quillon::SecurityEvent>> &events)
{
    std::vector<QByteArray> lines;
    lines.reserve(events.size());
    for (const auto &event : events) {
        quillon::SecurityRecordEncoder encoder;
        event->encode(encoder);
        lines.push_back(encoder.data() + '\n');
    }
    return lines;
}

bool appendPlain(const QByteArray &path, const QByteArray &line)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, line.constData(), line.size()) == line.size();
    return ::close(fd) == 0 && written;
}

void BM_LogEventVersusPlainAppend(benchmark::State &state)
{
    const int count = static_cast<int>(state.range(0));
    const auto events = makeEvents(count);
    const auto lines = linesOf(events);
    const QByteArray plainPath = QFile::encodeName(g_plainFolder + QStringLiteral("/plain.log"));

    using Clock = std::chrono::steady_clock;
    Clock::duration logTotal{}, plainTotal{};
    for (auto _ : state) {
        const auto logStart = Clock::now();
        for (const auto &event : events) {
            if (!quillon::SecurityLog::logEvent(*event)) {
                state.SkipWithError("logEvent failed");
                return;
            }
        }
        const auto logEnd = Clock::now();
        for (const QByteArray &line : lines) {
            if (!appendPlain(plainPath, line)) {
                state.SkipWithError("plain append failed");
                return;
            }
        }
        const auto plainEnd = Clock::now();

        logTotal += logEnd - logStart;
        plainTotal += plainEnd - logEnd;
        state.SetIterationTime(std::chrono::duration<double>(logEnd - logStart).count());
        // Keep the plain file about as small as the rotating log files.
        if (QFile(QString::fromLocal8Bit(plainPath)).size() > (1 << 20))
            ::unlink(plainPath.constData());
    }

    const double iterations = static_cast<double>(state.iterations());
    const double logNs = std::chrono::duration<double, std::nano>(logTotal).count();
    const double plainNs = std::chrono::duration<double, std::nano>(plainTotal).count();
    state.counters["log_ns_per_line"] = logNs / (iterations * count);
    state.counters["plain_ns_per_line"] = plainNs / (iterations * count);
    state.counters["ratio"] = plainNs > 0 ? logNs / plainNs : 0;
    state.SetItemsProcessed(state.iterations() * count);
}

BENCHMARK(BM_LogEventVersusPlainAppend)->Arg(1000)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return kova::bench::runInTemporaryHome(argc, argv, [] {
        // Beside the log folder, so both paths take the same lookup work.
        g_plainFolder = platform::AppFolders::documents() + QStringLiteral("/PlainLogs");
        return platform::AppFolders::ensureFolder(g_plainFolder);
    });
}
