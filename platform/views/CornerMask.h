#pragma once

#include <QPainterPath>
#include <QRectF>
#include <QSizeF>

class QWidget;

namespace platform::ui {

// Corners of a rectangle, or-ed together as the phone numbers them.
enum RoundedCorner : unsigned {
    RoundedCornerTopLeft = 1u << 0,
    RoundedCornerTopRight = 1u << 1,
    RoundedCornerBottomLeft = 1u << 2,
    RoundedCornerBottomRight = 1u << 3,
    RoundedCornerAll = 0xfu,
};

// `rect` with the corners in `corners` rounded by the elliptic `radii`
// (each clamped to half the rectangle's side); the others stay square.
QPainterPath roundedCornerPath(const QRectF &rect, unsigned corners, const QSizeF &radii);

// A shape mask over a view, as a shape layer set as the view's layer mask:
// the view and its subviews are drawn, and take clicks, only inside its
// bounds with the chosen corners rounded. The mask follows the view's size
// until it is removed. Setting a mask replaces the previous one.
namespace CornerMask {

void setRoundedCorners(QWidget *view, unsigned corners, const QSizeF &radii);
// Takes the mask away: the whole frame shows again.
void remove(QWidget *view);
// The corners of the view's mask; 0 without one.
unsigned corners(const QWidget *view);
bool hasMask(const QWidget *view);

} // namespace CornerMask

} // namespace platform::ui
