#pragma once

#include <QHash>
#include <QString>

#include <functional>

namespace platform {

using BackgroundTaskIdentifier = quint64;
inline constexpr BackgroundTaskIdentifier kInvalidBackgroundTask = 0;

// Background tasks ask the system for time to finish work after the app left
// the front. A desktop process keeps running anyway, so this stand-in only
// keeps the books: which tasks are open, with their expiration handlers, and
// how many were begun and ended. expireAll() plays the system running out
// of background time. Main thread only.
class BackgroundTasks
{
public:
    static BackgroundTasks &shared();

    // Answers a new identifier (never kInvalidBackgroundTask). The handler
    // runs only through expireAll(); it is expected to end the task.
    BackgroundTaskIdentifier beginBackgroundTask(const QString &name,
                                                 std::function<void()> expirationHandler);
    // Ends an open task; an unknown, ended or invalid identifier is ignored.
    void endBackgroundTask(BackgroundTaskIdentifier identifier);

    // Calls the expiration handler of every open task, then ends any task
    // its handler left open.
    void expireAll();

    bool isOpen(BackgroundTaskIdentifier identifier) const;
    int openTaskCount() const { return int(m_open.size()); }
    int begunCount() const { return m_begun; }
    int endedCount() const { return m_ended; }
    // Forgets all tasks and counts (tests).
    void reset();

private:
    struct Task
    {
        QString name;
        std::function<void()> expirationHandler;
    };

    QHash<BackgroundTaskIdentifier, Task> m_open;
    BackgroundTaskIdentifier m_next = 1;
    int m_begun = 0;
    int m_ended = 0;
};

} // namespace platform
