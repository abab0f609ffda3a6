/*
 * Turns the keyboard's rectangle into extra bottom inset on the table. setKeyboardHeight() goes
 * through setKeyboardFrame(), which stores the frame, updates the inset and then reveals the
 * focused view; the reveal reads the new inset, so that order matters. Moves and resizes recompute
 * the inset from the stored frame but do not reveal the focused view.
 */
#include "platform/tables/KeyboardAvoidingTableView.h"

#include <QApplication>

#include <algorithm>

namespace platform::ui {

KeyboardAvoidingTableView::KeyboardAvoidingTableView(TableViewStyle style, QWidget *parent)
    : TableView(style, parent)
{
}

void KeyboardAvoidingTableView::setKeyboardFrame(const QRectF &frameInWindow)
{
    m_keyboardFrame = frameInWindow;
    updateOverlap();
    revealFocusedView();
}

void KeyboardAvoidingTableView::setKeyboardHeight(double height)
{
    if (height <= 0) {
        setKeyboardFrame({});
        return;
    }
    const QWidget *top = window();
    setKeyboardFrame(QRectF(0, top->height() - height, top->width(), height));
}

void KeyboardAvoidingTableView::resizeEvent(QResizeEvent *event)
{
    TableView::resizeEvent(event);
    updateOverlap();
}

void KeyboardAvoidingTableView::moveEvent(QMoveEvent *event)
{
    TableView::moveEvent(event);
    updateOverlap();
}

void KeyboardAvoidingTableView::updateOverlap()
{
    double overlap = 0;
    if (!m_keyboardFrame.isEmpty()) {
        const QRectF tableInWindow(mapTo(window(), QPoint(0, 0)), QSizeF(size()));
        const QRectF covered = tableInWindow.intersected(m_keyboardFrame);
        // Measured down to the table's bottom edge, not to the keyboard's: a table from 100 to 700
        // with the keyboard's top at 500 gets 200.
        if (!covered.isEmpty())
            overlap = tableInWindow.bottom() - covered.top();
    }
    setAdditionalBottomInset(std::clamp(overlap, 0.0, double(height())));
}

void KeyboardAvoidingTableView::revealFocusedView()
{
    if (keyboardOverlap() <= 0)
        return;
    QWidget *focused = QApplication::focusWidget();
    if (!focused || !contentView()->isAncestorOf(focused))
        return;
    // The focused view's frame in content coordinates must end above the
    // keyboard's top edge.
    const QRectF frame(focused->mapTo(contentView(), QPoint(0, 0)), QSizeF(focused->size()));
    const double visibleBottom = contentOffset().y() + height() - keyboardOverlap();
    if (frame.bottom() > visibleBottom) {
        // Scrolls just far enough for the view's bottom to meet the keyboard's top: bottom 900,
        // height 600 and overlap 200 give 500, unless the maximum offset is smaller.
        const double y = std::min(frame.bottom() - height() + keyboardOverlap(), maximumContentOffset().y());
        setContentOffset(QPointF(contentOffset().x(), y));
    } else if (frame.top() < contentOffset().y()) {
        setContentOffset(QPointF(contentOffset().x(), std::max(frame.top(), minimumContentOffset().y())));
    }
}

} // namespace platform::ui
