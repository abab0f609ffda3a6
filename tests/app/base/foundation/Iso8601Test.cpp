/*
 * Pins how ISO 8601 text becomes a UTC date plus a zone, and how date components become text
 * again. The reading cases go through dateWithISO8601StringWithTimeZone, which returns the instant
 * and hands the zone back through a pointer. The component tests look one step earlier, at the
 * fields before they are turned into an instant. The writing cases set the same fields each time
 * and vary only the zone offset, and a last test joins reading and writing in a round trip.
 */
#include "app/base/foundation/StringGlobal.h"

#include <gtest/gtest.h>

#include <ostream>

// GoogleTest finds PrintTo by argument-dependent lookup, so it has to stand in the namespace of
// QDateTime, which these macros open when Qt is built with one. Elsewhere a failure would not
// print the date in this form.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QDateTime &value, std::ostream *os)
{
    *os << value.toString(Qt::ISODateWithMs).toStdString();
}
QT_END_NAMESPACE

namespace {

using namespace StringGlobal;

QDateTime utc(int year, int month, int day, int hour = 0, int minute = 0, int second = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second), QTimeZone::utc());
}

struct ReadCase
{
    const char *name;
    QString text;
    // Without a value the text must be refused. The zone is then not looked at.
    std::optional<QDateTime> expected;
    // Offset of the zone handed back; the text's own zone or UTC.
    int zoneOffset = 0;
};

class Iso8601ReadTest : public testing::TestWithParam<ReadCase>
{
};

TEST_P(Iso8601ReadTest, ReadsDateAndZone)
{
    const ReadCase &c = GetParam();
    QTimeZone zone;
    const auto date = dateWithISO8601StringWithTimeZone(c.text, &zone);
    // Both sides must agree on whether there is a date before either is dereferenced; a text
    // refused as expected ends the test at the return below.
    ASSERT_EQ(date.has_value(), c.expected.has_value());
    if (!date)
        return;
    EXPECT_EQ(*date, *c.expected);
    // QDateTime compares instants, so a date in another zone could equal the expected one; the
    // time spec needs its own check.
    EXPECT_EQ(date->timeSpec(), Qt::UTC);
    ASSERT_TRUE(zone.isValid());
    EXPECT_EQ(zone.offsetFromUtc(*date), c.zoneOffset);
}

// The offset is subtracted to reach UTC: 05:06:07 at +05:30 (19800 s) is 23:36:07 the day before.
// "+0014" counts as 14 hours, 50400 s, which gives 15:06:07 the day before, while "+1500" yields
// no zone and leaves the time as UTC. Fractions of a second are dropped. Fields out of range carry
// over: 30 February 2015 becomes 2 March, and month 13 with hour 24 becomes 2 January 2016.
INSTANTIATE_TEST_SUITE_P(
    Texts, Iso8601ReadTest,
    testing::Values(
        ReadCase{"ZuluWithFraction", QStringLiteral("2015-03-04T05:06:07.123Z"), utc(2015, 3, 4, 5, 6, 7), 0},
        ReadCase{"ColonOffset", QStringLiteral("2015-03-04T05:06:07+05:30"), utc(2015, 3, 3, 23, 36, 7), 19800},
        ReadCase{"CompactNegativeOffset", QStringLiteral("2015-03-04T05:06:07-0800"), utc(2015, 3, 4, 13, 6, 7), -28800},
        ReadCase{"CompactHalfHourOffset", QStringLiteral("2015-03-04T05:06:07+0530"), utc(2015, 3, 3, 23, 36, 7), 19800},
        ReadCase{"CompactOneHour", QStringLiteral("2015-03-04T05:06:07+0100"), utc(2015, 3, 4, 4, 6, 7), 3600},
        // Below 15 the number is hours, however it is written.
        ReadCase{"CompactBelowFifteenIsHours", QStringLiteral("2015-03-04T05:06:07+0014"), utc(2015, 3, 3, 15, 6, 7), 50400},
        ReadCase{"HoursOnlyOffset", QStringLiteral("2015-03-04T05:06:07+05"), utc(2015, 3, 4, 0, 6, 7), 18000},
        ReadCase{"FractionBeforeOffset", QStringLiteral("2015-03-04T05:06:07.5-03:00"), utc(2015, 3, 4, 8, 6, 7), -10800},
        ReadCase{"OffsetWithoutSeconds", QStringLiteral("2015-03-04T05:06-02:00"), utc(2015, 3, 4, 7, 6), -7200},
        ReadCase{"SpaceNoSecondsNoZone", QStringLiteral("2015-03-04 05:06"), utc(2015, 3, 4, 5, 6), 0},
        ReadCase{"DateOnly", QStringLiteral("2015-03-04"), utc(2015, 3, 4), 0},
        ReadCase{"YearAndMonth", QStringLiteral("2015-03"), utc(2015, 3, 1), 0},
        ReadCase{"YearOnly", QStringLiteral("2015"), utc(2015, 1, 1), 0},
        // ":" after the minutes promises seconds; without them the scan ends.
        ReadCase{"ColonWithoutSecondsEndsScan", QStringLiteral("2015-03-04T05:06:Z"), utc(2015, 3, 4, 5, 6), 0},
        ReadCase{"SignWithoutNumberIsNoZone", QStringLiteral("2015-03-04T05:06:07+"), utc(2015, 3, 4, 5, 6, 7), 0},
        ReadCase{"OffsetNoZoneCanCarry", QStringLiteral("2015-03-04T05:06:07+1500"), utc(2015, 3, 4, 5, 6, 7), 0},
        ReadCase{"DayRollsOver", QStringLiteral("2015-02-30"), utc(2015, 3, 2), 0},
        ReadCase{"MonthRollsOver", QStringLiteral("2015-13-01T24:00:00Z"), utc(2016, 1, 2), 0},
        ReadCase{"NoLeadingNumber", QStringLiteral("T05:06:07Z"), std::nullopt},
        ReadCase{"LeadingSpace", QStringLiteral(" 2015-03-04"), std::nullopt},
        ReadCase{"Empty", QString(), std::nullopt}),
    [](const testing::TestParamInfo<ReadCase> &info) { return std::string(info.param.name); });

