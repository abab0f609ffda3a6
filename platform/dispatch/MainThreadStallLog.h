#pragma once

#include <QByteArray>
#include <QString>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

namespace platform {

// Writes down every turn of the main thread's event loop longer than
// `threshold`: how long it took (to within 20 ms), and the main thread's
// stack as it was once the threshold had passed (so the entry names the
// call that held it, not where it went on afterwards). A thread of the
// log's own watches the main thread and, when a turn runs long, has it note
// its own stack (a signal whose handler takes a backtrace), then writes the
// entry when the turn ends (or when the log ends while it still runs).
//
// How a turn is seen:
// - Heartbeat: a timer on the main thread beats every 20 ms; the time
//   between two beats is a turn. For a program that lives in its loop.
// - EventDelivery: the application reports the start and end of every
//   outermost event it delivers (eventDeliveryBegins/Ends, from its
//   notify()); one delivery is a turn. For test programs, whose cases run
//   outside the loop between the turns they take.
//
// A test hook: the program keeps one while KOVA_TEST_STALL_LOG names a file
// (journeys read it and fail on a turn over a second), and every test
// program keeps one writing to its error output. A stall of the whole
// process (a loaded machine, the log's own thread late) is not written.
//
// Make it on the main thread; one at a time.
class MainThreadStallLog
{
public:
    static constexpr std::chrono::milliseconds kThreshold{250};

    // The log KOVA_TEST_STALL_LOG asks for, or none when it is not set.
    static std::unique_ptr<MainThreadStallLog> fromEnvironment();

    enum class Turns { Heartbeat, EventDelivery };

    // `path` empty: the entries go to the error output.
    MainThreadStallLog(QString path, Turns turns = Turns::Heartbeat,
                       std::chrono::milliseconds threshold = kThreshold);
    ~MainThreadStallLog();
    MainThreadStallLog(const MainThreadStallLog &) = delete;
    MainThreadStallLog &operator=(const MainThreadStallLog &) = delete;

    // The first line of every entry starts with this, then the milliseconds.
    static inline const QByteArray kEntryHead = QByteArrayLiteral("main thread turn of its event loop took ");

    // Turns::EventDelivery: the application's notify() calls these around
    // each event it delivers, on any thread (only the main thread's count;
    // nested deliveries count in the outermost).
    static void eventDeliveryBegins();
    static void eventDeliveryEnds();

private:
    void watch();
    void captureStack();
    void write(std::chrono::milliseconds took);

    const QString m_path;
    const std::chrono::milliseconds m_threshold;
    QTimer m_heartbeat;
    // steady_clock nanoseconds since which the main thread has not come
    // back: its last beat, or the start of the delivery under way (0: none).
    std::atomic<std::int64_t> m_since;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = false;
    QByteArray m_stack; // of the stall under way; watcher thread only
    std::thread m_thread;
};

} // namespace platform
