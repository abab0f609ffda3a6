/*
 * Exercises a SegmentedViewController, a strip of titles above a pager, by taps, arrow keys,
 * swipes and direct calls. A chosen title moves the stripe first and changes the page once the
 * stripe has arrived, while a swipe moves the page first and the strip follows. When the title is
 * guarded and nobody is signed in, a sign-in comes between title and page, and its answer is held
 * until the test gives it. Time is a manual clock, so the tests step it past the stripe's movement
 * or the page's slide before they look at the result.
 */
#include "app/screenkit/widgets/SegmentedViewController.h"
#include "app/screenkit/widgets/TitleStripControl.h"
#include "tests/support/KeysAtWindow.h"

#include "platform/dispatch/ManualClock.h"
#include "platform/tables/ScrollView.h"
#include "platform/ui/PageViewController.h"
#include "platform/ui/Window.h"
#include "platform/views/GestureRecognizer.h"

#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

using platform::ui::ViewController;

namespace {

// The title becomes the page's entry in the strip; with an empty one the page gets no entry.
std::shared_ptr<ViewController> page(const QString &title)
{
    auto controller = std::make_shared<ViewController>();
    controller->setTitle(title);
    return controller;
}

// The events tab's arrangement: "All" and "Favorites", the second one
// needing sign-in in the guard tests, opened on the first page in a shown
// window. Sign-ins are held until the test answers them.
class SegmentedViewControllerTest : public ::testing::Test
{
protected:
    // First member, so it is in place before the window and controllers are made and outlives
    // them.
    platform::ScopedManualClock clock;
    platform::ui::Window window;
    std::shared_ptr<SegmentedViewController> segmented = std::make_shared<SegmentedViewController>();
    std::shared_ptr<ViewController> all = page(QStringLiteral("All"));
    std::shared_ptr<ViewController> favorites = page(QStringLiteral("Favorites"));

    bool signedIn = false;
    // Completions the controller handed over, not yet called. Calling one with nullopt reports
    // success, with an error a failed sign-in.
    QList<SegmentedViewController::LoginCompletion> pendingLogins;
    int valueChanged = 0;
    int successes = 0;
    int failures = 0;

    void SetUp() override
    {
        segmented->setLoginService([this] { return signedIn; },
                                   [this](SegmentedViewController::LoginCompletion completion) {
                                       pendingLogins << std::move(completion);
                                   });
        segmented->setLoginSuccessBlock([this] { ++successes; });
        window.setRootViewController(segmented);
        window.show();
        segmented->setViewControllers({all, favorites});
        segmented->setViewControllerPage(0);
        clock.clock.advance(1.0);
        // Added only after the opening page has been selected and has settled, so valueChanged
        // counts just what a test itself causes.
        segmented->segmentedControl()->addTarget(nullptr, platform::ui::ControlEventValueChanged,
                                                 [this](platform::ui::Control &) { ++valueChanged; });
    }
    // Runs what is still queued while the members exist; they are destroyed only after this body.
    ~SegmentedViewControllerTest() override { QCoreApplication::processEvents(); }

    ViewController *shownPage() const
    {
        const auto shown = segmented->pageViewController()->viewControllers();
        return shown.isEmpty() ? nullptr : shown.first().get();
    }

    void tapTitle(int index)
    {
        // Two titles share the 320 points, 160 each, so index 1 is pressed at x = 170. The formula
        // holds only for two titles. The press alone selects; stepping the clock lets the stripe
        // arrive, and the page changes then.
        QTest::mousePress(segmented->segmentedControl(), Qt::LeftButton, {}, QPoint(index * 160 + 10, 20));
        clock.clock.advance(TitleStripControl::kSelectionAnimationDuration);
    }

