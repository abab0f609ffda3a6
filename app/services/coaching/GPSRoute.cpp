/*
 * Records location fixes and turns them into miles. The provider pushes fixes into didGetGpsData,
 * which filters them, stores each with the length of its leg and passes it on to the route's own
 * delegate. Totals come from the stored legs, time windows from copied points; both first reduce
 * the pause events to alternating pairs and then cut the fixes into active and paused runs, of
 * which only the active ones are measured.
 */
#include "app/services/coaching/GPSRoute.h"

#include "app/services/coaching/GPSProviderHelper.h"
#include "app/services/coaching/GpsProvider.h"
#include "app/services/coaching/LocationExtension.h"
#include "platform/dispatch/Clock.h"

#include <algorithm>
#include <cmath>
#include <limits>

std::shared_ptr<GPSRoute> GPSRoute::create()
{
    return initWithProvider(GPSProviderHelper::getDefaultGpsProvider());
}

// startRoute hands out weak_from_this, which needs an owning shared_ptr, so the private
// constructor is reached only through here. make_shared could not call it.
std::shared_ptr<GPSRoute> GPSRoute::initWithProvider(std::shared_ptr<GpsProvider> provider)
{
    return std::shared_ptr<GPSRoute>(new GPSRoute(std::move(provider)));
}

GPSRoute::GPSRoute(std::shared_ptr<GpsProvider> provider)
    : m_provider(std::move(provider))
{
}

void GPSRoute::startRoute()
{
    GPSProviderHelper::setPermissonDelegate(weak_from_this(), m_provider);
    // The start time and the lists are reset before the provider starts, so a fix delivered from
    // within startGpsTracking is checked against the new start and joins an empty route.
    m_startTime = platform::Clock::current().now();
    m_points.clear();
    m_legMetres.clear();
    m_routeMetres = 0;
    if (m_provider) {
        m_provider->setDataDelegate(weak_from_this());
        m_provider->startGpsTracking();
    }
    m_isStarted = true;
}

void GPSRoute::endRoute()
{
    // Cleared first, so that a late permission approval cannot restart tracking through
    // didApprovedPermisson.
    m_isStarted = false;
    m_endTime = platform::Clock::current().now();
    GPSProviderHelper::setPermissonDelegate({}, m_provider);
    if (m_provider) {
        m_provider->setDataDelegate({});
        m_provider->stopGpsTracking();
    }
}

namespace {

// A fix any of whose numbers is NaN or infinite is as broken as one without
// a valid coordinate: it would poison every distance and pace measured over
// it, and the route document (JSON) cannot hold it.
bool hasOnlyFiniteValues(const platform::Location &location)
{
    for (const double value : {location.latitude, location.longitude, location.altitude, location.horizontalAccuracy,
                               location.verticalAccuracy, location.course, location.speed, location.timestamp}) {
        if (!std::isfinite(value))
            return false;
    }
    return true;
}

} // namespace

void GPSRoute::didGetGpsData(const platform::Location &location)
{
    if (!location.hasValidCoordinate() || !hasOnlyFiniteValues(location))
        return;
    // The fix's own timestamp counts, not its arrival, so an older cached fix is refused. Both
    // bounds are inclusive: with start 100 and end 200, fixes stamped 100 and 200 are kept, 99 and
    // 201 dropped.
    if (m_startTime > location.timestamp)
        return;
    if (m_endTime && *m_endTime < location.timestamp)
        return;
    platform::Location stamped = location;
    LocationExtension::setExerciseType(stamped, QVariant::fromValue(m_exerciseType));
    // Measured before the append below, while constLast is still the previous fix. Each kept fix
    // adds exactly one leg, which keeps both lists aligned index for index; metresAlongPoints
    // depends on that.
    const double leg = m_points.isEmpty() ? 0.0 : m_points.constLast().distanceFromLocation(stamped);
    m_legMetres.append(leg);
    if (!m_points.isEmpty())
        m_routeMetres += leg;
    m_points.append(stamped);
    // Forwarded after storing, so a delegate that asks for the distance inside its callback gets
    // this fix counted.
    if (const auto delegate = dataDelegate())
        delegate->didGetGpsData(stamped);
}

