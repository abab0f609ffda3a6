/*
 * Converts between degrees and points of the square Web-Mercator world map, and does the rectangle
 * arithmetic on those points. The null rectangle, marked by an infinite origin, is tested before
 * any arithmetic that would spread the infinity.
 */
#include "platform/map/MapGeometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace platform::map {

namespace {

// The sphere the Web-Mercator projection uses.
constexpr double kEarthRadius = 6378137.0;

} // namespace

bool MapRect::isNull() const
{
    return std::isinf(origin.x) || std::isinf(origin.y);
}

bool MapRect::contains(const MapPoint &point) const
{
    // All four edges count as inside.
    return !isNull() && point.x >= minX() && point.x <= maxX() && point.y >= minY() && point.y <= maxY();
}

MapPoint mapPointForCoordinate(const Coordinate2D &coordinate)
{
    // Without the clamp, y would run off towards infinity near the poles. Longitude is not clamped
    // or wrapped, so 190° lands beyond the right edge.
    const double latitude = std::clamp(coordinate.latitude, -kMaxMercatorLatitude, kMaxMercatorLatitude);
    const double phi = latitude * std::numbers::pi / 180.0;
    const double x = (coordinate.longitude + 180.0) / 360.0 * kMapSizeWorld;
    const double y = (1.0 - std::log(std::tan(phi) + 1.0 / std::cos(phi)) / std::numbers::pi) / 2.0 * kMapSizeWorld;
    return {x, y};
}

Coordinate2D coordinateForMapPoint(const MapPoint &point)
{
    const double longitude = point.x / kMapSizeWorld * 360.0 - 180.0;
    // Undoes the projection: y = 0 gives n = pi and about 85.05° north, the middle of the map
    // gives n = 0 and the equator.
    const double n = std::numbers::pi * (1.0 - 2.0 * point.y / kMapSizeWorld);
    const double latitude = std::atan(std::sinh(n)) * 180.0 / std::numbers::pi;
    return {latitude, longitude};
}

double mapPointsPerMeterAtLatitude(double latitude)
{
    const double clamped = std::clamp(latitude, -kMaxMercatorLatitude, kMaxMercatorLatitude);
    // Circles of latitude shrink with the cosine, so a metre spans more points away from the
    // equator: about 6.7 at 0° and 13.4 at 60°.
    const double circumference = 2.0 * std::numbers::pi * kEarthRadius * std::cos(clamped * std::numbers::pi / 180.0);
    return kMapSizeWorld / circumference;
}

MapRect mapRectUnion(const MapRect &a, const MapRect &b)
{
    // An infinite origin would make the maximum edge, and so the size, infinite.
    if (a.isNull())
        return b;
    if (b.isNull())
        return a;
    const double minX = std::min(a.minX(), b.minX());
    const double minY = std::min(a.minY(), b.minY());
    return MapRect::make(minX, minY, std::max(a.maxX(), b.maxX()) - minX, std::max(a.maxY(), b.maxY()) - minY);
}

MapRect boundingMapRect(const QList<MapPoint> &points)
{
    if (points.isEmpty())
        return MapRect::null();
    // Starting from the first point keeps (0, 0) out of the result; a single point gives a
    // rectangle of no size that is still not null.
    double minX = points.first().x, maxX = minX;
    double minY = points.first().y, maxY = minY;
    for (const MapPoint &point : points) {
        minX = std::min(minX, point.x);
        maxX = std::max(maxX, point.x);
        minY = std::min(minY, point.y);
        maxY = std::max(maxY, point.y);
    }
    return MapRect::make(minX, minY, maxX - minX, maxY - minY);
}

MapRect worldMapRect()
{
    return MapRect::make(0, 0, kMapSizeWorld, kMapSizeWorld);
}

} // namespace platform::map
