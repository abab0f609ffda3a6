/*
 * Turns recorded GPS points and pause events into the lines, pins and frame of a route map, and
 * answers the map when it asks how to draw them. The polyline request has the points cut into
 * moving and paused segments and makes one line of each. The title put on a paused line is what
 * the renderer later goes by to choose dots over a solid stroke; in the same way the image name on
 * an annotation picks the pin's icon and size. Lines and end points stay in members once worked
 * out, so later changes to the segments do not reach lines already built.
 */
#include "app/screenkit/route/GPSRouteGenerator.h"

#include "app/services/history/GpsRoutePoint.h"
#include "app/screenkit/shell/ImageGlobal.h"
#include "app/screenkit/shell/TrainerBarColor.h"
#include "platform/map/MapAnnotationView.h"
#include "platform/map/MapOverlayRenderer.h"
#include "platform/map/MapView.h"

#include <QPainter>

#include <cmath>
#include <limits>

using platform::Location;
using platform::map::Coordinate2D;
using platform::map::MapPolyline;

namespace {

constexpr double kLineWidth = 3.0;
// A dash of length 0 has no body of its own: the round cap set in rendererForOverlay turns it into
// a dot as wide as the line, and with a flat cap nothing would show.
const QList<double> kPauseDashPattern{0, 10};

Coordinate2D coordinateOf(const Location &location)
{
    return {location.latitude, location.longitude};
}

} // namespace

// The other methods dereference the points without a check and rely on the nulls being gone from
// here on. The events are kept as given; splitGpsPoints normalises them when it runs.
GPSRouteGenerator::GPSRouteGenerator(PointList points, QList<GpsPauseEvent> events)
    : m_points(std::move(points))
    , m_events(std::move(events))
{
    // A missing point would stand for nothing; leave it out of the route.
    m_points.removeIf([](const std::shared_ptr<GpsPointEntity> &point) { return !point; });
}

std::shared_ptr<GPSRouteGenerator> GPSRouteGenerator::initWithPoints(PointList points, QList<GpsPauseEvent> events)
{
    // The constructor is private, which std::make_shared cannot reach, hence the plain new.
    return std::shared_ptr<GPSRouteGenerator>(new GPSRouteGenerator(std::move(points), std::move(events)));
}

GPSRouteGenerator::PointList GPSRouteGenerator::pointsFromRoutePoints(const QList<GpsRoutePoint> &routePoints)
{
    PointList points;
    points.reserve(routePoints.size());
    for (const GpsRoutePoint &routePoint : routePoints) {
        // Fields that do not parse give an empty entity instead of dropping the point, so the
        // result has one entry per route point, in the same order. The route point's own
        // coordinate is written afterwards and wins over whatever the fields held.
        auto point = std::make_shared<GpsPointEntity>(
            GpsPointEntity::fromJSONObject(routePoint.fields).value_or(GpsPointEntity()));
        point->latitude = routePoint.latitude;
        point->longitude = routePoint.longitude;
        points.append(point);
    }
    return points;
}

std::optional<Location> GPSRouteGenerator::routeStartPoint()
{
    // A location given through setRouteStartPoint counts as already worked out and is not replaced
    // by the first point.
    if (!m_routeStartPoint && !m_points.isEmpty())
        m_routeStartPoint = m_points.first()->pointToLocation();
    return m_routeStartPoint;
}

std::optional<Location> GPSRouteGenerator::routeEndPoint()
{
    if (!m_routeEndPoint && !m_points.isEmpty())
        m_routeEndPoint = m_points.last()->pointToLocation();
    return m_routeEndPoint;
}

platform::map::MapRect GPSRouteGenerator::boundRectForCurrentRoute() const
{
    QList<platform::map::MapPoint> projected;
    projected.reserve(m_points.size());
    // A missing latitude or longitude counts as 0 here just as in splitLocation, so the frame
    // covers the same coordinates the lines are drawn through.
    for (const auto &point : m_points)
        projected.append(platform::map::mapPointForCoordinate({point->latitude.value_or(0), point->longitude.value_or(0)}));
    return platform::map::boundingMapRect(projected);
}

