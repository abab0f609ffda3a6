#pragma once

#include <QList>
#include <QPointF>
#include <QSizeF>

#include <limits>

namespace platform::map {

// A latitude and longitude in degrees.
struct Coordinate2D
{
    double latitude = 0.0;
    double longitude = 0.0;

    bool operator==(const Coordinate2D &) const = default;
};

// A point of the flat world map: the Web-Mercator projection of the Earth
// onto a square of kMapSizeWorld points a side, x growing east from the
// 180th meridian and y growing south from about 85° north.
struct MapPoint
{
    double x = 0.0;
    double y = 0.0;

    bool operator==(const MapPoint &) const = default;
};

struct MapSize
{
    double width = 0.0;
    double height = 0.0;

    bool operator==(const MapSize &) const = default;
};

// A rectangle of map points. The null rectangle (origin at infinity, no
// size) stands for "nothing": it is what bounding an empty list gives and
// leaves the other side of a union unchanged.
struct MapRect
{
    MapPoint origin{std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity()};
    MapSize size;

    static MapRect null() { return {}; }
    static MapRect make(double x, double y, double width, double height) { return {{x, y}, {width, height}}; }

    bool isNull() const;
    double minX() const { return origin.x; }
    double minY() const { return origin.y; }
    double maxX() const { return origin.x + size.width; }
    double maxY() const { return origin.y + size.height; }
    MapPoint center() const { return {origin.x + size.width / 2, origin.y + size.height / 2}; }
    bool contains(const MapPoint &point) const;

    bool operator==(const MapRect &) const = default;
};

constexpr double kMapSizeWorld = 268435456.0; // 2^28 points
// Latitudes beyond this do not fit the square and are clamped to it.
constexpr double kMaxMercatorLatitude = 85.0511287798066;

MapPoint mapPointForCoordinate(const Coordinate2D &coordinate);
Coordinate2D coordinateForMapPoint(const MapPoint &point);
// Map points that one metre on the ground spans at `latitude`.
double mapPointsPerMeterAtLatitude(double latitude);

// The smallest rectangle holding both; null only when both are null.
MapRect mapRectUnion(const MapRect &a, const MapRect &b);
// The smallest rectangle holding every point; null for no points.
MapRect boundingMapRect(const QList<MapPoint> &points);
// The whole world.
MapRect worldMapRect();

} // namespace platform::map
