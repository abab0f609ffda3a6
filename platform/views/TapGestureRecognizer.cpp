/*
 * Counts presses released near the first one until enough have come to recognise the gesture. The
 * touch handlers share m_start, m_taps and m_tracking. Between taps a timer runs, which the next
 * press cancels; if it fires first, the gesture fails.
 */
#include "platform/views/TapGestureRecognizer.h"

#include <QLineF>

namespace platform::ui {

TapGestureRecognizer::TapGestureRecognizer(Action action)
    : GestureRecognizer(std::move(action))
{
}

TapGestureRecognizer::~TapGestureRecognizer()
{
    if (m_gapTimer)
        m_gapTimer->invalidate();
}

void TapGestureRecognizer::touchBegan(const QPointF &point)
{
    if (m_gapTimer) {
        m_gapTimer->invalidate();
        m_gapTimer.reset();
    }
    // The next tap of a multi-tap must land near the first one.
    if (m_taps > 0 && QLineF(m_start, point).length() > kAllowableMovement) {
        setState(State::Failed);
    }
    // Later taps keep the first press as their reference, so small drifts cannot add up.
    if (m_taps == 0)
        m_start = point;
    m_tracking = true;
}

void TapGestureRecognizer::touchMoved(const QPointF &point)
{
    if (m_tracking && QLineF(m_start, point).length() > kAllowableMovement) {
        m_tracking = false;
        setState(State::Failed);
    }
}

void TapGestureRecognizer::touchEnded(const QPointF &point)
{
    if (!m_tracking)
        return;
    m_tracking = false;
    if (QLineF(m_start, point).length() > kAllowableMovement) {
        setState(State::Failed);
        return;
    }
    // With two taps required, the first release counts 1 and starts the wait; the second counts 2
    // and recognises.
    if (++m_taps >= m_tapsRequired) {
        setState(Recognized);
        return;
    }
    // Wait for the next tap; without one in time the gesture fails.
    QPointer<TapGestureRecognizer> self(this);
    m_gapTimer = Clock::current().scheduleTimer(kMaximumTapInterval, false, [self] {
        if (self) {
            // Dropped before the state changes, so a reset() from there finds no timer to cancel.
            self->m_gapTimer.reset();
            self->setState(State::Failed);
        }
    });
}

void TapGestureRecognizer::reset()
{
    GestureRecognizer::reset();
    m_taps = 0;
    m_tracking = false;
    if (m_gapTimer) {
        m_gapTimer->invalidate();
        m_gapTimer.reset();
    }
}

} // namespace platform::ui
