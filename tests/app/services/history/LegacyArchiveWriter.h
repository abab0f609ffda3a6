/*
 * Builds keyed archives and route files in old formats as input for tests. A LegacyObject holds
 * class names and a list of keys with values; when it is archived, encode() picks the archiver
 * call from the type inside each QVariant, so the C++ type of a value decides how it is stored.
 * Tests start from a ready-made log, location or user data object, adjust it with set() and
 * remove(), nest it through asValue(), and turn the user data into bytes with archiveBytes().
 * Route files are written through UserRouteData instead.
 */
#pragma once

#include "app/services/history/UserRouteData.h"
#include "platform/archive/KeyedArchiver.h"
#include "platform/foundation/AppFolders.h"

#include <QFile>
#include <QList>
#include <QPair>

namespace kova::test {

// Writes legacy archives in the shapes older app versions left behind: any
// class name, any set of keys (a key can be left out), logs as single
// objects or arrays per slot.
struct LegacyObject : platform::ArchivableObject
{
    QStringList classes;
    // A list and not a map, so keys are encoded in the order they were added.
    QList<QPair<QString, QVariant>> fields;

    QStringList archiveClassNames() const override { return classes; }

    void encode(platform::KeyedArchiver &archiver) const override
    {
        for (const auto &[key, value] : fields) {
            // An int 3 goes to encodeInt, 2.5f to encodeFloat and 2.5 to encodeDouble, so a
            // missing "f" on a literal changes the archive. Types without a case, such as nested
            // objects and lists, go to encodeObject.
            switch (value.typeId()) {
            case QMetaType::Bool: archiver.encodeBool(value.toBool(), key); break;
            case QMetaType::Int:
            case QMetaType::LongLong: archiver.encodeInt(value.toLongLong(), key); break;
            case QMetaType::Float: archiver.encodeFloat(value.toFloat(), key); break;
            case QMetaType::Double: archiver.encodeDouble(value.toDouble(), key); break;
            case QMetaType::QString: archiver.encodeString(value.toString(), key); break;
            default: archiver.encodeObject(value, key); break;
            }
        }
    }

    // Replaces a value in place, so the key keeps its position and is not encoded twice. A value
    // of another type also changes how the key is stored.
    void set(const QString &key, const QVariant &value)
    {
        for (auto &field : fields) {
            if (field.first == key) {
                field.second = value;
                return;
            }
        }
        fields.append({key, value});
    }
    void remove(const QString &key)
    {
        // The archive then lacks the key, which is not the same as holding zero or null. A key
        // that is not there is ignored.
        fields.removeIf([&](const auto &field) { return field.first == key; });
    }
    QVariant asValue() const
    {
        // Wraps a copy, so set() and remove() must be called before this; later changes to the
        // original do not reach the value handed out.
        return QVariant::fromValue(platform::ArchivableObjectPtr(std::make_shared<LegacyObject>(*this)));
    }
};

inline LegacyObject legacyLog(qint64 version, qint32 state, qint64 index, qint64 routeNum,
                              const QString &message = QStringLiteral("run"))
{
    LegacyObject log;
    log.classes = {"UserWorkoutLog", "UserLogBase", "NSObject"};
    // The figures fit together: 0.5 walked and 2.0 jogged make 2.5, and 1800 divided by 2.5 is the
    // pace of 720. The guid is made from the message, so logs with the default message all get
    // "guid-run"; pass different messages where logs must be told apart.
    log.fields = {
        {"dateString", QStringLiteral("Mar 5, 2014")},
        {"version", qint64(version)},
        {"time", qint64(1800)},
        {"state", state},
        {"movaraWorkoutID", qint64(4242)},
        {"workoutIndex", qint64(index)},
        {"workoutRouteNum", qint64(routeNum)},
        {"distance", 2.5f},
        {"walkDistance", 0.5f},
        {"jogDistance", 2.0f},
        {"pace", 720.0f},
        {"walkPace", 900.0f},
        {"jogPace", 600.0f},
        {"feeling", 3},
        {"skippedInterval", true},
        {"message", message},
        {"uploaded", true},
        {"guid", QStringLiteral("guid-") + message},
        {"highFiveTotal", qint64(7)},
        {"commentTotal", qint64(2)},
        {"calories", 250.0f},
        {"visibility", QStringLiteral("PUBLIC")},
    };
    return log;
}

inline LegacyObject legacyLocation(double latitude, double longitude)
{
    LegacyObject location;
    location.classes = {"CLLocation", "NSObject"};
    location.fields = {{"kCLLocationCodingKeyCoordinateLatitude", latitude},
                       {"kCLLocationCodingKeyCoordinateLongitude", longitude}};
    return location;
}

// A UserData with non-default settings; `slots` is the log array as stored.
inline LegacyObject legacyUserData(qint64 version, const QVariantList &slotList)
{
    LegacyObject data;
    data.classes = {"UserData", "NSObject"};
    data.fields = {
        {"version", qint64(version)},
        {"workoutRouteNum", qint64(100)},
        {"firstLaunch", false},
        {"halfwayAudioCue", false},
        {"vibrationCue", true},
        {"shuffleMusic", false},
        {"disableScreenLock", true},
        {"useGPS", false},
        {"useMeters", true},
        {"repeatAudio", true},
        {"trainerAudioVolume", 0.25f},
        {"workoutLog5K", slotList},
        {"viewedRingDndPlaneModeEducPanel", true},
        {"viewedBuddies", true},
        {"ratedApp", true},
        {"publicAccount", true},
    };
    return data;
}

inline QByteArray archiveBytes(const LegacyObject &userData)
{
    // A failed archive comes back as an empty byte array and not as an error.
    return platform::KeyedArchiver::archivedData(userData.asValue(), QStringLiteral("UserData")).value_or(QByteArray());
}

inline QString documentsFile(const QString &name)
{
    return platform::AppFolders::documents() + QLatin1Char('/') + name;
}

// A version-1 route file of far-from-null-island points.
inline void writeRouteFile(const QString &name, const QList<QPair<double, double>> &coordinates, qint8 type = 2)
{
    UserRouteData route(name);
    // Points get rising timestamps one apart: the first has 1400000000, the second 1400000001.
    double time = 1'400'000'000;
    for (const auto &[latitude, longitude] : coordinates) {
        RouteLocation location = RouteLocation::fromCoordinate(latitude, longitude);
        location.timestamp = time++;
        location.horizontalAccuracy = 5;
        location.speed = 3;
        location.course = 90;
        route.appendLocation(location, type);
    }
    // Called once after the last point, and also when the coordinate list is empty.
    route.endUpdate();
}

inline QByteArray fileBytes(const QString &name)
{
    QFile file(documentsFile(name));
    // A file that is missing or can't be opened reads the same as an empty one.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace kova::test
