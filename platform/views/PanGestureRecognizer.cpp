/*
 * Turns a press, its moves and its release into recognizer states. Position, time and velocity are
 * sampled before Began, Changed or Ended is set, so translation() and velocity() already include
 * the newest point at that moment.
 */
#include "platform/views/PanGestureRecognizer.h"

#include "platform/dispatch/Clock.h"

#include <QLineF>

namespace platform::ui {

PanGestureRecognizer::PanGestureRecognizer(Action action)
    : GestureRecognizer(std::move(action))
{
}

QPointF PanGestureRecognizer::translation() const
{
    return m_current - m_origin;
}

void PanGestureRecognizer::setTranslation(const QPointF &translation)
{
    // Shifts the origin instead of keeping an offset: with the touch at x = 50, a translation of 0
    // puts the origin at 50, and a move to 58 then reads 8.
    m_origin = m_current - translation;
}

void PanGestureRecognizer::touchBegan(const QPointF &point)
{
    m_tracking = true;
    m_origin = m_current = m_previous = point;
    m_previousTime = Clock::current().now();
    m_velocity = {};
}

void PanGestureRecognizer::sample(const QPointF &point)
{
    const double now = Clock::current().now();
    const double elapsed = now - m_previousTime;
    m_velocity = elapsed > 0 ? (point - m_previous) / elapsed : QPointF();
    m_previous = point;
    m_previousTime = now;
    m_current = point;
}

void PanGestureRecognizer::touchMoved(const QPointF &point)
{
    if (!m_tracking)
        return;
    sample(point);
    if (state() == State::Possible) {
        // The origin stays put at Began, so the first translation includes the distance that
        // passed the threshold.
        if (QLineF(m_origin, point).length() >= kHysteresis)
            setState(State::Began);
    } else {
        setState(State::Changed);
    }
}

void PanGestureRecognizer::touchEnded(const QPointF &point)
{
    if (!m_tracking)
        return;
    m_tracking = false;
    if (state() == State::Possible) {
        setState(State::Failed);
        return;
    }
    sample(point);
    setState(State::Ended);
}

void PanGestureRecognizer::reset()
{
    GestureRecognizer::reset();
    m_tracking = false;
}

} // namespace platform::ui
