/*
 * Times a press with a one-shot timer from the current Clock. While m_timer is set the press is
 * still waiting; the callback clears it before entering Began, and later moves and the release
 * then go by the state alone.
 */
#include "platform/views/LongPressGestureRecognizer.h"

#include <QLineF>

namespace platform::ui {

LongPressGestureRecognizer::LongPressGestureRecognizer(Action action)
    : GestureRecognizer(std::move(action))
{
}

LongPressGestureRecognizer::~LongPressGestureRecognizer()
{
    if (m_timer)
        m_timer->invalidate();
}

void LongPressGestureRecognizer::touchBegan(const QPointF &point)
{
    reset();
    m_start = point;
    // The callback may run after the recognizer is gone, so it holds a guarded pointer.
    QPointer<LongPressGestureRecognizer> self(this);
    m_timer = Clock::current().scheduleTimer(m_minimumDuration, false, [self] {
        if (!self)
            return;
        self->m_timer.reset();
        self->setState(State::Began);
    });
}

void LongPressGestureRecognizer::touchMoved(const QPointF &point)
{
    if (state() == State::Possible) {
        // Measured in a straight line from the start: with the default 10, a move by (6, 8) is
        // still allowed and one by (6, 9) fails.
        if (m_timer && QLineF(m_start, point).length() > m_allowableMovement)
            setState(State::Failed);
        return;
    }
    if (state() == State::Began || state() == State::Changed)
        setState(State::Changed);
}

void LongPressGestureRecognizer::touchEnded(const QPointF &)
{
    if (state() == State::Began || state() == State::Changed)
        setState(State::Ended);
    else if (m_timer)
        setState(State::Failed);
}

void LongPressGestureRecognizer::reset()
{
    GestureRecognizer::reset();
    if (m_timer) {
        m_timer->invalidate();
        m_timer.reset();
    }
}

} // namespace platform::ui
