/*
 * Drives one widget's move or fade from a repeating clock timer. Construction puts the widget in
 * its starting state and starts the timer; a tick works out progress from elapsed time, and the
 * last tick, or an earlier outside call, goes through finishNow(), which settles the widget and
 * then runs the callback. The widget is held weakly, so it may be deleted midway and the callback
 * still runs. Destroying a running transition stops the timer without calling back.
 */
#include "platform/ui/SlideTransition.h"

#include "platform/dispatch/Clock.h"
#include "platform/views/ViewLayer.h"

#include <QGraphicsEffect>

#include <algorithm>

namespace platform::ui {

SlideTransition::SlideTransition(QWidget *widget, QPoint from, QPoint to,
                                 std::function<void()> finished)
    : SlideTransition(widget, from, to, std::nullopt, std::move(finished))
{
}

std::unique_ptr<SlideTransition> SlideTransition::fade(QWidget *widget, double fromAlpha, double toAlpha,
                                                       std::function<void()> finished)
{
    Fade fade{fromAlpha, toAlpha};
    const QPoint at = widget ? widget->pos() : QPoint();
    if (widget) {
        // Both former values are read before the constructor applies fromAlpha, which would
        // overwrite them.
        fade.hadEffect = widget->graphicsEffect() != nullptr;
        fade.formerAlpha = ViewLayer::alpha(widget);
    }
    return std::unique_ptr<SlideTransition>(new SlideTransition(widget, at, at, fade, std::move(finished)));
}

SlideTransition::SlideTransition(QWidget *widget, QPoint from, QPoint to, std::optional<Fade> fade,
                                 std::function<void()> finished)
    : m_widget(widget), m_from(from), m_to(to), m_fade(fade), m_finished(std::move(finished))
{
    Clock &clock = Clock::current();
    m_start = clock.now();
    if (m_widget) {
        m_widget->move(m_from);
        if (m_fade)
            ViewLayer::setAlpha(m_widget, m_fade->from);
    }
    m_timer = clock.scheduleTimer(1.0 / 60.0, true, [this] { step(); });
}

SlideTransition::~SlideTransition()
{
    if (m_timer)
        m_timer->invalidate();
}

void SlideTransition::step()
{
    // Progress follows elapsed time, not a tick count, so late ticks don't lengthen the slide:
    // 0.15 s in gives t = 0.5, which eases to 0.75 of the way.
    const double t = std::clamp((Clock::current().now() - m_start) / kDuration, 0.0, 1.0);
    if (t >= 1.0) {
        finishNow();
        return;
    }
    if (m_fade) {
        // A dissolve runs evenly.
        if (m_widget)
            ViewLayer::setAlpha(m_widget, m_fade->from + (m_fade->to - m_fade->from) * t);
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
    // Cleared before the callback, so a call to finishNow() from inside it returns at once.
    m_running = false;
    if (m_timer)
        m_timer->invalidate();
    if (m_widget) {
        m_widget->move(m_to);
        if (m_fade && !m_fade->hadEffect)
            m_widget->setGraphicsEffect(nullptr);
        else if (m_fade)
            ViewLayer::setAlpha(m_widget, m_fade->formerAlpha);
    }
    // The callback may destroy this object; nothing touches it afterwards.
    auto finished = std::move(m_finished);
    if (finished)
        finished();
}

} // namespace platform::ui
