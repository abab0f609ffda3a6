/*
 * Checks the touch helpers and timed animations of ViewGlobal on real Qt widgets. The touch cases
 * press on the parent beside a child's frame and count what reaches the child. The animation tests
 * share a fixture with a manual clock: each starts an animation, steps the clock and reads
 * position, alpha, transform or tag between steps, so no real time passes. Several also require
 * that no timer is left pending at the end.
 */
#include "app/screenkit/shell/ViewGlobal.h"
#include "platform/dispatch/ManualClock.h"
#include "platform/views/Button.h"
#include "platform/views/ImageView.h"
#include "platform/views/ViewLayer.h"
#include "platform/views/ViewTag.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

using platform::ui::Button;
using platform::ui::ImageView;
namespace ViewLayer = platform::ui::ViewLayer;

namespace {

struct TouchCase
{
    const char *name;
    bool imageView; // else a button
    // The press lands at x = 50 minus this. The grown area starts at x = 40, so 9 gives 41, inside
    // it, and 11 gives 39, outside.
    int pointsLeftOfFrame;
    bool enabled;
    bool hidden;
    bool tapped;
};

class HitAreaTest : public testing::TestWithParam<TouchCase>
{
};

// A 40 x 40 view at (50, 50) with the touch area grown by 10 points; the
// press lands at mid height, some points left of the frame.
TEST_P(HitAreaTest, ExpandedAreaTakesTouchesJustOutsideTheFrame)
{
    const TouchCase &c = GetParam();
    QWidget parent;
    parent.resize(200, 200);
    int taps = 0;
    QWidget *target = nullptr;
    if (c.imageView) {
        auto *image = new ImageView(&parent);
        ViewGlobal::addTapAction(image, [&](platform::ui::GestureRecognizer &) { ++taps; });
        target = image;
    } else {
        auto *button = new Button(&parent);
        QObject::connect(button, &Button::clicked, [&] { ++taps; });
        target = button;
    }
    target->setGeometry(50, 50, 40, 40);
    ViewGlobal::expandHitArea(target);
    target->setEnabled(c.enabled);
    parent.show();
    target->setHidden(c.hidden);

    // The click is sent to the parent, because the point lies outside the target's own frame and
    // Qt would not find the child there by itself.
    QTest::mouseClick(&parent, Qt::LeftButton, {}, QPoint(50 - c.pointsLeftOfFrame, 70));
    EXPECT_EQ(taps, c.tapped ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    ViewGlobal, HitAreaTest,
    testing::Values(TouchCase{"ButtonNinePointsOut", false, 9, true, false, true},
                    TouchCase{"ButtonElevenPointsOut", false, 11, true, false, false},
                    TouchCase{"DisabledButton", false, 9, false, false, false},
                    TouchCase{"HiddenButton", false, 9, true, true, false},
                    TouchCase{"ImageViewNinePointsOut", true, 9, true, false, true},
                    TouchCase{"ImageViewElevenPointsOut", true, 11, true, false, false},
                    TouchCase{"HiddenImageView", true, 9, true, true, false}),
    [](const testing::TestParamInfo<TouchCase> &info) { return info.param.name; });

TEST(ViewGlobalTouch, InsetsAreStoredPerView)
{
    QWidget a, b;
    EXPECT_TRUE(ViewGlobal::hitTestEdgeInsets(&a).isZero());
    // Four different values, so that two sides swapped in storage would show.
    ViewGlobal::setHitTestEdgeInsets(&a, {-1, -2, -3, -4});
    EXPECT_EQ(ViewGlobal::hitTestEdgeInsets(&a), (platform::ui::EdgeInsets{-1, -2, -3, -4}));
    EXPECT_TRUE(ViewGlobal::hitTestEdgeInsets(&b).isZero());
}

class ViewAnimationsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        parent.resize(400, 400);
        view = new QWidget(&parent);
        view->setGeometry(50, 50, 20, 20);
    }

    void advance(double seconds) { clock.clock.advance(seconds); }

    // Declared before the parent and so destroyed after it: the view and its animations go while
    // the manual clock is still in place.
    platform::ScopedManualClock clock;
    QWidget parent;
    // Turns null once the widget is destroyed, which is how the drain test sees the deletion. The
    // parent owns the view.
    QPointer<QWidget> view;
};

TEST_F(ViewAnimationsTest, RaceToWithSnapBackOvershootsAlongEachTravelledAxis)
{
    std::vector<bool> completions;
    // From (50, 50) the x travel is 30 to the left, so the view first reaches 20 - 10 = 10. The y
    // travel is only 0.4 and gets no overshoot.
    ViewGlobal::raceTo(view, QPointF(20, 50.4), true, [&](bool finished) { completions.push_back(finished); });
    advance(0.3);
    EXPECT_EQ(view->pos(), QPoint(10, 50)) << "left of the start: 10 beyond; under a whole point of travel: none";
    EXPECT_TRUE(completions.empty());
    advance(0.1);
    EXPECT_EQ(view->pos(), QPoint(20, 50));
    EXPECT_EQ(completions, std::vector<bool>{true});

    ViewGlobal::raceTo(view, QPointF(40, 90), true);
    advance(0.3);
    // From (20, 50) both axes travel forwards, so both go 10 too far before the last 0.1 s brings
    // them back.
    EXPECT_EQ(view->pos(), QPoint(50, 100));
    advance(0.1);
    EXPECT_EQ(view->pos(), QPoint(40, 90)) << "ends without a completion to call";
    EXPECT_EQ(clock.clock.pendingTimerCount(), 0);
}

