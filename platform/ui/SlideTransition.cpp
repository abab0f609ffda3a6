#include "platform/ui/SlideTransition.h"

#include "platform/dispatch/Clock.h"

#include <algorithm>

namespace platform::ui {

SlideTransition::SlideTransition(QWidget *widget, QPoint from, QPoint to,
                                 std::function<void()> finished)
    : m_widget(widget), m_from(from), m_to(to), m_finished(std::move(finished))
{
    Clock &clock = Clock::current();
    m_start = clock.now();
    if (m_widget)
        m_widget->move(m_from);
    m_timer = clock.scheduleTimer(1.0 / 60.0, true, [this] { step(); });
}

SlideTransition::~SlideTransition()
{
    if (m_timer)
        m_timer->invalidate();
}

void SlideTransition::step()
{
    const double t = std::clamp((Clock::current().now() - m_start) / kDuration, 0.0, 1.0);
    if (t >= 1.0) {
        finishNow();
        return;
    }
    // Ease out: fast start, gentle landing.
    const double eased = 1.0 - (1.0 - t) * (1.0 - t);
    if (m_widget)
        m_widget->move(m_from + (m_to - m_from) * eased);
}

void SlideTransition::finishNow()
{
    if (!m_running)
        return;
    m_running = false;
    if (m_timer)
        m_timer->invalidate();
    if (m_widget)
        m_widget->move(m_to);
    // The callback may destroy this object; nothing touches it afterwards.
    auto finished = std::move(m_finished);
    if (finished)
        finished();
}

} // namespace platform::ui
