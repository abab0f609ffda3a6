#pragma once

#include "app/services/coaching/GPSRoute.h"
#include "app/services/coaching/GpsDelegates.h"
#include "platform/location/Location.h"

#include <QList>

#include <functional>
#include <memory>
#include <optional>

class GpsProvider;
class WorkoutLogRecord;

// The run engine's view of GPS for one workout screen: decides whether GPS
// is used at all, runs the provider for the status display, records the
// route while the workout runs (each fix stamped with the step in progress),
// keeps the running distance and pace, and answers the engine's distance
// questions with paused stretches left out.
//
// Without GPS (preference off, or a device that is no phone) nothing is
// created and every distance and the pace stay 0. Distances are in miles;
// times are seconds since 1970. Main thread only.
class WorkoutDataHelper final : public GpsPermissonDelegate,
                                public GpsDataDelegate,
                                public std::enable_shared_from_this<WorkoutDataHelper>
{
public:
    // Speeds below one mile an hour (m/s) give no pace.
    static constexpr double kMinimumPaceSpeed = 0.44704;
    // The pace looks at no more than this many of the latest fixes...
    static constexpr qsizetype kPaceWindow = 60;
    // ...and needs more than this many fixes in the route.
    static constexpr qsizetype kMinimumPacePoints = 9;

    static std::shared_ptr<WorkoutDataHelper> create();

    // The user wants GPS and the device is a phone with GPS.
    bool isEnableGps() const;

    // With GPS: creates the provider (its grades go to `statusDelegate`),
    // asks for the location permission, creates the route and starts the
    // provider. Without GPS: nothing.
    void startGPsByStatusDelegate(const std::weak_ptr<GpsStatusDelegate> &statusDelegate);
    void startGps();
    void stopGps();
    bool isStartGps() const;

    // Recording starts a new point list; the pace is reset either way.
    void startRecordGpsRoute();
    void stopRecordGpsRoute();

    qint64 exerciseType() const { return m_exerciseType; }
    // Fixes recorded from now on are stamped with `type`.
    void setExerciseType(qint64 type);

    double totalDistance() const { return m_totalDistance; }
    // Seconds per mile, or per kilometre with the metric preference; 0 when
    // there is too little to go on.
    double currentPace() const { return m_currentPace; }

    // kCompleteType: the whole workout, which also updates totalDistance.
    // Any other type: the sum over the log's intervals of that type.
    static constexpr qint64 kCompleteType = -2;
    double distanceByType(qint64 type);
    double distanceByStartTime(double startTime, double endTime);

    // The route's end bound for accepting fixes.
    void removeGPSRouteEndTime();
    void setGPSRouteEndTime(double time);

    // Kept for the engine's interface; there is no pace by type.
    double paceByType(qint64 type, double seconds) const;

    // Called with every fix recorded, when set.
    std::function<void(const platform::Location &)> savePointBlock;

    // The log of the running workout, for its pause events and intervals.
    // Held weakly: the log belongs to the store and the engine.
    void setWorkoutLog(const std::shared_ptr<WorkoutLogRecord> &log) { m_workoutLog = log; }
    std::shared_ptr<WorkoutLogRecord> workoutLog() const { return m_workoutLog.lock(); }

    const std::shared_ptr<GpsProvider> &gpsProvider() const { return m_gpsProvider; }
    const std::shared_ptr<GPSRoute> &gpsRoute() const { return m_gpsRoute; }

    // GpsPermissonDelegate
    void didApprovedPermisson() override {}
    void didRejectedPermisson() override;

    // GpsDataDelegate: a fix the route has just recorded.
    void didGetGpsData(const platform::Location &location) override;
    void didGetGpsError(const platform::Error &) override {}

private:
    WorkoutDataHelper() = default;

    // The log's pause events in time order, as the route measures them.
    QList<GpsPauseEvent> sortedPauseEvents() const;
    void calculatePaceWithNewLocation(const std::optional<platform::Location> &location);

    std::shared_ptr<GpsProvider> m_gpsProvider;
    std::shared_ptr<GPSRoute> m_gpsRoute;
    qint64 m_exerciseType = 0;
    double m_totalDistance = 0;
    double m_currentPace = 0;
    std::weak_ptr<WorkoutLogRecord> m_workoutLog;
};
