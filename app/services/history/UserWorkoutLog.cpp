/*
 * Archives and restores one workout log and keeps it tied to its route file. encode() writes the
 * fields one by one under fixed keys; the decoders set up by registerWith() read them back and
 * then pick the route file from the log's version, plan index and route number. Route points live
 * outside the archive, in the UserRouteData object that resetting and describing the log also go
 * through. registerWith() has to run on an unarchiver before a log is read from it, as it supplies
 * the decoders for the log and for the old location objects.
 */
#include "app/services/history/UserWorkoutLog.h"

#include "app/services/history/UserRouteData.h"
#include "platform/archive/KeyedArchiver.h"
#include "platform/archive/KeyedUnarchiver.h"

namespace {

// encode() and the decoder share these keys, so changing a string cuts existing archives off from
// that field.
const QString kVersionKey = QStringLiteral("version");
const QString kTimeKey = QStringLiteral("time");
const QString kStateKey = QStringLiteral("state");
const QString kWorkoutIdKey = QStringLiteral("movaraWorkoutID");
const QString kIndexKey = QStringLiteral("workoutIndex");
const QString kRouteNumKey = QStringLiteral("workoutRouteNum");
const QString kDistanceKey = QStringLiteral("distance");
const QString kWalkDistanceKey = QStringLiteral("walkDistance");
const QString kJogDistanceKey = QStringLiteral("jogDistance");
const QString kPaceKey = QStringLiteral("pace");
const QString kWalkPaceKey = QStringLiteral("walkPace");
const QString kJogPaceKey = QStringLiteral("jogPace");
const QString kFeelingKey = QStringLiteral("feeling");
const QString kSkippedKey = QStringLiteral("skippedInterval");
const QString kMessageKey = QStringLiteral("message");
const QString kUploadedKey = QStringLiteral("uploaded");
const QString kGuidKey = QStringLiteral("guid");
const QString kHighFiveKey = QStringLiteral("highFiveTotal");
const QString kCommentKey = QStringLiteral("commentTotal");
const QString kCaloriesKey = QStringLiteral("calories");
const QString kVisibilityKey = QStringLiteral("visibility");
// Read for version-0 logs; encode() does not write it, because the points go to the route file.
const QString kLocationListKey = QStringLiteral("locationList");

// A location of a version-0 log; only its coordinate is kept.
struct ArchivedLocation : platform::ArchivableObject
{
    RouteLocation location;

    // The first name has to equal the one registered in registerWith(), or an encoded location
    // would not be decoded into this type again.
    QStringList archiveClassNames() const override { return {UserWorkoutLog::kLocationClassName, "NSObject"}; }
    void encode(platform::KeyedArchiver &archiver) const override
    {
        archiver.encodeDouble(location.latitude, UserWorkoutLog::kLocationLatitudeKey);
        archiver.encodeDouble(location.longitude, UserWorkoutLog::kLocationLongitudeKey);
    }
};

} // namespace

UserWorkoutLog::UserWorkoutLog(qint32 state, qint64 index, qint64 routeNum)
    : state(state), workoutIndex(index), workoutRouteNum(routeNum)
{
    routeData = std::make_shared<UserRouteData>(routeFileNameForRouteNum(routeNum));
}

// Runs from the class itself up to its root; the first name is the one the decoder is registered
// under.
QStringList UserWorkoutLog::archiveClassNames() const
{
    return {kClassName, QStringLiteral("UserLogBase"), QStringLiteral("NSObject")};
}

// Pads to at least four digits: route number 12 gives route_0012.dat, and 12345 gives
// route_12345.dat uncut.
QString UserWorkoutLog::routeFileNameForRouteNum(qint64 routeNum)
{
    return QString::asprintf("route_%04lld.dat", static_cast<long long>(routeNum));
}

// Pads to at least two digits, so index 3 gives route_03.dat. For the same value from 0 to 999 the
// two naming schemes stay apart: 12 gives route_12.dat here and route_0012.dat by route number.
QString UserWorkoutLog::routeFileNameForIndex(qint64 index)
{
    return QString::asprintf("route_%02lld.dat", static_cast<long long>(index));
}

