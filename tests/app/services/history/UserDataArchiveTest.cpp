/*
 * Checks that UserData reads the archives of versions 1 to 5 and ends at the current shape:
 * version 5, an array of runs per slot, and a free-run slot at the end. Helpers build an archive
 * in an older layout, read() turns it into bytes and decodes it, and the tests then look at the
 * logs and at the route files on disk, which the upgrade may rename. The slot count and the ICU
 * locale are process-wide, so guards set them and put them back. The last tests cover the choice
 * of the next workout, date text, and distances measured from a route.
 */
#include "LegacyArchiveWriter.h"

#include "platform/location/Location.h"
#include "app/services/history/UserData.h"
#include "app/services/history/UserRouteData.h"
#include "tests/support/TempHome.h"

#include <QFileInfo>

#include <limits>

#include <unicode/locid.h>

#include <gtest/gtest.h>

using namespace kova::test;

namespace {

// Sets the process-wide slot count for one test.
class SlotCountGuard
{
public:
    // The old count is saved in the initializer list, before the body overwrites it. Guards can
    // nest, since each one puts back the value it found.
    explicit SlotCountGuard(qint64 count) : m_saved(UserData::workoutLogCount()) { UserData::setWorkoutLogCount(count); }
    ~SlotCountGuard() { UserData::setWorkoutLogCount(m_saved); }

private:
    qint64 m_saved;
};

// Makes `locale` the current locale for one test.
class LocaleGuard
{
public:
    explicit LocaleGuard(const char *locale) : m_saved(icu::Locale::getDefault())
    {
        // ICU functions do nothing when they are handed a status that already holds an error, so
        // each call starts with a fresh one.
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(icu::Locale(locale), status);
    }
    ~LocaleGuard()
    {
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(m_saved, status);
    }

private:
    icu::Locale m_saved;
};

class UserDataArchiveTest : public ::testing::Test
{
protected:
    void SetUp() override { resetAppData(); }
    // As a member it is set before SetUp() runs and restored when the fixture is destroyed, after
    // every test. 28 stands for 27 plan slots and the free run.
    SlotCountGuard m_count{28};
};

std::shared_ptr<UserData> read(const LegacyObject &archive)
{
    // A fatal assertion cannot be used in a function that returns a value, so callers check the
    // returned pointer themselves.
    const QByteArray bytes = archiveBytes(archive);
    EXPECT_FALSE(bytes.isEmpty());
    return UserData::fromArchivedData(bytes);
}

// `count` plan slots as an archive of `version` stores them: one log each
// before version 4, an array per slot from then on.
QVariantList planSlots(qint64 version, qint64 logVersion, int count = 27, qint64 archivedIndex = -1)
{
    QVariantList slotList;
    // The first three logs are completed, the others not started. An archivedIndex such as 99 goes
    // into every log in place of its slot number, which shows whether the upgrade renumbered the
    // logs; -1 keeps the slot number.
    for (int i = 0; i < count; ++i) {
        const QVariant log = legacyLog(logVersion, i < 3 ? 2 : 0, archivedIndex < 0 ? i : archivedIndex, i,
                                       QStringLiteral("day %1").arg(i)).asValue();
        slotList.append(version >= 4 ? QVariant(QVariantList{log}) : log);
    }
    return slotList;
}

QString routeName(const UserData::LogPtr &log)
{
    return log && log->routeData ? QFileInfo(log->routeData->fileName()).fileName() : QString();
}

TEST_F(UserDataArchiveTest, NewObjectKeepsEveryFieldThroughTheArchive)
{
    UserData data;
    EXPECT_EQ(data.version, 5);
    ASSERT_TRUE(data.getWorkoutLog());
    ASSERT_EQ(data.getWorkoutLog()->size(), 28);
    EXPECT_EQ(routeName(data.getWorkoutLog()->at(12).first()), "route_0012.dat");

    data.useMeters = true;
    data.vibrationCue = true;
    data.trainerAudioVolume = 0.5f;
    data.facebookId = "fb";
    data.lastSyncDate = QDateTime::fromSecsSinceEpoch(1'500'000'000, Qt::UTC);
    data.trainerType = 3;
    const auto run = data.newUserWorkoutLogWithIndex(4);   // the slot's new run is not completed: the same run
    // The state decides what the next call does: while this run is not completed, asking for slot
    // 4 again would return the same run and the test would have no second one.
    run->state = UserWorkoutLog::Completed;
    run->message = "ten laps";
    run->calories = 310;
    run->visibility = "PUBLIC";
    const auto second = data.newUserWorkoutLogWithIndex(4);
    EXPECT_NE(second, run) << "a completed run gets a new one after it";
    EXPECT_EQ(second->workoutRouteNum, 101);

    const auto bytes = data.archivedData();
    ASSERT_TRUE(bytes);
    const auto back = UserData::fromArchivedData(*bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->version, 5);
    EXPECT_EQ(back->workoutRouteNum, 101);
    // The test did not set firstLaunch and the four flags after it, so these lines show that
    // defaults which are true survive the archive as well.
    EXPECT_TRUE(back->firstLaunch);
    EXPECT_TRUE(back->halfwayAudioCue);
    EXPECT_TRUE(back->shuffleMusic);
    EXPECT_TRUE(back->useGPS);
    EXPECT_TRUE(back->publicAccount);
    EXPECT_TRUE(back->useMeters);
    EXPECT_TRUE(back->vibrationCue);
    EXPECT_FALSE(back->repeatAudio);
    EXPECT_EQ(back->trainerAudioVolume, 0.5f);
    EXPECT_EQ(back->facebookId, "fb");
    EXPECT_TRUE(back->facebookUrl.isNull());
    EXPECT_EQ(back->lastSyncDate, data.lastSyncDate);
    EXPECT_FALSE(back->lastLoginDate.isValid());
    EXPECT_EQ(back->trainerType, 0) << "not archived";

    ASSERT_TRUE(back->getWorkoutLog());
    ASSERT_EQ(back->getWorkoutLog()->size(), 28);
    const auto day = *back->workoutDayArrayWithIndex(4);
    ASSERT_EQ(day.size(), 2);
    EXPECT_EQ(day.first()->message, "ten laps");
    EXPECT_EQ(day.first()->calories, 310.0f);
    EXPECT_EQ(day.first()->visibility, "PUBLIC");
    EXPECT_EQ(day.first()->dateAsString(), run->dateAsString());
    EXPECT_EQ(day.last()->movaraWorkoutID, -1);
    EXPECT_EQ(day.last()->version, 6);
    EXPECT_EQ(routeName(day.last()), "route_0101.dat");
    // The call advances the counter before returning it: the archive brought back 101, already
    // used by the second run, so the next number is 102.
    EXPECT_EQ(back->getWorkoutRouteNum(), 102);
}

TEST_F(UserDataArchiveTest, LogsWithoutCaloriesOrVisibilityReadAsUnknownAndFriends)
{
    // The two keys are taken out altogether, as opposed to holding odd values, so the reader has
    // to supply the defaults. The second log keeps both keys and shows that the defaults do not
    // spread.
    LegacyObject older = legacyLog(6, 2, 0, 0);
    older.remove("calories");
    older.remove("visibility");
    const auto data = read(legacyUserData(5, {QVariant(QVariantList{older.asValue(), legacyLog(6, 2, 0, 1).asValue()})}));
    ASSERT_TRUE(data);
    const auto day = *data->workoutDayArrayWithIndex(0);
    ASSERT_EQ(day.size(), 2);
    EXPECT_EQ(day.at(0)->calories, -1.0f);
    EXPECT_EQ(day.at(0)->visibility, "FRIENDS");
    EXPECT_EQ(day.at(1)->calories, 250.0f);
    EXPECT_EQ(day.at(1)->visibility, "PUBLIC");
}

class ArchiveUpgradeTest : public UserDataArchiveTest, public ::testing::WithParamInterface<qint64>
{
};

TEST_P(ArchiveUpgradeTest, EndsAtTheCurrentShapeWithTheFreeRunSlot)
{
    const qint64 version = GetParam();
    // Gives each archive version logs of a fitting log version, which is a number of its own: 1, 2
    // and 3 match, while a version 4 archive holds version 6 logs.
    const qint64 logVersion = version <= 2 ? version : version == 3 ? 3 : 6;
    const auto data = read(legacyUserData(version, planSlots(version, logVersion, 27, 99)));
    ASSERT_TRUE(data);
    EXPECT_EQ(data->version, 5);
    ASSERT_TRUE(data->getWorkoutLog());
    const auto &slotList = *data->getWorkoutLog();
    ASSERT_EQ(slotList.size(), 28);
    for (int i = 0; i < 27; ++i) {
        ASSERT_EQ(slotList.at(i).size(), 1) << "slot " << i;
        const auto log = slotList.at(i).first();
        EXPECT_EQ(log->message, QStringLiteral("day %1").arg(i));
        EXPECT_EQ(log->state, i < 3 ? 2 : 0);
        if (version <= 3) {
            EXPECT_EQ(log->workoutIndex, i) << "the upgrade renumbers the slots";
            EXPECT_EQ(log->workoutRouteNum, 101 + i) << "one route number per slot, in slot order";
        } else {
            EXPECT_EQ(log->workoutIndex, 99) << "version 4 logs are taken as they are";
        }
        EXPECT_EQ(routeName(log), UserWorkoutLog::routeFileNameForRouteNum(log->workoutRouteNum));
    }
    const auto freeRun = slotList.at(27);
    ASSERT_EQ(freeRun.size(), 1);
    EXPECT_EQ(freeRun.first()->state, 0);
    EXPECT_EQ(freeRun.first()->workoutIndex, 27);
    EXPECT_EQ(freeRun.first()->workoutRouteNum, data->workoutRouteNum);
    // Up to version 3 the 27 slots draw 101 to 127, which leaves 128 for the free run. From
    // version 4 the free run is the only one to draw a number and gets 101.
    EXPECT_EQ(data->workoutRouteNum, version <= 3 ? 128 : 101);
}

INSTANTIATE_TEST_SUITE_P(Versions, ArchiveUpgradeTest, ::testing::Values(1, 2, 3, 4),
                         [](const auto &info) { return "FromVersion" + std::to_string(info.param); });

TEST_F(UserDataArchiveTest, Version3MovesRouteFilesToTheirRouteNumbers)
{
    // The old file name holds the log's index in two digits, the new one its route number in four.
    // The archive therefore keeps the real indexes here and not 99.
    writeRouteFile("route_03.dat", {{40.0, -75.0}, {40.001, -75.0}});
    const QByteArray route3 = fileBytes("route_03.dat");
    QFile(documentsFile("route_04.dat")).open(QIODevice::WriteOnly);   // empty: removed
    writeRouteFile("route_05.dat", {{41.0, -75.0}});
    writeRouteFile("route_0106.dat", {{42.0, -75.0}});                  // already there: both stay
    const QByteArray route106 = fileBytes("route_0106.dat");

    const auto data = read(legacyUserData(3, planSlots(3, 3)));
    ASSERT_TRUE(data && data->getWorkoutLog());
    const auto &slotList = *data->getWorkoutLog();

    EXPECT_EQ(slotList.at(3).first()->workoutRouteNum, 104) << "slot 3 is the fourth to get a number";
    EXPECT_EQ(fileBytes("route_0104.dat"), route3);
    EXPECT_FALSE(QFileInfo::exists(documentsFile("route_03.dat")));
    EXPECT_EQ(routeName(slotList.at(3).first()), "route_0104.dat");
    EXPECT_EQ(slotList.at(3).first()->routeData->countLocations(), 2);
    EXPECT_EQ(slotList.at(3).first()->version, 4);

    EXPECT_FALSE(QFileInfo::exists(documentsFile("route_04.dat")));
    // The log's version records how its route file fared: 4 after a move or when there was no old
    // file, still 3 when the old file was empty or the new name was taken.
    EXPECT_EQ(slotList.at(4).first()->version, 3);

    // Slot 5 draws 106, whose file exists already. The upgrade must not overwrite it, and it
    // leaves the old file where it is so that neither route is lost.
    EXPECT_TRUE(QFileInfo::exists(documentsFile("route_05.dat")));
    EXPECT_EQ(fileBytes("route_0106.dat"), route106);
    EXPECT_EQ(slotList.at(5).first()->version, 3);

    EXPECT_EQ(routeName(slotList.at(0).first()), "route_0101.dat") << "no old file: the new name";
    EXPECT_EQ(slotList.at(0).first()->version, 4);
}

TEST_F(UserDataArchiveTest, Version1ReplacesOldLogsAndCarriesTheirRouteFiles)
{
    writeRouteFile("route_2.dat", {{40.0, -75.0}, {40.001, -75.0}, {40.002, -75.0}});
    const QByteArray route = fileBytes("route_2.dat");
    QVariantList slotList = planSlots(1, 1);
    // A version 6 log inside a version 1 archive: the replacement goes by each log's own version,
    // not by that of the archive.
    slotList[5] = legacyLog(6, 2, 5, 5, "kept").asValue();

    const auto data = read(legacyUserData(1, slotList));
    ASSERT_TRUE(data && data->getWorkoutLog());
    const auto replaced = data->getWorkoutLog()->at(2).first();
    EXPECT_EQ(replaced->message, "day 2");
    EXPECT_EQ(replaced->time, 1800);
    EXPECT_EQ(replaced->distance, 2.5f);
    EXPECT_EQ(replaced->pace, 720.0f);
    EXPECT_EQ(replaced->feeling, 3);
    EXPECT_EQ(replaced->movaraWorkoutID, 4242);
    EXPECT_TRUE(replaced->skippedInterval);
    EXPECT_EQ(replaced->dateAsString(), "Mar 5, 2014");
    EXPECT_EQ(replaced->walkDistance, 0.0f) << "not carried over to the new log";
    EXPECT_EQ(replaced->guid, "");
    EXPECT_FALSE(replaced->uploaded);
    EXPECT_EQ(replaced->calories, -1.0f);

    // Two steps apply in turn: the one-digit name first becomes the two-digit form, which the
    // later step then moves to the name with the route number, 103 for slot 2. Skipping the first
    // would leave the file unfound.
    EXPECT_EQ(fileBytes(routeName(replaced)), route) << "route_2.dat -> route_02.dat -> " << routeName(replaced).toStdString();
    EXPECT_EQ(replaced->routeData->countLocations(), 3);
    EXPECT_FALSE(QFileInfo::exists(documentsFile("route_2.dat")));

    const auto kept = data->getWorkoutLog()->at(5).first();
    EXPECT_EQ(kept->message, "kept");
    EXPECT_EQ(kept->walkDistance, 0.5f) << "a current log is not replaced";
}

TEST_F(UserDataArchiveTest, UpgradeWalksOnlyTheArchivesOwnSlots)
{
    {
        // The count allows for 39 plan slots, but the archive ends after 10, so the walk has to
        // stop there. They draw 101 to 110 and the free run, added as the eleventh slot, gets 111.
        SlotCountGuard count(40);   // more plan slots than the archive has
        const auto data = read(legacyUserData(3, planSlots(3, 3, 10, 99)));
        ASSERT_TRUE(data && data->getWorkoutLog());
        ASSERT_EQ(data->getWorkoutLog()->size(), 11);
        for (int i = 0; i < 10; ++i)
            EXPECT_EQ(data->getWorkoutLog()->at(i).first()->workoutIndex, i);
        EXPECT_EQ(data->getWorkoutLog()->at(10).first()->workoutRouteNum, 111);
    }
    {
        // The walk covers one slot fewer than the count: 0 to 2 are renumbered and draw 101 to
        // 103, slot 3 keeps its 99, and the free run gets 104.
        SlotCountGuard count(4);    // the plan's count leaves out the last slot
        const auto data = read(legacyUserData(3, planSlots(3, 3, 10, 99)));
        ASSERT_TRUE(data && data->getWorkoutLog());
        EXPECT_EQ(data->getWorkoutLog()->at(2).first()->workoutIndex, 2);
        EXPECT_EQ(data->getWorkoutLog()->at(3).first()->workoutIndex, 99);
        EXPECT_EQ(data->workoutRouteNum, 104);
    }
}

TEST_F(UserDataArchiveTest, OldestLogsMoveTheirLocationsIntoARouteFile)
{
    LegacyObject log = legacyLog(0, 2, 3, 0);
    // A log of version 0 carries its coordinates inside the archive. Reading it writes them to a
    // file named after the log's index, 3, and lifts the log to version 6.
    log.set("locationList", QVariantList{legacyLocation(40.5, -75.25).asValue(), legacyLocation(40.6, -75.35).asValue()});
    const auto data = read(legacyUserData(5, {QVariant(QVariantList{log.asValue()})}));
    ASSERT_TRUE(data && data->getWorkoutLog());
    const auto oldest = data->getWorkoutLog()->at(0).first();
    EXPECT_EQ(oldest->version, 6);
    EXPECT_EQ(routeName(oldest), "route_03.dat");
    const auto points = oldest->routeData->toArray();
    ASSERT_EQ(points.size(), 2);
    EXPECT_EQ(points.at(1).latitude, 40.6);
    EXPECT_EQ(points.at(1).longitude, -75.35);

    // The same archive is read again while the route file from the first read is still there;
    // appending to it would give 4 points.
    const auto again = read(legacyUserData(5, {QVariant(QVariantList{log.asValue()})}));
    ASSERT_TRUE(again && again->getWorkoutLog());
    EXPECT_EQ(again->getWorkoutLog()->at(0).first()->routeData->countLocations(), 2)
        << "reading the archive at the next launch does not double the route";
}

TEST_F(UserDataArchiveTest, RefusesWhatItDoesNotKnow)
{
    EXPECT_FALSE(UserData::fromArchivedData("not an archive"));

    LegacyObject stranger;
    stranger.classes = {"Stranger", "NSObject"};
    // The foreign object sits beside a valid log in one slot, and that is enough to drop the whole
    // log array, while plain fields such as vibrationCue are still read.
    LegacyObject archive = legacyUserData(5, {QVariant(QVariantList{legacyLog(6, 2, 0, 0).asValue(), stranger.asValue()})});
    const auto data = read(archive);
    ASSERT_TRUE(data) << "the rest of the archive still reads";
    EXPECT_FALSE(data->getWorkoutLog()) << "a log array with a foreign class is no log array";
    EXPECT_EQ(data->getIndexOfFirstWorkoutNotStarted(), -1);
    EXPECT_TRUE(data->vibrationCue);

    // A version far below 1 takes the upgrade path like the oldest one. The log array is replaced
    // by the flat layout that goes with it: 3 slots and the added free run make 4.
    archive.set("version", std::numeric_limits<qint64>::min());
    archive.set("workoutLog5K", planSlots(1, 1, 3));
    const auto hostileVersion = read(archive);
    ASSERT_TRUE(hostileVersion);
    EXPECT_EQ(hostileVersion->version, 5);
    EXPECT_EQ(hostileVersion->getWorkoutLog()->size(), 4);
}

struct NextWorkoutCase
{
    const char *name;
    QList<int> completed;
    int slotCount;
    qint64 expected;
};

class NextWorkoutTest : public UserDataArchiveTest, public ::testing::WithParamInterface<NextWorkoutCase>
{
};

TEST_P(NextWorkoutTest, FollowsTheLastCompletedSlot)
{
    UserData data;
    UserData::LogArray logs;
    for (int i = 0; i < GetParam().slotCount; ++i) {
        // The constructor takes state, index and route number in that order; state 2 is completed.
        auto log = std::make_shared<UserWorkoutLog>(GetParam().completed.contains(i) ? 2 : 0, i, i);
        logs.append({log});
    }
    data.setWorkoutLog(logs);
    EXPECT_EQ(data.getIndexOfFirstWorkoutNotStarted(), GetParam().expected);
}

// The result is the slot after the last completed one, even if earlier ones are open: {26} alone
// gives 27. The end of the array is no plain clamp: a completed free run in slot 27 of 28 points
// back to 26, while the last slot of a 5-slot array gives itself, 4. Without logs the result is
// -1.
INSTANTIATE_TEST_SUITE_P(Cases, NextWorkoutTest,
                         ::testing::Values(NextWorkoutCase{"FirstFive", {0, 1, 2, 3, 4}, 28, 5},
                                           NextWorkoutCase{"LastPlanWorkout", {26}, 28, 27},
                                           NextWorkoutCase{"OnlyFreeRun", {27}, 28, 26},
                                           NextWorkoutCase{"NoneCompleted", {}, 28, 0},
                                           NextWorkoutCase{"LastSlotOfShortArray", {4}, 5, 4},
                                           NextWorkoutCase{"NoLogs", {}, 0, -1}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(UserDataArchiveTest, DateTextOfAnotherLocaleFallsBackToPosix)
{
    LocaleGuard german("de_DE");
    UserWorkoutLog log(2, 0, 0);
    // The German locale does not read this text, so the date comes from the second attempt with
    // the POSIX locale.
    log.setDateString("Mar 5, 2014");   // written while the phone was in English
    auto date = log.dateFromString();
    ASSERT_TRUE(date);
    EXPECT_EQ(date->toLocalTime().date(), QDate(2014, 3, 5));

    // Day and month are both below 13, so a parser that swapped them would give 7 September
    // without an error, and the comparison below would catch it.
    log.setDate(QDateTime(QDate(2015, 7, 9), QTime(18, 30)));
    EXPECT_NE(log.dateAsString(), "Jul 9, 2015") << "written in the current locale";
    date = log.dateFromString();
    ASSERT_TRUE(date);
    EXPECT_EQ(date->toLocalTime().date(), QDate(2015, 7, 9));

    log.setDateString("someday");
    EXPECT_FALSE(log.dateFromString());
}

TEST_F(UserDataArchiveTest, LogMeasuresItsRouteAndCorrectsItsDistance)
{
    writeRouteFile("route_0400.dat", {{40.0, -75.0}, {40.01, -75.0}, {40.02, -75.0}, {40.03, -75.0}});
    UserWorkoutLog log(2, 1, 400);
    // Must be set before the distance is computed. Of the three steps between the four points, 0
    // to 1 and 2 to 3 remain, hence the two legs in the expected sum.
    log.workoutIntervalMarker = {1};   // the step from point 1 to 2 is left out
    const float legMiles = float(platform::geodesicDistance(40.0, -75.0, 40.01, -75.0)) * 0.0006213712f;
    const float lastLegMiles = float(platform::geodesicDistance(40.02, -75.0, 40.03, -75.0)) * 0.0006213712f;

    log.computeDistanceAndPaceWithDuration(1200);
    EXPECT_NEAR(log.distance, legMiles + lastLegMiles, 1e-4);
    // Pace is seconds per mile, because the distance is kept in miles.
    EXPECT_FLOAT_EQ(log.pace, 1200 / log.distance);

    const QVariantMap segment = log.computeSegmentDistanceAndPaceWithDuration(300, 0, 1);
    EXPECT_NEAR(segment.value("segDistance").toFloat(), legMiles, 1e-4);
    EXPECT_EQ(segment.value("segTime").toLongLong(), 300);

    log.distance = 1.5f;
    log.message = "Ran 1.50 miles (2.41 km)";
    log.uploaded = true;
    // The second argument says that 3 is in kilometres. The distance is still stored in miles, 3 /
    // 1.609344 or about 1.86, and both figures in the message are rewritten to the new value. The
    // log stays marked as uploaded.
    log.updateTotalDistance(3, true);
    EXPECT_EQ(log.message, "Ran 3.00 km (3.00 km)");
    EXPECT_FLOAT_EQ(log.distance, 3 / 1.609344f);
    EXPECT_TRUE(log.uploaded);

    // No route was written for number 401, so the distance is 0. The pace must then be 0 too and
    // not the result of a division by zero; the time is kept all the same.
    UserWorkoutLog empty(2, 2, 401);
    empty.computeDistanceAndPaceWithDuration(600);
    EXPECT_EQ(empty.distance, 0.0f);
    EXPECT_EQ(empty.pace, 0.0f);
    EXPECT_EQ(empty.time, 600);
}

} // namespace
