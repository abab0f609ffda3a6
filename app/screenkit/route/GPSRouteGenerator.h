#pragma once

#include "app/services/coaching/GPSRoute.h"
#include "app/services/history/GpsPointEntity.h"
#include "app/screenkit/route/GPSRoutePointAnnotation.h"
#include "platform/location/Location.h"
#include "platform/map/MapGeometry.h"
#include "platform/map/MapOverlay.h"
#include "platform/map/MapViewDelegate.h"
#include "platform/views/Image.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

struct GpsRoutePoint;

// What a route map draws for one stored route: solid lines where the user
// was moving, dotted lines where the workout was paused, a start and an end
// pin, and the rectangle that frames the route. It is also the map's
// renderer and annotation-view source, so every route map looks the same.
// Everything is worked out once, on first request, and kept: a generator
// serves one route. Main thread only.
class GPSRouteGenerator final : public platform::map::MapViewDelegate
{
public:
    using PointList = QList<std::shared_ptr<GpsPointEntity>>;
    using LocationList = QList<platform::Location>;

    static inline const QString kPauseTitle = QStringLiteral("p");
    static inline const QString kReuseIdentifier = QStringLiteral("RoutePoint");
    static inline const QString kStartImage = QStringLiteral("gps_route_start");
    static inline const QString kEndImage = QStringLiteral("gps_route_end");
    static inline const QString kPinBackgroundImage = QStringLiteral("gps_route_bg");

    // `points` in recording order; `events` sorted by eventTime by the caller.
    static std::shared_ptr<GPSRouteGenerator> initWithPoints(PointList points, QList<GpsPauseEvent> events);
    // The log store's route points as route document points (every stored
    // key kept).
    static PointList pointsFromRoutePoints(const QList<GpsRoutePoint> &routePoints);

    const PointList &points() const { return m_points; }
    const QList<GpsPauseEvent> &events() const { return m_events; }

    // The first and last point as fixes; none for a route without points.
    std::optional<platform::Location> routeStartPoint();
    void setRouteStartPoint(const platform::Location &location) { m_routeStartPoint = location; }
    std::optional<platform::Location> routeEndPoint();
    void setRouteEndPoint(const platform::Location &location) { m_routeEndPoint = location; }

    // Empty until the first polyline request.
    const QList<LocationList> &gpsRoutes() const { return m_gpsRoutes; }
    const QList<LocationList> &pauseRoutes() const { return m_pauseRoutes; }

    // The bounds of one line through all points; null without points.
    platform::map::MapRect boundRectForCurrentRoute() const;
    // Moving segments in route order, then paused ones (titled "p"); built
    // on the first call, the same list after that.
    QList<std::shared_ptr<platform::map::MapPolyline>> polylinesForCurrentRoute();
    // Start pin, then end pin; none for a route without points.
    QList<std::shared_ptr<GPSRoutePointAnnotation>> annotationsForCurrentRoute();

    // The trainer's navigation header colour, 3 points wide; a paused
    // segment as round dots 10 points apart. Nothing for other overlays.
    std::shared_ptr<platform::map::MapOverlayRenderer>
    rendererForOverlay(platform::map::MapView *mapView, const std::shared_ptr<platform::map::MapOverlay> &overlay) override;
    // A "RoutePoint" view, reused from the map when one waits, showing the
    // pin image of the annotation's icon. Nothing for other annotations.
    platform::map::MapAnnotationView *viewForAnnotation(platform::map::MapView *mapView,
                                                        const std::shared_ptr<platform::map::MapAnnotation> &annotation) override;

    static std::shared_ptr<GPSRoutePointAnnotation> annotationForPoint(const platform::Location &location, bool start);
    // Nothing for an empty list.
    static std::shared_ptr<platform::map::MapPolyline> polylineForGPSRoutePoints(const LocationList &points);

    // The stored points split by one pause: before and during as fixes
    // rebuilt from the points, after as the points themselves, so the next
    // split can read them again.
    struct Split
    {
        LocationList before;
        LocationList during;
        PointList after;
    };
    static Split spliteRouteByPauseEvent(const GpsPauseEvent &pauseEvent, const std::optional<GpsPauseEvent> &resumeEvent,
                                         const PointList &points);
    static QList<GpsPauseEvent> formatPauseEvents(const QList<GpsPauseEvent> &events)
    {
        return GPSRoute::formatPauseEvents(events);
    }
    void splitGpsPoints(const PointList &points, const QList<GpsPauseEvent> &events);

    // A square pin picture: `baseImageName` over the whole square, then the
    // icon `imageName` in the trainer's navigation header colour, centred.
    // 16 points with a 10-point icon for the start icon, else 18 and 12.
    static platform::ui::Image addImage(const QString &baseImageName, const QString &imageName);
    static double pinSize(const QString &imageName);
    static double pinIconSize(const QString &imageName);

    // The fix a stored point stands for while splitting: its coordinate and
    // time, altitude and accuracies -1.
    static platform::Location splitLocation(const GpsPointEntity &point);

private:
    GPSRouteGenerator(PointList points, QList<GpsPauseEvent> events);

    PointList m_points;
    QList<GpsPauseEvent> m_events;
    std::optional<platform::Location> m_routeStartPoint;
    std::optional<platform::Location> m_routeEndPoint;
    QList<LocationList> m_gpsRoutes;
    QList<LocationList> m_pauseRoutes;
    std::optional<QList<std::shared_ptr<platform::map::MapPolyline>>> m_polylinesForRoute;
};
