/*
 * Formats, compares and describes dates for display. Fixed patterns are written in US English,
 * while styled texts follow the user's locale; both end in DateFormatter. Relative phrases come
 * from two separate measures: timeAgo() and timeAgoSimple() divide elapsed time by fixed lengths,
 * while dateTimeAgo() and dateTimeUntilNow() count on the calendar in the device's time zone. The
 * present is read through platform::Clock, so the results follow whatever clock is current. An
 * invalid date gives an empty text.
 */
#include "app/base/foundation/DateHelper.h"

#include "platform/dispatch/Clock.h"

#include <QLocale>
#include <QTimeZone>

#include <unicode/datefmt.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>

#include <cmath>
#include <memory>

namespace DateHelper {

namespace {

const QString kEnglishUS = QStringLiteral("en_US");

// Unlisted numbers, 0 among them, fall to the month, day and time pattern, so no format number
// fails.
QString patternForFormat(qint32 format)
{
    switch (format) {
    case 1: return QStringLiteral("yyyy-MM-dd HH:mm");
    case 2: return QStringLiteral("yyyy-MM-dd HH:mm:ss");
    case 3: return QStringLiteral("yyyyMMdd");
    case 4: return QStringLiteral("yyyy-MM-dd");
    case 5: return QStringLiteral("MM/dd/yyyy");
    case 6: return QStringLiteral("M d");
    case 7: return QStringLiteral("MMM dd");
    case 8: return QStringLiteral("MMM dd yyyy");
    case 9: return QStringLiteral("dd MMM yyyy");
    case 10: return QStringLiteral("MMM dd, yyyy");
    case 11: return QStringLiteral("yyyy");
    case 12: return QStringLiteral("HH:mm");
    case 13: return QStringLiteral("EEEE, MMMM dd, yyyy");
    case 14: return QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.SSS'Z'");
    default: return QStringLiteral("MM-dd HH:mm");
    }
}

// The Z in this format's pattern is quoted and so plain text, which is true of the time only when
// the formatter is also set to UTC; dateStringWithFormat() pairs the two.
const qint32 kUtcFormat = 14;

// No zone is set here, so dates are written and read in the system's zone unless the caller sets
// one.
DateFormatter englishFormatter(const QString &pattern)
{
    DateFormatter formatter;
    formatter.setLocale(kEnglishUS);
    formatter.setDateFormat(pattern);
    return formatter;
}

// The user's locale as ICU names it; Qt's "C" locale is ICU's POSIX English.
QString userLocaleId()
{
    const QString name = QLocale().name();
    return name == QLatin1String("C") ? QStringLiteral("en_US_POSIX") : name;
}

icu::DateFormat::EStyle icuStyle(DateStyle style)
{
    switch (style) {
    case DateStyle::None: return icu::DateFormat::kNone;
    case DateStyle::Short: return icu::DateFormat::kShort;
    case DateStyle::Medium: return icu::DateFormat::kMedium;
    case DateStyle::Long: return icu::DateFormat::kLong;
    case DateStyle::Full: return icu::DateFormat::kFull;
    }
    return icu::DateFormat::kNone;
}

// The date in the given styles of the user's locale and the device's zone.
QString localisedText(const QDateTime &date, DateStyle dateStyle, DateStyle timeStyle)
{
    const QString localeId = userLocaleId();
    const icu::Locale locale(localeId.toUtf8().constData());
    std::unique_ptr<icu::DateFormat> styled(
        icu::DateFormat::createDateTimeInstance(icuStyle(dateStyle), icuStyle(timeStyle), locale));
    // The styled format serves just to obtain a pattern, which SimpleDateFormat can report. The
    // text itself is written by a DateFormatter with the same locale id, so names and field order
    // agree.
    auto *simple = dynamic_cast<icu::SimpleDateFormat *>(styled.get());
    if (!simple)
        return {};
    icu::UnicodeString pattern;
    simple->toPattern(pattern);
    DateFormatter formatter;
    formatter.setLocale(localeId);
    formatter.setDateFormat(QString(reinterpret_cast<const QChar *>(pattern.getBuffer()), pattern.length()));
    return formatter.stringFromDate(date);
}

QDateTime now()
{
    return platform::Clock::current().currentDateTime();
}

// Seconds between the date and now, whichever comes first.
double secondsFromNow(const QDateTime &date)
{
    // The sign is dropped, so timeAgo() describes a date five minutes ahead as "5 minutes ago".
    return std::abs(static_cast<double>(date.msecsTo(now()))) / 1000.0;
}

// Calendar components from one date to another in the device's time zone,
// each the remainder after the larger ones; all negative when `to` is earlier.
struct CalendarDifference
{
    qint64 years = 0, months = 0, weeks = 0, days = 0, hours = 0, minutes = 0, seconds = 0;
};

CalendarDifference calendarDifference(QDateTime from, QDateTime to)
{
    from = from.toLocalTime();
    to = to.toLocalTime();
    // Counting runs forward on swapped copies, and the signs are put back at the end.
    const bool backwards = to < from;
    if (backwards)
        std::swap(from, to);

    CalendarDifference d;
    // Each unit down to days is first guessed from the calendar fields and taken back by one if
    // that step would pass the end; the next unit counts from the cursor this leaves.
    d.years = to.date().year() - from.date().year();
    if (from.addYears(static_cast<int>(d.years)) > to)
        --d.years;
    QDateTime cursor = from.addYears(static_cast<int>(d.years));

    d.months = (to.date().year() * 12LL + to.date().month())
               - (cursor.date().year() * 12LL + cursor.date().month());
    // From 31 January 10:00 to 1 March 2023 09:00 the months differ by 2, but that step lands on
    // 31 March, so 1 is kept. The cursor becomes 28 February 10:00; one more day would pass 09:00,
    // so 0 days and 23 hours remain.
    if (cursor.addMonths(static_cast<int>(d.months)) > to)
        --d.months;
    cursor = cursor.addMonths(static_cast<int>(d.months));

    qint64 days = cursor.date().daysTo(to.date());
    if (cursor.addDays(days) > to)
        --days;
    cursor = cursor.addDays(days);
    // The days left after the months are split: 17 days become 2 weeks and 3 days.
    d.weeks = days / 7;
    d.days = days % 7;

    const qint64 seconds = cursor.msecsTo(to) / 1000;
    d.hours = seconds / 3600;
    d.minutes = seconds % 3600 / 60;
    d.seconds = seconds % 60;

    if (backwards) {
        for (qint64 *part : {&d.years, &d.months, &d.weeks, &d.days, &d.hours, &d.minutes, &d.seconds})
            *part = -*part;
    }
    return d;
}

// Index of the week holding `date`, counting weeks that start on the user's
// first day of the week; consecutive weeks have consecutive indexes.
qint64 weekIndex(const QDate &date)
{
    // Julian day 0 is a Monday; shift so that the first weekday starts a week.
    const qint64 shifted = date.toJulianDay() - (QLocale().firstDayOfWeek() - Qt::Monday);
    // Integer division truncates toward zero, so negatives are moved by 6 to round down. With
    // weeks starting on Sunday, day 6, a Sunday, shifts to 0 and gives 0, while day 5 shifts to -1
    // and gives (-1 - 6) / 7 = -1.
    return shifted >= 0 ? shifted / 7 : (shifted - 6) / 7;
}

qint64 monthIndex(const QDate &date)
{
    // December 2023 gives 24288 and January 2024 gives 24289, so neighbouring months differ by 1
    // across a year's end too.
    return date.year() * 12LL + date.month();
}

QString countPhrase(qint64 count, const char *singular, const char *plural)
{
    // The singular is used as it stands, which allows "An hour ago"; the plural must hold %1 for
    // the number.
    return count == 1 ? QString::fromLatin1(singular) : QString::fromLatin1(plural).arg(count);
}

} // namespace

QString dateStringWithFormat(const QDateTime &date, qint32 format)
{
    DateFormatter formatter = englishFormatter(patternForFormat(format));
    if (format == kUtcFormat)
        formatter.setTimeZone(QTimeZone::utc());
    return formatter.stringFromDate(date);
}

QString dateStringWithFormatString(const QDateTime &date, const QString &pattern)
{
    return englishFormatter(pattern).stringFromDate(date);
}

QString weekday(const QDateTime &date)
{
    static const char *const names[] = {"Monday", "Tuesday", "Wednesday", "Thursday",
                                        "Friday", "Saturday", "Sunday"};
    if (!date.isValid())
        return {};
    // dayOfWeek() runs from 1 for Monday to 7 for Sunday, hence the shift by one. An invalid date
    // would give 0 and an index before the array, so the check above has to come first.
    return QString::fromLatin1(names[date.toLocalTime().date().dayOfWeek() - 1]);
}

bool isSameDateWithAnother(const QDateTime &date, const QDateTime &other)
{
    if (!date.isValid() || !other.isValid())
        return false;
    return date.toLocalTime().date() == other.toLocalTime().date();
}

QDateTime dateByIgnoreHour(const QDateTime &date)
{
    if (!date.isValid())
        return {};
    // The time is set to 10:00 local, not midnight, so two dates on the same local day become
    // equal.
    return QDateTime(date.toLocalTime().date(), QTime(10, 0));
}

int year(const QDateTime &date)
{
    return date.isValid() ? date.toLocalTime().date().year() : 0;
}

QString dateString(const QDateTime &date)
{
    if (!date.isValid())
        return {};
    return localisedText(date, DateStyle::Medium, DateStyle::None);
}

QString timeAgo(const QDateTime &date)
{
    if (!date.isValid())
        return {};
    // The bounds below are tested in rising order, first in seconds and then in minutes, and
    // counts are cut down, not rounded: 150 seconds is 2.5 minutes and reads "2 minutes ago".
    const double s = secondsFromNow(date);
    const double m = s / 60;
    const auto whole = [](double value) { return QString::number(static_cast<qint64>(value)); };

    if (s < 60)
        return QStringLiteral("Just now");
    if (s < 120)
        return QStringLiteral("1 minute ago");
    if (m < 60)
        return QStringLiteral("%1 minutes ago").arg(whole(m));
    if (m < 120)
        return QStringLiteral("1 hour ago");
    if (m < 1440)
        return QStringLiteral("%1 hours ago").arg(whole(m / 60));
    if (m < 2880)
        return QStringLiteral("1 day ago");
    if (m < 10080)
        return QStringLiteral("%1 days ago").arg(whole(m / 1440));
    if (m < 20160)
        return QStringLiteral("1 week ago");
    if (m < 44640)
        return QStringLiteral("%1 weeks ago").arg(whole(m / 10080));
    if (m < 87840)
        return QStringLiteral("1 month ago");
    // A month is divided as 30 days, but this branch starts at 61 days, so the smallest count is
    // 2. Just under the upper bound the count is 12, since 525959 / 43200 is about 12.17.
    if (m < 525960)
        return QStringLiteral("%1 months ago").arg(whole(m / 43200));
    if (m < 1052640)
        return QStringLiteral("1 year ago");
    // A year is divided as 365 days; at the lower bound 1052640 / 525600 is just over 2, so "1
    // years ago" cannot occur.
    return QStringLiteral("%1 years ago").arg(whole(m / 525600));
}

// Works like timeAgo() without its singular cases. Each lower bound is at least one whole unit, as
// with 44640 / 43200 = 1.03 for months, so only the seconds can show 0.
QString timeAgoSimple(const QDateTime &date)
{
    if (!date.isValid())
        return {};
    const double s = secondsFromNow(date);
    const double m = s / 60;
    const auto whole = [](double value, char unit) {
        return QString::number(static_cast<qint64>(value)) + QLatin1Char(unit);
    };

    if (s < 60)
        return whole(s, 's');
    if (m < 60)
        return whole(m, 'm');
    if (m < 1440)
        return whole(m / 60, 'h');
    if (m < 10080)
        return whole(m / 1440, 'd');
    if (m < 44640)
        return whole(m / 10080, 'w');
    if (m < 525960)
        return whole(m / 43200, 'm');
    return whole(m / 525600, 'y');
}

QString dateTimeAgo(const QDateTime &date)
{
    if (!date.isValid())
        return {};
    // The largest unit that is not zero decides and the rest is dropped: 1 month and 23 hours
    // reads "1 month ago". For a future date the parts are zero or negative, so no test below
    // matches and the answer is "Just now".
    const CalendarDifference d = calendarDifference(date, now());
    if (d.years >= 1)
        return countPhrase(d.years, "1 year ago", "%1 years ago");
    if (d.months >= 1)
        return countPhrase(d.months, "1 month ago", "%1 months ago");
    if (d.weeks >= 1)
        return countPhrase(d.weeks, "1 week ago", "%1 weeks ago");
    if (d.days >= 1)
        return countPhrase(d.days, "1 day ago", "%1 days ago");
    if (d.hours >= 1)
        return countPhrase(d.hours, "An hour ago", "%1 hours ago");
    if (d.minutes >= 1)
        return countPhrase(d.minutes, "A minute ago", "%1 minutes ago");
    if (d.seconds >= 5)
        return QStringLiteral("%1 seconds ago").arg(d.seconds);
    return QStringLiteral("Just now");
}

QString dateTimeUntilNow(const QDateTime &date)
{
    if (!date.isValid())
        return {};
    const QDateTime current = now().toLocalTime();
    const QDateTime then = date.toLocalTime();
    // Whole hours, truncated toward zero: the future always counts as recent.
    if (then.msecsTo(current) / 3'600'000 < 6)
        return dateTimeAgo(date);

    const qint64 thenDay = then.date().toJulianDay();
    const qint64 today = current.date().toJulianDay();
    // At least six whole hours have passed by now: 13:00 seen at 19:30 is "This afternoon", while
    // 14:00 seen then was already answered with "5 hours ago".
    if (thenDay == today) {
        const int h1 = then.time().hour();
        const int h2 = current.time().hour();
        if (h1 < 12 && h2 > 12)
            return QStringLiteral("This morning");
        if (h1 >= 12 && h1 <= 17 && h2 >= 18)
            return QStringLiteral("This afternoon");
        return QStringLiteral("Today");
    }
    // Tested before the weeks, so that yesterday keeps its name when a new week began today.
    if (today == thenDay + 1)
        return QStringLiteral("Yesterday");

    // Weeks come before months, so a date in the current week reads "This week" even when the
    // month has changed since.
    const qint64 weeksApart = weekIndex(current.date()) - weekIndex(then.date());
    if (weeksApart == 0)
        return QStringLiteral("This week");
    if (weeksApart == 1)
        return QStringLiteral("Last week");

    const qint64 monthsApart = monthIndex(current.date()) - monthIndex(then.date());
    if (monthsApart == 0)
        return QStringLiteral("This month");
    if (monthsApart == 1)
        return QStringLiteral("Last month");

    const qint64 yearsApart = current.date().year() - then.date().year();
    if (yearsApart == 0)
        return QStringLiteral("This year");
    if (yearsApart == 1)
        return QStringLiteral("Last year");
    // Two or more calendar years apart can still be less in elapsed time: 15 December 2022 seen on
    // 10 January 2024 reads "1 year ago".
    return dateTimeAgo(date);
}

QString timeAgoWithLimit(const QDateTime &date, double limitSeconds)
{
    return timeAgoWithLimit(date, limitSeconds, DateStyle::Full, DateStyle::Full);
}

QString timeAgoWithLimit(const QDateTime &date, double limitSeconds, DateStyle dateStyle,
                         DateStyle timeStyle)
{
    if (!date.isValid())
        return {};
    // The limit is inclusive and covers both directions, so a date in the near future also takes
    // the relative form.
    if (secondsFromNow(date) <= limitSeconds)
        return timeAgo(date);
    return localisedText(date, dateStyle, timeStyle);
}

QString timeAgoWithLimit(const QDateTime &date, double limitSeconds, const DateFormatter &formatter)
{
    if (!date.isValid())
        return {};
    if (secondsFromNow(date) <= limitSeconds)
        return timeAgo(date);
    // Locale, zone and pattern are the caller's here; a formatter without a pattern gives an empty
    // text.
    return formatter.stringFromDate(date);
}

QString getLocaleFormatUnderscoresWithValue(double value)
{
    // uiLanguages() names the language first ("ru-RU", "ru-Cyrl-RU" or "ru").
    const QString first = QLocale().uiLanguages().value(0);
    if (first.section(QLatin1Char('-'), 0, 0).section(QLatin1Char('_'), 0, 0) != QLatin1String("ru"))
        return {};
    // Remainders of the whole part, kept in floating point so that no value
    // (huge, negative or not a number) can overflow a conversion; negative
    // numbers and NaN match no form.
    const double n = std::trunc(value);
    const double d = std::fmod(n, 10);
    const double t = std::fmod(n, 100);
    // Russian has one form for numbers ending in 1 except 11, and another for endings 2 to 4
    // except 12 to 14. So 21 gives two underscores, 3 gives one, and 11 and 13 give none; 1.9 was
    // cut to 1 and gives two.
    if (d == 1 && t != 11)
        return QStringLiteral("__");
    if (d >= 2 && d <= 4 && (t < 12 || t > 14))
        return QStringLiteral("_");
    return {};
}

qint64 curTimeSince1970()
{
    // Rounds up to a whole millisecond: 1.0001 seconds becomes 1001.
    return static_cast<qint64>(std::ceil(platform::Clock::current().now() * 1000.0));
}

std::optional<QDateTime> dateFromDateString(const QString &text, const QString &pattern)
{
    return englishFormatter(pattern).dateFromString(text);
}

std::optional<QString> formatDateString(const QString &text, const QString &fromPattern,
                                        const QString &toPattern)
{
    DateFormatter formatter = englishFormatter(fromPattern);
    const std::optional<QDateTime> date = formatter.dateFromString(text);
    if (!date)
        return std::nullopt;
    // One formatter serves both steps, so the zone stays the same and "2024-03-05" read as
    // yyyy-MM-dd is written as "03/05/2024" with MM/dd/yyyy, with no shift of day. An empty target
    // pattern gives an empty string, not nullopt.
    formatter.setDateFormat(toPattern);
    return formatter.stringFromDate(*date);
}

} // namespace DateHelper
