#pragma once

#include "platform/foundation/Error.h"
#include "platform/location/FitnessFixFilter.h"
#include "platform/location/Location.h"
#include "platform/location/LocationAuthorization.h"

#include <QList>
#include <QObject>

#include <functional>
#include <optional>

class QGeoPositionInfo;
class QGeoPositionInfoSource;

namespace platform {

class LocationManager;

// Told of the manager's events on the main thread; every call has a
// do-nothing default.
class LocationManagerDelegate
{
public:
    virtual ~LocationManagerDelegate() = default;
    virtual void didChangeAuthorizationStatus(LocationManager &manager, LocationAuthorizationStatus status) {}
    // A batch of fixes, oldest first. Fixes are passed on as reported (for
    // the activity type fitness: smoothed, see LocationManager), also ones
    // whose coordinate is not valid: judging them is the delegate's job.
    virtual void didUpdateLocations(LocationManager &manager, const QList<Location> &locations) {}
    virtual void didFailWithError(LocationManager &manager, const Error &error) {}
};

enum class ActivityType : int {
    other = 1,
    automotiveNavigation = 2,
    fitness = 3,
    otherNavigation = 4,
};

// Desired accuracy: the best the device can do.
inline constexpr double kLocationAccuracyBest = -1;
// Distance filter: report every fix.
inline constexpr double kDistanceFilterNone = -1;

// The location service of the app, over the machine's default Qt Positioning
// source (a GPS daemon, say). A machine without one simply reports no fixes.
// For the activity type fitness the manager does what a phone's location
// service does for a runner: every fix passes a FitnessFixFilter before the
// delegate sees it (jumps dropped, jitter smoothed, no wandering while the
// runner stands), unless smoothing is switched off for the process.
// The manager reports the current permission once, on the main loop's next
// turn after it is created, and again on every change. Main thread only.
class LocationManager : public QObject
{
    Q_OBJECT
public:
    explicit LocationManager(QObject *parent = nullptr);
    ~LocationManager() override;

    // Not owned; the owner clears it before it goes away.
    void setDelegate(LocationManagerDelegate *delegate) { m_delegate = delegate; }
    LocationManagerDelegate *delegate() const { return m_delegate; }

    double desiredAccuracy() const { return m_desiredAccuracy; }
    void setDesiredAccuracy(double metres) { m_desiredAccuracy = metres; }
    ActivityType activityType() const { return m_activityType; }
    void setActivityType(ActivityType type);
    // Metres a fix must lie from the last reported one; kDistanceFilterNone
    // (or any value not above 0) reports all.
    double distanceFilter() const { return m_distanceFilter; }
    void setDistanceFilter(double metres) { m_distanceFilter = metres; }
    // A desktop process keeps running in the background; the flag is kept for
    // the callers that read it back.
    bool allowsBackgroundLocationUpdates() const { return m_allowsBackground; }
    void setAllowsBackgroundLocationUpdates(bool allows) { m_allowsBackground = allows; }
    static bool supportsBackgroundLocationUpdates() { return true; }

    static LocationAuthorizationStatus authorizationStatus() { return LocationAuthorization::status(); }
    static bool locationServicesEnabled() { return LocationAuthorization::locationServicesEnabled(); }
    void requestWhenInUseAuthorization();
    void requestAlwaysAuthorization();

    void startUpdatingLocation();
    void stopUpdatingLocation();
    bool isUpdatingLocation() const { return m_updating; }

    // Hands a batch to the delegate as if the positioning source had reported
    // it (tests and replay); smooths and applies the distance filter like
    // real fixes.
    void deliverLocations(const QList<Location> &locations);
    void deliverError(const Error &error);

    // Whether managers of the activity type fitness smooth their fixes; on
    // unless start-up switches it off (for a source whose positions are
    // filtered already). A manager reads it when its activity type is set
    // and when it starts updating.
    static bool smoothsFitnessFixes();
    static void setSmoothsFitnessFixes(bool smooths);

    // Used by LocationAuthorization to announce a change.
    static void notifyAuthorizationChanged(LocationAuthorizationStatus status);

    // Makes the positioning source of a manager that starts updating; it may
    // return nullptr (no positioning on this machine). The source is created
    // as a child of `parent`.
    using PositionSourceFactory = std::function<QGeoPositionInfoSource *(QObject *parent)>;
    // Tests: where the sources of managers that start updating from now on
    // come from, so no test depends on the machine's own positioning service;
    // nullopt restores the machine's default source.
    static void usePositionSourceForTests(std::optional<PositionSourceFactory> factory);

private:
    void reportAuthorization(LocationAuthorizationStatus status);
    void positionUpdated(const QGeoPositionInfo &info);
    void sourceError(int error);

    LocationManagerDelegate *m_delegate = nullptr;
    double m_desiredAccuracy = kLocationAccuracyBest;
    ActivityType m_activityType = ActivityType::other;
    double m_distanceFilter = kDistanceFilterNone;
    bool m_allowsBackground = false;
    bool m_updating = false;
    bool m_hasLastDelivered = false;
    Location m_lastDelivered;
    bool m_smoothing = false; // decided at each start
    FitnessFixFilter m_fixFilter;
    QGeoPositionInfoSource *m_source = nullptr;
};

// The domain of the errors of the positioning source; codes are Qt's
// QGeoPositionInfoSource::Error values.
inline constexpr const char *kLocationErrorDomain = "LocationErrorDomain";

} // namespace platform
