/*
 * Times the main thread's turns from a watcher thread. The main thread stamps m_since, on each
 * beat or at both ends of an outermost delivery, and watch() compares that stamp with the steady
 * clock about every 20 ms. Once the stamp is too old, captureStack() signals the main thread,
 * whose handler fills the global frame buffer; when the stamp later changes, write() puts out the
 * entry. Buffer, flag and g_current are one per process, so two logs at once would overwrite each
 * other's.
 */
#include "platform/dispatch/MainThreadStallLog.h"

#include <QList>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cxxabi.h>
#include <execinfo.h>
#include <pthread.h>

namespace platform {

namespace {

using namespace std::chrono;

constexpr milliseconds kBeat{20};
// How long the watcher waits for the main thread to note its stack.
constexpr milliseconds kStackWait{200};
constexpr int kMaxFrames = 64;

// The main thread's side of a stack capture: the signal handler fills these
// and raises the flag; the watcher reads them once the flag is up.
pthread_t g_mainThread;
void *g_frames[kMaxFrames];
std::atomic<int> g_frameCount{0};
std::atomic<bool> g_stackTaken{false};

std::atomic<MainThreadStallLog *> g_current{nullptr};
thread_local int g_deliveryDepth = 0;

int stackSignal()
{
    return SIGRTMIN + 5;
}

void noteStack(int)
{
    // The count and the frames are in place before the release store; the watcher's acquire load
    // of the flag then makes them visible to it.
    g_frameCount.store(backtrace(g_frames, kMaxFrames), std::memory_order_relaxed);
    g_stackTaken.store(true, std::memory_order_release);
}

std::int64_t steadyNanos()
{
    return duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count();
}

// "lib.so(_ZN...+0x1c) [0x7f...]" with the function's name demangled.
QByteArray readableFrame(const char *symbol)
{
    QByteArray line(symbol);
    const qsizetype open = line.indexOf('(');
    const qsizetype plus = line.indexOf('+', open);
    // A frame without a function name, such as "lib.so(+0x1c)", has the plus right after the
    // parenthesis and stays as it is.
    if (open < 0 || plus <= open + 1)
        return line;
    const QByteArray mangled = line.mid(open + 1, plus - open - 1);
    int status = -1;
    char *demangled = abi::__cxa_demangle(mangled.constData(), nullptr, nullptr, &status);
    if (status != 0 || !demangled)
        return line;
    QByteArray name(demangled);
    std::free(demangled);
    return name + "  (" + line.left(open) + ")";
}

} // namespace

std::unique_ptr<MainThreadStallLog> MainThreadStallLog::fromEnvironment()
{
    const QString path = qEnvironmentVariable("KOVA_TEST_STALL_LOG");
    if (path.isEmpty())
        return nullptr;
    return std::make_unique<MainThreadStallLog>(path);
}

MainThreadStallLog::MainThreadStallLog(QString path, Turns turns, milliseconds threshold)
    : m_path(std::move(path)), m_threshold(threshold), m_since(turns == Turns::Heartbeat ? steadyNanos() : 0)
{
    g_mainThread = pthread_self();
    // The first backtrace loads the unwinder, which a signal handler must
    // not be the one to do.
    void *warmUp[2];
    backtrace(warmUp, 2);
    struct sigaction action = {};
    action.sa_handler = noteStack;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    sigaction(stackSignal(), &action, nullptr);

    if (turns == Turns::Heartbeat) {
        m_heartbeat.setTimerType(Qt::PreciseTimer);
        m_heartbeat.setInterval(int(kBeat.count()));
        QObject::connect(&m_heartbeat, &QTimer::timeout, [this] { m_since.store(steadyNanos()); });
        m_heartbeat.start();
    }
    g_current.store(this);
    // Started last: the watcher may send the signal, whose default action would end the process if
    // the handler were not yet installed.
    m_thread = std::thread([this] { watch(); });
}

void MainThreadStallLog::eventDeliveryBegins()
{
    // The depth is counted per thread, so only a step from 0 to 1 on the main thread stamps a
    // start; a nested delivery leaves the outer one's stamp alone.
    if (g_deliveryDepth++ == 0 && pthread_equal(pthread_self(), g_mainThread))
        if (MainThreadStallLog *log = g_current.load())
            log->m_since.store(steadyNanos());
}

void MainThreadStallLog::eventDeliveryEnds()
{
    if (--g_deliveryDepth == 0 && pthread_equal(pthread_self(), g_mainThread))
        if (MainThreadStallLog *log = g_current.load())
            log->m_since.store(0);
}

MainThreadStallLog::~MainThreadStallLog()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    // The watcher uses the members and may still write a last entry, so it has to finish before
    // anything is torn down.
    m_thread.join();
    g_current.store(nullptr);
    m_heartbeat.stop();
}

