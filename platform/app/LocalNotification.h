#pragma once

#include <QDateTime>
#include <QString>

namespace platform {

// The sound name that asks for the platform's default notification sound.
inline const QString kLocalNotificationDefaultSoundName = QStringLiteral("default");

// One local notification. An invalid fireDate means "deliver at once".
struct LocalNotification
{
    QDateTime fireDate;
    QString alertBody;
    QString soundName;
    QString category;

    friend bool operator==(const LocalNotification &, const LocalNotification &) = default;
};

// What the user allowed, as notification type bits (1 badge, 2 sound,
// 4 alert) and the registered categories with their actions.
struct NotificationAction
{
    QString identifier;
    QString title;
    bool foreground = false;
};

struct NotificationCategory
{
    QString identifier;
    QList<NotificationAction> actions;
};

struct UserNotificationSettings
{
    int types = 0;
    QList<NotificationCategory> categories;
};

inline constexpr int kUserNotificationTypeBadge = 1;
inline constexpr int kUserNotificationTypeSound = 2;
inline constexpr int kUserNotificationTypeAlert = 4;

// How notifications reach the user; the center decides when.
class LocalNotificationPresenter
{
public:
    virtual ~LocalNotificationPresenter() = default;
    virtual void present(const LocalNotification &notification) = 0;
    // Takes down whatever this presenter still shows.
    virtual void withdrawAll() {}
};

} // namespace platform
