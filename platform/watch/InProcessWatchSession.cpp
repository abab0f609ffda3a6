/*
 * Plays both ends of a phone-to-watch message session inside one process. Public calls change
 * state under a mutex and post callbacks to a queue, which one worker thread runs in order, so
 * delegates and handlers are called from that thread and not from within the call that caused
 * them. Accepted messages stay in a list whose index is used to answer them. Waiting is done by
 * polling, and on the main thread events are processed meanwhile, so callbacks that need that
 * thread can finish.
 */
#include "platform/watch/InProcessWatchSession.h"

#include "platform/dispatch/Dispatch.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace platform {

namespace {

// The reply the watch waits for. Fulfilled once: by the first reply, or with
// nullopt when the last copy of the reply handler goes away unanswered.
struct PendingReply
{
    std::promise<std::optional<QVariantMap>> promise;
    std::once_flag once;

    void fulfil(std::optional<QVariantMap> reply)
    {
        // A promise accepts one value and throws on a second, so later replies and the
        // destructor's nullopt are ignored once a reply is in.
        std::call_once(once, [&] { promise.set_value(std::move(reply)); });
    }
    ~PendingReply() { fulfil(std::nullopt); }
};

// A message the session accepted. Its answered flag is shared by reply and failure, so at most one
// of them takes effect.
struct SentMessage
{
    QVariantMap message;
    WatchSession::ReplyHandler replyHandler;
    WatchSession::ErrorHandler errorHandler;
    bool answered = false;
};

} // namespace

// State shared by callers and the worker; the mutex guards everything but the thread object and
// the condition variable.
struct InProcessWatchSession::Private
{
    mutable std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::function<void()>> queue;
    int busy = 0;   // queued plus running tasks
    bool stopping = false;
    std::thread worker;

    bool activated = false;
    bool reachable = false;
    QList<SentMessage> delivered;
    int undelivered = 0;

    void post(std::function<void()> task)
    {
        {
            std::lock_guard lock(mutex);
            queue.push_back(std::move(task));
            // Counted under the same lock as the push, so idle() cannot see a queued task that is
            // not yet counted.
            ++busy;
        }
        wake.notify_all();
    }

    void run()
    {
        for (;;) {
            std::function<void()> task;
            {
                std::unique_lock lock(mutex);
                wake.wait(lock, [this] { return stopping || !queue.empty(); });
                // An empty queue here means stopping was requested. Tasks still queued at that
                // point are run first, since the loop ends only once the queue is empty.
                if (queue.empty())
                    return;
                task = std::move(queue.front());
                queue.pop_front();
            }
            // Runs without the lock, so a callback may call the session again, for instance to
            // send a message.
            task();
            task = nullptr;   // handlers it captured go before the task counts as done
            {
                std::lock_guard lock(mutex);
                --busy;
            }
            wake.notify_all();
        }
    }

    bool idle() const
    {
        std::lock_guard lock(mutex);
        return busy == 0;
    }
};

InProcessWatchSession::InProcessWatchSession()
    : d(std::make_unique<Private>())
{
    // Started once d is set; the raw pointer stays valid because the destructor joins the thread
    // before d is released.
    d->worker = std::thread([p = d.get()] { p->run(); });
}

InProcessWatchSession::~InProcessWatchSession()
{
    // A callback may be blocked on the main thread; keep it served while the
    // queue drains.
    waitProcessingEvents([this] { return d->idle(); }, 30000);
    {
        std::lock_guard lock(d->mutex);
        d->stopping = true;
    }
    d->wake.notify_all();
    // Waits for whatever is still queued, also when the timed wait above gave up.
    d->worker.join();
}

void InProcessWatchSession::activateSession()
{
    {
        std::lock_guard lock(d->mutex);
        d->activated = true;
    }
    // The activated flag is already set when the delegate hears of it. The delegate is looked up
    // when the task runs, not when it is posted.
    d->post([this] {
        if (WatchSessionDelegate *target = delegate())
            target->activationDidComplete(true, std::nullopt);
    });
}

bool InProcessWatchSession::isActivated() const
{
    std::lock_guard lock(d->mutex);
    return d->activated;
}

bool InProcessWatchSession::isReachable() const
{
    std::lock_guard lock(d->mutex);
    return d->reachable;
}

void InProcessWatchSession::setReachable(bool reachable)
{
    {
        std::lock_guard lock(d->mutex);
        if (d->reachable == reachable)
            return;
        d->reachable = reachable;
    }
    // The new value is captured, so quick changes to true and back to false are reported as two
    // calls with their own values.
    d->post([this, reachable] {
        if (WatchSessionDelegate *target = delegate())
            target->sessionReachabilityDidChange(reachable);
    });
}