TEST_F(ViewAnimationsTest, RaceToWithoutSnapBackGoesStraightThere)
{
    int calls = 0;
    // Adds 1 for a finished call and 100 for any other, so a total of 1 means one call, with true.
    ViewGlobal::raceTo(view, QPointF(100, 120), false, [&](bool finished) { calls += finished ? 1 : 100; });
    advance(0.3);
    EXPECT_EQ(view->pos(), QPoint(100, 120));
    EXPECT_EQ(calls, 1);
}

TEST_F(ViewAnimationsTest, DrainAwayRemovesTheViewAfterExactlyTwentyTicks)
{
    platform::ui::ViewTag::setTag(view, 42);
    ViewGlobal::drainAway(view, 1.0); // a tick every 0.02 s
    EXPECT_EQ(platform::ui::ViewTag::tag(view), 20) << "the old tag is gone";
    // The tag counts the ticks left: 20 at the start, 1 after nineteen. The extra 0.001 s keeps
    // rounding from losing the nineteenth tick. Alpha shrinks by a factor of 0.98 a tick, to about
    // 0.68 here.
    advance(0.02 * 19 + 0.001);
    ASSERT_FALSE(view.isNull());
    EXPECT_EQ(view->parentWidget(), &parent);
    EXPECT_EQ(platform::ui::ViewTag::tag(view), 1);
    EXPECT_NEAR(ViewLayer::alpha(view), std::pow(0.98, 19), 1e-9);
    EXPECT_LT(ViewLayer::transform(view).m11(), 0.9);

    advance(0.02);
    ASSERT_FALSE(view.isNull()) << "a screen's pointer stays valid until the event loop turns";
    EXPECT_EQ(view->parentWidget(), nullptr);
    EXPECT_TRUE(view->isHidden());
    EXPECT_EQ(clock.clock.pendingTimerCount(), 0);
    // No event loop runs in the test, so the deferred deletion has to be delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(view.isNull());
}

TEST_F(ViewAnimationsTest, DrainAwayStopsWhenTheViewIsDestroyed)
{
    ViewGlobal::drainAway(view, 1.0);
    // Between the second tick at 0.04 s and the third at 0.06 s, so a tick is still due when the
    // view is deleted.
    advance(0.05);
    delete view.data();
    advance(1.0);
    EXPECT_EQ(clock.clock.pendingTimerCount(), 0);
}

TEST_F(ViewAnimationsTest, PulseRepeatsOnlyWhenAskedTo)
{
    ViewLayer::setAlpha(view, 0.0);
    ViewGlobal::pulse(view, 1.0, true);
    // Half the duration brings alpha up to 1, the other half down to 0.3.
    advance(0.5);
    EXPECT_EQ(ViewLayer::alpha(view), 1.0);
    advance(0.5);
    EXPECT_NEAR(ViewLayer::alpha(view), 0.3, 1e-9);
    advance(0.5);
    EXPECT_EQ(ViewLayer::alpha(view), 1.0) << "second cycle";

    // A local child of the fixture's parent: it is destroyed first and leaves the parent's child
    // list, so it is not deleted twice.
    QWidget once(&parent);
    ViewGlobal::pulse(&once, 1.0, false);
    platform::ui::ViewAnimation::stopAll(view); // ends the endless pulse
    advance(1.0);
    EXPECT_NEAR(ViewLayer::alpha(&once), 0.3, 1e-9);
    EXPECT_EQ(clock.clock.pendingTimerCount(), 0);
}

TEST_F(ViewAnimationsTest, BounceRunsTheActionAtFullSizeThenSettles)
{
    // Empty until the action runs, which tells "not yet run" from any scale.
    std::optional<double> scaleAtAction;
    ViewGlobal::bounceAnimationWithAction(view, [&] { scaleAtAction = ViewLayer::transform(view).m11(); });
    advance(0.2);
    EXPECT_FALSE(scaleAtAction.has_value());
    advance(0.05);
    ASSERT_TRUE(scaleAtAction.has_value());
    EXPECT_NEAR(*scaleAtAction, 1.4, 1e-9);
    advance(0.25);
    EXPECT_TRUE(ViewLayer::transform(view).isIdentity());
}

TEST_F(ViewAnimationsTest, RotateAndScaleBuildOnTheCurrentTransform)
{
    ViewGlobal::scale(view, 0.2f, 2.0f, 2.0f);
    advance(0.2);
    ViewGlobal::rotate(view, 90, 0.2f);
    advance(0.2);
    const QTransform t = ViewLayer::transform(view);
    EXPECT_NEAR(t.m11(), 0.0, 1e-6);
    // Turning from the identity would give 1 here; 2 shows that the earlier scaling was kept. The
    // absolute value leaves the direction of the turn open.
    EXPECT_NEAR(std::abs(t.m12()), 2.0, 1e-6) << "a quarter turn of the doubled view";
}

} // namespace
