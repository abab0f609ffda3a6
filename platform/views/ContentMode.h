#pragma once

#include <QRectF>
#include <QSizeF>

namespace platform::ui {

// How an image view places its image in its bounds, numbered as the phone
// numbers them.
enum class ContentMode {
    ScaleToFill = 0,
    ScaleAspectFit = 1,
    ScaleAspectFill = 2,
    Redraw = 3, // drawn as ScaleToFill
    Center = 4,
    Top = 5,
    Bottom = 6,
    Left = 7,
    Right = 8,
    TopLeft = 9,
    TopRight = 10,
    BottomLeft = 11,
    BottomRight = 12,
};

// The rectangle, in the coordinates of `bounds`, that content of `contentSize`
// occupies under `mode`. It may reach outside the bounds (aspect fill, or
// content larger than the bounds); an empty content size gives an empty
// rectangle.
QRectF contentRect(ContentMode mode, const QSizeF &contentSize, const QRectF &bounds);

} // namespace platform::ui
