/*
 * Takes a launched app through activation, background, foreground and quitting, and checks what
 * each change does to the welcome flow, pending notifications, the blur cover and the store. State
 * changes go through the shared application object or straight to the delegate's handlers. The
 * welcome flow comes up over the tabs on a signed-out first launch, so tests that need a bare
 * window close it first. Time moves on the fixture's manual clock.
 */
#include "tests/app/program/startup/StartupTestSupport.h"

#include "app/services/history/WorkoutLogRecord.h"
#include "app/features/onboarding/OnboardNavigationController.h"
#include "app/base/preferences/UserDefaultsExtension.h"
#include "platform/app/LocalNotification.h"

#include <QLabel>

namespace kova::test {
namespace {

class LifeCycleTest : public LaunchTest
{
protected:
    // A workout notification due in ten minutes.
    static void schedulePendingNotification()
    {
        // The due time comes from the current clock, so with the manual clock the notification
        // stays pending until a test moves time on.
        platform::LocalNotification notification;
        notification.alertBody = QStringLiteral("Halfway there");
        notification.fireDate = platform::Clock::current().currentDateTime().addSecs(600);
        platform::LocalNotificationCenter::shared().scheduleLocalNotification(notification);
        // A failed assertion leaves only this helper, not the test that called it.
        ASSERT_EQ(platform::LocalNotificationCenter::shared().pendingNotifications().size(), 1);
    }

