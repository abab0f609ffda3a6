/*
 * Shortens a one-line text to the label's width when painting, leaving text() itself whole.
 */
#include "platform/views/TruncatingLabel.h"

#include <QPainter>
#include <QStyle>

namespace platform::ui {

TruncatingLabel::TruncatingLabel(QWidget *parent)
    : QLabel(parent)
{
}

QString TruncatingLabel::displayedText() const
{
    const QString full = text();
    if (wordWrap() || full.contains(QLatin1Char('\n')))
        return full;
    // The indent is taken off both sides: 100 pixels with an indent of 4 leave 92. A negative
    // indent counts as 0.
    return fontMetrics().elidedText(full, Qt::ElideRight, contentsRect().width() - 2 * std::max(0, indent()));
}

void TruncatingLabel::paintEvent(QPaintEvent *event)
{
    const QString shown = displayedText();
    // An unshortened text goes to QLabel; only a cut one is drawn here, inside the same indents.
    if (shown == text()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    drawFrame(&painter);
    const QRect area = contentsRect().adjusted(std::max(0, indent()), 0, -std::max(0, indent()), 0);
    style()->drawItemText(&painter, area, int(QStyle::visualAlignment(layoutDirection(), alignment())), palette(),
                          isEnabled(), shown, foregroundRole());
}

} // namespace platform::ui