QList<std::shared_ptr<MapPolyline>> GPSRouteGenerator::polylinesForCurrentRoute()
{
    // The optional tells "not built yet" from "built, but empty", so a route without lines is not
    // split again on each call.
    if (m_polylinesForRoute)
        return *m_polylinesForRoute;
    // Segments from an earlier direct call of splitGpsPoints are used as they are.
    if (m_gpsRoutes.isEmpty() && m_pauseRoutes.isEmpty())
        splitGpsPoints(m_points, m_events);
    QList<std::shared_ptr<MapPolyline>> polylines;
    for (const LocationList &segment : std::as_const(m_gpsRoutes))
        if (auto polyline = polylineForGPSRoutePoints(segment))
            polylines.append(polyline);
    for (const LocationList &segment : std::as_const(m_pauseRoutes)) {
        if (auto polyline = polylineForGPSRoutePoints(segment)) {
            polyline->setTitle(kPauseTitle);
            polylines.append(polyline);
        }
    }
    m_polylinesForRoute = polylines;
    return polylines;
}

QList<std::shared_ptr<GPSRoutePointAnnotation>> GPSRouteGenerator::annotationsForCurrentRoute()
{
    const std::optional<Location> start = routeStartPoint();
    const std::optional<Location> end = routeEndPoint();
    // A route with a single point passes this check and gets both pins at the same place.
    if (!start || !end)
        return {};
    return {annotationForPoint(*start, true), annotationForPoint(*end, false)};
}

std::shared_ptr<platform::map::MapOverlayRenderer>
GPSRouteGenerator::rendererForOverlay(platform::map::MapView *, const std::shared_ptr<platform::map::MapOverlay> &overlay)
{
    auto polyline = std::dynamic_pointer_cast<MapPolyline>(overlay);
    if (!polyline)
        return nullptr;
    auto renderer = std::make_shared<platform::map::MapPolylineRenderer>(polyline);
    renderer->setStrokeColor(trainerBarColor());
    renderer->setLineWidth(kLineWidth);
    // Any title marks a paused segment; its text is not compared, so a title given to a moving
    // line would turn it into dots.
    if (!polyline->title().isEmpty()) {
        renderer->setLineDashPattern(kPauseDashPattern);
        renderer->setLineCap(Qt::RoundCap);
    }
    return renderer;
}

platform::map::MapAnnotationView *
GPSRouteGenerator::viewForAnnotation(platform::map::MapView *mapView,
                                     const std::shared_ptr<platform::map::MapAnnotation> &annotation)
{
    auto pin = std::dynamic_pointer_cast<GPSRoutePointAnnotation>(annotation);
    if (!pin)
        return nullptr;
    platform::map::MapAnnotationView *view =
        mapView ? mapView->dequeueReusableAnnotationViewWithIdentifier(kReuseIdentifier) : nullptr;
    if (!view)
        view = new platform::map::MapAnnotationView(kReuseIdentifier);
    // Set on reused views too, because start and end pins share one reuse identifier and a waiting
    // view may still show the other icon.
    view->setImage(addImage(kPinBackgroundImage, pin->imageName()));
    return view;
}

std::shared_ptr<GPSRoutePointAnnotation> GPSRouteGenerator::annotationForPoint(const Location &location, bool start)
{
    return std::make_shared<GPSRoutePointAnnotation>(coordinateOf(location), start ? kStartImage : kEndImage);
}

std::shared_ptr<MapPolyline> GPSRouteGenerator::polylineForGPSRoutePoints(const LocationList &points)
{
    if (points.isEmpty())
        return nullptr;
    QList<Coordinate2D> coordinates;
    coordinates.reserve(points.size());
    for (const Location &point : points)
        coordinates.append(coordinateOf(point));
    return std::make_shared<MapPolyline>(coordinates);
}

Location GPSRouteGenerator::splitLocation(const GpsPointEntity &point)
{
    Location location;
    location.latitude = point.latitude.value_or(0);
    location.longitude = point.longitude.value_or(0);
    location.altitude = -1;
    location.horizontalAccuracy = -1;
    location.verticalAccuracy = -1;
    // A point without a time gets 0. As long as event times are positive, such a point cannot move
    // spliteRouteByPauseEvent on to its next state and joins whichever part is being filled.
    location.timestamp = point.timeStamp.value_or(0);
    return location;
}

