#include "platform/dispatch/Dispatch.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

namespace platform::Dispatch {

bool isMainThread()
{
    // Without an application object there is no main loop to hop to; the
    // calling thread then counts as the main thread.
    const QCoreApplication *app = QCoreApplication::instance();
    return !app || QThread::currentThread() == app->thread();
}

void runOnMainThread(std::function<void()> work)
{
    if (!work)
        return;
    QCoreApplication *app = QCoreApplication::instance();
    if (!app) {
        // Nowhere to queue it; running it beats losing it.
        work();
        return;
    }
    QMetaObject::invokeMethod(app, std::move(work), Qt::QueuedConnection);
}

void runOnMainThreadAndWait(const std::function<void()> &work)
{
    if (!work)
        return;
    if (isMainThread()) {
        work();
        return;
    }
    // Blocks until the main loop has run it; the main thread must not be
    // waiting on the caller at the same time.
    QMetaObject::invokeMethod(QCoreApplication::instance(), [&work] { work(); },
                              Qt::BlockingQueuedConnection);
}

std::shared_ptr<Timer> runAfterDelay(double seconds, std::function<void()> work)
{
    return Clock::current().scheduleTimer(seconds, false, std::move(work));
}

} // namespace platform::Dispatch
