#pragma once

#include <QDateTime>
#include <QString>

#include <optional>
#include <utility>

// Dates as form fields hold them. The texts are always written and read in
// en_US_POSIX with Western digits and the Gregorian calendar, so the date
// check and the profile save understand them whatever the device's locale.
namespace FormDates {

inline constexpr const char *kDateFormat = "MM/dd/yyyy";
inline constexpr const char *kDateTimeFormat = "MM/dd/yyyy HH:mm";
inline constexpr const char *kYearFormat = "yyyy";

// The Gregorian year and month (1-12) of the platform clock's now in the
// device's time zone.
std::pair<int, int> currentYearMonth();

// The date in the device's zone in one of the formats above; empty for an
// invalid date.
QString textFromDate(const QDateTime &date, const char *format);
// nullopt when the text does not match the format.
std::optional<QDateTime> dateFromText(const QString &text, const char *format);

} // namespace FormDates
