#include "app/services/coaching/WorkoutDataHelper.h"

#include "app/services/coaching/GPSProviderHelper.h"
#include "app/services/coaching/GpsProvider.h"
#include "app/services/history/ExerciseLogRecord.h"
#include "app/services/history/PauseEventRecord.h"
#include "app/services/history/WorkoutLogRecord.h"
#include "app/services/AppContext.h"
#include "app/base/preferences/UserDefaultsExtension.h"

#include <QLoggingCategory>

#include <algorithm>
#include <cmath>

namespace {

Q_LOGGING_CATEGORY(lcWorkoutGps, "kova.app.coaching.gps", QtInfoMsg)

// Miles to kilometres, held in single precision like the rest of the pace.
constexpr float kKilometresPerMile = 1.609344f;

} // namespace

std::shared_ptr<WorkoutDataHelper> WorkoutDataHelper::create()
{
    return std::shared_ptr<WorkoutDataHelper>(new WorkoutDataHelper());
}

bool WorkoutDataHelper::isEnableGps() const
{
    return UserDefaultsExtension::isUseGPS() && AppContext::gpsEnabledDevice();
}

void WorkoutDataHelper::startGPsByStatusDelegate(const std::weak_ptr<GpsStatusDelegate> &statusDelegate)
{
    if (!isEnableGps())
        return;
    // A second call replaces the provider; the old one must not keep running
    // with nobody to stop it.
    if (m_gpsProvider)
        m_gpsProvider->stopGpsTracking();
    m_gpsProvider = GPSProviderHelper::getDefaultGpsProvider();
    if (!m_gpsProvider)
        return;
    m_gpsProvider->setStatusDelegate(statusDelegate);
    GPSProviderHelper::setPermissonDelegate(weak_from_this(), m_gpsProvider);
    GPSProviderHelper::checkAndRequestPermissonByProvider(m_gpsProvider);
    m_gpsRoute = GPSRoute::initWithProvider(m_gpsProvider);
    m_gpsRoute->setExerciseType(m_exerciseType);
    startGps();
}

void WorkoutDataHelper::startGps()
{
    if (m_gpsProvider)
        m_gpsProvider->startGpsTracking();
}

void WorkoutDataHelper::stopGps()
{
    if (m_gpsProvider)
        m_gpsProvider->stopGpsTracking();
}

bool WorkoutDataHelper::isStartGps() const
{
    return m_gpsProvider && m_gpsProvider->isStartGps();
}

void WorkoutDataHelper::startRecordGpsRoute()
{
    if (isEnableGps() && m_gpsRoute) {
        m_gpsRoute->startRoute();
        m_gpsRoute->setDataDelegate(weak_from_this());
    }
    calculatePaceWithNewLocation(std::nullopt);
}

void WorkoutDataHelper::stopRecordGpsRoute()
{
    // Any route is ended, even if GPS was switched off meanwhile: otherwise
    // its provider would keep running.
    if (m_gpsRoute) {
        m_gpsRoute->setDataDelegate({});
        m_gpsRoute->endRoute();
    }
}

void WorkoutDataHelper::setExerciseType(qint64 type)
{
    m_exerciseType = type;
    if (m_gpsRoute)
        m_gpsRoute->setExerciseType(type);
}

double WorkoutDataHelper::distanceByType(qint64 type)
{
    if (!m_gpsRoute)
        return type == kCompleteType ? m_totalDistance : 0;
    if (type == kCompleteType) {
        m_totalDistance = m_gpsRoute->caculateTotalDistanceByPauseEvents(sortedPauseEvents());
        return m_totalDistance;
    }
    const std::shared_ptr<WorkoutLogRecord> log = workoutLog();
    if (!log)
        return 0;
    const QList<GpsPauseEvent> events = sortedPauseEvents();
    double miles = 0;
    for (const std::shared_ptr<ExerciseLogRecord> &exercise : log->exerciseLog()) {
        if (!exercise || exercise->exerciseType() != type)
            continue;
        miles +=
            m_gpsRoute->caculateDistanceByStartTime(exercise->exerciseStartTime(), exercise->exerciseEndTime(), events);
    }
    return miles;
}

double WorkoutDataHelper::distanceByStartTime(double startTime, double endTime)
{
    if (!m_gpsRoute)
        return 0;
    return m_gpsRoute->caculateDistanceByStartTime(startTime, endTime, sortedPauseEvents());
}

void WorkoutDataHelper::removeGPSRouteEndTime()
{
    if (m_gpsRoute)
        m_gpsRoute->removeGPSRouteEndTime();
}

void WorkoutDataHelper::setGPSRouteEndTime(double time)
{
    if (m_gpsRoute)
        m_gpsRoute->setGPSRouteEndTime(time);
}

double WorkoutDataHelper::paceByType(qint64, double) const
{
    return 0;
}

void WorkoutDataHelper::didRejectedPermisson()
{
    qCInfo(lcWorkoutGps) << "Location permission was not granted; the workout runs without GPS";
}

void WorkoutDataHelper::didGetGpsData(const platform::Location &location)
{
    distanceByType(kCompleteType);
    // Never the fix itself: positions of the user stay out of the log.
    qCDebug(lcWorkoutGps) << "route fix" << (m_gpsRoute ? m_gpsRoute->points().size() : 0);
    if (savePointBlock) {
        // A copy, so the block may replace itself while it runs.
        const auto block = savePointBlock;
        block(location);
    }
    calculatePaceWithNewLocation(location);
}

QList<GpsPauseEvent> WorkoutDataHelper::sortedPauseEvents() const
{
    QList<GpsPauseEvent> events;
    const std::shared_ptr<WorkoutLogRecord> log = workoutLog();
    if (!log)
        return events;
    // The log keeps its pause events as a set, in no order.
    for (const std::shared_ptr<PauseEventRecord> &event : log->pauseEvent()) {
        if (event)
            events.append(GpsPauseEvent{event->isPause(), event->eventTime()});
    }
    std::stable_sort(events.begin(), events.end(),
                     [](const GpsPauseEvent &l, const GpsPauseEvent &r) { return l.eventTime < r.eventTime; });
    return events;
}

void WorkoutDataHelper::calculatePaceWithNewLocation(const std::optional<platform::Location> &location)
{
    m_currentPace = 0;
    // Standing still, walking very slowly or no valid speed (negative, NaN):
    // no pace rather than an absurd one.
    if (!location || !(location->speed >= kMinimumPaceSpeed))
        return;
    if (!m_gpsRoute || m_gpsRoute->points().size() <= kMinimumPacePoints)
        return;
    // Single precision, as the pace has always been computed and shown.
    const float miles = static_cast<float>(m_gpsRoute->distanceOfLastPoints(kPaceWindow));
    const float seconds = static_cast<float>(m_gpsRoute->timeOfLastPoints(kPaceWindow));
    float pace = seconds / miles;
    if (UserDefaultsExtension::isUseMeters())
        pace /= kKilometresPerMile;
    if (std::isfinite(pace))
        m_currentPace = pace;
}
