/*
 * Checks the counted, application-wide wait overlay and the spinner that is placed in a parent
 * widget, with or without a lock view behind it. The wait tests share a fixture that provides a
 * key window and clears the static show count afterwards. Shows and hides are issued from the main
 * thread and from worker threads, and the event queue is drained wherever queued work has to land
 * before a check. The other tests use no fixture: one needs the absence of a key window, the rest
 * build their own parent.
 */
#include "app/screenkit/global/IndicatorView.h"
#include "app/screenkit/global/WaitView.h"
#include "tests/app/screenkit/global/GlobalTestSupport.h"

#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "platform/views/ViewTag.h"

#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include <thread>

namespace {

// A shown key window whose root screen hosts the overlay.
class WaitViewTest : public ::testing::Test
{
protected:
    platform::ui::Window window;
    std::shared_ptr<platform::ui::ViewController> root = std::make_shared<platform::ui::ViewController>();

    void SetUp() override
    {
        window.setRootViewController(root);
        window.makeKeyAndVisible();
        kova::test::drainEvents();
    }
    void TearDown() override
    {
        // The count is static and outlives a test that ends with a show outstanding, as the size
        // test does with a count of 1. The drain then lets queued work run while the window still
        // exists.
        WaitView::hideAll();
        kova::test::drainEvents();
    }
};

TEST_F(WaitViewTest, NestedShowsNeedAsManyHidesAndExtraHidesDoNothing)
{
    WaitView::showWithCustomText(QStringLiteral("Loading..."));
    QWidget *overlay = WaitView::overlay();
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->parentWidget(), root->view());
    EXPECT_TRUE(overlay->isVisible());
    EXPECT_EQ(overlay->findChild<QLabel *>()->text(), QStringLiteral("Loading..."));

    WaitView::showWithCustomText(QStringLiteral("Liking..."));
    EXPECT_EQ(WaitView::overlay(), overlay) << "a nested show only counts";
    EXPECT_EQ(overlay->findChild<QLabel *>()->text(), QStringLiteral("Loading..."));
    EXPECT_EQ(WaitView::waitCount(), 2);

    WaitView::hide();
    EXPECT_EQ(WaitView::overlay(), overlay);
    EXPECT_TRUE(overlay->isVisible());

    WaitView::hide();
    EXPECT_EQ(WaitView::overlay(), nullptr);
    // The raw pointer is read one last time before the events are drained; past the drain the test
    // no longer relies on the widget existing.
    EXPECT_FALSE(overlay->isVisible()) << "off the screen at the last hide, not later";
    kova::test::drainEvents();

    // The count is already 0 here. Were it allowed to reach -1, the next show would only bring it
    // back to 0 instead of 1.
    WaitView::hide();
    EXPECT_EQ(WaitView::waitCount(), 0) << "never negative";
    WaitView::show();
    EXPECT_EQ(WaitView::waitCount(), 1);
    EXPECT_EQ(WaitView::overlay()->findChild<QLabel *>()->text(), WaitView::waitMessage());
    WaitView::hide();
    EXPECT_EQ(WaitView::overlay(), nullptr) << "the earlier extra hide left no debt";
}

TEST_F(WaitViewTest, OverlayCoversTheHostAndFollowsItsSize)
{
    window.resize(320, 568);
    kova::test::drainEvents();
    WaitView::show();
    QWidget *overlay = WaitView::overlay();
    ASSERT_NE(overlay, nullptr);
    const QSize host = root->view()->size();
    // The overlay is a square on the host's longer side: a host of 320 by 568 gives 568 by 568.
    const int side = std::max(host.width(), host.height());
    EXPECT_EQ(overlay->size(), QSize(side, side));
    EXPECT_EQ(overlay->geometry().center(), root->view()->rect().center());

    window.resize(568, 320);
    kova::test::drainEvents();
    const QSize turned = root->view()->size();
    // Centred on a host turned to 568 by 320, a 568 square spans y from -124 to 444, so it still
    // covers everything.
    EXPECT_TRUE(overlay->geometry().contains(root->view()->rect())) << turned.width() << "x" << turned.height();
}

