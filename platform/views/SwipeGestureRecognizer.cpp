/*
 * Recognizes a quick, mostly straight swipe from one touch. touchBegan() notes the place and time,
 * and each later point is measured against them in evaluate() until the touch is recognized or
 * fails; m_tracking then drops the points that follow.
 */
#include "platform/views/SwipeGestureRecognizer.h"

#include "platform/dispatch/Clock.h"

#include <cmath>

namespace platform::ui {

SwipeGestureRecognizer::SwipeGestureRecognizer(Action action)
    : GestureRecognizer(std::move(action))
{
}

void SwipeGestureRecognizer::touchBegan(const QPointF &point)
{
    m_tracking = true;
    m_start = point;
    m_startTime = Clock::current().now();
}

void SwipeGestureRecognizer::touchMoved(const QPointF &point)
{
    evaluate(point, false);
}

void SwipeGestureRecognizer::touchEnded(const QPointF &point)
{
    evaluate(point, true);
}

void SwipeGestureRecognizer::evaluate(const QPointF &point, bool final)
{
    if (!m_tracking)
        return;
    const double dx = point.x() - m_start.x(), dy = point.y() - m_start.y();
    const bool horizontal = std::abs(dx) >= std::abs(dy);
    const double along = horizontal ? std::abs(dx) : std::abs(dy);
    const double across = horizontal ? std::abs(dy) : std::abs(dx);
    const SwipeDirection direction = horizontal ? (dx >= 0 ? SwipeDirectionRight : SwipeDirectionLeft)
                                                : (dy >= 0 ? SwipeDirectionDown : SwipeDirectionUp);

    // Checked before the distance, so a swipe that gets far enough too late still fails.
    if (Clock::current().now() - m_startTime > kMaximumDuration) {
        m_tracking = false;
        setState(State::Failed);
        return;
    }
    // The drift may be at most half the travel: with dx 100 and dy 40 the limit is 50 and the
    // swipe counts, while with dy 60 it waits for further points.
    if (along >= kMinimumDistance && across <= along / 2) {
        m_tracking = false;
        if (m_direction & direction) {
            // Set before the state, so code run by the state change can read the direction.
            m_recognized = direction;
            setState(Recognized);
        } else {
            setState(State::Failed);
        }
        return;
    }
    if (final) {
        m_tracking = false;
        setState(State::Failed);
    }
}

void SwipeGestureRecognizer::reset()
{
    GestureRecognizer::reset();
    m_tracking = false;
}

} // namespace platform::ui
