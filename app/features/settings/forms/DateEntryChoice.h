#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

// What the date panel of a form field starts on and what text it hands back,
// apart from the wheels themselves. Texts are read and written with
// FormDates, so they are the same under every locale.
namespace DateEntryChoice {

enum class Mode { Date, DateAndTime, MonthYear };

// How far the date mode starts back when the field holds no date
// (about 30 years), and how far ahead the date-and-time mode starts (14 days).
inline constexpr qint64 kEmptyDateOffsetSeconds = -946'707'780;
inline constexpr qint64 kEmptyDateTimeOffsetSeconds = 1'209'600;

// "01 - January" … "12 - December".
QStringList months();
// Sixteen years, from three before the given year to twelve after, as "%d".
QStringList years(int currentYear);

// The rows the month and year wheel starts on; an absent row leaves that
// wheel where it is.
struct MonthYearRows
{
    std::optional<int> monthRow;
    std::optional<int> yearRow;
};

// A text of two characters or more (trimmed) split at "/" into exactly two
// parts selects that month (only 1-12) and that year (only one of the list);
// another number of parts selects nothing. A shorter text selects the current
// month and year.
MonthYearRows monthYearRows(const QString &fieldText, const QStringList &years,
                            int currentYear, int currentMonth);
// "%02d/<year>": the month row plus one in two digits, then the year title.
QString monthYearText(int monthRow, const QString &yearTitle);

// The date the date wheel starts on for the field's text, or the mode's
// default when the text is too short or cannot be read.
QDateTime startingDate(Mode mode, const QString &fieldText, const QDateTime &now);
// The latest date the wheel offers: now for a plain date (no birthday in the
// future), none otherwise.
std::optional<QDateTime> maximumDate(Mode mode, const QDateTime &now);
// The chosen date as the field stores it.
QString dateText(Mode mode, const QDateTime &date);

} // namespace DateEntryChoice
