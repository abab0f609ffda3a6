/*
 * Checks how dates are turned into phrases, numbered formats and locale texts, and how texts are
 * read back. The results depend on three process-wide settings: the clock, the time zone and the
 * default locale. Tests therefore pin the ones that matter with scoped objects, which have to stay
 * alive until the last expectation. Elapsed phrases depend on seconds alone, while calendar
 * phrases also depend on the local day and on the weekday that starts the week. Moments are built
 * with utc() when the zone must not matter, and with local() when the wall clock is meant.
 */
#include "app/base/foundation/DateHelper.h"

#include "platform/dispatch/ManualClock.h"

#include <QLocale>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <ctime>
#include <limits>

namespace {

// Switches the device's time zone for one test; Qt and ICU read it afresh.
class ScopedTimeZone
{
public:
    // The current TZ value is saved before it is overwritten, so the destructor can write it back.
    // tzset() is needed after each change because the C library keeps what it has already read
    // from the variable.
    explicit ScopedTimeZone(const QByteArray &zone) : m_previous(qgetenv("TZ"))
    {
        qputenv("TZ", zone);
        tzset();
    }
    ~ScopedTimeZone()
    {
        qputenv("TZ", m_previous);
        tzset();
    }

private:
    QByteArray m_previous;
};

// Leaving the scope sets the system locale, not the default that was there before. Use such scopes
// one after another; an outer one would not get its locale back after an inner one ends.
class ScopedLocale
{
public:
    explicit ScopedLocale(const QLocale &locale) { QLocale::setDefault(locale); }
    ~ScopedLocale() { QLocale::setDefault(QLocale::system()); }
};

QDateTime utc(int y, int mo, int d, int h = 0, int mi = 0, int s = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), QTimeZone::utc());
}

// Without a zone argument QDateTime takes the wall time of the device, so the same arguments mean
// different moments in different zones.
QDateTime local(int y, int mo, int d, int h = 0, int mi = 0, int s = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s));
}

// The manual clock counts in seconds since 1970 as a double, so dividing by 1000.0 keeps the
// milliseconds as a fraction.
double seconds(const QDateTime &date)
{
    return static_cast<double>(date.toMSecsSinceEpoch()) / 1000.0;
}

// Works for any case struct with a name member, which gives the test its readable suffix. Names
// within one suite must be unique and may contain only letters, digits and underscores.
template<typename Case>
std::string caseName(const testing::TestParamInfo<Case> &info)
{
    return info.param.name;
}

// --- Phrases by elapsed seconds ---------------------------------------------

struct ElapsedCase
{
    const char *name;
    double secondsAgo; // negative: in the future
    const char *timeAgo;
    const char *timeAgoSimple;
};

class ElapsedPhraseTest : public testing::TestWithParam<ElapsedCase>
{
};

TEST_P(ElapsedPhraseTest, PhraseOfTheDistanceFromNow)
{
    const ElapsedCase &c = GetParam();
    // Pinned before the date is worked out, because the date is derived from this clock and must
    // not drift from it.
    platform::ScopedManualClock clock(seconds(utc(2016, 3, 15, 12)));
    // Rows with whole seconds convert exactly. For 59.9 the cast may drop a fraction of a
    // millisecond, which is far too little to reach the 60 second edge.
    const QDateTime date = QDateTime::fromMSecsSinceEpoch(
        static_cast<qint64>((clock.clock.now() - c.secondsAgo) * 1000.0));

    EXPECT_EQ(DateHelper::timeAgo(date), QString::fromLatin1(c.timeAgo));
    EXPECT_EQ(DateHelper::timeAgoSimple(date), QString::fromLatin1(c.timeAgoSimple));
}

constexpr double kMinute = 60, kHour = 3600, kDay = 86400;

