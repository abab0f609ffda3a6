#pragma once

#include "app/services/history/GpsDataEntity.h"
#include "app/services/coaching/GpsDelegates.h"
#include "platform/location/Location.h"

#include <QList>

#include <memory>
#include <optional>

class GpsProvider;

// A pause (isPause true) or resume of the workout at `eventTime` (seconds
// since 1970), as the log store records it.
struct GpsPauseEvent
{
    bool isPause = false;
    double eventTime = 0;
};

// Records the fixes of one workout and measures them in miles, leaving out
// whatever was recorded while the workout was paused. Lists of pause events
// passed in are sorted by time. Main thread only.
class GPSRoute final : public GpsDataDelegate,
                       public GpsPermissonDelegate,
                       public std::enable_shared_from_this<GPSRoute>
{
public:
    // Metres to miles, as the app has always converted them.
    static constexpr double kMilesPerMetre = 0.000621371204033494;

    // With the default provider of GPSProviderHelper.
    static std::shared_ptr<GPSRoute> create();
    static std::shared_ptr<GPSRoute> initWithProvider(std::shared_ptr<GpsProvider> provider);

    void startRoute();
    void endRoute();
    bool isStarted() const { return m_isStarted; }
    double startTime() const { return m_startTime; }
    std::optional<double> endTime() const { return m_endTime; }
    void setGPSRouteEndTime(double time) { m_endTime = time; }
    void removeGPSRouteEndTime() { m_endTime.reset(); }

    std::shared_ptr<GpsDataDelegate> dataDelegate() const { return m_dataDelegate.lock(); }
    void setDataDelegate(const std::weak_ptr<GpsDataDelegate> &delegate) { m_dataDelegate = delegate; }

    // Empty (and unset) before the first start.
    const QList<platform::Location> &points() const { return m_points; }
    qint64 exerciseType() const { return m_exerciseType; }
    void setExerciseType(qint64 type) { m_exerciseType = type; }
    const std::shared_ptr<GpsDataEntity> &gpsDataEntity() const { return m_gpsDataEntity; }
    const QList<QList<platform::Location>> &gpsRoutes() const { return m_gpsRoutes; }
    const QList<QList<platform::Location>> &pauseRoutes() const { return m_pauseRoutes; }
    double distance() const { return m_distance; }
    const std::shared_ptr<GpsProvider> &provider() const { return m_provider; }

    double caculateTotalDistanceByPauseEvents(const QList<GpsPauseEvent> &pauseEvents);
    // Both ends unset: the total. Otherwise the fixes between the two times,
    // plus the leg that crosses the start.
    double caculateDistanceByStartTime(std::optional<double> startTime, std::optional<double> endTime,
                                       const QList<GpsPauseEvent> &pauseEvents);
    double caculateTotalDistanceByGpsPoints(const QList<platform::Location> &points,
                                            const QList<GpsPauseEvent> &pauseEvents, bool isSaveRoutes);
    static double caculateDistanceByPoins(const QList<platform::Location> &points);
    static double caculateTimeByPoins(const QList<platform::Location> &points);
    // caculateDistanceByPoins and caculateTimeByPoins of the last `count`
    // recorded fixes (all of them when there are fewer), without copying them
    // and without measuring a leg again.
    double distanceOfLastPoints(qsizetype count) const;
    double timeOfLastPoints(qsizetype count) const;

    struct Split
    {
        QList<platform::Location> before;
        QList<platform::Location> during;
        QList<platform::Location> after;
    };
    static Split spliteRouteByPauseEvent(const GpsPauseEvent &pauseEvent, const std::optional<GpsPauseEvent> &resumeEvent,
                                         const QList<platform::Location> &points);
    // Alternating pause, resume, pause ... starting with a pause; empty for
    // fewer than two events.
    static QList<GpsPauseEvent> formatPauseEvents(const QList<GpsPauseEvent> &events);

    // Keeps a fix stamped inside the recording window; a fix without a
    // valid coordinate or with any number NaN or infinite is refused.
    void didGetGpsData(const platform::Location &location) override;
    void didGetGpsError(const platform::Error &error) override {}
    void didApprovedPermisson() override;
    void didRejectedPermisson() override {}

private:
    explicit GPSRoute(std::shared_ptr<GpsProvider> provider);

    // Metres along the recorded fixes from index `from` up to (not
    // including) `to`, summed in recording order from the kept legs.
    double metresAlongPoints(qsizetype from, qsizetype to) const;
    // caculateTotalDistanceByGpsPoints over the recorded fixes, saving the
    // segments, with each segment found by its indices.
    double totalDistanceOfPoints(const QList<GpsPauseEvent> &pauseEvents);

    std::shared_ptr<GpsProvider> m_provider;
    bool m_isStarted = false;
    double m_startTime = 0;
    std::optional<double> m_endTime;
    std::weak_ptr<GpsDataDelegate> m_dataDelegate;
    QList<platform::Location> m_points;
    // m_legMetres[i]: metres from fix i - 1 to fix i of m_points (0 for the
    // first), measured once when fix i arrives. The total is asked for on
    // every fix; measuring every leg again made a run cost time growing
    // with the square of its length. Sums of these kept legs, in recording
    // order, are the very doubles that measuring the legs again gives.
    QList<double> m_legMetres;
    // The sum of m_legMetres in recording order, added up as fixes arrive:
    // the very double that summing them all again would give.
    double m_routeMetres = 0;
    qint64 m_exerciseType = 0;
    std::shared_ptr<GpsDataEntity> m_gpsDataEntity = std::make_shared<GpsDataEntity>();
    QList<QList<platform::Location>> m_gpsRoutes;
    QList<QList<platform::Location>> m_pauseRoutes;
    double m_distance = 0;
};
