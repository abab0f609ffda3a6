/*
 * Turns a workout snapshot into a keyed archive and back, and computes its clock-dependent times
 * when they are read. archivedData() encodes the workout as the root object, whose encode() writes
 * the shared event fields first and then nests the current step; fromArchivedData() registers a
 * decoder per class and rebuilds the same tree. Both directions share the key constants, so a
 * field must keep the same key and number type on both sides. A workout's left time comes from
 * totalTime and startDate until it has an updateDate, and from leftTime after that.
 */
#include "app/services/coaching/WCEvent.h"

#include "platform/archive/KeyedArchiver.h"
#include "platform/archive/KeyedUnarchiver.h"
#include "platform/dispatch/Clock.h"

#include <cmath>

namespace {

const QString kTotalTimeKey = QStringLiteral("totalTime");
const QString kPausedTimeKey = QStringLiteral("pausedTime");
const QString kStartDateKey = QStringLiteral("startDate");
const QString kEndDateKey = QStringLiteral("endDate");
const QString kUpdateDateKey = QStringLiteral("updateDate");
const QString kWorkoutIdKey = QStringLiteral("workoutId");
const QString kWorkoutIndexKey = QStringLiteral("workoutIndex");
const QString kStatusKey = QStringLiteral("status");
const QString kCurrentExerciseKey = QStringLiteral("currentExercise");
const QString kIsMetricKey = QStringLiteral("isMetric");
const QString kDistanceKey = QStringLiteral("distance");
const QString kPaceKey = QStringLiteral("pace");
const QString kLeftTimeKey = QStringLiteral("leftTime");
const QString kExerciseIdKey = QStringLiteral("exerciseId");
const QString kTypeKey = QStringLiteral("type");
const QString kIndexKey = QStringLiteral("index");
const QString kNameKey = QStringLiteral("name");
// Last entry of each archiveClassNames() list, which runs from the object's own class up to its
// base.
const QString kRootClass = QStringLiteral("NSObject");

// Keeps the fraction of a second; a date in the future gives a negative result.
double secondsSince(const QDateTime &date)
{
    return platform::Clock::current().now() - static_cast<double>(date.toMSecsSinceEpoch()) / 1000.0;
}

// Whole seconds, the fraction dropped; nothing left reads as 0.
quint64 wholeSecondsLeft(double seconds)
{
    // The test comes before the cast because converting a negative double to an unsigned integer
    // is undefined; NaN fails it too and reads as 0.
    return seconds > 0 ? static_cast<quint64>(seconds) : 0;
}

// Dates and ids go into the archive only when there is one.
void encodeDateIfAny(platform::KeyedArchiver &archiver, const QDateTime &date, const QString &key)
{
    if (date.isValid())
        archiver.encodeDate(date, key);
}

void encodeStringIfAny(platform::KeyedArchiver &archiver, const QString &value, const QString &key)
{
    // Tests for null, not for empty: an empty but non-null string is still written.
    if (!value.isNull())
        archiver.encodeString(value, key);
}

} // namespace

// --- WCEvent ---

void WCEvent::setTotalTime(double seconds)
{
    m_totalTime = seconds;
    m_totalTimeString = minutesSecondsString(static_cast<qint64>(seconds));
}

double WCEvent::currentRunTime() const
{
    return startDate.isValid() ? secondsSince(startDate) : 0;
}

quint64 WCEvent::realLeftTime() const
{
    // The run time is floored before it is subtracted: with 60 planned, 5 paused and 10.7 run, 60
    // + 5 - 10 leaves 55. Without a start the run time is 0, so the full planned time plus the
    // pauses is left.
    return wholeSecondsLeft(m_totalTime + pausedTime - std::floor(currentRunTime()));
}

