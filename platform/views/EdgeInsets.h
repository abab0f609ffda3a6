#pragma once

#include <QMarginsF>
#include <QRectF>

namespace platform::ui {

// Insets of a rectangle's four sides in points, in the phone's order (top,
// left, bottom, right). Positive values shrink a rectangle, negative ones
// grow it.
struct EdgeInsets
{
    double top = 0.0;
    double left = 0.0;
    double bottom = 0.0;
    double right = 0.0;

    bool isZero() const { return top == 0.0 && left == 0.0 && bottom == 0.0 && right == 0.0; }
    bool operator==(const EdgeInsets &) const = default;

    static EdgeInsets uniform(double value) { return {value, value, value, value}; }
};

// The rectangle with each side moved inwards by its inset.
inline QRectF insetRect(const QRectF &rect, const EdgeInsets &insets)
{
    return rect.adjusted(insets.left, insets.top, -insets.right, -insets.bottom);
}

} // namespace platform::ui
