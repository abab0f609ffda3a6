#pragma once

#include "platform/tables/TableView.h"

#include <QRectF>

namespace platform::ui {

// A table that keeps its content clear of an on-screen keyboard. The desktop
// has none of its own, so whoever tracks one (the keyboard frame-change
// notification, or a recorder of the keyboard's height) tells the table
// where it is. The part of the table the keyboard covers becomes extra
// bottom inset, so every row can still be scrolled into sight above it, and
// a focused view inside the content is scrolled clear of it. When the
// keyboard goes away the inset goes too and the content moves back within
// bounds. Main thread only.
class KeyboardAvoidingTableView : public TableView
{
    Q_OBJECT

public:
    explicit KeyboardAvoidingTableView(TableViewStyle style = TableViewStyle::Plain, QWidget *parent = nullptr);

    // The keyboard's frame in the coordinates of this table's window; an
    // empty rectangle when the keyboard is hidden.
    void setKeyboardFrame(const QRectF &frameInWindow);
    QRectF keyboardFrame() const { return m_keyboardFrame; }
    // For callers that know only the keyboard's height: a keyboard rising
    // from the window's bottom edge across its width. 0 hides it.
    void setKeyboardHeight(double height);

    // How much of the table the keyboard covers, from its bottom edge.
    double keyboardOverlap() const { return additionalBottomInset(); }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;

private:
    void updateOverlap();
    void revealFocusedView();

    QRectF m_keyboardFrame;
};

} // namespace platform::ui