QString WCEvent::realLeftTimeString() const
{
    // A planned time of 0 shows as nothing left even when pausedTime alone would make
    // realLeftTime() positive.
    if (!startDate.isValid() || m_totalTime == 0)
        return QStringLiteral("00:00");
    // This call is virtual: for a WCWorkout it reaches the override, which returns to the base
    // formula as long as updateDate is invalid.
    const quint64 left = realLeftTime();
    return left == 0 ? QStringLiteral("00:00") : minutesSecondsString(static_cast<qint64>(left));
}

QString WCEvent::realRunTimeString() const
{
    if (!startDate.isValid())
        return QStringLiteral("00:00");
    const auto seconds = static_cast<qint64>(currentRunTime());
    // Strictly greater, so exactly 3600 seconds still shows as "60:00" while 3601 shows as
    // "1:00:01".
    return seconds > 3600 ? hoursMinutesSecondsString(seconds) : minutesSecondsString(seconds);
}

QString WCEvent::minutesSecondsString(qint64 seconds)
{
    return QString::asprintf("%02lld:%02lld", static_cast<long long>(seconds / 60),
                             static_cast<long long>(seconds % 60));
}

QString WCEvent::hoursMinutesSecondsString(qint64 seconds)
{
    // For 3725, hours is 1, the remaining 125 seconds give 2 minutes, and 3725 % 60 gives 5
    // seconds.
    const qint64 hours = seconds / 3600;
    return QString::asprintf("%lld:%02lld:%02lld", static_cast<long long>(hours),
                             static_cast<long long>((seconds - hours * 3600) / 60),
                             static_cast<long long>(seconds % 60));
}

QStringList WCEvent::archiveClassNames() const
{
    return {kClassName, kRootClass};
}

void WCEvent::encode(platform::KeyedArchiver &archiver) const
{
    archiver.encodeDouble(m_totalTime, kTotalTimeKey);
    archiver.encodeDouble(pausedTime, kPausedTimeKey);
    encodeDateIfAny(archiver, startDate, kStartDateKey);
    encodeDateIfAny(archiver, endDate, kEndDateKey);
    encodeDateIfAny(archiver, updateDate, kUpdateDateKey);
}

void WCEvent::decodeEvent(platform::KeyedUnarchiver &coder)
{
    // Goes through the setter so that the total time string, which is not archived, is rebuilt as
    // well.
    setTotalTime(coder.decodeDouble(kTotalTimeKey));
    pausedTime = coder.decodeDouble(kPausedTimeKey);
    // encode() leaves out an absent date, so a missing key has to come back as an invalid
    // QDateTime.
    startDate = coder.decodeDate(kStartDateKey).value_or(QDateTime());
    endDate = coder.decodeDate(kEndDateKey).value_or(QDateTime());
    updateDate = coder.decodeDate(kUpdateDateKey).value_or(QDateTime());
}

// --- WCExercise ---

QStringList WCExercise::archiveClassNames() const
{
    return {kClassName, WCEvent::kClassName, kRootClass};
}

void WCExercise::encode(platform::KeyedArchiver &archiver) const
{
    WCEvent::encode(archiver);
    encodeStringIfAny(archiver, exerciseId, kExerciseIdKey);
    archiver.encodeInt(type, kTypeKey);
    archiver.encodeInt(static_cast<qint64>(index), kIndexKey);
    // The name is written even when null, then as an empty string, unlike exerciseId, whose key is
    // left out.
    archiver.encodeString(name.isNull() ? QStringLiteral("") : name, kNameKey);
}

// --- WCWorkout ---

quint64 WCWorkout::realLeftTime() const
{
    if (!updateDate.isValid())
        return WCEvent::realLeftTime();
    // leftTime was set at updateDate, so the count runs from there and not from startDate: 90
    // left, 3 paused and 12.4 seconds since the update give 90 + 3 - 12 = 81.
    return wholeSecondsLeft(static_cast<double>(leftTime) + pausedTime - std::floor(secondsSince(updateDate)));
}

QString WCWorkout::realLeftTimeString() const
{
    if (!updateDate.isValid())
        return WCEvent::realLeftTimeString();
    // Zero needs no case of its own here, since it formats as "00:00".
    return minutesSecondsString(static_cast<qint64>(realLeftTime()));
}