// The rows sit on the edges where the unit changes: 59.9 seconds is still "Just now", 60 is a
// minute, and 365 days are still 12 months while 366 make a year. Units are rounded down, so 119
// minutes is one hour. The short form uses "m" for minutes as well as months, so 60 seconds and 31
// days both give "1m". The sign is dropped: ten minutes ahead reads "10 minutes ago".
INSTANTIATE_TEST_SUITE_P(
    Boundaries, ElapsedPhraseTest,
    testing::Values(
        ElapsedCase{"Now", 0, "Just now", "0s"},
        ElapsedCase{"S59", 59.9, "Just now", "59s"},
        ElapsedCase{"S60", 60, "1 minute ago", "1m"},
        ElapsedCase{"S119", 119, "1 minute ago", "1m"},
        ElapsedCase{"S120", 120, "2 minutes ago", "2m"},
        ElapsedCase{"S3599", 3599, "59 minutes ago", "59m"},
        ElapsedCase{"M60", 60 * kMinute, "1 hour ago", "1h"},
        ElapsedCase{"M119", 119 * kMinute, "1 hour ago", "1h"},
        ElapsedCase{"M120", 120 * kMinute, "2 hours ago", "2h"},
        ElapsedCase{"H24", 24 * kHour, "1 day ago", "1d"},
        ElapsedCase{"H48", 48 * kHour, "2 days ago", "2d"},
        ElapsedCase{"D7", 7 * kDay, "1 week ago", "1w"},
        ElapsedCase{"D14", 14 * kDay, "2 weeks ago", "2w"},
        ElapsedCase{"D31", 31 * kDay, "1 month ago", "1m"},
        ElapsedCase{"D61", 61 * kDay, "2 months ago", "2m"},
        ElapsedCase{"D365", 365 * kDay, "12 months ago", "12m"},
        ElapsedCase{"D366", 366 * kDay, "1 year ago", "1y"},
        ElapsedCase{"D731", 731 * kDay, "2 years ago", "2y"},
        ElapsedCase{"TenMinutesAhead", -10 * kMinute, "10 minutes ago", "10m"}),
    caseName<ElapsedCase>);

// --- Calendar phrases ---------------------------------------------------------

struct CalendarCase
{
    const char *name;
    QDateTime date;
    // Each row carries its own current time, because the hour at which a date is looked at can
    // change the phrase.
    QDateTime now;
    const char *dateTimeAgo;
    // Within six hours this matches dateTimeAgo in the rows below; beyond that it names a part of
    // the calendar instead of an amount.
    const char *dateTimeUntilNow;
};

class CalendarPhraseTest : public testing::TestWithParam<CalendarCase>
{
};

TEST_P(CalendarPhraseTest, PhraseOfTheCalendarDistance)
{
    const CalendarCase &c = GetParam();
    // "This week" and "Last week" depend on the first weekday of the default locale, so it is
    // fixed here for all rows.
    const ScopedLocale weeksStartOnSunday(QLocale(QLocale::English, QLocale::UnitedStates));
    platform::ScopedManualClock clock(seconds(c.now));

    EXPECT_EQ(DateHelper::dateTimeAgo(c.date), QString::fromLatin1(c.dateTimeAgo));
    EXPECT_EQ(DateHelper::dateTimeUntilNow(c.date), QString::fromLatin1(c.dateTimeUntilNow));
}

// Tuesday 15 March 2016, 12:00, unless a case needs another hour.
const QDateTime kTuesdayNoon = local(2016, 3, 15, 12);

