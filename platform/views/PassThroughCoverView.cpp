#include "platform/views/PassThroughCoverView.h"

#include <QEvent>
#include <QRegion>

namespace platform::ui {

PassThroughCoverView::PassThroughCoverView(QWidget *parent)
    : View(parent)
{
    updateInputArea();
}

PassThroughCoverView::PassThroughCoverView(const QRect &frame, QWidget *parent)
    : View(frame, parent)
{
    updateInputArea();
}

void PassThroughCoverView::setContentView(QWidget *view)
{
    if (m_contentView)
        m_contentView->removeEventFilter(this);
    m_contentView = view;
    if (view) {
        view->setParent(this);
        view->installEventFilter(this);
        view->show();
    }
    updateInputArea();
}

bool PassThroughCoverView::pointInside(const QPoint &point) const
{
    return m_contentView && m_contentView->isVisible() && m_contentView->geometry().contains(point);
}

bool PassThroughCoverView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_contentView) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
            updateInputArea();
            break;
        default:
            break;
        }
    }
    return View::eventFilter(watched, event);
}

void PassThroughCoverView::resizeEvent(QResizeEvent *event)
{
    View::resizeEvent(event);
    updateInputArea();
}

void PassThroughCoverView::updateInputArea()
{
    // Qt finds the widget under a click through the widgets' masks, so the
    // cover's mask is exactly the content view: outside it the click goes to
    // the widget below. The cover itself draws nothing, so the mask costs no
    // drawing. An empty mask would mean "no mask", so a cover without
    // visible content keeps a single point far outside its bounds.
    QRegion area;
    if (m_contentView && m_contentView->isVisible())
        area = QRegion(m_contentView->geometry()).intersected(rect());
    if (area.isEmpty())
        area = QRegion(-2, -2, 1, 1);
    setMask(area);
}

} // namespace platform::ui
