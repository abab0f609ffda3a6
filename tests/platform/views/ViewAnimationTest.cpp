/*
 * Steps animations of a widget's frame, alpha and transform through time with a manual clock and
 * compares the values on the way and at the end. An animation reports once through its completion:
 * true when it ran out, false when it was stopped or replaced. The fixture collects these answers
 * in order, so a test can also see that none has come yet. Further tests check the halfway blend
 * of two transforms and how alpha and transform alter the painted pixels.
 */
#include "platform/dispatch/ManualClock.h"
#include "platform/views/ViewAnimation.h"
#include "platform/views/ViewLayer.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <optional>

using namespace platform::ui;

namespace {

class ViewAnimationTest : public testing::Test
{
protected:
    void SetUp() override { view.setGeometry(0, 0, 100, 50); }

    // The returned function appends to the fixture's list, so several animations in one test can
    // share it and their answers stand in the order they came.
    ViewAnimation::Completion record()
    {
        return [this](bool finished) { results.push_back(finished); };
    }

    platform::ScopedManualClock clock;
    QWidget view;
    std::vector<bool> results;
};

TEST_F(ViewAnimationTest, ReachesEndValuesExactlyAtTheDurationAndCompletes)
{
    // For a quarter turn m12 is the sine of 90 degrees, which is why the end check compares it
    // with 1.
    const QTransform rotated = QTransform().rotateRadians(std::numbers::pi / 2);
    ViewAnimation::animate(&view, 0.3, {QRect(40, 60, 100, 50), 0.0, rotated}, {AnimationCurve::EaseIn}, record());

    clock.clock.advance(0.15);
    EXPECT_GT(view.x(), 0);
    EXPECT_LT(view.x(), 20) << "ease-in is behind the linear midpoint";
    // Alpha falls from 1 to 0 and would be 0.5 halfway on a straight line. Ease-in lags behind
    // that, so it is still higher.
    EXPECT_GT(ViewLayer::alpha(&view), 0.5);
    EXPECT_TRUE(results.empty());

    clock.clock.advance(0.15);
    EXPECT_EQ(view.geometry(), QRect(40, 60, 100, 50));
    EXPECT_EQ(ViewLayer::alpha(&view), 0.0);
    EXPECT_TRUE(qFuzzyCompare(ViewLayer::transform(&view).m12(), 1.0));
    EXPECT_EQ(results, std::vector<bool>{true});
    EXPECT_EQ(clock.clock.pendingTimerCount(), 0) << "no timer left behind";
}

TEST_F(ViewAnimationTest, DelayHoldsTheStartValues)
{
    ViewAnimation::animate(&view, 0.2, {std::nullopt, 0.5, std::nullopt},
                           {AnimationCurve::Linear, 0.5}, record());
    // At 0.4 s the 0.5 s delay is not over. At 0.6 s the run is 0.1 s old, half of its 0.2 s, so
    // alpha stands midway between 1 and 0.5, at 0.75.
    clock.clock.advance(0.4);
    EXPECT_EQ(ViewLayer::alpha(&view), 1.0);
    clock.clock.advance(0.2); // 0.1 s into the run
    EXPECT_NEAR(ViewLayer::alpha(&view), 0.75, 0.01);
    clock.clock.advance(0.1);
    EXPECT_EQ(ViewLayer::alpha(&view), 0.5);
    EXPECT_EQ(results, std::vector<bool>{true});
}

TEST_F(ViewAnimationTest, ZeroDurationSetsAtOnceAndCompletesOnTheNextTurn)
{
    ViewAnimation::animate(&view, 0.0, {QRect(5, 5, 10, 10), std::nullopt, std::nullopt}, {}, record());
    EXPECT_EQ(view.geometry(), QRect(5, 5, 10, 10));
    // The frame is already in place when animate() returns, but the completion waits for the
    // clock's next turn, so a caller is not called back from within its own call.
    EXPECT_TRUE(results.empty());
    clock.clock.advance(0);
    EXPECT_EQ(results, std::vector<bool>{true});
}

TEST_F(ViewAnimationTest, ANewAnimationOfTheSamePropertyInterruptsTheOld)
{
    std::vector<bool> alphaResults;
    ViewAnimation::animate(&view, 1.0, {QRect(100, 0, 100, 50), std::nullopt, std::nullopt}, {}, record());
    // Runs beside the frame animation on the same view: only an animation of the same property
    // replaces another.
    ViewAnimation::animate(&view, 1.0, {std::nullopt, 0.0, std::nullopt}, {},
                           [&](bool finished) { alphaResults.push_back(finished); });
    clock.clock.advance(0.5);
    const int midX = view.x();
    // Lasts 0.5 s from the middle of the first second, so it ends together with the alpha
    // animation. The replaced one reports false before this call returns.
    ViewAnimation::animate(&view, 0.5, {QRect(0, 0, 100, 50), std::nullopt, std::nullopt}, {}, record());
    EXPECT_EQ(results, std::vector<bool>{false}) << "the frame animation was replaced";
    EXPECT_EQ(view.x(), midX) << "the new one starts where the old one stood";

    clock.clock.advance(0.5);
    EXPECT_EQ(results, (std::vector<bool>{false, true}));
    EXPECT_EQ(alphaResults, std::vector<bool>{true}) << "the alpha animation ran on undisturbed";
    EXPECT_EQ(view.x(), 0);
}

TEST_F(ViewAnimationTest, StopKeepsValuesAndRepeatingRunsUntilStopped)
{
    ViewAnimation *spin = ViewAnimation::animate(&view, 0.25, {std::nullopt, std::nullopt, QTransform().rotate(90)},
                                                 {AnimationCurve::Linear, 0.0, true}, record());
    // 1.125 s is four and a half runs of 0.25 s, so the view should stand at half of 90 degrees,
    // which is pi / 4. The turn covers about 6.28 radians a second, so the tolerance of 0.11
    // allows for roughly 0.0175 s.
    clock.clock.advance(1.0 + 0.125);
    EXPECT_TRUE(results.empty()) << "four full runs and still going";
    EXPECT_NEAR(std::atan2(ViewLayer::transform(&view).m12(), ViewLayer::transform(&view).m11()),
                std::numbers::pi / 4, 0.11)
        << "each run starts over from the first transform (within one frame)";
    spin->stop();
    EXPECT_EQ(results, std::vector<bool>{false});
    const QTransform held = ViewLayer::transform(&view);
    clock.clock.advance(1.0);
    EXPECT_EQ(ViewLayer::transform(&view), held);
}

TEST_F(ViewAnimationTest, DestroyedViewDropsItsAnimationsSilently)
{
    // Made on the heap so that it can be destroyed in the middle of the animation. Unlike stop(),
    // this gives no answer at all, not even false, and the timer must go as well.
    auto *doomed = new QWidget;
    ViewAnimation::animate(doomed, 1.0, {std::nullopt, 0.0, std::nullopt}, {}, record());
    delete doomed;
    clock.clock.advance(2.0);
    EXPECT_TRUE(results.empty());
    EXPECT_EQ(clock.clock.pendingTimerCount(), 0);
}

struct TransformCase
{
    const char *name;
    QTransform from, to, expectedMidpoint;
};

class InterpolateTransformTest : public testing::TestWithParam<TransformCase>
{
};

TEST_P(InterpolateTransformTest, BlendsScaleRotationAndTranslation)
{
    const QTransform mid = interpolateTransform(GetParam().from, GetParam().to, 0.5);
    const QTransform &want = GetParam().expectedMidpoint;
    // Compares the six entries that hold scale, rotation and translation. The tolerance absorbs
    // the rounding of the trigonometry.
    for (auto [got, expected] : {std::pair{mid.m11(), want.m11()}, {mid.m12(), want.m12()}, {mid.m21(), want.m21()},
                                 {mid.m22(), want.m22()}, {mid.dx(), want.dx()}, {mid.dy(), want.dy()}})
        EXPECT_NEAR(got, expected, 1e-9);
}

// Blending the matrix entries one by one would give the quarter turn 0.5 and 0.5 in its first row,
// a length of about 0.71, where the expected 45 degree turn keeps the length at 1.
INSTANTIATE_TEST_SUITE_P(
    Transforms, InterpolateTransformTest,
    testing::Values(
        // A quarter turn passes through 45 degrees without shrinking.
        TransformCase{"QuarterTurn", QTransform(), QTransform().rotate(90), QTransform().rotate(45)},
        // Three quarters clockwise is the same as a quarter anticlockwise: the
        // shorter way round.
        TransformCase{"ThreeQuarterTurnGoesBack", QTransform(), QTransform().rotate(270), QTransform().rotate(-45)},
        TransformCase{"Scale", QTransform(), QTransform::fromScale(1.4, 1.4), QTransform::fromScale(1.2, 1.2)},
        TransformCase{"Translate", QTransform(), QTransform::fromTranslate(10, -4), QTransform::fromTranslate(5, -2)}),
    [](const testing::TestParamInfo<TransformCase> &info) { return std::string(info.param.name); });

TEST(ViewLayerTest, AlphaAndTransformChangeTheDrawingOfViewAndSubviews)
{
    QWidget window;
    window.resize(60, 60);
    window.setAutoFillBackground(true);
    window.setPalette(QPalette(Qt::white));
    auto *box = new QWidget(&window);
    box->setGeometry(10, 10, 40, 20);
    // The box paints nothing of its own, so the black comes from this child, and the pixel checks
    // show that the box's transform and alpha carry over to its subviews.
    auto *child = new QWidget(box);
    child->setGeometry(0, 0, 40, 20);
    child->setAutoFillBackground(true);
    child->setPalette(QPalette(Qt::black));

    EXPECT_EQ(window.grab().toImage().pixelColor(30, 12), QColor(Qt::black));
    // The turned box covers x from 20 to 40 and y from 0 to 40, so (30, 2) becomes black and (12,
    // 20) shows the window again.
    ViewLayer::setTransform(box, QTransform().rotate(90)); // now 20 wide, 40 high about (30, 20)
    QImage shot = window.grab().toImage();
    EXPECT_EQ(shot.pixelColor(30, 2), QColor(Qt::black)) << "rotated into rows above the frame";
    EXPECT_EQ(shot.pixelColor(12, 20), QColor(Qt::white)) << "and out of its former left end";
    EXPECT_EQ(box->geometry(), QRect(10, 10, 40, 20)) << "the frame stays";

    // The turn is undone first so that the next picture shows the effect of alpha alone.
    ViewLayer::setTransform(box, QTransform());
    ViewLayer::setAlpha(box, 0.5);
    const QColor half = window.grab().toImage().pixelColor(30, 20);
    // Black at half strength over white gives about 255 / 2, and the margin of 2 allows for
    // rounding in the blend.
    EXPECT_NEAR(half.red(), 128, 2);
}

} // namespace
