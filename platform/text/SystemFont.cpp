/*
 * Builds the system font from one fixed family, rounding a size such as 13.5 to 14 pixels.
 */
#include "platform/text/SystemFont.h"

#include <algorithm>
#include <cmath>

namespace platform::ui {

QString systemFontFamily()
{
    return QStringLiteral("DejaVu Sans");
}

QFont systemFontOfSize(double size, QFont::Weight weight)
{
    QFont font(systemFontFamily());
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(size))));
    font.setWeight(weight);
    return font;
}

} // namespace platform::ui
