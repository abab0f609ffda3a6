#pragma once

#include "platform/views/PickerView.h"

#include <QDateTime>
#include <QWidget>

#include <optional>

namespace platform::ui {

// A date (or date and time) chosen on picker wheels: month, day and year,
// plus hour and minute in the date-and-time mode. Dates are in the device's
// time zone. A maximum date holds the wheels back: a turn past it glides
// back to it, and setDate() clamps to it. valueChanged() reports the user's
// turns only. Main thread only.
class DatePicker : public QWidget, private PickerViewDataSource, private PickerViewDelegate
{
    Q_OBJECT

public:
    enum class Mode { Date, DateAndTime };
    static constexpr int kFirstYear = 1900;
    static constexpr int kLastYear = 2100;

    explicit DatePicker(QWidget *parent = nullptr);
    ~DatePicker() override;

    Mode datePickerMode() const { return m_mode; }
    void setDatePickerMode(Mode mode);

    // The chosen date; seconds are always zero, and the time is midnight in
    // the date mode.
    QDateTime date() const;
    void setDate(const QDateTime &date, bool animated = false);

    std::optional<QDateTime> maximumDate() const { return m_maximumDate; }
    // Moves the wheels back when they show a later date.
    void setMaximumDate(const std::optional<QDateTime> &maximum);

    PickerView *wheels() const { return m_wheels; }

signals:
    void valueChanged();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    enum Component { Month, Day, Year, Hour, Minute };

    int numberOfComponentsInPickerView(PickerView &) override;
    int numberOfRowsInComponent(PickerView &, int component) override;
    double widthForComponent(PickerView &, int component) override;
    QString titleForRow(PickerView &, int row, int component) override;
    void didSelectRow(PickerView &, int row, int component) override;

    void showDate(const QDateTime &date, bool animated);
    QDateTime clamped(const QDateTime &date) const;

    PickerView *m_wheels = nullptr;
    Mode m_mode = Mode::Date;
    std::optional<QDateTime> m_maximumDate;
};

} // namespace platform::ui
