#pragma once

#include "platform/views/GestureRecognizer.h"

namespace platform::ui {

// A drag: begins once the touch has moved kHysteresis points from where it
// went down, changes with every move and ends at the release.
class PanGestureRecognizer final : public GestureRecognizer
{
    Q_OBJECT
public:
    explicit PanGestureRecognizer(Action action = {});

    // Distance moved since the touch went down (or since setTranslation).
    QPointF translation() const;
    void setTranslation(const QPointF &translation);
    // Points per second over the last move; zero when no clock time passed.
    QPointF velocity() const { return m_velocity; }

    static constexpr double kHysteresis = 10.0;

protected:
    void touchBegan(const QPointF &point) override;
    void touchMoved(const QPointF &point) override;
    void touchEnded(const QPointF &point) override;
    void reset() override;

private:
    void sample(const QPointF &point);

    bool m_tracking = false;
    QPointF m_origin;
    QPointF m_current;
    QPointF m_previous;
    double m_previousTime = 0.0;
    QPointF m_velocity;
};

} // namespace platform::ui
