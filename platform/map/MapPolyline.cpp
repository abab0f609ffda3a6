/*
 * Projects a polyline's coordinates into map points and stores their bounds.
 */
#include "platform/map/MapOverlay.h"

namespace platform::map {

MapPolyline::MapPolyline(const QList<Coordinate2D> &coordinates)
    : m_coordinates(coordinates)
{
    m_points.reserve(coordinates.size());
    for (const Coordinate2D &coordinate : coordinates)
        m_points.append(mapPointForCoordinate(coordinate));
    // Qualified because the member of the same name hides the free function.
    m_bounds = platform::map::boundingMapRect(m_points);
}

} // namespace platform::map
