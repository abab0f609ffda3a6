#include "platform/views/PageControl.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace platform::ui {

PageControl::PageControl(QWidget *parent)
    : Control(parent)
{
}

PageControl::PageControl(const QRect &frame, QWidget *parent)
    : Control(frame, parent)
{
}

void PageControl::setNumberOfPages(int count)
{
    m_numberOfPages = std::max(0, count);
    m_currentPage = std::clamp(m_currentPage, 0, std::max(0, m_numberOfPages - 1));
    update();
}

void PageControl::setCurrentPage(int page)
{
    m_currentPage = std::clamp(page, 0, std::max(0, m_numberOfPages - 1));
    update();
}

void PageControl::setPageIndicatorTintColor(const QColor &color)
{
    m_pageTint = color;
    update();
}

void PageControl::setCurrentPageIndicatorTintColor(const QColor &color)
{
    m_currentTint = color;
    update();
}

QPointF PageControl::dotCentre(int page) const
{
    const double rowWidth = kDotPitch * (m_numberOfPages - 1);
    return {width() / 2.0 - rowWidth / 2.0 + kDotPitch * page, height() / 2.0};
}

void PageControl::drawContent(QPainter &painter)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    for (int page = 0; page < m_numberOfPages; ++page) {
        painter.setBrush(page == m_currentPage ? m_currentTint : m_pageTint);
        painter.drawEllipse(dotCentre(page), kDotDiameter / 2, kDotDiameter / 2);
    }
}

void PageControl::mousePressEvent(QMouseEvent *event)
{
    // Taken even when ignored, so a click on the strip never reaches the
    // views below.
    event->accept();
    m_pressed = isEnabled() && event->button() == Qt::LeftButton;
}

void PageControl::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    const bool wasPressed = std::exchange(m_pressed, false);
    if (!wasPressed || !isEnabled() || !rect().contains(event->position().toPoint()) || m_numberOfPages < 2)
        return;
    const int step = event->position().x() > dotCentre(m_currentPage).x() ? 1 : -1;
    const int page = std::clamp(m_currentPage + step, 0, m_numberOfPages - 1);
    if (page == m_currentPage)
        return;
    setCurrentPage(page);
    sendActionsForControlEvents(ControlEventValueChanged);
}

} // namespace platform::ui
