#pragma once

#include "platform/map/MapAnnotation.h"

#include <QString>

// A pin of a route map: where the route starts or ends, and the name of the
// icon its view shows ("gps_route_start" or "gps_route_end"). No title and
// no subtitle.
class GPSRoutePointAnnotation final : public platform::map::MapAnnotation
{
public:
    GPSRoutePointAnnotation(const platform::map::Coordinate2D &coordinate, const QString &imageName)
        : m_coordinate(coordinate), m_imageName(imageName)
    {
    }

    platform::map::Coordinate2D coordinate() const override { return m_coordinate; }
    void setCoordinate(const platform::map::Coordinate2D &coordinate) { m_coordinate = coordinate; }
    QString imageName() const { return m_imageName; }
    void setImageName(const QString &name) { m_imageName = name; }

private:
    platform::map::Coordinate2D m_coordinate;
    QString m_imageName;
};
