/*
 * Draws a bar whose shown value either jumps to the target or moves there at constant speed,
 * stepped by a repeating timer. Each new setting stops the earlier timer first, so two never run
 * at once.
 */
#include "platform/views/ProgressView.h"

#include <QPainter>
#include <QPointer>

#include <algorithm>

namespace platform::ui {

ProgressView::ProgressView(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

ProgressView::~ProgressView()
{
    if (m_timer)
        m_timer->invalidate();
}

void ProgressView::setProgress(double progress, bool animated)
{
    m_target = std::clamp(progress, 0.0, 1.0);
    if (m_timer) {
        m_timer->invalidate();
        m_timer.reset();
    }
    if (!animated) {
        m_shown = m_target;
        update();
        return;
    }
    // Starts from what is on screen, so a change halfway through does not jump.
    m_from = m_shown;
    m_startedAt = Clock::current().now();
    QPointer<ProgressView> self(this);
    m_timer = Clock::current().scheduleTimer(1.0 / 60.0, true, [self] {
        if (self)
            self->step();
    });
}

void ProgressView::step()
{
    const double t = std::clamp((Clock::current().now() - m_startedAt) / kAnimationSeconds, 0.0, 1.0);
    // From 0.2 to 0.8, half of the time shows 0.5.
    m_shown = m_from + (m_target - m_from) * t;
    update();
    if (t >= 1.0 && m_timer) {
        m_timer->invalidate();
        m_timer.reset();
    }
}

void ProgressView::setProgressTintColor(const QColor &color)
{
    m_tint = color;
    update();
}

void ProgressView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Adding 0.5 rounds to the nearest pixel: 101 wide at 0.5 fills 51.
    const int filled = static_cast<int>(width() * m_shown + 0.5);
    if (filled > 0)
        painter.fillRect(QRect(0, 0, filled, height()), m_tint);
}

} // namespace platform::ui