QStringList WCWorkout::archiveClassNames() const
{
    return {kClassName, WCEvent::kClassName, kRootClass};
}

void WCWorkout::encode(platform::KeyedArchiver &archiver) const
{
    WCEvent::encode(archiver);
    encodeStringIfAny(archiver, workoutId, kWorkoutIdKey);
    archiver.encodeInt(static_cast<qint64>(workoutIndex), kWorkoutIndexKey);
    archiver.encodeInt(status, kStatusKey);
    archiver.encodeObject(currentExercise, kCurrentExerciseKey);
    archiver.encodeBool(isMetric, kIsMetricKey);
    archiver.encodeDouble(distance, kDistanceKey);
    archiver.encodeDouble(pace, kPaceKey);
    archiver.encodeInt(static_cast<qint64>(leftTime), kLeftTimeKey);
}

std::optional<QByteArray> WCWorkout::archivedData() const
{
    // encodeObject() is given a shared pointer, so `this` is wrapped in one whose deleter does
    // nothing; a normal deleter would destroy a workout that this method does not own.
    platform::KeyedArchiver archiver;
    // The archiver holds the object only while it encodes.
    const platform::ArchivableObjectPtr self(const_cast<WCWorkout *>(this), [](platform::ArchivableObject *) {});
    archiver.encodeObject(self, kRootKey);
    return archiver.finishEncoding();
}

std::shared_ptr<WCWorkout> WCWorkout::fromArchivedData(const QByteArray &bytes)
{
    platform::KeyedUnarchiver coder(bytes);
    if (!coder.isValid())
        return nullptr;
    // Has to come before the root is decoded, which relies on these decoders to build the objects.
    registerWith(coder);
    return coder.decodeObjectOfClass<WCWorkout>(kClassName, kRootKey);
}

// Each decoder creates a fresh object, lets decodeEvent() fill the shared fields and then reads
// its own. The workout's decoder reads the nested step through the same coder, so both classes
// must be registered together.
void WCWorkout::registerWith(platform::KeyedUnarchiver &coder)
{
    coder.registerClass(WCExercise::kClassName, [](platform::KeyedUnarchiver &in) -> platform::ArchivableObjectPtr {
        auto exercise = std::make_shared<WCExercise>();
        exercise->decodeEvent(in);
        exercise->exerciseId = in.decodeString(kExerciseIdKey);
        exercise->type = in.decodeInt32(kTypeKey);
        // Passes through quint32 so that a negative 32-bit read does not sign-extend: -1 becomes
        // 4294967295, not the largest quint64.
        exercise->index = static_cast<quint32>(in.decodeInt32(kIndexKey));
        exercise->name = in.decodeString(kNameKey);
        return exercise;
    });
    coder.registerClass(kClassName, [](platform::KeyedUnarchiver &in) -> platform::ArchivableObjectPtr {
        auto workout = std::make_shared<WCWorkout>();
        workout->decodeEvent(in);
        workout->workoutId = in.decodeString(kWorkoutIdKey);
        // encode() stored this as a signed 64-bit number; the cast back restores the unsigned
        // value, even one above the signed maximum.
        workout->workoutIndex = static_cast<quint64>(in.decodeInt64(kWorkoutIndexKey));
        workout->status = in.decodeInt32(kStatusKey);
        // A snapshot always has a step; a missing one stays the fresh one.
        if (auto exercise = in.decodeObjectOfClass<WCExercise>(WCExercise::kClassName, kCurrentExerciseKey))
            workout->currentExercise = exercise;
        workout->isMetric = in.decodeBool(kIsMetricKey);
        workout->distance = in.decodeDouble(kDistanceKey);
        workout->pace = in.decodeDouble(kPaceKey);
        workout->leftTime = static_cast<quint64>(in.decodeInt64(kLeftTimeKey));
        return workout;
    });
}
