/*
 * Records local notifications and decides when each is delivered. A due one goes straight to
 * deliver(); a later one waits in the pending list with a clock timer, whose callback finds it
 * again by id. Delivery always records, but presents only if the presenter, the user's permission
 * and the application state allow it.
 */
#include "platform/app/LocalNotificationCenter.h"

#include "platform/app/Application.h"

#include "platform/app/DesktopNotificationPresenter.h"
#include "platform/app/NotificationAuthorization.h"

namespace platform {

LocalNotificationCenter &LocalNotificationCenter::shared()
{
    static LocalNotificationCenter instance;
    return instance;
}

LocalNotificationCenter::LocalNotificationCenter()
    : m_presenter(std::make_unique<DesktopNotificationPresenter>())
{
}

void LocalNotificationCenter::scheduleLocalNotification(const LocalNotification &notification)
{
    m_scheduled.append(notification);
    Clock &clock = Clock::current();
    // Milliseconds become seconds to match the clock: a fire date at 1000500 ms with the clock at
    // 998.0 waits 2.5 seconds.
    const double delay = notification.fireDate.isValid()
        ? notification.fireDate.toMSecsSinceEpoch() / 1000.0 - clock.now()
        : 0.0;
    if (delay <= 0.0) {
        deliver(notification);
        return;
    }
    // The timer carries an id rather than a list position, since positions shift as other entries
    // leave.
    const quint64 id = ++m_nextPendingId;
    auto timer = clock.scheduleTimer(delay, false, [this, id] { firePending(id); });
    m_pending.append(Pending{id, notification, std::move(timer)});
}

void LocalNotificationCenter::firePending(quint64 id)
{
    for (qsizetype i = 0; i < m_pending.size(); ++i) {
        if (m_pending.at(i).id == id) {
            // Taken out of the list before delivery, so it is no longer pending once the presenter
            // sees it. An id that is not found is ignored.
            const LocalNotification notification = m_pending.takeAt(i).notification;
            deliver(notification);
            return;
        }
    }
}

void LocalNotificationCenter::deliver(const LocalNotification &notification)
{
    m_delivered.append(notification);
    // As on a phone, an app in front is not shown its own notifications;
    // they only count as delivered. Nor is an app the user does not allow
    // to show alerts.
    const bool alertsAllowed = NotificationAuthorization::shared().allowedOptions() & kUserNotificationTypeAlert;
    // The alert bit is 4, so allowed options of 3 (badge and sound) present nothing, while 7 does.
    if (m_presenter && alertsAllowed && Application::shared().applicationState() != ApplicationState::Active)
        m_presenter->present(notification);
}

void LocalNotificationCenter::cancelAllLocalNotifications()
{
    ++m_cancelAllCount;
    // Runs first, so the removed list gets the pending notifications ahead of the delivered ones.
    removeAllPendingNotificationRequests();
    m_removed.append(m_delivered);
    m_delivered.clear();
    if (m_presenter)
        m_presenter->withdrawAll();
}

void LocalNotificationCenter::removeAllPendingNotificationRequests()
{
    for (const Pending &pending : std::as_const(m_pending)) {
        // The timer is shared, so clearing the list alone might not stop it.
        pending.timer->invalidate();
        m_removed.append(pending.notification);
    }
    m_pending.clear();
}

void LocalNotificationCenter::registerUserNotificationSettings(
    const UserNotificationSettings &settings)
{
    m_settings = settings;
    // Keeps only the bits present in both: asking for 7 where 5 is allowed grants 5. The
    // categories are kept as given.
    m_settings.types &= NotificationAuthorization::shared().allowedOptions();
}

QList<LocalNotification> LocalNotificationCenter::pendingNotifications() const
{
    QList<LocalNotification> result;
    for (const Pending &pending : m_pending)
        result.append(pending.notification);
    return result;
}

void LocalNotificationCenter::setPresenter(std::unique_ptr<LocalNotificationPresenter> presenter)
{
    // Null is accepted; deliver() and cancelAllLocalNotifications() check for it. The previous
    // presenter is not asked to withdraw what it shows.
    m_presenter = std::move(presenter);
}

void LocalNotificationCenter::resetRecords()
{
    // Timers are stopped without adding to the removed list, which is emptied as well. The id
    // counter keeps running, so ids are not reused after a reset.
    for (const Pending &pending : std::as_const(m_pending))
        pending.timer->invalidate();
    m_pending.clear();
    m_scheduled.clear();
    m_delivered.clear();
    m_removed.clear();
    m_cancelAllCount = 0;
    m_settings = {};
}

} // namespace platform
