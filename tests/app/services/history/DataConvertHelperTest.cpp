/*
 * Covers the one-time move of settings, workout logs and GPS routes from the old archive file into
 * user defaults and the log store. A test puts an archive on disk, reads it into UserData and
 * hands that to DataConvertHelper, which works on the fixture's manager. A flag in user defaults
 * records that the move is done. The result of the conversion and the flag are separate answers: a
 * launch with no usable archive answers false yet sets the flag, while a store that can't take the
 * logs answers false and leaves it unset.
 */
#include "LegacyArchiveWriter.h"
#include "LogStoreFixture.h"

#include "app/services/history/DataConvertHelper.h"
#include "app/services/history/GpsRouteDataRecord.h"
#include "app/services/history/LegacyTrainerSettings.h"
#include "app/base/preferences/UserDefaultsExtension.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace kova::test;

namespace {

class DataConvertHelperTest : public LogStoreTest
{
protected:
    // Puts the archive on disk, as the app finds it at launch, and reads it.
    std::shared_ptr<UserData> installArchive(const LegacyObject &archive)
    {
        // The checks here are EXPECT because ASSERT can't be used in a function that returns a
        // value; callers assert on the returned pointer instead.
        const QByteArray bytes = archiveBytes(archive);
        EXPECT_TRUE(platform::FileProtection::writeFile(UserData::archiveFilePath(), bytes));
        const auto data = UserData::loadFromFile();
        EXPECT_TRUE(data->readFromArchive());
        return data;
    }

    static platform::UserDefaults &defaults() { return platform::UserDefaults::standard(); }

