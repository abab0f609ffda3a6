#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QThread;
class QTimer;

namespace platform::audio {

// The thread on which the streaming media players (music, a video's sound
// and picture) live. Setting a player's source or starting it builds a
// decoding pipeline, which can block on the media framework's locks; here
// such a call blocks only this thread, never the main thread's event loop.
//
// Each call is timed: one that has not returned within the time limit is
// logged, the thread is given up as stuck (never waited for while that call
// runs; ended at the exit if the call has returned after all), every player
// on it is told through its `stuck` callback on the main thread, and
// shared() hands out a fresh thread from then on. Create,
// call and observe from the main thread; the work runs on this thread.
class MediaThread : public std::enable_shared_from_this<MediaThread>
{
public:
    // The thread in service.
    static std::shared_ptr<MediaThread> shared();

    // Seconds a call may take before the thread counts as stuck.
    static int timeLimitMsecs();
    static void setTimeLimitMsecs(int msecs);

    ~MediaThread();

    // An object living on the thread: a parent or a context for what is
    // made there.
    QObject *context() const { return m_context; }

    // Queues `work` on the thread; `what` names it in the log. Dropped once
    // the thread is stuck.
    void run(const QString &what, std::function<void()> work);
    bool isStuck() const { return m_stuck; }

    // Calls `stuck` on the main thread when this thread is given up; the
    // returned handle unregisters it when dropped.
    std::shared_ptr<void> observeStuck(std::function<void()> stuck);

    // Ends every thread that is not in a stuck call, waiting at most `msecs`
    // for each.
    static void shutDownAll(int msecs = 1000);
    // Whether any media thread was given up as stuck: the process then ends
    // without tearing down the media framework, whose locks it may hold.
    static bool anyStuck();

private:
    MediaThread();
    void check();
    void giveUp(const QString &what, qint64 msecs);

    QThread *m_thread = nullptr;
    QObject *m_context = nullptr;
    QTimer *m_watch = nullptr;
    bool m_stuck = false;
    // Calls queued and not yet returned, and the one that runs: shared with
    // the calls themselves, which may outlive a stuck thread's object.
    struct Busy;
    std::shared_ptr<Busy> m_busy;
    // Threads given up, kept past their objects: one whose call returns
    // after all turns on, and is ended at the exit.
    struct GivenUp
    {
        QThread *thread;
        std::shared_ptr<Busy> busy;
    };
    static QList<GivenUp> &givenUpThreads();
    struct Observers;
    std::shared_ptr<Observers> m_observers;
};

} // namespace platform::audio
