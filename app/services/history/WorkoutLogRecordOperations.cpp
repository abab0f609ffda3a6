// The operations of one log that build it up while it is run and correct it
// afterwards. The record's model part is in WorkoutLogRecord.cpp.
#include "app/services/history/WorkoutLogRecord.h"

#include "app/base/foundation/DateFormatter.h"
#include "app/services/history/ExerciseLogRecord.h"
#include "app/services/history/GpsRouteDataRecord.h"
#include "app/services/history/HistoryLogging.h"
#include "app/services/history/PauseEventRecord.h"
#include "app/services/history/WorkoutLogDBManager.h"
#include "app/base/preferences/UserDefaultsExtension.h"
#include "platform/dispatch/Clock.h"
#include "platform/store/StoreErrors.h"

#include <unicode/datefmt.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>

#include <cmath>
#include <memory>

namespace {

// Stored distances are miles, so kilometres are multiplied by this for display and divided by it
// on the way in.
constexpr float kKilometresPerMile = 1.609344f;
// Pace of a log whose corrected distance is 0.
constexpr float kPaceWithoutDistance = 3600.0f;
// Intervals whose start lies closer than this to a looked-for time match it.
constexpr double kStartTimeTolerance = 0.1;

platform::Error storeNotOpen()
{
    return platform::StoreErrors::make(platform::StoreErrors::StoreNotOpen,
                                       QStringLiteral("the log store is not open"));
}

// Gives nullptr both when the manager makes no object and when the object is not a Record, because
// the dynamic cast fails in either case. The entity name therefore has to match the template type;
// callers report any nullptr as a store that is not open.
template <class Record>
std::shared_ptr<Record> createRecord(const QString &entityName)
{
    return std::dynamic_pointer_cast<Record>(WorkoutLogDBManager::sharedManager()->createObjectByName(entityName));
}

// The current locale's medium date pattern ("Dec 14, 2026" in en_US).
QString mediumDatePattern()
{
    std::unique_ptr<icu::DateFormat> format(
        icu::DateFormat::createDateInstance(icu::DateFormat::kMedium, icu::Locale::getDefault()));
    // Only SimpleDateFormat can tell its pattern. When ICU gives no format or one of another kind,
    // the cast yields nullptr and the fixed pattern at the end is used.
    if (auto *simple = dynamic_cast<icu::SimpleDateFormat *>(format.get())) {
        icu::UnicodeString pattern;
        simple->toPattern(pattern);
        // The length is passed because the ICU buffer need not end in a zero, and QString copies
        // the characters before `pattern` goes out of scope.
        return QString(reinterpret_cast<const QChar *>(pattern.getBuffer()), pattern.length());
    }
    return QStringLiteral("MMM d, y");
}

// asprintf ignores the locale and writes a decimal point, so 3.1069 miles gives "5.00 km"
// everywhere. updateTotalDistance searches the message for exactly this text, so a change of
// format stops older messages from matching.
QString kilometresText(float miles)
{
    return QString::asprintf("%3.2f km", static_cast<double>(miles * kKilometresPerMile));
}

QString milesText(float miles)
{
    return QString::asprintf("%3.2f miles", static_cast<double>(miles));
}

} // namespace

std::shared_ptr<PauseEventRecord> WorkoutLogRecord::createAndAddPauseEventWithIsPause(bool isPause, qint64 type,
                                                                                      platform::Error *saveError)
{
    auto event = createRecord<PauseEventRecord>(QStringLiteral("PauseEventRecord"));
    if (!event) {
        if (saveError)
            *saveError = storeNotOpen();
        return nullptr;
    }
    // The event is filled in and linked to the log before saveObject, so that one save writes the
    // values and the link together.
    event->setEventTime(platform::Clock::current().now());
    event->setIsPause(isPause);
    // Narrowed to 32 bits: only a type within the qint32 range is kept unchanged.
    event->setEventType(static_cast<qint32>(type));
    addPauseEventObject(event);
    // *saveError is written only on failure and stays as it was after a successful save, so the
    // caller should pass in a cleared one.
    if (auto failure = WorkoutLogDBManager::sharedManager()->saveObject(event); failure && saveError)
        *saveError = *failure;
    return event;
}

std::shared_ptr<ExerciseLogRecord> WorkoutLogRecord::createAndAddExercise()
{
    auto exercise = createRecord<ExerciseLogRecord>(QStringLiteral("ExerciseLogRecord"));
    if (!exercise)
        return nullptr;
    // Counted only once the record exists, so a failed creation leaves the number alone.
    // deleteExeriseLog does not lower it: after three creations and one deletion it is still 3,
    // which makes it a running number and not the count of present intervals.
    setIncreaseExerciseSerialNumber(increaseExerciseSerialNumber() + 1);
    const double now = platform::Clock::current().now();
    exercise->setExerciseStartTime(now);
    qCInfo(lcHistory).noquote() << QString::asprintf("create exercise start time:%f", now);
    addExerciseLogObject(exercise);
    return exercise;
}

std::shared_ptr<ExerciseLogRecord> WorkoutLogRecord::createAndAddExerciseWithExerciseItem(const PlanStep &item)
{
    auto exercise = createAndAddExercise();
    if (!exercise)
        return nullptr;
    exercise->setExerciseType(item.exerciseType);
    exercise->setTotalTime(item.exerciseDurationSeconds);
    return exercise;
}

std::optional<platform::Error> WorkoutLogRecord::saveExercise(const std::shared_ptr<ExerciseLogRecord> &exercise)
{
    // The check protects the log line, which reads the interval; the answer for a null interval is
    // left to the manager.
    if (exercise) {
        qCInfo(lcHistory).noquote() << QString::asprintf("save exercise start time %f, exercise time:%d, index:%d",
                                                         exercise->exerciseStartTime(), exercise->exerciseTime(),
                                                         exercise->exerciseIndex());
    }
    return WorkoutLogDBManager::sharedManager()->saveObject(exercise);
}