    // The archive of the main case: plan day 0 with two completed runs and a
    // not-started one, plan day 1 with a run in progress and plan day 2 with
    // a completed run whose date was written in no known style.
    LegacyObject mainArchive()
    {
        // The arguments after the first are status, plan day, log id and tag. The id also names
        // the route file, so 200 belongs to route_0200.dat.
        LegacyObject first = legacyLog(6, 2, 0, 200, "first");
        LegacyObject second = legacyLog(6, 2, 0, 201, "second");
        // A negative value that has to arrive unchanged and not be clamped to zero.
        second.set("calories", -1.0f);
        LegacyObject unfinished = legacyLog(6, 1, 1, 202, "unfinished");
        LegacyObject undated = legacyLog(6, 2, 2, 203, "undated");
        // Replaces the valid date with text that no parser takes, which leads to an end time of 0
        // after the move.
        undated.set("dateString", QStringLiteral("sometime"));
        return legacyUserData(5, {QVariantList{first.asValue(), second.asValue(), legacyLog(6, 0, 0, 204).asValue()},
                                  QVariantList{unfinished.asValue()}, QVariantList{undated.asValue()},
                                  QVariantList{legacyLog(6, 0, 3, 205).asValue()}});
    }
};

// Gives an empty array both for a log without a route and for a route without points, so tests
// that care about the difference also look at routeData().
QJsonArray routePoints(const WorkoutLogDBManager::LogPtr &log)
{
    const auto bytes = log->EntityByGpsRoute();
    return bytes ? QJsonDocument::fromJson(*bytes).object().value("gpsData").toArray() : QJsonArray();
}

// Runs the whole move once and checks the settings, then the logs, then the routes, and finally
// that a second helper changes nothing.
TEST_F(DataConvertHelperTest, MovesSettingsLogsAndRoutesOnce)
{
    // Belongs to the log "first". The middle point lies next to latitude 0, longitude 0 and has to
    // be dropped; the trailing 3 comes back as each point's exerciseType.
    writeRouteFile("route_0200.dat", {{40.0, -75.0}, {0.001, 0.001}, {40.001, -75.0}}, 3);
    // Day 5 is missing from the list checked later: a move with a readable archive replaces what
    // the store held.
    addLog(5, 2, "before the migration");
    const auto data = installArchive(mainArchive());
    ASSERT_TRUE(data);
    int trainerChanges = 0;
    // Registered before the conversion, because the change of trainer is announced while it runs
    // and is expected exactly once.
    const auto token = platform::NotificationCenter::defaultCenter().addObserver(
        this, LegacyTrainerSettings::kTrainerTypeChangedNotification, [&](const auto &) { ++trainerChanges; });

    DataConvertHelper helper(m_manager);
    EXPECT_TRUE(helper.convertFromAllOldData(*data));
    // The observer captures a local counter by reference, so it must be gone before this test
    // returns.
    platform::NotificationCenter::defaultCenter().removeObserver(token);

    EXPECT_FALSE(UserDefaultsExtension::isAppFirstLaunch());
    EXPECT_TRUE(UserDefaultsExtension::isViewedBuddies());
    EXPECT_TRUE(UserDefaultsExtension::isRatedApp());
    EXPECT_TRUE(UserDefaultsExtension::isViewedRingDndPlaneModeEducPanel());
    EXPECT_FALSE(UserDefaultsExtension::isShuffleMusic());
    EXPECT_TRUE(UserDefaultsExtension::isDisableScreenLock());
    EXPECT_FALSE(UserDefaultsExtension::isUseGPS());
    EXPECT_TRUE(UserDefaultsExtension::isRepeatAudio());
    EXPECT_FALSE(defaults().hasObjectForKey(UserDefaultsExtension::kIsUseMetersKey)) << "not moved";
    EXPECT_FALSE(defaults().boolForKey(LegacyTrainerSettings::kHalfwayAudioKey));
    EXPECT_TRUE(defaults().boolForKey(LegacyTrainerSettings::kVibrationKey));
    EXPECT_EQ(defaults().objectForKey(LegacyTrainerSettings::kTrainerVolumeKey).toFloat(), 0.25f);
    EXPECT_EQ(defaults().objectForKey(LegacyTrainerSettings::kCurrentTrainerKey).toInt(), 0);
    EXPECT_EQ(trainerChanges, 1);
    EXPECT_TRUE(defaults().boolForKey(DataConvertHelper::kIsConvertedFromFileKey));

    reopen();   // what follows comes from the store file
    const auto logs = m_manager->getAllWorkoutLogs();
    // Four of the six archived logs arrive, in archive order. Ids 204 and 205 have status 0, not
    // started, and are left behind.
    ASSERT_EQ(tags(logs), QStringList({"first", "second", "unfinished", "undated"}));
    const auto first = logs.at(0);
    EXPECT_EQ(first->workoutIndex(), 0);
    EXPECT_EQ(first->workoutId(), 4242);
    EXPECT_EQ(first->workoutStatus(), 2);
    EXPECT_EQ(first->workoutTime(), 1800);
    // Only the day is compared, in local time.
    EXPECT_EQ(QDateTime::fromSecsSinceEpoch(qint64(first->workoutEndTime())).date(), QDate(2014, 3, 5));
    EXPECT_EQ(first->distance(), 2.5f);
    EXPECT_EQ(first->walkDistance(), 0.5f);
    EXPECT_EQ(first->jogDistance(), 2.0f);
    EXPECT_EQ(first->pace(), 720.0f);
    EXPECT_EQ(first->walkPace(), 900.0f);
    EXPECT_EQ(first->jogPace(), 600.0f);
    EXPECT_TRUE(first->skippedInterval());
    EXPECT_TRUE(first->uploaded());
    EXPECT_EQ(first->workoutGuid(), "guid-first");
    EXPECT_EQ(first->highFiveTotal(), 7);
    EXPECT_EQ(first->commentTotal(), 2);
    EXPECT_EQ(first->calories(), 250.0f);
    EXPECT_EQ(first->feeling(), 0) << "not moved";
    // The start is stamped from the fixture's clock when the record is made, so it bears no
    // relation to the end time in 2014.
    EXPECT_EQ(first->workoutStartTime(), m_clock.clock.now()) << "the moment of the migration";
    EXPECT_EQ(logs.at(1)->calories(), -1.0f);
    EXPECT_EQ(logs.at(2)->workoutStatus(), 1);
    EXPECT_EQ(logs.at(3)->workoutEndTime(), 0.0) << "a date text that does not parse";

    const QJsonArray points = routePoints(first);
    ASSERT_EQ(points.size(), 2) << "the point next to latitude 0, longitude 0 is left out";
    // Index 1 holds the third point of the file, since the second was dropped.
    EXPECT_EQ(points.at(1).toObject().value("latitude").toDouble(), 40.001);
    EXPECT_EQ(points.at(1).toObject().value("longitude").toDouble(), -75.0);
    EXPECT_EQ(points.at(1).toObject().value("exerciseType").toInt(), 3);
    EXPECT_EQ(points.at(1).toObject().value("gpsStatus").toInt(), 0);
    EXPECT_EQ(QJsonDocument::fromJson(*first->EntityByGpsRoute()).object().value("gpsName"), QJsonValue(""));
    EXPECT_FALSE(logs.at(1)->routeData()) << "no route file: no route record";

    // Later launches leave everything alone.
    UserDefaultsExtension::saveIsRatedApp(false);
    addLog(7, 2, "after");
    DataConvertHelper again(m_manager);
    EXPECT_TRUE(again.isConvertedFromFile());
    // True here means that the data has been converted, not that this call did the work.
    EXPECT_TRUE(again.convertFromAllOldData(*data));
    EXPECT_FALSE(UserDefaultsExtension::isRatedApp());
    // The four moved logs and the one added above.
    EXPECT_EQ(m_manager->getAllWorkoutLogs().size(), 5);
}

// UserData that was never read from an archive stands for a new install. Defaults are written and
// the flag is set, but false is returned because nothing was moved, and the log store isn't
// cleared.
TEST_F(DataConvertHelperTest, FreshInstallWritesDefaultsAndKeepsTheLogStore)
{
    addLog(3, 2, "kept");   // e.g. an install whose preferences were lost
    const UserData fresh;

    DataConvertHelper helper(m_manager);
    EXPECT_FALSE(helper.convertFromAllOldData(fresh));

    EXPECT_EQ(tags(m_manager->getAllWorkoutLogs()), QStringList({"kept"}));
    EXPECT_TRUE(helper.isConvertedFromFile());
    EXPECT_TRUE(defaults().boolForKey(DataConvertHelper::kIsConvertedFromFileKey));
    EXPECT_TRUE(defaults().boolForKey(UserDefaultsExtension::kIsAppFirstLaunchKey));
    EXPECT_TRUE(defaults().boolForKey(UserDefaultsExtension::kIsShuffleMusicKey));
    EXPECT_TRUE(defaults().boolForKey(UserDefaultsExtension::kIsUseGPSKey));
    EXPECT_FALSE(defaults().boolForKey(UserDefaultsExtension::kIsRatedAppKey));
    // Reading false isn't proof enough, as an absent key may read the same; this shows the default
    // was really written.
    EXPECT_TRUE(defaults().hasObjectForKey(UserDefaultsExtension::kIsRatedAppKey));
    EXPECT_TRUE(defaults().boolForKey(LegacyTrainerSettings::kHalfwayAudioKey));
    EXPECT_FALSE(defaults().boolForKey(LegacyTrainerSettings::kVibrationKey));
    EXPECT_EQ(defaults().objectForKey(LegacyTrainerSettings::kTrainerVolumeKey).toFloat(), 1.0f);
    EXPECT_EQ(defaults().objectForKey(LegacyTrainerSettings::kCurrentTrainerKey).toInt(), 0);
}

// Loading still hands out an object for a damaged file; only readFromArchive tells that it failed.
// The launch is then handled like a new install, and since the flag is set the damaged file isn't
// tried again.
TEST_F(DataConvertHelperTest, ArchiveThatDoesNotReadLeavesTheLogStoreAlone)
{
    addLog(3, 2, "kept");
    ASSERT_TRUE(platform::FileProtection::writeFile(UserData::archiveFilePath(), "damaged"));
    const auto data = UserData::loadFromFile();
    ASSERT_TRUE(data);
    EXPECT_FALSE(data->readFromArchive());

    DataConvertHelper helper(m_manager);
    EXPECT_FALSE(helper.convertFromAllOldData(*data));
    EXPECT_EQ(tags(m_manager->getAllWorkoutLogs()), QStringList({"kept"}));
    EXPECT_TRUE(helper.isConvertedFromFile());
}

TEST_F(DataConvertHelperTest, AlreadyConvertedWritesNothing)
{
    // Set before the helper is made, as on any launch after the move. The archive is valid, so the
    // flag alone holds the conversion back.
    defaults().setBool(true, DataConvertHelper::kIsConvertedFromFileKey);
    const auto data = installArchive(mainArchive());
    ASSERT_TRUE(data);
    addLog(3, 2, "kept");

    DataConvertHelper helper(m_manager);
    EXPECT_TRUE(helper.convertFromAllOldData(*data));

    EXPECT_EQ(tags(m_manager->getAllWorkoutLogs()), QStringList({"kept"}));
    // No key appears either, so the early return comes before the defaults are written.
    EXPECT_FALSE(defaults().hasObjectForKey(UserDefaultsExtension::kIsAppFirstLaunchKey));
    EXPECT_FALSE(defaults().hasObjectForKey(LegacyTrainerSettings::kCurrentTrainerKey));
}

// Both points are within 0.003 degrees of zero and are dropped. A route record is still created,
// unlike for a log with no route file, which gets none.
TEST_F(DataConvertHelperTest, RouteOfOnlyNullIslandPointsIsStoredEmpty)
{
    writeRouteFile("route_0300.dat", {{0.001, 0.002}, {-0.003, 0.0}});
    // Status 2, plan day 4 and id 300, the id that leads to the file written above.
    auto legacy = std::make_shared<UserWorkoutLog>(2, 4, 300);
    auto log = m_manager->newAndSaveWorkoutLogByIndex(4);
    ASSERT_TRUE(log);

    // Called directly, so the route step is checked without an archive or the flag.
    DataConvertHelper::convertRouteData(legacy->routeData, log);

    ASSERT_TRUE(log->routeData());
    EXPECT_TRUE(routePoints(log).isEmpty());
    EXPECT_FALSE(log->routeData()->hasData());
}

// The archive reads well but its logs can't be stored. The flag has to stay unset, because a set
// flag would make later launches skip the move and the old logs would not arrive.
TEST_F(DataConvertHelperTest, StoreThatCannotTakeTheLogsIsTriedAgainNextLaunch)
{
    const auto data = installArchive(mainArchive());
    ASSERT_TRUE(data);
    // setupDB is not called on this provider, so it has no open store and saving fails.
    installManager(std::make_shared<CoreDataDBProvider>(m_dir.path() + "/unopened"));   // never set up

    DataConvertHelper helper(m_manager);
    EXPECT_FALSE(helper.convertFromAllOldData(*data));
    EXPECT_FALSE(helper.isConvertedFromFile());
    // The key is absent altogether, not merely false.
    EXPECT_FALSE(defaults().hasObjectForKey(DataConvertHelper::kIsConvertedFromFileKey));
}

} // namespace