    OnboardNavigationController *welcomeFlow() const
    {
        // Null both when nothing is presented and when the presented screen is of another type.
        return dynamic_cast<OnboardNavigationController *>(tabs()->presentedViewController());
    }
    // Lets the welcome flow finish coming up, then takes it away, and the
    // weight question that follows it.
    void closeWelcomeFlow()
    {
        // One screen can follow another, so each round advances a second, runs the events and
        // dismisses whatever is up by then. Rounds that find nothing do no harm.
        for (int round = 0; round < 4; ++round) {
            clock.clock.advance(1);
            drainEvents();
            if (tabs()->presentedViewController())
                tabs()->dismissViewControllerAnimated(false);
        }
        // One more second shows that no further screen comes up after the last dismissal.
        clock.clock.advance(1);
        drainEvents();
        ASSERT_FALSE(tabs()->presentedViewController());
    }
    int welcomeEvents() const
    {
        // Each comparison adds 1 or 0, so a flow shown twice counts as 2.
        int count = 0;
        for (const LoggedEvent &logged : events)
            count += logged.name == QStringLiteral("LOGIN_WELCOME_SCREEN_LOADED");
        return count;
    }
    QList<QWidget *> blurViews() const
    {
        // Looks only at the window's direct children and returns all matches, so a second cover
        // would be noticed.
        QList<QWidget *> found;
        for (QWidget *view : app.window()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            if (view->objectName() == QStringLiteral("blurView"))
                found << view;
        }
        return found;
    }
};

TEST_F(LifeCycleTest, SignedOutFirstLaunchShowsTheWelcomeFlowOnce)
{
    launch();
    ASSERT_TRUE(waitUntil([this] { return welcomeFlow() != nullptr; }));
    EXPECT_EQ(welcomeEvents(), 1);
    EXPECT_EQ(event(QStringLiteral("LOGIN_WELCOME_SCREEN_LOADED"))->parameters.value("FIRST_LOGIN"), QVariant("YES"));
    // The launch has used up the first-launch flag, which is what keeps the second activation
    // below from welcoming again.
    EXPECT_FALSE(UserDefaultsExtension::isAppFirstLaunch());
    EXPECT_TRUE(posts(QStringLiteral("/fitness/getLoggedInUser")).isEmpty());

    closeWelcomeFlow();
    ASSERT_EQ(welcomeFlow(), nullptr);
    // A second activation with the flow closed: neither the screen nor its event may come again.
    app.applicationDidBecomeActive();
    drainEvents();
    EXPECT_EQ(welcomeFlow(), nullptr);
    EXPECT_EQ(welcomeEvents(), 1);
}

TEST_F(LifeCycleTest, SignedInActivationRefreshesTheUserAndSyncsButNeverWelcomes)
{
    restoreSignedIn();
    // The flag is still set here, so the missing welcome below is due to the sign-in and not to a
    // flag already used up.
    ASSERT_TRUE(UserDefaultsExtension::isAppFirstLaunch());
    launch();
    ASSERT_TRUE(waitForPost(QStringLiteral("/fitness/getLoggedInUser")));
    ASSERT_TRUE(waitForPost(QStringLiteral("/fitness/getEnduranceWorkoutsForUsers")));
    // The requests are counted after waiting for the sync to end, so that late ones are included.
    waitUntil([] { return !SyncWorkoutHelper::syncInProgress(); });
    EXPECT_EQ(posts(QStringLiteral("/fitness/getEnduranceWorkoutsForUsers")).size(), 1) << "one sync pass";
    EXPECT_EQ(welcomeFlow(), nullptr);
    EXPECT_EQ(welcomeEvents(), 0);
}

TEST_F(LifeCycleTest, ComingToTheFrontRemovesPendingNotifications)
{
    launch();
    // The flow is closed before scheduling because closing it advances the clock and runs events.
    closeWelcomeFlow();
    schedulePendingNotification();
    platform::Application::shared().setApplicationState(platform::ApplicationState::Background);
    platform::Application::shared().setApplicationState(platform::ApplicationState::Active);
    EXPECT_TRUE(platform::LocalNotificationCenter::shared().pendingNotifications().isEmpty());
    // The removed list tells a cancelled notification from one that merely left the pending list
    // by firing.
    EXPECT_EQ(platform::LocalNotificationCenter::shared().removedNotifications().size(), 1);
}

TEST_F(LifeCycleTest, BackgroundTwiceKeepsOneBlurViewAndTheForegroundTakesItAway)
{
    launch();
    closeWelcomeFlow();
    // Through the application's state notifications, then directly again.
    platform::Application::shared().setApplicationState(platform::ApplicationState::Background);
    // The state change above has already put the cover up, so this second call must reuse it.
    app.applicationDidEnterBackground();
    ASSERT_EQ(blurViews().size(), 1);
    QWidget *blur = app.blurView();
    EXPECT_EQ(blurViews().first(), blur);
    EXPECT_TRUE(blur->isVisible());
    EXPECT_EQ(blur->geometry(), app.window()->rect());
    // Topmost: whatever lies at the window's centre and corners is the cover.
    for (const QPoint &point : {app.window()->rect().center(), QPoint(1, 1),
                                app.window()->rect().bottomRight() - QPoint(1, 1)}) {
        // childAt gives the deepest child at the point, so a hit on something inside the cover
        // counts as well as the cover itself.
        QWidget *hit = app.window()->childAt(point);
        EXPECT_TRUE(hit && (hit == blur || blur->isAncestorOf(hit))) << point.x() << "," << point.y();
    }

    const QImage covered = shoot(*app.window(), QStringLiteral("blurred-window.png"));
    // The bottom band, where the tab titles are, is as soft as the middle:
    // neighbouring pixels differ only a little.
    int sharpest = 0;
    // Compares each pixel of the lowest 30 rows with its left neighbour and keeps the largest
    // difference in any one channel. Going from (200, 200, 200) to (190, 205, 200) gives 10, which
    // passes the limit of 20, while a crisp title edge would exceed it.
    for (int y = covered.height() - 30; y < covered.height(); ++y) {
        for (int x = 1; x < covered.width(); ++x) {
            const QColor a = covered.pixelColor(x - 1, y);
            const QColor b = covered.pixelColor(x, y);
            sharpest = std::max({sharpest, std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                                 std::abs(a.blue() - b.blue())});
        }
    }
    EXPECT_LT(sharpest, 20);
    platform::Application::shared().setApplicationState(platform::ApplicationState::Active);
    EXPECT_TRUE(blurViews().isEmpty());
    EXPECT_EQ(app.blurView(), blur) << "kept for the next time";
    // Taken after the cover has gone, as the counterpart to the covered picture.
    const QImage clear = app.window()->grab().toImage();
    // Sharp edges of the window (the tab bar's top line) are soft under the cover.
    EXPECT_NE(covered, clear);

    platform::Application::shared().setApplicationState(platform::ApplicationState::Background);
    // Comparing the list with the earlier pointer proves both that one cover is up and that it is
    // the same widget.
    EXPECT_EQ(blurViews(), QList<QWidget *>{blur});
}

TEST_F(LifeCycleTest, QuittingSavesTheStoreAndRemovesPendingNotifications)
{
    launch();
    // The record is changed after it was created and not saved by the test, so the store has a
    // pending change when the app quits.
    auto log = WorkoutLogDBManager::sharedManager()->newAndSaveWorkoutLogByIndex(3);
    log->setMessage(QStringLiteral("unsaved run"));
    schedulePendingNotification();

    app.applicationWillTerminate();
    EXPECT_TRUE(platform::LocalNotificationCenter::shared().pendingNotifications().isEmpty());
    // Another reader of the store file finds the run.
    CoreDataDBProvider reader(platform::StoreFolders::documentationDirectory());
    // The result tests false when the store opened.
    ASSERT_FALSE(reader.setupDB());
    platform::Error error;
    const auto rows = reader.fetchObjectsWithEntityName(WorkoutLogRecord::entityDescription().name, std::nullopt, {}, &error);
    ASSERT_TRUE(rows) << qPrintable(error.description);
    EXPECT_EQ(rows->size(), 1);
}

TEST_F(LifeCycleTest, AppWideOperations)
{
    launch();
    closeWelcomeFlow();
    EXPECT_EQ(app.visibleViewController(), workoutTab());
    EXPECT_EQ(app.topViewControllerWithRootViewController(tabs()), workoutTab());
    // The test keeps its own reference to the screen, so the pointer compared below stays valid.
    auto shown = std::make_shared<platform::ui::ViewController>();
    workoutTab()->presentViewController(shown, false);
    drainEvents();
    // The search has to go past the selected tab's controller to the screen presented over it.
    EXPECT_EQ(app.visibleViewController(), shown.get());
    EXPECT_EQ(kovaAppDelegate::getVisibleViewControllerFrom(nullptr), nullptr);

    EXPECT_FALSE(app.openURL(QUrl(QStringLiteral("kova://share")), QStringLiteral("com.example"), {}));
    EXPECT_FALSE(kovaAppDelegate::shouldAllowExtensionPointIdentifier(kovaAppDelegate::kKeyboardExtensionPointIdentifier));
    // An extension point other than the keyboard's stays allowed, so the refusal above is specific
    // to keyboards.
    EXPECT_TRUE(kovaAppDelegate::shouldAllowExtensionPointIdentifier(QStringLiteral("com.apple.share-services")));

    // Moving a minute on makes a date stored during the launch differ from the one expected here.
    clock.clock.advance(60);
    app.updateLastLoginDate();
    EXPECT_EQ(UserDefaultsExtension::lastLoginDate().toSecsSinceEpoch(), qint64(clock.clock.now()));
    EXPECT_TRUE(app.isAppForegroundActive());
    // The override takes the machine's real network out of the answer.
    platform::Reachability::setOverride(platform::Reachability::NotReachable);
    EXPECT_FALSE(app.isOnline());
}

} // namespace
} // namespace kova::test
