/*
 * Checks how local notifications move between the center's lists: a scheduled one is recorded,
 * then is delivered at once or waits as pending until its fire date, and cancelling moves it to
 * the removed list. What would reach the screen goes to a RecordingPresenter, and the manual clock
 * lets a test cross a fire date without waiting. The center is a shared instance, so the fixture
 * clears its records before and after each test.
 */
#include "platform/app/Application.h"
#include "platform/app/LocalNotificationCenter.h"
#include "platform/app/NotificationAuthorization.h"
#include "platform/dispatch/ManualClock.h"

#include <gtest/gtest.h>

namespace {

using platform::LocalNotification;
using platform::LocalNotificationCenter;

// The records sit behind shared pointers because the center takes ownership of the presenter; the
// fixture holds its own references and can read them even after the presenter is gone.
class RecordingPresenter : public platform::LocalNotificationPresenter
{
public:
    void present(const LocalNotification &n) override { shown->append(n.alertBody); }
    void withdrawAll() override { ++*withdrawals; }

    std::shared_ptr<QStringList> shown = std::make_shared<QStringList>();
    std::shared_ptr<int> withdrawals = std::make_shared<int>(0);
};

class LocalNotificationCenterTest : public ::testing::Test
{
protected:
    LocalNotificationCenterTest()
    {
        auto presenter = std::make_unique<RecordingPresenter>();
        // Both pointers are copied before the move, which leaves presenter null.
        shown = presenter->shown;
        withdrawals = presenter->withdrawals;
        center.setPresenter(std::move(presenter));
        center.resetRecords();
        // An app in front is not shown its own notifications, so the tests that expect something
        // in shown need the background state.
        platform::Application::shared().setApplicationState(platform::ApplicationState::Background);
    }
    // Other tests in the process meet the same Application and center, so the state goes back to
    // Active and the presenter and records are dropped. Members are destroyed after this body, so
    // the manual clock is still there while the records are cleared.
    ~LocalNotificationCenterTest() override
    {
        platform::Application::shared().setApplicationState(platform::ApplicationState::Active);
        center.setPresenter(nullptr);
        center.resetRecords();
    }

    // Left out, fireDate is an invalid date, which asks for delivery at once.
    static LocalNotification notification(const QString &body, QDateTime fireDate = {})
    {
        return LocalNotification{fireDate, body, platform::kLocalNotificationDefaultSoundName,
                                 QStringLiteral("WatchNotificationCategoryWithViewAction")};
    }

