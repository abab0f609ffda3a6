#pragma once

#include "platform/views/GestureRecognizer.h"

namespace platform::ui {

// Swipe directions as the phone numbers them; combinations are or-ed.
enum SwipeDirection : unsigned {
    SwipeDirectionRight = 1 << 0,
    SwipeDirectionLeft = 1 << 1,
    SwipeDirectionUp = 1 << 2,
    SwipeDirectionDown = 1 << 3,
};

// A quick straight stroke: recognised once the touch has moved at least
// kMinimumDistance points along one axis, no more than half as far across
// it, in one of the allowed directions, within kMaximumDuration seconds.
class SwipeGestureRecognizer final : public GestureRecognizer
{
    Q_OBJECT
public:
    explicit SwipeGestureRecognizer(Action action = {});

    unsigned direction() const { return m_direction; }
    void setDirection(unsigned direction) { m_direction = direction; }
    // The direction of the last recognised swipe.
    SwipeDirection recognizedDirection() const { return m_recognized; }

    static constexpr double kMinimumDistance = 50.0;
    static constexpr double kMaximumDuration = 0.5;

protected:
    void touchBegan(const QPointF &point) override;
    void touchMoved(const QPointF &point) override;
    void touchEnded(const QPointF &point) override;
    void reset() override;

private:
    void evaluate(const QPointF &point, bool final);

    unsigned m_direction = SwipeDirectionRight;
    SwipeDirection m_recognized = SwipeDirectionRight;
    bool m_tracking = false;
    QPointF m_start;
    double m_startTime = 0.0;
};

} // namespace platform::ui
