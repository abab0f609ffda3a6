#pragma once

#include "platform/views/Control.h"

#include <QColor>

namespace platform::ui {

// A row of page dots centred in the control, the current page's dot in its
// own tint. While enabled, a click right of the current dot moves one page
// on and a click left of it one page back, and ControlEventValueChanged is
// sent; setCurrentPage() sends nothing. A control that is not enabled
// ignores every click (a page strip that only shows where its scroll view
// stands) and still draws its dots in full colour.
class PageControl : public Control
{
    Q_OBJECT
public:
    static constexpr double kDotDiameter = 7.0;
    static constexpr double kDotPitch = 16.0;

    explicit PageControl(QWidget *parent = nullptr);
    PageControl(const QRect &frame, QWidget *parent);

    int numberOfPages() const { return m_numberOfPages; }
    void setNumberOfPages(int count); // the current page is kept within range
    int currentPage() const { return m_currentPage; }
    void setCurrentPage(int page); // clamped to the pages there are
    // As clicks beside the current dot do (a screen reader's step): while
    // enabled, moves to `page` (clamped) and sends ControlEventValueChanged
    // when that is another page.
    void turnByTheUser(int page);
    // Given the focus (a screen that lets the keyboard turn its pages sets a
    // focus policy), Left and Right turn one page as the clicks do.

    QColor pageIndicatorTintColor() const { return m_pageTint; }
    void setPageIndicatorTintColor(const QColor &color);
    QColor currentPageIndicatorTintColor() const { return m_currentTint; }
    void setCurrentPageIndicatorTintColor(const QColor &color);

    // Centre of a page's dot, in the control's coordinates.
    QPointF dotCentre(int page) const;

protected:
    void drawContent(QPainter &painter) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    int m_numberOfPages = 0;
    int m_currentPage = 0;
    bool m_pressed = false;
    QColor m_pageTint = QColor(255, 255, 255, 128);
    QColor m_currentTint = QColor(255, 255, 255);
};

} // namespace platform::ui
