#pragma once

#include "app/services/history/RouteLocation.h"
#include "app/services/history/UserLogBase.h"

#include <QList>
#include <QVariantMap>

#include <memory>

class UserRouteData;

// One run of the legacy archive. Read from old archives and written back
// with them; the run engine no longer records into it.
class UserWorkoutLog : public UserLogBase
{
public:
    static constexpr qint64 kCurrentVersion = 6;
    static inline const QString kClassName = QStringLiteral("UserWorkoutLog");
    // Archived by phones of the oldest versions; see decode().
    static inline const QString kLocationClassName = QStringLiteral("CLLocation");
    static inline const QString kLocationLatitudeKey = QStringLiteral("kCLLocationCodingKeyCoordinateLatitude");
    static inline const QString kLocationLongitudeKey = QStringLiteral("kCLLocationCodingKeyCoordinateLongitude");

    enum State : qint32 { NotStarted = 0, InProgress = 1, Completed = 2 };

    // A new log of the current version, dated now, with its route object on
    // "route_%04ld.dat" of the route number.
    UserWorkoutLog(qint32 state, qint64 index, qint64 routeNum);

    QStringList archiveClassNames() const override;
    void encode(platform::KeyedArchiver &archiver) const override;

    // Registers the decoders of the log and of the locations of version-0
    // logs with `coder`. Reading a log builds its route object; a version-0
    // log's archived locations are written into its route file.
    static void registerWith(platform::KeyedUnarchiver &coder);

    static QString routeFileNameForRouteNum(qint64 routeNum);   // "route_%04ld.dat"
    static QString routeFileNameForIndex(qint64 index);         // "route_%02ld.dat"

    // Gives a log without a route object and with a plan index of 0 or more
    // one on "route_%02ld.dat" of the index.
    void createRouteDataFile();
    // Back to a not-started log dated now; empties the route file.
    void reset();
    void clearLocationList();

    // The distance correction of the log store on this log: `distance` in
    // the unit the user sees (km when `useMeters`, else miles) replaces the
    // total in the log and in its message; pace follows, the walk and jog
    // figures are cleared. The upload flag stays as it is.
    void updateTotalDistance(float distance, bool useMeters);
    // Sets the time to `duration` and the distance and pace from the route
    // file, leaving out the step after each interval marker; both 0 with
    // fewer than two points.
    void computeDistanceAndPaceWithDuration(qint64 duration);
    // The same over the points from `startIndex` to `endIndex`, answered
    // under "segDistance", "segTime" and "segPace"; nothing is changed.
    QVariantMap computeSegmentDistanceAndPaceWithDuration(qint64 duration, qint64 startIndex, qint64 endIndex);
    QString description() const;

    bool isCompleted() const { return state == Completed; }

    qint64 version = kCurrentVersion;
    qint64 time = 0;
    qint32 state = NotStarted;
    qint64 movaraWorkoutID = -1;
    qint64 workoutIndex = 0;
    qint64 workoutRouteNum = 0;
    float distance = 0;
    float walkDistance = 0;
    float jogDistance = 0;
    float pace = 0;
    float walkPace = 0;
    float jogPace = 0;
    qint32 feeling = 0;
    bool skippedInterval = false;
    QString message = QStringLiteral("");
    bool uploaded = false;
    QString guid = QStringLiteral("");
    qint64 highFiveTotal = 0;
    qint64 commentTotal = 0;
    float calories = -1;
    QString visibility = QStringLiteral("FRIENDS");

    // Not archived.
    std::shared_ptr<UserRouteData> routeData;
    QList<qint64> workoutIntervalMarker;
    qint32 trainerType = 0;

private:
    UserWorkoutLog() = default;   // for the decoder

    // Miles between the route points from `first` to `last`, at least the
    // one-metre floor; nullopt with fewer than two points.
    std::optional<float> routeMiles(qint64 first, qint64 last);
};