void MainThreadStallLog::watch()
{
    std::unique_lock lock(m_mutex);
    std::int64_t lastLook = steadyNanos();
    std::int64_t longTurn = 0; // when the long turn under way began
    while (!m_stop) {
        m_wake.wait_for(lock, kBeat);
        const std::int64_t now = steadyNanos();
        if (m_stop)
            break;
        // This thread itself came far too late: the whole process stood
        // still, which says nothing of the main thread.
        if (nanoseconds(now - lastLook) > m_threshold / 2) {
            lastLook = now;
            longTurn = 0;
            continue;
        }
        lastLook = now;
        const std::int64_t since = m_since.load();
        if (longTurn != 0) {
            // A changed stamp means the turn ended at some point since the last look, so half a
            // beat is taken off: a change seen after 610 ms is written as 600.
            if (since != longTurn) {
                write(duration_cast<milliseconds>(nanoseconds(now - longTurn) - kBeat / 2));
                longTurn = 0;
            }
            continue;
        }
        // Up to one beat of age is normal for an idle loop and is allowed on top: with the default
        // threshold a stamp counts as late from 270 ms. The stamp itself then identifies the turn,
        // so its stack is taken once.
        if (since != 0 && nanoseconds(now - since) >= m_threshold + kBeat) {
            longTurn = since;
            captureStack();
        }
    }
    // The log is stopping before a look saw this turn end, so the time up to now is written.
    if (longTurn != 0)
        write(duration_cast<milliseconds>(nanoseconds(steadyNanos() - longTurn)));
}

void MainThreadStallLog::captureStack()
{
    // Lowered before the signal goes out; a flag left up by an earlier capture would end the wait
    // below at once, with the old frames.
    g_stackTaken.store(false);
    m_stack.clear();
    if (pthread_kill(g_mainThread, stackSignal()) != 0) {
        m_stack = "    (the main thread could not be asked for its stack)\n";
        return;
    }
    const auto deadline = steady_clock::now() + kStackWait;
    while (!g_stackTaken.load(std::memory_order_acquire)) {
        if (steady_clock::now() > deadline) {
            m_stack = "    (the main thread did not note its stack)\n";
            return;
        }
        std::this_thread::sleep_for(milliseconds(1));
    }
    const int count = g_frameCount.load(std::memory_order_relaxed);
    char **symbols = backtrace_symbols(g_frames, count);
    if (!symbols)
        return;
    // The first two frames are the handler and the signal's return path.
    for (int i = 2; i < count; ++i)
        m_stack += "    #" + QByteArray::number(i - 2) + ' ' + readableFrame(symbols[i]) + '\n';
    // The array and its strings are one allocation, so a single free releases them all.
    std::free(symbols);
}

void MainThreadStallLog::write(milliseconds took)
{
    const QByteArray entry = kEntryHead + QByteArray::number(qint64(took.count())) + " ms; the stack after "
                             + QByteArray::number(qint64(m_threshold.count())) + " ms:\n" + m_stack;
    // Opened to append and closed again for each entry, so earlier entries stay and a finished one
    // is in the file while the program runs on.
    FILE *out = m_path.isEmpty() ? stderr : std::fopen(m_path.toLocal8Bit().constData(), "a");
    if (!out)
        return;
    std::fwrite(entry.constData(), 1, size_t(entry.size()), out);
    if (out == stderr)
        std::fflush(stderr);
    else
        std::fclose(out);
}

} // namespace platform
