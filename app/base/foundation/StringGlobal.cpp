/*
 * Reads ISO 8601 style text into a moment in UTC and writes date fields back as text, beside a few
 * small string tests. Reading has two stages: a scanner walks the text from left to right and
 * collects fields until a step fails, then the date reader rolls those fields into a date-time.
 * Absent fields stay unset after the first stage and get their defaults only in the second, or
 * when they are written out.
 */
#include "app/base/foundation/StringGlobal.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace StringGlobal {

namespace {

// A cursor over the text that skips nothing by itself; each scan either
// consumes what it matched or leaves the position where it was.
class Scanner
{
public:
    explicit Scanner(const QString &text)
        : m_text(text)
    {
    }

    qsizetype location() const { return m_location; }
    void setLocation(qsizetype location) { m_location = location; }

    bool scanCharacter(QChar character)
    {
        if (m_location < m_text.size() && m_text.at(m_location) == character) {
            ++m_location;
            return true;
        }
        return false;
    }

    // One or more characters from set; the scanned text goes to *scanned.
    bool scanCharactersFromSet(QStringView set, QString *scanned = nullptr)
    {
        const qsizetype start = m_location;
        while (m_location < m_text.size() && set.contains(m_text.at(m_location)))
            ++m_location;
        if (scanned)
            *scanned = m_text.mid(start, m_location - start);
        return m_location > start;
    }

    // Moves to the next character from set, or to the end when there is none.
    void scanUpToCharactersFromSet(QStringView set)
    {
        while (m_location < m_text.size() && !set.contains(m_text.at(m_location)))
            ++m_location;
    }

    // An optional "+" or "-" and at least one ASCII digit; values beyond the
    // 64-bit range saturate.
    std::optional<qint64> scanInteger()
    {
        // Works on a local position and moves the cursor only after at least one digit, so a lone
        // sign stays unconsumed.
        qsizetype position = m_location;
        bool negative = false;
        if (position < m_text.size() && (m_text.at(position) == u'+' || m_text.at(position) == u'-')) {
            negative = m_text.at(position) == u'-';
            ++position;
        }
        const qsizetype digitsStart = position;
        qint64 value = 0;
        bool saturated = false;
        while (position < m_text.size() && m_text.at(position) >= u'0' && m_text.at(position) <= u'9') {
            const int digit = m_text.at(position).unicode() - u'0';
            // Digits of a negative number are subtracted as they come, so the smallest 64-bit
            // value is reached without overflow. Once saturated, the loop runs on only to pass the
            // remaining digits, which leaves the cursor behind the whole number.
            if (!saturated && (__builtin_mul_overflow(value, 10, &value)
                               || __builtin_add_overflow(value, negative ? -digit : digit, &value))) {
                saturated = true;
                value = negative ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
            }
            ++position;
        }
        if (position == digitsStart)
            return std::nullopt;
        m_location = position;
        return value;
    }

private:
    // A reference, not a copy: the string must outlive the scanner.
    const QString &m_text;
    qsizetype m_location = 0;
};

// Offsets a time zone can carry.
constexpr qint64 kMaxZoneOffset = 14 * 3600;

// Adds hours and minutes first and applies the sign to the sum, so both count in the same
// direction: 5 and 30 with a minus give -19800 seconds, not -16200. Overflow gives nullopt too.
std::optional<int> zoneOffset(qint64 hours, qint64 minutes, bool negative)
{
    qint64 hourSeconds = 0;
    qint64 minuteSeconds = 0;
    qint64 offset = 0;
    if (__builtin_mul_overflow(hours, qint64(3600), &hourSeconds)
        || __builtin_mul_overflow(minutes, qint64(60), &minuteSeconds)
        || __builtin_add_overflow(hourSeconds, minuteSeconds, &offset))
        return std::nullopt;
    if (offset < -kMaxZoneOffset || offset > kMaxZoneOffset)
        return std::nullopt;
    return static_cast<int>(negative ? -offset : offset);
}

// Refuses a value outside int rather than truncating it; QDate takes its years and months as int.
std::optional<int> toInt(qint64 value)
{
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(value);
}

} // namespace

