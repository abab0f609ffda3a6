/*
 * Guards a task's shared state with the private object's mutex and leaves the sending and stopping
 * to HttpTaskPrivate on the main thread. resume() claims the start, cancel() records the wish and
 * passes it down the chain of replacements, and replaceWith() extends that chain. Observers, other
 * tasks and HttpTaskPrivate are called only after the lock is released, since they may lock it
 * again.
 */
#include "platform/network/HttpTask.h"

#include "platform/dispatch/Dispatch.h"
#include "platform/network/internal/HttpTaskPrivate.h"

namespace platform {

HttpTask::HttpTask(quint64 identifier, Kind kind, HttpRequest request,
                   std::shared_ptr<const detail::SessionContext> context, Handlers handlers)
    : d(std::make_unique<detail::HttpTaskPrivate>(identifier, kind, std::move(request),
                                                  std::move(context), std::move(handlers)))
{
}

// Defined here because unique_ptr needs the complete HttpTaskPrivate to delete it.
HttpTask::~HttpTask() = default;

quint64 HttpTask::taskIdentifier() const
{
    return d->identifier;
}

HttpTask::Kind HttpTask::kind() const
{
    return d->kind;
}

HttpRequest HttpTask::originalRequest() const
{
    return d->request;
}

std::optional<HttpResponse> HttpTask::response() const
{
    QMutexLocker lock(&d->mutex);
    return d->response;
}

HttpTask::State HttpTask::state() const
{
    QMutexLocker lock(&d->mutex);
    return d->state;
}

std::optional<Error> HttpTask::error() const
{
    QMutexLocker lock(&d->mutex);
    return d->error;
}

void HttpTask::resume()
{
    {
        QMutexLocker lock(&d->mutex);
        if (d->state != State::Suspended || d->startQueued)
            return;
        // The state stays Suspended until start() runs, so this flag stops a second resume() from
        // queuing another start.
        d->startQueued = true;
    }
    auto self = shared_from_this();
    if (Dispatch::isMainThread())
        d->start(self);
    else
        Dispatch::runOnMainThread([self] { self->d->start(self); });
}

void HttpTask::cancel()
{
    std::shared_ptr<HttpTask> next;
    bool stop = false;
    {
        QMutexLocker lock(&d->mutex);
        // Recorded even on a completed task, so that a later replaceWith() cancels its replacement
        // at once.
        d->cancelRequested = true;
        next = d->replacement;
        stop = d->state != State::Completed;
    }
    if (next)
        next->cancel();
    if (!stop)
        return;
    // Keeps the task alive while the call is queued. If this overtakes a queued start, start()
    // finds the state Completed and sends nothing.
    auto self = shared_from_this();
    if (Dispatch::isMainThread())
        d->cancelOnMainThread(self);
    else
        Dispatch::runOnMainThread([self] { self->d->cancelOnMainThread(self); });
}

bool HttpTask::isCancelRequested() const
{
    QMutexLocker lock(&d->mutex);
    return d->cancelRequested;
}

void HttpTask::replaceWith(const std::shared_ptr<HttpTask> &next)
{
    if (!next || next.get() == this)
        return;
    bool cancelled = false;
    std::vector<std::function<void(const std::shared_ptr<HttpTask> &)>> observers;
    {
        QMutexLocker lock(&d->mutex);
        // Storing `next` and reading the flag under one lock means a concurrent cancel() either
        // sees `next` or is seen here.
        d->replacement = next;
        cancelled = d->cancelRequested;
        if (!cancelled)
            observers = d->replacementObservers;
    }
    if (cancelled) {
        next->cancel();
        return;
    }
    for (const auto &observer : observers)
        observer(next);
}

std::shared_ptr<HttpTask> HttpTask::replacement() const
{
    QMutexLocker lock(&d->mutex);
    return d->replacement;
}

void HttpTask::addReplacementObserver(std::function<void(const std::shared_ptr<HttpTask> &)> observer)
{
    if (!observer)
        return;
    // An observer added after a replacement hears only of later ones.
    QMutexLocker lock(&d->mutex);
    d->replacementObservers.push_back(std::move(observer));
}

} // namespace platform