void GPSRoute::didApprovedPermisson()
{
    if (m_isStarted && m_provider)
        m_provider->startGpsTracking(); // no-op while it runs
}

double GPSRoute::caculateDistanceByPoins(const QList<platform::Location> &points)
{
    double metres = 0;
    for (qsizetype i = 1; i < points.size(); ++i)
        metres += points.at(i - 1).distanceFromLocation(points.at(i));
    return metres * kMilesPerMetre;
}

// Adds up the gaps between neighbours, pauses included: stamps 10, 12 and 15 give 2 + 3 = 5
// seconds. Fewer than two points give 0.
double GPSRoute::caculateTimeByPoins(const QList<platform::Location> &points)
{
    double seconds = 0;
    for (qsizetype i = 1; i < points.size(); ++i)
        seconds += points.at(i).timestamp - points.at(i - 1).timestamp;
    return seconds;
}

double GPSRoute::metresAlongPoints(qsizetype from, qsizetype to) const
{
    double metres = 0;
    // Leg i ends at fix i, so the leg leading into `from` is left out: from 2 to 5 adds legs 3 and
    // 4, which join fixes 2, 3 and 4. A run of one fix or none gives 0.
    for (qsizetype i = from + 1; i < to; ++i)
        metres += m_legMetres.at(i);
    return metres;
}

double GPSRoute::distanceOfLastPoints(qsizetype count) const
{
    const qsizetype size = m_points.size();
    return metresAlongPoints(std::max<qsizetype>(0, size - count), size) * kMilesPerMetre;
}

double GPSRoute::timeOfLastPoints(qsizetype count) const
{
    double seconds = 0;
    for (qsizetype i = std::max<qsizetype>(0, m_points.size() - count) + 1; i < m_points.size(); ++i)
        seconds += m_points.at(i).timestamp - m_points.at(i - 1).timestamp;
    return seconds;
}

// Drops resumes before the first pause and repeats of the same kind: resume 5, pause 10, pause 12,
// resume 20 becomes pause 10, resume 20. Pauses therefore sit at even indices, which the callers'
// steps of two rely on, and an odd count means the last pause is still open.
QList<GpsPauseEvent> GPSRoute::formatPauseEvents(const QList<GpsPauseEvent> &events)
{
    QList<GpsPauseEvent> result;
    if (events.size() < 2)
        return result;
    for (const GpsPauseEvent &event : events) {
        if (result.isEmpty()) {
            if (event.isPause)
                result.append(event);
        } else if (event.isPause != result.constLast().isPause) {
            result.append(event);
        }
    }
    return result;
}

GPSRoute::Split GPSRoute::spliteRouteByPauseEvent(const GpsPauseEvent &pauseEvent,
                                                  const std::optional<GpsPauseEvent> &resumeEvent,
                                                  const QList<platform::Location> &points)
{
    // An open pause never ends: no finite timestamp reaches infinity, so every later point stays
    // in `during`.
    const double resumeTime = resumeEvent ? resumeEvent->eventTime : std::numeric_limits<double>::infinity();
    enum class State { before, during, after } state = State::before;
    Split split;
    for (const platform::Location &point : points) {
        // The state only moves forward, and a point that changes it falls through to the next
        // test, so it is filed exactly once and may skip `during`. With pause 10 and resume 20, a
        // point at 10 goes before, 15 during and 20 after.
        if (state == State::before) {
            if (point.timestamp > pauseEvent.eventTime)
                state = State::during;
            else {
                split.before.append(point);
                continue;
            }
        }
        if (state == State::during) {
            if (point.timestamp >= resumeTime)
                state = State::after;
            else {
                split.during.append(point);
                continue;
            }
        }
        split.after.append(point);
    }
    return split;
}