QString trim(const QString &text)
{
    return text.trimmed();
}

bool isEqualCaseInsensitiveToString(const QString &text, const QString &other)
{
    return QString::compare(text, other, Qt::CaseInsensitive) == 0;
}

bool containsCaseInsensitiveString(const QString &needle, const QStringList &list)
{
    // Every string contains the empty string, so without this check any non-empty list would
    // match.
    if (needle.isEmpty())
        return false;
    return std::any_of(list.cbegin(), list.cend(), [&needle](const QString &element) {
        return element.contains(needle, Qt::CaseInsensitive);
    });
}

// Each early return hands back the fields read so far: "2015-03" gives year and month and leaves
// the rest unset. A zone is looked for only once hour and minute have been read.
std::optional<DateComponents> dateComponentsForString(const QString &text)
{
    Scanner scanner(text);
    DateComponents components;

    const auto year = scanner.scanInteger();
    if (!year)
        return std::nullopt;
    components.year = year;

    // The dash has to be consumed as a separator first; scanInteger() would otherwise take it as a
    // minus and read "-03" as -3.
    if (!scanner.scanCharacter(u'-'))
        return components;
    components.month = scanner.scanInteger();
    if (!components.month)
        return components;
    if (!scanner.scanCharacter(u'-'))
        return components;
    components.day = scanner.scanInteger();
    if (!components.day)
        return components;

    if (!scanner.scanCharactersFromSet(u"T "))
        return components;
    components.hour = scanner.scanInteger();
    if (!components.hour)
        return components;
    if (!scanner.scanCharacter(u':'))
        return components;
    components.minute = scanner.scanInteger();
    if (!components.minute)
        return components;

    // Seconds are optional, but ":" promises them.
    if (scanner.scanCharacter(u':')) {
        components.second = scanner.scanInteger();
        if (!components.second)
            return components;
    }

    // The zone: fractions of a second and anything else up to "Z" or the
    // offset's sign are passed over.
    const qsizetype afterTime = scanner.location();
    scanner.scanUpToCharactersFromSet(u"Z");
    if (scanner.scanCharacter(u'Z')) {
        components.timeZoneOffset = 0;
        return components;
    }
    // The search for "Z" ran to the end of the text, so the cursor must go back before a sign is
    // looked for.
    scanner.setLocation(afterTime);
    scanner.scanUpToCharactersFromSet(u"+-");
    QString sign;
    // The sign is kept apart from the number, because "-00:30" starts with an integer 0 that could
    // not carry it.
    if (!scanner.scanCharactersFromSet(u"+-", &sign))
        return components;

    const auto number = scanner.scanInteger();
    if (!number)
        return components;
    qint64 hours = *number;
    qint64 minutes = 0;
    if (scanner.scanCharacter(u':')) {
        if (const auto scanned = scanner.scanInteger())
            minutes = *scanned;
    } else if (hours < 15) {
        // "+05" and the like; a further number is rare.
        if (const auto scanned = scanner.scanInteger())
            minutes = *scanned;
    } else {
        // The compact form "+0530". Below 15 the number is taken as hours,
        // so "+0014" means 14 hours: the old reader did so and texts rely on it.
        minutes = hours % 100;
        // For "+0530" the number 530 gives minutes 30 and hours 5. The minutes have to be taken
        // first, since this line overwrites the number.
        hours = hours / 100;
    }
    components.timeZoneOffset = zoneOffset(hours, minutes, sign == QStringLiteral("-"));
    return components;
}