// Walks the points once through three states that only move forward, so a point with an
// out-of-order time does not reopen an earlier part. With a pause at 10 and a resume at 20, times
// 5, 10, 12, 20, 25 give before 5 and 10, during 12, after 20 and 25: a point at the pause time
// still counts as moving, and one at the resume time as moving again.
GPSRouteGenerator::Split GPSRouteGenerator::spliteRouteByPauseEvent(const GpsPauseEvent &pauseEvent,
                                                                    const std::optional<GpsPauseEvent> &resumeEvent,
                                                                    const PointList &points)
{
    // Without a resume event no time reaches infinity, so everything after the pause stays paused
    // to the end of the route.
    const double resumeTime = resumeEvent ? resumeEvent->eventTime : std::numeric_limits<double>::infinity();
    enum class State { before, during, after } state = State::before;
    Split split;
    for (const auto &point : points) {
        const Location location = splitLocation(*point);
        if (state == State::before) {
            if (location.timestamp > pauseEvent.eventTime) {
                // No continue here: the same point goes on to the next test, since it may already
                // lie past the resume time. It then lands in after and during stays empty.
                state = State::during;
            } else {
                split.before.append(location);
                continue;
            }
        }
        if (state == State::during) {
            if (location.timestamp >= resumeTime) {
                state = State::after;
            } else {
                split.during.append(location);
                continue;
            }
        }
        split.after.append(point);
    }
    return split;
}

void GPSRouteGenerator::splitGpsPoints(const PointList &points, const QList<GpsPauseEvent> &events)
{
    const QList<GpsPauseEvent> normalised = formatPauseEvents(events);
    m_gpsRoutes.clear();
    m_pauseRoutes.clear();
    auto asLocations = [](const PointList &list) {
        LocationList locations;
        locations.reserve(list.size());
        for (const auto &point : list)
            locations.append(splitLocation(*point));
        return locations;
    };
    // A single event makes no pair, so the whole route counts as moving. Without points this
    // appends one empty segment, which polylineForGPSRoutePoints later turns into no line.
    if (normalised.size() < 2) {
        m_gpsRoutes.append(asLocations(points));
        return;
    }
    PointList rest = points;
    // Events are read in pairs, pause at even and resume at odd positions. With three events the
    // second round has a pause without a resume, and the remaining points after it become one
    // paused segment.
    for (qsizetype i = 0; i < normalised.size(); i += 2) {
        const std::optional<GpsPauseEvent> resume =
            i + 1 < normalised.size() ? std::optional<GpsPauseEvent>(normalised.at(i + 1)) : std::nullopt;
        Split split = spliteRouteByPauseEvent(normalised.at(i), resume, rest);
        if (!split.before.isEmpty())
            m_gpsRoutes.append(split.before);
        if (!split.during.isEmpty())
            m_pauseRoutes.append(split.during);
        // Each round reads only what the previous pause left over, which is why after keeps the
        // stored points and not locations.
        rest = std::move(split.after);
    }
    if (!rest.isEmpty())
        m_gpsRoutes.append(asLocations(rest));
}

double GPSRouteGenerator::pinSize(const QString &imageName)
{
    return imageName == kStartImage ? 16.0 : 18.0;
}

double GPSRouteGenerator::pinIconSize(const QString &imageName)
{
    return imageName == kStartImage ? 10.0 : 12.0;
}

platform::ui::Image GPSRouteGenerator::addImage(const QString &baseImageName, const QString &imageName)
{
    const double size = pinSize(imageName);
    const double iconSize = pinIconSize(imageName);
    const double scale = ImageGlobal::screenScale();
    QImage bitmap(int(std::lround(size * scale)), int(std::lround(size * scale)), QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels; without this, the parts the background leaves open would
    // show garbage.
    bitmap.fill(Qt::transparent);
    {
        // The inner block ends the painter before the bitmap is moved into the result. Scaling it
        // lets the drawing below work in points: at scale 2 a 16-point pin fills 32 pixels.
        QPainter painter(&bitmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.scale(scale, scale);
        platform::ui::drawImage(painter, QRectF(0, 0, size, size), platform::ui::Image::named(baseImageName));
        // Gives a rim of 3 points for both pins: (16 - 10) / 2 and (18 - 12) / 2.
        const double inset = (size - iconSize) / 2;
        platform::ui::drawImage(painter, QRectF(inset, inset, iconSize, iconSize),
                                ImageGlobal::imageWithImageName(imageName, trainerBarColor()));
    }
    return platform::ui::Image(std::move(bitmap), scale);
}