    platform::ScopedManualClock scoped;
    LocalNotificationCenter &center = LocalNotificationCenter::shared();
    std::shared_ptr<QStringList> shown;
    std::shared_ptr<int> withdrawals;
};

TEST_F(LocalNotificationCenterTest, NotificationWithoutFireDateIsRecordedAndDeliveredAtOnce)
{
    const LocalNotification n = notification(QStringLiteral("Workout step complete.\nNow WALK! (for 1:30)"));
    center.scheduleLocalNotification(n);

    ASSERT_EQ(center.scheduledNotifications().size(), 1);
    const LocalNotification recorded = center.scheduledNotifications().first();
    EXPECT_EQ(recorded, n);
    EXPECT_FALSE(recorded.fireDate.isValid());
    EXPECT_EQ(recorded.soundName, QStringLiteral("default"));
    EXPECT_EQ(recorded.category, QStringLiteral("WatchNotificationCategoryWithViewAction"));
    EXPECT_EQ(center.deliveredNotifications(), QList<LocalNotification>{n});
    EXPECT_TRUE(center.pendingNotifications().isEmpty());
    EXPECT_EQ(*shown, QStringList{n.alertBody});
}

TEST_F(LocalNotificationCenterTest, FutureNotificationWaitsForItsFireDateOnTheClock)
{
    const QDateTime fireAt = scoped.clock.currentDateTime().addSecs(60);
    const LocalNotification later = notification(QStringLiteral("Halfway there!"), fireAt);
    center.scheduleLocalNotification(later);

    EXPECT_EQ(center.pendingNotifications(), QList<LocalNotification>{later});
    EXPECT_TRUE(shown->isEmpty());
    // The fire date is 60 seconds ahead: after 59 nothing shows, and one more second, which
    // reaches it exactly, delivers the notification.
    scoped.clock.advance(59);
    EXPECT_TRUE(shown->isEmpty());
    scoped.clock.advance(1);
    EXPECT_EQ(*shown, QStringList{later.alertBody});
    EXPECT_TRUE(center.pendingNotifications().isEmpty());
    EXPECT_EQ(center.deliveredNotifications(), QList<LocalNotification>{later});
}

TEST_F(LocalNotificationCenterTest, CancelAllRemovesPendingAndDeliveredAndWithdrawsThem)
{
    const LocalNotification now = notification(QStringLiteral("Keep going!"));
    const LocalNotification later =
        notification(QStringLiteral("Workout complete!"), scoped.clock.currentDateTime().addSecs(30));
    center.scheduleLocalNotification(now);
    center.scheduleLocalNotification(later);

    center.cancelAllLocalNotifications();
    EXPECT_EQ(center.cancelAllCount(), 1);
    EXPECT_EQ(*withdrawals, 1);
    EXPECT_TRUE(center.pendingNotifications().isEmpty());
    EXPECT_TRUE(center.deliveredNotifications().isEmpty());
    // The pending notification is listed before the delivered one, although it was scheduled after
    // it.
    EXPECT_EQ(center.removedNotifications(), (QList<LocalNotification>{later, now}));
    // The scheduled list is a history that cancelling leaves alone, so both stay in it.
    EXPECT_EQ(center.scheduledNotifications().size(), 2);

    scoped.clock.advance(60); // the cancelled one never shows
    EXPECT_EQ(*shown, QStringList{now.alertBody});
}

TEST_F(LocalNotificationCenterTest, RecordsWithoutAnyPresenter)
{
    // Replaces the fixture's presenter with none; delivery and cancelling must still keep their
    // records.
    center.setPresenter(nullptr);
    center.scheduleLocalNotification(notification(QStringLiteral("Keep going!")));
    center.cancelAllLocalNotifications();
    EXPECT_EQ(center.removedNotifications().size(), 1);
}

TEST_F(LocalNotificationCenterTest, RegisteredSettingsAreGranted)
{
    platform::UserNotificationSettings settings;
    settings.types = platform::kUserNotificationTypeBadge | platform::kUserNotificationTypeSound
        | platform::kUserNotificationTypeAlert;
    settings.categories.append({QStringLiteral("WatchNotificationCategoryWithViewAction"),
                                {{QStringLiteral("view"), QStringLiteral("View"), true}}});
    center.registerUserNotificationSettings(settings);

    const platform::UserNotificationSettings current = center.currentUserNotificationSettings();
    EXPECT_EQ(current.types, 7);
    ASSERT_EQ(current.categories.size(), 1);
    EXPECT_EQ(current.categories[0].actions[0].title, QStringLiteral("View"));
}

} // namespace

TEST_F(LocalNotificationCenterTest, AppInFrontIsNotShownItsOwnNotifications)
{
    // Overrides the background state set by the fixture. The notification still counts as
    // delivered and is only kept from the presenter.
    platform::Application::shared().setApplicationState(platform::ApplicationState::Active);
    const LocalNotification n = notification(QStringLiteral("Workout complete!"));
    center.scheduleLocalNotification(n);

    EXPECT_EQ(center.deliveredNotifications(), QList<LocalNotification>{n});
    EXPECT_TRUE(shown->isEmpty());
}

TEST_F(LocalNotificationCenterTest, RemovingPendingRequestsKeepsTheDeliveredOnes)
{
    const LocalNotification now = notification(QStringLiteral("Now WALK!"));
    const LocalNotification later = notification(
        QStringLiteral("Halfway there!"), scoped.clock.currentDateTime().addSecs(60));
    center.scheduleLocalNotification(now);
    center.scheduleLocalNotification(later);

    center.removeAllPendingNotificationRequests();
    // Goes well past the 60 second fire date, so a request that was still waiting would be
    // delivered here.
    scoped.clock.advance(120);

    EXPECT_TRUE(center.pendingNotifications().isEmpty());
    EXPECT_EQ(center.deliveredNotifications(), QList<LocalNotification>{now}) << "the later one never fires";
    EXPECT_EQ(center.removedNotifications(), QList<LocalNotification>{later});
    EXPECT_EQ(*withdrawals, 0) << "what is on screen stays";
}

TEST_F(LocalNotificationCenterTest, RegisteredSettingsGrantOnlyWhatTheUserAllows)
{
    platform::NotificationAuthorization::shared().setAllowedOptions(platform::kUserNotificationTypeBadge
                                                                    | platform::kUserNotificationTypeAlert);
    center.registerUserNotificationSettings({7, {}});
    // Resetting before the check shows that the grant was settled at registration, and keeps the
    // limit out of later tests.
    platform::NotificationAuthorization::shared().reset();

    // All three types, 7 together, are asked for, but sound, worth 2, is not allowed: 7 - 2 = 5.
    EXPECT_EQ(center.currentUserNotificationSettings().types, 5);
}