// The two phrases part ways once six hours have passed. Six hours after 07:00, at 13:30, gives
// "This morning", but 06:00 seen at 12:30 gives "Today". 20:00 the evening before is only 16 hours
// back and yet "Yesterday". From 31 January to 1 March is one month by count, but the calendar
// months are two apart, hence "This year" and not "Last month". Dates in the future stay "Just
// now", however far ahead they are.
INSTANTIATE_TEST_SUITE_P(
    Cases, CalendarPhraseTest,
    testing::Values(
        CalendarCase{"FourSeconds", kTuesdayNoon.addSecs(-4), kTuesdayNoon, "Just now", "Just now"},
        CalendarCase{"FiveSeconds", kTuesdayNoon.addSecs(-5), kTuesdayNoon, "5 seconds ago", "5 seconds ago"},
        CalendarCase{"OneMinute", kTuesdayNoon.addSecs(-61), kTuesdayNoon, "A minute ago", "A minute ago"},
        CalendarCase{"HourAndFiftyNine", kTuesdayNoon.addSecs(-(3600 + 59 * 60)), kTuesdayNoon, "An hour ago",
                     "An hour ago"},
        CalendarCase{"TenMinutesAhead", kTuesdayNoon.addSecs(600), kTuesdayNoon, "Just now", "Just now"},
        CalendarCase{"DaysAheadStayJustNow", kTuesdayNoon.addDays(3), kTuesdayNoon, "Just now", "Just now"},
        CalendarCase{"MorningSeenAfterOne", local(2016, 3, 15, 7), local(2016, 3, 15, 13, 30), "6 hours ago",
                     "This morning"},
        CalendarCase{"MorningSeenAtHalfPastTwelve", local(2016, 3, 15, 6), local(2016, 3, 15, 12, 30),
                     "6 hours ago", "Today"},
        CalendarCase{"AfternoonSeenInTheEvening", local(2016, 3, 15, 13), local(2016, 3, 15, 19), "6 hours ago",
                     "This afternoon"},
        CalendarCase{"UnderSixHours", local(2016, 3, 15, 9), local(2016, 3, 15, 14), "5 hours ago",
                     "5 hours ago"},
        CalendarCase{"Yesterday", local(2016, 3, 14, 20), kTuesdayNoon, "16 hours ago", "Yesterday"},
        CalendarCase{"SundayOfThisWeek", local(2016, 3, 13, 10), kTuesdayNoon, "2 days ago", "This week"},
        CalendarCase{"SaturdayBefore", local(2016, 3, 12, 10), kTuesdayNoon, "3 days ago", "Last week"},
        CalendarCase{"EarlierThisMonth", local(2016, 3, 1, 10), kTuesdayNoon, "2 weeks ago", "This month"},
        CalendarCase{"LastMonth", local(2016, 2, 10, 10), kTuesdayNoon, "1 month ago", "Last month"},
        CalendarCase{"MonthEndToMarch", local(2016, 1, 31, 10), local(2016, 3, 1, 12), "1 month ago",
                     "This year"},
        CalendarCase{"EarlierThisYear", local(2016, 1, 5, 10), kTuesdayNoon, "2 months ago", "This year"},
        CalendarCase{"LastYear", local(2015, 6, 1, 10), kTuesdayNoon, "9 months ago", "Last year"},
        CalendarCase{"YearsAgo", local(2013, 3, 1, 10), kTuesdayNoon, "3 years ago", "3 years ago"}),
    caseName<CalendarCase>);

TEST(DateHelperCalendar, WeeksStartOnTheUsersFirstWeekday)
{
    platform::ScopedManualClock clock(seconds(kTuesdayNoon));
    // Two days before the pinned Tuesday. The moment stays the same in both blocks, so only the
    // locale can change the answer.
    const QDateTime sunday = local(2016, 3, 13, 10);
    {
        const ScopedLocale locale(QLocale(QLocale::English, QLocale::UnitedStates));
        EXPECT_EQ(DateHelper::dateTimeUntilNow(sunday), QStringLiteral("This week"));
    }
    {
        // German weeks start on Monday, so this Sunday closes the week of 7 to 13 March and falls
        // into the previous one.
        const ScopedLocale locale(QLocale(QLocale::German, QLocale::Germany));
        EXPECT_EQ(DateHelper::dateTimeUntilNow(sunday), QStringLiteral("Last week"));
    }
}

