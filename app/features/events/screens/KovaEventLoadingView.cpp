/*
 * Shows an already turning spinner, held in a content widget that is sized to it. The constructor
 * and every resize call centreContent(), so the spinner follows the view's width.
 */
#include "app/features/events/screens/KovaEventLoadingView.h"

KovaEventLoadingView::KovaEventLoadingView(QWidget *parent)
    : QWidget(parent)
{
    m_contentView = new QWidget(this);
    m_activityIndicatorView = new platform::ui::ActivityIndicatorView(
        platform::ui::ActivityIndicatorView::Style::WhiteLarge, m_contentView);
    const QSize spinner = m_activityIndicatorView->sizeHint();
    m_activityIndicatorView->setGeometry(0, 0, spinner.width(), spinner.height());
    m_contentView->resize(spinner);
    m_activityIndicatorView->startAnimating();
    centreContent();
}

void KovaEventLoadingView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    centreContent();
}

// Integer division rounds the margin down: a 37 wide spinner in a 320 wide view starts at x 141.
void KovaEventLoadingView::centreContent()
{
    // Centre x at half the view's width; vertically it sits where it was
    // placed (the top).
    m_contentView->move((width() - m_contentView->width()) / 2, m_contentView->y());
}
