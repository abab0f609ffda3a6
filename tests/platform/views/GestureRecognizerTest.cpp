/*
 * Plays mouse presses, moves and releases on a plain widget and checks which states the attached
 * gesture recognisers report, and in what order. Actions append to a shared list of states or bump
 * counters, which the tests then compare. Time passes only where a test advances the manual clock,
 * so limits on duration are met or missed exactly. The widget's parent counts presses, which shows
 * whether a touch got past the view.
 */
#include "platform/dispatch/ManualClock.h"
#include "platform/views/LongPressGestureRecognizer.h"
#include "platform/views/PanGestureRecognizer.h"
#include "platform/views/SwipeGestureRecognizer.h"
#include "platform/views/TapGestureRecognizer.h"

#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

using namespace platform::ui;
using State = GestureRecognizer::State;

namespace {

// Counts the presses that reach it.
class PressCounter : public QWidget
{
public:
    using QWidget::QWidget;
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        ++presses;
        // An accepted press goes no further up the parent chain.
        event->accept();
    }
};

// The view covers its parent completely, so a press the view lets through lands on the counting
// parent.
class GestureTest : public testing::Test
{
protected:
    void SetUp() override
    {
        parent.resize(300, 300);
        // The parent owns the view and deletes it. Being a child before the parent is shown, it
        // appears along with it.
        view = new QWidget(&parent);
        view->setGeometry(0, 0, 300, 300);
        parent.show();
    }

    // Records the state of every action call.
    GestureRecognizer::Action recorder()
    {
        return [this](GestureRecognizer &g) { states.push_back(g.state()); };
    }

    // Moves in equal steps and then releases at the end point: from x 20 to 60 the moves land on
    // 30, 40, 50 and 60. The clock is not advanced, so the stroke takes no time.
    void drag(QPoint from, QPoint to, int steps = 4)
    {
        QTest::mousePress(view, Qt::LeftButton, {}, from);
        for (int i = 1; i <= steps; ++i)
            QTest::mouseMove(view, from + (to - from) * i / steps);
        QTest::mouseRelease(view, Qt::LeftButton, {}, to);
    }

    platform::ScopedManualClock clock;
    PressCounter parent;
    QWidget *view = nullptr;
    std::vector<State> states;
};

TEST_F(GestureTest, TapFiresOnceOnReleaseAndNotWhenTheTouchWanders)
{
    auto *tap = new TapGestureRecognizer(recorder());
    addGestureRecognizer(view, tap);
    QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(20, 20));
    // A tap has no beginning or end to report: its action runs once, with Recognized, and the
    // state then falls back to Possible.
    ASSERT_EQ(states, std::vector<State>{GestureRecognizer::Recognized});
    EXPECT_EQ(tap->state(), State::Possible) << "ready for the next touch";
    EXPECT_EQ(tap->locationInView(), QPointF(20, 20));
    // The view sits at the parent's origin, so both give the same point.
    EXPECT_EQ(tap->locationInView(&parent), QPointF(20, 20));

    // Wandering 40 pixels is too far for a tap, so the list keeps its single entry from the click.
    drag({20, 20}, {60, 20});
    EXPECT_EQ(states.size(), 1u);
    EXPECT_EQ(parent.presses, 0) << "touches seen by a recogniser stop at its view";
}

TEST_F(GestureTest, DoubleTapNeedsTheSecondTapInTime)
{
    auto *tap = new TapGestureRecognizer(recorder());
    tap->setNumberOfTapsRequired(2);
    addGestureRecognizer(view, tap);

    QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(20, 20));
    clock.clock.advance(0.2);
    // A gap of 0.2 seconds and a few pixels between the taps still make a pair.
    QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(22, 21));
    EXPECT_EQ(states.size(), 1u);

    // The pair before is used up, so this tap starts a new one.
    QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(20, 20));
    clock.clock.advance(0.4); // too late: the first tap is forgotten
    QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_EQ(states.size(), 1u);
    // The late tap counted as the first of a new pair, which this one completes.
    QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_EQ(states.size(), 2u);
}

