/*
 * Checks how a scroll view answers drags, wheel turns and offsets set by code: its limits, the
 * half-speed pull past an edge, the way back and the delegate calls in between. A recording
 * delegate gathers offsets and event names, which the tests compare along with the view's own
 * state. Bounces and animations run on a manual clock and move on only when a test advances it.
 */
#include "TableTestSupport.h"

#include "platform/dispatch/ManualClock.h"
#include "platform/tables/ScrollView.h"
#include "platform/tables/ScrollViewDelegate.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QWheelEvent>

using namespace platform::ui;
using platform::ui::test::drag;

namespace {

// Turns the drag and animation callbacks into one ordered list of names, so a single comparison
// checks both which calls came and in what order. Offsets are kept apart because one drag reports
// several.
class RecordingScrollDelegate : public ScrollViewDelegate
{
public:
    void scrollViewDidScroll(ScrollView *view) override { offsets.push_back(view->contentOffset().y()); }
    void scrollViewWillBeginDragging(ScrollView *) override { events << "willBeginDragging"; }
    void scrollViewWillEndDragging(ScrollView *, QPointF velocity, QPointF *target) override
    {
        events << "willEndDragging";
        releaseVelocity = velocity;
        // The target is both input and output: writing it changes where the view comes to rest,
        // and leaving it alone keeps the view's own choice.
        if (overrideTarget)
            *target = *overrideTarget;
    }
    void scrollViewDidEndDragging(ScrollView *, bool decelerate) override
    {
        events << (decelerate ? "didEndDragging decelerating" : "didEndDragging");
    }
    void scrollViewDidEndDecelerating(ScrollView *) override { events << "didEndDecelerating"; }
    void scrollViewDidEndScrollingAnimation(ScrollView *) override { events << "didEndScrollingAnimation"; }

    std::vector<double> offsets;
    QStringList events;
    QPointF releaseVelocity;
    std::optional<QPointF> overrideTarget;
};

class ScrollViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        view.setGeometry(0, 0, 320, 200);
        view.setContentSize(QSizeF(320, 1000));
        // Attached after the sizes are set, so that those changes leave no entries. Offsets now
        // run from 0 to 1000 - 200 = 800.
        view.setDelegate(&delegate);
        view.show();
    }

    // 120 is one notch and moves the content 40 points; a negative value scrolls down.
    void wheel(int angleDeltaY)
    {
        QWheelEvent event(QPointF(100, 100), QPointF(100, 100), QPoint(), QPoint(0, angleDeltaY), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&view, &event);
    }

    platform::ScopedManualClock clock;
    ScrollView view;
    RecordingScrollDelegate delegate;
};

} // namespace

TEST_F(ScrollViewTest, DragMovesTheContentAndReportsEveryOffset)
{
    auto *child = new QWidget(view.contentView());
    child->setGeometry(0, 300, 320, 10);

    drag(&view, QPoint(100, 150), QPoint(100, 50));

    EXPECT_EQ(delegate.offsets, (std::vector<double>{25, 50, 75, 100}));
    // Released at rest inside the limits, the content has nowhere to go on to, so no deceleration
    // is reported.
    EXPECT_EQ(delegate.events, (QStringList{"willBeginDragging", "willEndDragging", "didEndDragging"}));
    EXPECT_EQ(view.contentOffset(), QPointF(0, 100));
    EXPECT_EQ(child->mapTo(&view, QPoint(0, 0)), QPoint(0, 200)) << "content views move with the offset";
    EXPECT_FALSE(view.isDragging());
}

TEST_F(ScrollViewTest, PullingPastTheTopBouncesBackOnTheClock)
{
    QTest::mousePress(&view, Qt::LeftButton, {}, QPoint(100, 20));
    for (int y = 40; y <= 120; y += 20) {
        // The clock has to move between the events to give the velocity a time to be measured by:
        // 20 points in 0.01 s is 2000 a second.
        clock.clock.advance(0.01);
        QTest::mouseMove(&view, QPoint(100, y));
    }
    EXPECT_TRUE(view.isDragging());
    EXPECT_EQ(view.contentOffset().y(), -50) << "the content follows at half the finger's travel";
    EXPECT_GT(view.panVelocity().y(), 0) << "finger moving down";
    QTest::mouseRelease(&view, Qt::LeftButton, {}, QPoint(100, 120));

    EXPECT_EQ(delegate.events.last(), "didEndDragging decelerating");
    EXPECT_TRUE(view.isDecelerating());
    EXPECT_NEAR(delegate.releaseVelocity.y(), 2000, 0.1) << "20 points per 10 ms";
    // 0.15 s falls within the bounce and 0.35 s after its end, when no timer may be left.
    clock.clock.advance(0.15);
    EXPECT_LT(view.contentOffset().y(), 0);
    EXPECT_GT(view.contentOffset().y(), -50);
    clock.clock.advance(0.2);
    EXPECT_EQ(view.contentOffset().y(), 0);
    EXPECT_FALSE(view.isDecelerating());
    EXPECT_EQ(delegate.events.last(), "didEndDecelerating");
    EXPECT_EQ(clock.clock.pendingTimerCount(), 0);
}

