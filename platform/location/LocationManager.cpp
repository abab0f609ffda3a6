/*
 * Turns Qt position updates into Location fixes and hands them to a delegate, along with errors
 * and permission changes. Each update is converted, smoothed if the activity is fitness and
 * smoothing is on, thinned by the distance filter and then delivered. Live managers are kept in a
 * process-wide set so that a permission change reaches them. The position source is created at the
 * first start that finds one and reused by later runs.
 */
#include "platform/location/LocationManager.h"

#include "platform/dispatch/Dispatch.h"

#include <QGeoCoordinate>
#include <QGeoPositionInfo>
#include <QGeoPositionInfoSource>
#include <QPointer>
#include <QSet>

#include <cmath>
#include <utility>

namespace platform {

namespace {

// Holds bare pointers: the constructor adds each manager and the destructor removes it, so
// membership tells whether a pointer may still be used.
QSet<LocationManager *> &liveManagers()
{
    static QSet<LocationManager *> managers;
    return managers;
}

bool &smoothingSwitch()
{
    static bool smooths = true;
    return smooths;
}

// Three cases: no value means Qt's default source, a value holding an empty factory plays a
// machine without positioning, and any other factory is called to make the source.
std::optional<LocationManager::PositionSourceFactory> &sourceFactoryForTests()
{
    static std::optional<LocationManager::PositionSourceFactory> factory;
    return factory;
}

QGeoPositionInfoSource *createPositionSource(QObject *parent)
{
    if (const auto &factory = sourceFactoryForTests())
        return *factory ? (*factory)(parent) : nullptr;
    return QGeoPositionInfoSource::createDefaultSource(parent);
}

double attributeOr(const QGeoPositionInfo &info, QGeoPositionInfo::Attribute attribute, double absent)
{
    return info.hasAttribute(attribute) ? info.attribute(attribute) : absent;
}

Location locationFromPositionInfo(const QGeoPositionInfo &info)
{
    const QGeoCoordinate coordinate = info.coordinate();
    Location location;
    location.latitude = coordinate.latitude();
    location.longitude = coordinate.longitude();
    const double altitude = coordinate.altitude();
    // Qt gives NaN as the altitude of a coordinate that has only latitude and longitude.
    location.altitude = std::isnan(altitude) ? 0 : altitude;
    location.horizontalAccuracy = attributeOr(info, QGeoPositionInfo::HorizontalAccuracy, -1);
    location.verticalAccuracy = attributeOr(info, QGeoPositionInfo::VerticalAccuracy, -1);
    location.course = attributeOr(info, QGeoPositionInfo::Direction, -1);
    location.speed = attributeOr(info, QGeoPositionInfo::GroundSpeed, -1);
    // Dividing by 1000.0 keeps the fraction: 1500 ms becomes 1.5 s, which the smoothing needs for
    // the time between fixes.
    location.timestamp = info.timestamp().isValid() ? info.timestamp().toMSecsSinceEpoch() / 1000.0 : 0;
    return location;
}

} // namespace

LocationManager::LocationManager(QObject *parent)
    : QObject(parent)
{
    liveManagers().insert(this);
    // Like the phone's manager: the delegate hears the current permission
    // once, after whoever created the manager has had the chance to set it.
    QPointer<LocationManager> guard(this);
    // The guard turns null if the manager is destroyed before this runs. The status is read when
    // it runs, not when the manager was constructed.
    Dispatch::runOnMainThread([guard] {
        if (guard)
            guard->reportAuthorization(LocationAuthorization::status());
    });
}

LocationManager::~LocationManager()
{
    liveManagers().remove(this);
}

void LocationManager::notifyAuthorizationChanged(LocationAuthorizationStatus status)
{
    // A delegate may create or destroy managers while it is told.
    const QList<LocationManager *> managers = liveManagers().values();
    // Walks a copy of the set, since the set may change meanwhile, and looks each pointer up again
    // before using it. A manager created during the loop is not in the copy; its constructor
    // arranges its own report.
    for (LocationManager *manager : managers) {
        if (liveManagers().contains(manager))
            manager->reportAuthorization(status);
    }
}

void LocationManager::usePositionSourceForTests(std::optional<PositionSourceFactory> factory)
{
    sourceFactoryForTests() = std::move(factory);
}

bool LocationManager::smoothsFitnessFixes()
{
    return smoothingSwitch();
}

void LocationManager::setSmoothsFitnessFixes(bool smooths)
{
    smoothingSwitch() = smooths;
}

void LocationManager::setActivityType(ActivityType type)
{
    m_activityType = type;
    // The switch is read here and at each start, so changing it alone does not affect a run under
    // way.
    m_smoothing = type == ActivityType::fitness && smoothsFitnessFixes();
    m_fixFilter.reset();
}

void LocationManager::reportAuthorization(LocationAuthorizationStatus status)
{
    if (m_delegate)
        m_delegate->didChangeAuthorizationStatus(*this, status);
}

void LocationManager::requestWhenInUseAuthorization()
{
    LocationAuthorization::request(LocationAuthorizationStatus::authorizedWhenInUse);
}

void LocationManager::requestAlwaysAuthorization()
{
    LocationAuthorization::request(LocationAuthorizationStatus::authorizedAlways);
}

void LocationManager::startUpdatingLocation()
{
    if (m_updating)
        return;
    // Set before the source is looked for, so without a source a repeated start returns early;
    // only a stop followed by a start tries again.
    m_updating = true;
    // Each run of updates is a new stream of fixes.
    m_smoothing = m_activityType == ActivityType::fitness && smoothsFitnessFixes();
    m_fixFilter.reset();
    // The signals are connected only when the source is created. Connecting at every start would
    // deliver each fix several times after a restart.
    if (!m_source) {
        m_source = createPositionSource(this);
        if (!m_source)
            return; // no positioning on this machine: no fixes, no error
        connect(m_source, &QGeoPositionInfoSource::positionUpdated, this, &LocationManager::positionUpdated);
        connect(m_source, &QGeoPositionInfoSource::errorOccurred, this,
                [this](QGeoPositionInfoSource::Error error) { sourceError(static_cast<int>(error)); });
    }
    m_source->setPreferredPositioningMethods(QGeoPositionInfoSource::AllPositioningMethods);
    m_source->startUpdates();
}

void LocationManager::stopUpdatingLocation()
{
    if (!m_updating)
        return;
    m_updating = false;
    if (m_source)
        m_source->stopUpdates();
}

void LocationManager::positionUpdated(const QGeoPositionInfo &info)
{
    // Drops an update that arrives after stopUpdatingLocation(); deliverLocations() has no such
    // check.
    if (!m_updating)
        return;
    deliverLocations({locationFromPositionInfo(info)});
}

void LocationManager::sourceError(int error)
{
    if (error == QGeoPositionInfoSource::NoError)
        return;
    deliverError(Error::make(QString::fromLatin1(kLocationErrorDomain), error,
                             QStringLiteral("The location service reported an error.")));
}

void LocationManager::deliverLocations(const QList<Location> &locations)
{
    QList<Location> passed;
    for (const Location &reported : locations) {
        // Each fix is copied once, into the batch handed on, and smoothed
        // there; one that is not passed on leaves it again.
        Location &location = passed.emplace_back(reported);
        // Smoothing comes before the distance filter, so the smoother sees every fix and the
        // distance is measured between smoothed positions.
        if (m_smoothing && !m_fixFilter.smooth(location)) {
            passed.removeLast(); // a jump no runner makes
            continue;
        }
        if (m_distanceFilter > 0 && location.hasValidCoordinate()) {
            // With a filter of 10 m and fixes at 0, 6 and 12 m along a line, the one at 6 is
            // dropped and the one at 12 passes, being measured from 0. Exactly 10 m passes.
            if (m_hasLastDelivered && location.distanceFromLocation(m_lastDelivered) < m_distanceFilter) {
                passed.removeLast();
                continue;
            }
        }
        if (location.hasValidCoordinate()) {
            // Updated inside the loop, so later fixes of the same batch are measured from this
            // one. A fix without a valid coordinate is passed on but never becomes the reference.
            m_lastDelivered = location;
            m_hasLastDelivered = true;
        }
    }
    if (!passed.isEmpty() && m_delegate)
        m_delegate->didUpdateLocations(*this, passed);
}

void LocationManager::deliverError(const Error &error)
{
    if (m_delegate)
        m_delegate->didFailWithError(*this, error);
}

} // namespace platform