struct SwipeCase
{
    const char *name;
    // A mask: directions can be joined with |.
    unsigned allowed;
    // Where the stroke ends; it starts at (150, 150).
    QPoint to;
    bool recognised;
};

// The fixture has no parameter of its own, so the interface is added beside it.
class SwipeTest : public GestureTest, public testing::WithParamInterface<SwipeCase>
{
};

TEST_P(SwipeTest, RecognisesStraightStrokesInAllowedDirections)
{
    auto *swipe = new SwipeGestureRecognizer(recorder());
    swipe->setDirection(GetParam().allowed);
    addGestureRecognizer(view, swipe);
    drag({150, 150}, GetParam().to);
    // Looks only at whether the action ran, not at the state it saw.
    EXPECT_EQ(!states.empty(), GetParam().recognised);
}

// The limits show in pairs: 80 pixels across with 5 down passes, while 40 across is too short and
// 80 across with 50 down is too slanted.
INSTANTIATE_TEST_SUITE_P(
    Strokes, SwipeTest,
    testing::Values(SwipeCase{"RightAllowed", SwipeDirectionRight, {230, 155}, true},
                    SwipeCase{"LeftNotAllowed", SwipeDirectionRight, {70, 150}, false},
                    SwipeCase{"LeftInMask", SwipeDirectionLeft | SwipeDirectionUp, {70, 150}, true},
                    SwipeCase{"Down", SwipeDirectionDown, {150, 240}, true},
                    SwipeCase{"TooShort", SwipeDirectionRight, {190, 150}, false},
                    SwipeCase{"TooDiagonal", SwipeDirectionRight, {230, 200}, false}),
    [](const testing::TestParamInfo<SwipeCase> &info) { return std::string(info.param.name); });

TEST_F(GestureTest, SlowSwipeFails)
{
    addGestureRecognizer(view, new SwipeGestureRecognizer(recorder()));
    QTest::mousePress(view, Qt::LeftButton, {}, QPoint(100, 100));
    // Time passes between press and move. The level stroke of 100 pixels is longer than the 80
    // accepted above, so length is not what stops it.
    clock.clock.advance(0.6);
    QTest::mouseMove(view, QPoint(200, 100));
    QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(200, 100));
    EXPECT_TRUE(states.empty());
}

TEST_F(GestureTest, PanReportsBeganChangedEndedWithTranslationAndVelocity)
{
    std::vector<QPointF> translations;
    auto *pan = new PanGestureRecognizer([&](GestureRecognizer &g) {
        states.push_back(g.state());
        translations.push_back(static_cast<PanGestureRecognizer &>(g).translation());
    });
    addGestureRecognizer(view, pan);

    QTest::mousePress(view, Qt::LeftButton, {}, QPoint(100, 100));
    QTest::mouseMove(view, QPoint(105, 100)); // inside the hysteresis: nothing yet
    EXPECT_TRUE(states.empty());
    clock.clock.advance(0.1);
    // Leaves the hysteresis and begins the pan. The translation counts from the press, not from
    // where the pan began: (120, 110) less (100, 100) is (20, 10).
    QTest::mouseMove(view, QPoint(120, 110));
    clock.clock.advance(0.1);
    QTest::mouseMove(view, QPoint(140, 110));
    // 20 pixels in 0.1 seconds make 200 a second; y did not change in that last move.
    EXPECT_NEAR(pan->velocity().x(), 200, 0.01); // clock seconds near 1.7e9 carry rounding
    EXPECT_EQ(pan->velocity().y(), 0);
    QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(140, 110));

    // One state for each move past the hysteresis and one for the release.
    EXPECT_EQ(states, (std::vector<State>{State::Began, State::Changed, State::Ended}));
    EXPECT_EQ(translations.front(), QPointF(20, 10));
    EXPECT_EQ(translations.back(), QPointF(40, 10));
}

