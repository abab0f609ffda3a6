/*
 * Builds both colours from fixed RGB values, fully opaque.
 */
#include "app/services/coaching/ColorShared.h"

namespace ColorShared {

QColor watchRedColor()
{
    return QColor(248, 49, 64);
}

QColor watchGreenColor()
{
    return QColor(133, 187, 3);
}

} // namespace ColorShared