double GPSRoute::caculateTotalDistanceByGpsPoints(const QList<platform::Location> &points,
                                                  const QList<GpsPauseEvent> &pauseEvents, bool isSaveRoutes)
{
    const QList<GpsPauseEvent> events = formatPauseEvents(pauseEvents);
    if (events.size() < 2)
        return caculateDistanceByPoins(points);
    if (isSaveRoutes) {
        m_gpsRoutes.clear();
        m_pauseRoutes.clear();
    }
    double miles = 0;
    QList<platform::Location> rest = points;
    // Each pass cuts the remaining points at one pause and leaves what follows the resume for the
    // next pass. Runs are measured separately, so the leg that bridges a pause is counted nowhere.
    for (qsizetype i = 0; i < events.size(); i += 2) {
        const std::optional<GpsPauseEvent> resume =
            i + 1 < events.size() ? std::optional<GpsPauseEvent>(events.at(i + 1)) : std::nullopt;
        Split split = spliteRouteByPauseEvent(events.at(i), resume, rest);
        miles += caculateDistanceByPoins(split.before);
        if (isSaveRoutes) {
            m_gpsRoutes.append(split.before);
            m_pauseRoutes.append(split.during);
        }
        rest = std::move(split.after);
    }
    // The run after the last resume closes the list, so n pauses save n + 1 active segments and n
    // paused ones, empty ones included.
    if (isSaveRoutes)
        m_gpsRoutes.append(rest);
    return miles + caculateDistanceByPoins(rest);
}

double GPSRoute::totalDistanceOfPoints(const QList<GpsPauseEvent> &pauseEvents)
{
    // The same walk as caculateTotalDistanceByGpsPoints and
    // spliteRouteByPauseEvent, on indices: before, during and after of each
    // pause are consecutive runs of the fixes.
    const QList<GpsPauseEvent> events = formatPauseEvents(pauseEvents);
    const qsizetype count = m_points.size();
    if (events.size() < 2)
        return m_routeMetres * kMilesPerMetre;
    m_gpsRoutes.clear();
    m_pauseRoutes.clear();
    double miles = 0;
    qsizetype rest = 0;
    for (qsizetype i = 0; i < events.size(); i += 2) {
        const double pauseTime = events.at(i).eventTime;
        const double resumeTime =
            i + 1 < events.size() ? events.at(i + 1).eventTime : std::numeric_limits<double>::infinity();
        qsizetype during = rest;
        // The negated tests mirror those of spliteRouteByPauseEvent, so both walks cut at the same
        // fix, even for an event time that is NaN.
        while (during < count && !(m_points.at(during).timestamp > pauseTime))
            ++during;
        qsizetype after = during;
        while (after < count && !(m_points.at(after).timestamp >= resumeTime))
            ++after;
        // Converted run by run, as the point-list version does, so that rounding agrees between
        // the two.
        miles += metresAlongPoints(rest, during) * kMilesPerMetre;
        m_gpsRoutes.append(m_points.mid(rest, during - rest));
        m_pauseRoutes.append(m_points.mid(during, after - during));
        rest = after;
    }
    m_gpsRoutes.append(m_points.mid(rest));
    return miles + metresAlongPoints(rest, count) * kMilesPerMetre;
}

double GPSRoute::caculateTotalDistanceByPauseEvents(const QList<GpsPauseEvent> &pauseEvents)
{
    if (m_points.size() < 2)
        return 0;
    m_distance = totalDistanceOfPoints(pauseEvents);
    return m_distance;
}

double GPSRoute::caculateDistanceByStartTime(std::optional<double> startTime, std::optional<double> endTime,
                                             const QList<GpsPauseEvent> &pauseEvents)
{
    if (!startTime && !endTime)
        return caculateTotalDistanceByPauseEvents(pauseEvents);
    QList<platform::Location> window;
    // Relies on fixes being in time order, since the scan stops at the first one past the end.
    // With fixes at 90, 110 and 130, start 100 and end 120, the window holds 90 and 110.
    for (qsizetype i = 0; i < m_points.size(); ++i) {
        const platform::Location &point = m_points.at(i);
        if (startTime && point.timestamp < *startTime)
            continue;
        if (endTime && point.timestamp > *endTime)
            break;
        // The leg that crosses the start belongs to this window.
        if (startTime && window.isEmpty() && i > 0)
            window.append(m_points.at(i - 1));
        window.append(point);
    }
    // Passing false keeps a windowed query from replacing the segments saved by the total.
    return caculateTotalDistanceByGpsPoints(window, pauseEvents, false);
}
