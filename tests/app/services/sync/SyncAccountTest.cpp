#include "app/services/history/WorkoutLogAccounts.h"
#include "app/services/sync/KovaJournalAPIManager.h"
#include "tests/app/services/sync/SyncPassFixtures.h"

#include <condition_variable>
#include <mutex>

namespace kova::test {
namespace {

// Two accounts' runs, on one device and on their servers.
class SyncAccountTest : public SyncTwoAccountsTest
{
protected:
    // The end seconds of the account's server runs, sorted.
    QList<qint64> serverRunsOf(const QString &user) const
    {
        QList<qint64> ends;
        for (const QVariant &item : workouts.logsOf(user)) {
            const auto end = WorkoutWireFormat::completionDateFromText(item.toMap().value("completionDate").toString());
            ends << (end ? end->toSecsSinceEpoch() : -1);
        }
        std::sort(ends.begin(), ends.end());
        return ends;
    }
    static qint64 endOf(const std::shared_ptr<WorkoutLogRecord> &log) { return qint64(log->workoutEndTime()); }
};

// A runs and syncs, and leaves a run unsent; B signs in on the same device.
// B's passes send B's runs and the run made while nobody was signed in,
// never A's; A's runs stay on the device and on A's server as they were.
TEST_F(SyncAccountTest, AnotherAccountNeverGetsThePreviousUsersRuns)
{
    signInAs(kRunnerA);
    auto synced = makeLog(0, 0);
    ASSERT_TRUE(runPass(helper));
    ASSERT_TRUE(synced->uploaded());
    auto unsent = makeLog(1, 100);

    signOut();
    auto nobodys = makeLog(0, 200);
    signInAs(kRunnerB);
    auto own = makeLog(2, 300);
    ASSERT_TRUE(runPass(helper));
    ASSERT_TRUE(runPass(helper));

    EXPECT_EQ(serverRunsOf(kRunnerB), (QList<qint64>{endOf(nobodys), endOf(own)}));
    EXPECT_EQ(serverRunsOf(kRunnerA), QList<qint64>{endOf(synced)});
    EXPECT_TRUE(nobodys->uploaded() && own->uploaded());
    EXPECT_EQ(WorkoutLogAccounts::accountOf(*nobodys), kRunnerB) << "given to the account that synced it";
    EXPECT_FALSE(unsent->uploaded()) << "A's unsent run waits for A";
    EXPECT_EQ(m_logs->getAllWorkoutLogs().size(), 4) << "every run stays in the device's history";
    EXPECT_TRUE(alertsTitled(SyncWorkoutHelper::kPromptTitle).isEmpty());

    // Back to A: A's unsent run goes up, in A's places.
    signInAs(kRunnerA);
    ASSERT_TRUE(runPass(helper));
    EXPECT_EQ(serverRunsOf(kRunnerA), (QList<qint64>{endOf(synced), endOf(unsent)}));
    EXPECT_EQ(serverRunsOf(kRunnerB).size(), 2);
}

// A pass or an import prompt that A started, with B signed in before it
// goes on: it ends without importing or sending anything.
TEST_F(SyncAccountTest, APassOrAPromptWhoseAccountChangedEndsWithoutSending)
{
    signInAs(kRunnerA);
    auto pending = makeLog(0, 0);
    helper->synchWorkoutsToServer();   // the list request is out
    signInAs(kRunnerB);
    ASSERT_TRUE(waitUntil([] { return !SyncWorkoutHelper::syncInProgress(); }));
    EXPECT_TRUE(uploads().isEmpty());
    EXPECT_FALSE(pending->uploaded());

    // A's server holds a run the device lacks: the prompt is open when B
    // signs in, and B answers it.
    signInAs(kRunnerA);
    workouts.seedLog(kRunnerA, serverLog(1, "1"));
    helper->synchWorkoutsToServer();
    ASSERT_TRUE(waitUntil([] { return !alertsTitled(SyncWorkoutHelper::kPromptTitle).isEmpty(); }));
    signInAs(kRunnerB);
    alertsTitled(SyncWorkoutHelper::kPromptTitle).first()->dismissWithClickedButtonIndex(1, false);
    ASSERT_TRUE(waitUntil([] { return !SyncWorkoutHelper::syncInProgress(); }));
    EXPECT_TRUE(uploads().isEmpty());
    EXPECT_EQ(m_logs->getAllWorkoutLogs().size(), 1) << "nothing of A's server imported under B";
}

// The screens send a run at its place once the server's list shows the
// place free. A list asked for while B was signed in is B's: when A signs in
// before it answers, it tells nothing of A's places, and A's run is not sent
// by it (it would land on the run that A's other device keeps there). The
// next pass of A sends it, once that run is on the device.
TEST_F(SyncAccountTest, AnUploadAtItsPlaceWhoseListWasAnotherAccountsIsNotSent)
{
    signInAs(kRunnerA);
    auto log = makeLog(1, 0);
    const QVariantMap otherDevices = serverLog(1, "1", "Tue Nov 14 22:00:00 UTC 2023");
    workouts.seedLog(kRunnerA, otherDevices);
    signInAs(kRunnerB);

    struct Latch
    {
        std::mutex mutex;
        std::condition_variable changed;
        bool arrived = false;
        bool released = false;
    };
    auto latch = std::make_shared<Latch>();
    apiService.setFaults([latch](const RecordedRequest &request) {
        if (request.path == WorkoutNetworkHelper::kListPath) {
            std::unique_lock lock(latch->mutex);
            if (!std::exchange(latch->arrived, true)) {
                latch->changed.notify_all();
                latch->changed.wait_for(lock, std::chrono::seconds(10), [&] { return latch->released; });
            }
        }
        return LocalService::Fault::None;
    });
    SyncCalls calls;
    auto screens = std::make_shared<WorkoutNetworkHelper>();
    screens->syncWorkoutLogAtItsPlace(log, calls.onAnswer(), calls.onFailure());
    ASSERT_TRUE(waitUntil([latch] {
        std::lock_guard lock(latch->mutex);
        return latch->arrived;
    })) << "the list is on its way with B's token";
    signInAs(kRunnerA);
    {
        std::lock_guard lock(latch->mutex);
        latch->released = true;
        latch->changed.notify_all();
    }
    ASSERT_TRUE(waitUntil([&] { return calls.total() > 0; }));
    ASSERT_EQ(calls.failures.size(), 1);
    EXPECT_EQ(calls.failures.first().code, WorkoutNetworkHelper::kOtherAccount);
    EXPECT_TRUE(uploads().isEmpty());
    EXPECT_FALSE(log->uploaded());
    const qint64 otherEnd = WorkoutWireFormat::completionDateFromText(otherDevices.value("completionDate").toString())
                                ->toSecsSinceEpoch();
    EXPECT_EQ(serverRunsOf(kRunnerA), QList<qint64>{otherEnd}) << "the other device's run stays";

    apiService.setFaults({});
    ASSERT_TRUE(runPass(helper, 1));
    ASSERT_TRUE(runPass(helper));
    EXPECT_TRUE(log->uploaded());
    EXPECT_EQ(serverRunsOf(kRunnerA), (QList<qint64>{endOf(log), otherEnd}));
    EXPECT_TRUE(workouts.logsOf(kRunnerB).isEmpty());
}

// A's pass has an upload out when B signs in; the service answers it 401,
// and the client does not send it again with B's sign-in. The upload of
// A's run failed for A, not for B: A's pass ends without telling B of a
// sync problem (the tear-down counts the alerts), and A's next pass sends
// the run.
TEST_F(SyncAccountTest, APassRefusedBecauseAnotherAccountSignedInTellsNoSyncProblem)
{
    signInAs(kRunnerA);
    auto log = makeLog(0, 0);
    auto held = std::make_shared<HeldRequests>();
    apiService.setFaults([held](const RecordedRequest &request) {
        if (request.path != WorkoutNetworkHelper::kUploadPath)
            return LocalService::Fault::None;
        std::unique_lock lock(held->mutex);
        held->arrived = true;
        held->changed.wait_for(lock, std::chrono::seconds(10), [&] { return held->released; });
        return LocalService::Fault::Unauthorized;
    });
    helper->synchWorkoutsToServer();
    ASSERT_TRUE(waitUntil([&] { return held->hasArrived(); }));

    signInAs(kRunnerB);
    held->release();
    ASSERT_TRUE(waitUntil([] { return !SyncWorkoutHelper::syncInProgress(); }));
    drainEvents();
    EXPECT_TRUE(alertsTitled(SyncWorkoutHelper::kProblemTitle).isEmpty());
    EXPECT_EQ(uploads().size(), 1) << "not sent again with B's sign-in";
    EXPECT_FALSE(log->uploaded());

    apiService.setFaults({});
    signInAs(kRunnerA);
    ASSERT_TRUE(runPass(helper));
    EXPECT_TRUE(log->uploaded());
    EXPECT_EQ(serverRunsOf(kRunnerA), QList<qint64>{endOf(log)});
}

// A request of A answered 401 after B signed in is A's: it fails, and is
// never sent again with B's token.
TEST_F(SyncAccountTest, ARequestAnswered401AfterAnotherAccountSignedInIsNotSentAgain)
{
    signInAs(kRunnerA);
    auto log = makeLog(0, 0);
    auto refused = std::make_shared<std::atomic<bool>>(false);
    apiService.setFaults([refused](const RecordedRequest &request) {
        if (request.path == WorkoutNetworkHelper::kUploadPath && !refused->exchange(true))
            return LocalService::Fault::Unauthorized;
        return LocalService::Fault::None;
    });
    SyncCalls calls;
    auto upload = std::make_shared<WorkoutNetworkHelper>();
    upload->syncWorkoutLog(log, calls.onAnswer(), calls.onFailure());
    signInAs(kRunnerB);
    ASSERT_TRUE(waitUntil([&] { return calls.total() > 0; }));
    EXPECT_EQ(calls.failures.size(), 1);
    EXPECT_TRUE(workouts.logsOf(kRunnerB).isEmpty());
    EXPECT_EQ(uploads().size(), 1) << "sent once, with A's token";
    EXPECT_FALSE(log->uploaded());

    // B's own upload of A's run is refused before it is sent.
    SyncCalls again;
    upload->syncWorkoutLog(log, again.onAnswer(), again.onFailure());
    ASSERT_TRUE(waitUntil([&] { return again.total() > 0; }));
    ASSERT_EQ(again.failures.size(), 1);
    EXPECT_EQ(again.failures.first().code, WorkoutNetworkHelper::kOtherAccount);
    EXPECT_EQ(uploads().size(), 1);
}

// B deletes one of A's runs from the Log tab: it goes from the device
// only; B's server is not asked to delete anything.
TEST_F(SyncAccountTest, ARunOfAnotherAccountIsDeletedFromTheDeviceOnly)
{
    signInAs(kRunnerA);
    auto synced = makeLog(0, 0);
    ASSERT_TRUE(runPass(helper));
    signInAs(kRunnerB);
    ASSERT_TRUE(runPass(helper));
    apiService.clearRequests();

    std::optional<std::optional<platform::Error>> outcome;
    KovaJournalAPIManager().deleteWorkoutWithListLogModel(
        {0, 0, 0, synced}, [&](const std::optional<platform::Error> &error, const QString &) { outcome = error; });
    ASSERT_TRUE(waitUntil([&] { return outcome.has_value(); }));
    EXPECT_FALSE(*outcome);
    for (const RecordedRequest &request : apiService.requests())
        EXPECT_FALSE(request.path.startsWith("/fitness/delete")) << qPrintable(request.path);
    EXPECT_EQ(serverRunsOf(kRunnerA), QList<qint64>{endOf(synced)});
}

// A deletes a run whose upload answer was lost: the delete asks A's server
// for the run's copy, and B signs in before the list answers. The delete
// by the copy's id would carry B's token and take nothing: it fails, the
// run stays on the device and on A's server, for A to delete again.
TEST_F(SyncAccountTest, ADeleteWhoseListAnsweredAfterAnotherAccountSignedInIsNotSent)
{
    signInAs(kRunnerA);
    auto log = makeLog(0, 0);
    ASSERT_TRUE(runPass(helper));
    log->setValue("workoutGuid", QVariant());   // its upload answer lost
    m_logs->saveWorkoutLog(log);
    apiService.clearRequests();

    std::optional<std::optional<platform::Error>> outcome;
    KovaJournalAPIManager().deleteWorkoutWithListLogModel(
        {0, 0, 0, log}, [&](const std::optional<platform::Error> &error, const QString &) { outcome = error; });
    signInAs(kRunnerB);   // the list of A's server is out
    ASSERT_TRUE(waitUntil([&] { return outcome.has_value(); }));
    drainEvents();
    ASSERT_TRUE(*outcome) << "the delete fails";
    EXPECT_EQ((*outcome)->code, WorkoutNetworkHelper::kOtherAccount);
    for (const RecordedRequest &request : apiService.requests())
        EXPECT_FALSE(request.path.startsWith("/fitness/delete")) << qPrintable(request.path);
    EXPECT_EQ(serverRunsOf(kRunnerA), QList<qint64>{endOf(log)});
}

// A delete by place of A's run waits for the delete of A's run before it;
// B signs in meanwhile. The one that waited is not sent either, and fails:
// taken for another account's run, it would go from the device only while
// A's server keeps it, to come back when A signs in again.
TEST_F(SyncAccountTest, ADeleteByPlaceThatWaitedIsNotSentAfterAnotherAccountSignedIn)
{
    signInAs(kRunnerA);
    auto first = makeLog(0, 0);
    auto second = makeLog(0, 100);
    ASSERT_TRUE(runPass(helper));
    for (const auto &log : {first, second}) {
        log->setWorkoutGuid(QString());   // as moved from the archive
        m_logs->saveWorkoutLog(log);
    }
    apiService.clearRequests();

    std::optional<std::optional<platform::Error>> firstOutcome;
    std::optional<std::optional<platform::Error>> secondOutcome;
    KovaJournalAPIManager().deleteWorkoutWithListLogModel(
        {0, 0, 0, first}, [&](const std::optional<platform::Error> &error, const QString &) { firstOutcome = error; });
    KovaJournalAPIManager().deleteWorkoutWithListLogModel(
        {0, 0, 1, second}, [&](const std::optional<platform::Error> &error, const QString &) { secondOutcome = error; });
    signInAs(kRunnerB);
    ASSERT_TRUE(waitUntil([&] { return firstOutcome.has_value() && secondOutcome.has_value(); }));
    drainEvents();
    ASSERT_TRUE(*secondOutcome) << "the delete that waited fails";
    EXPECT_EQ((*secondOutcome)->code, WorkoutNetworkHelper::kOtherAccount);
    for (const RecordedRequest &request : apiService.requests())
        EXPECT_FALSE(request.path.startsWith("/fitness/delete")) << qPrintable(request.path);
    EXPECT_EQ(serverRunsOf(kRunnerA), (QList<qint64>{endOf(first), endOf(second)}));
}

// A's run of a workout stays on the device when B signs in; B's runs of
// that workout moved from the legacy archive have no server id, and B's
// server knows them by their places among B's runs only. Deleting B's
// second run deletes B's second run, not the run at the place the device
// would give it counting A's run too.
TEST_F(SyncAccountTest, ADeleteByPlaceCountsTheRunsOfItsAccountOnly)
{
    signInAs(kRunnerA);
    auto others = makeLog(0, 0);
    ASSERT_TRUE(runPass(helper));
    signInAs(kRunnerB);
    auto first = makeLog(0, 100);
    auto second = makeLog(0, 200);
    auto third = makeLog(0, 300);
    ASSERT_TRUE(runPass(helper));
    for (const auto &log : {first, second, third}) {
        ASSERT_TRUE(log->uploaded());
        log->setWorkoutGuid(QString());   // as moved from the archive
        m_logs->saveWorkoutLog(log);
    }

    std::optional<std::optional<platform::Error>> outcome;
    KovaJournalAPIManager().deleteWorkoutWithListLogModel(
        {0, 0, 2, second}, [&](const std::optional<platform::Error> &error, const QString &) { outcome = error; });
    ASSERT_TRUE(waitUntil([&] { return outcome.has_value(); }));
    ASSERT_FALSE(*outcome);
    m_logs->removeWorkoutLog(second);   // what the screens do on success
    EXPECT_EQ(serverRunsOf(kRunnerB), (QList<qint64>{endOf(first), endOf(third)}));
    EXPECT_EQ(serverRunsOf(kRunnerA), QList<qint64>{endOf(others)});
}

} // namespace
} // namespace kova::test
