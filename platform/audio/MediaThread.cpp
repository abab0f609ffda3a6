/*
 * Runs media calls that may block, one after another, on a thread of their own and gives that
 * thread up when a call takes too long. run() queues the work, which stamps its start time in the
 * shared Busy record; a timer on the thread that made the object compares that stamp with the
 * limit. giveUp() marks the object stuck and tells its observers, after which shared() makes a
 * replacement. At exit, shutDownAll() ends the threads that can still be ended.
 */
#include "platform/audio/MediaThread.h"

#include "platform/dispatch/Dispatch.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QMap>
#include <QMutex>
#include <QMutexLocker>
#include <QThread>
#include <QTimer>

#include <atomic>

Q_LOGGING_CATEGORY(lcMediaThread, "kova.audio.mediathread")

namespace platform::audio {

namespace {

std::atomic<int> g_timeLimitMsecs{5000};
std::atomic<bool> g_anyStuck{false};

qint64 steadyMsecs()
{
    static QElapsedTimer clock = [] {
        QElapsedTimer timer;
        timer.start();
        return timer;
    }();
    // Never 0: 0 means "nothing runs".
    return clock.elapsed() + 1;
}

// Every thread made, for the exit; stuck ones stay here and are skipped.
QList<std::weak_ptr<MediaThread>> &allThreads()
{
    static QList<std::weak_ptr<MediaThread>> threads;
    return threads;
}

} // namespace

// Owned jointly by the MediaThread and its queued calls, so a call that returns late still has
// somewhere to write. pending counts queued and running calls, while since is nonzero only while
// one runs. The mutex guards the string, which two threads use.
struct MediaThread::Busy
{
    std::atomic<int> pending{0};
    std::atomic<qint64> since{0};
    QMutex mutex;
    QString what;
};

QList<MediaThread::GivenUp> &MediaThread::givenUpThreads()
{
    static QList<GivenUp> threads;
    return threads;
}

struct MediaThread::Observers
{
    quint64 next = 0;
    QMap<quint64, std::function<void()>> stuck;
};

// The result can change from one call to the next: once the current thread is stuck, a new one
// takes its place. Code that keeps the old pointer finds that its run() does nothing.
std::shared_ptr<MediaThread> MediaThread::shared()
{
    static std::shared_ptr<MediaThread> current;
    if (!current || current->isStuck()) {
        current = std::shared_ptr<MediaThread>(new MediaThread);
        allThreads().append(current);
        static bool hooked = false;
        if (!hooked && QCoreApplication::instance()) {
            hooked = true;
            qAddPostRoutine([] { shutDownAll(); });
        }
    }
    return current;
}

int MediaThread::timeLimitMsecs()
{
    return g_timeLimitMsecs;
}

void MediaThread::setTimeLimitMsecs(int msecs)
{
    g_timeLimitMsecs = msecs;
}

MediaThread::MediaThread()
    : m_busy(std::make_shared<Busy>()), m_observers(std::make_shared<Observers>())
{
    m_thread = new QThread;
    m_thread->setObjectName(QStringLiteral("kova-media"));
    m_context = new QObject;
    // Calls queued to the context run on the media thread; the watch timer stays behind on the
    // constructing thread and needs an event loop there.
    m_context->moveToThread(m_thread);
    QObject::connect(m_thread, &QThread::finished, m_context, &QObject::deleteLater);
    m_thread->start();
    m_watch = new QTimer;
    m_watch->setInterval(100);
    QObject::connect(m_watch, &QTimer::timeout, [this] { check(); });
}

MediaThread::~MediaThread()
{
    delete m_watch;
    // The thread object is left to the process: a running QThread cannot be
    // destroyed, and a stuck one never stops.
    if (!m_stuck && m_thread->isRunning())
        m_thread->quit();
}

void MediaThread::run(const QString &what, std::function<void()> work)
{
    if (m_stuck)
        return;
    const std::shared_ptr<Busy> busy = m_busy;
    // Raised before the call is queued, so check() cannot see 0 and stop the timer while work is
    // waiting.
    ++busy->pending;
    QMetaObject::invokeMethod(
        m_context,
        [busy, what, work = std::move(work)] {
            {
                QMutexLocker lock(&busy->mutex);
                busy->what = what;
            }
            // The clock starts when the work begins, so time spent waiting in the queue does not
            // count. The name is stored first, so a check that sees this stamp finds the name in
            // place.
            busy->since = steadyMsecs();
            work();
            busy->since = 0;
            --busy->pending;
        },
        Qt::QueuedConnection);
    if (!m_watch->isActive())
        m_watch->start();
}

// Runs every 100 ms while work is pending. With the default limit of 5,000 ms, a call stamped at
// 1,000 is given up at the first tick past 6,000. When nothing is pending the timer stops, and
// run() starts it again.
void MediaThread::check()
{
    if (m_stuck)
        return;
    const qint64 since = m_busy->since;
    if (since != 0) {
        const qint64 took = steadyMsecs() - since;
        if (took > g_timeLimitMsecs) {
            QString what;
            {
                QMutexLocker lock(&m_busy->mutex);
                what = m_busy->what;
            }
            giveUp(what, took);
            return;
        }
    }
    if (m_busy->pending == 0)
        m_watch->stop();
}

void MediaThread::giveUp(const QString &what, qint64 msecs)
{
    qCWarning(lcMediaThread).noquote() << QStringLiteral("media call \"%1\" has not returned in %2 ms: its thread is "
                                                         "given up and its players are stopped")
                                              .arg(what)
                                              .arg(msecs);
    // Set before the observers run, so one that calls shared() already gets the new thread.
    m_stuck = true;
    g_anyStuck = true;
    givenUpThreads().append({m_thread, m_busy});
    m_watch->stop();
    // A copy, because an observer may add or remove registrations while the loop runs.
    const QList<std::function<void()>> observers = m_observers->stuck.values();
    for (const auto &stuck : observers) {
        if (stuck)
            stuck();
    }
}

// The returned pointer holds no object; its deleter removes the observer when the last copy goes,
// so the caller must keep it for as long as it wants to be told. The weak reference lets it
// outlive the MediaThread.
std::shared_ptr<void> MediaThread::observeStuck(std::function<void()> stuck)
{
    const quint64 key = ++m_observers->next;
    m_observers->stuck.insert(key, std::move(stuck));
    std::weak_ptr<Observers> observers = m_observers;
    return std::shared_ptr<void>(nullptr, [observers, key](void *) {
        if (const auto alive = observers.lock())
            alive->stuck.remove(key);
    });
}

bool MediaThread::anyStuck()
{
    return g_anyStuck;
}

// Waits up to msecs for each thread in turn, so the total can be several times that. quit() takes
// effect only once the running call has returned.
void MediaThread::shutDownAll(int msecs)
{
    for (const auto &weak : std::as_const(allThreads())) {
        const auto thread = weak.lock();
        if (!thread || thread->m_stuck || !thread->m_thread->isRunning())
            continue;
        thread->m_thread->quit();
        if (!thread->m_thread->wait(QDeadlineTimer(msecs)))
            qCWarning(lcMediaThread) << "a media thread did not end in" << msecs << "ms";
    }
    // A given-up thread whose call has returned since would otherwise run on
    // into the process's teardown; one still in its call is left alone.
    for (const GivenUp &givenUp : std::as_const(givenUpThreads())) {
        if (givenUp.busy->since != 0 || !givenUp.thread->isRunning())
            continue;
        givenUp.thread->quit();
        if (!givenUp.thread->wait(QDeadlineTimer(msecs)))
            qCWarning(lcMediaThread) << "a given-up media thread did not end in" << msecs << "ms";
    }
}

} // namespace platform::audio
