/*
 * Holds the process-wide watch session in one mutex-guarded slot and falls back to a shared
 * unsupported session while the slot is empty.
 */
#include "platform/watch/WatchSession.h"

#include <QMutex>
#include <QMutexLocker>

namespace platform {

namespace {

QMutex g_defaultMutex;

std::shared_ptr<WatchSession> &installedSession()
{
    static std::shared_ptr<WatchSession> session;
    return session;
}

std::shared_ptr<WatchSession> unsupportedSession()
{
    // One shared instance, so a delegate set on it survives between defaultSession() calls.
    static const std::shared_ptr<WatchSession> session = std::make_shared<UnsupportedWatchSession>();
    return session;
}

} // namespace

std::shared_ptr<WatchSession> WatchSession::defaultSession()
{
    QMutexLocker lock(&g_defaultMutex);
    const std::shared_ptr<WatchSession> &installed = installedSession();
    // The returned copy is made under the lock and keeps the session alive if another thread
    // replaces it.
    return installed ? installed : unsupportedSession();
}

void WatchSession::setDefaultSession(std::shared_ptr<WatchSession> session)
{
    // QMutex is not recursive: a session destructor calling defaultSession() under the lock would
    // deadlock.
    std::shared_ptr<WatchSession> previous;
    {
        QMutexLocker lock(&g_defaultMutex);
        previous = std::exchange(installedSession(), std::move(session));
    }
    // `previous` may stop a worker thread when it goes; that happens outside
    // the lock.
}

void UnsupportedWatchSession::sendMessage(const QVariantMap &, ReplyHandler, ErrorHandler errorHandler)
{
    // Calling an empty std::function would throw.
    if (errorHandler)
        errorHandler(Error::make(kErrorDomain, SessionNotSupported,
                                 QStringLiteral("Watch sessions are not supported on this device.")));
}

} // namespace platform
