#include "app/services/badges/BadgeDBManager.h"
#include "app/services/history/WorkoutLogAccounts.h"
#include "app/services/sync/KovaJournalAPIManager.h"
#include "app/services/sync/WorkoutNetworkUploader.h"
#include "platform/network/NetworkErrors.h"
#include "tests/app/services/sync/SyncTestSupport.h"

#include <QFile>

#include <condition_variable>
#include <mutex>

namespace kova::test {
namespace {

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
    workouts.seedLog(kUser, serverLog(0, "1"));
    makeLog(0, 0);
    makeLog(1, 10);
    auto badge = m_badges->createBadge("badge-distance-5k", "badge-distance", kUser);
    m_badges->saveBadge(badge);
    legacy->workoutRouteNum = 140;
    kovaAppDelegate::shared().saveUserData();
    QFile archive(UserData::archiveFilePath());
    ASSERT_TRUE(archive.open(QIODevice::ReadOnly));
    const QByteArray archiveBefore = archive.readAll();
    archive.close();
    if (!row.online)
        platform::Reachability::setOverride(platform::Reachability::NotReachable);
    if (row.serverAnswer)
        apiService.enqueue("POST", WorkoutNetworkHelper::kDeleteAllPath, *row.serverAnswer);
    if (row.dropConnection)
        apiService.setFaults([](const RecordedRequest &) { return LocalService::Fault::DropBeforeHandling; });

    std::optional<std::optional<platform::Error>> outcome;
    HistoryReset::resetWorkoutLog(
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
    EXPECT_EQ(m_logs->getAllWorkoutLogs().size(), row.logsGone ? 0 : 2);
    EXPECT_EQ(workouts.logsOf(kUser).isEmpty(), row.serverCleared);
    if (row.logsGone) {
        EXPECT_EQ(logsAtNotification, QList<qsizetype>{0}) << "one notification, after the deletion";
    } else {
        EXPECT_EQ(changedNotifications, 0);
    }
    if (!row.signedIn) {
        EXPECT_TRUE(apiRequests(WorkoutNetworkHelper::kDeleteAllPath).isEmpty());
    }
    EXPECT_EQ(m_badges->allBadgesOfUser(kUser).size(), 1);
    ASSERT_TRUE(archive.open(QIODevice::ReadOnly));
    EXPECT_EQ(archive.readAll(), archiveBefore);
}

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

// Signed out, "Clear history" takes every run on the device, synced to an
// account or not yet, and nobody's: the next person at the machine must not
// see them. Nothing is sent.
TEST_F(WorkoutSyncTest, SignedOutClearHistoryTakesEveryAccountsRuns)
{
    auto synced = makeLog(0, 0);
    synced->setWorkoutGuid("srv-of-a");
    synced->setUploaded(true);
    m_logs->saveWorkoutLog(synced);
    WorkoutLogAccounts::setAccount(*synced, "a@example.com");
    auto unsent = makeLog(1, 10);
    WorkoutLogAccounts::setAccount(*unsent, "b@example.com");
    makeLog(2, 20);   // nobody's

    std::optional<std::optional<platform::Error>> outcome;
    HistoryReset::resetWorkoutLog([&](const std::optional<platform::Error> &error) { outcome = error; });
    ASSERT_TRUE(waitUntil([&] { return outcome.has_value(); }));
    EXPECT_FALSE(*outcome);
    EXPECT_TRUE(m_logs->getAllWorkoutLogs().isEmpty()) << "another account's runs stayed";
    EXPECT_EQ(logsAtNotification, QList<qsizetype>{0});
    EXPECT_TRUE(apiService.requests().isEmpty());
}

// Reset App announces the change itself, once the preferences are reset too.
TEST_F(WorkoutSyncTest, ResetUserDataDeletesEveryLogAndLeavesTheAnnouncementToItsCaller)
{
    makeLog(0, 0);
    makeLog(27, 10, 1);
    std::optional<std::optional<platform::Error>> outcome;
    HistoryReset::resetUserData([&](const std::optional<platform::Error> &error) { outcome = error; });
    ASSERT_TRUE(outcome);
    EXPECT_FALSE(*outcome);
    EXPECT_TRUE(m_logs->getAllWorkoutLogs().isEmpty());
    EXPECT_TRUE(logsAtNotification.isEmpty());
}

// ---- Deletes and resets meeting the sync -------------------------------------

// Uploads that reach the service wait there until the test lets them go, so
// a delete can overtake them.
class HeldUploadTest : public WorkoutSyncTest
{
protected:
    struct Held
    {
        std::mutex mutex;
        std::condition_variable changed;
        bool released = false;
        int arrived = 0;
    };
    std::shared_ptr<Held> held = std::make_shared<Held>();

