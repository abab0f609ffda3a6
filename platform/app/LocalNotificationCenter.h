#pragma once

#include "platform/app/LocalNotification.h"
#include "platform/dispatch/Clock.h"

#include <QList>

#include <memory>

namespace platform {

// The application's local notifications. Every notification handed to
// scheduleLocalNotification() is recorded; one without a fire date (or with
// one not in the future of Clock::current()) is delivered at once, a later
// one when the clock reaches its fire date. Delivery goes to the presenter:
// by default the desktop presenter (the freedesktop notification service
// when one runs, nothing otherwise, never an error); setPresenter(nullptr)
// keeps the center recording only, which is what tests use. While the
// application is active (in front), or while the user does not allow the
// app's alerts (NotificationAuthorization), nothing is presented: the
// notification only counts as delivered, as a phone treats an app's own
// notifications.
// Main thread only.
class LocalNotificationCenter
{
public:
    static LocalNotificationCenter &shared();

    void scheduleLocalNotification(const LocalNotification &notification);
    // Drops every pending notification and withdraws the delivered ones.
    void cancelAllLocalNotifications();
    // Drops every pending notification; the delivered ones stay (the
    // notification centre's removal of pending requests).
    void removeAllPendingNotificationRequests();

    // Grants of what is asked for what NotificationAuthorization allows
    // (everything on the desktop).
    void registerUserNotificationSettings(const UserNotificationSettings &settings);
    UserNotificationSettings currentUserNotificationSettings() const { return m_settings; }

    // Everything ever scheduled, in order (tests and diagnostics).
    QList<LocalNotification> scheduledNotifications() const { return m_scheduled; }
    // Scheduled for later and not yet delivered or cancelled.
    QList<LocalNotification> pendingNotifications() const;
    // Delivered and not withdrawn by a cancel.
    QList<LocalNotification> deliveredNotifications() const { return m_delivered; }
    // Every notification removed by cancelAllLocalNotifications() or
    // removeAllPendingNotificationRequests(), pending or delivered, in order.
    QList<LocalNotification> removedNotifications() const { return m_removed; }
    int cancelAllCount() const { return m_cancelAllCount; }

    void setPresenter(std::unique_ptr<LocalNotificationPresenter> presenter);
    // Forgets the records, cancels pending timers and keeps the presenter.
    void resetRecords();

private:
    LocalNotificationCenter();
    void deliver(const LocalNotification &notification);
    void firePending(quint64 id);

    struct Pending
    {
        quint64 id;
        LocalNotification notification;
        std::shared_ptr<Timer> timer;
    };

    std::unique_ptr<LocalNotificationPresenter> m_presenter;
    UserNotificationSettings m_settings;
    QList<LocalNotification> m_scheduled;
    QList<Pending> m_pending;
    QList<LocalNotification> m_delivered;
    QList<LocalNotification> m_removed;
    int m_cancelAllCount = 0;
    quint64 m_nextPendingId = 0;
};

} // namespace platform
