/*
 * Shows a centred spinner that fades in with the pull and stays opaque while refreshing. Beginning
 * and ending a refresh switch the flag, the animation and the opacity before emitting
 * refreshingChanged, so slots see the finished state; repeated calls emit nothing.
 */
#include "platform/tables/RefreshControl.h"

#include "platform/views/ActivityIndicatorView.h"
#include "platform/views/ViewLayer.h"

#include <algorithm>

namespace platform::ui {

RefreshControl::RefreshControl(QWidget *parent)
    : QWidget(parent)
    , m_indicator(new ActivityIndicatorView(ActivityIndicatorView::Style::White, this))
{
    m_indicator->setColor(QColor(128, 128, 128));
    // The spinner must show during a pull, before it animates, so its alpha hides it instead of
    // its stopped state.
    m_indicator->setHidesWhenStopped(false);
    resize(320, kDefaultHeight);
    updateIndicator();
}

QColor RefreshControl::tintColor() const
{
    return m_indicator->color();
}

void RefreshControl::setTintColor(const QColor &color)
{
    m_indicator->setColor(color);
}

void RefreshControl::beginRefreshing()
{
    if (m_refreshing)
        return;
    m_refreshing = true;
    m_indicator->startAnimating();
    updateIndicator();
    emit refreshingChanged(true);
}

void RefreshControl::endRefreshing()
{
    if (!m_refreshing)
        return;
    m_refreshing = false;
    m_indicator->stopAnimating();
    updateIndicator();
    emit refreshingChanged(false);
}

void RefreshControl::setPullDistance(double distance)
{
    distance = std::max(0.0, distance);
    if (distance == m_pullDistance)
        return;
    m_pullDistance = distance;
    updateIndicator();
}

void RefreshControl::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_indicator->move((width() - m_indicator->width()) / 2, (height() - m_indicator->height()) / 2);
}

void RefreshControl::updateIndicator()
{
    // While pulled, the spinner fades in on the way to the trigger point.
    const double trigger = triggerDistance();
    // With a trigger of 60, a pull of 30 gives 0.5 and a pull of 90 is capped at 1. A trigger of
    // zero or less gives 0 and avoids the division.
    const double shown = m_refreshing ? 1.0 : (trigger > 0 ? std::min(1.0, m_pullDistance / trigger) : 0.0);
    ViewLayer::setAlpha(m_indicator, shown);
}

} // namespace platform::ui
