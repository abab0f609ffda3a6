#pragma once

#include <QPainterPath>
#include <QRectF>
#include <QSizeF>

// Which corners of a rectangle to round, or-ed together as the phone numbers
// them.
enum RectCorner : unsigned {
    RectCornerTopLeft = 1u << 0,
    RectCornerTopRight = 1u << 1,
    RectCornerBottomLeft = 1u << 2,
    RectCornerBottomRight = 1u << 3,
    RectCornerAllCorners = ~0u,
};

// `rect` with the corners in `corners` rounded by the elliptic `radii`
// (each clamped to half the rectangle's side); the other corners stay square.
QPainterPath roundedCornersPath(const QRectF &rect, unsigned corners, const QSizeF &radii);
