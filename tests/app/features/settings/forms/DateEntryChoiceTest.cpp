// What the date panel starts on and hands back: month and year rows from the
// field's text, the defaults of an empty or too short text, and the latest
// date a plain date field offers.
#include "app/features/settings/forms/DateEntryChoice.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

using DateEntryChoice::Mode;

struct MonthYearCase
{
    std::string name;
    QString text;
    // No value means that the text gives this wheel no row to select.
    std::optional<int> monthRow;
    std::optional<int> yearRow;
};

class MonthYearRows : public ::testing::TestWithParam<MonthYearCase> {};

// The year list made for 2026 starts at 2023, so a year's row is the year minus 2023, and a
// month's row is the month minus 1. "1/2027" gives rows 0 and 4. The two wheels are judged apart:
// "13/2027" still selects the year. The last two arguments stand for today, June 2026, which gives
// rows 5 and 3.
TEST_P(MonthYearRows, SelectOnlyWhatTheWheelsHold)
{
    const QStringList years = DateEntryChoice::years(2026);
    const auto rows = DateEntryChoice::monthYearRows(GetParam().text, years, 2026, 6);
    EXPECT_EQ(rows.monthRow, GetParam().monthRow);
    EXPECT_EQ(rows.yearRow, GetParam().yearRow);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, MonthYearRows,
    ::testing::Values(MonthYearCase{"one_digit_month", "1/2027", 0, 4},
                      MonthYearCase{"two_digit_month_blanks", " 12/2023 ", 11, 0},
                      MonthYearCase{"month_13_keeps_the_month_wheel", "13/2027", std::nullopt, 4},
                      MonthYearCase{"month_0_keeps_the_month_wheel", "0/2027", std::nullopt, 4},
                      MonthYearCase{"year_outside_the_list", "3/2040", 2, std::nullopt},
                      MonthYearCase{"three_parts_select_nothing", "1/1/2027", std::nullopt, std::nullopt},
                      MonthYearCase{"no_slash_selects_nothing", "012027", std::nullopt, std::nullopt},
                      MonthYearCase{"one_character_is_today", "5", 5, 3},
                      MonthYearCase{"empty_is_today", "", 5, 3}),
    [](const auto &info) { return info.param.name; });

TEST(MonthYearText, WritesTheMonthInTwoDigits)
{
    const QStringList years = DateEntryChoice::years(2026);
    // From three years back to twelve ahead, both ends included: 2023 to 2038 is 16 entries.
    ASSERT_EQ(years.size(), 16);
    EXPECT_EQ(years.first(), QStringLiteral("2023"));
    EXPECT_EQ(years.last(), QStringLiteral("2038"));
    // The one-digit month goes in as row 0 and comes back as "01", so the text is normalised on
    // the way through.
    const auto rows = DateEntryChoice::monthYearRows(QStringLiteral("1/2027"), years, 2026, 6);
    EXPECT_EQ(DateEntryChoice::monthYearText(*rows.monthRow, years.at(*rows.yearRow)),
              QStringLiteral("01/2027"));
    EXPECT_EQ(DateEntryChoice::months().at(11), QStringLiteral("12 - December"));
}

class StartingDate : public ::testing::Test
{
protected:
    // A fixed moment keeps the expected dates independent of the day the tests run.
    const QDateTime now{QDate(2026, 6, 15), QTime(12, 0), QTimeZone::systemTimeZone()};
};

TEST_F(StartingDate, ShortOrUnreadableTextsStartAtTheModesDefault)
{
    // Not a whole number of days: it is 10,957 days, 6 hours and 23 minutes, so the time of day
    // moves too. The comparisons below are exact to the second.
    const QDateTime thirtyYearsBack = now.addSecs(-946'707'780);
    const QDateTime twoWeeksAhead = now.addSecs(14 * 24 * 3600);
    EXPECT_EQ(DateEntryChoice::startingDate(Mode::Date, QStringLiteral("7"), now), thirtyYearsBack);
    EXPECT_EQ(DateEntryChoice::startingDate(Mode::Date, QString(), now), thirtyYearsBack);
    // Long enough to be read, but there is no month 31, so the default is used instead of an
    // invalid date.
    EXPECT_EQ(DateEntryChoice::startingDate(Mode::Date, QStringLiteral("31/31/2000"), now),
              thirtyYearsBack);
    EXPECT_EQ(DateEntryChoice::startingDate(Mode::DateAndTime, QString(), now), twoWeeksAhead);
    EXPECT_EQ(DateEntryChoice::startingDate(Mode::DateAndTime, QStringLiteral("7"), now), twoWeeksAhead);
}

TEST_F(StartingDate, ReadsTheFieldAndHandsTheSameTextBack)
{
    // The month comes first, so 03/07 is 7 March. The blanks around the text are dropped and do
    // not return in the text handed back.
    const QDateTime birthday = DateEntryChoice::startingDate(Mode::Date, QStringLiteral(" 03/07/1981 "), now);
    EXPECT_EQ(birthday.date(), QDate(1981, 3, 7));
    EXPECT_EQ(DateEntryChoice::dateText(Mode::Date, birthday), QStringLiteral("03/07/1981"));
    const QDateTime race = DateEntryChoice::startingDate(Mode::DateAndTime, QStringLiteral("07/04/2026 08:30"), now);
    EXPECT_EQ(DateEntryChoice::dateText(Mode::DateAndTime, race), QStringLiteral("07/04/2026 08:30"));
}

TEST_F(StartingDate, OnlyAPlainDateIsLimitedToToday)
{
    // The limit is the given moment itself, not the end of that day.
    EXPECT_EQ(DateEntryChoice::maximumDate(Mode::Date, now), now);
    EXPECT_FALSE(DateEntryChoice::maximumDate(Mode::DateAndTime, now).has_value());
    EXPECT_FALSE(DateEntryChoice::maximumDate(Mode::MonthYear, now).has_value());
}

} // namespace
