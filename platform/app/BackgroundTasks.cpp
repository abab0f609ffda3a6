/*
 * Keeps the open tasks in a hash under identifiers from a rising counter. A task leaves the hash
 * through endBackgroundTask(), through expireAll(), which runs its handler first, or uncounted
 * through reset().
 */
#include "platform/app/BackgroundTasks.h"

namespace platform {

BackgroundTasks &BackgroundTasks::shared()
{
    static BackgroundTasks instance;
    return instance;
}

BackgroundTaskIdentifier BackgroundTasks::beginBackgroundTask(
    const QString &name, std::function<void()> expirationHandler)
{
    // The counter starts at 1, which keeps 0 free as the invalid identifier. reset() leaves it
    // alone, so an old identifier cannot match a newer task.
    const BackgroundTaskIdentifier identifier = m_next++;
    m_open.insert(identifier, Task{name, std::move(expirationHandler)});
    ++m_begun;
    return identifier;
}

void BackgroundTasks::endBackgroundTask(BackgroundTaskIdentifier identifier)
{
    if (m_open.remove(identifier) > 0)
        ++m_ended;
}

void BackgroundTasks::expireAll()
{
    // Handlers may begin or end tasks; expire only those open now.
    const QList<BackgroundTaskIdentifier> identifiers = m_open.keys();
    for (BackgroundTaskIdentifier identifier : identifiers) {
        auto it = m_open.constFind(identifier);
        if (it == m_open.cend())
            continue;
        // A copy, because the handler may end its own task and so destroy the stored function
        // while it runs.
        const std::function<void()> handler = it->expirationHandler;
        if (handler)
            handler();
        endBackgroundTask(identifier);
    }
}

bool BackgroundTasks::isOpen(BackgroundTaskIdentifier identifier) const
{
    return m_open.contains(identifier);
}

void BackgroundTasks::reset()
{
    m_open.clear();
    m_begun = 0;
    m_ended = 0;
}

} // namespace platform