    // Drags the pages by dx, negative towards the next page. For -200 the finger is at -50, -100,
    // -150 and -200, with 0.2 s before each move, and after the release a second lets the page
    // come to rest.
    void swipe(int dx)
    {
        QWidget *surface = segmented->pageViewController()->scrollView();
        const QPoint from(160, 200);
        QTest::mousePress(surface, Qt::LeftButton, {}, from);
        for (int i = 1; i <= 4; ++i) {
            clock.clock.advance(0.2);
            QTest::mouseMove(surface, from + QPoint(dx * i / 4, 0));
        }
        QTest::mouseRelease(surface, Qt::LeftButton, {}, from + QPoint(dx, 0));
        clock.clock.advance(1.0);
    }
};

TEST_F(SegmentedViewControllerTest, StripOverPagesWithTheChildrensTitles)
{
    TitleStripControl *strip = segmented->segmentedControl();
    EXPECT_EQ(strip->geometry(), QRect(0, 0, 320, 38));
    // The strip takes the top 38 points and the pages the other 530 of the window's 568.
    EXPECT_EQ(segmented->pageViewController()->view()->geometry(), QRect(0, 38, 320, 530));
    EXPECT_EQ(strip->sectionTitles(), QStringList({"All", "Favorites"}));
    // An 80 point stripe centred in a 160 point section starts at 40, and its 2 points of height
    // end at the strip's lower edge, 36 + 2 = 38.
    EXPECT_EQ(strip->frameForSelectionIndicator(), QRectF(40, 36, 80, 2));
    EXPECT_EQ(strip->selectionIndicatorColor(), QColor(176, 250, 2));
    EXPECT_EQ(strip->textColorSelected(), QColor(176, 250, 2));
    EXPECT_EQ(strip->textColor(), QColor(Qt::white));
    EXPECT_EQ(shownPage(), all.get());
    EXPECT_EQ(segmented->currentViewController(), all.get());

    // A child without a title has no entry.
    segmented->setViewControllers({all, page(QString()), favorites});
    EXPECT_EQ(strip->sectionTitles(), QStringList({"All", "Favorites"}));
}

TEST_F(SegmentedViewControllerTest, TappingATitleShowsItsPageOnceTheStripeArrived)
{
    QTest::mousePress(segmented->segmentedControl(), Qt::LeftButton, {}, QPoint(170, 20));
    // The stripe is still on its way, so the old page is still shown.
    EXPECT_EQ(shownPage(), all.get());
    clock.clock.advance(TitleStripControl::kSelectionAnimationDuration);
    EXPECT_EQ(shownPage(), favorites.get());
    EXPECT_EQ(segmented->selectedIndex(), 1);
    EXPECT_EQ(valueChanged, 1);

    tapTitle(0);
    EXPECT_EQ(shownPage(), all.get());
    EXPECT_EQ(segmented->currentViewController(), all.get());
}

TEST_F(SegmentedViewControllerTest, SetPageSelectsAndSlidesInAndIgnoresIndexesOutsideThePages)
{
    segmented->setViewControllerPage(1);
    // The selection changes at once, before the page has slid in.
    EXPECT_EQ(segmented->selectedIndex(), 1);
    clock.clock.advance(1.0);
    EXPECT_EQ(shownPage(), favorites.get());
    EXPECT_FALSE(segmented->pageViewController()->isTransitioning());

    // With two pages, 2 is the first index past the end.
    for (int outside : {2, 7, -1}) {
        segmented->setViewControllerPage(outside);
        clock.clock.advance(1.0);
        EXPECT_EQ(segmented->selectedIndex(), 1) << outside;
        EXPECT_EQ(shownPage(), favorites.get()) << outside;
    }
}

// Runs each test with a sign-in that succeeds (true) and one that fails (false).
class GuardedPageTest : public SegmentedViewControllerTest, public ::testing::WithParamInterface<bool>
{
protected:
    void SetUp() override
    {
        // Runs first so that the opening page is chosen before the guard and the fail block are
        // set.
        SegmentedViewControllerTest::SetUp();
        segmented->setLoginIndexInSegmentedControl(1);
        // As the events tab does: back to the first page when sign-in fails.
        segmented->setLoginFailBlock([this] {
            ++failures;
            segmented->setViewControllerPage(0);
        });
    }
};

TEST_P(GuardedPageTest, SignedOutTheGuardedTitleStartsSignInFirst)
{
    const bool succeeds = GetParam();
    tapTitle(1);
    ASSERT_EQ(pendingLogins.size(), 1);
    EXPECT_EQ(shownPage(), all.get()) << "no page change before sign-in";
    EXPECT_EQ(segmented->selectedIndex(), 1) << "the strip already shows the guarded title";

    if (succeeds) {
        // The service already reports the user as signed in when the completion runs.
        signedIn = true;
        pendingLogins.takeFirst()(std::nullopt);
        // Needs no clock step: the success path has changed the page by the time the completion
        // returns.
        EXPECT_EQ(shownPage(), favorites.get());
        EXPECT_EQ(successes, 1);
        EXPECT_EQ(failures, 0);
    } else {
        pendingLogins.takeFirst()(platform::Error::make(QStringLiteral("sign-on"), 10001, QStringLiteral("cancelled")));
        // The fail block selects the first page again, and that change is given time to finish.
        clock.clock.advance(1.0);
        EXPECT_EQ(failures, 1);
        EXPECT_EQ(successes, 0);
        EXPECT_EQ(shownPage(), all.get());
        EXPECT_EQ(segmented->selectedIndex(), 0);
    }
    EXPECT_TRUE(pendingLogins.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Outcomes, GuardedPageTest, ::testing::Bool(),
                         [](const auto &info) { return info.param ? "SignInSucceeds" : "SignInFails"; });

// The strip by the keyboard alone, keys given to the window: Tab reaches
// it, Right and Left choose the neighbouring title as a tap does (the
// guarded one starting the sign-in too), and stop at the ends.
TEST_F(SegmentedViewControllerTest, TheArrowsChooseTheNeighbouringTitleAsATapDoes)
{
    TitleStripControl *strip = segmented->segmentedControl();
    ASSERT_TRUE(kova::test::tabTo(strip));
    kova::test::pressKey(&window, Qt::Key_Left); // the first title stays
    clock.clock.advance(TitleStripControl::kSelectionAnimationDuration);
    EXPECT_EQ(segmented->selectedIndex(), 0);
    EXPECT_EQ(valueChanged, 0);

    kova::test::pressKey(&window, Qt::Key_Right);
    clock.clock.advance(TitleStripControl::kSelectionAnimationDuration);
    EXPECT_EQ(shownPage(), favorites.get());
    EXPECT_EQ(valueChanged, 1);
    // If this press were counted, valueChanged would be 3 and not 2 after the Left below.
    kova::test::pressKey(&window, Qt::Key_Right); // the last title stays
    clock.clock.advance(TitleStripControl::kSelectionAnimationDuration);
    EXPECT_EQ(segmented->selectedIndex(), 1);

    kova::test::pressKey(&window, Qt::Key_Left);
    clock.clock.advance(TitleStripControl::kSelectionAnimationDuration);
    EXPECT_EQ(shownPage(), all.get());
    EXPECT_EQ(valueChanged, 2);

    // Guarded only from here on, so the earlier arrow presses reached the second page without a
    // sign-in. The strip is back on the first title, so one more Right asks for it.
    segmented->setLoginIndexInSegmentedControl(1);
    kova::test::pressKey(&window, Qt::Key_Right);
    clock.clock.advance(TitleStripControl::kSelectionAnimationDuration);
    EXPECT_EQ(pendingLogins.size(), 1) << "the guarded title asks for the sign-in as a tap does";
}

TEST_F(SegmentedViewControllerTest, SignedInTheGuardedTitleIsLikeAnyOther)
{
    segmented->setLoginIndexInSegmentedControl(1);
    signedIn = true;
    tapTitle(1);
    EXPECT_TRUE(pendingLogins.isEmpty());
    EXPECT_EQ(shownPage(), favorites.get());
    // The success block belongs to an answered sign-in; opening the page while already signed in
    // does not run it.
    EXPECT_EQ(successes, 0);
}

TEST_F(SegmentedViewControllerTest, SignInAnsweringAfterTheScreenWentAwayDoesNothing)
{
    segmented->setLoginIndexInSegmentedControl(1);
    segmented->setLoginFailBlock([this] { ++failures; });
    tapTitle(1);
    ASSERT_EQ(pendingLogins.size(), 1);

    window.setRootViewController(nullptr);
    // The held completion must not keep the controller alive. Once the window and the fixture have
    // let go, the weak pointer has to be expired, otherwise the late answer below would reach a
    // living controller and the test would show nothing.
    std::weak_ptr<SegmentedViewController> gone = segmented;
    segmented.reset();
    QCoreApplication::processEvents();
    ASSERT_TRUE(gone.expired());

    // Called after its controller is gone, it has to return without running either block.
    pendingLogins.takeFirst()(std::nullopt);
    EXPECT_EQ(successes, 0);
    EXPECT_EQ(failures, 0);
}

TEST_F(SegmentedViewControllerTest, SwipingMovesTheStripWithoutTellingTheScreen)
{
    swipe(-200);
    EXPECT_EQ(shownPage(), favorites.get());
    EXPECT_EQ(segmented->selectedIndex(), 1);
    EXPECT_EQ(segmented->currentViewController(), favorites.get());
    // The second section starts at 160, and the stripe stands 40 points into it.
    EXPECT_EQ(segmented->segmentedControl()->selectedSegmentLayer()->geometry(), QRect(200, 36, 80, 2));
    // A swipe moves the selection without sending ValueChanged, unlike a tap or an arrow key.
    EXPECT_EQ(valueChanged, 0);

    // Nothing lies past the last page.
    swipe(-200);
    EXPECT_EQ(shownPage(), favorites.get());
    EXPECT_EQ(segmented->selectedIndex(), 1);

    swipe(200);
    EXPECT_EQ(shownPage(), all.get());
    EXPECT_EQ(segmented->selectedIndex(), 0);
    EXPECT_EQ(valueChanged, 0);
}

TEST_F(SegmentedViewControllerTest, TitleChosenWhileASwipeSettlesWins)
{
    auto third = page(QStringLiteral("Nearby"));
    segmented->setViewControllers({all, favorites, third});

    // A swipe towards "Favorites" let go, and "Nearby" chosen before the page
    // has come to rest.
    QWidget *surface = segmented->pageViewController()->scrollView();
    QTest::mousePress(surface, Qt::LeftButton, {}, QPoint(300, 200));
    clock.clock.advance(0.2);
    QTest::mouseMove(surface, QPoint(60, 200));
    QTest::mouseRelease(surface, Qt::LeftButton, {}, QPoint(60, 200));
    // Makes sure the swipe is still settling; on pages already at rest the choice below would meet
    // no competing change.
    ASSERT_TRUE(segmented->pageViewController()->isTransitioning());
    segmented->segmentedControl()->setSelectedIndex(2);
    clock.clock.advance(1.0);

    EXPECT_EQ(shownPage(), third.get());
    EXPECT_EQ(segmented->selectedIndex(), 2);
    EXPECT_EQ(segmented->currentViewController(), third.get());
    // One change for the chosen title, none for the swipe it overtook.
    EXPECT_EQ(valueChanged, 1);

    // Strip and pages go on in step.
    swipe(200);
    // One page back from "Nearby". If the pager still took "Favorites" for its current page, this
    // would end on "All".
    EXPECT_EQ(shownPage(), favorites.get());
    EXPECT_EQ(segmented->selectedIndex(), 1);
}

TEST_F(SegmentedViewControllerTest, ScrollSwitchTurnsSwipingOffAndOn)
{
    platform::ui::PageViewController *pages = segmented->pageViewController();
    segmented->setScrollEnable(false);
    // The switch has to reach both the scroll view and the pan recognizer.
    EXPECT_FALSE(pages->scrollView()->isScrollEnabled());
    EXPECT_FALSE(pages->panGestureRecognizer()->isEnabled());
    swipe(-200);
    EXPECT_EQ(shownPage(), all.get());

    segmented->setScrollEnable(true);
    swipe(-200);
    EXPECT_EQ(shownPage(), favorites.get());

    // Before the view loads the flag is only stored; loading turns swiping on.
    auto fresh = std::make_shared<SegmentedViewController>();
    fresh->setScrollEnable(false);
    fresh->view();
    EXPECT_TRUE(fresh->pageViewController()->scrollView()->isScrollEnabled());
    EXPECT_TRUE(fresh->pageViewController()->panGestureRecognizer()->isEnabled());
}

} // namespace
