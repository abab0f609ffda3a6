/*
 * Pins down the values shared by security events: the time text, the application's name and
 * version, and the log file name built from the bundle. The time tests pass a moment directly or
 * set the app's clock. The bundle tests put a made-up Info.plist in place, then create an event
 * and compare its fields. The last two check that values once read stay the same when the main
 * bundle changes.
 */
#include "Quillon/CommonDataBuilder.h"
#include "Quillon/MovaraFileLogger.h"
#include "Quillon/SecurityEventKinds.h"
#include "Quillon/internal/LogFileName.h"
#include "platform/dispatch/ManualClock.h"
#include "tests/Quillon/QuillonTestSupport.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace {

using namespace quillon;
using quillon::test::infoPlist;
using quillon::test::ScopedMainBundle;

// Builds times in the machine's own zone, so the expected texts hold wherever the tests run.
QDateTime localTime(int y, int mo, int d, int h, int mi, int s, int ms)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::LocalTime);
}

TEST(GetCurrentTimeTest, FormatsTheGivenLocalTimeWithMillisecondsAndNoZone)
{
    EXPECT_EQ(CommonDataBuilder::getCurrentTime(localTime(2024, 3, 5, 14, 7, 9, 42)),
              QStringLiteral("2024-03-05T14:07:09.042"));
    EXPECT_EQ(CommonDataBuilder::getCurrentTime(localTime(2023, 12, 31, 23, 59, 59, 999)),
              QStringLiteral("2023-12-31T23:59:59.999"));
    // A three-digit year is padded to four, as the smaller fields are padded to two and the
    // milliseconds to three.
    EXPECT_EQ(CommonDataBuilder::getCurrentTime(localTime(987, 1, 2, 0, 0, 0, 0)),
              QStringLiteral("0987-01-02T00:00:00.000"));
}

TEST(GetCurrentTimeTest, AnInstantIsShownInTheLocalZone)
{
    const QDateTime local = localTime(2024, 7, 1, 8, 30, 0, 5);
    EXPECT_EQ(CommonDataBuilder::getCurrentTime(local.toUTC()), QStringLiteral("2024-07-01T08:30:00.005"));
}

TEST(GetCurrentTimeTest, IgnoresTheUsersLocale)
{
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::Arabic, QLocale::Egypt)); // non-ASCII digits
    const QString text = CommonDataBuilder::getCurrentTime(localTime(2024, 3, 5, 14, 7, 9, 42));
    // Restored before the check, so the changed default does not reach later tests.
    QLocale::setDefault(saved);
    EXPECT_EQ(text, QStringLiteral("2024-03-05T14:07:09.042"));
}

TEST(GetCurrentTimeTest, EventsTakeTheMomentOfConstructionFromTheAppClock)
{
    const QDateTime local = localTime(2024, 3, 5, 23, 59, 59, 999);
    // The clock counts in seconds. Dividing by 1000.0 and not by 1000 keeps the fraction, without
    // which the .999 would be lost.
    platform::ScopedManualClock clock(local.toMSecsSinceEpoch() / 1000.0);
    EXPECT_EQ(CommonDataBuilder::getCurrentTime(), QStringLiteral("2024-03-05T23:59:59.999"));

    auto event = RequestPermissionEvent::initWithType(0, std::nullopt, std::nullopt);
    // Moves the clock after the event exists. A time worked out on reading would now fall on the
    // next day, so the check shows that it was stored at construction.
    clock.clock.advance(3600);
    EXPECT_EQ(event->EventTime, QStringLiteral("2024-03-05T23:59:59.999"));
}

// --- Values from the bundle and their fallbacks ---

struct BundleCase
{
    const char *name;
    QByteArray info; // null: no Info.plist
    QString appname;
    QString appversion;
    QString logFileName;
};

class BundleValuesTest : public testing::TestWithParam<BundleCase>
{
};

// Event fields and the file name come from the same bundle but fall back differently: without a
// name the event has empty text, while the file uses "AppName".
TEST_P(BundleValuesTest, EventsAndLogFileNamesTakeTheirOwnFallbacks)
{
    const BundleCase &c = GetParam();
    ScopedMainBundle bundle(c.info);

    auto event = CreateEncryptionKeyEvent::initWithMessage(std::nullopt, std::nullopt);
    EXPECT_EQ(event->ApplicationName, c.appname);
    EXPECT_EQ(event->ApplicationVersion, c.appversion);
    EXPECT_EQ(detail::logFileNameFor(platform::Bundle::main()), c.logFileName);
}

// A number as the name is no text for the event, yet the file name takes it as "5". Empty text
// counts as present, so the version stays empty and does not become "1.0". A slash stays in the
// event's name but turns into "_" in the file name, so "../up" gives ".._up" and names no other
// folder.
const BundleCase kBundleCases[] = {
    {"NameAndVersion",
     infoPlist("<key>CFBundleName</key><string>Runner</string>"
               "<key>CFBundleShortVersionString</key><string>2.3</string>"),
     QStringLiteral("Runner"), QStringLiteral("2.3"), QStringLiteral("Runner_iOS_security.log")},
    {"NeitherNameNorVersion", infoPlist("<key>CFBundleIdentifier</key><string>x</string>"), QString(),
     QStringLiteral("1.0"), QStringLiteral("AppName_iOS_security.log")},
    {"NoInfoPlist", QByteArray(), QString(), QStringLiteral("1.0"), QStringLiteral("AppName_iOS_security.log")},
    {"ValuesThatAreNotText",
     infoPlist("<key>CFBundleName</key><integer>5</integer>"
               "<key>CFBundleShortVersionString</key><real>2.5</real>"),
     QString(), QStringLiteral("1.0"), QStringLiteral("5_iOS_security.log")},
    {"EmptyTextIsAValue",
     infoPlist("<key>CFBundleName</key><string></string>"
               "<key>CFBundleShortVersionString</key><string></string>"),
     QString(), QString(), QStringLiteral("_iOS_security.log")},
    {"NameWithSlashStaysInTheFolder", infoPlist("<key>CFBundleName</key><string>../up</string>"),
     QStringLiteral("../up"), QStringLiteral("1.0"), QStringLiteral(".._up_iOS_security.log")},
};

INSTANTIATE_TEST_SUITE_P(Bundles, BundleValuesTest, testing::ValuesIn(kBundleCases),
                         [](const testing::TestParamInfo<BundleCase> &info) { return info.param.name; });

TEST(CommonDataTest, NameAndVersionAreReadOncePerProcess)
{
    ScopedMainBundle first(infoPlist("<key>CFBundleName</key><string>First</string>"));
    EXPECT_EQ(CommonDataBuilder::appname(), QStringLiteral("First"));

    platform::Bundle::setMainBundlePath(QString()); // the app package, named differently
    EXPECT_EQ(CommonDataBuilder::appname(), QStringLiteral("First"));
    // The version is first asked for here, after the switch, and "1.0" is the fallback for the
    // first bundle, which has none.
    EXPECT_EQ(CommonDataBuilder::appversion(), QStringLiteral("1.0"));
}

TEST(CommonDataTest, FileBaseNameIsFixedForTheProcess)
{
    // Read before the bundle changes, so the name is already fixed whichever test ran earlier.
    const QString name = MovaraFileLogger::Constants::logFileName();
    ScopedMainBundle other(infoPlist("<key>CFBundleName</key><string>Other</string>"));
    EXPECT_EQ(MovaraFileLogger::Constants::logFileName(), name);
}

} // namespace
