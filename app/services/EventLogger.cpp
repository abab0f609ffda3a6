#include "app/services/EventLogger.h"

#include <QMutex>
#include <QMutexLocker>

namespace {

QMutex &sinkMutex()
{
    static QMutex mutex;
    return mutex;
}

EventLogger::Sink &installedSink()
{
    static EventLogger::Sink sink;
    return sink;
}

} // namespace

bool EventLogger::logEvent(const QString &name)
{
    return logEvent(name, {});
}

bool EventLogger::logEvent(const QString &name, const QVariantMap &parameters)
{
    Sink sink;
    {
        QMutexLocker lock(&sinkMutex());
        sink = installedSink();
    }
    // Called outside the lock so a sink may log or swap sinks itself.
    if (sink)
        sink(name, parameters);
    return true;
}

void EventLogger::setSink(Sink sink)
{
    QMutexLocker lock(&sinkMutex());
    installedSink() = std::move(sink);
}
