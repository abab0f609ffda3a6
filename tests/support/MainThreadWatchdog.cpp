#include "tests/support/MainThreadWatchdog.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include <sys/prctl.h>
#include <unistd.h>

namespace kova::test {

namespace {

using namespace std::chrono;

constexpr milliseconds kBeat{50};
// After the limit the watchdog looks once more this much later: a main
// thread that was only slow has beaten by then.
constexpr milliseconds kGrace{250};

std::int64_t steadyNanos()
{
    return duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count();
}

// The threads of a gdb "thread apply all bt" that wait for a mutex, each
// as its header and the frames gdb could name, innermost first, without the
// C library's, GLib's and GStreamer's pad plumbing: the two sides of a
// deadlock, readable at a glance.
QByteArray lockWaits(const QByteArray &stacks)
{
    QByteArray summary;
    const QList<QByteArray> lines = stacks.split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (!lines[i].startsWith("Thread "))
            continue;
        const QByteArray header = lines[i];
        QList<QByteArray> frames;
        while (i + 1 < lines.size() && lines[i + 1].startsWith('#'))
            frames << lines[++i];
        const auto innermost = frames.cbegin() + std::min<qsizetype>(frames.size(), 6);
        const bool waits = std::any_of(frames.cbegin(), innermost, [](const QByteArray &frame) {
            return frame.contains("pthread_mutex_lock") || frame.contains("lll_lock_wait");
        });
        if (!waits)
            continue;
        summary += "  " + header + '\n';
        for (const QByteArray &frame : std::as_const(frames)) {
            const qsizetype in = frame.indexOf(" in ");
            const qsizetype open = in < 0 ? -1 : frame.indexOf(" (", in + 4);
            if (open <= in + 4)
                continue;
            const QByteArray function = frame.mid(in + 4, open - in - 4);
            if (function.startsWith('_') || function.startsWith("g_") || function.startsWith("gst_pad_") ||
                function.startsWith("lll_") || function.startsWith("futex_"))
                continue;
            summary += "      " + function + '\n';
        }
    }
    return summary;
}

} // namespace

MainThreadWatchdog::MainThreadWatchdog(milliseconds limit, QString what)
    : m_limit(limit), m_what(what.toUtf8()), m_lastBeat(steadyNanos())
{
#ifdef PR_SET_PTRACER
    // Where Yama lets a process be traced by its ancestors only, the gdb this
    // process starts could not attach to it without this.
    prctl(PR_SET_PTRACER, PR_SET_PTRACER_ANY, 0, 0, 0);
#endif
    m_heartbeat.setTimerType(Qt::PreciseTimer);
    m_heartbeat.setInterval(int(kBeat.count()));
    QObject::connect(&m_heartbeat, &QTimer::timeout, [this] { m_lastBeat.store(steadyNanos()); });
    m_heartbeat.start();
    m_thread = std::thread([this] { watch(); });
}

MainThreadWatchdog::~MainThreadWatchdog()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    m_thread.join();
    m_heartbeat.stop();
}

void MainThreadWatchdog::watch()
{
    std::unique_lock lock(m_mutex);
    std::int64_t lastLook = steadyNanos();
    while (!m_stop) {
        m_wake.wait_for(lock, kBeat);
        if (m_stop)
            return;
        const std::int64_t now = steadyNanos();
        // This thread itself came far too late: the whole process stood
        // still (a loaded machine), which says nothing of the main thread.
        if (nanoseconds(now - lastLook) > m_limit / 2) {
            m_lastBeat.store(now);
            lastLook = now;
            continue;
        }
        lastLook = now;
        if (nanoseconds(now - m_lastBeat.load()) < m_limit)
            continue;
        m_wake.wait_for(lock, kGrace);
        if (m_stop)
            return;
        const auto silent = nanoseconds(steadyNanos() - m_lastBeat.load());
        if (silent >= m_limit + kGrace / 2)
            reportHangAndExit(duration_cast<milliseconds>(silent));
        lastLook = steadyNanos();
    }
}

QByteArray MainThreadWatchdog::allThreadStacks()
{
    // gdb stops every thread of this process while it prints, the one that
    // waits for it too: it writes to a file, never to a pipe this process
    // would have to drain.
    const QByteArray file =
        QDir::tempPath().toLocal8Bit() + "/kova-stacks-" + QByteArray::number(qint64(getpid())) + ".txt";
    const QByteArray command = "timeout -s KILL 120 gdb -p " + QByteArray::number(qint64(getpid())) +
                               " -batch -nx -q -ex 'set pagination off' -ex 'set print thread-events off'"
                               " -ex 'thread apply all bt' >'" +
                               file + "' 2>&1 </dev/null";
    const int status = std::system(command.constData());
    QFile out(QString::fromLocal8Bit(file));
    QByteArray stacks = out.open(QIODevice::ReadOnly) ? out.readAll() : QByteArray("(gdb wrote nothing)\n");
    out.remove();
    if (status != 0)
        stacks += "\n(gdb ended with status " + QByteArray::number(status) + "; is gdb installed?)\n";
    return stacks;
}

void MainThreadWatchdog::reportHangAndExit(milliseconds silent)
{
    std::fprintf(stderr,
                 "\n[   HUNG   ] %s: the main thread has not come back to its event loop for %lld ms;"
                 " the stacks of all threads follow\n",
                 m_what.constData(), static_cast<long long>(silent.count()));
    std::fflush(stderr);
    const QByteArray stacks = allThreadStacks();
    std::fwrite(stacks.constData(), 1, size_t(stacks.size()), stderr);
    const QByteArray waits = lockWaits(stacks);
    std::fprintf(stderr, "\n[   HUNG   ] threads waiting for a lock, innermost named frame first:\n%s",
                 waits.isEmpty() ? "    (none)\n" : waits.constData());
    std::fprintf(stderr, "\n[  FAILED  ] %s: the main thread hung\n", m_what.constData());
    std::fflush(stdout);
    std::fflush(stderr);
    // Nothing of the hung process can be trusted to unwind: leave at once.
    std::_Exit(EXIT_FAILURE);
}

} // namespace kova::test
