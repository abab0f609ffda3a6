#pragma once

#include <QByteArray>
#include <QString>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace kova::test {

// Ends the test program, with every thread's stack, when the main thread
// stops coming back to its event loop. A timer on the main thread's event
// loop beats every 50 ms of wall time; a thread of the watchdog's own looks
// at the beat, and when none has come for `limit` it prints `what`, the
// stacks of all threads (gdb attached to this process) and a failure line,
// and exits with a failure status: a deadlock is reported at once, with
// both sides of it, instead of holding the run until ctest's limit.
//
// Watches from construction to destruction. Make it on the main thread,
// while the event loop is turned (exec, processEvents or QTest::qWait). A
// stall of the whole process (the machine busy, the watchdog's own thread
// late) is not taken for a hang.
class MainThreadWatchdog
{
public:
    MainThreadWatchdog(std::chrono::milliseconds limit, QString what);
    ~MainThreadWatchdog();
    MainThreadWatchdog(const MainThreadWatchdog &) = delete;
    MainThreadWatchdog &operator=(const MainThreadWatchdog &) = delete;

    // The stack of every thread of this process as gdb prints it, or gdb's
    // and the shell's words on why there is none. Blocks while gdb runs.
    static QByteArray allThreadStacks();

private:
    void watch();
    [[noreturn]] void reportHangAndExit(std::chrono::milliseconds silent);

    const std::chrono::milliseconds m_limit;
    const QByteArray m_what;
    QTimer m_heartbeat;
    // steady_clock nanoseconds of the last beat.
    std::atomic<std::int64_t> m_lastBeat;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = false;
    std::thread m_thread;
};

} // namespace kova::test
