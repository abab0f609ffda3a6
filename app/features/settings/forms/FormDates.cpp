/*
 * Converts dates to text and back with a formatter built for each call and fixed to one locale,
 * and reads the current year and month from the platform clock.
 */
#include "app/features/settings/forms/FormDates.h"

#include "app/base/foundation/DateFormatter.h"
#include "platform/dispatch/Clock.h"

#include <QCalendar>

namespace FormDates {

namespace {

DateFormatter posixFormatter(const char *format)
{
    DateFormatter formatter;
    formatter.setLocale(QStringLiteral("en_US_POSIX"));
    formatter.setDateFormat(QString::fromLatin1(format));
    return formatter;
}

} // namespace

std::pair<int, int> currentYearMonth()
{
    // The zone is applied before the date is taken: 04:30 UTC on 1 February is still 31 January
    // five hours to the west.
    const QDate today = platform::Clock::current().currentDateTime().toLocalTime().date();
    const QCalendar::YearMonthDay parts = QCalendar(QCalendar::System::Gregorian).partsFromDate(today);
    return {parts.year, parts.month};
}

QString textFromDate(const QDateTime &date, const char *format)
{
    return posixFormatter(format).stringFromDate(date);
}

std::optional<QDateTime> dateFromText(const QString &text, const char *format)
{
    return posixFormatter(format).dateFromString(text);
}

} // namespace FormDates
