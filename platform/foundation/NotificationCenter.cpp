/*
 * Keeps observers in one list in the order they registered and delivers a post by walking a
 * snapshot of the matching ones. The mutex guards the list and the token counter, and is held only
 * for short list operations, never during a callback. Tokens count upward and are not reused, so a
 * token still in the list means that very registration.
 */
#include "platform/foundation/NotificationCenter.h"

#include <algorithm>

namespace platform {

NotificationCenter &NotificationCenter::defaultCenter()
{
    static NotificationCenter center;
    return center;
}

NotificationCenter::Token NotificationCenter::addObserver(const void *owner, const QString &name,
                                                          Observer observer, const void *object)
{
    QMutexLocker lock(&m_mutex);
    const Token token = m_nextToken++;
    // The callback is held by a shared_ptr so that a post's snapshot keeps it alive even when it
    // removes its own entry while running.
    m_entries.push_back({token, owner, name, object, std::make_shared<Observer>(std::move(observer))});
    return token;
}

void NotificationCenter::removeObserver(Token token)
{
    QMutexLocker lock(&m_mutex);
    std::erase_if(m_entries, [token](const Entry &e) { return e.token == token; });
}

void NotificationCenter::removeObserver(const void *owner)
{
    QMutexLocker lock(&m_mutex);
    std::erase_if(m_entries, [owner](const Entry &e) { return e.owner == owner; });
}

void NotificationCenter::removeObserver(const void *owner, const QString &name)
{
    QMutexLocker lock(&m_mutex);
    std::erase_if(m_entries, [&](const Entry &e) { return e.owner == owner && e.name == name; });
}

bool NotificationCenter::isRegistered(Token token) const
{
    QMutexLocker lock(&m_mutex);
    return std::any_of(m_entries.begin(), m_entries.end(), [token](const Entry &e) { return e.token == token; });
}

void NotificationCenter::postNotification(const QString &name, const void *object,
                                          const QVariantMap &userInfo)
{
    std::vector<std::pair<Token, std::shared_ptr<Observer>>> targets;
    {
        QMutexLocker lock(&m_mutex);
        for (const Entry &e : m_entries) {
            if ((e.name.isEmpty() || e.name == name) && (!e.object || e.object == object))
                targets.emplace_back(e.token, e.observer);
        }
    }
    const Notification notification{name, object, userInfo};
    // Callbacks run without the lock so they may add, remove and post.
    for (const auto &[token, observer] : targets) {
        // Checked anew before each call, since an earlier callback of this same post may have
        // removed this observer.
        if (isRegistered(token))
            (*observer)(notification);
    }
}

} // namespace platform