TEST(Iso8601Read, ZoneIsOptional)
{
    EXPECT_EQ(dateWithISO8601StringWithTimeZone(QStringLiteral("2015-03-04T05:06:07+05:30")),
              utc(2015, 3, 3, 23, 36, 7));
}

TEST(Iso8601Read, ZoneOfTextWithoutOneIsUtc)
{
    // The zone starts one hour east, so a reader that left the argument untouched for text without
    // a zone would fail here.
    QTimeZone zone(3600);
    ASSERT_TRUE(dateWithISO8601StringWithTimeZone(QStringLiteral("2015-03-04"), &zone));
    EXPECT_EQ(zone, QTimeZone::utc());
}

TEST(Iso8601Read, ComponentsStopAtTheFirstFailedStep)
{
    // The second and the zone offset stay as constructed, so the comparison also fails if the
    // reader fills in fields the text does not have.
    DateComponents expected;
    expected.year = 2015;
    expected.month = 3;
    expected.day = 4;
    expected.hour = 5;
    expected.minute = 6;
    EXPECT_EQ(dateComponentsForString(QStringLiteral("2015-03-04 05:06")), expected);

    DateComponents yearMonth;
    yearMonth.year = 2015;
    yearMonth.month = 3;
    // The trailing hyphen announces a day that never comes; the year and month read so far are
    // kept. Without a leading number, as in "run", there is no result at all.
    EXPECT_EQ(dateComponentsForString(QStringLiteral("2015-03-")), yearMonth);
    EXPECT_EQ(dateComponentsForString(QStringLiteral("run")), std::nullopt);
}

struct WriteCase
{
    const char *name;
    // Seconds east of UTC. Zero writes "Z", while no value writes no suffix, so the two must stay
    // distinct.
    std::optional<int> zoneOffset;
    QString expected;
};

class Iso8601WriteTest : public testing::TestWithParam<WriteCase>
{
};

TEST_P(Iso8601WriteTest, WritesFieldsAndZoneSuffix)
{
    DateComponents components;
    components.year = 2015;
    components.month = 3;
    components.day = 4;
    components.hour = 5;
    components.minute = 6;
    components.second = 7;
    components.timeZoneOffset = GetParam().zoneOffset;
    EXPECT_EQ(stringForDateComponents(components), GetParam().expected);
}

// In the last case the hours are zero: -1800 / 3600 is 0 in whole numbers, so the minus sign has
// to come from the whole offset and not from its hour part.
INSTANTIATE_TEST_SUITE_P(
    Zones, Iso8601WriteTest,
    testing::Values(WriteCase{"ZeroOffset", 0, QStringLiteral("2015-03-04T05:06:07Z")},
                    WriteCase{"NoZone", std::nullopt, QStringLiteral("2015-03-04T05:06:07")},
                    WriteCase{"MinusEightHours", -28800, QStringLiteral("2015-03-04T05:06:07-08:00")},
                    WriteCase{"PlusFiveThirty", 19800, QStringLiteral("2015-03-04T05:06:07+05:30")},
                    WriteCase{"MinusHalfHour", -1800, QStringLiteral("2015-03-04T05:06:07-00:30")}),
    [](const testing::TestParamInfo<WriteCase> &info) { return std::string(info.param.name); });

TEST(Iso8601Write, ReadTextWritesBack)
{
    // The components keep the local fields and the offset apart, which is why the text comes back
    // with +05:30 instead of being shifted to UTC.
    const QString text = QStringLiteral("2015-03-04T05:06:07+05:30");
    const auto components = dateComponentsForString(text);
    ASSERT_TRUE(components);
    EXPECT_EQ(stringForDateComponents(*components), text);
}

} // namespace