// The base fields go first, then the log's own. Route points, interval markers and the trainer
// type are left out, so a decoded log starts without markers. A field added here needs its line in
// the decoder too, with a fallback for archives that lack it.
void UserWorkoutLog::encode(platform::KeyedArchiver &archiver) const
{
    encodeBase(archiver);
    archiver.encodeInt(version, kVersionKey);
    archiver.encodeInt(time, kTimeKey);
    archiver.encodeInt(state, kStateKey);
    archiver.encodeInt(movaraWorkoutID, kWorkoutIdKey);
    archiver.encodeInt(workoutIndex, kIndexKey);
    archiver.encodeInt(workoutRouteNum, kRouteNumKey);
    archiver.encodeFloat(distance, kDistanceKey);
    archiver.encodeFloat(walkDistance, kWalkDistanceKey);
    archiver.encodeFloat(jogDistance, kJogDistanceKey);
    archiver.encodeFloat(pace, kPaceKey);
    archiver.encodeFloat(walkPace, kWalkPaceKey);
    archiver.encodeFloat(jogPace, kJogPaceKey);
    archiver.encodeInt(feeling, kFeelingKey);
    archiver.encodeBool(skippedInterval, kSkippedKey);
    archiver.encodeString(message, kMessageKey);
    archiver.encodeBool(uploaded, kUploadedKey);
    archiver.encodeString(guid, kGuidKey);
    archiver.encodeInt(highFiveTotal, kHighFiveKey);
    archiver.encodeInt(commentTotal, kCommentKey);
    archiver.encodeFloat(calories, kCaloriesKey);
    archiver.encodeString(visibility, kVisibilityKey);
}

void UserWorkoutLog::registerWith(platform::KeyedUnarchiver &coder)
{
    coder.registerClass(kLocationClassName, [](platform::KeyedUnarchiver &in) -> platform::ArchivableObjectPtr {
        auto location = std::make_shared<ArchivedLocation>();
        location->location = RouteLocation::fromCoordinate(in.decodeDouble(kLocationLatitudeKey),
                                                           in.decodeDouble(kLocationLongitudeKey));
        return location;
    });
    coder.registerClass(kClassName, [](platform::KeyedUnarchiver &in) -> platform::ArchivableObjectPtr {
        // Plain new, since make_shared cannot reach the private default constructor. That
        // constructor leaves routeData null; the three branches at the end cover all cases and set
        // it.
        std::shared_ptr<UserWorkoutLog> log(new UserWorkoutLog());
        log->decodeBase(in);
        log->version = in.decodeInt64(kVersionKey);
        log->time = in.decodeInt64(kTimeKey);
        log->state = in.decodeInt32(kStateKey);
        log->movaraWorkoutID = in.decodeInt64(kWorkoutIdKey);
        log->workoutIndex = in.decodeInt64(kIndexKey);
        log->workoutRouteNum = in.decodeInt64(kRouteNumKey);
        log->distance = in.decodeFloat(kDistanceKey);
        log->walkDistance = in.decodeFloat(kWalkDistanceKey);
        log->jogDistance = in.decodeFloat(kJogDistanceKey);
        log->pace = in.decodeFloat(kPaceKey);
        log->walkPace = in.decodeFloat(kWalkPaceKey);
        log->jogPace = in.decodeFloat(kJogPaceKey);
        log->feeling = in.decodeInt32(kFeelingKey);
        log->skippedInterval = in.decodeBool(kSkippedKey);
        log->message = in.decodeString(kMessageKey);
        log->uploaded = in.decodeBool(kUploadedKey);
        log->guid = in.decodeString(kGuidKey);
        log->highFiveTotal = in.decodeInt64(kHighFiveKey);
        log->commentTotal = in.decodeInt64(kCommentKey);
        // Logs written before these fields existed.
        log->calories = in.containsValueForKey(kCaloriesKey) ? in.decodeFloat(kCaloriesKey) : -1.0f;
        const QString visibility = in.decodeString(kVisibilityKey);
        log->visibility = visibility.isNull() ? QStringLiteral("FRIENDS") : visibility;

        // Chooses the route file. Version 0 with index 3 rebuilds route_03.dat from the archive;
        // version 2 with index 3 takes the same name without rewriting the file; version 5 with
        // index 3 and route number 12 takes route_0012.dat. A negative index goes by route number
        // whatever the version, and a version-0 log then keeps its version and its archived list
        // is not read.
        if (log->version == 0 && log->workoutIndex >= 0) {
            // The oldest logs kept their route inside the archive; it moves
            // into a route file of the plan index.
            log->version = kCurrentVersion;
            QList<RouteLocation> locations;
            // Names both the array and the class of its elements, as the list holds one inside the
            // other.
            const QVariant list = in.decodeObjectOfClasses({platform::ArchiveFormat::kArray, kLocationClassName},
                                                           kLocationListKey);
            for (const QVariant &item : list.toList()) {
                // An element of another type gives a null pointer here and is passed over; the
                // rest keep their archive order.
                if (auto location = std::dynamic_pointer_cast<ArchivedLocation>(
                        item.value<platform::ArchivableObjectPtr>()))
                    locations.append(location->location);
            }
            // The file is rebuilt from the archive at each read, so reading
            // the same archive again never doubles the route.
            log->routeData = std::make_shared<UserRouteData>(routeFileNameForIndex(log->workoutIndex));
            log->routeData->reset();
            for (const RouteLocation &location : locations)
                log->routeData->appendLocation(location);
            // Appending leaves the file open, so it is closed here before the log is handed out.
            log->routeData->endUpdate();
        } else if (log->version >= 4 || log->workoutIndex < 0) {
            log->routeData = std::make_shared<UserRouteData>(routeFileNameForRouteNum(log->workoutRouteNum));
        } else {
            log->routeData = std::make_shared<UserRouteData>(routeFileNameForIndex(log->workoutIndex));
        }
        return log;
    });
}

