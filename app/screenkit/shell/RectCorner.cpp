/*
 * Traces a rectangle's outline clockwise as one closed path, replacing each chosen corner with a
 * quarter ellipse and running straight to the others. If nothing is to be rounded it returns the
 * plain rectangle.
 */
#include "app/screenkit/shell/RectCorner.h"

#include <algorithm>

QPainterPath roundedCornersPath(const QRectF &rect, unsigned corners, const QSizeF &radii)
{
    // A radius of 30 on a rectangle 40 wide becomes 20, so neighbouring arcs meet without
    // overlapping. The rectangle must not have a negative width or height, because std::clamp
    // needs its upper bound to be no less than its lower one.
    const double rx = std::clamp(radii.width(), 0.0, rect.width() / 2);
    const double ry = std::clamp(radii.height(), 0.0, rect.height() / 2);
    QPainterPath path;
    // One zero radius is enough to make every corner square. The mask keeps the four corner bits,
    // so stray higher bits alone round nothing.
    if (rx <= 0 || ry <= 0 || (corners & RectCornerAllCorners & 0xFu) == 0) {
        path.addRect(rect);
        return path;
    }
    const double l = rect.left(), t = rect.top(), r = rect.right(), b = rect.bottom();
    const auto rounded = [corners](unsigned corner) { return (corners & corner) != 0; };
    // Clockwise from the top-left corner; arcs sweep through each rounded corner.
    path.moveTo(rounded(RectCornerTopLeft) ? QPointF(l + rx, t) : QPointF(l, t));
    if (rounded(RectCornerTopRight)) {
        path.lineTo(r - rx, t);
        // Qt measures angles counter-clockwise from three o'clock, so a negative sweep runs
        // clockwise. With r = 100, t = 0 and radii of 10, the ellipse's box starts at (80, 0) and
        // is 20 square, and the arc goes from (90, 0) to (100, 10).
        path.arcTo(QRectF(r - 2 * rx, t, 2 * rx, 2 * ry), 90, -90);
    } else {
        path.lineTo(r, t);
    }
    if (rounded(RectCornerBottomRight)) {
        path.lineTo(r, b - ry);
        path.arcTo(QRectF(r - 2 * rx, b - 2 * ry, 2 * rx, 2 * ry), 0, -90);
    } else {
        path.lineTo(r, b);
    }
    if (rounded(RectCornerBottomLeft)) {
        path.lineTo(l + rx, b);
        path.arcTo(QRectF(l, b - 2 * ry, 2 * rx, 2 * ry), 270, -90);
    } else {
        path.lineTo(l, b);
    }
    if (rounded(RectCornerTopLeft)) {
        path.lineTo(l, t + ry);
        path.arcTo(QRectF(l, t, 2 * rx, 2 * ry), 180, -90);
    }
    path.closeSubpath();
    return path;
}
