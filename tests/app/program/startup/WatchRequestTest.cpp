// The older watch request: answered NO at once without a workout screen,
// handed to the presented workout screen otherwise; a 3 s background task
// covers it either way.

#include "tests/app/program/startup/NotificationsTestSupport.h"

#include "tests/app/features/workout/workout/WorkoutScreenTestSupport.h"

namespace kova::test {
namespace {

const QVariantMap kWatchNo{{QStringLiteral("kResponseSuccessKey"), false}};
const QVariantMap kWatchYes{{QStringLiteral("kResponseSuccessKey"), true}};

TEST_F(NotificationsTest, AWatchRequestWithoutAWorkoutScreenIsAnsweredNoAtOnceAndItsTaskEndsAfter3s)
{
    auto &tasks = platform::BackgroundTasks::shared();
    // A navigation controller is presented, but not around a workout screen.
    auto other = std::make_shared<platform::ui::NavigationController>(std::make_shared<platform::ui::ViewController>());
    shell->tabBarController()->presentViewController(other, false);
    settleAnswers();

    QList<QVariantMap> replies;
    delegate.handleWatchKitExtensionRequest({{QStringLiteral("kActionKey"), QStringLiteral("kActionPauseButton")}},
                                            [&](const QVariantMap &reply) { replies << reply; });
    EXPECT_EQ(replies, QList<QVariantMap>{kWatchNo});
    EXPECT_EQ(tasks.begunCount(), 1);
    EXPECT_EQ(tasks.openTaskCount(), 1);

    clock.clock.advance(2.9);
    EXPECT_EQ(tasks.openTaskCount(), 1);
    clock.clock.advance(0.2);
    EXPECT_EQ(tasks.openTaskCount(), 0);
    EXPECT_EQ(tasks.endedCount(), 1);
    shell->tabBarController()->dismissViewControllerAnimated(false);
}

// The real workout screen, presented as the Workout tab presents it, under
// the controller the application delegate knows as its tab bar controller.
class WatchRequestToWorkoutScreenTest : public WorkoutScreenTest
{
protected:
    void SetUp() override
    {
        WorkoutScreenTest::SetUp();
        platform::BackgroundTasks::shared().reset();
        kovaAppDelegate::shared().setTabBarController(root);
    }
    void TearDown() override
    {
        kovaAppDelegate::shared().setTabBarController({});
        WorkoutScreenTest::TearDown();
    }
};

TEST_F(WatchRequestToWorkoutScreenTest, TheRequestIsHandedToTheVisibleWorkoutScreenWhichAnswers)
{
    open(3);
    startThroughTheVideo();
    // The running workout may hold tasks of its own; the request adds one.
    auto &tasks = platform::BackgroundTasks::shared();
    const int begun = tasks.begunCount();
    const int open = tasks.openTaskCount();

    QList<QVariantMap> replies;
    kovaAppDelegate::shared().handleWatchKitExtensionRequest(
        {{QStringLiteral("kActionKey"), QStringLiteral("kActionPauseButton")}},
        [&](const QVariantMap &reply) { replies << reply; });

    EXPECT_EQ(replies, QList<QVariantMap>{kWatchYes});
    EXPECT_TRUE(screen->workoutRunHelper()->isPaused()) << "the screen acted on it";
    EXPECT_EQ(tasks.begunCount(), begun + 1);
    EXPECT_EQ(tasks.openTaskCount(), open + 1);
    run(3);
    EXPECT_EQ(tasks.openTaskCount(), open);
}

} // namespace
} // namespace kova::test
