#include "tests/app/features/workout/tab/TabTestSupport.h"

#include "app/screenkit/widgets/KovaEducationalPanelViewController.h"

namespace kova::test {
namespace {

// From a first launch: the card's start, the audio-cue panel, the
// selector's start, a short plan run to its end on the manual clock, the
// statistics, and the chain closed; the tab then offers the next day.
TEST_F(WorkoutTabTest, FromACardsStartThroughAWholeRunToTheNextDay)
{
    kovaAppDelegate::shared().setAppData(
        shortPlan({{"warm up walk", 0, 60}, {"jog", 2, 120}, {"walk", 1, 60}, {"cool down", 4, 60}}));
    openShell();
    settle();
    ASSERT_EQ(tab()->currentWorkoutIndex(), 0);
    KovaWorkoutCardView *card = tab()->cardScrollView()->cardViewsArray().at(0);
    ASSERT_TRUE(card->startButton()->isVisibleTo(card));

    card->startButton()->click();
    settle();
    auto *panel = qobject_cast<KovaEducationalPanelViewController *>(
        shell->tabBarController()->presentedViewController());
    ASSERT_NE(panel, nullptr);
    panel->didClickCloseButton();
    settle();
    KovaWorkoutProgressViewController *screen = workoutScreen();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->workoutIndex(), 0u);

    ASSERT_TRUE(selector);
    selector->pressStart();
    ASSERT_FALSE(movies.empty());
    movies.back()->finish(); // the get-ready video ends
    QCoreApplication::processEvents();
    ASSERT_EQ(screen->state(), KovaWorkoutProgressViewController::InProgress);
    run(301);
    settle();
    ASSERT_TRUE(screen->workoutRunHelper()->workoutIsFinished());
    auto *navigation = qobject_cast<platform::ui::NavigationController *>(tab()->presentedViewController());
    ASSERT_NE(navigation, nullptr);
    auto *statistics = dynamic_cast<RecordingScreen *>(navigation->topViewController());
    ASSERT_NE(statistics, nullptr);
    EXPECT_EQ(statistics->kind, QStringLiteral("statistics"));
    ASSERT_TRUE(statistics->log);
    EXPECT_EQ(statistics->log->workoutStatus(), 2);
    EXPECT_EQ(statistics->log->workoutIndex(), 0);

    // The chain's end closes every screen over the tab.
    tab()->dismissViewControllerAnimated(true);
    settle();
    EXPECT_EQ(tab()->presentedViewController(), nullptr);
    EXPECT_TRUE(tab()->isOnScreen());
    EXPECT_EQ(tab()->currentWorkoutIndex(), 1);
    EXPECT_EQ(tab()->cardScrollView()->currentPageIndex(), 1);
    EXPECT_EQ(card->style(), 1);
    EXPECT_EQ(tab()->smallPointView()->smallPointsArray().at(0)->style(), KovaSmallPointView::Done);
}

} // namespace
} // namespace kova::test