TEST_F(WaitViewTest, CallsFromWorkerThreadsAreCarriedOutOnTheMainThread)
{
    std::thread worker([] {
        WaitView::showWithCustomText(QStringLiteral("Uploading image..."));
        WaitView::showWithCustomText(QStringLiteral("again"));
    });
    // Both calls have returned after the join, but the main thread has not processed any events
    // yet, so the requests can only be waiting.
    worker.join();
    EXPECT_EQ(WaitView::overlay(), nullptr) << "nothing is built off the main thread";

    kova::test::drainEvents();
    ASSERT_NE(WaitView::overlay(), nullptr);
    EXPECT_EQ(WaitView::overlay()->thread(), QCoreApplication::instance()->thread());
    EXPECT_EQ(WaitView::waitCount(), 2);

    // A single hideAll takes the count from 2 to 0, where plain hides would be needed twice.
    std::thread([] { WaitView::hideAll(); }).join();
    kova::test::drainEvents();
    EXPECT_EQ(WaitView::overlay(), nullptr);
    EXPECT_EQ(WaitView::waitCount(), 0);
}

TEST(WaitViewWithoutWindowTest, CountsNestWithNothingToCover)
{
    // A key window left by an earlier test would give the overlay a host and defeat the case.
    ASSERT_EQ(platform::ui::Window::keyWindow(), nullptr);
    WaitView::show();
    WaitView::show();
    WaitView::hide();
    EXPECT_EQ(WaitView::waitCount(), 1);
    WaitView::hide();
    EXPECT_EQ(WaitView::overlay(), nullptr);
    kova::test::drainEvents();
}

TEST(IndicatorViewTest, LockedSpinnerHidesWithItsLockViewUntilStartedAndBlocksTheParent)
{
    QWidget parent;
    parent.resize(320, 568);
    auto *button = new QPushButton(QStringLiteral("Go"), &parent);
    button->setGeometry(140, 270, 40, 28);
    parent.show();

    IndicatorView *spinner = IndicatorView::laxIndicatorViewInParent(&parent, true);
    // The factory returns only the spinner, so the lock view has to be found through its tag.
    QWidget *lockView = platform::ui::ViewTag::viewWithTag(&parent, IndicatorView::kLockViewTag);
    ASSERT_NE(lockView, nullptr);
    EXPECT_EQ(spinner->parentWidget(), lockView);
    EXPECT_FALSE(lockView->isVisible());
    EXPECT_FALSE(spinner->isVisible());
    // childAt() skips hidden widgets, so the button is found as long as the lock view stays
    // hidden.
    EXPECT_EQ(parent.childAt(button->geometry().center()), button) << "stopped: the parent is usable";

    spinner->startAnimating();
    EXPECT_TRUE(lockView->isVisible());
    EXPECT_TRUE(spinner->isVisible());
    EXPECT_TRUE(spinner->isAnimating());
    EXPECT_EQ(lockView->geometry(), parent.rect());
    EXPECT_EQ(spinner->size(), QSize(28, 28));
    EXPECT_EQ(spinner->geometry().center(), lockView->rect().center());
    // The button's centre coincides with the parent's, at about (160, 284), where the spinner
    // sits. The hit may therefore be the spinner inside the lock view, not the lock view itself.
    QWidget *hit = parent.childAt(button->geometry().center());
    EXPECT_TRUE(hit == lockView || lockView->isAncestorOf(hit)) << "the lock view takes the parent's touches";

    // No events are drained before the checks, so the lock view and the spinner must follow within
    // the resize itself.
    parent.resize(400, 300);
    EXPECT_EQ(lockView->geometry(), parent.rect()) << "pinned to the parent's edges";
    EXPECT_EQ(spinner->geometry().center(), lockView->rect().center());

    spinner->stopAnimating();
    EXPECT_FALSE(lockView->isVisible());
    EXPECT_FALSE(spinner->isAnimating());
    EXPECT_EQ(parent.childAt(button->geometry().center()), button);
}

TEST(IndicatorViewTest, PlainSpinnerSitsCentredInTheParentWithoutALockView)
{
    QWidget parent;
    parent.resize(200, 100);
    parent.show();
    IndicatorView *spinner = IndicatorView::laxIndicatorViewInParent(&parent);
    EXPECT_EQ(spinner->parentWidget(), &parent);
    EXPECT_EQ(platform::ui::ViewTag::viewWithTag(&parent, IndicatorView::kLockViewTag), nullptr);
    EXPECT_FALSE(spinner->isVisible());
    spinner->startAnimating();
    EXPECT_TRUE(spinner->isVisible());
    // Centring 28 by 28 in 200 by 100 gives (200 - 28) / 2 = 86 and (100 - 28) / 2 = 36.
    EXPECT_EQ(spinner->geometry(), QRect(86, 36, 28, 28));
    spinner->stopAnimating();
    EXPECT_FALSE(spinner->isVisible());
}

} // namespace
