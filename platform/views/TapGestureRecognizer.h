#pragma once

#include "platform/dispatch/Clock.h"
#include "platform/views/GestureRecognizer.h"

#include <memory>

namespace platform::ui {

// A tap (or double tap...): numberOfTapsRequired presses released without
// moving more than 10 points, each next press within 0.35 s of the last
// release.
class TapGestureRecognizer final : public GestureRecognizer
{
    Q_OBJECT
public:
    explicit TapGestureRecognizer(Action action = {});
    ~TapGestureRecognizer() override;

    int numberOfTapsRequired() const { return m_tapsRequired; }
    void setNumberOfTapsRequired(int taps) { m_tapsRequired = taps < 1 ? 1 : taps; }

    static constexpr double kAllowableMovement = 10.0;
    static constexpr double kMaximumTapInterval = 0.35;

protected:
    void touchBegan(const QPointF &point) override;
    void touchMoved(const QPointF &point) override;
    void touchEnded(const QPointF &point) override;
    void reset() override;

private:
    int m_tapsRequired = 1;
    int m_taps = 0;
    bool m_tracking = false;
    QPointF m_start;
    std::shared_ptr<Timer> m_gapTimer;
};

} // namespace platform::ui
