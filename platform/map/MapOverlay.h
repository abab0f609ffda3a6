#pragma once

#include "platform/map/MapGeometry.h"

#include <QList>
#include <QString>

namespace platform::map {

// Something drawn on the map in map coordinates; a renderer that the map's
// delegate hands out draws it.
class MapOverlay
{
public:
    virtual ~MapOverlay() = default;
    virtual MapRect boundingMapRect() const = 0;
    // Empty when the overlay has none.
    virtual QString title() const { return QString(); }
};

// A line through coordinates in order. The coordinates are projected once,
// when the polyline is made, so drawing never projects them again.
class MapPolyline final : public MapOverlay
{
public:
    explicit MapPolyline(const QList<Coordinate2D> &coordinates);

    const QList<Coordinate2D> &coordinates() const { return m_coordinates; }
    qsizetype pointCount() const { return m_points.size(); }
    const QList<MapPoint> &points() const { return m_points; }

    MapRect boundingMapRect() const override { return m_bounds; }
    QString title() const override { return m_title; }
    void setTitle(const QString &title) { m_title = title; }

private:
    QList<Coordinate2D> m_coordinates;
    QList<MapPoint> m_points;
    MapRect m_bounds;
    QString m_title;
};

} // namespace platform::map
