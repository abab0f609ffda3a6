#pragma once

#include <QtGlobal>

#include <optional>

// Calendar fields of a date-time, each possibly absent, as the ISO 8601
// reader gathers them and the writer takes them.
struct DateComponents
{
    std::optional<qint64> year;
    std::optional<qint64> month;
    std::optional<qint64> day;
    std::optional<qint64> hour;
    std::optional<qint64> minute;
    std::optional<qint64> second;
    // Seconds east of UTC; absent when the text named no zone.
    std::optional<int> timeZoneOffset;

    friend bool operator==(const DateComponents &, const DateComponents &) = default;
};
