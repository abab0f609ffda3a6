#pragma once

#include <QDateTime>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <memory>
#include <optional>

class AppData;
class WorkoutLogRecord;

// One workout log as the web service reads and writes it. The service keeps
// metres and seconds per metre; the store miles and seconds per mile, turned
// with 0.0006213712 miles per metre in single precision. Numbers go out as
// C-locale texts whatever the user's locale.
namespace WorkoutWireFormat {

inline constexpr float kMilesPerMetre = 0.0006213712f;

// The upload fields of a completed log whose 1-based position among the
// completed logs of its plan index (by end time) is `iteration`.
QVariantMap uploadFields(const WorkoutLogRecord &log, qint64 iteration, const QString &workoutName);

// Whether a listed server log holds what the upload fields of a log would
// send now: the same message, visibility, times, distances, paces, feeling
// and calories (numbers to the precision they are sent with).
bool listedCopyMatches(const QVariantMap &listed, const QVariantMap &uploadFields);

// The user's logs in a list answer of the service.
QVariantList listedWorkoutsOf(const QVariant &answer);

// The whole second a log's end time (seconds since 1970, with a fraction)
// goes up as and is compared by: the millisecond it rounds to, cut to its
// second (x.9996 s is x+1). Every place that sends an end time, compares a
// listed one with a log's or orders runs by the server's seconds uses it.
qint64 endSecond(double workoutEndTime);

// Whether a listed server log is the copy an upload of `log` made: the same
// plan workout, end second (endSecond) and elapsed seconds. A log whose
// upload answer was lost finds what the server made of it so. A listed log
// whose date does not read (an unknown zone, or none) is the copy of the
// log whose id it holds or that was imported from it
// (WorkoutLogCopies::idsWithoutDate), of the same workout and elapsed
// seconds, and of no other log.
bool isListedCopyOf(const AppData &appData, const QVariantMap &listed, const WorkoutLogRecord &log);

// "yyyy-MM-dd HH:mm:ssZ" in en_US_POSIX (Gregorian, ASCII digits) and the
// device's time zone, so the server reads the same text under any locale.
QString completionDateText(const QDateTime &date);
// "eee MMM dd HH:mm:ss zzz yyyy" in en_US_POSIX, as the server lists a log:
// the zone as ICU reads it in that locale (UTC, GMT, the US zones, "GMT+01:00",
// "+0100"), else as a numeric offset with or without "GMT"/"UTC"
// ("GMT+0530", "UTC+5:30") or one of the common abbreviations another
// device's server may write (CET, CEST, BST, JST, ...). Names that mean two
// zones (IST, CST) are not guessed at. nullopt when it does not read (no
// date, an ambiguous zone, or a zone of neither kind).
std::optional<QDateTime> completionDateFromText(const QString &text);

// Fills an imported log from a downloaded dictionary (status 2, uploaded,
// the server's guid); a field missing from the dictionary takes its default.
void fillLogFromDownload(WorkoutLogRecord &log, const QVariantMap &dictionary);

// The first plan index whose item is called `name`; -1 for none.
qint32 workoutIndexForName(const AppData &appData, const QString &name);
QString workoutNameForIndex(const AppData &appData, qint32 index);

} // namespace WorkoutWireFormat
