/*
 * Replays recorded GPS routes on a manual clock and checks what reaches the listener, when, and
 * with which timestamp. The fixture writes a four-point route into a temporary bundle, and the
 * provider finds it by name. Nothing is delivered until a test advances the clock, so each advance
 * shows exactly which points fall due. Further tests replay the shipped route from end to end and
 * check that a settings file decides which kind of provider the helper hands out.
 */
#include "app/base/AppSettings.h"
#include "app/services/coaching/GPSProviderHelper.h"
#include "app/services/coaching/SystemGpsProvider.h"
#include "platform/codec/PropertyList.h"
#include "platform/foundation/AppFolders.h"
#include "tests/support/TempHome.h"
#include "app/services/coaching/MockGpsProvider.h"
#include "platform/dispatch/ManualClock.h"
#include "platform/foundation/Bundle.h"
#include "tests/app/services/coaching/GpsTestSupport.h"

#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using kova::test::RecordingGpsListener;

// The manual clock starts here, and fix timestamps are compared with it.
constexpr double kMockStart = 1'700'000'000.0;

// Replays a small route from a bundle of its own: offsets 0, 1, 1, 3 with
// statuses 2, 2, 3, 3.
class MockGpsProviderTest : public testing::Test
{
protected:
    // The route file and bundle path are in place before the provider is created, because the
    // provider gets only a name to find its data by.
    void SetUp() override
    {
        ASSERT_TRUE(bundle.isValid());
        writeResource(QStringLiteral("short_route.json"),
                      R"({"gpsData":[
                          {"timeOffset":0,"latitude":52.0,"longitude":5.0,"speed":2.5,"gpsStatus":2},
                          {"timeOffset":1,"latitude":52.0001,"longitude":5.0,"speed":2.6,"gpsStatus":2},
                          {"timeOffset":1,"latitude":52.0002,"longitude":5.0,"speed":2.7,"gpsStatus":3},
                          {"timeOffset":3,"latitude":52.0003,"longitude":5.0,"gpsStatus":3}]})");
        platform::Bundle::setMainBundlePath(bundle.path());
        provider = GPSProviderHelper::getMockGpsProviderWithFile(QStringLiteral("short_route"));
        provider->setStatusDelegate(listener);
        provider->setDataDelegate(listener);
    }
    void TearDown() override { platform::Bundle::setMainBundlePath({}); }

    void writeResource(const QString &name, const QByteArray &content)
    {
        QFile file(bundle.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(content), content.size());
    }

    // Turns absolute fix times back into offsets from the clock's start, so they compare directly
    // with the timeOffset values in the route.
    QList<double> timestamps() const
    {
        QList<double> result;
        for (const platform::Location &fix : listener->fixes)
            result.append(fix.timestamp - kMockStart);
        return result;
    }

    // Members are destroyed in reverse order, so the clock, declared first, is still in place
    // while the provider is torn down.
    platform::ScopedManualClock clock{kMockStart};
    QTemporaryDir bundle;
    std::shared_ptr<RecordingGpsListener> listener = std::make_shared<RecordingGpsListener>();
    std::shared_ptr<MockGpsProvider> provider;
};

TEST_F(MockGpsProviderTest, DeliversEachPointAtItsRecordedOffset)
{
    provider->startGpsTracking();
    EXPECT_TRUE(listener->fixes.isEmpty()); // nothing inline, even at offset 0

    // Moving by zero runs what is already due, here the point at offset 0.
    clock.clock.advance(0);
    EXPECT_EQ(timestamps(), QList<double>{0});
    EXPECT_EQ(listener->statuses, QList<quint64>{2});

    clock.clock.advance(1); // the second point, and the third with the same offset on the next turn
    EXPECT_EQ(timestamps(), (QList<double>{0, 1, 1}));
    EXPECT_EQ(listener->statuses, (QList<quint64>{2, 3})); // only changes are sent
    EXPECT_DOUBLE_EQ(listener->fixes.at(2).speed, 2.7);
    EXPECT_EQ(listener->fixes.at(2).horizontalAccuracy, 0); // no accuracy filter on a replay

    // The clock is now at 2, between the offsets 1 and 3, so no new fix may arrive.
    clock.clock.advance(1);
    EXPECT_EQ(listener->fixes.size(), 3);
    clock.clock.advance(1);
    EXPECT_EQ(timestamps(), (QList<double>{0, 1, 1, 3}));
    EXPECT_EQ(provider->currentGpsStatus(), 3u);
    EXPECT_EQ(clock.clock.pendingTimerCount(), 0); // the replay is over
    EXPECT_TRUE(provider->isStartGps());
}

TEST_F(MockGpsProviderTest, StartingTwiceReplaysOnceAndStoppingCancelsWhatIsPending)
{
    provider->startGpsTracking();
    provider->startGpsTracking();
    // One replay gives three fixes by second 1 (offsets 0, 1 and 1); two replays running side by
    // side would give six.
    clock.clock.advance(1);
    EXPECT_EQ(listener->fixes.size(), 3);

    provider->stopGpsTracking();
    // Goes well past offset 3, where the cancelled fourth point would have been due.
    clock.clock.advance(10);
    EXPECT_EQ(listener->fixes.size(), 3);
    EXPECT_EQ(clock.clock.pendingTimerCount(), 0);

    // A new start replays from the first point, stamped from the new start.
    listener->fixes.clear();
    provider->startGpsTracking();
    clock.clock.advance(0);
    ASSERT_EQ(listener->fixes.size(), 1);
    // The clock has moved 1 + 10 seconds since the test began, and the restarted replay's offset 0
    // counts from there.
    EXPECT_DOUBLE_EQ(listener->fixes.at(0).timestamp, kMockStart + 11);
    EXPECT_DOUBLE_EQ(listener->fixes.at(0).latitude, 52.0);
}

