/*
 * Turns the picker's wheels with synthetic mouse wheel events, sets dates from code, and checks
 * the date reported and the rows shown. The fixture pairs one visible picker with a clock moved by
 * hand. A turn sends its event and then moves the clock on, so the expectations read the picker
 * after it has settled.
 */
#include "platform/views/DatePicker.h"

#include "platform/dispatch/ManualClock.h"

#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

using platform::ui::DatePicker;

class DatePickerTest : public ::testing::Test
{
protected:
    DatePickerTest()
    {
        picker.resize(320, 216);
        picker.show();
    }

    // One notch of the mouse wheel over a wheel: +1 moves one row on.
    void turn(int component, int rows)
    {
        // The point under the pointer picks the wheel, so the event is aimed at the middle of that
        // component.
        const QPoint at = picker.wheels()->rectForComponent(component).center();
        // Qt counts 120 units to a notch. All the rows go in one event: ten rows make a single
        // delta of -1200.
        QWheelEvent event(at, picker.wheels()->mapToGlobal(at), QPoint(), QPoint(0, -120 * rows),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(picker.wheels(), &event);
        clock.clock.advance(1.0); // let any glide back finish
    }

    // Declared before the picker, so it is in place first and outlives it.
    platform::ScopedManualClock clock;
    DatePicker picker;
};

TEST_F(DatePickerTest, DateModeShowsMonthDayYearAndDropsTheTime)
{
    picker.setDate(QDateTime(QDate(1981, 3, 7), QTime(13, 45)));
    EXPECT_EQ(picker.wheels()->numberOfComponents(), 3);
    EXPECT_EQ(picker.wheels()->titleForRow(picker.wheels()->selectedRowInComponent(0), 0), QStringLiteral("March"));
    EXPECT_EQ(picker.date(), QDateTime(QDate(1981, 3, 7), QTime(0, 0)));

    QSignalSpy changed(&picker, &DatePicker::valueChanged);
    // Component 2 is the year here; month and day stay as they were.
    turn(2, 1);
    EXPECT_EQ(picker.date(), QDateTime(QDate(1982, 3, 7), QTime(0, 0)));
    EXPECT_EQ(changed.count(), 1) << "a user's turn is reported; setDate is not";
}

TEST_F(DatePickerTest, DateAndTimeModeKeepsHourAndMinute)
{
    picker.setDatePickerMode(DatePicker::Mode::DateAndTime);
    picker.setDate(QDateTime(QDate(2027, 1, 2), QTime(9, 30, 59)));
    EXPECT_EQ(picker.wheels()->numberOfComponents(), 5);
    EXPECT_EQ(picker.date(), QDateTime(QDate(2027, 1, 2), QTime(9, 30)));
    // Component 4 is the minute: 30 goes to 32.
    turn(4, 2);
    EXPECT_EQ(picker.date(), QDateTime(QDate(2027, 1, 2), QTime(9, 32)));
}

TEST_F(DatePickerTest, NeverOffersADateAfterTheMaximumNorADayBeyondTheMonth)
{
    const QDateTime today(QDate(2026, 12, 15), QTime(8, 0));
    picker.setDate(QDateTime(QDate(2026, 12, 10), QTime(0, 0)));
    picker.setMaximumDate(today);
    turn(1, 10); // to the 20th
    EXPECT_EQ(picker.date(), QDateTime(QDate(2026, 12, 15), QTime(0, 0))) << "glides back to the maximum";
    picker.setDate(QDateTime(QDate(2030, 1, 1), QTime(0, 0)));
    EXPECT_EQ(picker.date().date(), today.date()) << "code is held back too";

    // This date lies well below the maximum still in force, so only the length of February can
    // move the day.
    picker.setDate(QDateTime(QDate(2023, 1, 31), QTime(0, 0)));
    turn(0, 1); // January 31 → February
    EXPECT_EQ(picker.date().date(), QDate(2023, 2, 28));
    // Rows count from 0, so the 28th is row 27.
    EXPECT_EQ(picker.wheels()->selectedRowInComponent(1), 27) << "the day wheel shows the 28th";
}

} // namespace
