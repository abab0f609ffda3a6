#pragma once

#include "app/base/foundation/DateComponents.h"

#include <QCalendar>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTimeZone>

#include <optional>

namespace StringGlobal {

// Without leading and trailing white space and line breaks.
QString trim(const QString &text);

bool isEqualCaseInsensitiveToString(const QString &text, const QString &other);

// True when at least one element of list contains needle, ignoring case. An
// empty needle is found nowhere.
bool containsCaseInsensitiveString(const QString &needle, const QStringList &list);

// Reads ISO 8601 date-time text the forgiving way web answers need: partial
// text gives a partial date (2015-03 is 1 March 2015 00:00 UTC), text with an
// offset or "Z" is read in that zone and text without one as UTC. nullopt
// only when the text does not start with a year (or names a date no calendar
// can hold). When timeZone is given it receives the text's zone, or UTC when
// the text named none. Out-of-range fields roll over (month 13 is January of
// the next year). The calendar is Gregorian unless another is given.
std::optional<QDateTime> dateWithISO8601StringWithTimeZone(const QString &text,
                                                           QTimeZone *timeZone = nullptr,
                                                           const QCalendar &calendar = QCalendar());

// The scanner behind the reader: the fields found before the first step that
// fails; nullopt when the text does not start with an integer year. Offsets
// beyond +-14 hours, which no time zone can carry, are treated as no zone.
std::optional<DateComponents> dateComponentsForString(const QString &text);

// "yyyy-MM-ddTHH:mm:ss" followed by "Z" for a zero offset, "+HH:MM" or
// "-HH:MM" for another offset and nothing when there is no zone. Absent
// fields are written as 1 for month and day and 0 otherwise.
QString stringForDateComponents(const DateComponents &components);

} // namespace StringGlobal