TEST_F(MockGpsProviderTest, AListenerThatStopsTheReplayEndsIt)
{
    // Stops the provider from inside its own data callback, so the replay must cope with being
    // cancelled while it is delivering a point. The pointer does not own the provider; the fixture
    // keeps it alive.
    struct Stopper : RecordingGpsListener
    {
        void didGetGpsData(const platform::Location &location) override
        {
            RecordingGpsListener::didGetGpsData(location);
            provider->stopGpsTracking();
        }
        MockGpsProvider *provider = nullptr;
    };
    auto stopper = std::make_shared<Stopper>();
    stopper->provider = provider.get();
    provider->setDataDelegate(stopper);
    provider->startGpsTracking();
    // Five seconds would cover all four points, so a single fix shows that the stop took effect.
    clock.clock.advance(5);
    EXPECT_EQ(stopper->fixes.size(), 1);
    EXPECT_EQ(clock.clock.pendingTimerCount(), 0);
}

TEST_F(MockGpsProviderTest, AMissingOrBrokenFileEndsTheReplayAtOnce)
{
    // Valid JSON without a gpsData list. The other name in the loop has no file at all, and both
    // must end with no points, fixes or statuses.
    writeResource(QStringLiteral("broken.json"), R"({"gpsName":"no points"})");
    for (const QString &name : {QStringLiteral("missing"), QStringLiteral("broken")}) {
        auto mock = GPSProviderHelper::getMockGpsProviderWithFile(name);
        mock->setStatusDelegate(listener);
        mock->setDataDelegate(listener);
        mock->startGpsTracking();
        clock.clock.advance(10);
        EXPECT_TRUE(mock->gpsData().isEmpty()) << name.toStdString();
    }
    EXPECT_TRUE(listener->fixes.isEmpty());
    EXPECT_TRUE(listener->statuses.isEmpty());
}

// Runs without the fixture, whose temporary bundle does not hold the shipped route.
TEST(MockGpsProviderResourceTest, TheShippedRouteIsAFiveKilometreWorkoutWithEverySignalGrade)
{
    platform::ScopedManualClock clock{kMockStart};
    const auto listener = std::make_shared<RecordingGpsListener>();
    MockGpsProvider provider; // no name: the shipped "ifs_good"
    provider.setStatusDelegate(listener);
    provider.setDataDelegate(listener);
    provider.startGpsTracking();
    EXPECT_EQ(provider.fileName(), QStringLiteral("ifs_good"));
    ASSERT_GT(provider.gpsData().size(), 1500);

    // Jumps from one timer to the next, so a route of more than half an hour replays without real
    // waiting.
    while (clock.clock.advanceToNextTimer()) {
    }
    ASSERT_EQ(listener->fixes.size(), provider.gpsData().size());
    double metres = 0;
    double longestGap = 0;
    // Starts at 1 because each step compares a fix with the one before it, adding up the distance
    // and keeping the longest pause.
    for (qsizetype i = 1; i < listener->fixes.size(); ++i) {
        metres += listener->fixes.at(i - 1).distanceFromLocation(listener->fixes.at(i));
        longestGap = std::max(longestGap, listener->fixes.at(i).timestamp - listener->fixes.at(i - 1).timestamp);
    }
    const double minutes = (listener->fixes.constLast().timestamp - kMockStart) / 60;
    EXPECT_NEAR(metres, 5000, 250); // the position noise adds a little
    EXPECT_GT(minutes, 30);
    EXPECT_LT(minutes, 40);
    EXPECT_GE(longestGap, 20); // the signal is lost once
    // The set drops repeats, so the comparison needs each of 2, 3 and 4 to occur at least once and
    // no other status to occur.
    const QSet<quint64> grades(listener->statuses.cbegin(), listener->statuses.cend());
    EXPECT_EQ(grades, (QSet<quint64>{2, 3, 4}));
}

} // namespace

TEST(RouteReplaySwitchTest, TheLocalSettingsFileTurnsTheReplayOnAndItIsOffWithoutIt)
{
    // App data is cleared before the reload, so an override file left by an earlier run cannot
    // affect the default.
    kova::test::resetAppData();
    AppSettings::reload();
    EXPECT_FALSE(GPSProviderHelper::usesMockProvider()) << "off by default";
    EXPECT_TRUE(std::dynamic_pointer_cast<SystemGpsProvider>(GPSProviderHelper::getDefaultGpsProvider()));

    // What a developer writes into Library/AppSettings.plist for a local run.
    const auto bytes = platform::PropertyList::serialize(QVariantMap{{AppSettings::kUseGpsRouteReplay, true}},
                                                         platform::PropertyList::Format::Xml);
    ASSERT_TRUE(bytes);
    // The file is written first and reloaded after, since the switch is checked against settings
    // that reload() has read again.
    ASSERT_TRUE(platform::FileProtection::writeFile(AppSettings::overrideFilePath(), *bytes));
    AppSettings::reload();
    EXPECT_TRUE(GPSProviderHelper::usesMockProvider());
    EXPECT_TRUE(std::dynamic_pointer_cast<MockGpsProvider>(GPSProviderHelper::getDefaultGpsProvider()));

    // Removing the file and reloading checks the way back to the default, and also leaves the
    // replay off for tests that follow.
    QFile::remove(AppSettings::overrideFilePath());
    AppSettings::reload();
    EXPECT_FALSE(GPSProviderHelper::usesMockProvider());
}