void InProcessWatchSession::sendMessage(const QVariantMap &message, ReplyHandler replyHandler,
                                        ErrorHandler errorHandler)
{
    // Decided under the lock, with activation checked before reachability. A refused message only
    // raises the counter and gets no index; its error handler runs later on the worker.
    std::optional<Error> refusal;
    {
        std::lock_guard lock(d->mutex);
        if (!d->activated)
            refusal = Error::make(kErrorDomain, SessionNotActivated, QStringLiteral("The session is not activated."));
        else if (!d->reachable)
            refusal = Error::make(kErrorDomain, NotReachable, QStringLiteral("The watch is not reachable."));

        if (refusal)
            ++d->undelivered;
        else
            d->delivered.append(SentMessage{message, std::move(replyHandler), errorHandler, false});
    }
    // Still reads errorHandler, which is why the accepted branch copies it while moving the reply
    // handler.
    if (refusal && errorHandler)
        d->post([errorHandler, error = *refusal] { errorHandler(error); });
}

QList<QVariantMap> InProcessWatchSession::deliveredMessages() const
{
    std::lock_guard lock(d->mutex);
    QList<QVariantMap> messages;
    // Positions here are the indexes replyToMessage() and failMessage() expect; entries are not
    // removed, so an index stays valid.
    for (const SentMessage &sent : d->delivered)
        messages.append(sent.message);
    return messages;
}

int InProcessWatchSession::undeliveredMessageCount() const
{
    std::lock_guard lock(d->mutex);
    return d->undelivered;
}

bool InProcessWatchSession::replyToMessage(int index, const QVariantMap &reply)
{
    ReplyHandler handler;
    {
        std::lock_guard lock(d->mutex);
        // An index outside the list or a message already answered gives false: after a reply to
        // message 0, failMessage(0) is refused.
        if (index < 0 || index >= d->delivered.size() || d->delivered[index].answered)
            return false;
        d->delivered[index].answered = true;
        handler = d->delivered[index].replyHandler;
    }
    if (handler)
        d->post([handler, reply] { handler(reply); });
    // True means the message is now answered, even when the sender gave no reply handler.
    return true;
}

bool InProcessWatchSession::failMessage(int index, const Error &error)
{
    ErrorHandler handler;
    {
        std::lock_guard lock(d->mutex);
        if (index < 0 || index >= d->delivered.size() || d->delivered[index].answered)
            return false;
        d->delivered[index].answered = true;
        handler = d->delivered[index].errorHandler;
    }
    if (handler)
        d->post([handler, error] { handler(error); });
    return true;
}

std::future<std::optional<QVariantMap>> InProcessWatchSession::deliverFromWatch(const QVariantMap &message,
                                                                                bool expectsReply)
{
    auto pending = std::make_shared<PendingReply>();
    auto future = pending->promise.get_future();
    d->post([this, message, expectsReply, pending]() mutable {
        ReplyHandler replyHandler;
        // The handler shares ownership of the pending reply, so the future stays open while the
        // delegate keeps a copy of it, even after didReceiveMessage() returns.
        if (expectsReply)
            replyHandler = [pending](const QVariantMap &reply) { pending->fulfil(reply); };
        if (WatchSessionDelegate *target = delegate())
            target->didReceiveMessage(message, std::move(replyHandler));
        else
            replyHandler = nullptr;
        // A message that expects no reply resolves once the delegate's call has returned, so the
        // future also tells when delivery is done.
        if (!expectsReply)
            pending->fulfil(std::nullopt);
        // Dropping our reference lets an unanswered reply resolve as nullopt
        // once the delegate has let go of its handler too.
        pending.reset();
    });
    return future;
}

std::optional<QVariantMap> InProcessWatchSession::deliverFromWatchAndWait(const QVariantMap &message,
                                                                          bool expectsReply, int timeoutMs)
{
    std::future<std::optional<QVariantMap>> future = deliverFromWatch(message, expectsReply);
    const bool ready = waitProcessingEvents(
        [&future] { return future.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, timeoutMs);
    // get() is called only when a value is there, so it cannot block. A timeout and an unanswered
    // message both give nullopt.
    return ready ? future.get() : std::nullopt;
}

bool InProcessWatchSession::waitUntilIdle(int timeoutMs)
{
    // Covers the session's own queue only; work a delegate hands to another thread is not counted.
    return waitProcessingEvents([this] { return d->idle(); }, timeoutMs);
}

bool waitProcessingEvents(const std::function<bool()> &done, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    // Events are processed only on the main thread of a running application; elsewhere the loop
    // just sleeps between checks.
    const bool onMain = Dispatch::isMainThread() && QCoreApplication::instance();
    // The condition is tested before the deadline, so one that already holds succeeds even with a
    // timeout of 0.
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        if (onMain)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    return true;
}

} // namespace platform
