#pragma once

#include <QColor>
#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>

class QPainter;

namespace platform::ui {

// A linear gradient across a view: colours at relative locations (0..1; an
// empty list spreads the colours evenly), running from startPoint to
// endPoint given in unit coordinates of the bounds ((0, 0) top left,
// (1, 1) bottom right).
struct Gradient
{
    QList<QColor> colors;
    QList<double> locations;
    QPointF startPoint{0.5, 0.0};
    QPointF endPoint{0.5, 1.0};

    bool isValid() const { return colors.size() >= 2; }
    bool operator==(const Gradient &) const = default;
};

// The layer look of a view that Qt widgets lack: background colour, rounded
// corners, border and gradient, painted by the widget itself. Children are
// clipped to the rounded outline only when clipsToBounds is set (Qt always
// clips them to the plain frame).
struct ViewStyle
{
    QColor backgroundColor; // invalid: transparent
    double cornerRadius = 0.0;
    double borderWidth = 0.0;
    QColor borderColor = QColor(0, 0, 0);
    Gradient gradient;
    bool clipsToBounds = false;

    bool operator==(const ViewStyle &) const = default;
};

// `rect` with its corners rounded by `radius` (clamped to half the shorter
// side, as the phone does); a plain rectangle for a radius of 0 or less.
QPainterPath roundedRectPath(const QRectF &rect, double radius);

// Background colour, then gradient, clipped to the rounded outline.
void paintViewBackground(QPainter &painter, const QRectF &bounds, const ViewStyle &style);
// The border, drawn inside the outline over the content.
void paintViewBorder(QPainter &painter, const QRectF &bounds, const ViewStyle &style);

} // namespace platform::ui