TEST(DateHelperCalendar, CalendarDaysFollowTheDevicesZone)
{
    // 20:00 UTC on Saturday is already 05:00 on Sunday in Tokyo.
    const QDateTime evening = utc(2016, 1, 2, 20);
    // Midnight UTC is 09:00 on Sunday in Tokyo: the same day there as the evening above, but a
    // different day in UTC.
    const QDateTime nextMorning = utc(2016, 1, 3, 0);
    {
        // This block sets no zone and expects UTC answers, so the tests have to run in a process
        // whose zone is UTC.
        EXPECT_EQ(DateHelper::weekday(evening), QStringLiteral("Saturday"));
        EXPECT_FALSE(DateHelper::isSameDateWithAnother(evening, nextMorning));
        // The time of day is replaced by 10:00 in the local zone, not by midnight.
        EXPECT_EQ(DateHelper::dateByIgnoreHour(evening), utc(2016, 1, 2, 10));
        EXPECT_EQ(DateHelper::year(utc(2016, 12, 31, 20)), 2016);
    }
    {
        const ScopedTimeZone tokyo("Asia/Tokyo");
        EXPECT_EQ(DateHelper::weekday(evening), QStringLiteral("Sunday"));
        EXPECT_TRUE(DateHelper::isSameDateWithAnother(evening, nextMorning));
        // Sunday 10:00 in Tokyo, which is nine hours ahead, so 01:00 UTC.
        EXPECT_EQ(DateHelper::dateByIgnoreHour(evening), utc(2016, 1, 3, 1));
        // 20:00 UTC on New Year's Eve is already 05:00 on 1 January in Tokyo, so the year moves on
        // as well.
        EXPECT_EQ(DateHelper::year(utc(2016, 12, 31, 20)), 2017);
    }
    // An invalid date shares its day with no other, and below it gives an empty phrase instead of
    // "Just now".
    EXPECT_FALSE(DateHelper::isSameDateWithAnother(evening, QDateTime()));
    EXPECT_TRUE(DateHelper::timeAgo(QDateTime()).isEmpty());
}

// --- Numbered formats ---------------------------------------------------------

struct FormatCase
{
    const char *name;
    // Selects the pattern. Codes 1 to 14 have their own, and the rows 0, 15 and -1 show the shared
    // fallback.
    qint32 code;
    QByteArray zone;
    const char *expected;
};

class NumberedFormatTest : public testing::TestWithParam<FormatCase>
{
};

TEST_P(NumberedFormatTest, WritesTheMomentInEnglish)
{
    const FormatCase &c = GetParam();
    // The formatter works in the device's zone, so the zone is changed before the call is made.
    const ScopedTimeZone zone(c.zone);
    const ScopedLocale german(QLocale(QLocale::German, QLocale::Germany)); // must not matter
    // Saturday 2 January 2016, 10:00:00.000 UTC.
    EXPECT_EQ(DateHelper::dateStringWithFormat(utc(2016, 1, 2, 10), c.code), QString::fromLatin1(c.expected));
}

// Most codes write local time: 10:00 UTC is 15:30 in Kolkata and 05:00 in New York. Code 14 ends
// in a literal-looking Z and therefore has to stay in UTC whatever the zone is. Code 6 writes
// month and day without leading zeros. An unknown code is not an error; it gives month, day and
// time without the year.
INSTANTIATE_TEST_SUITE_P(
    Codes, NumberedFormatTest,
    testing::Values(FormatCase{"C1", 1, "UTC", "2016-01-02 10:00"},
                    FormatCase{"C2", 2, "UTC", "2016-01-02 10:00:00"},
                    FormatCase{"C3", 3, "UTC", "20160102"},
                    FormatCase{"C4", 4, "UTC", "2016-01-02"},
                    FormatCase{"C5", 5, "UTC", "01/02/2016"},
                    FormatCase{"C6", 6, "UTC", "1 2"},
                    FormatCase{"C7", 7, "UTC", "Jan 02"},
                    FormatCase{"C8", 8, "UTC", "Jan 02 2016"},
                    FormatCase{"C9", 9, "UTC", "02 Jan 2016"},
                    FormatCase{"C10", 10, "UTC", "Jan 02, 2016"},
                    FormatCase{"C11", 11, "UTC", "2016"},
                    FormatCase{"C12", 12, "UTC", "10:00"},
                    FormatCase{"C13", 13, "UTC", "Saturday, January 02, 2016"},
                    FormatCase{"C14", 14, "UTC", "2016-01-02T10:00:00.000Z"},
                    FormatCase{"Zero", 0, "UTC", "01-02 10:00"},
                    FormatCase{"C15", 15, "UTC", "01-02 10:00"},
                    FormatCase{"Negative", -1, "UTC", "01-02 10:00"},
                    FormatCase{"C1InKolkata", 1, "Asia/Kolkata", "2016-01-02 15:30"},
                    FormatCase{"C12InNewYork", 12, "America/New_York", "05:00"},
                    FormatCase{"C14StaysUtcInKolkata", 14, "Asia/Kolkata", "2016-01-02T10:00:00.000Z"},
                    FormatCase{"C14StaysUtcInNewYork", 14, "America/New_York", "2016-01-02T10:00:00.000Z"}),
    caseName<FormatCase>);

