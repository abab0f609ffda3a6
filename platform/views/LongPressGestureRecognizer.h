#pragma once

#include "platform/dispatch/Clock.h"
#include "platform/views/GestureRecognizer.h"

#include <memory>

namespace platform::ui {

// A press held for minimumPressDuration seconds without moving more than
// allowableMovement points: Began when the time is up, Changed on later
// moves, Ended at the release. Released or moved too far before that, it
// fails.
class LongPressGestureRecognizer final : public GestureRecognizer
{
    Q_OBJECT
public:
    explicit LongPressGestureRecognizer(Action action = {});
    ~LongPressGestureRecognizer() override;

    double minimumPressDuration() const { return m_minimumDuration; }
    void setMinimumPressDuration(double seconds) { m_minimumDuration = seconds; }
    double allowableMovement() const { return m_allowableMovement; }
    void setAllowableMovement(double points) { m_allowableMovement = points; }

protected:
    void touchBegan(const QPointF &point) override;
    void touchMoved(const QPointF &point) override;
    void touchEnded(const QPointF &point) override;
    void reset() override;

private:
    double m_minimumDuration = 0.5;
    double m_allowableMovement = 10.0;
    QPointF m_start;
    std::shared_ptr<Timer> m_timer;
};

} // namespace platform::ui
