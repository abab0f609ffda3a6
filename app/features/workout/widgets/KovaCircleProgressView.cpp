/*
 * Draws a progress ring in two stages. setProgress turns the value into a filled outline kept in
 * m_arc, and paintEvent fills that outline with two gradients over a cached faint circle. Colour
 * changes need only a repaint, because the outline holds shape and no colour. m_progressRadius
 * links the stages and follows the width, while the start angle is worked out once, in the
 * constructor.
 */
#include "app/features/workout/widgets/KovaCircleProgressView.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPathStroker>

#include <cmath>
#include <numbers>

namespace {

double degrees(double radians)
{
    return radians * 180.0 / std::numbers::pi;
}

} // namespace

KovaCircleProgressView::KovaCircleProgressView(const QRect &frame, QWidget *parent)
    : QWidget(parent)
{
    setGeometry(frame);
    setAttribute(Qt::WA_TranslucentBackground);
    // Mouse events pass through the ring to the widgets beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    renderGradientColor();
}

void KovaCircleProgressView::renderGradientColor()
{
    m_progressRadius = (width() - kProgressLineWidth) / 2;
    m_right = {Qt::red, Qt::yellow};
    // Half the line width, taken as a length along the ring, is divided by the radius to give an
    // angle. At width 200 the radius is 94, so the start lies 6 / 94, about 0.064 radians or 3.7
    // degrees, past the top.
    m_left = {Qt::yellow, Qt::red};
    // A radius of 0 or less (no size yet) starts exactly at the top.
    m_startAngle = m_progressRadius > 0 ? kProgressLineWidth / 2 / m_progressRadius - std::numbers::pi / 2
                                        : -std::numbers::pi / 2;
    m_arc = QPainterPath();
}

void KovaCircleProgressView::setProgress(double progress)
{
    // While disabled the value is dropped, not stored, so enabling the ring later does not bring
    // it back.
    if (!m_progressEnable)
        return;
    m_progress = progress;
    m_progressRadius = (width() - kProgressLineWidth) / 2;
    const double centre = width() / 2.0;
    const QRectF circle(centre - m_progressRadius, centre - m_progressRadius, 2 * m_progressRadius,
                        2 * m_progressRadius);
    QPainterPath line;
    if (progress > 0 && m_progressRadius > 0) {
        // Qt's angles turn anticlockwise on screen; the ring fills clockwise.
        line.arcMoveTo(circle, -degrees(m_startAngle));
        // A progress of 0.25 at width 200 starts at about 86.3 degrees and sweeps -90, ending at
        // about -3.7, just past three o'clock. Zero or a negative value leaves the path empty.
        line.arcTo(circle, -degrees(m_startAngle), -degrees(progress * 2 * std::numbers::pi));
    }
    QPainterPathStroker stroker;
    stroker.setWidth(kProgressLineWidth);
    stroker.setCapStyle(Qt::RoundCap);
    // The outline is filled with the winding rule, so its overlaps need no
    // simplifying.
    m_arc = line.isEmpty() ? QPainterPath() : stroker.createStroke(line);
    update();
}

void KovaCircleProgressView::setProgressEnable(bool enable)
{
    m_progressEnable = enable;
    update();
}

void KovaCircleProgressView::setGradientColors(const QList<QColor> &colors)
{
    if (colors.size() < 2)
        return;
    m_gradientColors = colors;
    m_right = {colors[0], colors[1]};
    m_left = colors.size() >= 3 ? QList<QColor>{colors[1], colors[2]} : QList<QColor>{colors[1], colors[0]};
    update();
}

void KovaCircleProgressView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_progressRadius = (width() - kProgressLineWidth) / 2;
}

void KovaCircleProgressView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const double w = width();
    const double h = height();
    // Disabling hides only this circle; an arc set earlier is still painted below.
    if (m_progressEnable && m_progressRadius > 0)
        painter.drawPixmap(0, 0, backgroundCircle());
    if (m_arc.isEmpty())
        return;
    // Each half of the gradient fills the arc's outline within its half of
    // the view: rectangle clips and a path fill, drawn on every tick.
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    QLinearGradient right(QPointF(0, 0), QPointF(0, h));
    right.setColorAt(0, m_right.value(0));
    right.setColorAt(1, m_right.value(1));
    painter.setClipRect(QRectF(w / 2, 0, w / 2, h));
    painter.fillPath(m_arc, right);
    // Runs from the bottom up, so both halves have the second colour at the bottom and meet there
    // without a step. The later clip replaces the first one, which keeps each gradient to its own
    // side.
    QLinearGradient left(QPointF(0, h), QPointF(0, 0));
    left.setColorAt(0, m_left.value(0));
    left.setColorAt(1, m_left.value(1));
    painter.setClipRect(QRectF(0, 0, w / 2, h));
    painter.fillPath(m_arc, left);
}

const QPixmap &KovaCircleProgressView::backgroundCircle()
{
    // The faint circle changes only with the size: drawn once per size.
    const qreal ratio = devicePixelRatioF();
    // The pixmap's size is in device pixels: a 200 by 200 view at ratio 2 needs 400 by 400. Moving
    // to a screen with another ratio therefore redraws it as well.
    if (m_backgroundCache.size() != size() * ratio || m_backgroundRadius != m_progressRadius) {
        m_backgroundCache = QPixmap(size() * ratio);
        // Set before the painter opens, so that the drawing below can use the widget's own
        // coordinates.
        m_backgroundCache.setDevicePixelRatio(ratio);
        m_backgroundCache.fill(Qt::transparent);
        m_backgroundRadius = m_progressRadius;
        QPainter painter(&m_backgroundCache);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor faint(Qt::white);
        faint.setAlphaF(0.25f);
        painter.setPen(QPen(faint, kBackgroundLineWidth));
        painter.setBrush(Qt::NoBrush);
        const double centre = width() / 2.0;
        painter.drawEllipse(QPointF(centre, centre), m_progressRadius, m_progressRadius);
    }
    return m_backgroundCache;
}