// --- Free patterns, locale texts and the rest -----------------------------------

TEST(DateHelperPatterns, ReadAndRewriteInEnglish)
{
    const ScopedTimeZone kolkata("Asia/Kolkata");
    // With German as the default, the English month and weekday names below can only come from a
    // fixed locale.
    const ScopedLocale german(QLocale(QLocale::German, QLocale::Germany));

    // The text is read as Kolkata wall time: 15:30 less 5 hours 30 minutes is 10:00 UTC.
    EXPECT_EQ(DateHelper::dateFromDateString(QStringLiteral("01/02/2016 15:30"), QStringLiteral("MM/dd/yyyy HH:mm")),
              utc(2016, 1, 2, 10));
    EXPECT_FALSE(DateHelper::dateFromDateString(QStringLiteral("2016-01-02"), QStringLiteral("MM/dd/yyyy")));
    // The text is read with the first pattern and written with the second, so both steps must use
    // the same zone or the day could shift.
    EXPECT_EQ(DateHelper::formatDateString(QStringLiteral("03/05/2024"), QStringLiteral("MM/dd/yyyy"),
                                           QStringLiteral("EEEE, MMMM dd, yyyy")),
              QStringLiteral("Tuesday, March 05, 2024"));
    // When the first step cannot read the text, the result is std::nullopt, not an empty string or
    // the input.
    EXPECT_EQ(DateHelper::formatDateString(QStringLiteral("March 5"), QStringLiteral("MM/dd/yyyy"),
                                           QStringLiteral("yyyy")),
              std::nullopt);
    EXPECT_EQ(DateHelper::dateStringWithFormatString(utc(2016, 1, 2, 10), QStringLiteral("EEE d MMM, HH:mm")),
              QStringLiteral("Sat 2 Jan, 15:30"));
}

TEST(DateHelperLocale, DateStringAndLimitTextFollowTheUsersLocale)
{
    platform::ScopedManualClock clock(seconds(utc(2016, 1, 2, 10)));
    // Exactly 86400 seconds before the pinned clock, which puts it right on the one-day limit used
    // below.
    const QDateTime dayBefore = utc(2016, 1, 1, 10);
    {
        const ScopedLocale english(QLocale(QLocale::English, QLocale::UnitedStates));
        EXPECT_EQ(DateHelper::dateString(dayBefore), QStringLiteral("Jan 1, 2016"));
        // The limit is inclusive: an age equal to it still gives the phrase, and a limit one
        // second shorter switches to the written date.
        EXPECT_EQ(DateHelper::timeAgoWithLimit(dayBefore, kDay), QStringLiteral("1 day ago"));
        // Only the beginning is compared, which leaves the time that follows open.
        EXPECT_TRUE(DateHelper::timeAgoWithLimit(dayBefore, kDay - 1)
                        .startsWith(QStringLiteral("Friday, January 1, 2016")));
        // With no time style the text consists of the date alone, so it can be compared in full.
        EXPECT_EQ(DateHelper::timeAgoWithLimit(dayBefore, kHour, DateHelper::DateStyle::Short,
                                               DateHelper::DateStyle::None),
                  QStringLiteral("1/1/16"));
    }
    {
        const ScopedLocale german(QLocale(QLocale::German, QLocale::Germany));
        EXPECT_EQ(DateHelper::dateString(dayBefore), QStringLiteral("01.01.2016"));
        // Within the limit the phrase stays English.
        EXPECT_EQ(DateHelper::timeAgoWithLimit(dayBefore.addSecs(2 * kDay), kDay), QStringLiteral("1 day ago"));
    }

    // This overload takes a ready-made formatter in place of styles. Its pattern applies only past
    // the limit; within it the phrase is used and the formatter has no effect.
    DateFormatter formatter;
    formatter.setLocale(QStringLiteral("en_US_POSIX"));
    formatter.setDateFormat(QStringLiteral("yyyy/MM/dd"));
    EXPECT_EQ(DateHelper::timeAgoWithLimit(dayBefore, kHour, formatter), QStringLiteral("2016/01/01"));
    EXPECT_EQ(DateHelper::timeAgoWithLimit(dayBefore, kDay, formatter), QStringLiteral("1 day ago"));
}