std::optional<QDateTime> dateWithISO8601StringWithTimeZone(const QString &text, QTimeZone *timeZone,
                                                           const QCalendar &calendar)
{
    const auto components = dateComponentsForString(text);
    if (!components)
        return std::nullopt;

    const QTimeZone zone = components->timeZoneOffset ? QTimeZone(*components->timeZoneOffset)
                                                      : QTimeZone::utc();
    // Written before the range checks below, so the caller's zone may be set even when the result
    // is nullopt.
    if (timeZone)
        *timeZone = zone;

    // Fields roll over as a lenient calendar rolls them: start from 1 January
    // of the year and add the months, days and seconds. The year before 1 is
    // year 0 in ISO 8601 but -1 in QDate.
    const auto isoYear = toInt(*components->year);
    // Year 0 becomes -1 and year -1 becomes -2. The smallest int is excluded because subtracting 1
    // from it would overflow.
    const auto year = isoYear && *isoYear > std::numeric_limits<int>::min()
        ? std::optional<int>(*isoYear <= 0 ? *isoYear - 1 : *isoYear)
        : std::nullopt;
    const auto months = toInt(components->month.value_or(1) - 1);
    if (!year || !months)
        return std::nullopt;
    // Months are added while the day is still 1, so addMonths() never has to shorten the day to
    // fit a month. Surplus days then spill over: 30 February 2015 is 1 February plus 29 days, 2
    // March. Day 0 gives the last day of the month before.
    QDate date = QDate(*year, 1, 1, calendar).addMonths(*months, calendar);
    qint64 days = 0;
    if (__builtin_sub_overflow(components->day.value_or(1), qint64(1), &days))
        return std::nullopt;
    date = date.addDays(days);

    qint64 hourSeconds = 0;
    qint64 minuteSeconds = 0;
    qint64 seconds = 0;
    // The scanned fields can be as large as the 64-bit limits, so each product and sum is checked.
    if (__builtin_mul_overflow(components->hour.value_or(0), qint64(3600), &hourSeconds)
        || __builtin_mul_overflow(components->minute.value_or(0), qint64(60), &minuteSeconds)
        || __builtin_add_overflow(hourSeconds, minuteSeconds, &seconds)
        || __builtin_add_overflow(seconds, components->second.value_or(0), &seconds))
        return std::nullopt;

    if (!date.isValid())
        return std::nullopt;
    // The time is added to midnight as seconds because QTime holds no hour past 23: 24:00:00 is
    // 86400 seconds, midnight of the next day. The zone is UTC or a fixed offset, so no daylight
    // saving change can shift the sum.
    const QDateTime dateTime = QDateTime(date, QTime(0, 0), zone).addSecs(seconds);
    if (!dateTime.isValid())
        return std::nullopt;
    return dateTime.toUTC();
}

QString stringForDateComponents(const DateComponents &components)
{
    // The widths pad with zeros but never cut, and fields are written as they stand: month 13
    // stays 13 here.
    QString text = QString::asprintf("%04lld-%02lld-%02lldT%02lld:%02lld:%02lld",
                                     static_cast<long long>(components.year.value_or(0)),
                                     static_cast<long long>(components.month.value_or(1)),
                                     static_cast<long long>(components.day.value_or(1)),
                                     static_cast<long long>(components.hour.value_or(0)),
                                     static_cast<long long>(components.minute.value_or(0)),
                                     static_cast<long long>(components.second.value_or(0)));
    if (!components.timeZoneOffset)
        return text;
    const int offset = *components.timeZoneOffset;
    if (offset == 0)
        return text + QLatin1Char('Z');
    // The sign comes from the offset and the digits from its magnitude, since -1800 / 3600 is 0
    // and would lose the minus. 19800 gives "+05:30"; seconds short of a full minute are dropped.
    const long long magnitude = std::llabs(static_cast<long long>(offset));
    text += QString::asprintf("%c%02lld:%02lld", offset < 0 ? '-' : '+', magnitude / 3600,
                              (magnitude % 3600) / 60);
    return text;
}

} // namespace StringGlobal
