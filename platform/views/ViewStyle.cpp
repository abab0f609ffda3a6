/*
 * Paints the background, gradient and border of a view from its style values. Both painting
 * functions build their shape with the same rounded outline helper and restore the painter's state
 * before returning, so a caller can draw content between them.
 */
#include "platform/views/ViewStyle.h"

#include <QLinearGradient>
#include <QPainter>

#include <algorithm>

namespace platform::ui {

QPainterPath roundedRectPath(const QRectF &rect, double radius)
{
    QPainterPath path;
    // A radius of 30 on a 100 by 40 rectangle becomes 20.
    const double r = std::min(radius, std::min(rect.width(), rect.height()) / 2);
    if (r > 0)
        path.addRoundedRect(rect, r, r);
    else
        path.addRect(rect);
    return path;
}

void paintViewBackground(QPainter &painter, const QRectF &bounds, const ViewStyle &style)
{
    const bool hasColor = style.backgroundColor.isValid() && style.backgroundColor.alpha() > 0;
    if (!hasColor && !style.gradient.isValid())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, style.cornerRadius > 0);
    painter.setPen(Qt::NoPen);
    const QPainterPath outline = roundedRectPath(bounds, style.cornerRadius);
    if (hasColor)
        painter.fillPath(outline, style.backgroundColor);
    if (style.gradient.isValid()) {
        const Gradient &g = style.gradient;
        const auto at = [&bounds](QPointF unit) {
            return QPointF(bounds.left() + unit.x() * bounds.width(), bounds.top() + unit.y() * bounds.height());
        };
        QLinearGradient linear(at(g.startPoint), at(g.endPoint));
        const qsizetype n = g.colors.size();
        for (qsizetype i = 0; i < n; ++i) {
            // Colours without a location of their own are placed by index: three colours and no
            // locations give 0, 0.5 and 1. isValid() guarantees two colours, so n - 1 is not zero.
            const double location = i < g.locations.size() ? g.locations[i] : double(i) / double(n - 1);
            linear.setColorAt(std::clamp(location, 0.0, 1.0), g.colors[i]);
        }
        painter.fillPath(outline, linear);
    }
    painter.restore();
}

void paintViewBorder(QPainter &painter, const QRectF &bounds, const ViewStyle &style)
{
    if (style.borderWidth <= 0 || !style.borderColor.isValid())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The phone draws the border inside the bounds.
    const double half = style.borderWidth / 2;
    // A pen is centred on its path, so the path moves in by half the width. For width 2 and radius
    // 8 the inset is 1 and the path's radius 7, which puts the stroke's outer edge on the bounds.
    const QRectF inner = bounds.adjusted(half, half, -half, -half);
    QPen pen(style.borderColor, style.borderWidth);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(roundedRectPath(inner, std::max(0.0, style.cornerRadius - half)));
    painter.restore();
}

} // namespace platform::ui
