#pragma once

#include <QDateTime>

#include <memory>

// The Gregorian calendar the badge rules count in: the device's time zone
// and the week rules (first weekday, minimal days of the first week) of the
// user's locale, whatever calendar the locale itself uses. Week numbers
// follow the locale, not ISO 8601. Made once per rule run; not shared
// between threads.
class BadgeCalendar
{
public:
    struct Day
    {
        qint64 year = 0;        // calendar year
        qint64 month = 0;       // 1..12
        qint64 day = 0;         // day of month
        qint64 weekOfYear = 0;  // the locale's week number
        qint64 yearForWeek = 0; // the year that week belongs to
    };

    BadgeCalendar();
    ~BadgeCalendar();
    BadgeCalendar(const BadgeCalendar &) = delete;
    BadgeCalendar &operator=(const BadgeCalendar &) = delete;

    // A date the calendar cannot place reads as all zeros.
    Day dayOf(const QDateTime &date) const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
