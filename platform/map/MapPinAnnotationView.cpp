/*
 * Draws the pin into a bitmap and passes it to the base class, which sizes the view and paints it.
 * The constructor and each tint change draw it anew.
 */
#include "platform/map/MapPinAnnotationView.h"

#include <QImage>
#include <QPainter>

namespace platform::map {

MapPinAnnotationView::MapPinAnnotationView(const QString &reuseIdentifier, QWidget *parent)
    : MapAnnotationView(reuseIdentifier, parent)
{
    // The needle's tip, at the bottom edge, stands on the place.
    setCenterOffset(QPointF(0, -kHeight / 2));
    redraw();
}

void MapPinAnnotationView::setPinTintColor(const QColor &color)
{
    m_tint = color;
    redraw();
}

void MapPinAnnotationView::redraw()
{
    // Two pixels per point: the bitmap is 32 by 72 pixels and shows as 16 by 36 points, while the
    // drawing below is in points.
    constexpr double scale = 2.0;
    QImage bitmap(int(kWidth * scale), int(kHeight * scale), QImage::Format_ARGB32_Premultiplied);
    bitmap.fill(Qt::transparent);
    QPainter painter(&bitmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(scale, scale);
    // Leaves a point around the head for its outline: radius 7, centre (8, 8).
    const double radius = kWidth / 2 - 1;
    const QPointF head(kWidth / 2, radius + 1);
    painter.setPen(QPen(QColor(90, 90, 90), 2, Qt::SolidLine, Qt::RoundCap));
    // Drawn before the head, which then covers the needle's upper end.
    painter.drawLine(head, QPointF(kWidth / 2, kHeight - 1));
    painter.setPen(QPen(m_tint.darker(130), 1));
    painter.setBrush(m_tint);
    painter.drawEllipse(head, radius, radius);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 150));
    painter.drawEllipse(head + QPointF(-2.5, -2.5), 2.2, 2.2);
    // Painting must end before the bitmap is handed on.
    painter.end();
    setImage(platform::ui::Image(bitmap, scale));
}

} // namespace platform::map