// The constructor and the decoder set a route object already, so this does nothing unless
// routeData has been cleared since. It goes by plan index, not by route number as the constructor
// does.
void UserWorkoutLog::createRouteDataFile()
{
    if (!routeData && workoutIndex >= 0)
        routeData = std::make_shared<UserRouteData>(routeFileNameForIndex(workoutIndex));
}

// The assignments restore the initial field values, with -1 for an unset workout id and unset
// calories. Version, index, route number, guid, visibility, the high-five and comment totals and
// the interval markers are not touched.
void UserWorkoutLog::reset()
{
    UserLogBase::reset();
    movaraWorkoutID = -1;
    state = NotStarted;
    distance = walkDistance = jogDistance = 0;
    pace = walkPace = jogPace = 0;
    time = 0;
    feeling = 0;
    skippedInterval = false;
    message = QStringLiteral("");
    uploaded = false;
    calories = -1;
    clearLocationList();
}

// Empties the file itself and keeps the route object, so whoever shares that object sees the empty
// route as well.
void UserWorkoutLog::clearLocationList()
{
    if (routeData)
        routeData->reset();
}

QString UserWorkoutLog::description() const
{
    // Counting goes through the route object and may read the file; a log without one reports 0
    // points.
    const qint64 points = routeData ? routeData->countLocations() : 0;
    return QString::asprintf("state:%d - movaraWorkoutID:%lld - workoutIndex:%lld - time:%lld - distance:%f - "
                             "jogDist:%f - pace:%f - feeling:%d - skip:%d - msg:%s - uploaded:%d = locnum:%lld,"
                             "calories = %.0f, visibility=%s",
                             state, static_cast<long long>(movaraWorkoutID), static_cast<long long>(workoutIndex),
                             static_cast<long long>(time), double(distance), double(jogDistance), double(pace),
                             feeling, int(skippedInterval), qUtf8Printable(message), int(uploaded),
                             static_cast<long long>(points), double(calories), qUtf8Printable(visibility));
}
