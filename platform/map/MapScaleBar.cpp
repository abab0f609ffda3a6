/*
 * Works out a round distance for a map scale and paints it as a bar with a label. scaleBarLength()
 * turns the available width into metres, rounds down in the chosen unit and converts back to view
 * points, so the bar never claims more room than asked. drawScaleBar() takes that result as it is;
 * a length of zero points means there is nothing to draw.
 */
#include "platform/map/MapScaleBar.h"

#include <QPainter>
#include <QRectF>

#include <QPen>

#include <algorithm>
#include <cmath>
#include <utility>

namespace platform::map {

namespace {

constexpr double kMetresPerFoot = 0.3048;
constexpr double kMetresPerMile = 1609.344;

// The largest 1, 2 or 5 x 10^n not above `limit` (limit > 0).
double roundDown(double limit)
{
    // For a limit of 730 the power is 100 and 5 x 100 fits; for 0.3 it is 0.1 and 2 x 0.1 fits.
    // The tiny tolerance keeps 500 when division left the limit just under it.
    const double power = std::pow(10.0, std::floor(std::log10(limit)));
    for (double step : {5.0, 2.0, 1.0})
        if (step * power <= limit * (1 + 1e-9))
            return step * power;
    return power;
}

QString number(double value)
{
    return QString::number(value, 'g', 6);
}

} // namespace

ScaleBarLength scaleBarLength(double metresPerPoint, double maxPoints, bool metric)
{
    // Written as negated comparisons so that NaN is turned away too.
    if (!(metresPerPoint > 0) || !(maxPoints > 0) || !std::isfinite(metresPerPoint))
        return {};
    const double maxMetres = metresPerPoint * maxPoints;
    if (metric) {
        const double metres = roundDown(maxMetres);
        const QString label = metres >= 1000 ? number(metres / 1000) + QStringLiteral(" km")
                                             : number(metres) + QStringLiteral(" m");
        return {metres / metresPerPoint, label};
    }
    const double maxMiles = maxMetres / kMetresPerMile;
    // 0.1 mile is 528 feet; 150 metres is about 0.093 miles, so it becomes 200 ft.
    if (maxMiles >= 0.1) {
        const double miles = roundDown(maxMiles);
        return {miles * kMetresPerMile / metresPerPoint, number(miles) + QStringLiteral(" mi")};
    }
    const double feet = roundDown(maxMetres / kMetresPerFoot);
    return {feet * kMetresPerFoot / metresPerPoint, number(feet) + QStringLiteral(" ft")};
}

void drawScaleBar(QPainter &painter, const QRectF &area, const ScaleBarLength &length)
{
    if (length.points <= 0)
        return;
    painter.save();
    QFont font = painter.font();
    font.setPointSizeF(9);
    painter.setFont(font);
    const QPointF left(area.left(), area.top() + 16);
    const QPointF right(area.left() + length.points, left.y());
    // A light outline keeps the bar readable on any background.
    for (const auto &[colour, width] : {std::pair{QColor(255, 255, 255, 200), 4.0}, std::pair{QColor(40, 40, 40), 2.0}}) {
        painter.setPen(QPen(colour, width, Qt::SolidLine, Qt::FlatCap));
        painter.drawLine(left, right);
        painter.drawLine(left, left - QPointF(0, 5));
        painter.drawLine(right, right - QPointF(0, 5));
    }
    painter.setPen(QColor(40, 40, 40));
    painter.drawText(QRectF(area.left(), area.top(), std::max(length.points, 60.0), 12),
                     Qt::AlignLeft | Qt::AlignVCenter, length.label);
    painter.restore();
}

} // namespace platform::map
