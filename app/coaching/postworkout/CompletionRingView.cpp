/*
 * Paints a progress ring in two layers, a faint full circle and a gradient arc over it. The
 * setters only store their value and ask for a repaint; paintEvent works out the geometry from the
 * widget's current size.
 */
#include "app/coaching/postworkout/CompletionRingView.h"

#include <QConicalGradient>
#include <QPainter>

#include <algorithm>

CompletionRingView::CompletionRingView(QWidget *parent)
    : QWidget(parent)
{
}

void CompletionRingView::setProgress(float progress)
{
    m_progress = std::clamp(progress, 0.0f, 1.0f);
    update();
}

void CompletionRingView::setGradientColors(const QList<QColor> &colors)
{
    m_colors = colors;
    update();
}

void CompletionRingView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half of the pen's width falls outside the path it strokes, so the path moves in by 12 / 2 +
    // 1 = 7 on each side to keep the ring within the widget.
    const double inset = kLineWidth / 2 + 1;
    const QRectF ring = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    painter.setPen(QPen(QColor(255, 255, 255, 60), kLineWidth));
    painter.drawEllipse(ring);
    if (m_progress <= 0)
        return;

    // Qt's conical gradient runs counter-clockwise from its angle; the arc
    // runs clockwise from the top, so the colours are laid in reverse.
    QConicalGradient gradient(ring.center(), 90);
    const QList<QColor> colors = m_colors.isEmpty() ? QList<QColor>{Qt::white} : m_colors;
    for (int i = 0; i < colors.size(); ++i) {
        // Three colours at progress 0.5 have along 0, 0.25 and 0.5, giving stops 1.0, 0.75 and
        // 0.5. A single colour takes 0 directly, which avoids dividing by zero.
        const double along = colors.size() == 1 ? 0 : double(i) / (colors.size() - 1) * m_progress;
        gradient.setColorAt(std::clamp(1.0 - along, 0.0, 1.0), colors.at(i));
    }
    // Stops 0 and 1 both point to the top. The round cap reaches a little left of the start, where
    // the gradient is near 0, so the first colour is needed there as well.
    gradient.setColorAt(0.0, colors.first());
    QPen pen(QBrush(gradient), kLineWidth, Qt::SolidLine, Qt::RoundCap);
    painter.setPen(pen);
    // drawArc counts in sixteenths of a degree, counter-clockwise from three o'clock. 90 * 16 =
    // 1440 is the top, and progress 0.25 sweeps -1440, a clockwise quarter.
    painter.drawArc(ring, 90 * 16, -int(m_progress * 360 * 16));
}
