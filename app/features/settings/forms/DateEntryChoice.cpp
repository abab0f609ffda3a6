/*
 * Translates between a field's text and the position of the date wheels, in both directions. The
 * current date and year are passed in rather than read from the clock, so the same arguments give
 * the same answer. Text that cannot be used never fails: it yields a default date or an absent
 * row.
 */
#include "app/features/settings/forms/DateEntryChoice.h"

#include "app/base/foundation/StringGlobal.h"
#include "app/features/settings/forms/FormDates.h"
#include "app/features/settings/forms/Validate.h"

namespace DateEntryChoice {

QStringList months()
{
    return {QStringLiteral("01 - January"), QStringLiteral("02 - February"),
            QStringLiteral("03 - March"),   QStringLiteral("04 - April"),
            QStringLiteral("05 - May"),     QStringLiteral("06 - June"),
            QStringLiteral("07 - July"),    QStringLiteral("08 - August"),
            QStringLiteral("09 - September"), QStringLiteral("10 - October"),
            QStringLiteral("11 - November"), QStringLiteral("12 - December")};
}

QStringList years(int currentYear)
{
    QStringList list;
    // For 2024 this gives 2021 to 2036, with the current year at row 3.
    for (int year = currentYear - 3; year <= currentYear + 12; ++year)
        list.append(QString::number(year));
    return list;
}

MonthYearRows monthYearRows(const QString &fieldText, const QStringList &years,
                            int currentYear, int currentMonth)
{
    const QString trimmed = StringGlobal::trim(fieldText);
    // A single character counts as an empty field.
    if (trimmed.size() < 2) {
        const qsizetype yearRow = years.indexOf(QString::number(currentYear));
        return {currentMonth - 1,
                yearRow >= 0 ? std::optional<int>(int(yearRow)) : std::nullopt};
    }
    const QStringList parts = trimmed.split(u'/');
    if (parts.size() != 2)
        return {};
    // The two rows are found independently. With the years 2021 to 2036, "03/2025" gives month row
    // 2 and year row 4, while "13/2025" gives only the year row.
    MonthYearRows rows;
    const qint64 month = Validate::integerValue(parts.at(0));
    // A month outside the wheel leaves it as it is, like an unknown year.
    if (month >= 1 && month <= 12)
        rows.monthRow = int(month - 1);
    // Compared as text, so a space inside the field, as in "03/ 2025", finds no year.
    const qsizetype yearRow = years.indexOf(parts.at(1));
    if (yearRow >= 0)
        rows.yearRow = int(yearRow);
    return rows;
}

QString monthYearText(int monthRow, const QString &yearTitle)
{
    // Month row 2 with "2025" gives "03/2025", which monthYearRows reads back to the same rows.
    return QStringLiteral("%1/%2").arg(monthRow + 1, 2, 10, QChar(u'0')).arg(yearTitle);
}

QDateTime startingDate(Mode mode, const QString &fieldText, const QDateTime &now)
{
    const QString trimmed = StringGlobal::trim(fieldText);
    if (mode == Mode::DateAndTime) {
        // A text that is long enough but cannot be read falls through to the default below, as an
        // empty one does.
        if (trimmed.size() >= 2) {
            if (auto date = FormDates::dateFromText(trimmed, FormDates::kDateTimeFormat))
                return *date;
        }
        return now.addSecs(kEmptyDateTimeOffsetSeconds);
    }
    // Every mode other than date and time comes here, MonthYear included.
    if (!trimmed.isEmpty()) {
        if (auto date = FormDates::dateFromText(trimmed, FormDates::kDateFormat))
            return *date;
    }
    return now.addSecs(kEmptyDateOffsetSeconds);
}

std::optional<QDateTime> maximumDate(Mode mode, const QDateTime &now)
{
    if (mode == Mode::Date)
        return now;
    return std::nullopt;
}

QString dateText(Mode mode, const QDateTime &date)
{
    return FormDates::textFromDate(date, mode == Mode::DateAndTime ? FormDates::kDateTimeFormat
                                                                   : FormDates::kDateFormat);
}

} // namespace DateEntryChoice
