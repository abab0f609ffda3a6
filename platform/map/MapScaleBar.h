#pragma once

#include <QString>

class QPainter;
class QRectF;

namespace platform::map {

// A round distance for the scale bar: 1, 2 or 5 times a power of ten, the
// longest that fits in `maxPoints` at `metresPerPoint`; metres and
// kilometres, or feet and miles.
struct ScaleBarLength
{
    double points = 0.0;
    QString label; // "200 m", "1 km", "500 ft", "0.2 mi"
};

ScaleBarLength scaleBarLength(double metresPerPoint, double maxPoints, bool metric);

// Draws the bar with its label in `area` (its top left corner).
void drawScaleBar(QPainter &painter, const QRectF &area, const ScaleBarLength &length);

} // namespace platform::map
