#include "app/features/community/screens/CommunityColors.h"

#include <algorithm>

namespace CommunityColors {

QColor clampedColor(double red, double green, double blue, double alpha)
{
    const auto unit = [](double value) { return std::clamp(value, 0.0, 1.0); };
    return QColor::fromRgbF(float(unit(red)), float(unit(green)), float(unit(blue)), float(unit(alpha)));
}

QColor slateTextColor()
{
    return clampedColor(49 / 255.0, 55 / 255.0, 65 / 225.0);
}

QColor greyNoteColor()
{
    // The design's slate grey, darkened (hue kept) until it reads on white.
    return clampedColor(0.81 * 116 / 255.0, 0.81 * 130 / 255.0, 0.81 * 136 / 225.0);
}

} // namespace CommunityColors
