#pragma once

#include "app/base/foundation/DateFormatter.h"

#include <QDateTime>
#include <QString>

#include <optional>

// The app's date-to-text conversions: numbered fixed formats, free patterns
// both ways, weekday names and calendar tests, and the relative-time phrases
// ("Just now", "1 hour ago", "Yesterday"). Phrases and numbered formats are
// English whatever the user's locale; only dateString() and the style form of
// timeAgoWithLimit() follow the user's locale. "Now" is
// platform::Clock::current(); "the device's time zone" is the system zone.
// Every call builds its own formatter, so any thread may call. An invalid
// date gives empty text.
namespace DateHelper {

// Localised date or time lengths; None leaves that part out.
enum class DateStyle { None = 0, Short, Medium, Long, Full };

// The date in "en_US" and the device's time zone with the pattern numbered
// `format`: 1 "yyyy-MM-dd HH:mm" … 13 "EEEE, MMMM dd, yyyy", any other code
// "MM-dd HH:mm". Code 14, "yyyy-MM-dd'T'HH:mm:ss.SSS'Z'", ends in the UTC
// designator and is therefore written in UTC.
QString dateStringWithFormat(const QDateTime &date, qint32 format);
QString dateStringWithFormatString(const QDateTime &date, const QString &pattern);

// "Sunday" … "Saturday" in the device's time zone.
QString weekday(const QDateTime &date);
// Same calendar day in the device's time zone; false when either is invalid.
bool isSameDateWithAnother(const QDateTime &date, const QDateTime &other);
// The same calendar day at 10:00:00 in the device's time zone.
QDateTime dateByIgnoreHour(const QDateTime &date);
// 0 for an invalid date.
int year(const QDateTime &date);
// The medium date style of the user's locale, no time.
QString dateString(const QDateTime &date);

// The community feed's phrase; future dates read like past ones.
QString timeAgo(const QDateTime &date);
// "45s", "3m", "5h", "2d", "3w", "4m" (months share the letter), "2y".
QString timeAgoSimple(const QDateTime &date);
// Calendar-based phrase from the largest non-zero component; "Just now"
// under 5 seconds and for the future.
QString dateTimeAgo(const QDateTime &date);
// "This morning", "Yesterday", "Last week"…, or dateTimeAgo() within 6 hours.
QString dateTimeUntilNow(const QDateTime &date);

// timeAgo() while the date is at most `limitSeconds` away from now (either
// direction); beyond it the date in the given styles of the user's locale
// (full and full when not given), or the given formatter's text.
QString timeAgoWithLimit(const QDateTime &date, double limitSeconds);
QString timeAgoWithLimit(const QDateTime &date, double limitSeconds, DateStyle dateStyle,
                         DateStyle timeStyle);
QString timeAgoWithLimit(const QDateTime &date, double limitSeconds, const DateFormatter &formatter);

// Suffix of a phrase key picking the Russian plural form of `value` when the
// user's first preferred language is Russian: "__" (one), "_" (few) or "";
// always "" for other languages.
QString getLocaleFormatUnderscoresWithValue(double value);

// Milliseconds since 1970, rounded up to the next whole millisecond.
qint64 curTimeSince1970();

// Reads the whole text with the pattern in "en_US" and the device's time
// zone; nullopt when it does not match.
std::optional<QDateTime> dateFromDateString(const QString &text, const QString &pattern);
// Re-writes a date text from one pattern to another; nullopt when the text
// does not match `fromPattern`.
std::optional<QString> formatDateString(const QString &text, const QString &fromPattern,
                                        const QString &toPattern);

} // namespace DateHelper