struct PluralCase
{
    const char *name;
    double value;
    // The expected marker for the plural form: two underscores, one, or none.
    const char *suffix;
};

class RussianPluralTest : public testing::TestWithParam<PluralCase>
{
};

TEST_P(RussianPluralTest, SuffixPicksTheForm)
{
    const PluralCase &c = GetParam();
    {
        // Kept in its own block so that it is gone before the English scope starts; its destructor
        // would otherwise reset the default locale last.
        const ScopedLocale russian(QLocale(QLocale::Russian, QLocale::Russia));
        EXPECT_EQ(DateHelper::getLocaleFormatUnderscoresWithValue(c.value), QString::fromLatin1(c.suffix));
    }
    const ScopedLocale english(QLocale(QLocale::English, QLocale::UnitedStates));
    // Outside Russian the suffix is empty for every row, including 1 and 2.
    EXPECT_EQ(DateHelper::getLocaleFormatUnderscoresWithValue(c.value), QString());
}

// The last digits decide. A final 1 gives two underscores and a final 2 to 4 gives one, except
// that 11, 12 and 14 fall under the plain form. So 21 and 101 behave like 1, while 111 ends in 11
// and gets nothing. 1.5 is treated as 1, and a value that is not a number gets the empty suffix.
INSTANTIATE_TEST_SUITE_P(
    Values, RussianPluralTest,
    testing::Values(PluralCase{"One", 1, "__"}, PluralCase{"TwentyOne", 21, "__"},
                    PluralCase{"HundredOne", 101, "__"}, PluralCase{"OneAndAHalf", 1.5, "__"},
                    PluralCase{"Two", 2, "_"}, PluralCase{"Three", 3, "_"}, PluralCase{"Four", 4, "_"},
                    PluralCase{"TwentyTwo", 22, "_"}, PluralCase{"Five", 5, ""}, PluralCase{"Eleven", 11, ""},
                    PluralCase{"Twelve", 12, ""}, PluralCase{"Fourteen", 14, ""},
                    PluralCase{"HundredEleven", 111, ""}, PluralCase{"Zero", 0, ""},
                    PluralCase{"NotANumber", std::numeric_limits<double>::quiet_NaN(), ""}),
    caseName<PluralCase>);

TEST(DateHelperClock, MillisecondsRoundUp)
{
    // 0.4 of a millisecond past the full second; rounding to the nearest would give ...000,
    // rounding up gives ...001.
    platform::ScopedManualClock clock(1'700'000'000.0004);
    EXPECT_EQ(DateHelper::curTimeSince1970(), 1'700'000'000'001LL);
    // Half a second is exact in binary, so no stray fraction can push the result up to 501.
    clock.clock.setNow(1'700'000'000.5);
    EXPECT_EQ(DateHelper::curTimeSince1970(), 1'700'000'000'500LL);
}

} // namespace
