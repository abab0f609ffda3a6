/*
 * Builds a colour from fractions, pulling each into 0 to 1 first: 232/225, about 1.03, becomes 1.
 */
#include "app/features/settings/forms/FormColors.h"

#include <algorithm>

namespace FormColors {

QColor rgbF(double red, double green, double blue, double alpha)
{
    const auto unit = [](double component) { return std::clamp(component, 0.0, 1.0); };
    return QColor::fromRgbF(float(unit(red)), float(unit(green)), float(unit(blue)), float(unit(alpha)));
}

} // namespace FormColors