std::optional<platform::Error> WorkoutLogRecord::deleteExeriseLog(const std::shared_ptr<ExerciseLogRecord> &exercise)
{
    return WorkoutLogDBManager::sharedManager()->deleteObject(exercise);
}

std::shared_ptr<ExerciseLogRecord> WorkoutLogRecord::getLastExerciseLog() const
{
    // The intervals come in no order, so all are compared by start time; without any, the result
    // stays nullptr.
    std::shared_ptr<ExerciseLogRecord> last;
    for (const auto &exercise : exerciseLog()) {
        if (!last || exercise->exerciseStartTime() > last->exerciseStartTime())
            last = exercise;
    }
    return last;
}

std::shared_ptr<ExerciseLogRecord> WorkoutLogRecord::getExerciseByStartTime(double startTime) const
{
    for (const auto &exercise : exerciseLog()) {
        // The bound is exclusive and works both ways: a start 0.05 s before or after matches, one
        // 0.2 s away does not. With several matches, the unordered set decides which is met first.
        if (std::fabs(exercise->exerciseStartTime() - startTime) < kStartTimeTolerance)
            return exercise;
    }
    return nullptr;
}

const DateFormatter &WorkoutLogRecord::dateFormatter()
{
    // Built once, on the first call, and kept for the life of the process; a later change of the
    // default locale does not alter the pattern.
    static const DateFormatter formatter = [] {
        DateFormatter made;
        made.setDateFormat(mediumDatePattern());
        return made;
    }();
    return formatter;
}

QString WorkoutLogRecord::dateAsString() const
{
    // The stored seconds carry a fraction, while QDateTime takes whole milliseconds: 1700000000.25
    // becomes 1700000000250. Rounding keeps a product just below a whole number from losing a
    // millisecond.
    const auto endTime = QDateTime::fromMSecsSinceEpoch(std::llround(workoutEndTime() * 1000.0));
    return dateFormatter().stringFromDate(endTime);
}

std::optional<platform::Error> WorkoutLogRecord::saveRouteFromGpsEntity(const QByteArray &routeJson)
{
    const auto manager = WorkoutLogDBManager::sharedManager();
    std::shared_ptr<GpsRouteDataRecord> route = routeData();
    if (!route) {
        route = createRecord<GpsRouteDataRecord>(QStringLiteral("GpsRouteDataRecord"));
        if (!route)
            return storeNotOpen(); // no record to hold the route: nothing was stored
        // Linked before the first save, so the log and its new route record are written as a pair.
        // That save uses shared_from_this(), so the log must already be owned by a shared_ptr.
        setRouteData(route);
        // A failure here leaves the changes pending; the save below tries
        // again and answers for both.
        manager->saveObject(std::static_pointer_cast<platform::ManagedObject>(shared_from_this()));
    }
    route->setGpsRouteData(routeJson);
    // A copy of the id as it is now; if the log's workoutId changes later, the route record keeps
    // the old one until the next call.
    route->setWorkoutId(workoutId());
    return manager->saveObject(route);
}

std::optional<QByteArray> WorkoutLogRecord::EntityByGpsRoute() const
{
    const auto route = routeData();
    if (!route)
        return std::nullopt;
    QByteArray bytes = route->gpsRouteData();
    if (bytes.isEmpty())
        return std::nullopt;
    return bytes;
}

std::optional<platform::Error> WorkoutLogRecord::deleteCurrentGpsRoute()
{
    const auto route = routeData();
    // Having nothing to delete counts as success, so the caller cannot tell it from a completed
    // deletion.
    if (!route || route->gpsRouteData().isEmpty())
        return std::nullopt;
    return WorkoutLogDBManager::sharedManager()->deleteObject(route);
}

void WorkoutLogRecord::updateTotalDistance(float correctedDistance)
{
    // Both old texts are made before setDistance overwrites the number they come from. The message
    // may hold either unit, so both are looked for, and whichever is found gives way to the
    // corrected distance in the user's present unit.
    const QString oldKilometres = kilometresText(distance());
    const QString oldMiles = milesText(distance());
    QString text = message();
    if (UserDefaultsExtension::isUseMeters()) {
        // A correction to 6 km is stored as about 3.7282 miles, and the text made from that reads
        // "6.00 km" again.
        setDistance(correctedDistance / kKilometresPerMile);
        const QString corrected = kilometresText(distance());
        text.replace(oldMiles, corrected);
        text.replace(oldKilometres, corrected);
    } else {
        setDistance(correctedDistance);
        const QString corrected = milesText(distance());
        text.replace(oldKilometres, corrected);
        text.replace(oldMiles, corrected);
    }
    // A log without a message keeps none; the edited text is stored only where there was one
    // before.
    if (!message().isNull())
        setMessage(text);
    const float miles = distance();
    // Seconds per mile: 1800 s over 3 miles gives 600. The test also keeps a distance of zero out
    // of the division, and such a log gets the fixed 3600.
    setPace(miles > 0 ? static_cast<float>(workoutTime()) / miles : kPaceWithoutDistance);
    // The split paces and distances belonged to the old total and cannot be derived from the new
    // one, so they are cleared. jogTime and walkTime do not depend on distance and stay.
    setJogPace(0);
    setWalkPace(0);
    setJogDistance(0);
    setWalkDistance(0);
    setUploaded(false);
}

bool WorkoutLogRecord::isForceQuitWorkout() const
{
    // An index of 0 reads as not having quit, so only indexes from 1 up can mark a forced quit.
    return forceQuitExerciseIndex() > 0;
}
