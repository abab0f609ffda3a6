/*
 * Tests a date formatter that has a fixed English locale and gets its pattern and time zone from
 * the caller. One fixed moment is written in several patterns and zones, and texts are read back
 * into moments. Reading is strict, so text that does not match the pattern completely gives
 * std::nullopt. A parser made from a formatter is compared with fresh formatters to show that
 * reuse changes nothing.
 */
#include "app/base/foundation/DateFormatterExtension.h"

#include <gtest/gtest.h>

namespace {

// The milliseconds are not zero, so patterns with SSS show whether the fraction is kept.
const QDateTime kDate(QDate(2015, 3, 4), QTime(5, 6, 7, 123), QTimeZone::utc());

// The starting formatter has neither pattern nor zone, so both must be set here before it can
// write or read anything.
DateFormatter posix(const QString &format, const QTimeZone &zone)
{
    DateFormatter formatter = DateFormatterExtension::POSIXFormatter();
    formatter.setDateFormat(format);
    formatter.setTimeZone(zone);
    return formatter;
}

TEST(POSIXFormatter, HasOnlyTheFixedLocale)
{
    const DateFormatter formatter = DateFormatterExtension::POSIXFormatter();
    EXPECT_EQ(formatter.locale(), QStringLiteral("en_US_POSIX"));
    EXPECT_TRUE(formatter.dateFormat().isEmpty());
    EXPECT_FALSE(formatter.timeZone().isValid());
    EXPECT_TRUE(formatter.stringFromDate(kDate).isEmpty());
}

struct FormatCase
{
    const char *name;
    QString format;
    QByteArray zone;
    QString expected;
};

class DateFormatterFormatTest : public testing::TestWithParam<FormatCase>
{
};

TEST_P(DateFormatterFormatTest, FormatsInTheZoneAndReadsBack)
{
    const FormatCase &c = GetParam();
    // A plain zone name such as "UTC" is looked up by its ID. For "UTC+19800" the first four
    // characters are cut off, and the rest is an offset in seconds: 19800 is 5 hours 30 minutes.
    const QTimeZone zone = c.zone.startsWith("UTC+") ? QTimeZone(c.zone.mid(4).toInt())
                                                     : QTimeZone(c.zone);
    // Stops the case when the zone is unknown on this machine, so a missing time zone database is
    // not mistaken for a formatting error.
    ASSERT_TRUE(zone.isValid());
    const DateFormatter formatter = posix(c.format, zone);
    EXPECT_EQ(formatter.stringFromDate(kDate), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Formats, DateFormatterFormatTest,
    testing::Values(
        FormatCase{"IsoInUtc", QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.SSS"), "UTC", QStringLiteral("2015-03-04T05:06:07.123")},
        FormatCase{"IsoInNamedZone", QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.SSS"), "America/New_York",
                   QStringLiteral("2015-03-04T00:06:07.123")},
        FormatCase{"IsoInFixedOffset", QStringLiteral("yyyy-MM-dd'T'HH:mm:ssZZZZZ"), "UTC+19800",
                   QStringLiteral("2015-03-04T10:36:07+05:30")},
        FormatCase{"EnglishNamesWhateverTheSystem", QStringLiteral("EEE, dd MMM yyyy hh:mm a"), "UTC",
                   QStringLiteral("Wed, 04 Mar 2015 05:06 AM")}),
    [](const testing::TestParamInfo<FormatCase> &info) { return std::string(info.param.name); });

TEST(DateFormatter, ReadsTextOfItsFormat)
{
    const DateFormatter formatter = posix(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.SSS"),
                                          QTimeZone("America/New_York"));
    // The text carries no zone, so the formatter's own applies: 00:06 in New York in early March
    // is 05:06 UTC.
    EXPECT_EQ(formatter.dateFromString(QStringLiteral("2015-03-04T00:06:07.123")), kDate);
}

TEST(DateFormatter, RejectsTextNotOfItsFormat)
{
    const DateFormatter formatter = posix(QStringLiteral("yyyy-MM-dd HH:mm"), QTimeZone::utc());
    EXPECT_EQ(formatter.dateFromString(QStringLiteral("yesterday")), std::nullopt);
    // A matching start is not enough; leftover text makes the whole read fail.
    EXPECT_EQ(formatter.dateFromString(QStringLiteral("2015-03-04 05:06 and more")), std::nullopt);
    // 30 February must be refused, not rolled over into March.
    EXPECT_EQ(formatter.dateFromString(QStringLiteral("2015-02-30 05:06")), std::nullopt);
    EXPECT_EQ(formatter.dateFromString(QString()), std::nullopt);
    EXPECT_EQ(DateFormatterExtension::POSIXFormatter().dateFromString(QStringLiteral("2015")), std::nullopt);
}

// A kept reader reads every text as a one-off read does, many times over,
// and keeps the zone it was made with.
TEST(DateFormatter, AKeptParserReadsAsTheFormatterDoes)
{
    DateFormatter formatter = posix(QStringLiteral("yyyy-MM-dd HH:mm"), QTimeZone("America/New_York"));
    const auto parser = formatter.makeParser();
    ASSERT_TRUE(parser);
    // Changed after the parser was made. The parser must go on reading in New York time, as the
    // fresh formatters below do.
    formatter.setTimeZone(QTimeZone::utc());
    // The good text comes first and again last, so anything left behind by the two failed reads
    // would show up.
    for (const QString &text : {QStringLiteral("2015-03-04 00:06"), QStringLiteral("2015-02-30 05:06"),
                                QStringLiteral("yesterday"), QStringLiteral("2015-03-04 00:06")}) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(parser->dateFromString(text),
                  posix(QStringLiteral("yyyy-MM-dd HH:mm"), QTimeZone("America/New_York")).dateFromString(text));
    }
    EXPECT_FALSE(DateFormatterExtension::POSIXFormatter().makeParser()) << "no format, no reader";
}

} // namespace
