#pragma once

#include <QFont>

// The type the badge screens share.
namespace BadgeScreenStyle {

// A font of `pixelSize` and `weight` that leaves everything else to the
// widget it is set on, so the family stays the one the label would have.
inline QFont font(int pixelSize, QFont::Weight weight)
{
    QFont font;
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    return font;
}

} // namespace BadgeScreenStyle
