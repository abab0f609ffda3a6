/*
 * Keeps a page index within the page count, draws it as a row of dots and turns it by mouse or
 * keyboard. Clicks and arrow keys go through turnByTheUser(), which relies on setCurrentPage() to
 * clamp and then notifies listeners if the page really changed. Pages count from 0 here and from 1
 * towards accessibility.
 */
#include "platform/views/PageControl.h"

#include "platform/views/ControlAccessible.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace platform::ui {

PageControl::PageControl(QWidget *parent)
    : Control(parent)
{
    ControlAccessible::install();
}

PageControl::PageControl(const QRect &frame, QWidget *parent)
    : Control(frame, parent)
{
    ControlAccessible::install();
}

void PageControl::setNumberOfPages(int count)
{
    m_numberOfPages = std::max(0, count);
    // The inner max keeps the upper bound from falling below 0 when there are no pages, which
    // std::clamp does not allow. Going from 5 pages to 3 moves page 4 to page 2.
    m_currentPage = std::clamp(m_currentPage, 0, std::max(0, m_numberOfPages - 1));
    update();
}

void PageControl::setCurrentPage(int page)
{
    const int before = m_currentPage;
    m_currentPage = std::clamp(page, 0, std::max(0, m_numberOfPages - 1));
    update();
    // Compared after clamping, so a step past the last page announces nothing. The name is
    // announced too, as PageControlAccessible builds it from the page when the control has none of
    // its own.
    if (m_currentPage != before && QAccessible::isActive()) {
        QAccessibleValueChangeEvent value(this, m_currentPage + 1);
        QAccessible::updateAccessibility(&value);
        QAccessibleEvent name(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&name);
    }
}

void PageControl::turnByTheUser(int page)
{
    if (!isEnabled() || m_numberOfPages < 1)
        return;
    const int before = m_currentPage;
    setCurrentPage(page);
    if (m_currentPage != before)
        sendActionsForControlEvents(ControlEventValueChanged);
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
    // Three pages in a width of 100 span 32 between the outer centres, putting the dots at 34, 50
    // and 66.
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
    // Cleared on each release, even one that turns no page, so a press cannot carry over to a
    // later release.
    const bool wasPressed = std::exchange(m_pressed, false);
    if (!wasPressed || !isEnabled() || !rect().contains(event->position().toPoint()) || m_numberOfPages < 2)
        return;
    // With dots at 34, 50 and 66 and the middle one current, a click at 60 goes on; one at exactly
    // 50 goes back.
    const int step = event->position().x() > dotCentre(m_currentPage).x() ? 1 : -1;
    turnByTheUser(m_currentPage + step);
}

void PageControl::keyPressEvent(QKeyEvent *event)
{
    const bool sideways = event->key() == Qt::Key_Left || event->key() == Qt::Key_Right;
    // Arrow keys can carry the keypad modifier, so it is disregarded; with any other modifier the
    // key goes to the base class.
    if (!sideways || (event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier || !isEnabled()) {
        Control::keyPressEvent(event);
        return;
    }
    turnByTheUser(m_currentPage + (event->key() == Qt::Key_Right ? 1 : -1));
    event->accept();
}

} // namespace platform::ui
