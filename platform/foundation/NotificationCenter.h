#pragma once

#include <QMutex>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <vector>

namespace platform {

struct Notification
{
    QString name;
    const void *object = nullptr; // the sender, compared by identity only
    QVariantMap userInfo;
};

// The app's notification bus: observers register for a name (and optionally
// one sender) and are called synchronously, in registration order, on the
// thread that posts. An observer removed while a post is being delivered is
// not called after its removal; one added during a post is first called for
// the next post. Safe from any thread.
class NotificationCenter
{
public:
    using Observer = std::function<void(const Notification &)>;
    using Token = quint64;

    static NotificationCenter &defaultCenter();

    // `owner` identifies the observer for removeObserver(owner); an empty name
    // observes every name, a null object every sender.
    Token addObserver(const void *owner, const QString &name, Observer observer,
                      const void *object = nullptr);

    void removeObserver(Token token);
    void removeObserver(const void *owner);
    void removeObserver(const void *owner, const QString &name);

    void postNotification(const QString &name, const void *object = nullptr,
                          const QVariantMap &userInfo = {});

private:
    struct Entry
    {
        Token token;
        const void *owner;
        QString name;
        const void *object;
        std::shared_ptr<Observer> observer;
    };

    bool isRegistered(Token token) const;

    mutable QMutex m_mutex;
    std::vector<Entry> m_entries;
    Token m_nextToken = 1;
};

} // namespace platform
