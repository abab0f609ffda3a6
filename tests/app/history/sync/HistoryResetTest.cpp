/*
 * Clears the workout history under different sign-in, network and server conditions, then compares
 * the device store, the server's logs, the notifications, the badges and the archive file with
 * what is expected. The parameterized test takes its conditions and expected results from one
 * table row, sets up the data first and breaks the connection last, so that only the reset meets
 * the fault. A second test covers the full user data reset, which completes before it returns.
 */
#include "app/history/badges/BadgeDBManager.h"
#include "platform/network/NetworkErrors.h"
#include "tests/app/history/sync/SyncTestSupport.h"

#include <QFile>

namespace kova::test {
namespace {

// The first fields after the name set the conditions; logsGone, serverCleared and errorCode are
// the expected results.
struct ResetCase
{
    const char *name;
    bool signedIn;
    bool online;
    std::optional<ScriptedAnswer> serverAnswer;   // nullopt: the stand-in's own
    bool dropConnection;
    bool logsGone;
    bool serverCleared;
    std::optional<qint64> errorCode;               // nullopt: success; 0: any error
};

class HistoryResetTest : public WorkoutSyncTest, public ::testing::WithParamInterface<ResetCase>
{
};

TEST_P(HistoryResetTest, ClearHistory)
{
    const ResetCase &row = GetParam();
    if (row.signedIn)
        signIn();
    // Seeded in the signed-out case too, so that case also shows that the server's copy stays.
    workouts.seedLog(kUser, serverLog(0, "1"));
    makeLog(0, 0);
    makeLog(1, 10);
    auto badge = m_badges->createBadge("badge-distance-5k", "badge-distance", kUser);
    m_badges->saveBadge(badge);
    legacy->workoutRouteNum = 140;
    // Writes the archive before its bytes are read, so a reset that changes the file shows in the
    // comparison at the end.
    kovaAppDelegate::shared().saveUserData();
    QFile archive(UserData::archiveFilePath());
    ASSERT_TRUE(archive.open(QIODevice::ReadOnly));
    const QByteArray archiveBefore = archive.readAll();
    archive.close();
    if (!row.online)
        platform::Reachability::setOverride(platform::Reachability::NotReachable);
    if (row.serverAnswer)
        apiService.enqueue("POST", WorkoutNetworkHelper::kDeleteAllPath, *row.serverAnswer);
    // The request is dropped before the endpoint runs, so the server cannot have deleted anything.
    if (row.dropConnection)
        apiService.setFaults([](const RecordedRequest &) { return LocalService::Fault::DropBeforeHandling; });

    // Two layers: the outer one stays empty until the completion runs, the inner one is empty on
    // success. A success therefore still ends the wait below.
    std::optional<std::optional<platform::Error>> outcome;
    DBDataHelperManager::sharedManager().resetWorkoutLog(
        [&](const std::optional<platform::Error> &error) { outcome = error; });
    ASSERT_TRUE(waitUntil([&] { return outcome.has_value(); }));

    const std::optional<platform::Error> &error = *outcome;
    if (row.errorCode) {
        ASSERT_TRUE(error);
        if (*row.errorCode != 0) {
            EXPECT_EQ(error->code, *row.errorCode);
        }
    } else {
        EXPECT_FALSE(error);
    }
    // Two logs were made, so a partial deletion leaving one fails in either case.
    EXPECT_EQ(m_logs->getAllWorkoutLogs().size(), row.logsGone ? 0 : 2);
    EXPECT_EQ(workouts.logsOf(kUser).isEmpty(), row.serverCleared);
    if (row.logsGone) {
        // The list holds the log count seen at each notification. One sent before the deletion
        // would add a 2, and a second one would make the list longer.
        EXPECT_EQ(logsAtNotification, QList<qsizetype>{0}) << "one notification, after the deletion";
    } else {
        EXPECT_EQ(changedNotifications, 0);
    }
    if (!row.signedIn) {
        EXPECT_TRUE(apiRequests(WorkoutNetworkHelper::kDeleteAllPath).isEmpty());
    }
    // The badge must survive in every case, whether or not the logs go.
    EXPECT_EQ(m_badges->allBadgesOfUser(kUser).size(), 1);
    ASSERT_TRUE(archive.open(QIODevice::ReadOnly));
    EXPECT_EQ(archive.readAll(), archiveBefore);
}

// The row's name becomes the end of the test name, as in
// History/HistoryResetTest.ClearHistory/SuccessClearsBothSides, so it must be unique and free of
// spaces.
INSTANTIATE_TEST_SUITE_P(
    History, HistoryResetTest,
    ::testing::Values(
        ResetCase{"SignedOutDeletesTheDeviceLogsOnly", false, true, std::nullopt, false, true, false, std::nullopt},
        ResetCase{"SignedInOfflineKeepsEverything", true, false, std::nullopt, false, false, false,
                  qint64(platform::NetworkErrors::NotConnectedToInternet)},
        ResetCase{"ARefusalKeepsTheLogs", true, true,
                  ScriptedAnswer::json(QVariantMap{{"success", false}, {"errorString", "Not now"}}), false, false,
                  false, qint64(9999999)},
        ResetCase{"ANetworkFailureKeepsTheLogs", true, true, std::nullopt, true, false, false, qint64(0)},
        ResetCase{"SuccessClearsBothSides", true, true, std::nullopt, false, true, true, std::nullopt}),
    [](const ::testing::TestParamInfo<ResetCase> &info) { return std::string(info.param.name); });

// Reset App announces the change itself, once the preferences are reset too.
TEST_F(WorkoutSyncTest, ResetUserDataDeletesEveryLogAndLeavesTheAnnouncementToItsCaller)
{
    makeLog(0, 0);
    makeLog(27, 10, 1);
    std::optional<std::optional<platform::Error>> outcome;
    DBDataHelperManager::sharedManager().resetUserData([&](const std::optional<platform::Error> &error) { outcome = error; });
    // There is no wait here: the completion must have run by the time resetUserData() returns.
    ASSERT_TRUE(outcome);
    EXPECT_FALSE(*outcome);
    EXPECT_TRUE(m_logs->getAllWorkoutLogs().isEmpty());
    EXPECT_TRUE(logsAtNotification.isEmpty());
}

} // namespace
} // namespace kova::test
