#pragma once

#include "platform/map/MapGeometry.h"

#include <QPointF>
#include <QSizeF>

namespace platform::map {

// Which part of the world map a view of `viewSize` points shows: the map
// rectangle `visible` stretched over the whole view. The map keeps the
// rectangle's aspect equal to the view's, so one scale serves both axes.
struct MapViewport
{
    MapRect visible;
    QSizeF viewSize;

    // View points per map point.
    double scale() const { return visible.size.width > 0 ? viewSize.width() / visible.size.width : 0.0; }
    QPointF toView(const MapPoint &point) const
    {
        const double s = scale();
        return {(point.x - visible.origin.x) * s, (point.y - visible.origin.y) * s};
    }
    MapPoint toMap(const QPointF &point) const
    {
        const double s = scale();
        return s > 0 ? MapPoint{visible.origin.x + point.x() / s, visible.origin.y + point.y() / s} : visible.origin;
    }

    bool operator==(const MapViewport &) const = default;
};

} // namespace platform::map