TEST_F(GestureTest, PanSetTranslationRebasesLaterMoves)
{
    auto *pan = new PanGestureRecognizer([&](GestureRecognizer &g) {
        auto &p = static_cast<PanGestureRecognizer &>(g);
        // Zeroing at the start makes later translations count from (120, 100), so (125, 103) reads
        // as (5, 3). Without it the result would be (25, 3).
        if (g.state() == State::Began)
            p.setTranslation({});
        else
            states.push_back(g.state());
    });
    addGestureRecognizer(view, pan);
    QTest::mousePress(view, Qt::LeftButton, {}, QPoint(100, 100));
    QTest::mouseMove(view, QPoint(120, 100));
    QTest::mouseMove(view, QPoint(125, 103));
    EXPECT_EQ(pan->translation(), QPointF(5, 3));
    QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(125, 103));
}

TEST_F(GestureTest, LongPressBeginsWhenTheClockReachesTheMinimumDuration)
{
    addGestureRecognizer(view, new LongPressGestureRecognizer(recorder()));

    QTest::mousePress(view, Qt::LeftButton, {}, QPoint(50, 50));
    clock.clock.advance(0.49);
    EXPECT_TRUE(states.empty());
    // The clock alone starts the gesture at 0.5 seconds; no mouse event is needed.
    clock.clock.advance(0.01);
    EXPECT_EQ(states, std::vector<State>{State::Began});
    QTest::mouseMove(view, QPoint(80, 50)); // moving after the start is fine
    QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(80, 50));
    EXPECT_EQ(states, (std::vector<State>{State::Began, State::Changed, State::Ended}));
}

TEST_F(GestureTest, LongPressFailsOnEarlyReleaseOrMovement)
{
    addGestureRecognizer(view, new LongPressGestureRecognizer(recorder()));
    QTest::mousePress(view, Qt::LeftButton, {}, QPoint(50, 50));
    clock.clock.advance(0.3);
    QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(50, 50));
    // Runs well past the minimum duration, to show that the release also called off the pending
    // start.
    clock.clock.advance(1.0);

    QTest::mousePress(view, Qt::LeftButton, {}, QPoint(50, 50));
    // 15 pixels before the start end the attempt, though the button stays down long enough.
    QTest::mouseMove(view, QPoint(65, 50));
    clock.clock.advance(1.0);
    QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(65, 50));
    EXPECT_TRUE(states.empty());
}

TEST_F(GestureTest, TapAndLongPressShareAView)
{
    int taps = 0, longPresses = 0;
    addGestureRecognizer(view, new TapGestureRecognizer([&](GestureRecognizer &) { ++taps; }));
    addGestureRecognizer(view, new LongPressGestureRecognizer([&](GestureRecognizer &g) {
        // Adds one for Began only, so a press counts once however many states follow.
        longPresses += g.state() == State::Began;
    }));
    // The clock stands still during the click, so the long press cannot reach its duration.
    QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(50, 50));
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(longPresses, 0);
    EXPECT_EQ(gestureRecognizers(view).size(), 2);
}

TEST_F(GestureTest, ViewStillGetsTouchesWhenTheRecogniserDoesNotCancelThem)
{
    auto *counter = new PressCounter(view);
    counter->setGeometry(0, 0, 100, 100);
    // Needed because the fixture has already shown the parent; a child added later stays hidden
    // until shown.
    counter->show();
    auto *tap = new TapGestureRecognizer(recorder());
    addGestureRecognizer(counter, tap);

    QTest::mouseClick(counter, Qt::LeftButton, {}, QPoint(10, 10));
    // By default the recogniser keeps the press from its own view.
    EXPECT_EQ(counter->presses, 0);
    tap->setCancelsTouchesInView(false);
    QTest::mouseClick(counter, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(counter->presses, 1);
    // The tap fired on both clicks, whether or not the view got the press.
    EXPECT_EQ(states.size(), 2u);
}

TEST_F(GestureTest, RemovedOrDisabledRecognisersStayQuiet)
{
    auto *tap = new TapGestureRecognizer(recorder());
    addGestureRecognizer(view, tap);
    tap->setEnabled(false);
    QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(10, 10));
    // Enabled again before it is removed, so the second click tests removal alone.
    tap->setEnabled(true);
    removeGestureRecognizer(view, tap);
    QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_TRUE(states.empty());
    EXPECT_TRUE(gestureRecognizers(view).isEmpty());
}

} // namespace