TEST_F(ScrollViewTest, LimitsFollowInsetsAndBouncingCanBeTurnedOff)
{
    view.setContentInset(EdgeInsets{60, 0, 40, 0});
    EXPECT_EQ(view.minimumContentOffset(), QPointF(0, -60));
    EXPECT_EQ(view.maximumContentOffset(), QPointF(0, 1000 + 40 - 200));

    view.setBounces(false);
    view.setContentOffset(QPointF(0, -60));
    drag(&view, QPoint(100, 20), QPoint(100, 120));
    EXPECT_EQ(view.contentOffset().y(), -60);
    EXPECT_EQ(delegate.events.last(), "didEndDragging");

    // 40 notches of 40 points make 1600, more than the 900 between -60 and 840. The single step
    // back to 800 shows that the surplus was dropped, not stored up.
    for (int i = 0; i < 40; ++i)
        wheel(-120);
    EXPECT_EQ(view.contentOffset().y(), 840);
    wheel(120);
    EXPECT_EQ(view.contentOffset().y(), 800);

    // Short content does not move unless the view always bounces.
    view.setContentInset({});
    view.setBounces(true);
    view.setContentSize(QSizeF(320, 100));
    view.setContentOffset(QPointF(0, 0));
    drag(&view, QPoint(100, 20), QPoint(100, 120));
    EXPECT_EQ(view.contentOffset().y(), 0);
    view.setAlwaysBounceVertical(true);
    QTest::mousePress(&view, Qt::LeftButton, {}, QPoint(100, 20));
    QTest::mouseMove(&view, QPoint(100, 60));
    // Read while the button is still down, as a release would start the way back: 40 points of
    // travel, halved.
    EXPECT_EQ(view.contentOffset().y(), -20);
    QTest::mouseRelease(&view, Qt::LeftButton, {}, QPoint(100, 60));
}

TEST_F(ScrollViewTest, DelegateCanRetargetTheRestingOffset)
{
    // Without a new target the same drag would just stop at 100.
    delegate.overrideTarget = QPointF(0, 300);
    drag(&view, QPoint(100, 150), QPoint(100, 50));
    EXPECT_EQ(delegate.events.last(), "didEndDragging decelerating");
    clock.clock.advance(1);
    EXPECT_EQ(view.contentOffset().y(), 300);
}

TEST_F(ScrollViewTest, AnimatedOffsetStepsOnTheClockAndCanBeCaught)
{
    view.setContentOffset(QPointF(0, 400), true);
    // No time has passed yet, so the animation has not moved anything.
    EXPECT_EQ(view.contentOffset().y(), 0);
    clock.clock.advance(0.1);
    const double midway = view.contentOffset().y();
    EXPECT_GT(midway, 0);
    EXPECT_LT(midway, 400);
    clock.clock.advance(0.25);
    EXPECT_EQ(view.contentOffset().y(), 400);
    EXPECT_EQ(delegate.events, (QStringList{"didEndScrollingAnimation"}));

    // A press stops a moving content where it is.
    delegate.events.clear();
    view.setContentOffset(QPointF(0, 0), true);
    clock.clock.advance(0.1);
    QTest::mousePress(&view, Qt::LeftButton, {}, QPoint(10, 10));
    const double caught = view.contentOffset().y();
    clock.clock.advance(1);
    EXPECT_EQ(view.contentOffset().y(), caught);
    QTest::mouseRelease(&view, Qt::LeftButton, {}, QPoint(10, 10));
    // An animation cut off by a press does not report its end, and a press without movement is no
    // drag.
    EXPECT_TRUE(delegate.events.isEmpty());
}

TEST_F(ScrollViewTest, TopOverscrollViewIsRevealedByPullingDown)
{
    auto *control = new QWidget;
    control->resize(1, 60);
    view.setTopOverscrollView(control);
    // The width follows the view and the height is kept. The top is -60 minus the offset, so an
    // offset of 30 gives -90.
    EXPECT_EQ(control->geometry(), QRect(0, -60, 320, 60));
    view.setContentOffset(QPointF(0, -60));
    EXPECT_EQ(control->geometry(), QRect(0, 0, 320, 60));
    view.setContentOffset(QPointF(0, 30));
    EXPECT_EQ(control->geometry().top(), -90);
}

TEST_F(ScrollViewTest, DisabledScrollingIgnoresDragsAndWheel)
{
    view.setScrollEnabled(false);
    drag(&view, QPoint(100, 150), QPoint(100, 50));
    wheel(-120);
    EXPECT_EQ(view.contentOffset().y(), 0);
    // The delegate must not even hear of a drag that begins and moves nothing.
    EXPECT_TRUE(delegate.events.isEmpty());
}
