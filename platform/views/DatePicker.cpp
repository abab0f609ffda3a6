/*
 * Turns a date into wheel rows and back. The wheels hold the only copy of the chosen date:
 * showDate() writes it as rows, date() reads it from them, and the setters and didSelectRow() run
 * it through clamped() in between. The picker is its wheels' data source and delegate, so they ask
 * it for counts, widths and titles and report a selection to it. Rows count from 0: 15 March 2024
 * is rows 2, 14 and 124.
 */
#include "platform/views/DatePicker.h"

#include <QLocale>
#include <QResizeEvent>

#include <algorithm>

namespace platform::ui {

namespace {

// Month names are the picker's own texts, the same on every device.
QString monthTitle(int month, bool shortName)
{
    static const QLocale english(QLocale::English, QLocale::UnitedStates);
    return english.monthName(month, shortName ? QLocale::ShortFormat : QLocale::LongFormat);
}

} // namespace

DatePicker::DatePicker(QWidget *parent)
    : QWidget(parent)
    , m_wheels(new PickerView(this))
{
    m_wheels->setTextColor(Qt::black);
    m_wheels->setDataSource(this);
    m_wheels->setDelegate(this);
    showDate(QDateTime(QDate(2000, 1, 1), QTime(0, 0)), false);
}

DatePicker::~DatePicker()
{
    // The wheels are a child widget, deleted by QWidget's destructor once this class's part is
    // gone; cut loose here, they cannot call back into it.
    m_wheels->setDataSource(nullptr);
    m_wheels->setDelegate(nullptr);
}

void DatePicker::setDatePickerMode(Mode mode)
{
    if (mode == m_mode)
        return;
    // Read before m_mode changes, because date() takes the hour and minute only in the
    // date-and-time mode. Going to the date mode and back therefore ends at midnight.
    const QDateTime kept = date();
    m_mode = mode;
    m_wheels->reloadAllComponents();
    // New widths for the new wheels.
    m_wheels->resize(m_wheels->size() + QSize(1, 0));
    // Qt ignores a resize to the size a widget already has; the extra pixel above makes this one a
    // real change.
    m_wheels->resize(size());
    showDate(clamped(kept), false);
}

QDateTime DatePicker::date() const
{
    // A negative row (nothing selected) counts as the wheel's first row, here and below.
    const int year = kFirstYear + std::max(0, m_wheels->selectedRowInComponent(Year));
    const int month = 1 + std::max(0, m_wheels->selectedRowInComponent(Month));
    const int day = 1 + std::max(0, m_wheels->selectedRowInComponent(Day));
    const QDate firstOfMonth(year, month, 1);
    // The day wheel has 31 rows whatever the month, so the day is cut to the month's length: 31
    // February 2023 on the wheels reads as 28 February.
    const QDate chosen(year, month, std::min(day, firstOfMonth.daysInMonth()));
    QTime time(0, 0);
    if (m_mode == Mode::DateAndTime)
        time = QTime(std::max(0, m_wheels->selectedRowInComponent(Hour)),
                     std::max(0, m_wheels->selectedRowInComponent(Minute)));
    return QDateTime(chosen, time);
}

void DatePicker::setDate(const QDateTime &date, bool animated)
{
    if (date.isValid())
        showDate(clamped(date), animated);
}

void DatePicker::setMaximumDate(const std::optional<QDateTime> &maximum)
{
    // An invalid maximum counts as none.
    m_maximumDate = maximum && maximum->isValid() ? maximum : std::nullopt;
    const QDateTime shown = date();
    if (clamped(shown) != shown)
        showDate(clamped(shown), false);
}

void DatePicker::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_wheels->setGeometry(rect());
}

int DatePicker::numberOfComponentsInPickerView(PickerView &)
{
    // Hour and Minute stand last in Component, so the date mode leaves them out by the count
    // alone.
    return m_mode == Mode::Date ? 3 : 5;
}

int DatePicker::numberOfRowsInComponent(PickerView &, int component)
{
    switch (component) {
    case Month: return 12;
    case Day: return 31;
    case Year: return kLastYear - kFirstYear + 1;
    case Hour: return 24;
    case Minute: return 60;
    }
    return 0;
}

double DatePicker::widthForComponent(PickerView &, int component)
{
    // The month name gets the room it needs; the others share the rest.
    if (component == Month)
        return m_mode == Mode::Date ? width() * 0.45 : width() * 0.24;
    return 0;
}

QString DatePicker::titleForRow(PickerView &, int row, int component)
{
    switch (component) {
    // The short name goes with the narrower month column of the date-and-time mode.
    case Month: return monthTitle(row + 1, m_mode == Mode::DateAndTime);
    case Day: return QString::number(row + 1);
    case Year: return QString::number(kFirstYear + row);
    case Hour:
    case Minute: return QStringLiteral("%1").arg(row, 2, 10, QLatin1Char('0'));
    }
    return {};
}

void DatePicker::didSelectRow(PickerView &, int, int)
{
    // A day past the month's end and a date past the maximum glide back, as
    // the phone's wheels do.
    const QDateTime chosen = date();
    const QDateTime allowed = clamped(chosen);
    // date() has already cut the day, so comparing dates alone would miss this: with 31 April on
    // the wheels it answers 30, and 31 != 30 sends the day wheel back.
    const bool dayBeyondMonth = m_wheels->selectedRowInComponent(Day) + 1 != chosen.date().day();
    if (allowed != chosen || dayBeyondMonth)
        showDate(allowed, true);
    emit valueChanged();
}

void DatePicker::showDate(const QDateTime &date, bool animated)
{
    const QDate d = date.date();
    // A year off the wheel is held at its end while month and day stay: 5 March 2150 shows as 5
    // March 2100.
    const int year = std::clamp(d.year(), kFirstYear, kLastYear);
    m_wheels->selectRow(d.month() - 1, Month, animated);
    m_wheels->selectRow(d.day() - 1, Day, animated);
    m_wheels->selectRow(year - kFirstYear, Year, animated);
    if (m_mode == Mode::DateAndTime) {
        m_wheels->selectRow(date.time().hour(), Hour, animated);
        m_wheels->selectRow(date.time().minute(), Minute, animated);
    }
}

QDateTime DatePicker::clamped(const QDateTime &date) const
{
    QDateTime result = date;
    if (m_mode == Mode::Date)
        result = QDateTime(date.date(), QTime(0, 0));
    else
        result = QDateTime(date.date(), QTime(date.time().hour(), date.time().minute()));
    // The date has lost its seconds by now and the maximum loses them below, so the result is one
    // the wheels can show. With a maximum of 10:30:45, 10:30:50 becomes 10:30:00 and passes, while
    // 10:31 is brought back to 10:30:00.
    if (m_maximumDate && result > *m_maximumDate) {
        result = *m_maximumDate;
        if (m_mode == Mode::Date)
            result = QDateTime(result.date(), QTime(0, 0));
        else
            result = QDateTime(result.date(), QTime(result.time().hour(), result.time().minute()));
    }
    return result;
}

} // namespace platform::ui