    void SetUp() override
    {
        WorkoutSyncTest::SetUp();
        apiService.setFaults([held = held](const RecordedRequest &request) {
            if (request.path == WorkoutNetworkHelper::kUploadPath) {
                std::unique_lock lock(held->mutex);
                ++held->arrived;
                held->changed.wait_for(lock, std::chrono::seconds(10), [&] { return held->released; });
            }
            return LocalService::Fault::None;
        });
    }
    void TearDown() override
    {
        release();
        WorkoutSyncTest::TearDown();
    }
    int arrived()
    {
        std::lock_guard lock(held->mutex);
        return held->arrived;
    }
    void release()
    {
        std::lock_guard lock(held->mutex);
        held->released = true;
        held->changed.notify_all();
    }
    // Runs the event loop for a while: long enough for a request sent now
    // to be answered.
    void letRequestsRun() { waitUntil([] { return false; }, 500); }
};

// "Clear history" while a finished run is still on its way up: the server's
// delete waits for that upload, so the run does not land after it and come
// back with the next pass.
TEST_F(HeldUploadTest, ClearHistoryWaitsForAnUploadOnItsWay)
{
    signIn();
    auto log = makeLog(0, 0);
    WorkoutNetworkUploader().syncWorkoutLog(log, nullptr, nullptr);   // the statistics screen
    ASSERT_TRUE(waitUntil([&] { return arrived() == 1; }));

    std::optional<std::optional<platform::Error>> outcome;
    HistoryReset::resetWorkoutLog(
        [&](const std::optional<platform::Error> &error) { outcome = error; });
    letRequestsRun();
    release();
    ASSERT_TRUE(waitUntil([&] { return outcome.has_value() && WorkoutUploadsInFlight::shared().isEmpty(); }));
    EXPECT_FALSE(*outcome);
    EXPECT_TRUE(m_logs->getAllWorkoutLogs().isEmpty());
    EXPECT_TRUE(workouts.logsOf(kUser).isEmpty()) << "nothing lands after the delete";
    ASSERT_TRUE(runPass(helper));
    EXPECT_TRUE(m_logs->getAllWorkoutLogs().isEmpty());
}

// A run deleted from the Log tab or the pager while its first upload is on
// its way: the delete waits for the upload's answer and then deletes the
// server's copy by the id it gave.
TEST_F(HeldUploadTest, ADeleteWaitsForTheUploadOfItsRun)
{
    signIn();
    auto log = makeLog(4, 0);
    WorkoutNetworkUploader().syncWorkoutLog(log, nullptr, nullptr);
    ASSERT_TRUE(waitUntil([&] { return arrived() == 1; }));

    std::optional<std::optional<platform::Error>> outcome;
    KovaJournalAPIManager().deleteWorkoutWithListLogModel(
        {4, 0, 0, log}, [&](const std::optional<platform::Error> &error, const QString &) { outcome = error; });
    letRequestsRun();
    release();
    ASSERT_TRUE(waitUntil([&] { return outcome.has_value(); }));
    EXPECT_FALSE(*outcome);
    m_logs->removeWorkoutLog(log);   // what the screens do on success
    ASSERT_TRUE(waitUntil([] { return WorkoutUploadsInFlight::shared().isEmpty(); }));
    EXPECT_TRUE(workouts.logsOf(kUser).isEmpty()) << "the run does not come back";
    EXPECT_EQ(apiRequests("/fitness/deleteEnduranceWorkoutsByGuid").size(), 1);
}

// The server knows a run by its place among its day's runs. Deleting the
// older of two runs while the newer one's upload is on its way: the delete
// waits for it, so that upload does not land at its old place after the
// delete has moved the runs up, and a later edit replaces the one copy.
TEST_F(HeldUploadTest, ADeleteWaitsForTheUploadOfALaterRunOfItsDay)
{
    signIn();
    auto older = makeLog(0, 0);
    older->setWorkoutGuid(workouts.seedLog(kUser, serverLog(0, "1")));
    older->setUploaded(true);
    m_logs->saveWorkoutLog(older);
    auto newer = makeLog(0, 10);
    WorkoutNetworkUploader().syncWorkoutLog(newer, nullptr, nullptr);
    ASSERT_TRUE(waitUntil([&] { return arrived() == 1; }));

    std::optional<std::optional<platform::Error>> outcome;
    KovaJournalAPIManager().deleteWorkoutWithListLogModel(
        {0, 0, 0, older}, [&](const std::optional<platform::Error> &error, const QString &) { outcome = error; });
    letRequestsRun();
    release();
    ASSERT_TRUE(waitUntil([&] { return outcome.has_value(); }));
    EXPECT_FALSE(*outcome);
    m_logs->removeWorkoutLog(older);
    ASSERT_TRUE(waitUntil([] { return WorkoutUploadsInFlight::shared().isEmpty(); }));
    newer->setMessage("Edited");
    newer->setUploaded(false);
    m_logs->saveWorkoutLog(newer);
    SyncCalls edit;
    helper->networkHelper()->syncWorkoutLog(newer, edit.onAnswer(), edit.onFailure());
    ASSERT_TRUE(waitUntil([&] { return edit.total() == 1; }));

    const QVariantList held = workouts.logsOf(kUser);
    ASSERT_EQ(held.size(), 1) << "one copy of the newer run";
    EXPECT_EQ(held.first().toMap().value("guid").toString(), newer->workoutGuid());
    EXPECT_EQ(held.first().toMap().value("message").toString(), "Edited");
}

// An edit made while its log's upload is on its way goes up once that
// upload has answered, but not after the user signed out meanwhile: a
// signed-out device sends nothing.
TEST_F(HeldUploadTest, AnEditWaitingOnAnUploadIsNotSentAfterSignOut)
{
    signIn();
    auto log = makeLog(0, 0);
    WorkoutNetworkUploader().syncWorkoutLog(log, nullptr, nullptr);
    ASSERT_TRUE(waitUntil([&] { return arrived() == 1; }));
    log->setDistance(3.0f);
    m_logs->saveWorkoutLog(log);
    WorkoutNetworkUploader().syncWorkoutLog(log, nullptr, nullptr);   // the edit screen's Save
    Outcomes signedOut;
    manager.logoutWithCompletion(signedOut.completion());
    ASSERT_TRUE(waitUntil([&] { return !manager.isLoggedIn(); }));
    release();
    ASSERT_TRUE(waitUntil([] { return WorkoutUploadsInFlight::shared().isEmpty(); }));
    letRequestsRun();
    EXPECT_EQ(arrived(), 1) << "nothing sent after the sign-out";
    EXPECT_FALSE(log->uploaded()) << "the edit waits for the next sign-in";
}

// A run removed from the device while signed out, with an edit of it still
// on its way: the import prompt opens on a list taken before that edit
// landed. "OK" imports the server's copy as it is now, not the older one
// the list showed, so the device and the server agree.
TEST_F(HeldUploadTest, AnImportAfterAnUploadLandedTakesTheServersCopyAsItIsNow)
{
    signIn();
    auto log = makeLog(0, 0);
    const QString guid = workouts.seedLog(kUser, serverLog(0, "1", WorkoutEndpoints::listDateFromUploadDate(
                                                                      WorkoutWireFormat::completionDateText(
                                                                          QDateTime::fromSecsSinceEpoch(
                                                                              qint64(log->workoutEndTime()))))));
    log->setWorkoutGuid(guid);
    log->setDistance(5.0f);
    m_logs->saveWorkoutLog(log);
    WorkoutNetworkUploader().syncWorkoutLog(log, nullptr, nullptr);   // the edit screen's Save
    ASSERT_TRUE(waitUntil([&] { return arrived() == 1; }));
    Outcomes signedOut;
    manager.logoutWithCompletion(signedOut.completion());
    ASSERT_TRUE(waitUntil([&] { return !manager.isLoggedIn(); }));
    m_logs->removeWorkoutLog(log);   // the signed-out delete
    restoreSignedIn();

    helper->synchWorkoutsToServer();
    ASSERT_TRUE(waitUntil([] { return !alertsTitled(SyncWorkoutHelper::kPromptTitle).isEmpty(); }));
    release();
    ASSERT_TRUE(waitUntil([] { return WorkoutUploadsInFlight::shared().isEmpty(); }));
    const QString landed = workouts.logsOf(kUser).value(0).toMap().value("distance").toString();
    alertsTitled(SyncWorkoutHelper::kPromptTitle).first()->dismissWithClickedButtonIndex(1, false);
    ASSERT_TRUE(waitUntil([] { return !SyncWorkoutHelper::syncInProgress(); }));

    const auto all = m_logs->getAllWorkoutLogs();
    ASSERT_EQ(all.size(), 1);
    const auto fields = WorkoutWireFormat::uploadFields(*all.first(), 1, nameOf(0));
    EXPECT_EQ(fields.value("distance").toString(), landed) << "the copy the edit left on the server";
}

// A run whose upload reached the server but whose answer was lost has no
// server id on the device. Deleting it from the Log tab finds its copy on
// the server and deletes that, so the next pass does not offer it back.
TEST_F(WorkoutSyncTest, ADeleteAfterALostUploadAnswerDeletesTheServersCopy)
{
    signIn();
    workouts.seedLog(kUser, serverLog(1, "1"));   // another run, kept
    auto log = makeLog(0, 0);
    apiService.setFaults([](const RecordedRequest &request) {
        return request.path == WorkoutNetworkHelper::kUploadPath ? LocalService::Fault::DropAfterHandling
                                                                 : LocalService::Fault::None;
    });
    SyncCalls lost;
    helper->networkHelper()->syncWorkoutLog(log, lost.onAnswer(), lost.onFailure());
    ASSERT_TRUE(waitUntil([&] { return lost.total() == 1; }));
    ASSERT_EQ(lost.failures.size(), 1);
    apiService.setFaults({});
    ASSERT_EQ(workouts.logsOf(kUser).size(), 2);

    std::optional<std::optional<platform::Error>> outcome;
    KovaJournalAPIManager().deleteWorkoutWithListLogModel(
        {0, 0, 0, log}, [&](const std::optional<platform::Error> &error, const QString &) { outcome = error; });
    ASSERT_TRUE(waitUntil([&] { return outcome.has_value(); }));
    EXPECT_FALSE(*outcome);
    m_logs->removeWorkoutLog(log);   // what the screens do on success
    ASSERT_EQ(workouts.logsOf(kUser).size(), 1);
    EXPECT_EQ(workouts.logsOf(kUser).first().toMap().value("workoutName").toString(), nameOf(1))
        << "only the deleted run's copy goes";
}

// A pass's list the server took before a delete of a run landed, answered
// only after the delete: the list still holds the deleted run, and the pass
// must not offer it back for import.
TEST_F(WorkoutSyncTest, AListTakenBeforeADeleteLandsDoesNotOfferTheDeletedRunBack)
{
    signIn();
    auto log = makeLog(0, 0);
    ASSERT_TRUE(runPass(helper));
    ASSERT_TRUE(log->uploaded());
    // The first list is taken at once, and its answer held until released.
    struct Held
    {
        std::mutex mutex;
        std::condition_variable changed;
        bool taken = false;
        bool released = false;
    };
    auto held = std::make_shared<Held>();
    apiService.setHandler([this, held](const RecordedRequest &request) {
        const ScriptedAnswer answer =
            workouts.answer(request).value_or(ScriptedAnswer::json(QVariantMap{{"success", false}}, 404));
        if (request.path == WorkoutNetworkHelper::kListPath) {
            std::unique_lock lock(held->mutex);
            if (!std::exchange(held->taken, true))
                held->changed.wait_for(lock, std::chrono::seconds(10), [&] { return held->released; });
        }
        return answer;
    });
    const auto taken = [held] {
        std::lock_guard lock(held->mutex);
        return held->taken;
    };

    helper->synchWorkoutsToServer();
    ASSERT_TRUE(waitUntil(taken));
    std::optional<std::optional<platform::Error>> outcome;
    KovaJournalAPIManager().deleteWorkoutWithListLogModel(
        {0, 0, 0, log}, [&](const std::optional<platform::Error> &error, const QString &) { outcome = error; });
    ASSERT_TRUE(waitUntil([&] { return outcome.has_value(); }));
    ASSERT_FALSE(*outcome);
    m_logs->removeWorkoutLog(log);   // what the screens do on success
    {
        std::lock_guard lock(held->mutex);
        held->released = true;
        held->changed.notify_all();
    }
    ASSERT_TRUE(waitUntil([] {
        return !alertsTitled(SyncWorkoutHelper::kPromptTitle).isEmpty() || !SyncWorkoutHelper::syncInProgress();
    }));
    EXPECT_TRUE(alertsTitled(SyncWorkoutHelper::kPromptTitle).isEmpty()) << "the deleted run is not offered back";
    EXPECT_TRUE(m_logs->getAllWorkoutLogs().isEmpty());
    EXPECT_TRUE(workouts.logsOf(kUser).isEmpty());
}

// The import prompt is open when the history is reset. "Clear history"
// waits for the prompt (the import it agrees to is then cleared as well);
// "Reset app" signs out, and "OK" asks the server again rather than import
// the list taken before the reset.
struct PromptResetCase
{
    const char *name;
    bool clearHistory;   // else "Reset app"
    bool serverKeepsIt;
};

class PromptResetTest : public WorkoutSyncTest, public ::testing::WithParamInterface<PromptResetCase>
{
};

TEST_P(PromptResetTest, OkAfterAResetImportsNothingTheResetRemoved)
{
    const PromptResetCase &c = GetParam();
    signIn();
    ASSERT_FALSE(loadUser());
    workouts.seedLog(kUser, serverLog(0, "1"));
    makeLog(1, 0);
    helper->synchWorkoutsToServer();
    ASSERT_TRUE(waitUntil([] { return !alertsTitled(SyncWorkoutHelper::kPromptTitle).isEmpty(); }));

    std::optional<std::optional<platform::Error>> outcome;
    if (c.clearHistory) {
        HistoryReset::resetWorkoutLog(
            [&](const std::optional<platform::Error> &error) { outcome = error; });
        waitUntil([&] { return outcome.has_value(); }, 500);
    } else {
        // What the settings screen's "Reset app" does with the history and
        // the sign-in.
        HistoryReset::resetUserData();
        m_logs->removeAllWorkoutlogs();
        Outcomes signedOut;
        manager.logoutWithCompletion(signedOut.completion());
        outcome.emplace(std::nullopt);
    }
    alertsTitled(SyncWorkoutHelper::kPromptTitle).first()->dismissWithClickedButtonIndex(1, false);
    ASSERT_TRUE(waitUntil([&] {
        return outcome.has_value() && !SyncWorkoutHelper::syncInProgress() && WorkoutUploadsInFlight::shared().isEmpty();
    }));
    EXPECT_FALSE(*outcome);
    EXPECT_TRUE(m_logs->getAllWorkoutLogs().isEmpty()) << "nothing imported after the reset";
    EXPECT_EQ(workouts.logsOf(kUser).size(), c.serverKeepsIt ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(History, PromptResetTest,
                         ::testing::Values(PromptResetCase{"ClearHistory", true, false},
                                           PromptResetCase{"ResetApp", false, true}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace kova::test
